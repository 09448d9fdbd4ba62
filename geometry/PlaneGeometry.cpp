// Plane-geometry routines of the sketcher. See PlaneGeometry.h.
#include "geometry/PlaneGeometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "graphics/VectorMath.h"
#include "shell/Tables.h"

int PickTolerance = 5;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831854f;
constexpr float kHalfPi = 1.5707964f;

// ---- the few record fields these routines read -------------------------------------------

// A key point's coordinates by value (P3 temporaries live to the end of the call using them).
struct P3 {
  float v[3];
};
P3 KeyPointCoords(int k) {
  const KeyPointRecord& p = KeyPointTable[k];
  return P3{{p.X, p.Y, p.Z}};
}
void SetKeyPointCoords(int k, const float* p) {
  KeyPointTable[k].X = p[0];
  KeyPointTable[k].Y = p[1];
  KeyPointTable[k].Z = p[2];
}
int ArcStartKey(int c) { return CurveTable[c].ArcFirstEnd; }
int ArcEndKey(int c) { return CurveTable[c].ArcSecondEnd; }
int ArcMiddleKey(int c) { return CurveTable[c].ArcMiddle; }
int ArcCentreKey(int c) { return CurveTable[c].ArcCentre; }
double ArcRadius(int c) { return CurveTable[c].Radius; }
P3 ArcCentre(int c) { return KeyPointCoords(ArcCentreKey(c)); }

// A plane frame: origin o and unit x axis u; the y axis is (-u.y, u.x).
struct Frame {
  double u[2];
  float o[2];
};

Frame MakeFrame(const float* a, const float* b) {
  Frame f;
  PointFrame(a, b, f.u, f.o);
  return f;
}

// Coordinates of p in the frame.
void InFrame(const Frame& f, const float* p, double* x, double* y) {
  const double dx = static_cast<double>(p[0]) - f.o[0];
  const double dy = static_cast<double>(p[1]) - f.o[1];
  *x = dx * f.u[0] + dy * f.u[1];
  *y = -dx * f.u[1] + dy * f.u[0];
}

// Direction angle of p about the frame's origin.
float AngleInFrame(const Frame& f, const float* p) {
  double x, y;
  InFrame(f, p, &x, &y);
  float a;
  DirectionAngle2D(static_cast<float>(x), static_cast<float>(y), &a);
  return a;
}

// The point at distance `radius` from the origin in the direction of `angle` in the frame.
void PointAtAngle(const Frame& f, double radius, double angle, float* out) {
  const double c = std::cos(angle), s = std::sin(angle);
  out[0] = static_cast<float>(f.o[0] + radius * (c * f.u[0] - s * f.u[1]));
  out[1] = static_cast<float>(f.o[1] + radius * (c * f.u[1] + s * f.u[0]));
  out[2] = 0.0f;
}

void SetPoint(float* out, double x, double y) {
  out[0] = static_cast<float>(x);
  out[1] = static_cast<float>(y);
  out[2] = 0.0f;
}

void CopyPoint(float* out, const float* p) {
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

// The arc midpoint of ArcMidpointUpdate without moving any key point.
int ComputeArcMidpoint(int keyPoint, const float* c, const float* s, const float* e,
                       double radius, float* out) {
  const Frame f = MakeFrame(c, s);
  const float ae = AngleInFrame(f, e);
  double a = ae;
  if (keyPoint < 0) {
    if (a > kPi) a -= kTwoPi;
    a /= 2.0;
  } else {
    const float b = AngleInFrame(f, KeyPointCoords(keyPoint).v);
    if (b == ae) return 0;  // the middle sits on the end: no side to keep
    if (a < b) a -= kTwoPi;
    a /= 2.0;
    if (std::fabs(a) >= 2.5) return 0;
  }
  PointAtAngle(f, radius, a, out);
  return 1;
}

}  // namespace

// ---- tolerances, distances and orientation -----------------------------------------------

