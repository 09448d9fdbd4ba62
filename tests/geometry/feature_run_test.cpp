// Features on picked surfaces and curves in the program started in this process: the FEATURE
// items are clicked on their panels, the surfaces picked by clicks on two edges, the profiles
// sketched on them with the SKETCH tools, and the values typed in the dialogs, as a user does.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "geometry/geometry.h"
#include "results/Animation.h"
#include "graphics/graphics.h"
#include "shell/Settings.h"
#include "tests/e2e/e2e_fixture.h"

namespace {

class FeatureRun : public e2e::ExampleRun {
 protected:
  void Start() {
    StartInProcess();
    ResetSketchState();
    ResetSketchGrid();
    ResetFeatureState();
    SnapStep = 0.5f;
    std::snprintf(ProjectName, sizeof ProjectName, "%s", "job");
    RepaintSketchView();
  }
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  static std::string Pixel(const char* what, const float* m, double x, double y, double z = 0.0) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    float q[3];
    Mat4TransformPoint(q, p, m);
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %d\n", what, static_cast<int>(q[0]), static_cast<int>(q[1]));
    return line;
  }
  // A rectangle drawn with the sketch frame m, then Done.
  static std::string Rectangle(const float* m, double x0, double y0, double x1, double y1, double z = 0.0) {
    return "panel SKETCH Rectangle\n" + Pixel("click", m, x0, y0, z) + Pixel("move", m, x1, y1, z) +
           Pixel("click", m, x1, y1, z) + "panel SKETCH Done\n";
  }
  // The base sketch: a rectangle on the x-y plane.
  void BaseSketch(double x0, double y0, double x1, double y1) {
    Script("panel GEOMETRY Sketch\n" + Rectangle(SketchMatrix, x0, y0, x1, y1));
    ASSERT_EQ(HistoryBlock.SectionCount, 1);
    // The profile surface that the first feature's base operator will build, to aim at.
    int s = -1;
    ASSERT_EQ(IsSectionProfileClosed(&s), 1);
    ASSERT_EQ(s, 0);
  }
  // A click on curve c of the current view, at a third of its length.
  static std::string ClickCurve(int c) {
    const CurveRecord& r = CurveTable[c];
    const KeyPointRecord& a = KeyPointTable[r.FirstKeyPoint];
    const KeyPointRecord& b = KeyPointTable[r.SecondKeyPoint];
    const float p[3] = {a.X + (b.X - a.X) / 3.0f, a.Y + (b.Y - a.Y) / 3.0f, a.Z + (b.Z - a.Z) / 3.0f};
    int px[2];
    ViewToPixel(px, p);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) + "\n";
  }
  // The two clicks that pick surface s: its first two lines.
  static std::string ClickSurface(int s) {
    const LoopRecord& l = LoopTable[SurfaceTable[s].Loops[0]];
    std::string out;
    int n = 0;
    for (int i = 0; i < l.CurveCount && n < 2; ++i)
      if (CurveTable[l.Curves[i]].Type == CurveTypeLine) out += ClickCurve(l.Curves[i]), ++n;
    return out;
  }
  // The frame the sketch on surface s will use (the same box and eye as the sketch sets up).
  static void SurfaceSketchFrame(int s, float* m) {
    // The picks read the view as it stands: it is left as it was.
    float keepBox[6], keepCentre[3];
    std::memcpy(keepBox, ModelBox, sizeof keepBox);
    std::memcpy(keepCentre, ModelBoxCentre, sizeof keepCentre);
    const float keepScale = ViewScale;
    PushViewMatrix();
    float box[6], n[3], inverse[16];
    SurfaceExtents(s, box);
    SetModelBox(box[0], box[2], box[4], box[1], box[3], box[5]);
    SurfaceNormal(s, n);
    const float origin[3] = {0, 0, 0};
    SetupViewMatrix(CurrentWindowIndex, m, inverse, n, origin);
    std::memcpy(ModelBox, keepBox, sizeof keepBox);
    std::memcpy(ModelBoxCentre, keepCentre, sizeof keepCentre);
    ViewScale = keepScale;
    PopViewMatrix();
  }
  static int Printed(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strcmp(MessageListLine(i), text) == 0) return 1;
    return 0;
  }
  static int PrintedPart(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strstr(MessageListLine(i), text)) return 1;
    return 0;
  }
  static const OperatorRecord& Op(int i) { return HistoryBlock.OperatorList[i]; }
  // Extent of the live key points along z.
  static void ZRange(float* lo, float* hi) {
    *lo = 1e30f, *hi = -1e30f;
    for (int k = 0; k < KeyPointCount; ++k) {
      if (KeyPointTable[k].NodeLink == NodeLinkConstruction) continue;
      *lo = std::fmin(*lo, KeyPointTable[k].Z);
      *hi = std::fmax(*hi, KeyPointTable[k].Z);
    }
  }
  // The section a sketch on surface s records: a rectangle on the surface's plane at the
  // offsets (u0, v0) to (u1, v1) along two model axes a and b, with the plane the sketch sets.
  static void SketchedSection(int s, int a, int b, double u0, double v0, double u1, double v1) {
    float box[6], n[3], centre[3], first[3], x[3] = {1, 0, 0};
    SurfaceExtents(s, box);
    SurfaceNormal(s, n);
    FltNormalize(n, 3);
    for (int j = 0; j < 3; ++j) centre[j] = (box[2 * j] + box[2 * j + 1]) * 0.5f;
    int k = -1;
    SurfaceFirstKeyPoint(&k, s);
    first[0] = KeyPointTable[k].X, first[1] = KeyPointTable[k].Y, first[2] = KeyPointTable[k].Z;
    FltSub(x, first, centre, 3);
    FltNormalize(x, 3);
    ASSERT_EQ(SnapshotGeometry(), 1);
    SetSectionPlane(s, n, centre, k, x);
    const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    KeyPointCount = 0;
    CurveCount = 0;
    for (int i = 0; i < 4; ++i) {
      KeyPointRecord& p = KeyPointTable[i];
      p = KeyPointRecord{};
      p.NodeLink = NodeLinkNone;
      float q[3] = {centre[0], centre[1], centre[2]};
      q[a] = static_cast<float>(us[i]);
      q[b] = static_cast<float>(vs[i]);
      p.X = q[0], p.Y = q[1], p.Z = q[2];
      CurveRecord& c = CurveTable[i];
      c = CurveRecord{};
      c.Type = CurveTypeLine;
      c.FirstKeyPoint = i;
      c.SecondKeyPoint = (i + 1) % 4;
      c.MaterialGroup = c.PropertyGroup = GroupNone;
    }
    KeyPointCount = 4;
    CurveCount = 4;
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(RestoreGeometrySnapshot(), 1);
  }
  // A feature operator as the command appends it, then the regeneration.
  static void AddFeature(int type, int s, float value, int second = 0) {
    OperatorRecord r{};
    r.Word[1] = type;
    r.Word[2] = 2;
    r.Word[4] = s;
    r.Word[5] = second;
    if (type == OperatorRotation) SetOperatorFloat(r, 7, value);
    else SetOperatorFloat(r, 6, value);
    ASSERT_EQ(AddOperator(r), 1);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }
  static bool InHole(int k) {
    const KeyPointRecord& p = KeyPointTable[k];
    return p.X > 5.9f && p.X < 8.1f && p.Y > 5.9f && p.Y < 8.1f && p.NodeLink != NodeLinkConstruction;
  }
  // A box 10 x 10 x 10 from the base sketch (GEOMETRY "Extrude"); the top and bottom faces.
  void Box(int* top, int* bottom) {
    BaseSketch(0, 0, 10, 10);
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    ASSERT_EQ(VolumeCount, 1);
    *top = *bottom = -1;
    for (int f = 0; f < SurfaceCount; ++f) {
      if (SurfaceTable[f].Status == SurfaceStatusDeleted) continue;
      float n[3];
      SurfaceNormal(f, n);
      float box[6];
      SurfaceExtents(f, box);
      if (n[2] > 0.99f && box[4] > 9.99f) *top = f;
      if (n[2] < -0.99f && box[5] < 0.01f) *bottom = f;
    }
    ASSERT_GE(*top, 0);
    ASSERT_GE(*bottom, 0);
  }
};

