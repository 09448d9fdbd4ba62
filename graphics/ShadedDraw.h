// Shaded and contour drawing: the polygon scan filler every routine set uses as
// DevFillPolygon, the span and pixel routines that BeginShadedDrawing puts into the device
// table (into an off-screen picture, optionally with a 16-bit depth buffer), the shade and
// contour colour ramps, and the linear value and depth planes carried across a polygon.
//
// The colour of a pixel of the depth modes goes straight into the picture being shaded (the
// memory picture, or the window when ShadeToScreenFlag is 1); the depth buffer decides which
// pixel wins. The flat depth spans and depth pixels take the colour last given to DevSetColour
// (CurrentColourIndex), as every filled shape does, so each face keeps its own shade. ViewMatrix depths (about 600000 units over the model box) are scaled by
// DepthBufferScale into the buffer's signed 16-bit range.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/raster.h"

constexpr uint8_t ShadeModeFill = 1;    // polygon fill with the colour ramp
constexpr uint8_t ShadeModeDepth = 2;   // depth buffer
constexpr int16_t DepthFar = 0x7F7F;    // a cleared depth buffer entry; smaller is nearer
constexpr double DepthBufferScale = 0.1;
constexpr int ShadeLevelCount = 60;
constexpr int ContourTableSize = 62;

struct ShadingStateRecord {
  uint8_t Mode;            // ShadeMode bits, 0 off
  int Width, Height;       // the shading area in pixels
  int MemoryExists;        // the off-screen picture of the area
  raster::Image Memory;
  int DepthExists;
  std::vector<int16_t> DepthBuffer;   // Width x Height, row by row
  float ValuePlane[3];     // v(x, y) = a x + b y + c
  float DepthPlane[3];
  uint8_t AnimationFlag;   // set while the animation renders frames
  int BeamSection;         // 1 between BeginBeamSectionShading and its end
};
extern ShadingStateRecord ShadingState;
extern int ShadeToScreenFlag;     // 1: spans go straight to the window
extern uint8_t ShadeColourTable[ShadeLevelCount];
extern uint8_t ContourColourTable[ContourTableSize];
extern uint8_t ContourLevelCount;
extern int UniformShadingFlag;
extern int16_t ShadeInverseFlag;
extern int ContourBandCount;
extern int BandLineColourIndex;   // 15 at start
extern int CurrentContourColour;  // the index SetContourColourForValue chose last

void EnableShadedFill();
int EnableDepthBuffer();
int BeginShadedDrawing();   // 0 when the depth buffer cannot be made
int EndShadedDrawing();
int BeginBeamSectionShading();
int EndBeamSectionShading();

int ScanFillPolygon(int n, const int* xs, const int* ys);   // 0 when nothing is filled
int PolygonOutlineToBuffer(int n, const int* xs, const int* ys);
int BresenhamLine(int x1, int y1, int x2, int y2);   // both ends included; returns 0

int SpanRamp(int x1, int y, int x2);
int SpanFlatDepth(int x1, int y, int x2);
int SpanRampDepth(int x1, int y, int x2);
int BufferPixel(int x, int y);
int BufferPixelDepth(int x, int y);
int BufferPixelRampDepth(int x, int y);

// Planes over the closed polygon of n pixel vertices (0 for a polygon of no area).
int SetValuePlane(int n, const int* xs, const int* ys, const float* values);
int SetDepthPlane(int n, const int* xs, const int* ys, const float* depths);
// The depth plane of a line from (x0, y0) to (x1, y1), one depth unit in front of the faces.
int SetDepthLine(int x0, int x1, int y0, int y1, float d0, float d1);
int ClearDepthBuffer();

int BuildShadeRamp();
int BuildContourRamp();
int SetShadeColour(int level);
int SetContourColourForValue(int i, int n);
int DrawContourSegment(const int* p0, const int* p1, int level);

void SetAnimationFlag();
int ClearAnimationFlag();
int FreeAnimationFrames();
int ClipPolygon(int n, int* xs, int* ys);
// Clips the polygon to the graphics area (the main window's client rectangle). The output
// arrays must hold n + 4 vertices. Returns 1 with the new count in *outCount.
int ClipPolygonToWindow(int ignored, const int* xin, const int* yin, int* xout, int* yout, int n,
                        int* outCount);

void ResetShadedDrawing();
