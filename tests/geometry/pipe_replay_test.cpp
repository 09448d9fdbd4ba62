// The pipe on a cylinder: FEATURE "Extrude Pipe" through the panel, the clicks and the dialog,
// then the regeneration that builds it; its direction, its refusals and its degenerate cases.
#include <cmath>
#include <vector>

#include "feature_fixture.h"

namespace featuretest {
namespace {

constexpr float kCylinderRadius = 4.0f;
constexpr float kCylinderLength = 10.0f;

struct Counts {
  int KeyPoints, Curves, Loops, Surfaces, Solids, Features, Volumes;
};

Counts Now() {
  return {KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount, VolumeCount};
}

class PipeRun : public FeatureRun {
 protected:
  // A cylinder of radius 4 about (5, 5) and length 10 along z: a sketched circle extruded.
  void Cylinder() {
    Start();
    Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + Pixel("click", SketchMatrix, 5, 5) +
           Pixel("move", SketchMatrix, 9, 5) + Pixel("click", SketchMatrix, 9, 5) + "panel SKETCH Done\n");
    ASSERT_EQ(CurveCount, 2);
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    ASSERT_EQ(VolumeCount, 1);
    side = -1;
    for (int s = 0; s < SurfaceCount && side < 0; ++s) {
      const SurfaceRecord& f = SurfaceTable[s];
      if (f.Kind == SurfaceKindExtrusionSide && CurveTable[LoopTable[f.Loops[0]].Curves[0]].Type == CurveTypeArc)
        side = s;
    }
    ASSERT_GE(side, 0);
    const CurveRecord& top = CurveTable[LoopTable[SurfaceTable[side].Loops[0]].Curves[2]];
    ASSERT_EQ(top.Type, CurveTypeArc);
    ASSERT_NEAR(top.Radius, kCylinderRadius, 1e-4);
  }
  // The clicks that pick the side surface: its two side lines (the other side shares them, but
  // the pick takes the first surface that holds both, which is this one).
  std::string PickSide() const {
    const LoopRecord& l = LoopTable[SurfaceTable[side].Loops[0]];
    return ClickCurve(l.Curves[1]) + ClickCurve(l.Curves[3]);
  }
  void ExtrudePipe(const char* fields) {
    Script("panel FEATURE Extrude Pipe\n" + PickSide() + "answer TESTDLG_PIPE_EXTRUDE OK " + fields + "\n");
  }
  // Distance of a point from the cylinder's axis.
  static float FromAxis(const KeyPointRecord& k) { return std::hypot(k.X - 5.0f, k.Y - 5.0f); }
  int side = -1;
};

// The whole command on a cylinder: one operator of type 15; the regeneration adds the pipe's
// ring of eight key points on the cylinder (keeping their cylindrical coordinates), four arcs,
// their lifted copies on a plane end one unit out, four sides of kind 12, one solid, one
// feature of kind 15 and one volume of kind 15 standing on the picked side surface.
TEST_F(PipeRun, ExtrudePipeBuildsThePipeOnTheCylinder) {
  Cylinder();
  const Counts before = Now();
  const int operators = HistoryBlock.OperatorCount;
  ExtrudePipe("107=1");
  ASSERT_EQ(HistoryBlock.OperatorCount, operators + 1);
  const OperatorRecord& op = Op(operators);
  EXPECT_EQ(op.Word[1], OperatorPipe);
  EXPECT_EQ(op.Word[3], 0);
  EXPECT_EQ(op.Word[4], side);
  const float Z = OperatorFloat(op, 16), theta = OperatorFloat(op, 17);
  EXPECT_FLOAT_EQ(Z, 5.0f);
  EXPECT_FLOAT_EQ(OperatorFloat(op, 18), 1.0f);

  const Counts after = Now();
  EXPECT_EQ(after.KeyPoints - before.KeyPoints, 8 + 4 + 8 + 4);  // ring, centres, lifted, end centres
  EXPECT_EQ(after.Curves - before.Curves, 4 + 8 + 4);           // ring arcs, side lines, end arcs
  EXPECT_EQ(after.Loops - before.Loops, 6);
  EXPECT_EQ(after.Surfaces - before.Surfaces, 6);
  EXPECT_EQ(after.Solids - before.Solids, 1);
  EXPECT_EQ(after.Features - before.Features, 1);
  EXPECT_EQ(after.Volumes - before.Volumes, 1);

  // The ring: on the cylinder, with its radius, height and angle kept.
  const int k0 = before.KeyPoints;
  const float c = 1.0f;
  const float zs[8] = {Z - c, Z, Z + c, Z, Z - c * 0.7071067f, Z + c * 0.7071067f, Z + c * 0.7071067f,
                       Z - c * 0.7071067f};
  for (int i = 0; i < 8; ++i) {
    const KeyPointRecord& k = KeyPointTable[k0 + i];
    EXPECT_NEAR(FromAxis(k), kCylinderRadius, 2e-5) << i;
    EXPECT_NEAR(k.Z, zs[i], 2e-5) << i;
    EXPECT_FLOAT_EQ(k.PipeRadius, kCylinderRadius) << i;
    EXPECT_FLOAT_EQ(k.PipeHeight, zs[i]) << i;
    EXPECT_NE(k.NodeLink, NodeLinkConstruction) << i;
  }
  EXPECT_FLOAT_EQ(KeyPointTable[k0].PipeAngle, theta);
  EXPECT_NEAR(std::fabs(KeyPointTable[k0 + 1].PipeAngle - theta), std::asin(0.25), 1e-6);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(KeyPointTable[k0 + i].NodeLink, NodeLinkConstruction) << i;

  // The volume and its surfaces.
  const VolumeRecord& v = VolumeTable[VolumeCount - 1];
  EXPECT_EQ(v.Kind, VolumeKindNotBrick15);
  EXPECT_EQ(v.BaseSurface, side);
  EXPECT_FLOAT_EQ(v.SweepValue, 1.0f);
  EXPECT_FLOAT_EQ(v.Pipe[0], 1.0f);
  EXPECT_FLOAT_EQ(v.Pipe[1], Z);
  EXPECT_FLOAT_EQ(v.Pipe[2], theta);
  ASSERT_EQ(v.SurfaceCount, 6);
  const uint8_t kinds[6] = {SurfaceKindCylinderEnd, SurfaceKindExtrusionEnd, SurfaceKindCylinderEnd,
                            SurfaceKindCylinderEnd, SurfaceKindCylinderEnd, SurfaceKindCylinderEnd};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v.Surfaces[i], before.Surfaces + i);
    EXPECT_EQ(SurfaceTable[v.Surfaces[i]].Kind, kinds[i]) << i;
  }
  EXPECT_FLOAT_EQ(SolidTable[v.OwnerSolid].Value, 1.5707964f);
  const FeatureRecord& f = FeatureTable[FeatureCount - 1];
  EXPECT_EQ(f.Kind, OperatorPipe);
  EXPECT_EQ(f.PickedSurface, side);
  EXPECT_EQ(f.FirstSurface, before.Surfaces);

  // The end: every lifted point one unit beyond the tangent plane at the pipe centre, at the
  // pipe's radius from its axis; its normal field is the pipe direction (radial at theta).
  const float* d = SurfaceTable[v.Surfaces[1]].Normal;
  EXPECT_NEAR(d[0], std::cos(theta), 1e-5);
  EXPECT_NEAR(d[1], std::sin(theta), 1e-5);
  EXPECT_NEAR(d[2], 0.0f, 1e-6);
  const LoopRecord& end = LoopTable[SurfaceTable[v.Surfaces[1]].Loops[0]];
  ASSERT_EQ(end.CurveCount, 4);
  for (int i = 0; i < 4; ++i) {
    const CurveRecord& a = CurveTable[end.Curves[i]];
    ASSERT_EQ(a.Type, CurveTypeArc);
    EXPECT_NEAR(a.Radius, c, 1e-4) << i;
    for (int k : {a.ArcFirstEnd, a.ArcSecondEnd, a.ArcMiddle, a.ArcCentre}) {
      const KeyPointRecord& p = KeyPointTable[k];
      const float dx = p.X - 5.0f, dy = p.Y - 5.0f;
      EXPECT_NEAR(dx * d[0] + dy * d[1], kCylinderRadius + 1.0f, 1e-4) << i;
      const float lateral = -dx * d[1] + dy * d[0];
      const float r = std::hypot(lateral, p.Z - Z);
      EXPECT_NEAR(r, k == a.ArcCentre ? 0.0f : c, 1e-4) << i;
    }
  }
}

