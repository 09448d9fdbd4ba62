// Symbols of the boundary-condition and load records, the initial conditions, the second load
// table of a rebuilt model and the loads of an imported neutral model; the face look-ups of
// solids on a surface that the symbols and the input writer share.
#include "graphics/BcSymbols.h"

#include <cmath>
#include <vector>

#include "analysis/InputBc.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/Topology.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "mesh/MeshPrimitives.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Draws the symbols of constraints, loads, fields and initial conditions into the current window.
// A public Draw routine opens the drawing context, picks the colour, collects the nodes or
// elements concerned and calls a symbol routine, which projects the model point and builds the
// figure in pixels. Signs are not passed down with a load: LoadValueSign, PressureSideSign or
// EdgeLoadSign is set first and the arrow routines read it, so the assignment must come before the
// drawing call and lasts until the next one. TetFaceOnSurface and HexFaceOnSurface find a solid's
// face from the surface's node list.
float LoadValueSign = 1.0f;
// At 0 or above, a face arrow comes from the side the normal points to and presses against it;
// below 0 it comes from the other side.
float PressureSideSign = 1.0f;
// 1 puts the head at the edge, pressing on it; -1 puts the head at the far end, pulling away.
int EdgeLoadSign = 1;

NeutralConstraintRecord* NeutralConstraintTable = nullptr;
int32_t NeutralConstraintCount = 0;
NeutralLoadRecord* NeutralLoadTable = nullptr;
int32_t NeutralLoadCount = 0;

