// The device routine table through which every model picture is drawn, the screen set of
// routines (each stroke into the graphics window and into the back buffer), the palette with
// its colour values and pens, and the background and shading colour schemes.
//
// Colours are palette indices 0 to 255; the rasters are palette images, so a pen is simply
// the index it draws. Pixel coordinates are window pixels, y downward; model points are three
// floats projected through the ViewMatrix and truncated toward zero.
#pragma once

#include <cstdint>

#include "platform/raster/raster.h"

// ---- The routine table ------------------------------------------------------------------

struct DeviceRoutines {
  int (*DevFilledCircle)(int x, int y, int r);                              // 1
  int (*DevSysText)(int x, int y, const char* text, int length);            // 2
  int (*DevPolyline)(int n, const int* xs, const int* ys);                  // 3
  int (*DevNoOp4)();                                                        // 4
  int (*DevLabel)(int x, int y, const char* text, int length);              // 5
  int (*DevTextWidth)(const char* text);                                    // 6
  int (*DevCircle3D)(const float* centre, double radius, const float* axis);  // 7
  int (*DevText)(int x, int y, const char* text, int length);               // 8
  int (*DevLine)(int x1, int y1, int x2, int y2);                           // 9
  int (*DevArc3Points)(int x1, int y1, int x2, int y2, int x3, int y3);     // 10
  int (*DevSpan)(int x1, int y, int x2);                                    // 11
  int (*DevLine3D)(const float* p1, const float* p2);                       // 12
  int (*DevRectangle)(int x, int y, int width, int height);                 // 13
  int (*DevCircle)(int x, int y, int r);                                    // 14
  int (*DevArc)(int cx, int cy, int r, int x3, int y3, int x4, int y4);     // 15
  int (*DevNoOp16)();                                                       // 16
  int (*DevBufferPixel)(int x, int y);                                      // 17
  int (*DevFilledRectangle)(int x, int y, int width, int height);           // 18
  int (*DevNoOp19)();                                                       // 19
  int (*DevPoint3D)(const float* p);                                        // 20
  int (*DevFillPolygon)(int n, const int* xs, const int* ys);               // 21
  // start point, centre, radius (unused by the screen set), sweep (radians), axis, end point
  int (*DevArc3D)(const float* start, const float* centre, double radius, double sweep,
                  const float* axis, const float* end);                     // 22
  int (*DevText3D)(const float* p, const char* text, int length);           // 23
  int (*DevPixel)(int x, int y);                                            // 24
  int (*DevNoOp25)();                                                       // 25
  int (*DevSetColour)(int index);                                           // 26
};
// Starts filled with the screen set (DevBufferPixel a no-op), so a slot is never empty.
extern DeviceRoutines DeviceRoutineTable;

// Fills every slot with the screen set; DevBufferPixel is left as it is.
int InstallScreenDevice();
int UseScreenDevice();   // InstallScreenDevice, 1

// The screen set (also callable directly).
int ScreenFilledCircle(int x, int y, int r);
int ScreenSysText(int x, int y, const char* text, int length);
int ScreenPolyline(int n, const int* xs, const int* ys);
int ScreenLabel(int x, int y, const char* text, int length);
int ScreenTextWidth(const char* text);
int ScreenCircle3D(const float* centre, double radius, const float* axis);
int ScreenText(int x, int y, const char* text, int length);
int ScreenLine(int x1, int y1, int x2, int y2);
int ScreenArc3Points(int x1, int y1, int x2, int y2, int x3, int y3);
int ScreenSpan(int x1, int y, int x2);
int ScreenLine3D(const float* p1, const float* p2);
int ScreenRectangle(int x, int y, int width, int height);
int ScreenCircle(int x, int y, int r);
int ScreenArc(int cx, int cy, int r, int x3, int y3, int x4, int y4);
int ScreenFilledRectangle(int x, int y, int width, int height);
int ScreenPoint3D(const float* p);
int ScreenArc3D(const float* start, const float* centre, double radius, double sweep,
                const float* axis, const float* end);
int ScreenText3D(const float* p, const char* text, int length);
int ScreenPixel(int x, int y);
int ScreenSetColour(int index);
int DevNoOp();

// ---- Drawing state ----------------------------------------------------------------------

