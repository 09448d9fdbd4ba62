// Shaded and contour drawing: scan filling, shaded span and pixel routines, depth buffer,
// planes and colour ramps.
#include "graphics/ShadedDraw.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

// Draws filled faces and lines pixel by pixel in software. The enable functions set mode bits,
// BeginShadedDrawing prepares the target picture and depth buffer and installs matching routines
// in DeviceRoutineTable, and EndShadedDrawing delivers the picture and clears the mode. In
// between, a caller sets the value or depth plane of a face and fills it: ScanFillPolygon cuts it
// into spans, and a span routine evaluates the planes at each pixel. Lines go through
// BresenhamLine to a pixel routine in the same way. ShadingState is shared by all of these steps,
// and the colour ramps must be built before their tables are read.
ShadingStateRecord ShadingState;
// With 1, pixels go straight to the window and its mirror; with 0, BeginShadedDrawing sets up a
// memory picture that is copied to the window at the end.
int ShadeToScreenFlag = 0;
uint8_t ShadeColourTable[ShadeLevelCount];
// Maps a level to a palette index. BuildShadeRamp and BuildContourRamp both overwrite it, so the
// one called last decides the colours of ramp spans.
uint8_t ContourColourTable[ContourTableSize];
uint8_t ContourLevelCount = ShadeLevelCount;
int UniformShadingFlag = 0;
int16_t ShadeInverseFlag = 0;
// Above 1, every ContourBandCount-th entry of the contour ramp becomes a line colour; 0 and 1 give
// a plain ramp.
int ContourBandCount = 0;
int BandLineColourIndex = ColourWhite;
int CurrentContourColour = 0;