int WithinPixelBox(int x0, int y0, int x1, int y1, int tolerance) {
  const long long dx = std::llabs(static_cast<long long>(x0) - x1);
  const long long dy = std::llabs(static_cast<long long>(y0) - y1);
  return (dx < tolerance && dy < tolerance) ? 1 : 0;
}

int WithinPickTolerance(int x0, int y0, int x1, int y1) {
  return WithinPixelBox(x0, y0, x1, y1, PickTolerance);
}

double Distance2D(double x0, double y0, double x1, double y1) {
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

int IsCounterClockwise(const int* a, const int* b, const int* c) {
  // 64-bit products: window pixels squared can pass the range of 32 bits.
  const int64_t v = (static_cast<int64_t>(a[0]) - b[0]) * (static_cast<int64_t>(c[1]) - b[1]) -
                    (static_cast<int64_t>(a[1]) - b[1]) * (static_cast<int64_t>(c[0]) - b[0]);
  return v > 0 ? 1 : 0;
}

int TurnsPositive(const float* a, const float* b, const float* c) {
  const double v = (static_cast<double>(a[0]) - b[0]) * (static_cast<double>(c[1]) - b[1]) -
                   (static_cast<double>(a[1]) - b[1]) * (static_cast<double>(c[0]) - b[0]);
  return v > 0.0 ? 1 : 0;
}

// ---- circles and arcs through three points -----------------------------------------------

int PixelCircleCentre(float* centre, const int* p1, const int* p2, const int* p3) {
  const int64_t x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], x3 = p3[0], y3 = p3[1];
  const int64_t a = 2 * (x2 - x1) * 2 * (y3 - y2);
  const int64_t b = 2 * (x3 - x2) * 2 * (y2 - y1);
  if (a == b) return 0;  // collinear
  const int64_t d = a - b;
  const int64_t s1 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
  const int64_t s2 = x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2;
  const int64_t nx = s1 * 2 * (y3 - y2) - s2 * 2 * (y2 - y1);
  const int64_t ny = s2 * 2 * (x2 - x1) - s1 * 2 * (x3 - x2);
  centre[0] = static_cast<float>(static_cast<double>(nx) / static_cast<double>(d)) + 0.0f;
  centre[1] = static_cast<float>(static_cast<double>(ny) / static_cast<double>(d)) + 0.0f;
  return 1;
}

int CircleCentre3Points(float* centre, const float* p1, const float* p2, const float* p3) {
  const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], x3 = p3[0], y3 = p3[1];
  const float d = 2 * (x2 - x1) * 2 * (y3 - y2) - 2 * (x3 - x2) * 2 * (y2 - y1);
  if (d == 0.0f) return 0;
  const float s1 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
  const float s2 = x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2;
  // Adding +0 turns a centre of -0 into +0, so that the angles taken about it stay in
  // (-pi, pi] (atan2 of -0 and a negative x is -pi).
  centre[0] = (s1 * 2 * (y3 - y2) - s2 * 2 * (y2 - y1)) / d + 0.0f;
  centre[1] = (s2 * 2 * (x2 - x1) - s1 * 2 * (x3 - x2)) / d + 0.0f;
  return 1;
}

int ArcThroughThreePoints(const float* p1, const float* p2, const float* p3, float* cx,
                          float* cy, float* radius, float* startAngle, float* sweep) {
  float c[2];
  if (!CircleCentre3Points(c, p1, p2, p3)) return 0;
  const float a1 = static_cast<float>(std::atan2(static_cast<double>(c[1]) - p1[1],
                                                 static_cast<double>(p1[0]) - c[0]));
  const float a3 = static_cast<float>(std::atan2(static_cast<double>(c[1]) - p3[1],
                                                 static_cast<double>(p3[0]) - c[0]));
  float sw = a3 - a1;
  // The turn of p1, p2, p3 says which way round the arc runs through p2.
  const int t = TurnsPositive(p1, p2, p3);
  if (t == 0 && sw >= 0.0f) sw -= kTwoPi;
  if (t == 1 && sw <= 0.0f) sw += kTwoPi;
  *cx = c[0];
  *cy = c[1];
  *radius = static_cast<float>(Distance2D(c[0], c[1], p1[0], p1[1]));
  *startAngle = a1;
  *sweep = sw;
  return 1;
}