// Regenerating rebuilds the same tables, twice over; undo goes back to the bare cylinder and
// redo brings the same pipe back.
TEST_F(PipeRun, RegeneratingThePipeGivesTheSameTables) {
  Cylinder();
  const std::vector<unsigned char> cylinder = GeometryTables();
  ExtrudePipe("107=1.5 106=2 105=30");
  ASSERT_EQ(VolumeCount, 2);
  const std::vector<unsigned char> first = GeometryTables();
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_EQ(GeometryTables(), first);
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_EQ(GeometryTables(), first);
  ASSERT_EQ(RunCommand("UNDOFEAT"), 1);
  EXPECT_EQ(GeometryTables(), cylinder);
  ASSERT_EQ(RunCommand("REDOFEAT"), 1);
  EXPECT_EQ(GeometryTables(), first);
}

// A pipe as wide as the cylinder or wider, or of no width, is refused in the dialog: no
// operator, no section, no geometry, and the user is told why.
TEST_F(PipeRun, PipeRadiusOutsideTheCylinderIsRefused) {
  Cylinder();
  for (const char* radius : {"107=4", "107=5", "107=0", "107=-1"}) {
    const std::vector<unsigned char> tables = GeometryTables();
    const int operators = HistoryBlock.OperatorCount, sections = HistoryBlock.SectionCount;
    ExtrudePipe(radius);
    EXPECT_EQ(HistoryBlock.OperatorCount, operators) << radius;
    EXPECT_EQ(HistoryBlock.SectionCount, sections) << radius;
    EXPECT_EQ(GeometryTables(), tables) << radius;
    EXPECT_TRUE(PrintedPart("The pipe radius must be above 0 and below the cylinder radius 4.")) << radius;
  }
}