namespace {

// The pictures shaded pixels go to.
struct ShadeTargets {
  // Either pointer may be null; PutPixel skips a null target.
  raster::Image* First;
  raster::Image* Second;
};

// The order of the tests is the priority: a beam section picture wins over the screen, and the
// screen over the memory picture. With none of them active, pixels are dropped.
ShadeTargets Targets() {
  if (ShadingState.BeamSection) return ShadeTargets{GraphicsServices.BeamSectionPicture(), nullptr};
  if (ShadeToScreenFlag == 1) return ShadeTargets{WindowSurface(), MirrorSurface()};
  if (ShadingState.MemoryExists) return ShadeTargets{&ShadingState.Memory, nullptr};
  return ShadeTargets{nullptr, nullptr};
}

void PutPixel(const ShadeTargets& t, int x, int y, int index) {
  const raster::DrawState st = raster::MakeState(static_cast<uint8_t>(index & 0xff));
  if (t.First) raster::SetPixel(*t.First, st, x, y);
  if (t.Second) raster::SetPixel(*t.Second, st, x, y);
}

// Turns a plane value into a palette index by truncating it to a level and clamping to 0..61, so
// 12.9 gives entry 12 and 75 gives entry 61. The clamp matters because a plane stepped across a
// span can run slightly past the values at its vertices.
int RampIndex(float v) {
  // Only NaN differs from itself; it would pass both range tests below and reach the integer cast,
  // which is undefined for it.
  if (!(v == v)) return ContourColourTable[0];
  int k = v < 0.0f ? 0 : v > 61.0f ? 61 : static_cast<int>(v);
  return ContourColourTable[k];
}

// The depth-buffer value of a view depth: scaled, truncated, kept within 16 bits.
int16_t DepthValue(float d) {
  double v = static_cast<double>(d) * DepthBufferScale;
  // A NaN depth counts as farthest, so the strict comparison of the span routines never draws it.
  if (!(v == v)) return DepthFar;
  if (v > 32767.0) v = 32767.0;
  if (v < -32768.0) v = -32768.0;
  return static_cast<int16_t>(static_cast<int>(v));
}

// Finds the cell of a pixel in the row-by-row buffer, or null outside it. The depth routines treat
// null as "do not draw", so this is also their clipping. Width must stay as it was when the buffer
// was allocated, or rows are misplaced.
int16_t* DepthAt(int x, int y) {
  if (!ShadingState.DepthExists) return nullptr;
  if (x < 0 || y < 0 || x >= ShadingState.Width || y >= ShadingState.Height) return nullptr;
  return &ShadingState.DepthBuffer[static_cast<size_t>(y) * ShadingState.Width + x];
}

float PlaneAt(const float* p, int x, int y) {
  return static_cast<float>(static_cast<double>(p[0]) * x + static_cast<double>(p[1]) * y + p[2]);
}

void MainClient(int* w, int* h) { DrawingClientSize(w, h); }

// Sizes the buffer from Width and Height, which must be set first, and fills it with DepthFar so
// that the first nearer surface wins at each pixel. More than 2^28 cells (512 MB at two bytes
// each) or a failed allocation returns 0.
int AllocateDepthBuffer() {
  const long long n = static_cast<long long>(ShadingState.Width) * ShadingState.Height;
  if (n < 0 || n > (1LL << 28)) return 0;
  try {
    ShadingState.DepthBuffer.assign(static_cast<size_t>(n), DepthFar);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ShadingState.DepthExists = 1;
  return 1;
}

void FreeDepthBuffer() {
  ShadingState.DepthBuffer.clear();
  // clear() alone keeps the capacity; this asks for the memory to be given back.
  ShadingState.DepthBuffer.shrink_to_fit();
  ShadingState.DepthExists = 0;
}

// Fits v = p0 x + p1 y + p2 to a polygon by Newell's method: sums over all edges give the plane's
// normal, so no particular three vertices have to be well placed. For (0,0), (10,0), (0,10) with
// values 0, 10, 0 the sums are a = 100, b = 0, c = -100, giving p0 = 1, p1 = 0, p2 = 0, that is v
// = x.
int PlaneFromPolygon(float* plane, int n, const int* xs, const int* ys, const float* v) {
  if (n < 1) return 0;
  double a = 0, b = 0, c = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    a += (static_cast<double>(v[i]) + v[j]) * (static_cast<double>(ys[j]) - ys[i]);
    b += (static_cast<double>(xs[i]) + xs[j]) * (static_cast<double>(v[j]) - v[i]);
    c += (static_cast<double>(xs[j]) - xs[i]) * (static_cast<double>(ys[i]) + ys[j]);
  }
  // c is twice the signed area in size, so near zero means the polygon is seen edge-on. The
  // function then returns 0 and leaves the previous plane in place.
  if (std::fabs(c) < 1e-20) return 0;
  const double pa = -a / c, pb = -b / c;
  plane[0] = static_cast<float>(pa);
  plane[1] = static_cast<float>(pb);
  // The constant is chosen so that the plane passes exactly through vertex 0; a polygon that is
  // not flat is met only approximately at the others.
  plane[2] = static_cast<float>(v[0] - pa * xs[0] - pb * ys[0]);
  return 1;
}

// One edge of a chain as x(y) = slope y + intercept.
struct Edge {
  float Slope, Intercept;
};

// The added 0.5 makes later truncation round to the nearest pixel. From (10,2) to (20,7) the slope
// is 2 and the intercept 6 + 0.5, so x at row 2 is 10.5.
Edge EdgeSlope(int x0, int y0, int x1, int y1) {
  // A horizontal edge is treated as one row high to avoid dividing by zero; the line still gives
  // x0 (plus the half) at row y0.
  const double y1p = y1 == y0 ? y1 + 1.0 : static_cast<double>(y1);
  const double dy = y1p - y0;
  Edge e;
  e.Slope = static_cast<float>((x1 - x0) / dy);
  e.Intercept = static_cast<float>((static_cast<double>(x0) * y1p - static_cast<double>(y0) * x1) / dy + 0.5);
  return e;
}

}  // namespace

// ---- Begin and end ----------------------------------------------------------------------

void EnableShadedFill() { ShadingState.Mode |= ShadeModeFill; }

// Only records the wish; the buffer is allocated in BeginShadedDrawing, once the size of the
// drawing area is known, so this must be called before it.
int EnableDepthBuffer() {
  ShadingState.Mode |= ShadeModeDepth;
  return 1;
}