extern int CurrentColourIndex;   // the index last given to DevSetColour
// 1: lines, polylines, rectangles, circles and arcs reach the window only (XOR pictures of
// dynamic viewing and animation); texts, spans, fills and pixels still reach the back buffer.
extern int ScreenOnlyFlag;

// ---- Palette, colour values and pens ----------------------------------------------------

constexpr int PaletteSize = 256;
extern int32_t PaletteTable[PaletteSize][3];   // red, green, blue, 0 to 63 each
extern uint32_t ColourRefTable[PaletteSize];   // r + 256 g + 65536 b, channel = value x 4 + 3

struct PenRecord {
  raster::Rgb Colour;
  uint8_t Width;
  uint8_t Made;    // 1 between LoadPaletteFile and DeletePenTable
};
extern PenRecord PenTable[PaletteSize];

// The program's one logical palette (made by CreateLogicalPalette, 0 when none).
struct LogicalPaletteRecord {
  int Exists;
  raster::Rgb Entries[PaletteSize];
};
extern LogicalPaletteRecord LogicalPalette;

// Palette indices the program draws with, whatever colours the palette file gives them.
constexpr int ColourBlack = 0;
constexpr int ColourBlue = 1;
constexpr int ColourGreen = 2;
constexpr int ColourRed = 4;
constexpr int ColourMagenta = 5;
constexpr int ColourCyan = 11;
constexpr int ColourYellow = 14;
constexpr int ColourWhite = 15;
constexpr int ColourHighlight = 242;        // key points and highlighted curves
constexpr int ShadeRampFirst = 16;          // 60 shade levels 16..75
constexpr int ContourRampFirst = 82;        // 60 contour levels 82..141 (80..143 reachable)
constexpr int BcColourFirst = 230;          // boundary-condition kinds 1..24: 229 + kind
constexpr int ColourGreyBackground = 254;   // the grey window background
// The system colours of window backgrounds and window texts.
constexpr int ColourWindow = ColourWhite;
constexpr int ColourWindowText = ColourBlack;

// Reads "PALETTE" from the program folder: 1, or 0 after the "Palette file not found!" box.
int LoadPaletteFile();
// The three channels of a palette entry, each value x 4 + 3.
int PaletteRgb(int index, int* red, int* green, int* blue);
// The palette as raster colours (what every picture of the program carries).
void PaletteColours(raster::Rgb* out);
// Copies the palette into an image's colour table.
void ApplyPaletteToImage(raster::Image& image);
// Copies the shading scheme's ".plt" file over "PALETTE". Returns 1.
int SelectPaletteFile();
int DeletePenTable();
int CreateLogicalPalette();
int DeleteLogicalPalette();

// ---- Colour schemes ---------------------------------------------------------------------

// BackgroundScheme, SchemeColourIndex and UserColoursFlag are settings (shell/Settings.h).
extern int ShadingScheme;          // 211 blue, 212 green, 213 red, 214 grey (start)
extern int ForegroundColourIndex;  // default drawing colour
extern uint8_t ElementColourIndex; // colour of element outlines

int DrawBackground();
int ApplyColourScheme();
// Index the window background of a scheme is filled with (white for pictures and others).
int BackgroundFillIndex(int scheme);

// ---- Small drawing helpers --------------------------------------------------------------

int SetColourIndex(int index);   // index as a signed 16-bit value; returns 0
int SetColour(int index);        // returns 1
int SetRop2Mode(int mode);       // 3 copy, anything else XOR
int SetDrawMode(int mode);
int DrawCrossMarker(int x, int y);
int DrawCrossAtModelPoint(const float* p);
int DrawRectangle3D(const float* p0, const float* p1, int colour);
int DrawTextDirect(int x, int y, const char* text, int length);
int LabelBox(int x, int y, int width, int height);
int IgnoreRectangle(int x, int y, int width, int height);
int GraphicsNoOp();
int GraphicsNoOpArg(int ignored);
int ColourSettingMenu();
int CloseTraceFiles();

// Truncation toward zero of a projected coordinate, kept within +-2^30 (NaN gives 0), so
// far-off or degenerate points never overflow an int.
int TruncPixel(double v);

// Back to the start: screen set, colour 0, screen-only off, schemes and colours at their
// start values, pens and logical palette dropped (the palette values stay).
void ResetDevice();
