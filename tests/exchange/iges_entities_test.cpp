// What the IGES import builds of each entity, through File > "Open IGES File" on small files
// written here: key points and their merge, lines, circular arcs and transformations, B-spline
// curves and surfaces in the spline pool, composite curves, curves on surfaces and trimmed
// surfaces, the rebuild of the model from its trimmed surfaces, the refusals, and the pool and
// surface table saved with the project.
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "iges_fixture.h"
#include "mesh/automatic/Mesher.h"

namespace igestest {
namespace {

using IgesEntities = IgesTest;

Entity LineEntity(double x1, double y1, double z1, double x2, double y2, double z2) {
  return {110, Params(110, {x1, y1, z1, x2, y2, z2})};
}
// Circular arc in the plane z = zt: centre, start, end.
Entity ArcEntity(double zt, double cx, double cy, double sx, double sy, double ex, double ey) {
  return {100, Params(100, {zt, cx, cy, sx, sy, ex, ey})};
}

// A linear B-spline curve through two points (K = 1, M = 1).
Entity LinearSpline(const float* a, const float* b) {
  return {126, Params(126, {1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, a[0], a[1], a[2], b[0], b[1],
                            b[2], 0, 1, 0, 0, 1})};
}

// A bilinear B-spline surface (K1 = K2 = 1, M1 = M2 = 1) through four corners, u fastest.
Entity BilinearSurface(const std::vector<double>& corners) {
  std::vector<double> v = {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  v.insert(v.end(), corners.begin(), corners.end());
  v.insert(v.end(), {0, 1, 0, 1});
  return {128, Params(128, v)};
}

// The four lines of the square [x0, x0 + 1] x [0, 1], the composite curve of them, the surface
// under it, the curve on the surface and the trimmed surface, from entity `first` on; `shared`
// replaces the left edge by the entity of that directory number.
std::vector<Entity> TrimmedSquare(int first, double x0, int shared = 0) {
  std::vector<Entity> e = {LineEntity(x0, 0, 0, x0 + 1, 0, 0), LineEntity(x0 + 1, 0, 0, x0 + 1, 1, 0),
                           LineEntity(x0 + 1, 1, 0, x0, 1, 0), LineEntity(x0, 1, 0, x0, 0, 0)};
  const int left = shared ? shared : De(first + 3);
  e.push_back({102, Ints(102, {4, De(first), De(first + 1), De(first + 2), left})});
  e.push_back(BilinearSurface({x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0, x0 + 1, 1, 0}));
  e.push_back({142, Ints(142, {1, De(first + 5), 0, De(first + 4), 2})});
  e.push_back({144, Ints(144, {De(first + 5), 1, 0, De(first + 6)})});
  return e;
}

float Word(const CurveRecord& c, int w) { return RecordFloat(&c, w); }

TEST_F(IgesEntities, KeyPointsMergeButNeverWithArcCentresOrMiddles) {
  const std::vector<Entity> e = {
      ArcEntity(0, 0, 0, 1, 0, 0, 1),          // centre (0,0), quarter circle
      ArcEntity(0, 0, 0, 2, 0, -2, 0),         // the same centre, half circle
      LineEntity(0, 0, 0, 0, -3, 0),           // starts at the arcs' centre
      LineEntity(1, 0, 0, 10, 0, 0),           // starts at the first arc's start
      LineEntity(10, 0, 0.0000005, 10, 5, 0),  // within 1e-6 of the last end
      LineEntity(10, 5, 0, 10, 5.00001, 0),    // 1e-5 apart: two key points
  };
  ImportIgesText(File(e));
  ASSERT_EQ(CurveCount, 6);
  const CurveRecord& a1 = CurveTable[0];
  const CurveRecord& a2 = CurveTable[1];
  EXPECT_EQ(a1.Type, CurveTypeArc);
  EXPECT_NE(a1.ArcCentre, a2.ArcCentre);
  EXPECT_EQ(KeyPointTable[a1.ArcCentre].NodeLink, NodeLinkConstruction);
  EXPECT_EQ(KeyPointTable[a2.ArcCentre].NodeLink, NodeLinkConstruction);
  EXPECT_EQ(KeyPointTable[a1.ArcMiddle].NodeLink, NodeLinkConstruction);
  // The line from the centre gets a key point of its own.
  const CurveRecord& l1 = CurveTable[2];
  EXPECT_NE(l1.FirstKeyPoint, a1.ArcCentre);
  EXPECT_NE(l1.FirstKeyPoint, a2.ArcCentre);
  EXPECT_EQ(KeyPointTable[l1.FirstKeyPoint].NodeLink, NodeLinkNone);
  EXPECT_EQ(CurveTable[3].FirstKeyPoint, a1.ArcFirstEnd);
  EXPECT_EQ(CurveTable[4].FirstKeyPoint, CurveTable[3].SecondKeyPoint);
  EXPECT_NE(CurveTable[5].SecondKeyPoint, CurveTable[5].FirstKeyPoint);
  // Ends: arcs 2 + 2 centres/middles each; lines add (0,-3), (10,0), (10,5), (10,5.00001);
  // the two arcs' starts (1,0) and (2,0), ends (0,1) and (-2,0); the line from (0,0).
  EXPECT_EQ(KeyPointCount, 4 + 4 + 1 + 1 + 1 + 1 + 1);
  // Entity numbers and types of the records.
  EXPECT_EQ(RecordWord(&a1, 1), De(0));
  EXPECT_EQ(RecordWord(&a1, 2), 100);
  EXPECT_EQ(RecordWord(&CurveTable[3], 1), De(3));
  EXPECT_EQ(RecordWord(&CurveTable[3], 2), 110);
  EXPECT_EQ(CurveTable[3].Type, CurveTypeLine);
  EXPECT_EQ(CurveTable[3].MaterialGroup, -1);
  EXPECT_EQ(CurveTable[3].PropertyGroup, -1);
  // Lines and arcs do not count as IGES curves: the free mesher is not asked for.
  EXPECT_EQ(ProjectHeader.IgesCurveCount, 0);
  // Nothing was a surface: the model stays as read.
  EXPECT_EQ(SurfaceCount, 0);
}

// Arcs against closed forms: a quarter circle of radius 1 about the origin (source: the circle
// x = cos t, y = sin t), a three-quarter arc and a whole circle. Tolerance 1e-5 (single floats).
TEST_F(IgesEntities, ArcsAgainstTheirClosedForms) {
  const std::vector<Entity> e = {
      ArcEntity(2, 0, 0, 1, 0, 0, 1),             // 90 degrees at z = 2
      ArcEntity(0, 0, 0, 1, 0, 0, -1),            // 270 degrees
      ArcEntity(0, 5, 0, 6, 0, 6, 0),             // start and end one point: whole
      ArcEntity(0, 5, 5, 6, 5, 6, 5.00001),       // start and end within 0.00005: whole
  };
  ImportIgesText(File(e));
  ASSERT_EQ(CurveCount, 4);
  const double tol = 1e-5;
  EXPECT_FLOAT_EQ(Word(CurveTable[3], 28), float(360 * 0.01745329277777778));
  struct Expect {
    double Sweep, Radius, MidX, MidY, Z;
  };
  const Expect x[] = {{M_PI / 2, 1, std::cos(M_PI / 4), std::sin(M_PI / 4), 2},
                      {3 * M_PI / 2, 1, std::cos(3 * M_PI / 4), std::sin(3 * M_PI / 4), 0},
                      {360 * 0.01745329277777778, 1, 4, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    const CurveRecord& c = CurveTable[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(Word(c, 28), x[i].Sweep, tol);
    EXPECT_NEAR(c.Radius, x[i].Radius, tol);
    const KeyPointRecord& m = KeyPointTable[c.ArcMiddle];
    EXPECT_NEAR(m.X, x[i].MidX, tol);
    EXPECT_NEAR(m.Y, x[i].MidY, tol);
    EXPECT_NEAR(m.Z, x[i].Z, tol);
    // The first axis points at the start, the second a quarter turn on.
    const KeyPointRecord& s = KeyPointTable[c.ArcFirstEnd];
    const KeyPointRecord& ctr = KeyPointTable[c.ArcCentre];
    EXPECT_NEAR(Word(c, 20), (s.X - ctr.X) / c.Radius, tol);
    EXPECT_NEAR(Word(c, 24), -(s.Y - ctr.Y) / c.Radius, tol);
    EXPECT_NEAR(Word(c, 25), (s.X - ctr.X) / c.Radius, tol);
    // Floats 32 to 46: the ends of the mesher's arc and the chord twice.
    const KeyPointRecord& en = KeyPointTable[c.ArcSecondEnd];
    EXPECT_NEAR(Word(c, 32), s.X, tol);
    EXPECT_NEAR(Word(c, 36), en.X, tol);
    EXPECT_NEAR(Word(c, 37), en.Y, tol);
    EXPECT_NEAR(Word(c, 41), en.Y - s.Y, tol);
    EXPECT_NEAR(Word(c, 45), en.Y - s.Y, tol);
    // The stored normal and signed sweep turn the start onto the end (right-hand rule).
    const double sweep = c.Angle;
    const double n = c.Normal[2];
    EXPECT_NEAR(std::fabs(n), 1.0, tol);
    const double a = sweep * n;
    EXPECT_NEAR(ctr.X + c.Radius * std::cos(a), en.X, 1e-4);
    EXPECT_NEAR(ctr.Y + c.Radius * std::sin(a), en.Y, 1e-4);
  }
  // The whole circle: its end is its start key point.
  EXPECT_EQ(CurveTable[2].ArcFirstEnd, CurveTable[2].ArcSecondEnd);
  // The mesher's arcs end where the key points are, above 180 degrees too.
  for (int i = 0; i < 3; ++i) {
    const MesherCurveGeometry* g = MesherTables.Curves[i + 1].Geometry;
    ASSERT_NE(g, nullptr);
    float p[3];
    ASSERT_EQ(EvalMesherCurve(g, 1, 1.0, p, nullptr, 0), 1);
    const KeyPointRecord& en = KeyPointTable[CurveTable[i].ArcSecondEnd];
    EXPECT_NEAR(p[0], en.X, 1e-4) << i;
    EXPECT_NEAR(p[1], en.Y, 1e-4) << i;
  }
}

TEST_F(IgesEntities, TransformationsMoveArcsAndLinesButNotBSplineCurves) {
  // A quarter turn about z and a shift of (5, 0, 1).
  const float a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
  std::vector<Entity> e = {{124, Params(124, {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 1})},
                           ArcEntity(0, 0, 0, 1, 0, 0, 1), LineEntity(1, 2, 3, 4, 5, 6),
                           LinearSpline(a, b)};
  for (int i = 1; i <= 3; ++i) e[std::size_t(i)].Transform = De(0);
  ImportIgesText(File(e));
  ASSERT_EQ(CurveCount, 3);
  const double tol = 1e-5;
  auto at = [&](int k, double x, double y, double z) {
    EXPECT_NEAR(KeyPointTable[k].X, x, tol) << k;
    EXPECT_NEAR(KeyPointTable[k].Y, y, tol) << k;
    EXPECT_NEAR(KeyPointTable[k].Z, z, tol) << k;
  };
  const CurveRecord& arc = CurveTable[0];
  at(arc.ArcCentre, 5, 0, 1);
  at(arc.ArcFirstEnd, 5, 1, 1);
  at(arc.ArcSecondEnd, 4, 0, 1);
  at(arc.ArcMiddle, 5 - std::sin(M_PI / 4), std::cos(M_PI / 4), 1);
  EXPECT_NEAR(Word(arc, 28), M_PI / 2, tol);
  const CurveRecord& line = CurveTable[1];
  at(line.FirstKeyPoint, 5 - 2, 1, 4);
  at(line.SecondKeyPoint, 5 - 5, 4, 7);
  const CurveRecord& spline = CurveTable[2];
  at(RecordWord(&spline, 19), 0, 0, 0);
  at(RecordWord(&spline, 20), 3, 4, 0);
  // A matrix that names no 124 read: nothing moves.
  ClearProject();
  std::vector<Entity> f = {LineEntity(1, 2, 3, 4, 5, 6)};
  f[0].Transform = 99;
  ImportIgesText(File(f));
  ASSERT_EQ(CurveCount, 1);
  at(CurveTable[0].FirstKeyPoint, 1, 2, 3);
}

// A straight B-spline of degree 1 has the length of its chord (source: |(3, 4, 0)| = 5);
// a quadratic rational quarter circle of radius 2 (weights 1, 1/sqrt 2, 1) has the length
// pi (source: the circle), tolerance 1e-3 from the quadrature.
TEST_F(IgesEntities, BSplineCurvesAgainstTheirClosedForms) {
  const float a[3] = {1, 1, 1}, b[3] = {4, 5, 1};
  const double w = std::sqrt(0.5);
  const Entity quarter{126, Params(126, {2, 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, w, 1, 2, 0, 0, 2,
                                         2, 0, 0, 2, 0, 0, 1, 0, 0, 1})};
  ImportIgesText(File({LinearSpline(a, b), quarter}));
  ASSERT_EQ(CurveCount, 2);
  const CurveRecord& c = CurveTable[0];
  EXPECT_EQ(c.Type, CurveTypeSpline);
  EXPECT_EQ(RecordWord(&c, 10), 16);
  EXPECT_EQ(RecordWord(&c, 11), 1);
  EXPECT_EQ(RecordWord(&c, 12), 1);   // PROP3: polynomial
  EXPECT_EQ(RecordWord(&c, 13), 2);
  EXPECT_EQ(RecordWord(&c, 18), 0);
  EXPECT_NEAR(Word(c, 17), 5.0, 1e-5);
  const int s = RecordWord(&c, 19), e = RecordWord(&c, 20);
  EXPECT_FLOAT_EQ(KeyPointTable[s].X, 1);
  EXPECT_FLOAT_EQ(KeyPointTable[s].Y, 1);
  EXPECT_FLOAT_EQ(KeyPointTable[e].X, 4);
  EXPECT_FLOAT_EQ(KeyPointTable[e].Y, 5);
  EXPECT_NEAR(Word(c, 40), 3.0, 1e-6);
  EXPECT_NEAR(Word(c, 41), 4.0, 1e-6);
  EXPECT_NEAR(Word(c, 44), 3.0, 1e-6);
  // The pool holds the knots, the cumulative lengths and the control points at the offsets.
  const float* knots = reinterpret_cast<const float*>(SplinePool.Base + RecordWord(&c, 14));
  const float* points = reinterpret_cast<const float*>(SplinePool.Base + RecordWord(&c, 15));
  const float* lengths = reinterpret_cast<const float*>(SplinePool.Base + RecordWord(&c, 16));
  EXPECT_EQ(std::vector<float>(knots, knots + 4), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(std::vector<float>(points, points + 8), (std::vector<float>{1, 1, 1, 1, 4, 5, 1, 1}));
  EXPECT_FLOAT_EQ(lengths[0], 0.0f);
  EXPECT_NEAR(lengths[1], 5.0, 1e-5);
  const CurveRecord& q = CurveTable[1];
  EXPECT_NEAR(Word(q, 17), M_PI, 1e-3);
  EXPECT_NEAR(KeyPointTable[RecordWord(&q, 20)].Y, 2.0, 1e-5);
  // Both count as IGES curves: the free mesher meshes such a model.
  EXPECT_EQ(ProjectHeader.IgesCurveCount, 2);
  EXPECT_EQ(MesherTables.Curves.Count, 2);
}

TEST_F(IgesEntities, ATrimmedSurfaceBecomesOneSurfaceWithItsLoop) {
  ImportIgesText(File(TrimmedSquare(0, 0)));
  ASSERT_EQ(SurfaceCount, 1);
  ASSERT_EQ(LoopCount, 1);
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(KeyPointCount, 4);
  const SurfaceRecord& s = SurfaceTable[0];
  EXPECT_EQ(s.Kind, SurfaceKindImported);
  EXPECT_EQ(s.LoopCount, 1);
  EXPECT_EQ(RecordWord(&s, 2), De(7));
  EXPECT_EQ(s.Reserved2072, 1u);   // the first IGES surface
  EXPECT_EQ(s.MaterialGroup, -1);
  const LoopRecord& l = LoopTable[s.Loops[0]];
  ASSERT_EQ(l.CurveCount, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(l.Curves[k], k);
    // The copies carry no entity number or type value.
    EXPECT_EQ(RecordWord(&CurveTable[k], 1), 0);
    EXPECT_EQ(RecordWord(&CurveTable[k], 2), 0);
    EXPECT_EQ(CurveTable[k].MaterialGroup, -1);
  }
  EXPECT_EQ(l.Direction, 1);
  // The surface is in the pool and in the surface table; it counts as an IGES curve.
  ASSERT_EQ(IgesSurfaceCount, 1);
  EXPECT_EQ(IgesSurfaceTable[0].Word[1], De(5));
  EXPECT_EQ(IgesSurfaceTable[0].Word[2], 45);
  EXPECT_EQ(ProjectHeader.IgesCurveCount, 1);
  // The mesher's tables hold the model as rebuilt: its region lies on the surface.
  EXPECT_EQ(MesherTables.Curves.Count, 4);
  EXPECT_EQ(MesherTables.Regions.Count, 1);
  EXPECT_EQ(MesherTables.Regions.Records[0].Surface, 1);
  EXPECT_EQ(MesherTables.Surfaces.Count, 1);
  // The snapshot tables keep nothing afterwards.
  EXPECT_EQ(GeometrySnapshotTables.SurfaceCount, 0);
}

TEST_F(IgesEntities, TheRebuildSharesBoundariesAndDropsFreeCurves) {
  // Two squares side by side; the second names the first's right edge as its left one.
  std::vector<Entity> e = TrimmedSquare(0, 0);
  std::vector<Entity> second = TrimmedSquare(8, 1, De(1));
  e.insert(e.end(), second.begin(), second.end());
  ImportIgesText(File(e));
  ASSERT_EQ(SurfaceCount, 2);
  EXPECT_EQ(LoopCount, 2);
  EXPECT_EQ(CurveCount, 7);   // the shared edge once; the second's own left edge is free
  EXPECT_EQ(KeyPointCount, 6);
  const LoopRecord& a = LoopTable[SurfaceTable[0].Loops[0]];
  const LoopRecord& b = LoopTable[SurfaceTable[1].Loops[0]];
  EXPECT_EQ(b.Curves[3], a.Curves[1]);
  ClearProject();

  // One trimmed surface and ten free lines: only the boundary is kept.
  e = TrimmedSquare(0, 0);
  for (int i = 0; i < 10; ++i) e.push_back(LineEntity(5, i, 0, 6, i, 0));
  ImportIgesText(File(e));
  EXPECT_EQ(SurfaceCount, 1);
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(KeyPointCount, 4);
  ClearProject();

  // Lines and arcs only: all of them stay.
  ImportIgesText(File({LineEntity(0, 0, 0, 1, 0, 0), ArcEntity(0, 0, 0, 1, 0, 0, 1),
                       LineEntity(7, 7, 7, 8, 8, 8)}));
  EXPECT_EQ(CurveCount, 3);
  EXPECT_EQ(SurfaceCount, 0);
}

TEST_F(IgesEntities, BoundariesThatNameNothingBuildNoEmptySurface) {
  std::vector<Entity> e = {LineEntity(0, 0, 0, 1, 0, 0), LineEntity(1, 0, 0, 0, 0, 0),
                           BilinearSurface({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0})};
  // A curve on a surface built on a line (not a composite), one without a model-space curve,
  // a trimmed surface on an unknown boundary; a composite with a member that names nothing.
  e.push_back({142, Ints(142, {1, De(2), 0, De(0), 2})});
  e.push_back({142, Ints(142, {1, De(2), 0, 0, 2})});
  e.push_back({144, Ints(144, {De(2), 1, 0, 77})});
  e.push_back({102, Ints(102, {3, De(0), 55, De(1)})});
  e.push_back({142, Ints(142, {1, 99, 0, De(6), 2})});   // on the composite; no such surface
  e.push_back({144, Ints(144, {De(2), 1, 1, De(7), De(3)})});   // an inner loop of a non-surface
  ImportIgesText(File(e));
  EXPECT_EQ(Logged("C* Entity 7 ").size(), 1u);
  EXPECT_EQ(Logged("C* Entity 9 ").size(), 1u);
  EXPECT_EQ(Logged("C* Entity 11 ").size(), 1u);
  // The trimmed surface on the composite: one surface of one loop of the two lines.
  ASSERT_EQ(SurfaceCount, 1);
  EXPECT_EQ(SurfaceTable[0].LoopCount, 1);
  EXPECT_EQ(SurfaceTable[0].Reserved2072, 1u);
  EXPECT_EQ(LoopTable[SurfaceTable[0].Loops[0]].CurveCount, 2);
  EXPECT_EQ(CurveCount, 2);
}

TEST_F(IgesEntities, ShortOrBadDataBuildNothingAndReadingGoesOn) {
  const std::vector<Entity> e = {
      {110, "110,1.,2.,3.;"},                                   // ends early
      {100, "110,0.,0.,0.,1.,0.,0.,1.;"},                       // not its own type number
      {110, "110,1.,2.,3.,4.,5.,1.E999;"},                      // not finite
      {126, Ints(126, {1000000, 3, 0, 0, 0, 0})},               // a huge count, no data
      {126, Ints(126, {3, 0, 0, 0, 0, 0})},                     // degree 0
      {126, Ints(126, {3, 40, 0, 0, 0, 0})},                    // degree above the count
      {128, Ints(128, {2000000, 2000000, 1, 1, 0, 0, 0, 0, 0})},// (K1 + 1)(K2 + 1) too large
      {128, Ints(128, {-1, 3, 1, 1, 0, 0, 0, 0, 0})},
      {102, Ints(102, {-5})},
      {102, Ints(102, {100000, 1})},
      {144, Ints(144, {1, 1, 100000, 1})},
      {104, Params(104, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},  // read, builds nothing
      {112, Ints(112, {1, 3, 3, 1000000})},
      {124, "124,1.,0.;"},
      LineEntity(1.5, 0, 0, 2, 0, 0),
  };
  ImportIgesText(File(e));
  ASSERT_EQ(CurveCount, 1);   // only the last line
  EXPECT_FLOAT_EQ(KeyPointTable[CurveTable[0].FirstKeyPoint].X, 1.5f);
  EXPECT_EQ(SurfaceCount, 0);
  EXPECT_EQ(IgesSurfaceCount, 0);
  EXPECT_EQ(SplinePool.Used, 0);
  EXPECT_EQ(ProjectHeader.IgesCurveCount, 0);
  const std::vector<std::string> refused = Logged("C* Entity ");
  EXPECT_EQ(refused.size(), 13u);
  EXPECT_EQ(Logged("C* Entity 1 (type 110): its parameter data end early").size(), 1u);
  EXPECT_EQ(Logged("C* Entity 3 (type 100): its parameter data do not start").size(), 1u);
  EXPECT_EQ(Logged("C* Total Entity 104")[0].substr(51), "=     1");
  EXPECT_STREQ(ProjectName, Path("job").c_str());
}

TEST_F(IgesEntities, AnIgesDExponentIsReadAsAnExponent) {
  ImportIgesText(File({{110, "110,1.5D1,0.,0.,2.5D-1,0.,0.;"}}));
  ASSERT_EQ(CurveCount, 1);
  EXPECT_FLOAT_EQ(KeyPointTable[CurveTable[0].FirstKeyPoint].X, 15.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[CurveTable[0].SecondKeyPoint].X, 0.25f);
}

TEST_F(IgesEntities, FullTablesAndAFullPoolAreRefusedNeverOverrun) {
  ImportIgesText(File({LineEntity(0, 0, 0, 1, 0, 0)}));
  ASSERT_NE(SplinePool.Base, nullptr);
  const int32_t ints[6] = {1, 1, 0, 0, 1, 0};
  const double values[17] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
  // A B-spline curve that does not fit: "IGES Note", nothing built, reading would go on.
  SplinePool.Used = SplinePool.Capacity - 8;
  EXPECT_EQ(IgesMakeBSplineCurve(17, ints, values), 0);
  bool note = false;
  for (const std::string& box : Boxes())
    note = note || box.rfind("IGES Note|The IGES file is over the limitation", 0) == 0;
  EXPECT_TRUE(note);
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(SplinePool.Used, SplinePool.Capacity - 8);
  // A surface that does not fit: "MM" and the import must stop.
  const int32_t sints[9] = {1, 1, 1, 1, 0, 0, 1, 0, 0};
  std::vector<double> sv = {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0,
                            0, 1, 0, 1};
  EXPECT_EQ(IgesMakeBSplineSurface(int(sv.size()), sints, sv.data()), -1);
  EXPECT_TRUE(BoxShown("MM|Memory is not enough for B-Spline Surface"));
  EXPECT_EQ(IgesSurfaceCount, 0);
  SplinePool.Used = 0;
  // The 1001st IGES surface.
  IgesSurfaceCount = IgesSurfaceCapacity;
  EXPECT_EQ(IgesMakeBSplineSurface(int(sv.size()), sints, sv.data()), 0);
  EXPECT_EQ(IgesSurfaceCount, IgesSurfaceCapacity);
  EXPECT_EQ(SplinePool.Used, 0);
  IgesSurfaceCount = 0;
  // The 2001st key point: the line is refused whole, told once.
  ResetMessageList();
  const int16_t keyPoints = KeyPointCount;
  KeyPointCount = KeyPointCapacity - 1;
  const float p[3] = {50, 50, 50}, q[3] = {60, 60, 60};
  EXPECT_EQ(IgesMakeLine(p, q), 0);
  EXPECT_EQ(IgesMakeLine(p, q), 0);
  EXPECT_EQ(KeyPointCount, KeyPointCapacity - 1);
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(MessageListCount(), 1);
  KeyPointCount = keyPoints;
  // The 2001st curve.
  const int16_t curves = CurveCount;
  CurveCount = CurveCapacity;
  EXPECT_EQ(IgesMakeLine(p, q), 0);
  EXPECT_EQ(CurveCount, CurveCapacity);
  EXPECT_EQ(KeyPointCount, keyPoints);
  CurveCount = curves;
}

TEST_F(IgesEntities, The2001stTransformationIsRefused) {
  // 2001 shifts by i along x; a line under the 2000th moves, one under the 2001st does not.
  std::vector<Entity> e;
  for (int i = 0; i < 2001; ++i)
    e.push_back({124, Params(124, {1, 0, 0, double(i), 0, 1, 0, 0, 0, 0, 1, 0})});
  e.push_back(LineEntity(0, 0, 0, 0, 1, 0));
  e.back().Transform = De(1999);
  e.push_back(LineEntity(0, 5, 0, 0, 6, 0));
  e.back().Transform = De(2000);
  ImportIgesText(File(e));
  ASSERT_EQ(CurveCount, 2);
  EXPECT_FLOAT_EQ(KeyPointTable[CurveTable[0].FirstKeyPoint].X, 1999.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[CurveTable[1].FirstKeyPoint].X, 0.0f);
  EXPECT_TRUE(PrintedPart("The transformation table is full (2000 matrices)"));
  EXPECT_EQ(Logged("C* Entity 4001 (type 124)").size(), 1u);
  EXPECT_EQ(IgesTransformTable, nullptr);   // freed after the import
}

// A bilinear patch evaluates to the bilinear interpolation of its corners (source: the
// tensor-product form of degree (1, 1)); the same after the project is saved and opened.
TEST_F(IgesEntities, ASavedProjectEvaluatesItsSurfaceTheSame) {
  const std::vector<double> corners = {0, 0, 0, 2, 0, 1, 0, 3, 2, 2, 3, 5};
  std::vector<Entity> e = TrimmedSquare(0, 0);
  e[5] = BilinearSurface(corners);
  ImportIgesText(File(e));
  ASSERT_EQ(IgesSurfaceCount, 1);
  auto sample = [] {
    std::vector<float> out;
    const MesherSurfaceGeometry* s = MesherSurfaceOf(1);
    if (!s) return out;
    for (double u : {0.0, 0.25, 0.5, 1.0})
      for (double v : {0.0, 0.5, 0.75, 1.0}) {
        float p[3];
        EvalMesherSurface(s, 1, u, v, p, nullptr, nullptr, nullptr, nullptr, nullptr);
        out.insert(out.end(), p, p + 3);
      }
    return out;
  };
  const std::vector<float> before = sample();
  ASSERT_EQ(before.size(), 48u);
  // (u, v) = (0.5, 0.5): the mean of the corners.
  EXPECT_NEAR(before[3 * 9 + 0], 1.0, 1e-6);
  EXPECT_NEAR(before[3 * 9 + 1], 1.5, 1e-6);
  EXPECT_NEAR(before[3 * 9 + 2], 2.0, 1e-6);
  // (u, v) = (1, 0): the second corner.
  EXPECT_NEAR(before[3 * 12 + 0], 2.0, 1e-6);
  EXPECT_NEAR(before[3 * 12 + 2], 1.0, 1e-6);
  const int used = SplinePool.Used;
  const uint16_t igesCurves = ProjectHeader.IgesCurveCount;
  ASSERT_EQ(SaveProject(), 1);
  CloseProjectReset();
  EXPECT_EQ(SplinePool.Base, nullptr);
  EXPECT_EQ(IgesSurfaceTable, nullptr);
  ASSERT_GT(RetrieveProject(Path("job").c_str()), 0);
  EXPECT_EQ(SplinePool.Used, used);
  EXPECT_EQ(IgesSurfaceCount, 1);
  EXPECT_EQ(ProjectHeader.IgesCurveCount, igesCurves);
  EXPECT_EQ(ProjectHeader.SplineSurfaceCount, 1);
  EXPECT_EQ(sample(), before);
  ClearProject();

  // A B-spline curve of a file without surfaces: the same point after the project is opened.
  const float a[3] = {0, 0, 9}, b[3] = {1, 2, 9};
  Answers other;
  other.Project = "spline";
  ImportIgesText(File({LinearSpline(a, b)}), other);
  ASSERT_EQ(SaveProject(), 1);
  CloseProjectReset();
  ASSERT_GT(RetrieveProject(Path("spline").c_str()), 0);
  ASSERT_EQ(CurveCount, 1);
  ASSERT_EQ(CurveTable[0].Type, CurveTypeSpline);
  ASSERT_NE(MesherTables.Curves.Records, nullptr);
  float p[3];
  ASSERT_EQ(EvalMesherCurve(MesherTables.Curves[1].Geometry, 1, 0.5, p, nullptr, 0), 1);
  EXPECT_NEAR(p[0], 0.5, 1e-6);
  EXPECT_NEAR(p[1], 1.0, 1e-6);
  EXPECT_NEAR(p[2], 9.0, 1e-6);
}

TEST_F(IgesEntities, DamagedPoolFilesAreRefusedAndTheModelStays) {
  std::vector<Entity> e = TrimmedSquare(0, 0);
  const float a[3] = {0, 0, 9}, b[3] = {1, 2, 9};
  e.push_back(LinearSpline(a, b));
  ImportIgesText(File(e));
  ASSERT_EQ(SaveProject(), 1);
  const std::string bcs = graphicstest::ReadFile(Path("job.BCS"));
  const std::string kuv = graphicstest::ReadFile(Path("job.KUV"));
  ASSERT_GT(bcs.size(), 8u);
  ASSERT_EQ(kuv.size(), 4u + 44u);
  CloseProjectReset();
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name.c_str()), std::ios::binary) << bytes;
  };
  struct Case {
    std::string Bcs, Kuv;
  };
  std::string shortPool = bcs.substr(0, bcs.size() - 4);
  std::string smallUsed = bcs;
  const int32_t tiny = 64;
  std::memcpy(&smallUsed[0], &tiny, 4);
  smallUsed.resize(8 + 64);
  std::string badSurface = kuv;
  const int32_t far = 6000000;
  std::memcpy(&badSurface[4 + 40], &far, 4);
  const Case cases[] = {{shortPool, kuv}, {smallUsed, kuv}, {bcs, badSurface}};
  for (const Case& c : cases) {
    write("job.BCS", c.Bcs);
    write("job.KUV", c.Kuv);
    KeyPointCount = 0;
    EXPECT_EQ(RetrieveProject(Path("job").c_str()), -1);
    EXPECT_EQ(KeyPointCount, 0);
    EXPECT_EQ(SplinePool.Base, nullptr);
  }
  // A pool saved with a base address opens with its fields moved by it.
  write("job.KUV", kuv);
  std::string based = bcs;
  const uint32_t base = 0x10000;
  std::memcpy(&based[4], &base, 4);
  write("job.BCS", based);
  EXPECT_EQ(RetrieveProject(Path("job").c_str()), -1);   // the fields do not carry the base
}

}  // namespace
}  // namespace igestest