// Reads the mode bits, so the enable functions must have run already. Returns 0 when the depth
// buffer cannot be allocated.
int BeginShadedDrawing() {
  SelectGraphicsWindow(CurrentWindowIndex);
  MainClient(&ShadingState.Width, &ShadingState.Height);
  if (ShadeToScreenFlag == 0) {
    ClearGraphicsWindow(CurrentWindowIndex);
    AcquireWindowDC(CurrentWindowIndex);
    raster::InitImage(ShadingState.Memory, ShadingState.Width, ShadingState.Height,
                      static_cast<uint8_t>(ColourWindow));
    ApplyPaletteToImage(ShadingState.Memory);
    // The memory picture starts as a copy of the window just cleared; without a window surface it
    // keeps the plain ColourWindow fill.
    if (raster::Image* p = WindowSurface())
      raster::CopyImage(ShadingState.Memory, raster::MakeState(0), 0, 0, *p, raster::ImageRect(*p));
    ShadingState.MemoryExists = 1;
    ReleaseWindowDC(CurrentWindowIndex);
  }
  const uint8_t mode = ShadingState.Mode;
  // With no mode bit set, the device routines stay as they are and drawing goes on unshaded.
  if (mode != 0) {
    DeviceRoutineTable.DevFillPolygon = ScanFillPolygon;
    DeviceRoutineTable.DevPolyline = PolygonOutlineToBuffer;
    DeviceRoutineTable.DevLine = BresenhamLine;
    if ((mode & ShadeModeDepth) && !AllocateDepthBuffer()) return 0;
  }
  // 1 is ramp colours without depth, 2 one colour per face with depth, 3 ramp colours with depth.
  // The span and pixel routines must match the mode, because the depth versions draw nothing
  // without a buffer.
  switch (mode) {
    case 1:
      DeviceRoutineTable.DevSpan = SpanRamp;
      DeviceRoutineTable.DevBufferPixel = BufferPixel;
      break;
    case 2:
      DeviceRoutineTable.DevSpan = SpanFlatDepth;
      DeviceRoutineTable.DevBufferPixel = BufferPixelDepth;
      break;
    case 3:
      DeviceRoutineTable.DevSpan = SpanRampDepth;
      DeviceRoutineTable.DevBufferPixel = BufferPixelRampDepth;
      break;
    default: break;
  }
  return 1;
}

// Every way out clears Mode, so the enable functions must be called again before the next shaded
// drawing.
int EndShadedDrawing() {
  if (ShadingState.Mode != 0) {
    if (ShadingState.Mode & ShadeModeDepth) FreeDepthBuffer();
    // During animation the memory picture and the installed routines are kept, and nothing is
    // copied to the window here.
    if (ShadingState.AnimationFlag) {
      ShadingState.Mode = 0;
      return 1;
    }
    // The pixels are already in the window and its mirror, so only the normal device routines need
    // to come back.
    if (ShadeToScreenFlag == 1) {
      UseScreenDevice();
      ShadingState.Mode = 0;
      return 1;
    }
    if (ShadingState.MemoryExists) {
      RefreshWindowDC();
      AcquireWindowDC(CurrentWindowIndex);
      const raster::Rect area = raster::ImageRect(ShadingState.Memory);
      if (raster::Image* p = WindowSurface())
        raster::CopyImage(*p, raster::MakeState(0), 0, 0, ShadingState.Memory, area);
      // The back buffer gets the finished picture too, so a repaint shows it.
      if (raster::Image* b = MirrorSurface())
        raster::CopyImage(*b, raster::MakeState(0), 0, 0, ShadingState.Memory, area);
      ReleaseWindowDC(CurrentWindowIndex);
      ShadingState.MemoryExists = 0;
      ShadingState.Memory = raster::Image();
    }
  }
  if (!ShadingState.AnimationFlag) UseScreenDevice();
  ShadingState.Mode = 0;
  return 1;
}

// Works without the mode bits: it points drawing at the beam section picture and installs the ramp
// routines without depth. Width and Height become those of the picture, or 0 when there is none.
int BeginBeamSectionShading() {
  RefreshWindowDC();
  ShadingState.BeamSection = 1;
  raster::Image* p = GraphicsServices.BeamSectionPicture();
  ShadingState.Width = p ? p->width : 0;
  ShadingState.Height = p ? p->height : 0;
  DeviceRoutineTable.DevFillPolygon = ScanFillPolygon;
  DeviceRoutineTable.DevSpan = SpanRamp;
  DeviceRoutineTable.DevBufferPixel = BufferPixel;
  return 1;
}

int EndBeamSectionShading() {
  ShadingState.Mode = 0;
  // Targets tests this flag first, so while it is set all shaded pixels go to the section picture.
  ShadingState.BeamSection = 0;
  UniformShadingFlag = 0;
  return 1;
}

// ---- Scan filling -----------------------------------------------------------------------