int DirectionAngle2D(float dx, float dy, float* angle) {
  float a = kHalfPi;
  if (dx != 0.0f) a = static_cast<float>(std::fabs(std::atan(static_cast<double>(dy) / dx)));
  if (dx >= 0.0f && dy >= 0.0f) {
    *angle = a;
  } else if (dx < 0.0f && dy >= 0.0f) {
    *angle = kPi - a;
  } else if (dx <= 0.0f && dy < 0.0f) {
    *angle = kPi + a;
  } else {
    *angle = kTwoPi - a;
  }
  return 1;
}

// ---- fillets -----------------------------------------------------------------------------

int FilletCorner(const float* corner, const float* a, const float* b, double r, float* centre,
                 float* middle, float* firstTangent, float* secondTangent) {
  float u[2] = {a[0] - corner[0], a[1] - corner[1]};
  float v[2] = {b[0] - corner[0], b[1] - corner[1]};
  if (!FltNormalize(u, 2) || !FltNormalize(v, 2)) return 0;  // a line of no length
  float w[2] = {u[0] + v[0], u[1] + v[1]};
  if (!FltNormalize(w, 2)) return 0;  // the lines run back on each other
  float dot;
  FltDot(&dot, w, v, 2);
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  const double s = std::sin(std::acos(static_cast<double>(dot)));
  if (s == 0.0) return 0;  // parallel lines
  const float d = static_cast<float>(std::fabs(r / s));
  const double t = std::sqrt(std::fmax(0.0, static_cast<double>(d) * d - r * r));
  SetPoint(centre, corner[0] + d * w[0], corner[1] + d * w[1]);
  SetPoint(middle, corner[0] + (d - r) * w[0], corner[1] + (d - r) * w[1]);
  SetPoint(firstTangent, corner[0] + t * u[0], corner[1] + t * u[1]);
  SetPoint(secondTangent, corner[0] + t * v[0], corner[1] + t * v[1]);
  return 1;
}

int LineArcFillet(int line, int arc, float* middle, float* lineTangent, float* arcTangent,
                  float* newArcMiddle, float* filletCentre, double r, int corner,
                  int otherLineKeyPoint) {
  (void)line;  // the line is given by its two key points
  int otherEnd;
  if (ArcStartKey(arc) == corner) {
    otherEnd = ArcEndKey(arc);
  } else if (ArcEndKey(arc) == corner) {
    otherEnd = ArcStartKey(arc);
  } else {
    return 0;  // the arc does not meet the line at the corner
  }
  const P3 kp = KeyPointCoords(corner), cp = ArcCentre(arc);
  const P3 lp = KeyPointCoords(otherLineKeyPoint);
  const float* k = kp.v;
  const float* c = cp.v;
  const double bigR = ArcRadius(arc);
  if (!(bigR > 0.0)) return 0;

  // Line frame at the corner, x toward the line's other key point.
  const Frame lf = MakeFrame(k, lp.v);
  double s, t;
  InFrame(lf, c, &s, &t);
  float centreAngle;
  DirectionAngle2D(static_cast<float>(s), static_cast<float>(t), &centreAngle);
  if (std::fabs(centreAngle - 1.5707964f) < 0.05f || std::fabs(centreAngle - 4.712389f) < 0.05f)
    return 0;  // the arc leaves the corner almost along the line

  // Arc frame at the centre, x toward the corner.
  const Frame af = MakeFrame(c, k);
  const float phiE = AngleInFrame(af, KeyPointCoords(otherEnd).v);
  const float phiM = AngleInFrame(af, KeyPointCoords(ArcMiddleKey(arc)).v);
  if (phiM == phiE) return 0;  // no side of the arc to keep

  double rs, x, rho;
  if (s >= 0.0) {
    if (!(bigR > r)) return 0;
    rs = phiM < phiE ? -r : r;
    const double arg = (bigR - r) * (bigR - r) - (rs - t) * (rs - t);
    if (arg < 0.0) return 0;
    x = s - std::sqrt(arg);
    rho = bigR - r;
  } else {
    rs = phiM > phiE ? -r : r;
    const double arg = (bigR + r) * (bigR + r) - (rs - t) * (rs - t);
    if (!(arg > 0.0)) return 0;
    x = s + std::sqrt(arg);
    rho = bigR + r;
  }
  // The tangent point must stay on the line: beyond its other key point there is no line
  // left to fillet.
  const double lineLength = Distance2D(k[0], k[1], lp.v[0], lp.v[1]);
  if (x > lineLength) return 0;

  const double fx = k[0] + x * lf.u[0] - rs * lf.u[1];
  const double fy = k[1] + x * lf.u[1] + rs * lf.u[0];
  const float f[3] = {static_cast<float>(fx), static_cast<float>(fy), 0.0f};
  const float psi = AngleInFrame(af, f);
  if (phiM > phiE && !(psi >= phiE)) return 0;
  if (phiM < phiE && !(psi <= phiE)) return 0;

  const double fk = Distance2D(fx, fy, k[0], k[1]);
  if (!(fk > 0.0)) return 0;
  const double kk = (fk - r) / fk;

  SetPoint(lineTangent, k[0] + x * lf.u[0], k[1] + x * lf.u[1]);
  PointAtAngle(af, bigR, psi, arcTangent);
  PointAtAngle(af, rho, psi, filletCentre);
  SetPoint(middle, k[0] + kk * (fx - k[0]), k[1] + kk * (fy - k[1]));
  PointAtAngle(af, bigR, (static_cast<double>(phiE) + psi) / 2.0, newArcMiddle);
  return 1;
}