// The first extrusion on a plain sketch appends the base operator before it picks; an
// extrusion's block stands on the side the picked surface faces, its profile turned to face
// the same way; a second extrusion appends one operator.
TEST_F(FeatureRun, ExtrusionOnASketchThenOnItsTop) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel FEATURE Extrusion\nclick 1 1 right\n");
  EXPECT_TRUE(Printed("No Profile Surface."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 1);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(FeatureModeFlag, 1);
  ASSERT_EQ(SurfaceCount, 1);
  float n0[3];
  SurfaceNormal(0, n0);
  SketchedSection(0, 0, 1, 2, 2, 6, 6);
  AddFeature(OperatorExtrusion, 0, 3.0f);
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  ASSERT_EQ(VolumeCount, 1);
  EXPECT_EQ(VolumeTable[0].Kind, VolumeKindExtruded11);
  ASSERT_EQ(FeatureCount, 1);
  EXPECT_EQ(FeatureTable[0].Kind, OperatorExtrusion);
  EXPECT_EQ(FeatureTable[0].PickedSurface, 0);
  EXPECT_EQ(FeatureTable[0].FirstSurface, 1);   // the surfaces the model had before
  EXPECT_EQ(FeatureTable[0].FurtherSurfaceCount, SurfaceCount - 2);
  EXPECT_EQ(FeatureTable[0].FurtherSurfaces[0], 2);
  EXPECT_EQ(FeatureTable[0].Volume, 0);
  // The profile (the feature's first surface) is marked deleted; the end surface faces the way
  // of the picked surface, 3 from it.
  EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusDeleted);
  const int end = VolumeTable[0].Surfaces[1];
  float ne[3];
  SurfaceNormal(end, ne);
  EXPECT_GT(ne[0] * n0[0] + ne[1] * n0[1] + ne[2] * n0[2], 0.99f);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(n0[2] > 0 ? hi : -lo, 3.0f, 1e-4);
  EXPECT_NEAR(n0[2] > 0 ? lo : -hi, 0.0f, 1e-4);
  EXPECT_EQ(DrawFeatureArrow(end), 1);
  EXPECT_EQ(ShowFeatures(), 1);

  // The second extrusion, on the block's end surface: one operator more, 2 further out.
  SketchedSection(end, 0, 1, 3, 3, 5, 5);
  AddFeature(OperatorExtrusion, end, 2.0f);
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(VolumeCount, 2);
  EXPECT_EQ(FeatureCount, 2);
  ZRange(&lo, &hi);
  EXPECT_NEAR(n0[2] > 0 ? hi : -lo, 5.0f, 1e-4);
}