namespace {

constexpr int ArrowColour = ColourRed;
constexpr double Cos20 = 0.94, Sin20 = 0.342;
constexpr double Cos30 = 0.866, Sin30 = 0.5;
constexpr uint8_t GroupBeamOrientationPoint = 3;

struct V2 {
  double x, y;
};

V2 Add(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 Sub(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 Scale(V2 a, double s) { return {a.x * s, a.y * s}; }
// Rotation by the angle whose cosine is c and sine is s; turning (10, 0) with Cos20 and Sin20
// gives (9.4, 3.42).
V2 Turn(V2 u, double c, double s) { return {u.x * c - u.y * s, u.x * s + u.y * c}; }

// Symbols keep their size in the picture on a printed page too.
double Size() { return PicturePixels(LoadSymbolSize); }

// Depth is dropped, so a model direction along the line of sight projects to a zero vector;
// callers that divide by the projected length test for that first.
V2 Project(const float* p) {
  float q[3];
  ViewTransformPoint(q, p);
  return {q[0], q[1]};
}

void Line(V2 a, V2 b) {
  DeviceRoutineTable.DevLine(TruncPixel(a.x), TruncPixel(a.y), TruncPixel(b.x), TruncPixel(b.y));
}

// Adding one half rounds a positive coordinate: 3.6 becomes pixel 4, where Line would use 3.
int Near(double v) { return TruncPixel(v + 0.5); }

void LineRounded(V2 a, V2 b) {
  DeviceRoutineTable.DevLine(Near(a.x), Near(a.y), Near(b.x), Near(b.y));
}

void SetKindColour(int kind) {
  // A kind without a slot in the colour table is drawn black instead of reading outside the table.
  const int c = kind >= 0 && kind < BcLoadColourSlots ? BcLoadColourTable[kind] : ColourBlack;
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(c));
}

// ---- node symbols ---------------------------------------------------------------------

enum Shape { ShapeSquare, ShapeCircle, ShapeTriangle, ShapeDiamond };

void FieldSymbolAt(const float* p, int shape) {
  const V2 c = Project(p);
  // Half width of the figures. With Size() at 36 it is 7.2, so the square is about 14 pixels wide,
  // and the diamond 14 wide and 29 high.
  const double h = 0.2 * Size();
  switch (shape) {
    case ShapeSquare:
      DeviceRoutineTable.DevRectangle(TruncPixel(c.x - h), TruncPixel(c.y - h), TruncPixel(2 * h),
                                      TruncPixel(2 * h));
      break;
    case ShapeCircle:
      DeviceRoutineTable.DevCircle(TruncPixel(c.x), TruncPixel(c.y), TruncPixel(h));
      break;
    case ShapeTriangle: {
      const int xs[3] = {TruncPixel(c.x), TruncPixel(c.x - h), TruncPixel(c.x + h)};
      const int ys[3] = {TruncPixel(c.y - 2 * h), TruncPixel(c.y + h), TruncPixel(c.y + h)};
      DeviceRoutineTable.DevPolyline(3, xs, ys);
      break;
    }
    default: {
      const int xs[4] = {TruncPixel(c.x), TruncPixel(c.x - h), TruncPixel(c.x), TruncPixel(c.x + h)};
      const int ys[4] = {TruncPixel(c.y - 2 * h), TruncPixel(c.y), TruncPixel(c.y + 2 * h),
                         TruncPixel(c.y)};
      DeviceRoutineTable.DevPolyline(4, xs, ys);
      break;
    }
  }
}

void FieldSymbolAtNode(int32_t node, int shape) {
  float p[3];
  if (NodePointOf(p, node)) FieldSymbolAt(p, shape);
}

// The screen direction of global axis `axis` at P: S0 and the unit vector; 0 when the axis
// points at the viewer (both components below `limit`).
int AxisOnScreen(const float* p, int axis, double limit, V2* s0, V2* u) {
  float q[3] = {p[0], p[1], p[2]};
  // The step along the axis gives only a direction; its length is divided out below. A projected
  // step of (3, 4) has length 5 and yields u = (0.6, 0.8).
  q[axis] += static_cast<float>(Size());
  *s0 = Project(p);
  const V2 d = Sub(Project(q), *s0);
  if (std::fabs(d.x) < limit && std::fabs(d.y) < limit) return 0;
  const double len = std::sqrt(d.x * d.x + d.y * d.y);
  *u = Scale(d, 1.0 / len);
  return 1;
}

// Support wedge (translations) or filled triangle (rotations) of DOF 0 to 5 at a node.
void ConstraintSymbol(int32_t node, int dof) {
  float p[3];
  if (!NodePointOf(p, node)) return;
  V2 s0, u;
  // DOF 3 to 5 share the axes of 0 to 2: dof 4 turns about axis 1, as dof 1 moves along it.
  if (!AxisOnScreen(p, dof % 3, 1e-6, &s0, &u)) return;
  const V2 v = Scale(u, Size());
  const V2 a = Add(s0, Turn(v, Cos20, -Sin20));
  const V2 b = Add(s0, Turn(v, Cos20, Sin20));
  if (dof < 3) {
    LineRounded(s0, a);
    LineRounded(s0, b);
    // The crossbar sits at 90 percent of the legs and overhangs by a tenth of its length at both
    // ends: on a scale where a1 is 0 and b1 is 10, it runs from -1 to 11.
    const V2 a1 = Add(Scale(a, 0.9), Scale(s0, 0.1));
    const V2 b1 = Add(Scale(b, 0.9), Scale(s0, 0.1));
    LineRounded(Sub(Scale(a1, 1.1), Scale(b1, 0.1)), Sub(Scale(b1, 1.1), Scale(a1, 0.1)));
    return;
  }
  // The filled triangle spans the node and the midpoints of the legs, so a rotation symbol is
  // about half as long as a wedge and can be told apart when both are drawn.
  const V2 m = Scale(Add(a, s0), 0.5), n = Scale(Add(b, s0), 0.5);
  const int xs[3] = {Near(s0.x), Near(m.x), Near(n.x)};
  const int ys[3] = {Near(s0.y), Near(m.y), Near(n.y)};
  DeviceRoutineTable.DevFillPolygon(3, xs, ys);
}

// Bit k of the mask stands for DOF k: a mask of 5 draws the symbols for DOF 0 and 2.
void ConstraintSymbols(int32_t node, int mask) {
  for (int dof = 0; dof < 6; ++dof)
    if (mask & (1 << dof)) ConstraintSymbol(node, dof);
}

// Two barbs from H, along w turned by -30 and +30 degrees (w already 0.3 L long).
void Barbs(V2 h, V2 w) {
  Line(h, Add(h, Turn(w, Cos30, -Sin30)));
  Line(h, Add(h, Turn(w, Cos30, Sin30)));
}

// Force or moment arrow of DOF 0 to 5 at model point P, shaft `factor` L long.
void ForceArrowAt(const float* p, int dof, double factor) {
  V2 s0, u;
  if (!AxisOnScreen(p, dof % 3, 1e-12, &s0, &u)) return;
  const double l = Size();
  const V2 t = Add(s0, Scale(u, l * factor));
  Line(s0, t);
  const V2 w = Scale(u, 0.3 * l);
  // The shaft lies on the positive side of the axis for either sign; the sign moves the head.
  // Below 0 it sits at the starting point, otherwise at the far end, and a moment gets a second
  // head 30 percent of the shaft behind the first.
  if (LoadValueSign < 0) {
    Barbs(s0, w);
    if (dof >= 3) Barbs(Add(Scale(s0, 0.7), Scale(t, 0.3)), w);
  } else {
    Barbs(t, Scale(w, -1));
    if (dof >= 3) Barbs(Add(Scale(s0, 0.3), Scale(t, 0.7)), Scale(w, -1));
  }
}

void ForceArrows(int32_t node, int mask, double factor) {
  float p[3];
  if (!NodePointOf(p, node)) return;
  for (int dof = 0; dof < 6; ++dof)
    if (mask & (1 << dof)) ForceArrowAt(p, dof, factor);
}

// Screen arrows ending at P: from the side of v (DrawScreenArrow) or the other side (Back);
// v is a unit screen vector.
void DrawScreenArrow(V2 p, V2 v, double factor) {
  const double l = Size();
  Line(Sub(p, Scale(v, l * factor)), p);
  // The head keeps its size while factor stretches the shaft, so a short arrow of a varying load
  // still shows which way it acts.
  Barbs(p, Scale(v, -0.3 * l));
}

void DrawScreenArrowBack(V2 p, V2 v, double factor) {
  const double l = Size();
  Line(Add(p, Scale(v, l * factor)), p);
  Barbs(p, Scale(v, 0.3 * l));
}

// ---- element geometry -----------------------------------------------------------------

int ElementValid(int32_t e) { return ElementTable && e >= 0 && e < ElementCount ? 1 : 0; }

int ElementCornersValid(int32_t e, int corners) {
  if (!ElementValid(e)) return 0;
  const ElementRecord& r = ElementTable[e];
  if (r.NodeCount < corners) return 0;
  for (int k = 0; k < corners && k < ElementNodeSlots; ++k)
    if (!NodeIndexValid(r.Nodes[k])) return 0;
  return 1;
}

// Corners the face and edge routines of the mesh read: solids by their tables, surface
// elements their corner outline.
int CornerCountOf(const ElementRecord& r) {
  if (r.TypeCode == ElementTypeTetra || r.TypeCode == ElementTypeSolid10) return 4;
  if (r.TypeCode == ElementTypeBrick) return 8;
  int n = r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
  // Quadratic triangles and quadrilaterals list their corners first, so six nodes reduce to 3 and
  // eight to 4.
  if (n == 6) n = 3;
  if (n == 8) n = 4;
  return n;
}

// Must succeed before FaceUnitNormal or FaceCentreOf is called; both index the element and node
// tables without checking the numbers they find there.
int FaceGeometryValid(int32_t e) {
  if (!ElementValid(e)) return 0;
  const ElementRecord& r = ElementTable[e];
  // The ten-node solid reads its corner faces through the tetrahedron tables.
  return ElementCornersValid(e, r.TypeCode == ElementTypeSolid10 ? 4 : CornerCountOf(r));
}

void AxisVector(int axis, float* d, float sign) {
  d[0] = d[1] = d[2] = 0.0f;
  d[axis] = sign;
}

// Unit normal of a face, read only (Newell's sum over the face corners); 0 when it has no
// area.
int FaceUnitNormal(float* n, int32_t e, int face) {
  const ElementRecord& r = ElementTable[e];
  int nodes[ElementNodeSlots];
  int count = 0;
  if (r.TypeCode == ElementTypeTetra || r.TypeCode == ElementTypeSolid10) {
    if (face < 0 || face > 3) return 0;
    for (int k = 0; k < 3; ++k) nodes[k] = r.Nodes[TetraFaceTable[face][k]];
    count = 3;
  } else if (r.TypeCode == ElementTypeBrick) {
    if (face < 0 || face > 5) return 0;
    for (int k = 0; k < 4; ++k) nodes[k] = r.Nodes[BrickFaceTable[face][k]];
    count = 4;
  } else {
    // A surface element has a single face here, so the face number is ignored.
    count = CornerCountOf(r);
    for (int k = 0; k < count; ++k) nodes[k] = r.Nodes[k];
  }
  // Newell's sum also works for a warped quadrilateral. For the unit square (0,0), (1,0), (1,1),
  // (0,1) in the xy plane only s[2] is nonzero; it comes to 2, twice the area, and n becomes (0,
  // 0, 1).
  double s[3] = {0, 0, 0};
  for (int k = 0; k < count; ++k) {
    const NodeRecord& a = NodeTable[nodes[k]];
    const NodeRecord& b = NodeTable[nodes[(k + 1) % count]];
    s[0] += (double(a.Y) - b.Y) * (double(a.Z) + b.Z);
    s[1] += (double(a.Z) - b.Z) * (double(a.X) + b.X);
    s[2] += (double(a.X) - b.X) * (double(a.Y) + b.Y);
  }
  const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  // Corners that coincide or lie on one line give no normal, and the callers then draw no arrow.
  if (len < 1e-12) return 0;
  for (int k = 0; k < 3; ++k) n[k] = static_cast<float>(s[k] / len);
  return 1;
}

// Centre of a face of a solid (its corners) or of a surface element (its corners).
void FaceCentreOf(float* c, int32_t e, int face) {
  const ElementRecord& r = ElementTable[e];
  if (r.TypeCode == ElementTypeSolid10) {
    // The corner face of the tetrahedron tables.
    double s[3] = {0, 0, 0};
    if (face < 0 || face > 3) face = 0;
    for (int k = 0; k < 3; ++k) {
      const NodeRecord& p = NodeTable[r.Nodes[TetraFaceTable[face][k]]];
      s[0] += p.X, s[1] += p.Y, s[2] += p.Z;
    }
    for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(s[k] / 3);
    return;
  }
  FaceCentre(c, e, face);
}

// Arrow at a face centre along the face normal (or global axis 1 to 3 for code 1 to 3 when
// `codes` is set), ending at the centre; shaft `factor` L long.
void FaceArrow(int32_t e, int face, int code, int codes, double factor) {
  if (!FaceGeometryValid(e)) return;
  float c[3], d[3];
  // Only DrawFaceArrow sets codes; a pressure on a solid's face ignores the direction code and
  // follows the normal.
  if (codes && code >= 1 && code <= 3) {
    AxisVector(code - 1, d, 1.0f);
  } else if (!FaceUnitNormal(d, e, face)) {
    return;
  }
  FaceCentreOf(c, e, face);
  const float q[3] = {c[0] + d[0], c[1] + d[1], c[2] + d[2]};
  const V2 pc = Project(c);
  // Points from the tip of the direction vector back to the centre, thus into the face. Only its
  // direction on the screen is kept, so the shaft length does not depend on how the face is
  // tilted.
  const V2 v = Sub(pc, Project(q));
  const double len = std::sqrt(v.x * v.x + v.y * v.y);
  // A direction straight along the line of sight cannot be shown on the screen; the arrow is left
  // out.
  if (len < 1e-12) return;
  const V2 w = Scale(v, 1.0 / len);
  if (PressureSideSign >= 0)
    DrawScreenArrow(pc, w, factor);
  else
    DrawScreenArrowBack(pc, w, factor);
}

// Sets the arrow colour and leaves it selected, whereas DrawSolidFaceArrow keeps the colour
// already in use.
void DrawFaceArrow(int32_t e, int face, int code, double factor) {
  DeviceRoutineTable.DevSetColour(ArrowColour);
  FaceArrow(e, face, code, 1, factor);
}

void DrawSolidFaceArrow(int32_t e, int face, double factor) { FaceArrow(e, face, 0, 0, factor); }

// Pressure arrow starting at P along a model direction: head and bar by `sign`.
void DrawPressureArrow(const float* p, const float* dir, int sign, double factor) {
  const float q[3] = {p[0] + dir[0], p[1] + dir[1], p[2] + dir[2]};
  const V2 s0 = Project(p);
  const V2 d = Sub(Project(q), s0);
  if (std::fabs(d.x) < 1e-12 && std::fabs(d.y) < 1e-12) return;
  const double len = std::sqrt(d.x * d.x + d.y * d.y);
  const V2 u = Scale(d, 1.0 / len);
  const double l = Size();
  const V2 t = Add(s0, Scale(u, l * factor));
  Line(s0, t);
  // With a positive sign the head is at P and a bar 0.4 L wide closes the tail; otherwise the head
  // is at the far end and there is no bar.
  if (sign > 0) {
    Barbs(s0, Scale(u, 0.3 * l));
    const V2 pp = {u.y, -u.x};
    Line(Add(t, Scale(pp, 0.2 * l)), Sub(t, Scale(pp, 0.2 * l)));
  } else {
    Barbs(t, Scale(u, -0.3 * l));
  }
}

// The mark of a pressure on local edge `edge` of a surface element. `varying` takes the
// negative global axes, the sign of PressureSideSign and the shaft factor.
void DrawEdgePressureMark(int32_t e, int edge, int code, int varying, double factor) {
  if (!FaceGeometryValid(e)) return;
  int nodes[ElementNodeSlots];
  const int n = EdgeNodes(nodes, e, edge);
  if (n < 2) return;
  float a[3], b[3], normal[3];
  if (!NodePointOf(a, nodes[0]) || !NodePointOf(b, nodes[n - 1])) return;
  float d[3];
  if (code >= 1 && code <= 3) {
    AxisVector(code - 1, d, varying ? -1.0f : 1.0f);
  } else {
    if (!FaceUnitNormal(normal, e, 0)) return;
    // Edge direction crossed with the face normal lies in the element's plane, square to the edge.
    // For an edge along +x and a normal along +z it is (0, -1, 0), the outward side of an element
    // whose corners run counterclockwise.
    const float t[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    d[0] = t[1] * normal[2] - t[2] * normal[1];
    d[1] = t[2] * normal[0] - t[0] * normal[2];
    d[2] = t[0] * normal[1] - t[1] * normal[0];
    const double len = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
    if (len < 1e-12) return;
    for (float& x : d) x = static_cast<float>(x / len);
  }
  const float m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
  const int sign = varying ? (PressureSideSign < 0 ? -1 : 1) : EdgeLoadSign;
  DrawPressureArrow(m, d, sign, factor);
}

// Beam-load arrow of a line element, ending at its midpoint, in colour 4.
void DrawBeamLoadArrow(int32_t e, int curve, int code) {
  if (!ElementCornersValid(e, 2)) return;
  const ElementRecord& r = ElementTable[e];
  float a[3], b[3];
  NodePointOf(a, r.Nodes[0]);
  NodePointOf(b, r.Nodes[1]);
  float ref[3];
  // The reference point fixes the plane of the beam's local directions. A group of the
  // orientation-point type supplies its own; otherwise it is one unit up in y from the first node,
  // or one unit back in x when the beam is parallel to y, where the y step would lie on the beam
  // itself.
  const int32_t group = CurveTable[curve].MeshSetting;
  if (ElementGroupTable && group >= 0 && group < ElementGroupCount &&
      ElementGroupTable[group].ElementType == GroupBeamOrientationPoint) {
    for (int k = 0; k < 3; ++k) ref[k] = ElementGroupTable[group].Point[k];
  } else if (a[0] == b[0] && a[2] == b[2]) {
    ref[0] = a[0] - 1, ref[1] = a[1], ref[2] = a[2];
  } else {
    ref[0] = a[0], ref[1] = a[1] + 1, ref[2] = a[2];
  }
  const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double w[3] = {double(ref[0]) - a[0], double(ref[1]) - a[1], double(ref[2]) - a[2]};
  // z is square to both the beam and the reference direction. With the beam along +x and the
  // reference in +y it is +z, and the default direction, e1 crossed with z, comes out along -y.
  double z[3] = {e1[1] * w[2] - e1[2] * w[1], e1[2] * w[0] - e1[0] * w[2], e1[0] * w[1] - e1[1] * w[0]};
  const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  // A reference point on the beam's own line leaves z at zero; the codes that rely on z then
  // project to nothing and draw no arrow.
  if (zl > 1e-30)
    for (double& x : z) x /= zl;
  double d[3];
  if (code >= 1 && code <= 3) {
    d[0] = d[1] = d[2] = 0.0;
    d[code - 1] = 1.0;
  } else if (code == 4) {
    d[0] = -z[0], d[1] = -z[1], d[2] = -z[2];
  } else {
    d[0] = e1[1] * z[2] - e1[2] * z[1];
    d[1] = e1[2] * z[0] - e1[0] * z[2];
    d[2] = e1[0] * z[1] - e1[1] * z[0];
  }
  const float m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
  const float q[3] = {static_cast<float>(m[0] + d[0]), static_cast<float>(m[1] + d[1]),
                      static_cast<float>(m[2] + d[2])};
  const V2 pm = Project(m);
  const V2 v = Sub(pm, Project(q));
  const double len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len < 1e-12) return;
  // The colour selected by the caller is put back at the end, so symbols drawn later keep it.
  const int remembered = CurrentColourIndex;
  DeviceRoutineTable.DevSetColour(ArrowColour);
  if (PressureSideSign >= 0)
    DrawScreenArrow(pm, Scale(v, 1.0 / len), 1.0);
  else
    DrawScreenArrowBack(pm, Scale(v, 1.0 / len), 1.0);
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(remembered));
}

// Axis of a line-mesh pressure by direction code: 0 and 2 y, 1 and 4 x, 3 z.
int LineLoadAxis(int code) {
  if (code == 1 || code == 4) return 0;
  if (code == 3) return 2;
  return 1;
}

// ---- pressures by entity --------------------------------------------------------------

int SurfaceCarriesElements(int s) {
  return SurfaceTable && s >= 0 && s < SurfaceCount && SurfaceTable[s].ElementCount > 0;
}

void SetSideSign(const BcLoadRecord& rec) {
  // Values other than 4 and 5 leave the sign unchanged.
  if (rec.PressureTopBottom == 4) PressureSideSign = -1.0f;
  else if (rec.PressureTopBottom == 5) PressureSideSign = 1.0f;
}

double VaryingFactorAtFace(int record, int32_t e, int face) {
  float v = 0;
  // v is not needed: the shaft factor is read from the global VaryingLoadScale right after the
  // call, so no other load may be evaluated in between.
  VaryingLoadAtPoint(record, e, face, 1, &v);
  return VaryingLoadScale;
}

void CurvePressureMarks(int record, int curve, int varying) {
  const BcLoadRecord& rec = BcLoadTable[record];
  if (CurveIsMeshed(curve)) {
    // With line elements the force arrow's shaft stands on the positive side of the axis; a sign
    // of -1 puts the head at the node, which matches a pressure side of 0 or above.
    LoadValueSign = PressureSideSign >= 0 ? -1.0f : 1.0f;
    if (varying) {
      std::vector<int32_t> nodes;
      EntityNodes(BcEntityCurve, curve, nodes);
      for (int32_t n : nodes) {
        float v = 0;
        VaryingLoadAtPoint(record, n, 0, 0, &v);
        ForceArrows(n, 1 << LineLoadAxis(rec.PressureDirection), VaryingLoadScale);
      }
      return;
    }
    std::vector<int32_t> elements;
    EntityElements(BcEntityCurve, curve, elements);
    for (int32_t e : elements) DrawBeamLoadArrow(e, curve, rec.PressureDirection);
    return;
  }
  std::vector<int> surfaces(SurfaceCount > 0 ? SurfaceCount : 1, 0);
  const int found = SurfacesOfCurve(surfaces.data(), curve);
  int s = -1;
  // An edge whose first two surfaces both carry elements is reported, and its marks then go on the
  // first. Otherwise the first surface with elements is taken, and when there is none nothing is
  // drawn.
  if (found >= 2 && SurfaceCarriesElements(surfaces[0]) && SurfaceCarriesElements(surfaces[1])) {
    ui::ShowMessageBox(MainWindow,
                       varying ? "The pressure cannot be defined" : "The pressure cannot be defined.",
                       "The edge belongs two surfaces.");
    s = surfaces[0];
  } else {
    for (int k = 0; k < found && s < 0; ++k)
      if (SurfaceCarriesElements(surfaces[k])) s = surfaces[k];
  }
  if (s < 0) return;
  std::vector<int32_t> nodes, elements;
  EntityNodes(BcEntityCurve, curve, nodes);
  // Closes the ring: a circle with 8 listed nodes has 8 segments, and the last one runs back to
  // the first node.
  if (CurveIsCircle(curve) && !nodes.empty()) nodes.push_back(nodes.front());
  // Quadratic elements put a middle node on the edge: nodes 0 to 4 give the corner pairs 0-2 and
  // 2-4 instead of four short steps.
  const int step = IsQuadraticKind(SurfaceTable[s].ElementType) ? 2 : 1;
  EntityElements(BcEntitySurface, s, elements);
  EdgeLoadSign = rec.Value < 0 ? -1 : 1;
  for (std::size_t k = 0; k + step < nodes.size(); k += step)
    for (int32_t e : elements) {
      if (!FaceGeometryValid(e)) continue;
      // Negative for elements of the surface that do not have this segment as an edge; they are
      // passed over.
      const int edge = ElementEdgeNumber(e, nodes[k], nodes[k + step]);
      if (edge < 0) continue;
      const double factor = varying ? VaryingFactorAtFace(record, e, edge) : 1.0;
      DrawEdgePressureMark(e, edge, rec.PressureDirection, varying, factor);
    }
}

void SurfacePressureMarks(int record, int surface, int varying) {
  const BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> elements;
  EntityElements(BcEntitySurface, surface, elements);
  for (int32_t e : elements) {
    if (!FaceGeometryValid(e)) continue;
    const ElementRecord& r = ElementTable[e];
    // Stays -1 when HexFaceOnSurface finds no face, as it then writes nothing and its return value
    // does not tell; such a solid gets no arrow.
    int face = -1;
    if (r.TypeCode == ElementTypeTetra || r.TypeCode == ElementTypeSolid10) {
      TetFaceOnSurface(&face, surface, e);
    } else if (r.TypeCode == ElementTypeBrick) {
      HexFaceOnSurface(&face, surface, e);
    } else {
      DrawFaceArrow(e, 0, rec.PressureDirection, varying ? VaryingFactorAtFace(record, e, 0) : 1.0);
      continue;
    }
    if (face < 0) continue;
    DrawSolidFaceArrow(e, face, varying ? VaryingFactorAtFace(record, e, face) : 1.0);
  }
}

void PressureMarks(int record, int varying) {
  const BcLoadRecord& rec = BcLoadTable[record];
  if (varying && (rec.EntityType == BcEntityCurve || rec.EntityType == BcEntitySurface))
    VaryingLoadRange(record, rec.EntityIndex, rec.EntityType, 0);
  if (rec.EntityType == BcEntityCurve && CurveTable && rec.EntityIndex >= 0 &&
      rec.EntityIndex < CurveCount)
    CurvePressureMarks(record, rec.EntityIndex, varying);
  else if (rec.EntityType == BcEntitySurface && SurfaceTable && rec.EntityIndex >= 0 &&
           rec.EntityIndex < SurfaceCount)
    SurfacePressureMarks(record, rec.EntityIndex, varying);
}

// ---- records --------------------------------------------------------------------------

int EntityAllowed(int type, int keyPoint, int volume, int whole) {
  // Curves, surfaces and nodes pass regardless of the flags; the caller decides by them whether
  // key points, volumes or the whole part are drawn too.
  switch (type) {
    case BcEntityCurve:
    case BcEntitySurface:
    case BcEntityNode: return 1;
    case BcEntityKeyPoint: return keyPoint;
    case BcEntityVolume: return volume;
    case BcEntityWholePart: return whole;
    default: return 0;
  }
}

void FieldSymbols(const BcLoadRecord& rec, int shape, int volume) {
  if (!EntityAllowed(rec.EntityType, 0, volume, 0)) return;
  std::vector<int32_t> nodes;
  EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
  for (int32_t n : nodes) FieldSymbolAtNode(n, shape);
}

// The symbol of one record, the context held and the kind's colour selected.
void RecordSymbol(int record) {
  BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> nodes;
  switch (rec.Kind) {
    case BcKindConstraint:
    case BcKindMultipleConstraint:
    case BcKindDisplacement:
    case BcKindDynamicDisplacement:
      if (!EntityAllowed(rec.EntityType, 1, 1, 1)) break;
      EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
      for (int32_t n : nodes) ConstraintSymbols(n, rec.DirectionCode);
      break;
    case BcKindForce:
      LoadValueSign = rec.Value;
      if (!EntityAllowed(rec.EntityType, 1, 0, 0)) break;
      EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
      for (int32_t n : nodes) ForceArrows(n, rec.DirectionCode, 1.0);
      break;
    case BcKindPressure:
      // Must precede the marks, which take their side from PressureSideSign.
      SetSideSign(rec);
      PressureMarks(record, 0);
      break;
    case BcKindVaryingPressure:
      SetSideSign(rec);
      PressureMarks(record, 1);
      break;
    case BcKindStructuralTemperature:
    case BcKindThermalTemperature:
    case BcKindSeepageHead:
    case BcKindVoltage: FieldSymbols(rec, ShapeSquare, 1); break;
    case BcKindConvection:
    case BcKindHeatFlow:
    case BcKindRecharge:
    case BcKindCurrent: FieldSymbols(rec, ShapeCircle, 0); break;
    case BcKindRadiation:
    case BcKindNodalHeat:
    case BcKindNodalFlow:
    case BcKindNodalCurrent: FieldSymbols(rec, ShapeTriangle, 0); break;
    case BcKindHeatGeneration:
    case BcKindFlowGeneration:
    case BcKindCurrentGeneration: FieldSymbols(rec, ShapeDiamond, 1); break;
    default: break;   // gravity, centrifugal and kinds 24 to 38: the shown flag only
  }
}

void BeginPicture() {
  // Opened here and closed by EndPicture; a return between the two would leave the window's device
  // context held.
  EnterBcPicture();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
}

void EndPicture() {
  ReleaseWindowDC(CurrentWindowIndex);
  CaptureToBackBuffer();
  ApplyColourScheme();
}

// ---- the second load table and the neutral model ------------------------------------

int DofMaskOfChars(const char* dofs) {
  // Six characters are read, with no need of a terminator; "101000" gives 1 + 4 = 5. A character
  // other than '1' leaves its DOF out.
  int mask = 0;
  for (int k = 0; k < 6; ++k)
    if (dofs[k] == '1') mask |= 1 << k;
  return mask;
}

// Nodes of an element face as the field symbols of the second table mark them.
int ElementFaceNodes(int32_t* out, int32_t e, int face) {
  // out needs room for four nodes. Corners only are returned, so an edge of a quadratic element
  // yields 2, and an unknown type or a face out of range yields 0. Line elements ignore the face
  // number.
  if (!ElementValid(e)) return 0;
  const ElementRecord& r = ElementTable[e];
  const int code = r.TypeCode;
  int positions[4];
  int n = 0;
  if (code == ElementTypeTruss || code == ElementTypeBeam3) {
    positions[0] = 0, positions[1] = 1, n = 2;
  } else if ((code == ElementTypeTri3 || code == ElementTypeTri6) && face >= 0 && face < 3) {
    positions[0] = TriEdgeTable[face][0], positions[1] = TriEdgeTable[face][1], n = 2;
  } else if ((code == ElementTypeQuad4 || code == ElementTypeQuad8) && face >= 0 && face < 4) {
    positions[0] = QuadEdgeTable[face][0], positions[1] = QuadEdgeTable[face][1], n = 2;
  } else if ((code == ElementTypeTetra || code == ElementTypeSolid10) && face >= 0 && face < 4) {
    for (int k = 0; k < 3; ++k) positions[k] = TetraFaceTable[face][k];
    n = 3;
  } else if (code == ElementTypeBrick && face >= 0 && face < 6) {
    for (int k = 0; k < 4; ++k) positions[k] = BrickFaceTable[face][k];
    n = 4;
  }
  for (int k = 0; k < n; ++k) {
    if (positions[k] >= r.NodeCount || positions[k] >= ElementNodeSlots) return 0;
    out[k] = r.Nodes[positions[k]];
  }
  return n;
}

void FaceNodeSymbols(int32_t e, int face, int shape) {
  int32_t nodes[4];
  const int n = ElementFaceNodes(nodes, e, face);
  for (int k = 0; k < n; ++k) FieldSymbolAtNode(nodes[k], shape);
}

// A pressure of the second table or of a neutral model on one element face.
void ElementPressure(int32_t e, int face, int code, float value) {
  if (!FaceGeometryValid(e)) return;
  const ElementRecord& r = ElementTable[e];
  EdgeLoadSign = value < 0 ? -1 : 1;
  // The face number is read by element type: a line element ignores it, a solid takes it as a
  // face, and a surface element takes it as an edge, except that with ShellFlag 1 the numbers from
  // 4 up mean the surface itself.
  if (IsLineElementType(r.TypeCode)) {
    LoadValueSign = PressureSideSign >= 0 ? -1.0f : 1.0f;
    const NodeRecord& a = NodeTable[r.Nodes[0]];
    const NodeRecord& b = NodeTable[r.Nodes[1]];
    const float m[3] = {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
    ForceArrowAt(m, LineLoadAxis(code), 1.0);
  } else if (IsSolidElementType(r.TypeCode)) {
    DrawSolidFaceArrow(e, face, 1.0);
  } else if (r.ShellFlag == 1 && face >= 4) {
    DrawFaceArrow(e, 0, code, 1.0);
  } else {
    DrawEdgePressureMark(e, face, code, 0, 1.0);
  }
}

int32_t ElementCorner(int32_t e, int k) {
  return ElementValid(e) && k < ElementTable[e].NodeCount && k < ElementNodeSlots
             ? ElementTable[e].Nodes[k]
             : -1;
}

// ---- faces on a surface -----------------------------------------------------------------

// 1 when the node is in the surface's node list.
int NodeOnSurface(int32_t node, const int32_t* list, int32_t count) {
  for (int32_t k = 0; k < count; ++k)
    if (list[k] == node) return 1;
  return 0;
}

const int32_t* SurfaceNodeList(int surface, int32_t* count) {
  *count = 0;
  if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return nullptr;
  const SurfaceRecord& s = SurfaceTable[surface];
  const int32_t* list = ListPoolRange(s.NodeList, s.NodeCount);
  if (list) *count = s.NodeCount;
  return list;
}

int CollapsedQuadCorner(int32_t e) {
  if (!ElementValid(e) || ElementTable[e].NodeCount < 4) return -1;
  const int32_t* n = ElementTable[e].Nodes;
  // A wedge stored as a brick repeats a corner of its first quadrilateral. HexFaceOnSurface uses
  // the result, 2 to 5, as the number of the side face that shrinks to a line; with several
  // repeats the last test wins, and -1 means none.
  int r = -1;
  if (n[0] == n[1]) r = 2;
  if (n[1] == n[2]) r = 3;
  if (n[2] == n[3]) r = 4;
  if (n[3] == n[0]) r = 5;
  return r;
}

}  // namespace

// ---- public -------------------------------------------------------------------------------

int DrawBcLoad(int record, int) {
  if (NodeCount <= 0) {
    ShowMessage(76);
    return 0;
  }
  if (!BcLoadTable || record < 0 || record >= BcLoadCount) return 0;
  // The context is opened before a colour is selected, since the device calls draw into it. The
  // record is marked as shown even if its kind has no symbol.
  BeginPicture();
  SetKindColour(BcLoadTable[record].Kind);
  BcLoadTable[record].Shown = 1;
  RecordSymbol(record);
  EndPicture();
  return 1;
}

int DrawBcLoadRecord(int record) { return DrawBcLoad(record, 0); }

int DrawInitialCondition(int entry) {
  if (NodeCount <= 0) {
    ShowMessage(76);
    return 0;
  }
  if (!InitialConditionTable || entry < 0 || entry >= InitialConditionCount) return 0;
  InitialConditionRecord& ic = InitialConditionTable[entry];
  ic.Shown = 1;
  EnterBcPicture();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  std::vector<int32_t> nodes;
  const int type = ic.EntityType;
  const int structural = type == BcEntityCurve || type == BcEntitySurface || type == BcEntityNode;
  const int withVolume = structural || type == BcEntityVolume;
  switch (ic.Kind) {
    case InitialKindDisplacement:
    case InitialKindVelocity: {
      const float* v = ic.Kind == InitialKindDisplacement ? ic.Displacement : ic.Velocity;
      // Velocity is moved to the rotation bits, which makes ConstraintSymbols draw filled
      // triangles for it and open wedges for displacement.
      const int shift = ic.Kind == InitialKindDisplacement ? 0 : 3;
      // One component is shown, the last nonzero one: (5, 0, 2) gives 4, the z axis. When none is
      // set, y is used.
      int mask = 2;
      if (v[0] != 0) mask = 1;
      if (v[1] != 0) mask = 2;
      if (v[2] != 0) mask = 4;
      DeviceRoutineTable.DevSetColour(ColourGreen);
      if (!withVolume) break;
      EntityNodes(type, ic.EntityIndex, nodes);
      for (int32_t n : nodes) ConstraintSymbols(n, mask << shift);
      break;
    }
    case InitialKindAcceleration: {
      const float* a = ic.Acceleration;
      int mask = 0;
      float value = 0;
      // Here too z goes before y and y before x, but the value is kept for the arrow's sign: (3,
      // -9.8, 0) gives mask 2 and a head at the node. With no component set, nothing is drawn.
      if (a[2] != 0) mask = 4, value = a[2];
      else if (a[1] != 0) mask = 2, value = a[1];
      else if (a[0] != 0) mask = 1, value = a[0];
      DeviceRoutineTable.DevSetColour(ColourBlue);
      if (!mask || !structural) break;
      // The arrow points the way of the acceleration.
      LoadValueSign = value;
      EntityNodes(type, ic.EntityIndex, nodes);
      for (int32_t n : nodes) ForceArrows(n, mask, 1.0);
      break;
    }
    case InitialKindTemperature:
      DeviceRoutineTable.DevSetColour(6);
      if (!withVolume) break;
      EntityNodes(type, ic.EntityIndex, nodes);
      for (int32_t n : nodes) FieldSymbolAtNode(n, ShapeSquare);
      break;
    default: break;
  }
  ReleaseWindowDC(CurrentWindowIndex);
  ApplyColourScheme();
  return 1;
}

int DrawLoadCaseLoads(int loadCase) {
  if (!BcLoadTable || NodeCount <= 0) return 1;
  BeginPicture();
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.LoadCase != loadCase) continue;
    if (rec.Kind != BcKindForce && rec.Kind != BcKindPressure &&
        rec.Kind != BcKindStructuralTemperature)
      continue;
    // Selected anew for each record, because face arrows change the device colour.
    SetKindColour(rec.Kind);
    RecordSymbol(r);
  }
  EndPicture();
  return 1;
}