// Sense of an arc seen from its centre with the x axis toward the side key point: -1 when
// its middle lies at a greater angle than its far end.
static int ArcSense(int arc, int side, int farEnd) {
  double dir[2];
  float origin[2];
  KeyPointFrame(ArcCentreKey(arc), side, dir, origin);
  Frame f;
  f.u[0] = dir[0];
  f.u[1] = dir[1];
  f.o[0] = origin[0];
  f.o[1] = origin[1];
  const float am = AngleInFrame(f, KeyPointCoords(ArcMiddleKey(arc)).v);
  const float ae = AngleInFrame(f, KeyPointCoords(farEnd).v);
  return am > ae ? -1 : 1;
}

int ArcArcFillet(int arcA, int arcB, float* middle, float* tangentA, float* tangentB,
                 float* filletCentre, double r, int side, int farEndA, int farEndB) {
  double u[2];
  float o[2];
  ArcCentreFrame(arcA, arcB, u, o);
  const P3 kp = KeyPointCoords(side);
  const float* k = kp.v;
  const bool swapped = u[0] * (k[1] - o[1]) - u[1] * (k[0] - o[0]) < 0.0;
  int a = arcA, b = arcB, ea = farEndA, eb = farEndB;
  if (swapped) {
    a = arcB;
    b = arcA;
    ea = farEndB;
    eb = farEndA;
  }
  const int senseA = ArcSense(a, side, ea);
  const int senseB = ArcSense(b, side, eb);
  const double ra = ArcRadius(a), rb = ArcRadius(b);
  // Offset radii by the senses (A, B): (+1, -1) RA + r, RB + r; (-1, -1) RA + r, RB - r;
  // (+1, +1) RA - r, RB + r; (-1, +1) RA - r, RB - r.
  const double offA = senseB == -1 ? ra + r : ra - r;
  const double offB = senseA == 1 ? rb + r : rb - r;
  if (offA < 0.0 || offB < 0.0) return 0;

  float f[3];
  if (!CircleCircleIntersection(a, b, offA, offB, f)) return 0;
  float ta[3], tb[3], mid[3];
  ArcPointToward(a, f, ta);
  ArcPointToward(b, f, tb);
  ComputeArcMidpoint(-1, f, ta, tb, r, mid);

  // Both remaining arcs get their new middles, or neither does.
  float midA[3], midB[3];
  if (!ComputeArcMidpoint(ArcMiddleKey(a), ArcCentre(a).v, ta, KeyPointCoords(ea).v, ra, midA))
    return 0;
  if (!ComputeArcMidpoint(ArcMiddleKey(b), ArcCentre(b).v, tb, KeyPointCoords(eb).v, rb, midB))
    return 0;
  SetKeyPointCoords(ArcMiddleKey(a), midA);
  SetKeyPointCoords(ArcMiddleKey(b), midB);

  CopyPoint(middle, mid);
  CopyPoint(filletCentre, f);
  CopyPoint(swapped ? tangentB : tangentA, ta);
  CopyPoint(swapped ? tangentA : tangentB, tb);
  return 1;
}