int ScanFillPolygon(int n, const int* xs, const int* ys) {
  if (n < 1 || !xs || !ys) return 0;
  // The polygon without repeated vertices (the closing vertex included).
  std::vector<int> px, py;
  px.reserve(static_cast<size_t>(n));
  py.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // A repeated vertex would make a zero-length edge and could zero the cross product that
    // decides the winding.
    if (!px.empty() && px.back() == xs[i] && py.back() == ys[i]) continue;
    px.push_back(xs[i]);
    py.push_back(ys[i]);
  }
  while (px.size() > 1 && px.back() == px.front() && py.back() == py.front()) {
    px.pop_back();
    py.pop_back();
  }
  const int m = static_cast<int>(px.size());
  if (m < 3) return 0;

  // Top and bottom.
  int top = 0, ymax = py[0];
  // Picks the highest vertex, and the leftmost one when several share the top row, as the start of
  // the left chain.
  for (int i = 1; i < m; ++i) {
    if (py[i] < py[top] || (py[i] == py[top] && px[i] < px[top])) top = i;
    if (py[i] > ymax) ymax = py[i];
  }
  const int ytop = py[top];
  if (ymax == ytop) return 0;
  // With a flat top the right chain starts at another vertex of the top row; with a pointed top
  // both chains start at the same vertex.
  int rightTop = top;
  for (int i = 0; i < m; ++i)
    if (i != top && py[i] == ytop) {
      rightTop = i;
      break;
    }

  // Cross product of the first two edges. With y growing downwards, a positive value means the
  // vertices run clockwise on the screen, so the left chain goes backwards through the list.
  const long long s = (static_cast<long long>(px[1]) - px[0]) * (static_cast<long long>(py[2]) - py[0]) -
                      (static_cast<long long>(py[1]) - py[0]) * (static_cast<long long>(px[2]) - px[0]);
  const int leftStep = s >= 0 ? -1 : 1;
  const int rightStep = -leftStep;
  // The second modulo keeps the index in 0..m-1 when the step is -1, since C++ leaves a negative
  // remainder for i = 0.
  auto next = [m](int i, int step) { return ((i + step) % m + m) % m; };

  int l0 = top, l1 = next(top, leftStep);
  int r0 = rightTop, r1 = next(rightTop, rightStep);
  Edge le = EdgeSlope(px[l0], py[l0], px[l1], py[l1]);
  Edge re = EdgeSlope(px[r0], py[r0], px[r1], py[r1]);
  int y = ytop;
  // Each vertex is passed at most once by each chain.
  for (int guard = 0; guard <= 2 * m; ++guard) {
    const int yl = py[l1], yr = py[r1];
    int end = yl < yr ? yl : yr;
    // A chain that turns upwards would put the end above the current row; the section is then a
    // single row.
    if (end < y) end = y;
    // Both x values are computed afresh from the edge equations, so the rounding of the additions
    // below does not build up from one section to the next.
    float xl = le.Slope * static_cast<float>(y) + le.Intercept;
    float xr = re.Slope * static_cast<float>(y) + re.Intercept;
    for (int row = y; row <= end; ++row) {
      DeviceRoutineTable.DevSpan(TruncPixel(xl), row, TruncPixel(xr));
      xl += le.Slope;
      xr += re.Slope;
    }
    if (end >= ymax) break;
    if (py[l1] <= end) {
      l0 = l1;
      l1 = next(l1, leftStep);
      le = EdgeSlope(px[l0], py[l0], px[l1], py[l1]);
    }
    if (py[r1] <= end) {
      r0 = r1;
      r1 = next(r1, rightStep);
      re = EdgeSlope(px[r0], py[r0], px[r1], py[r1]);
    }
    // The next section starts on the row just drawn, so that row gets a second span, which covers
    // a horizontal edge or a jump in width there.
    y = end;
  }
  return 1;
}

// Joins the vertices in order and closes the outline from the last back to the first.
int PolygonOutlineToBuffer(int n, const int* xs, const int* ys) {
  if (n < 1 || !xs || !ys) return 1;
  for (int i = 0; i + 1 < n; ++i) BresenhamLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
  BresenhamLine(xs[n - 1], ys[n - 1], xs[0], ys[0]);
  return 1;
}

