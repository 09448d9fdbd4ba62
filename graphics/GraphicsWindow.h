// Graphics windows: the one drawing context the screen routines draw through, the rule by
// which it is taken and given back, the size of the graphics area, and the back buffer from
// which the main window is repainted.
//
// The context of a window record is its picture (the ui layer's raster). Callers bracket a
// picture as RefreshWindowDC; AcquireWindowDC(CurrentWindowIndex); slot calls of the
// DeviceRoutineTable; ReleaseWindowDC(CurrentWindowIndex).
#pragma once

#include "platform/raster/raster.h"

struct WindowDCRecord {
  int Owner;     // record index of the window whose context is held, -1 none
  int Held;      // 1 while the context is taken
  int OriginX;   // window origin of the held context: logical (OriginX, OriginY) is pixel 0, 0
  int OriginY;
  int MixMode;   // raster::DrawMode of lines and fills on the window (copy or XOR)
};
extern WindowDCRecord WindowDC;
extern int DrawWindowIndex;   // record last chosen by SelectGraphicsWindow / SelectPanelWindow

// The off-screen copy of the main window's picture.
struct BackBufferRecord {
  int Exists;
  raster::Image Image;   // Image.width x Image.height: the client size when it was made
};
extern BackBufferRecord BackBuffer;
// Counts ClearGraphicsWindow calls: an XOR marker drawn before the count changed is no longer
// on the picture, so it must not be drawn again to erase it.
extern int WindowClearCount;

int AcquireWindowDC(int window);   // 1, or 0 when that record's context is already held
// A dialog's picture frame as the drawing context: while it is held the screen routines draw
// on `picture` alone (no window origin, copy mode, the back buffer left out), and the window
// context held before is put back by ReleasePictureDC. 1 taken, 0 for no picture or one held.
int AcquirePictureDC(raster::Image* picture);
int ReleasePictureDC();
int ReleaseWindowDC(int window);   // 0
int RefreshWindowDC();             // 0
int SelectGraphicsWindow(int window);
int SelectPanelWindow(int window);
int GraphicsWindowWidth(int window);
int GraphicsWindowHeight(int window);
int ForegroundColour();

int CreateBackBuffer();
int DeleteBackBuffer();
int PaintFromBackBuffer();
int ClearGraphicsWindow(int window);   // 1, or 0 for a picture background
int CaptureToBackBuffer();
int ClearBcLoadShownMarks();

// The picture the held context draws on: the owner's, else (no context held) the picture of
// CurrentWindowIndex. Null when that record has no window.
raster::Image* WindowSurface();
// The back buffer when strokes on the window surface are mirrored into it (the surface is the
// main window's), else null.
raster::Image* MirrorSurface();
// Has the backend show the window surface's picture (after drawing without a release).
int ShowWindowSurface();
// Gives the back buffer the main window's present client size, keeping what fits of its
// picture and filling the rest with the background colour. 1 when it exists afterwards.
int FitBackBufferToWindow();

// A picture drawn again onto a page: while Active, the drawing context of record `Window` is
// `Picture` instead of the window's own, the back buffer is left alone, the graphics area and
// client sizes are the page picture's (Scale page pixels to a window pixel), and the fixed
// pixel sizes of the drawing (text, legend rows, label boxes) count TextScale page pixels to
// a screen pixel.
struct PageDrawingRecord {
  int Active;
  int Window;
  raster::Image* Picture;
  float Scale;
  float TextScale;
};
extern PageDrawingRecord PageDrawing;
// 1 while the window shows a picture the view redraw cannot repeat (a graph, a BMP picture, a
// hand edit of the screen image); the next clear of the window ends it.
extern int ForeignPictureShown;

// The main window's client size, or the page picture's while one is drawn.
int DrawingClientSize(int* width, int* height);
// A size given in screen pixels, in pixels of the present drawing target.
int DrawingPixels(int screenPixels);
// A length of the picture itself given in window pixels (symbol sizes), in pixels of the
// present drawing target: times Scale on a page.
double PicturePixels(double windowPixels);
// The font of the program's texts in the graphics window, at the drawing target's resolution.
raster::Font DrawingFont();

void ResetGraphicsWindows();