// ---- frames and circle helpers -----------------------------------------------------------

int ArcCentreFrame(int arcA, int arcB, double* direction, float* origin) {
  return PointFrame(ArcCentre(arcA).v, ArcCentre(arcB).v, direction, origin);
}

int KeyPointFrame(int a, int b, double* direction, float* origin) {
  return PointFrame(KeyPointCoords(a).v, KeyPointCoords(b).v, direction, origin);
}

int PointFrame(const float* a, const float* b, double* direction, float* origin) {
  const double dx = static_cast<double>(b[0]) - a[0];
  const double dy = static_cast<double>(b[1]) - a[1];
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len > 0.0) {
    direction[0] = dx / len;
    direction[1] = dy / len;
  } else {
    // Coincident points have no direction; the x axis keeps the frame usable.
    direction[0] = 1.0;
    direction[1] = 0.0;
  }
  origin[0] = a[0];
  origin[1] = a[1];
  return 1;
}

int CircleCircleIntersection(int arcA, int arcB, double rA, double rB, float* point) {
  double u[2];
  float o[2];
  ArcCentreFrame(arcA, arcB, u, o);
  const P3 cbp = ArcCentre(arcB);
  const float* cb = cbp.v;
  const double d = Distance2D(o[0], o[1], cb[0], cb[1]);
  if (!(d > 0.0)) return 0;  // concentric circles have no single crossing
  if (d > rA + rB) return 0;
  const double x = (d * d + rA * rA - rB * rB) / (2.0 * d);
  const double h2 = rA * rA - x * x;
  if (h2 < 0.0) return 0;  // one circle lies inside the other
  const double h = std::sqrt(h2);
  SetPoint(point, o[0] + x * u[0] - h * u[1], o[1] + x * u[1] + h * u[0]);
  return 1;
}

int ArcPointToward(int arc, const float* point, float* out) {
  double u[2];
  float o[2];
  PointFrame(ArcCentre(arc).v, point, u, o);
  const double radius = ArcRadius(arc);
  SetPoint(out, o[0] + radius * u[0], o[1] + radius * u[1]);
  return 1;
}

int ArcMidpointUpdate(int keyPoint, const float* c, const float* s, const float* e, float* out,
                      double radius) {
  float p[3];
  if (!ComputeArcMidpoint(keyPoint, c, s, e, radius, p)) return 0;
  CopyPoint(out, p);
  if (keyPoint >= 0) SetKeyPointCoords(keyPoint, p);
  return 1;
}

int ProjectOntoAxis(const float* a, const float* b, const float* q, float* foot,
                    float* distance) {
  double w[3], len2 = 0.0;
  for (int i = 0; i < 3; i++) {
    w[i] = static_cast<double>(a[i]) - b[i];
    len2 += w[i] * w[i];
  }
  double t = 0.0;
  if (len2 > 0.0) {
    for (int i = 0; i < 3; i++) t += (static_cast<double>(q[i]) - b[i]) * w[i];
    t /= len2;
  }
  double d2 = 0.0;
  for (int i = 0; i < 3; i++) {
    const double f = b[i] + t * w[i];
    foot[i] = static_cast<float>(f);
    d2 += (q[i] - f) * (q[i] - f);
  }
  *distance = static_cast<float>(std::sqrt(d2));
  return 1;
}
