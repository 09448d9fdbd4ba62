// Every model the program builds can be rebuilt from its own session file: each model is made
// through the panels, saved with File > Save, the project closed, the saved ".SES" replayed
// with File > Open Metafile, and the geometry tables compared byte for byte.
#include <cmath>
#include <vector>

#include "feature_fixture.h"

namespace featuretest {
namespace {

// Where two table dumps first differ: the table, the record and the byte in it.
std::string FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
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

class JournalRebuild : public FeatureRun {
 protected:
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
  // A cylinder of radius 4 about (5, 5), 10 long along z; its side surface of arcs.
  int Cylinder() {
    Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + Pixel("click", SketchMatrix, 5, 5) +
           Pixel("move", SketchMatrix, 9, 5) + Pixel("click", SketchMatrix, 9, 5) + "panel SKETCH Done\n");
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    for (int s = 0; s < SurfaceCount; ++s) {
      const SurfaceRecord& f = SurfaceTable[s];
      if (f.Kind == SurfaceKindExtrusionSide && CurveTable[LoopTable[f.Loops[0]].Curves[0]].Type == CurveTypeArc)
        return s;
    }
    return -1;
  }
};

// The pipe's placeholder section names key points past its own; its journal rebuilds the pipe
// and the feature after it.
TEST_F(JournalRebuild, PipeOnACylinder) {
  Start();
  const int side = Cylinder();
  ASSERT_GE(side, 0);
  const LoopRecord& l = LoopTable[SurfaceTable[side].Loops[0]];
  Script("panel FEATURE Extrude Pipe\n" + ClickCurve(l.Curves[1]) + ClickCurve(l.Curves[3]) +
         "answer TESTDLG_PIPE_EXTRUDE OK 107=1.5 106=2 105=30\n");
  ASSERT_EQ(HistoryBlock.OperatorList[HistoryBlock.OperatorCount - 1].Word[1], OperatorPipe);
  ExpectJournalRebuildsTheModel();
}

// Features on surfaces: an extrusion on the sketch, a blind hole in its end and a through hole.
TEST_F(JournalRebuild, FeaturesAndHoles) {
  Start();
  BaseSketch(0, 0, 10, 10);
  FeatureOn("Extrusion", 0, 2, 2, 6, 6, "3");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  const int end = VolumeTable[0].Surfaces[1];
  FeatureOn("Blind hole", end, 3, 3, 5, 5, "1");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ExpectJournalRebuildsTheModel();
}

// A box from a profile extrusion, a surface extruded and one revolved about a typed axis.
TEST_F(JournalRebuild, ProfileExtrusionAndSurfaceSweeps) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  Script("panel FEATURE Extrude Surface\n" + ClickSurface(top) + "answer TESTDLG OK 1008=4\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  const int side = BoxSideFacingX();
  ASSERT_GE(side, 0);
  Script("panel FEATURE Rotate Surface\n" + ClickSurface(side) +
         "answer TestDlg_Sweep_axis OK 102=10 103=0 104=0 105=10 106=10 107=0\nanswer TESTDLG OK 1008=90\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ExpectJournalRebuildsTheModel();
}

}  // namespace
}  // namespace featuretest
