// The device routine table and its screen set, the palette with its pens, and the colour
// schemes.
#include "graphics/Device.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/PlaneGeometry.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ShadedDraw.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"

// Draws lines, arcs, fills and text through a replaceable table of function pointers, and keeps
// the palette and schemes behind the colour numbers. A stroke picks up CurrentColourIndex and the
// window's mix mode when it starts, so both must be set before the call. Coordinates are then
// shifted by the held context's origin, and the shape goes to the window and, where mirrored, to
// the back buffer. The 3D routines apply ViewMatrix, cut the result to pixels and go back through
// the table, so a replaced entry receives their output too. Palette changes show after
// LoadPaletteFile has rebuilt the colour tables and spread them to the pictures.
int CurrentColourIndex = 0;
// At 1, outlines, lines and arcs go to the window alone. Filled shapes, spans, pixels and
// ScreenText still reach the back buffer, because they ask Targets for the mirror directly.
int ScreenOnlyFlag = 0;

// Channels as read from the file, in the order red, green, blue. The packed colours and pens are
// derived from them in LoadPaletteFile, so a change made here alone does not show.
int32_t PaletteTable[PaletteSize][3];
// Packed colours with red in the low byte, green in the next and blue in the third. PaletteColours
// relies on this order.
uint32_t ColourRefTable[PaletteSize];
PenRecord PenTable[PaletteSize];
LogicalPaletteRecord LogicalPalette;

// Chooses the palette file in SelectPaletteFile. It is separate from BackgroundScheme, which
// decides the background and the drawing colours although it uses the same range of numbers.
int ShadingScheme = 214;
int ForegroundColourIndex = 8;
uint8_t ElementColourIndex = 8;