int DrawBcLoad2(int record, int) {
  if (!QelLoadTable || record < 0 || record >= QelLoadCount) return 1;
  const QelLoadRecord& r = QelLoadTable[record];
  BeginPicture();
  SetKindColour(r.Kind);
  switch (r.Kind) {
    case BcKindConstraint:
    case BcKindMultipleConstraint:
    case BcKindDisplacement:
    case BcKindDynamicDisplacement:
      ConstraintSymbols(static_cast<int32_t>(r.NodeIndex), DofMaskOfChars(r.DofCode));
      break;
    case BcKindForce:
      for (int k = 0; k < 6; ++k) {
        // One record can carry six components; each nonzero one gets its own arrow, with the sign
        // set just before it.
        if (r.Values[k] == 0) continue;
        LoadValueSign = r.Values[k];
        ForceArrows(static_cast<int32_t>(r.NodeIndex), 1 << k, 1.0);
      }
      break;
    case BcKindPressure:
    case BcKindVaryingPressure:
      // The record carries no side word: pressure on the element's own side.
      PressureSideSign = 1.0f;
      ElementPressure(static_cast<int32_t>(r.ElementIndex), r.FaceIndex, r.Direction, r.Values[0]);
      break;
    case BcKindStructuralTemperature:
    case BcKindThermalTemperature:
    case BcKindNodalHeat:
    case BcKindSeepageHead:
    case BcKindNodalFlow:
    case BcKindVoltage:
    case BcKindNodalCurrent: FieldSymbolAtNode(static_cast<int32_t>(r.NodeIndex), ShapeSquare); break;
    case BcKindConvection:
    case BcKindHeatFlow:
    case BcKindRecharge:
    case BcKindCurrent: FaceNodeSymbols(static_cast<int32_t>(r.ElementIndex), r.FaceIndex, ShapeCircle); break;
    case BcKindRadiation:
    case BcKindHeatGeneration:
    case BcKindFlowGeneration:
    case BcKindCurrentGeneration: FaceNodeSymbols(static_cast<int32_t>(r.ElementIndex), r.FaceIndex, ShapeDiamond); break;
    default: break;
  }
  EndPicture();
  return 1;
}