// A feature follows its surface: the block on a box's top moves up with the top when the box
// is made taller, and a blind hole cuts into the face it stands on.
TEST_F(FeatureRun, FeaturesFollowTheirSurfaceAndHolesGoIn) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  AddFeature(OperatorExtrusion, top, 3.0f);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 13.0f, 1e-4);
  SketchedSection(top, 0, 1, 6, 6, 8, 8);
  AddFeature(OperatorBlindHole, top, 4.0f);
  ASSERT_EQ(VolumeCount, 3);
  EXPECT_EQ(VolumeTable[2].Kind, VolumeKindExtruded13);
  // The hole's key points lie between 6 and 10: inside the box.
  float holeLo = 1e30f;
  for (int k = 0; k < KeyPointCount; ++k)
    if (InHole(k))
      holeLo = std::fmin(holeLo, KeyPointTable[k].Z);
  EXPECT_NEAR(holeLo, 6.0f, 1e-4);
  // Its bottom faces out of the hole's solid, that is up into the hole.
  const int holeEnd = VolumeTable[2].Surfaces[1];
  float n[3];
  SurfaceNormal(holeEnd, n);
  EXPECT_GT(n[2], 0.99f);
  EXPECT_EQ(DrawHoleArrow(holeEnd), 1);

  // A taller box: both features are rebuilt on the top as it stands now.
  SetOperatorFloat(HistoryBlock.OperatorList[0], 6, 20.0f);
  ASSERT_EQ(RegenerateGeometry(), 1);
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 23.0f, 1e-3);
  holeLo = 1e30f;
  for (int k = 0; k < KeyPointCount; ++k)
    if (InHole(k))
      holeLo = std::fmin(holeLo, KeyPointTable[k].Z);
  EXPECT_NEAR(holeLo, 16.0f, 1e-3);
}