// Draws both end points and steps along the longer axis, moving sideways when the error term turns
// positive. (0,0) to (4,2) gives (0,0), (1,0), (2,1), (3,1), (4,2). Pixels go through
// DevBufferPixel, so the current mode decides on depth testing. The result is 0 whether or not
// anything was drawn.
int BresenhamLine(int x1, int y1, int x2, int y2) {
  const long long dx = std::llabs(static_cast<long long>(x2) - x1);
  const long long dy = std::llabs(static_cast<long long>(y2) - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  // Far-off ends are the caller's fault; such a line would only walk outside every picture.
  if (dx > (1 << 20) || dy > (1 << 20)) return 0;
  long long x = x1, y = y1;
  if (dx > dy) {
    long long err = 2 * dy - dx;
    for (long long i = 0; i <= dx; ++i) {
      DeviceRoutineTable.DevBufferPixel(static_cast<int>(x), static_cast<int>(y));
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    long long err = 2 * dx - dy;
    // Equal distances come here as well, so a line of zero length still draws its one pixel.
    for (long long i = 0; i <= dy; ++i) {
      DeviceRoutineTable.DevBufferPixel(static_cast<int>(x), static_cast<int>(y));
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
  return 0;
}

// ---- Spans and pixels -------------------------------------------------------------------

int SpanRamp(int x1, int y, int x2) {
  if (x1 > x2) return 1;
  const ShadeTargets t = Targets();
  float v = PlaneAt(ShadingState.ValuePlane, x1, y);
  const float a = ShadingState.ValuePlane[0];
  // The counter is wider than int so that x2 at the largest int cannot make the loop endless.
  for (long long x = x1; x <= x2; ++x, v += a) PutPixel(t, static_cast<int>(x), y, RampIndex(v));
  return 1;
}

// Draws a row in the current colour where the face is nearer than what is stored; smaller depths
// are nearer.
int SpanFlatDepth(int x1, int y, int x2) {
  if (x1 > x2) return 1;
  const ShadeTargets t = Targets();
  float d = PlaneAt(ShadingState.DepthPlane, x1, y);
  const float a = ShadingState.DepthPlane[0];
  for (long long x = x1; x <= x2; ++x, d += a) {
    int16_t* z = DepthAt(static_cast<int>(x), y);
    const int16_t dv = DepthValue(d);
    // The strict comparison lets the first face drawn keep a pixel when depths are equal.
    if (z && dv < *z) {
      *z = dv;
      // The face's own colour (its shade, as SetShadeColour selected it): the foreground
      // colour here would paint every face of a lit picture the same flat grey.
      PutPixel(t, static_cast<int>(x), y, CurrentColourIndex);
    }
  }
  return 1;
}

// Steps depth and value side by side. The value must advance on hidden pixels too, or the colours
// would shift after a covered stretch.
int SpanRampDepth(int x1, int y, int x2) {
  if (x1 > x2) return 1;
  const ShadeTargets t = Targets();
  float d = PlaneAt(ShadingState.DepthPlane, x1, y);
  float v = PlaneAt(ShadingState.ValuePlane, x1, y);
  const float a = ShadingState.DepthPlane[0], av = ShadingState.ValuePlane[0];
  for (long long x = x1; x <= x2; ++x, d += a, v += av) {
    int16_t* z = DepthAt(static_cast<int>(x), y);
    const int16_t dv = DepthValue(d);
    if (z && dv < *z) {
      *z = dv;
      PutPixel(t, static_cast<int>(x), y, RampIndex(v));
    }
  }
  return 1;
}

int BufferPixel(int x, int y) {
  PutPixel(Targets(), x, y, ForegroundColourIndex);
  return 1;
}

// Draws one pixel of a line with a depth test, taking its depth from the plane that SetDepthLine
// or SetDepthPlane left behind.
int BufferPixelDepth(int x, int y) {
  int16_t* z = DepthAt(x, y);
  const int16_t d = DepthValue(PlaneAt(ShadingState.DepthPlane, x, y));
  // Unlike the spans, equal depth passes, so an outline shows on the face it belongs to.
  if (z && d <= *z) {
    *z = d;
    PutPixel(Targets(), x, y, CurrentColourIndex);
  }
  return 1;
}

int BufferPixelRampDepth(int x, int y) { return BufferPixelDepth(x, y); }

// ---- Planes and the depth buffer --------------------------------------------------------

int SetValuePlane(int n, const int* xs, const int* ys, const float* values) {
  return PlaneFromPolygon(ShadingState.ValuePlane, n, xs, ys, values);
}

// On 0 the plane of the previous face is still in force, so the caller should check the result
// before filling.
int SetDepthPlane(int n, const int* xs, const int* ys, const float* depths) {
  return PlaneFromPolygon(ShadingState.DepthPlane, n, xs, ys, depths);
}

// Makes a depth plane for a line, changing only along its longer axis so that the division is by
// the larger distance. All depths are drawn 1 nearer so that the line wins over the face it lies
// on: (0,0) to (10,0) with depths 5 and 15 gives depth = x + 4. Note the argument order: both x
// first, then both y.
int SetDepthLine(int x0, int x1, int y0, int y1, float d0, float d1) {
  float* p = ShadingState.DepthPlane;
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  if (dx == 0.0 && dy == 0.0) {
    // A line seen end-on is a point; the nearer of its two depths is used.
    p[0] = p[1] = 0.0f;
    p[2] = (d0 < d1 ? d0 : d1) - 1.0f;
  } else if (std::fabs(dx) >= std::fabs(dy)) {
    p[0] = static_cast<float>((static_cast<double>(d1) - d0) / dx);
    p[1] = 0.0f;
    p[2] = static_cast<float>(d0 - static_cast<double>(p[0]) * x0 - 1.0);
  } else {
    p[0] = 0.0f;
    p[1] = static_cast<float>((static_cast<double>(d1) - d0) / dy);
    p[2] = static_cast<float>(d0 - static_cast<double>(p[1]) * y0 - 1.0);
  }
  return 1;
}

// Resets depths while keeping the allocation; without a buffer it does nothing.
int ClearDepthBuffer() {
  std::fill(ShadingState.DepthBuffer.begin(), ShadingState.DepthBuffer.end(), DepthFar);
  return 1;
}

// ---- Ramps ------------------------------------------------------------------------------

int BuildShadeRamp() {
  int uniform = -1;
  if (UniformShadingFlag == 1) {
    uniform = ColourWhite;   // picture backgrounds take the white of the white background
    if (BackgroundScheme == 214) uniform = 45;
    if (BackgroundScheme == 215) uniform = ColourBlack;
  }
  for (int i = 0; i < ShadeLevelCount; ++i) {
    int c = uniform >= 0 ? uniform : ShadeRampFirst + i;
    // Inversion is applied last and so overrides the uniform colour.
    if (ShadeInverseFlag == 1) c = ShadeRampFirst + ShadeLevelCount - 1 - i;
    ShadeColourTable[i] = static_cast<uint8_t>(c);
  }
  ContourLevelCount = ShadeLevelCount;
  for (int i = 0; i < ContourTableSize; ++i)
    ContourColourTable[i] = static_cast<uint8_t>(ShadeRampFirst + (i < ShadeLevelCount ? i : ShadeLevelCount - 1));
  GraphicsServices.SetupLight();
  return 1;
}

// Fills the contour table with the contour colours, in falling order from 141 for result component
// 10, then overlays the band lines.
int BuildContourRamp() {
  ContourLevelCount = ShadeLevelCount;
  const int reversed = GraphicsServices.ResultComponent() == 10;
  for (int i = 0; i < ContourTableSize; ++i)
    ContourColourTable[i] = static_cast<uint8_t>(reversed ? 141 - i : ContourRampFirst + i);
  // With a count of 4, entries 0, 4, 8 and so on become lines. The test also keeps a count of 0
  // away from the modulo.
  if (ContourBandCount > 1)
    for (int i = 0; i < ShadeLevelCount; ++i)
      if (i % ContourBandCount == 0) ContourColourTable[i] = static_cast<uint8_t>(BandLineColourIndex);
  return 1;
}

// Selects the colour that the flat depth span then uses for the whole face; levels outside the
// table are clamped to its ends.
int SetShadeColour(int level) {
  if (level < 0) level = 0;
  if (level >= ShadeLevelCount) level = ShadeLevelCount - 1;
  return SetColour(ShadeColourTable[level]);
}

int SetContourColourForValue(int i, int n) {
  if (n <= 0) return 0;
  // Takes the middle of band i out of n: with 60 levels, band 2 of 10 gives 2.5 x 60 / 10 = level
  // 15.
  int level = static_cast<int>((i + 0.5) * ContourLevelCount / n);
  if (level < 0) level = 0;
  if (level >= ContourTableSize) level = ContourTableSize - 1;
  CurrentContourColour = ContourColourTable[level];
  return SetColour(CurrentContourColour);
}

int DrawContourSegment(const int* p0, const int* p1, int level) {
  if (level < 0) level = 0;
  if (level >= ContourTableSize) level = ContourTableSize - 1;
  SetColour(ContourColourTable[level]);
  // Goes through the device table, so the line is drawn shaded or on the screen depending on which
  // routines are installed.
  DeviceRoutineTable.DevLine(p0[0], p0[1], p1[0], p1[1]);
  return 1;
}

// ---- Animation and clipping -------------------------------------------------------------

void SetAnimationFlag() { ShadingState.AnimationFlag = 1; }

int ClearAnimationFlag() {
  ShadingState.AnimationFlag = 0;
  return 1;
}

int FreeAnimationFrames() { return 1; }

int ClipPolygon(int n, int*, int*) { return n; }

// Clips to the drawing area, where 0 and width - 1 or height - 1 still count as inside. xout and
// yout need room for n + 4 points: each of the four sides adds at most one vertex to a convex
// polygon. A polygon wholly outside gives a count of 0 while the result is still 1.
int ClipPolygonToWindow(int, const int* xin, const int* yin, int* xout, int* yout, int n,
                        int* outCount) {
  int w = 0, h = 0;
  MainClient(&w, &h);
  // Sutherland-Hodgman against the four sides of the area, edge by edge.
  std::vector<double> x(xin, xin + (n > 0 ? n : 0)), y(yin, yin + (n > 0 ? n : 0));
  const double limits[4] = {0.0, static_cast<double>(w - 1), 0.0, static_cast<double>(h - 1)};
  for (int side = 0; side < 4 && !x.empty(); ++side) {
    const int vertical = side < 2;   // x limits first
    const int keepAbove = side % 2 == 0;
    const double lim = limits[side];
    auto inside = [&](size_t i) {
      const double v = vertical ? x[i] : y[i];
      return keepAbove ? v >= lim : v <= lim;
    };
    std::vector<double> nx, ny;
    const size_t cnt = x.size();
    for (size_t i = 0; i < cnt; ++i) {
      const size_t j = (i + 1) % cnt;
      const bool a = inside(i), b = inside(j);
      if (a) {
        nx.push_back(x[i]);
        ny.push_back(y[i]);
      }
      // The edge crosses the limit, so its ends differ in this coordinate and the division is by a
      // non-zero value. From (-10,5) to (10,15) at x = 0, t is 0.5 and the new point is (0,10).
      if (a != b) {
        const double vi = vertical ? x[i] : y[i], vj = vertical ? x[j] : y[j];
        const double t = (lim - vi) / (vj - vi);
        const double ix = vertical ? lim : x[i] + t * (x[j] - x[i]);
        const double iy = vertical ? y[i] + t * (y[j] - y[i]) : lim;
        // Crossing points are rounded to whole pixels at once, so the following sides clip the
        // rounded polygon.
        nx.push_back(static_cast<double>(static_cast<long long>(ix + 0.5)));
        ny.push_back(static_cast<double>(static_cast<long long>(iy + 0.5)));
      }
    }
    x.swap(nx);
    y.swap(ny);
  }
  const int count = static_cast<int>(x.size()) < n + 4 ? static_cast<int>(x.size()) : n + 4;
  for (int i = 0; i < count; ++i) {
    xout[i] = static_cast<int>(x[static_cast<size_t>(i)]);
    yout[i] = static_cast<int>(y[static_cast<size_t>(i)]);
  }
  *outCount = count;
  return 1;
}

// Returns the drawing state and flags to their starting values. The colour tables and the
// installed device routines are not touched.
void ResetShadedDrawing() {
  FreeDepthBuffer();
  ShadingState.Memory = raster::Image();
  ShadingState.MemoryExists = 0;
  ShadingState.Mode = 0;
  ShadingState.Width = ShadingState.Height = 0;
  for (float& v : ShadingState.ValuePlane) v = 0.0f;
  for (float& v : ShadingState.DepthPlane) v = 0.0f;
  ShadingState.AnimationFlag = 0;
  ShadingState.BeamSection = 0;
  ShadeToScreenFlag = 0;
  UniformShadingFlag = 0;
  ShadeInverseFlag = 0;
  ContourBandCount = 0;
  BandLineColourIndex = ColourWhite;
  CurrentContourColour = 0;
  ContourLevelCount = ShadeLevelCount;
}