// With the tilt pi/2 stored as a float the direction is perpendicular to the cylinder axis
// within single precision, and points at the angle theta from the side's first generator.
TEST_F(PipeRun, PipeDirectionIsRadialAtTiltHalfPi) {
  Cylinder();
  const CurveRecord& top = CurveTable[LoopTable[SurfaceTable[side].Loops[0]].Curves[2]];
  const KeyPointRecord& A = KeyPointTable[top.ArcFirstEnd];
  const float x0 = (A.X - 5.0f) / kCylinderRadius, y0 = (A.Y - 5.0f) / kCylinderRadius;
  for (float theta : {0.0f, 0.5f, 1.3f, -0.7f, 3.1415927f}) {
    float d[3];
    ASSERT_EQ(PipeAxisDirection(side, 5.0f, theta, 1.5707964f, d), 1);
    EXPECT_LT(std::fabs(d[2]), 1.2e-7f) << theta;
    // Turned from the first generator by theta about the axis (either way round).
    EXPECT_NEAR(std::fabs(d[0] * x0 + d[1] * y0), std::fabs(std::cos(theta)), 1e-6) << theta;
  }
  // A tilt away from pi/2 leans the direction along the axis; no tilt at all gives none.
  float d[3];
  ASSERT_EQ(PipeAxisDirection(side, 5.0f, 0.0f, 1.0f, d), 1);
  EXPECT_NEAR(std::fabs(d[2]), std::cos(1.0), 1e-6);
  EXPECT_EQ(PipeAxisDirection(side, 5.0f, 0.0f, 0.0f, d), 0);
}

// A side whose frame is singular (its top arc's centre on its first end) or that is not the
// side of a cylinder stops the replay with a message and leaves the model as it was; three key
// points on one line make no arc.
TEST_F(PipeRun, DegenerateCylinderLeavesTheModelUnchanged) {
  Cylinder();
  OperatorRecord op{};
  op.Word[1] = OperatorPipe;
  op.Word[2] = 2;
  op.Word[3] = 0;
  op.Word[4] = side;
  SetOperatorFloat(op, 6, 1.0f);
  SetOperatorFloat(op, 7, 1.5707964f);
  SetOperatorFloat(op, 16, 5.0f);
  SetOperatorFloat(op, 17, 0.3f);
  SetOperatorFloat(op, 18, 1.0f);
  SectionRecord section{};

  const CurveRecord& top = CurveTable[LoopTable[SurfaceTable[side].Loops[0]].Curves[2]];
  KeyPointTable[top.ArcCentre] = KeyPointTable[top.ArcFirstEnd];
  float d[3] = {7, 7, 7};
  EXPECT_EQ(PipeAxisDirection(side, 5.0f, 0.3f, 1.5707964f, d), 0);
  EXPECT_FLOAT_EQ(d[0], 7.0f);
  std::vector<unsigned char> tables = GeometryTables();
  EXPECT_EQ(ReplayPipe(&section, &op), 0);
  EXPECT_EQ(GeometryTables(), tables);
  EXPECT_TRUE(Printed("The pipe of feature 1 has no cylinder to stand on."));

  // The profile (bottom) surface: its first boundary is two arcs, no third curve.
  op.Word[4] = VolumeTable[0].Surfaces[0];
  EXPECT_EQ(ReplayPipe(&section, &op), 0);
  EXPECT_EQ(GeometryTables(), tables);

  // A wrong volume index read back from a file: refused after the frame, model unchanged.
  ASSERT_EQ(RegenerateGeometry(), 1);
  op.Word[4] = side;
  op.Word[3] = 7;
  tables = GeometryTables();
  EXPECT_EQ(ReplayPipe(&section, &op), 0);
  EXPECT_EQ(GeometryTables(), tables);
  EXPECT_TRUE(Printed("The pipe of feature 1 is not built."));

  // A pipe radius at the cylinder's radius that reached the history anyway.
  op.Word[3] = 0;
  SetOperatorFloat(op, 18, kCylinderRadius);
  EXPECT_EQ(ReplayPipe(&section, &op), 0);
  EXPECT_EQ(GeometryTables(), tables);

  // Three key points on one line.
  const int k = KeyPointCount, c = CurveCount;
  for (int i = 0; i < 3; ++i) {
    KeyPointTable[k + i] = KeyPointRecord{};
    KeyPointTable[k + i].X = static_cast<float>(i);
  }
  KeyPointCount = static_cast<int16_t>(k + 3);
  EXPECT_EQ(AddArcThroughKeyPoints(k, k + 2, k + 1), 0);
  EXPECT_EQ(CurveCount, c);
  EXPECT_EQ(KeyPointCount, k + 3);
}

}  // namespace
}  // namespace featuretest