namespace {

// Unlike DevNoOp this makes no trace call, and it has the two-argument form of DevBufferPixel.
int NoOpBufferPixel(int, int) { return 1; }

// The entries are matched to the fields of DeviceRoutines by position alone, so inserting or
// moving a field there means the same change here.
constexpr DeviceRoutines ScreenSet = {
    ScreenFilledCircle, ScreenSysText,   ScreenPolyline,  DevNoOp,        ScreenLabel,
    ScreenTextWidth,    ScreenCircle3D,  ScreenText,      ScreenLine,     ScreenArc3Points,
    ScreenSpan,         ScreenLine3D,    ScreenRectangle, ScreenCircle,   ScreenArc,
    DevNoOp,            NoOpBufferPixel, ScreenFilledRectangle, DevNoOp,  ScreenPoint3D,
    nullptr,            ScreenArc3D,     ScreenText3D,    ScreenPixel,    DevNoOp,
    ScreenSetColour,
};

// Tables are taken from this function and not straight from ScreenSet, because the polygon filler
// is supplied here.
DeviceRoutines MakeScreenSet() {
  DeviceRoutines t = ScreenSet;
  t.DevFillPolygon = ScanFillPolygon;   // every set fills through the scan filler
  return t;
}

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
uint8_t Index8(int index) { return static_cast<uint8_t>(index & 0xff); }

// Coordinates relative to the held context's window origin, saturated so that no far-off
// value overflows.
int Local(int v, int origin) {
  // The subtraction is done in 64 bits: INT_MIN with an origin of 1 would overflow an int, but
  // here it is detected and held at INT_MIN.
  long long r = static_cast<long long>(v) - origin;
  if (r > INT_MAX) return INT_MAX;
  if (r < INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

// The surfaces one stroke goes to: the window (in its mix mode) and, when mirrored, the back
// buffer (always in copy mode).
struct Surfaces {
  // Either pointer may be null, so the drawing routines test both before use.
  raster::Image* Window;
  raster::Image* Back;
  raster::DrawState WindowState;
  raster::DrawState BackState;
};

// Called afresh for each stroke, so nothing of the colour or mix mode is carried over from the
// last one. With useMixMode 0 the window is also drawn in copy mode, as text and single pixels
// need.
Surfaces Targets(int mirror, int useMixMode) {
  Surfaces s;
  s.Window = WindowSurface();
  s.Back = mirror ? MirrorSurface() : nullptr;
  const uint8_t c = Index8(CurrentColourIndex);
  s.WindowState = raster::MakeState(c, useMixMode ? static_cast<uint8_t>(WindowDC.MixMode)
                                                  : static_cast<uint8_t>(raster::DRAW_COPY));
  s.BackState = raster::MakeState(c);
  return s;
}

// Lines, outlines and arcs skip the back buffer while ScreenOnlyFlag is set.
int MirrorLines() { return ScreenOnlyFlag == 1 ? 0 : 1; }

// Without a held context the origin counts as 0 and coordinates pass through Local unchanged.
int OX() { return WindowDC.Held ? WindowDC.OriginX : 0; }
int OY() { return WindowDC.Held ? WindowDC.OriginY : 0; }

// Box around a circle, in surface coordinates. Centre (100, 50) with radius 20 and origin (10, 5)
// gives left 70, top 25, right 110, bottom 65.
raster::Rect EllipseBox(int x, int y, int r) {
  return raster::Rect{Local(x - r, OX()), Local(y - r, OY()), Local(x + r, OX()),
                      Local(y + r, OY())};
}

void DrawTextOn(raster::Image* img, const raster::DrawState& st, int x, int y, const char* text,
                int length) {
  if (!img || !text || length <= 0) return;
  raster::DrawText(*img, st, DrawingFont(), Local(x, OX()), Local(y, OY()), text,
                   length);
}

// The requested length is a limit, not a promise: 10 for "abc" gives 3. The text must be
// null-terminated even when length is shorter, since strlen runs first.
int TextLength(const char* text, int length) {
  if (!text) return 0;
  const int n = static_cast<int>(std::strlen(text));
  return length < n ? length : n;
}

// Fills with the window background colour in copy mode, whatever the current colour and mix mode
// are.
int LabelBoxOn(raster::Image* img, int x, int y, int width, int height) {
  if (!img) return 0;
  raster::DrawState st = raster::MakeState(Index8(ColourWindow));
  raster::FillRect(*img, st,
                   raster::Rect{Local(x, OX()), Local(y, OY()), Local(x + width, OX()),
                                Local(y + height, OY())});
  return 0;
}

}  // namespace

// Filled by a function call at start-up, so static initialisers in other source files must not
// count on it being ready.
DeviceRoutines DeviceRoutineTable = MakeScreenSet();

int TruncPixel(double v) {
  // NaN fails both limit tests below and would reach the cast, which is undefined for it.
  if (!(v == v)) return 0;   // NaN
  // The limit leaves room for small offsets added afterwards, such as the 5 pixels of
  // DrawCrossMarker. The cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
  constexpr double Limit = 1073741824.0;   // 2^30
  if (v > Limit) return static_cast<int>(Limit);
  if (v < -Limit) return -static_cast<int>(Limit);
  return static_cast<int>(v);
}

int DevNoOp() { return TraceMessage(""); }

int InstallScreenDevice() {
  // The buffer pixel routine is carried across the replacement, so one installed elsewhere stays
  // in force. ResetDevice does not keep it.
  int (*bufferPixel)(int, int) = DeviceRoutineTable.DevBufferPixel;
  DeviceRoutineTable = MakeScreenSet();
  DeviceRoutineTable.DevBufferPixel = bufferPixel;
  return 1;
}

int UseScreenDevice() {
  InstallScreenDevice();
  return 1;
}

// ---- The screen set ---------------------------------------------------------------------

int ScreenFilledCircle(int x, int y, int r) {
  Surfaces s = Targets(1, 1);
  raster::Rect box = EllipseBox(x, y, r);
  if (s.Window) {
    raster::FillEllipse(*s.Window, s.WindowState, box);
    // In XOR mode the outline would fall on pixels just filled and flip them back, so it is left
    // out. The back buffer is in copy mode and can take both.
    if (WindowDC.MixMode == raster::DRAW_COPY) raster::DrawEllipse(*s.Window, s.WindowState, box);
  }
  if (s.Back) {
    raster::FillEllipse(*s.Back, s.BackState, box);
    raster::DrawEllipse(*s.Back, s.BackState, box);
  }
  return 1;
}

// Uses the fixed window text colour, not the current one, and draws on the window alone.
int ScreenSysText(int x, int y, const char* text, int length) {
  raster::Image* w = WindowSurface();
  raster::DrawState st = raster::MakeState(Index8(ColourWindowText));
  DrawTextOn(w, st, x, y, text, TextLength(text, length));
  return 0;
}

int ScreenPolyline(int n, const int* xs, const int* ys) {
  // Too few vertices or a missing array counts as nothing to draw, not as a failure.
  if (n < 2 || !xs || !ys) return 1;
  Surfaces s = Targets(MirrorLines(), 1);
  // A closed outline: from the last vertex through every vertex in turn.
  std::vector<raster::Point> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    pts[static_cast<size_t>(i)] = raster::Point{Local(xs[i], OX()), Local(ys[i], OY())};
  if (s.Window) raster::DrawPolyline(*s.Window, s.WindowState, pts.data(), n, 1);
  if (s.Back) raster::DrawPolyline(*s.Back, s.BackState, pts.data(), n, 1);
  return 1;
}

int ScreenLabel(int x, int y, const char* text, int length) {
  const int n = TextLength(text, length);
  raster::Image* w = WindowSurface();
  // The text is cut to n characters before measuring, because DevTextWidth goes by the terminator:
  // "ABCDEF" with length 3 must get a box for "ABC". Null text gives n = 0 and an empty string.
  std::string t(text ? text : "", static_cast<size_t>(n));
  const int width = DeviceRoutineTable.DevTextWidth(t.c_str());
  // The box must come before the text, or it would cover it.
  LabelBoxOn(w, x, y, width, DrawingPixels(ScreenLayout.LineHeight + 1));
  raster::DrawState st = raster::MakeState(Index8(ForegroundColourIndex));
  DrawTextOn(w, st, x, y, text, n);
  return 0;
}

int ScreenTextWidth(const char* text) {
  if (!text) return 0;
  int w = 0, h = 0;
  if (!raster::GetTextExtent(DrawingFont(), text, static_cast<int>(std::strlen(text)),
                             &w, &h))
    return 0;
  return w;
}

// Approximates the circle by 40 chords. The points are transformed before they are joined, so a
// circle seen at an angle comes out flattened.
int ScreenCircle3D(const float* centre, double radius, const float* axis) {
  constexpr int Steps = 40;
  float pts[(Steps + 1) * 3];
  CirclePoints(Steps, pts, centre, radius, axis);
  int px[Steps], py[Steps];
  for (int i = 0; i < Steps; ++i) {
    float q[3];
    Mat4TransformPoint(q, &pts[3 * i], ViewMatrix);
    px[i] = TruncPixel(q[0]);
    py[i] = TruncPixel(q[1]);
  }
  for (int i = 0; i < Steps; ++i) {
    // The last chord returns to the first point: i = 39 gives j = 0.
    const int j = (i + 1) % Steps;
    DeviceRoutineTable.DevLine(px[i], py[i], px[j], py[j]);
  }
  return 1;
}

int ScreenText(int x, int y, const char* text, int length) {
  // Text ignores the mix mode and always reaches both surfaces.
  Surfaces s = Targets(1, 0);
  const int n = TextLength(text, length);
  DrawTextOn(s.Window, s.WindowState, x, y, text, n);
  DrawTextOn(s.Back, s.BackState, x, y, text, n);
  return 0;
}

int ScreenLine(int x1, int y1, int x2, int y2) {
  Surfaces s = Targets(MirrorLines(), 1);
  const int a = Local(x1, OX()), b = Local(y1, OY()), c = Local(x2, OX()), d = Local(y2, OY());
  if (s.Window) raster::DrawLine(*s.Window, s.WindowState, a, b, c, d);
  if (s.Back) raster::DrawLine(*s.Back, s.BackState, a, b, c, d);
  return 1;
}

// Draws the arc from the first to the third point by way of the second. When no centre can be
// found it returns 0 and draws nothing.
int ScreenArc3Points(int x1, int y1, int x2, int y2, int x3, int y3) {
  const int p1[2] = {x1, y1}, p2[2] = {x2, y2}, p3[2] = {x3, y3};
  float centre[2];
  if (!PixelCircleCentre(centre, p1, p2, p3)) return 0;
  const double dx = static_cast<double>(x1) - centre[0], dy = static_cast<double>(y1) - centre[1];
  const double r = std::sqrt(dx * dx + dy * dy);
  // The sign tells which way the path turns at the second point. Points (0, 10), (10, 0), (20, 10)
  // give (-10)(10) - (10)(10) = -200, so the arc is drawn from the third point to the first. The
  // 64-bit products keep large coordinates from overflowing.
  const long long cross = (static_cast<long long>(x1) - x2) * (static_cast<long long>(y3) - y2) -
                          (static_cast<long long>(y1) - y2) * (static_cast<long long>(x3) - x2);
  // Adding 0.5 before truncation rounds values from zero up to the nearest pixel: 7.6 becomes 8.1,
  // then 8.
  const int cx = TruncPixel(centre[0] + 0.5), cy = TruncPixel(centre[1] + 0.5);
  const int ri = TruncPixel(r + 0.5);
  if (cross > 0) return DeviceRoutineTable.DevArc(cx, cy, ri, x1, y1, x3, y3);
  return DeviceRoutineTable.DevArc(cx, cy, ri, x3, y3, x1, y1);
}

int ScreenSpan(int x1, int y, int x2) {
  // Horizontal run that is mirrored even while ScreenOnlyFlag is set, unlike ScreenLine.
  Surfaces s = Targets(1, 1);
  const int a = Local(x1, OX()), b = Local(y, OY()), c = Local(x2, OX());
  if (s.Window) raster::DrawLine(*s.Window, s.WindowState, a, b, c, b);
  if (s.Back) raster::DrawLine(*s.Back, s.BackState, a, b, c, b);
  return 1;
}

// Depth is dropped after the transform, so there is no hidden-line test here.
int ScreenLine3D(const float* p1, const float* p2) {
  float a[3], b[3];
  Mat4TransformPoint(a, p1, ViewMatrix);
  Mat4TransformPoint(b, p2, ViewMatrix);
  return DeviceRoutineTable.DevLine(TruncPixel(a[0]), TruncPixel(a[1]), TruncPixel(b[0]),
                                    TruncPixel(b[1]));
}

int ScreenRectangle(int x, int y, int width, int height) {
  Surfaces s = Targets(MirrorLines(), 1);
  // Corners in order around the outline, closed by the last argument of DrawPolyline. With x = 5
  // and width = 10 the vertical sides lie at 5 and 15.
  raster::Point pts[4] = {{Local(x, OX()), Local(y, OY())},
                          {Local(x + width, OX()), Local(y, OY())},
                          {Local(x + width, OX()), Local(y + height, OY())},
                          {Local(x, OX()), Local(y + height, OY())}};
  if (s.Window) raster::DrawPolyline(*s.Window, s.WindowState, pts, 4, 1);
  if (s.Back) raster::DrawPolyline(*s.Back, s.BackState, pts, 4, 1);
  return 1;
}

int ScreenCircle(int x, int y, int r) {
  Surfaces s = Targets(MirrorLines(), 1);
  raster::Rect box = EllipseBox(x, y, r);
  if (s.Window) raster::DrawEllipse(*s.Window, s.WindowState, box);
  if (s.Back) raster::DrawEllipse(*s.Back, s.BackState, box);
  return 1;
}

// The order of the two end points matters: exchanging them draws the other part of the circle,
// which ScreenArc3Points uses to choose its side.
int ScreenArc(int cx, int cy, int r, int x3, int y3, int x4, int y4) {
  Surfaces s = Targets(MirrorLines(), 1);
  raster::Rect box = EllipseBox(cx, cy, r);
  const int a = Local(x3, OX()), b = Local(y3, OY()), c = Local(x4, OX()), d = Local(y4, OY());
  if (s.Window) raster::DrawArc(*s.Window, s.WindowState, box, a, b, c, d);
  if (s.Back) raster::DrawArc(*s.Back, s.BackState, box, a, b, c, d);
  return 1;
}

int ScreenFilledRectangle(int x, int y, int width, int height) {
  Surfaces s = Targets(1, 1);
  raster::Rect r{Local(x, OX()), Local(y, OY()), Local(x + width, OX()), Local(y + height, OY())};
  if (s.Window) raster::FillRect(*s.Window, s.WindowState, r);
  if (s.Back) raster::FillRect(*s.Back, s.BackState, r);
  return 1;
}

int ScreenPoint3D(const float* p) {
  // The highlight colour stays current afterwards, so a caller must set its own colour again
  // before drawing on.
  DeviceRoutineTable.DevSetColour(ColourHighlight);
  float q[3];
  Mat4TransformPoint(q, p, ViewMatrix);
  // The radius is 3 pixels, so the marker keeps its size when the view is zoomed.
  return DeviceRoutineTable.DevCircle(TruncPixel(q[0]), TruncPixel(q[1]), 3);
}

// The unnamed third argument is ignored; the curve follows from the start point, centre, axis and
// sweep.
int ScreenArc3D(const float* start, const float* centre, double, double sweep, const float* axis,
                const float* end) {
  constexpr int Steps = 40;
  float pts[(Steps + 1) * 3];
  ArcPoints(Steps, pts, centre, axis, start, sweep);
  // The last computed point is replaced by the given end point, so rounding in the sweep leaves no
  // gap where the arc meets its neighbour. This must follow ArcPoints, which would overwrite it.
  FltCopy(&pts[3 * Steps], end, 3);
  int px[Steps + 1], py[Steps + 1];
  for (int i = 0; i <= Steps; ++i) {
    float q[3];
    Mat4TransformPoint(q, &pts[3 * i], ViewMatrix);
    px[i] = TruncPixel(q[0]);
    py[i] = TruncPixel(q[1]);
  }
  for (int i = 0; i < Steps; ++i) DeviceRoutineTable.DevLine(px[i], py[i], px[i + 1], py[i + 1]);
  return 1;
}

int ScreenText3D(const float* p, const char* text, int length) {
  float q[3];
  Mat4TransformPoint(q, p, ViewMatrix);
  return DeviceRoutineTable.DevText(TruncPixel(q[0]), TruncPixel(q[1]), text, length);
}

// Copy mode on both surfaces, so setting a pixel twice does not erase it.
int ScreenPixel(int x, int y) {
  Surfaces s = Targets(1, 0);
  if (s.Window) raster::SetPixel(*s.Window, s.WindowState, Local(x, OX()), Local(y, OY()));
  if (s.Back) raster::SetPixel(*s.Back, s.BackState, Local(x, OX()), Local(y, OY()));
  return 1;
}

int ScreenSetColour(int index) {
  // Stored as given; the cut to eight bits happens when a stroke uses it.
  CurrentColourIndex = index;
  return 1;
}

// ---- Palette ----------------------------------------------------------------------------

int PaletteRgb(int index, int* red, int* green, int* blue) {
  // The index wraps round, so 256 reads entry 0.
  const int i = index & 0xff;
  // Scales 0..63 to 3..255: 0 gives 3 and 63 gives 255. A channel whose pointer is null is
  // skipped.
  if (red) *red = PaletteTable[i][0] * 4 + 3;
  if (green) *green = PaletteTable[i][1] * 4 + 3;
  if (blue) *blue = PaletteTable[i][2] * 4 + 3;
  return 1;
}

// The caller's array must hold PaletteSize entries.
void PaletteColours(raster::Rgb* out) {
  for (int i = 0; i < PaletteSize; ++i) {
    const uint32_t c = ColourRefTable[i];
    out[i] = raster::Rgb{static_cast<uint8_t>(c & 0xff), static_cast<uint8_t>((c >> 8) & 0xff),
                         static_cast<uint8_t>((c >> 16) & 0xff)};
  }
}

// Rewrites the image's colour table and touches no pixels.
void ApplyPaletteToImage(raster::Image& image) { PaletteColours(image.palette.data()); }

namespace {

// The colour values of the palette into every picture the program draws on.
void SpreadPalette() {
  // The palette can be loaded before the main window exists.
  if (MainWindow) {
    if (raster::Image* p = ui::WindowPicture(MainWindow)) ApplyPaletteToImage(*p);
  }
  for (int i = 0; i < WindowTableSize; ++i) {
    if (!WindowTable[i].InUse || !WindowTable[i].Handle) continue;
    if (raster::Image* p = ui::WindowPicture(WindowTable[i].Handle)) ApplyPaletteToImage(*p);
  }
  // The back buffer needs the same colours as the windows, or a picture copied from it would not
  // match.
  if (BackBuffer.Exists) ApplyPaletteToImage(BackBuffer.Image);
}

// Channel value x 4 + 3, with the value kept within 0..63 so a wild entry cannot overflow.
uint32_t Channel(int32_t v) {
  if (v < 0) v = 0;
  if (v > 63) v = 63;
  return static_cast<uint32_t>(v) * 4u + 3u;
}

}  // namespace

int LoadPaletteFile() {
  FILE* f = nullptr;
  // A missing file is reported to the user and leaves the tables as they were.
  if (!OpenProgramFile(&f, "PALETTE", "rt")) {
    ui::ShowMessageBox(MainWindow, "PALETTE", "Palette file not found!", ui::BoxOk, ui::IconInfo);
    return 0;
  }
  for (int i = 0; i < PaletteSize; ++i) {
    int r = 0, g = 0, b = 0;
    // Entries the file does not supply keep their previous values.
    const int n = std::fscanf(f, "%d%d%d", &r, &g, &b);
    // Reading stops at the first entry without three numbers. The values are held in locals until
    // then, so half an entry never mixes with an old one.
    if (n != 3) break;
    PaletteTable[i][0] = r;
    PaletteTable[i][1] = g;
    PaletteTable[i][2] = b;
  }
  std::fclose(f);
  // Covers the whole table, so entries the file did not supply also get their packed colour and
  // pen.
  for (int i = 0; i < PaletteSize; ++i) {
    const uint32_t r = Channel(PaletteTable[i][0]), g = Channel(PaletteTable[i][1]),
                   b = Channel(PaletteTable[i][2]);
    // File values 10, 20, 30 become 43, 83, 123 and pack to 43 + 21248 + 8060928 = 8082219.
    ColourRefTable[i] = r + 256u * g + 65536u * b;
    PenTable[i].Colour = raster::Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                     static_cast<uint8_t>(b)};
    PenTable[i].Width = 1;
    PenTable[i].Made = 1;
  }
  // Must come after the loop, since the pictures are coloured from ColourRefTable.
  SpreadPalette();
  return 1;
}

// Changes the file on disk and nothing in memory; the new colours appear with the next
// LoadPaletteFile. It returns 1 on every path, so the result does not tell whether a file was
// copied.
int SelectPaletteFile() {
  const char* name = nullptr;
  switch (ShadingScheme) {
    case 211: name = "blue.plt"; break;
    case 212: name = "green.plt"; break;
    case 213: name = "red.plt"; break;
    case 214: name = "gray.plt"; break;
    default: return 1;
  }
  const std::string folder = ProgramFolderPath();
  const std::string source = os::FindFileNoCase(folder, name);
  if (!os::FileExists(source)) return 1;   // nothing to copy: the palette stays as it is
  // One spelling for the file on both sides: the palette is read as "PALETTE".
  std::string target = os::FindFileNoCase(folder, "PALETTE");
  // With no palette file in the folder yet, the copy creates one under this name.
  if (!os::FileExists(target)) target = os::JoinPath(folder, "PALETTE");
  os::CopyFile(source, target);
  return 1;
}

int DeletePenTable() {
  // Colour and width stay in the records; LoadPaletteFile sets the mark again.
  for (PenRecord& p : PenTable) p.Made = 0;
  return 1;
}

int CreateLogicalPalette() {
  LogicalPalette.Exists = 1;
  // A snapshot of the colours at this moment. LoadPaletteFile does not renew it, so this has to be
  // called again after a palette change.
  PaletteColours(LogicalPalette.Entries);
  return 1;
}

int DeleteLogicalPalette() {
  LogicalPalette.Exists = 0;
  return 1;
}

// ---- Colour schemes ---------------------------------------------------------------------

int BackgroundFillIndex(int scheme) {
  // Schemes with a background picture also fall through to the window colour.
  if (scheme == 214) return ColourGreyBackground;
  if (scheme == 215) return ColourBlack;
  return ColourWindow;
}

int DrawBackground() {
  const char* picture = nullptr;
  switch (BackgroundScheme) {
    // The plain schemes clear the window. An unknown scheme neither clears it nor shows a picture,
    // but still gets its drawing colours below.
    case 210:
    case 214:
    case 215: ClearGraphicsWindow(CurrentWindowIndex); break;
    case 211: picture = "blue.bmp"; break;
    case 212: picture = "green.bmp"; break;
    case 213: picture = "red.bmp"; break;
    case 216: picture = "magenta.bmp"; break;
    case 217: picture = "rainbow.bmp"; break;
    default: break;
  }
  if (picture) {
    char path[FolderPathSize];
    // The name is copied into a writable buffer because ProgramFilePath works on it in place. If
    // it reports failure, the picture is skipped.
    std::snprintf(path, sizeof path, "%s", picture);
    if (ProgramFilePath(path)) GraphicsServices.ShowBmpFile(CurrentWindowIndex, path);
  }
  ApplyColourScheme();
  return 1;
}

int ApplyColourScheme() {
  // Colours chosen by the user win: the three indices stay untouched.
  if (UserColoursFlag == 1) return 1;
  int colour = 0, scheme = 10, result = 0;
  // The result is 1 for schemes with a picture and 0 for the rest. Scheme 212, for example, sets
  // colour 11 and scheme colour 7 and returns 1. Because user colours also return 1, the result
  // alone does not prove that a picture is in use.
  switch (BackgroundScheme) {
    case 210: colour = 8; scheme = 10; result = 0; break;
    case 211:
    case 213:
    case 216: colour = 11; scheme = 10; result = 1; break;
    case 212: colour = 11; scheme = 7; result = 1; break;
    case 214:
    case 215: colour = 11; scheme = 43; result = 0; break;
    case 217: colour = 3; scheme = 10; result = 1; break;
    default: colour = 0; scheme = 10; result = 0; break;
  }
  ElementColourIndex = static_cast<uint8_t>(colour);
  ForegroundColourIndex = colour;
  SchemeColourIndex = scheme;
  return result;
}

// ---- Small helpers ----------------------------------------------------------------------

int SetColourIndex(int index) {
  // Takes the low 16 bits as a signed number, so 65535 becomes -1. SetColour differs in its return
  // value alone.
  DeviceRoutineTable.DevSetColour(static_cast<int16_t>(index & 0xffff));
  return 0;
}

int SetColour(int index) {
  DeviceRoutineTable.DevSetColour(static_cast<int16_t>(index & 0xffff));
  return 1;
}

int SetRop2Mode(int mode) {
  // Mode 3 means copy and any other value means XOR. The setting stays in WindowDC for later
  // strokes, so code that draws in XOR has to set 3 again when done.
  WindowDC.MixMode = mode == 3 ? raster::DRAW_COPY : raster::DRAW_XOR;
  return 1;
}

int SetDrawMode(int mode) { return SetRop2Mode(mode); }

// The arms reach 5 pixels from the centre. In XOR mode a second call at the same place removes the
// marker.
int DrawCrossMarker(int x, int y) {
  DeviceRoutineTable.DevLine(x - 5, y, x + 5, y);
  DeviceRoutineTable.DevLine(x, y - 5, x, y + 5);
  return 1;
}

int DrawCrossAtModelPoint(const float* p) {
  float q[3];
  Mat4TransformPoint(q, p, ViewMatrix);
  return DrawCrossMarker(TruncPixel(q[0]), TruncPixel(q[1]));
}

int DrawRectangle3D(const float* p0, const float* p1, int colour) {
  RefreshWindowDC();
  // The context must be held while the lines are drawn, because their coordinates are shifted by
  // its origin only then. The release at the end pairs with this call.
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(colour);
  // The rectangle lies flat at the first point's z, and the second point's z is ignored. Points
  // (0, 0, 5) and (4, 2, 9) give corners (0, 0), (4, 0), (4, 2) and (0, 2), all at z = 5.
  const float z = p0[2];
  const float a[3] = {p0[0], p0[1], z}, b[3] = {p1[0], p0[1], z}, c[3] = {p1[0], p1[1], z},
              d[3] = {p0[0], p1[1], z};
  DeviceRoutineTable.DevLine3D(a, b);
  DeviceRoutineTable.DevLine3D(b, c);
  DeviceRoutineTable.DevLine3D(c, d);
  DeviceRoutineTable.DevLine3D(d, a);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

// Bypasses the routine table, the mix mode and the back buffer, but keeps the current colour.
int DrawTextDirect(int x, int y, const char* text, int length) {
  raster::DrawState st = raster::MakeState(Index8(CurrentColourIndex));
  DrawTextOn(WindowSurface(), st, x, y, text, TextLength(text, length));
  return 0;
}

int LabelBox(int x, int y, int width, int height) {
  return LabelBoxOn(WindowSurface(), x, y, width, height);
}

int IgnoreRectangle(int, int, int, int) { return 0; }

int GraphicsNoOp() {
  DevNoOp();
  return 1;
}

int GraphicsNoOpArg(int) {
  DevNoOp();
  return 1;
}

int ColourSettingMenu() { return GraphicsServices.ChooseInMenu("COLOR SETTING") > 0 ? 1 : 0; }

int CloseTraceFiles() {
  CloseLogFiles();
  return 1;
}

// Restores the start-up state of the device. Unlike InstallScreenDevice it also puts back the
// do-nothing buffer pixel routine. The palette values themselves stay, while pens and logical
// palette are marked as absent until LoadPaletteFile and CreateLogicalPalette run again.
void ResetDevice() {
  DeviceRoutineTable = MakeScreenSet();
  CurrentColourIndex = 0;
  ScreenOnlyFlag = 0;
  ShadingScheme = 214;
  ForegroundColourIndex = 8;
  ElementColourIndex = 8;
  DeletePenTable();
  DeleteLogicalPalette();
}
