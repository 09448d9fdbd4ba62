// Fixture of the feature tests: the program started in this process, a base sketch drawn with
// the SKETCH tools, clicks aimed at curves of the current view, and the sections that a sketch on
// a surface records, written as the sketch writes them.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "graphics/graphics.h"
#include "shell/Settings.h"
#include "tests/e2e/e2e_fixture.h"

namespace featuretest {

class FeatureRun : public e2e::ExampleRun {
 protected:
  void Start() {
    StartInProcess();
    ResetSketchState();
    ResetSketchGrid();
    ResetFeatureState();
    ReferenceCurve = ReferenceSurface = 0;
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
  // A click on key point k of the current view.
  static std::string ClickKeyPoint(int k) {
    const KeyPointRecord& r = KeyPointTable[k];
    const float p[3] = {r.X, r.Y, r.Z};
    int px[2];
    ViewToPixel(px, p);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) + "\n";
  }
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
  // The first live surface lying in the plane where coordinate `axis` is `value`; -1 none.
  static int FaceOnPlane(int axis, float value) {
    for (int f = 0; f < SurfaceCount; ++f) {
      if (SurfaceTable[f].Status == SurfaceStatusDeleted) continue;
      float box[6];
      SurfaceExtents(f, box);
      if (std::fabs(box[2 * axis] - value) < 1e-3f && std::fabs(box[2 * axis + 1] - value) < 1e-3f) return f;
    }
    return -1;
  }
  static bool InHole(int k) {
    const KeyPointRecord& p = KeyPointTable[k];
    return p.X > 5.9f && p.X < 8.1f && p.Y > 5.9f && p.Y < 8.1f && p.NodeLink != NodeLinkConstruction;
  }
  // The command "FEATURE <item>" on surface s: the two clicks that pick it, a rectangle from
  // (x0, y0) to (x1, y1) in the surface's sketch, and the value typed (null: cancelled).
  void FeatureOn(const char* item, int s, double x0, double y0, double x1, double y1, const char* value) {
    const std::string pick = ClickSurface(s);
    float box[6], m[16];
    SurfaceExtents(s, box);
    SurfaceSketchFrame(s, m);
    const std::string answer =
        value ? std::string("answer TESTDLG OK 1008=") + value + "\n" : std::string("answer TESTDLG Cancel\n");
    Script(std::string("panel FEATURE ") + item + "\n" + pick + Rectangle(m, x0, y0, x1, y1, (box[4] + box[5]) * 0.5) +
           answer);
  }
  // The counts and every live record of the geometry tables, byte for byte.
  static std::vector<unsigned char> GeometryTables() {
    std::vector<unsigned char> out;
    auto add = [&out](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      out.insert(out.end(), b, b + n);
    };
    const int counts[7] = {KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount, VolumeCount};
    add(counts, sizeof counts);
    add(KeyPointTable, sizeof(KeyPointRecord) * static_cast<std::size_t>(KeyPointCount));
    add(CurveTable, sizeof(CurveRecord) * static_cast<std::size_t>(CurveCount));
    add(LoopTable, sizeof(LoopRecord) * static_cast<std::size_t>(LoopCount));
    add(SurfaceTable, sizeof(SurfaceRecord) * static_cast<std::size_t>(SurfaceCount));
    add(SolidTable, sizeof(SolidRecord) * static_cast<std::size_t>(SolidCount));
    add(FeatureTable, sizeof(FeatureRecord) * static_cast<std::size_t>(FeatureCount));
    add(VolumeTable, sizeof(VolumeRecord) * static_cast<std::size_t>(VolumeCount));
    return out;
  }
  // Where two table dumps first differ: the table, the record and the byte in it.
  static std::string FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i < 28) return "in the counts";
    const int counts[7] = {KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount, VolumeCount};
    const std::size_t sizes[7] = {sizeof(KeyPointRecord), sizeof(CurveRecord),   sizeof(LoopRecord),
                                  sizeof(SurfaceRecord),  sizeof(SolidRecord),   sizeof(FeatureRecord),
                                  sizeof(VolumeRecord)};
    const char* names[7] = {"key point", "curve", "loop", "surface", "solid", "feature", "volume"};
    std::size_t at = i - 28;
    for (int t = 0; t < 7; ++t) {
      const std::size_t n = sizes[t] * static_cast<std::size_t>(counts[t]);
      if (at < n)
        return std::string(names[t]) + " " + std::to_string(at / sizes[t]) + ", byte " + std::to_string(at % sizes[t]);
      at -= n;
    }
    return "past the tables";
  }
  // Saves, closes, replays the saved session file and compares what it rebuilt.
  void ExpectJournalRebuildsTheModel() {
    const int operators = HistoryBlock.OperatorCount, sections = HistoryBlock.SectionCount;
    ASSERT_GT(operators, 0);
    Script("menu 105\n");
    const std::vector<unsigned char> saved = GeometryTables();
    const std::string ses = Path("job.SES");
    ASSERT_TRUE(os::FileExists(ses));
    Script("answer Close Project No\nmenu 104\n");
    ASSERT_EQ(ProjectName[0], '\0');
    ASSERT_EQ(KeyPointCount, 0);
    Script("menu 102\nfile " + ses + "\n");
    EXPECT_TRUE(PrintedPart("The new database is recreated. Done. Success."));
    EXPECT_FALSE(PrintedPart("cannot be read"));
    EXPECT_EQ(HistoryBlock.OperatorCount, operators);
    EXPECT_EQ(HistoryBlock.SectionCount, sections);
    const std::vector<unsigned char> rebuilt = GeometryTables();
    EXPECT_TRUE(rebuilt == saved) << "first difference: " << FirstDifference(saved, rebuilt);
  }
  // The first live surface facing +x that stays below z = 10 (the box side at x = 10); -1 if none.
  static int BoxSideFacingX() {
    for (int f = 0; f < SurfaceCount; ++f) {
      float n[3], box[6];
      SurfaceNormal(f, n);
      SurfaceExtents(f, box);
      if (SurfaceTable[f].Status != SurfaceStatusDeleted && n[0] > 0.99f && box[5] < 10.01f) return f;
    }
    return -1;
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

}  // namespace featuretest
