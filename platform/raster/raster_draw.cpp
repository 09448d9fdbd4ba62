// Drawing primitives: lines, rects, ellipses, arcs, polygons and markers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster/raster_internal.h"

namespace raster {

namespace {

using i128 = __int128;

// Floor and ceiling of a / b for b > 0.
i128 FloorDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
i128 CeilDiv(i128 a, i128 b) { return -FloorDiv(-a, b); }

void Plot64(Image& img, const DrawState& st, const Rect& box, int64_t x, int64_t y) {
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
  PlotIn(img, st, box, static_cast<int>(x), static_cast<int>(y));
}

// The line stepping of DrawLine. Steps i = 0 .. da - 1 along the major axis; at step i the
// minor offset is k(i) = floor((2 i db + da) / (2 da)). Only the steps whose pixels fall in
// the box are walked: the step range is solved exactly from the box, then the remainder
// form of Bresenham runs without a test per pixel.
void LineIn(Image& img, const DrawState& st, const Rect& box, int x0, int y0, int x1, int y1) {
  if (RectEmpty(box)) return;
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  if (dx == 0 && dy == 0) return;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool xMajor = adx >= ady;
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  int64_t da = xMajor ? adx : ady, db = xMajor ? ady : adx;
  int sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t aMin = xMajor ? box.left : box.top, aMax = (xMajor ? box.right : box.bottom) - 1;
  int64_t bMin = xMajor ? box.top : box.left, bMax = (xMajor ? box.bottom : box.right) - 1;

  // Steps whose major coordinate is inside.
  int64_t iLo, iHi;
  if (sa > 0) {
    iLo = aMin - a0;
    iHi = aMax - a0;
  } else {
    iLo = a0 - aMax;
    iHi = a0 - aMin;
  }
  iLo = std::max<int64_t>(iLo, 0);
  iHi = std::min<int64_t>(iHi, da - 1);
  // Minor offsets that are inside, then the steps that give them (k is non-decreasing).
  int64_t kLo = sb > 0 ? bMin - b0 : b0 - bMax;
  int64_t kHi = sb > 0 ? bMax - b0 : b0 - bMin;
  if (db == 0) {
    if (kLo > 0 || kHi < 0) return;
  } else {
    i128 twoDa = i128{2} * da, twoDb = i128{2} * db;
    i128 lo = CeilDiv(twoDa * kLo - da, twoDb);
    i128 hi = CeilDiv(twoDa * (i128{kHi} + 1) - da, twoDb) - 1;
    if (lo > iLo) iLo = lo > iHi ? iHi + 1 : static_cast<int64_t>(lo);
    if (hi < iHi) iHi = hi < iLo ? iLo - 1 : static_cast<int64_t>(hi);
  }
  if (iLo > iHi) return;

  i128 n = i128{2} * iLo * db + da;
  int64_t twoDa = 2 * da, twoDb = 2 * db;
  int64_t k = static_cast<int64_t>(n / twoDa);
  int64_t rem = static_cast<int64_t>(n % twoDa);
  int64_t a = a0 + sa * iLo, b = b0 + sb * k;
  int64_t x = xMajor ? a : b, y = xMajor ? b : a;
  ptrdiff_t w = img.width;
  ptrdiff_t stepA = xMajor ? sa : sa * w;
  ptrdiff_t stepB = xMajor ? sb * w : sb;
  uint8_t* p = img.pixels.data() + y * w + x;
  int64_t count = iHi - iLo + 1;
  uint8_t c = st.colour;
  // The pointer only moves between pixels that are walked, so it never leaves the image.
  auto walk = [&](auto put) {
    for (;;) {
      put(p);
      if (--count == 0) break;
      p += stepA;
      rem += twoDb;
      if (rem >= twoDa) {
        rem -= twoDa;
        p += stepB;
      }
    }
  };
  if (st.mode == DRAW_XOR)
    walk([c](uint8_t* q) { *q ^= c; });
  else
    walk([c](uint8_t* q) { *q = c; });
}

void RectOutlineIn(Image& img, const DrawState& st, const Rect& box, const Rect& r) {
  if (RectEmpty(r)) return;
  int64_t top = r.top, bottom = int64_t{r.bottom} - 1;
  SpanIn(img, st, box, r.left, r.right - 1, r.top);
  if (bottom == top) return;
  SpanIn(img, st, box, r.left, r.right - 1, r.bottom - 1);
  int64_t y0 = std::max<int64_t>(top + 1, box.top), y1 = std::min<int64_t>(bottom - 1, box.bottom - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    Plot64(img, st, box, r.left, y);
    if (r.right - 1 != r.left) Plot64(img, st, box, int64_t{r.right} - 1, y);
  }
}

// The ellipse of a box, in doubled coordinates about the box centre: a pixel (x, y) has
// u = 2x + 1 - (left + right), v = 2y + 1 - (top + bottom), and is inside when
// u^2 H^2 + v^2 W^2 <= W^2 H^2 (W, H the box sizes): its centre lies in the ellipse that
// touches the box's edges.
struct EllipseBox {
  int64_t l, t, r, b, W, H;
  bool ok;
};

EllipseBox MakeEllipseBox(const Rect& box) {
  EllipseBox e{box.left, box.top, box.right, box.bottom, 0, 0, false};
  e.W = e.r - e.l;
  e.H = e.b - e.t;
  e.ok = e.W > 0 && e.H > 0 && e.W <= (int64_t{1} << 28) && e.H <= (int64_t{1} << 28);
  return e;
}

// Largest |u| inside on row y (u has the parity of W - 1); -2 when the row has no pixel.
int64_t HalfWidth(const EllipseBox& e, int64_t y) {
  if (y < e.t || y >= e.b) return -2;
  int64_t v = 2 * y + 1 - (e.t + e.b);
  i128 W2 = i128{e.W} * e.W, H2 = i128{e.H} * e.H;
  i128 q = W2 * (H2 - i128{v} * v);  // u^2 H^2 <= q
  if (q < 0) return -2;
  int64_t u = static_cast<int64_t>(std::sqrt(static_cast<long double>(q) / static_cast<long double>(H2)));
  while (u > 0 && i128{u} * u * H2 > q) --u;
  while (i128{u + 1} * (u + 1) * H2 <= q) ++u;
  if (u > e.W - 1) u = e.W - 1;
  if (((u - (e.W - 1)) & 1) != 0) --u;
  return u < 0 ? -2 : u;
}

int64_t PixelX(const EllipseBox& e, int64_t u) { return (u + e.l + e.r - 1) / 2; }

// Calls put(y, xFrom, xTo) for every run of outline pixels: the inside pixels that have a
// 4-neighbour outside. Rows are limited to the clip box.
template <typename Put>
void EllipseOutlineRuns(const EllipseBox& e, const Rect& box, Put put) {
  if (!e.ok || RectEmpty(box)) return;
  int64_t y0 = std::max<int64_t>(e.t, box.top), y1 = std::min<int64_t>(e.b - 1, int64_t{box.bottom} - 1);
  if (y0 > y1) return;
  int64_t up = HalfWidth(e, y0 - 1), mid = HalfWidth(e, y0);
  for (int64_t y = y0; y <= y1; ++y) {
    int64_t down = HalfWidth(e, y + 1);
    if (mid >= 0) {
      int64_t m = std::min(up, down);
      int64_t lowU = std::min(mid, m + 2);
      if (lowU <= 0) {
        put(y, PixelX(e, -mid), PixelX(e, mid));
      } else {
        put(y, PixelX(e, -mid), PixelX(e, -lowU));
        put(y, PixelX(e, lowU), PixelX(e, mid));
      }
    }
    up = mid;
    mid = down;
  }
}

// Counter-clockwise sector from ray s to ray e (y up), both as doubled offsets.
struct Sector {
  int64_t sx, sy, ex, ey;
  bool full;
};

bool InSector(const Sector& s, int64_t px, int64_t py) {
  if (s.full) return true;
  i128 se = i128{s.sx} * s.ey - i128{s.sy} * s.ex;
  i128 sp = i128{s.sx} * py - i128{s.sy} * px;
  i128 pe = i128{px} * s.ey - i128{py} * s.ex;
  if (se > 0 || (se == 0 && i128{s.sx} * s.ex + i128{s.sy} * s.ey < 0)) return sp >= 0 && pe >= 0;
  return sp >= 0 || pe >= 0;
}

void ArcIn(Image& img, const DrawState& st, const Rect& box, const EllipseBox& e, const Sector& sec) {
  EllipseOutlineRuns(e, box, [&](int64_t y, int64_t xa, int64_t xb) {
    int64_t v = -(2 * y + 1 - (e.t + e.b));
    for (int64_t x = std::max<int64_t>(xa, box.left); x <= std::min<int64_t>(xb, box.right - 1); ++x) {
      int64_t u = 2 * x + 1 - (e.l + e.r);
      if (InSector(sec, u, v)) Plot64(img, st, box, x, y);
    }
  });
}

void EllipseOutlineIn(Image& img, const DrawState& st, const Rect& box, const Rect& r) {
  EllipseOutlineRuns(MakeEllipseBox(r), box, [&](int64_t y, int64_t xa, int64_t xb) {
    SpanIn64(img, st, box, xa, xb, y);
  });
}

}  // namespace

void DrawLine(Image& img, const DrawState& st, int x0, int y0, int x1, int y1) {
  LineIn(img, st, ClipBox(img, st), x0, y0, x1, y1);
}

void DrawPolyline(Image& img, const DrawState& st, const Point* pts, int n, int closed) {
  if (!pts || n < 2) return;
  Rect box = ClipBox(img, st);
  for (int i = 0; i + 1 < n; ++i) LineIn(img, st, box, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  if (closed) LineIn(img, st, box, pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
}

void DrawRect(Image& img, const DrawState& st, const Rect& r) {
  RectOutlineIn(img, st, ClipBox(img, st), r);
}

void FillRect(Image& img, const DrawState& st, const Rect& r) {
  Rect c = IntersectRect(ClipBox(img, st), r);
  if (RectEmpty(c)) return;
  for (int y = c.top; y < c.bottom; ++y) WriteRun(img, st, c.left, c.right - 1, y);
}

void DrawEllipse(Image& img, const DrawState& st, const Rect& box) {
  EllipseOutlineIn(img, st, ClipBox(img, st), box);
}

void FillEllipse(Image& img, const DrawState& st, const Rect& r) {
  EllipseBox e = MakeEllipseBox(r);
  Rect box = ClipBox(img, st);
  if (!e.ok || RectEmpty(box)) return;
  int64_t y0 = std::max<int64_t>(e.t, box.top), y1 = std::min<int64_t>(e.b - 1, int64_t{box.bottom} - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    int64_t h = HalfWidth(e, y);
    if (h >= 0) SpanIn64(img, st, box, PixelX(e, -h), PixelX(e, h), y);
  }
}

void DrawArc(Image& img, const DrawState& st, const Rect& r, int xStart, int yStart, int xEnd, int yEnd) {
  EllipseBox e = MakeEllipseBox(r);
  if (!e.ok) return;
  // Rays in doubled coordinates with y up, from the centre of the box.
  Sector s{2 * int64_t{xStart} + 1 - (e.l + e.r), -(2 * int64_t{yStart} + 1 - (e.t + e.b)),
           2 * int64_t{xEnd} + 1 - (e.l + e.r), -(2 * int64_t{yEnd} + 1 - (e.t + e.b)), false};
  i128 cross = i128{s.sx} * s.ey - i128{s.sy} * s.ex;
  i128 dot = i128{s.sx} * s.ex + i128{s.sy} * s.ey;
  bool zeroRay = (s.sx == 0 && s.sy == 0) || (s.ex == 0 && s.ey == 0);
  s.full = zeroRay || (cross == 0 && dot > 0);
  ArcIn(img, st, ClipBox(img, st), e, s);
}

void DrawArcAngles(Image& img, const DrawState& st, const Rect& r, double startDegrees, double sweepDegrees) {
  EllipseBox e = MakeEllipseBox(r);
  if (!e.ok || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || sweepDegrees == 0) return;
  Sector s{0, 0, 0, 0, false};
  if (std::fabs(sweepDegrees) >= 360) {
    s.full = true;
  } else {
    double a = startDegrees, b = startDegrees + sweepDegrees;
    if (sweepDegrees < 0) std::swap(a, b);
    const double scale = 1 << 30, rad = 3.14159265358979323846 / 180;
    s.sx = std::llround(std::cos(std::fmod(a, 360) * rad) * scale);
    s.sy = std::llround(std::sin(std::fmod(a, 360) * rad) * scale);
    s.ex = std::llround(std::cos(std::fmod(b, 360) * rad) * scale);
    s.ey = std::llround(std::sin(std::fmod(b, 360) * rad) * scale);
    // A sweep too small to separate the rays draws nothing rather than the whole ellipse.
    if (s.sx == s.ex && s.sy == s.ey) return;
  }
  ArcIn(img, st, ClipBox(img, st), e, s);
}

void ScanPolygon(const Point* pts, int n, int rule, const Rect& clip, SpanFn fn, void* ctx) {
  if (!pts || n < 3 || !fn || RectEmpty(clip)) return;
  int64_t yMin = pts[0].y, yMax = pts[0].y;
  for (int i = 1; i < n; ++i) {
    yMin = std::min<int64_t>(yMin, pts[i].y);
    yMax = std::max<int64_t>(yMax, pts[i].y);
  }
  // Rows whose centre y + 0.5 lies between the extremes.
  int64_t r0 = std::max<int64_t>(yMin, clip.top), r1 = std::min<int64_t>(yMax - 1, int64_t{clip.bottom} - 1);
  struct Cross {
    int64_t px;  // first pixel whose centre is at or right of the crossing
    int dir;
  };
  std::vector<Cross> xs;
  xs.reserve(static_cast<size_t>(n));
  for (int64_t y = r0; y <= r1; ++y) {
    xs.clear();
    int64_t yc2 = 2 * y + 1;  // doubled row centre
    for (int i = 0; i < n; ++i) {
      const Point& a = pts[i];
      const Point& b = pts[i + 1 < n ? i + 1 : 0];
      if (a.y == b.y) continue;
      int64_t ya2 = 2 * int64_t{a.y}, yb2 = 2 * int64_t{b.y};
      if (!((ya2 < yc2 && yc2 < yb2) || (yb2 < yc2 && yc2 < ya2))) continue;
      // Crossing x = a.x + (yc - a.y) (b.x - a.x) / (b.y - a.y); px = ceil(x - 1/2).
      i128 d = 2 * (i128{b.y} - a.y);
      i128 num = i128{2} * a.x * d + 2 * (i128{yc2} - ya2) * (i128{b.x} - a.x) - d;
      i128 den = 2 * d;
      if (den < 0) {
        num = -num;
        den = -den;
      }
      xs.push_back(Cross{static_cast<int64_t>(CeilDiv(num, den)), b.y > a.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.px < q.px; });
    int wind = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      wind += rule == FILL_WINDING ? xs[i].dir : 1;
      bool inside = rule == FILL_WINDING ? wind != 0 : (wind & 1) != 0;
      if (!inside || i + 1 >= xs.size()) continue;
      int64_t xa = std::max<int64_t>(xs[i].px, clip.left);
      int64_t xb = std::min<int64_t>(xs[i + 1].px - 1, int64_t{clip.right} - 1);
      if (xa <= xb) fn(ctx, static_cast<int>(y), static_cast<int>(xa), static_cast<int>(xb));
    }
  }
}

void FillPolygon(Image& img, const DrawState& st, const Point* pts, int n, int rule) {
  struct Ctx {
    Image* img;
    const DrawState* st;
  } ctx{&img, &st};
  ScanPolygon(pts, n, rule, ClipBox(img, st),
              [](void* p, int y, int x0, int x1) {
                Ctx* c = static_cast<Ctx*>(p);
                WriteRun(*c->img, *c->st, x0, x1, y);
              },
              &ctx);
}

void DrawMarker(Image& img, const DrawState& st, int x, int y, int shape, int size) {
  Rect box = ClipBox(img, st);
  if (RectEmpty(box)) return;
  int64_t s = std::clamp(size, 0, 1 << 16);
  int64_t cx = x, cy = y;
  // The marker's square, saturated into int; a marker that far out is off the image anyway.
  auto square = [&]() {
    auto sat = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return Rect{sat(cx - s), sat(cy - s), sat(cx + s + 1), sat(cy + s + 1)};
  };
  switch (shape) {
    case MARK_CROSS:
      for (int64_t i = -s; i <= s; ++i) Plot64(img, st, box, cx + i, cy + i);
      for (int64_t i = -s; i <= s; ++i)
        if (i != 0) Plot64(img, st, box, cx + i, cy - i);
      break;
    case MARK_PLUS:
      SpanIn64(img, st, box, cx - s, cx + s, cy);
      for (int64_t i = -s; i <= s; ++i)
        if (i != 0) Plot64(img, st, box, cx, cy + i);
      break;
    case MARK_BOX:
      RectOutlineIn(img, st, box, square());
      break;
    case MARK_DIAMOND:
      for (int64_t j = -s; j <= s; ++j) {
        int64_t w = s - (j < 0 ? -j : j);
        Plot64(img, st, box, cx - w, cy + j);
        if (w != 0) Plot64(img, st, box, cx + w, cy + j);
      }
      break;
    case MARK_CIRCLE:
      EllipseOutlineIn(img, st, box, square());
      break;
    default: {
      Rect c = IntersectRect(box, square());
      for (int yy = c.top; yy < c.bottom; ++yy) WriteRun(img, st, c.left, c.right - 1, yy);
      break;
    }
  }
}

}  // namespace raster