// A blind hole of depth 0 regenerates and leaves no surface of its own; a through hole takes its
// length from its two surfaces at every regeneration while its operator keeps 0.
TEST_F(FeatureRun, ZeroDepthBlindHoleAndThroughHoleLength) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const int before = SurfaceCount;
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  AddFeature(OperatorBlindHole, top, 0.0f);
  ASSERT_GT(SurfaceCount, before);
  for (int f = before; f < SurfaceCount; ++f) EXPECT_EQ(SurfaceTable[f].Status, SurfaceStatusDeleted) << f;

  SketchedSection(top, 0, 1, 6, 6, 8, 8);
  AddFeature(OperatorThroughHole, top, 0.0f, bottom);
  const int h = HistoryBlock.OperatorCount - 1;
  EXPECT_EQ(OperatorFloat(Op(h), 6), 0.0f);
  ASSERT_GE(VolumeCount, 2);
  const VolumeRecord& v = VolumeTable[VolumeCount - 1];
  EXPECT_EQ(v.Kind, VolumeKindNotBrick14);
  EXPECT_EQ(v.SecondSurface, bottom);
  EXPECT_NEAR(v.SweepValue, 10.0f, 1e-4);
  const FeatureRecord& f = FeatureTable[FeatureCount - 1];
  EXPECT_EQ(f.Kind, OperatorThroughHole);
  EXPECT_EQ(f.FirstSurfacePlusOne, f.FirstSurface + 1);
  EXPECT_EQ(f.SecondPickedSurface, bottom);
  EXPECT_EQ(SurfaceTable[f.FirstSurface].Status, SurfaceStatusDeleted);
  EXPECT_EQ(SurfaceTable[f.FirstSurface + 1].Status, SurfaceStatusDeleted);

  SetOperatorFloat(HistoryBlock.OperatorList[0], 6, 20.0f);
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_NEAR(VolumeTable[VolumeCount - 1].SweepValue, 20.0f, 1e-3);
  EXPECT_EQ(OperatorFloat(Op(h), 6), 0.0f);
}

// A profile that no longer closes takes the newest feature back out of the history; the model
// keeps none of the section's records.
TEST_F(FeatureRun, ReplayOfAnOpenProfileUndoesTheFeature) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const int surfaces = SurfaceCount, operators = HistoryBlock.OperatorCount;
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  // One side of the rectangle goes missing.
  HistoryBlock.SectionTable[HistoryBlock.SectionCount - 1].CurveCount = 3;
  AddFeature(OperatorExtrusion, top, 3.0f);
  EXPECT_EQ(HistoryBlock.OperatorCount, operators);
  EXPECT_EQ(SurfaceCount, surfaces);
  EXPECT_EQ(VolumeCount, 1);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

}  // namespace