int DrawNodeConstraints() {
  EnterBcPicture();
  if (!NeutralConstraintTable) return 1;
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  SetKindColour(BcKindConstraint);
  const int32_t n = NodeCount < NeutralConstraintCount ? NodeCount : NeutralConstraintCount;
  for (int32_t i = 0; i < n; ++i) ConstraintSymbols(i, DofMaskOfChars(NeutralConstraintTable[i].Dofs));
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int DrawImportedBcLoads() {
  if (!NeutralLoadTable) return 1;
  EnterBcPicture();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  for (int32_t i = 0; i < NeutralLoadCount; ++i) {
    const NeutralLoadRecord& r = NeutralLoadTable[i];
    // Targets count from 1 in the record and from 0 in the tables: target 1 is node or element 0.
    const int32_t target = r.Target - 1;
    switch (r.Kind) {
      case 1:
      case 2:
        SetKindColour(BcKindForce);
        for (int k = 0; k < 3; ++k) {
          if (r.Components[k] == 0) continue;
          LoadValueSign = static_cast<float>(r.Components[k]);
          // Kind 2 uses the moment arrows: its component 1 becomes bit 4, where kind 1 gives bit
          // 1.
          ForceArrows(target, 1 << (k + (r.Kind == 2 ? 3 : 0)), 1.0);
        }
        break;
      case 3:
      case 4:
        // The constraint characters of the loaded node itself.
        SetKindColour(BcKindConstraint);
        if (NeutralConstraintTable && target >= 0 && target < NeutralConstraintCount) {
          const int mask = DofMaskOfChars(NeutralConstraintTable[target].Dofs);
          ConstraintSymbols(target, r.Kind == 3 ? (mask & DofTranslations) : (mask & DofRotations));
        }
        break;
      case 42:
        SetKindColour(BcKindPressure);
        PressureSideSign = 1.0f;
        if (!FaceGeometryValid(target)) break;
        EdgeLoadSign = r.Components[0] < 0 ? -1 : 1;
        // On a surface element faces 0 to 3 are edges and higher ones the surface itself; a solid
        // takes the number as a face. Code 0 makes the arrow square to the edge or face.
        if (r.Face < 4 && !IsSolidElementType(ElementTable[target].TypeCode))
          DrawEdgePressureMark(target, r.Face, 0, 0, 1.0);
        else if (IsSolidElementType(ElementTable[target].TypeCode))
          DrawSolidFaceArrow(target, r.Face, 1.0);
        else
          DrawFaceArrow(target, 0, 0, 1.0);
        break;
      case 44:
      case 45:
      case 47: {
        SetKindColour(r.Kind == 44 ? BcKindNodalHeat : (r.Kind == 45 ? BcKindConvection : BcKindHeatFlow));
        if (!FaceGeometryValid(target)) break;
        float c[3];
        // The circle goes to the middle of the loaded edge or the centre of the loaded face, by
        // the same split as for pressures.
        if (r.Face < 4 && !IsSolidElementType(ElementTable[target].TypeCode)) {
          int nodes[ElementNodeSlots];
          const int n = EdgeNodes(nodes, target, r.Face);
          float a[3], b[3];
          if (n < 2 || !NodePointOf(a, nodes[0]) || !NodePointOf(b, nodes[n - 1])) break;
          for (int k = 0; k < 3; ++k) c[k] = (a[k] + b[k]) / 2;
        } else {
          FaceCentreOf(c, target, IsSolidElementType(ElementTable[target].TypeCode) ? r.Face : 0);
        }
        FieldSymbolAt(c, ShapeCircle);
        break;
      }
      default: break;
    }
  }
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int LargerBcSymbols() {
  // A fixed value, so repeated calls do not enlarge the symbols further; those already on the
  // screen are not redrawn here.
  LoadSymbolSize = 36.0f;
  return 1;
}

int LargerBcSymbolsMenu(int) { return LargerBcSymbols(); }

int CurveIsMeshed(int curve) {
  return CurveTable && curve >= 0 && curve < CurveCount &&
                 CurveTable[curve].MeshMark == CurveMeshMarkLineElements
             ? 1
             : 0;
}

int TetFaceOnSurface(int* face, int surface, int32_t element) {
  int32_t count = 0;
  const int32_t* list = SurfaceNodeList(surface, &count);
  // Indexed by corner: the face that does not contain it. If corner 2 is the first one off the
  // surface, face 1 is taken. The choice assumes that the other three lie on the surface; without
  // a node list corner 0 counts as off, giving face 3.
  static const int Opposite[4] = {3, 2, 1, 0};
  *face = 0;   // all four corners on the surface: the first face
  for (int k = 0; k < 4; ++k) {
    const int32_t node = ElementCorner(element, k);
    if (!list || !NodeOnSurface(node, list, count)) {
      *face = Opposite[k];
      break;
    }
  }
  return 1;
}

int HexFaceOnSurface(int* face, int surface, int32_t element) {
  // face is written only when one is found, and 0 is returned in either case, so the caller must
  // preset it to recognise a miss.
  if (!ElementValid(element) || ElementTable[element].NodeCount < 8) return 0;
  int32_t count = 0;
  const int32_t* list = SurfaceNodeList(surface, &count);
  if (!list) return 0;
  int on[8];
  int onCount = 0;
  for (int k = 0; k < 8; ++k) {
    on[k] = NodeOnSurface(ElementTable[element].Nodes[k], list, count);
    onCount += on[k];
  }
  const int collapsed = CollapsedQuadCorner(element);
  // When a quadrilateral that holds the collapsed edge lies on the surface, six of the eight
  // corner entries are on it, and the shrunken side face passes the four-corner test as well. It
  // must be left out, or it could be taken before the real one.
  const int skip = onCount == 6 && collapsed >= 2 && collapsed <= 5 ? collapsed : -1;
  for (int f = 0; f < 6; ++f) {
    if (f == skip) continue;
    int all = 1;
    for (int k = 0; k < 4; ++k) all &= on[BrickFaceTable[f][k]];
    if (all) {
      *face = f;
      break;
    }
  }
  return 0;
}
