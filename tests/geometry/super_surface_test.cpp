// Super surfaces: made by an operator of type 25 beside the base sketch, changed with MODIFY
// "SuperSurface" (the 49-field dialog, the operator of type 30, the mesh deleted and MSUPER run
// and journalled), both replayed by undo and redo; the dialog's number check; operators and
// surfaces whose control points are not in the tables.
#include <cmath>
#include <string>

#include "feature_fixture.h"
#include "mesh/MappedMesh.h"
#include "mesh/MeshSteps.h"

namespace featuretest {
namespace {

constexpr int kSlotMeshSize = 1;   // field 100
int SlotOf(int id) { return id == 101 ? 0 : id - 100; }

class SuperSurfaceTest : public FeatureRun {
 protected:
  std::string Journal() const {
    if (SessionJournal) std::fflush(SessionJournal);
    return e2e::ReadFile(Path("SYS0001.SAS"));
  }
  // Control point i of the surface made by Make().
  static double X(int i) { return 20 + 1.5 * (MappedPositions16[i][0] + 1); }
  static double Y(int i) { return 1.5 * (MappedPositions16[i][1] + 1); }
  static double Z(int i) { return 0.25 * i; }
  // The base sketch, then a super surface over 20..23 x 0..3 made as the history makes it: the
  // 16 points in the dialog's fields and an operator of type 25.
  void Make() {
    Start();
    BaseSketch(0, 0, 10, 10);
    FillKeyPointFieldIds();
    for (int i = 0; i < 16; ++i) {
      std::snprintf(DialogFieldTable[SlotOf(101 + i)].ResultText, DialogTextSize, "%g", X(i));
      std::snprintf(DialogFieldTable[SlotOf(117 + i)].ResultText, DialogTextSize, "%g", Y(i));
      std::snprintf(DialogFieldTable[SlotOf(133 + i)].ResultText, DialogTextSize, "%g", Z(i));
    }
    std::snprintf(DialogFieldTable[kSlotMeshSize].ResultText, DialogTextSize, "%s", "1");
    ASSERT_EQ(DefineSuperSurfaceSection(-1, 0), 1);
    ASSERT_EQ(HistoryBlock.OperatorCount, 2);
    EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
    EXPECT_EQ(Op(1).Word[1], OperatorSuperSurface);
    ASSERT_EQ(RegenerateGeometry(), 1);
    ASSERT_EQ(SurfaceCount, 2);
    ASSERT_EQ(SurfaceTable[Super].Kind, SurfaceKindSuper);
    ASSERT_EQ(SuperSurfaceFirstControlPoint(Super), First);
    FitStandardView(CurrentWindowIndex, 0);
  }
  static constexpr int Super = 1;   // the profile surface of the sketch is 0
  static constexpr int First = 4;   // after the sketch's four key points
  // MODIFY "SuperSurface" from the GEOMETRY panel: the two clicks on the surface, the answer.
  // The choice is given first and kept for the MODIFY list, which then takes it without
  // reading further lines: clicks taken while the list is open would reach a disabled window.
  void Modify(const std::string& answer) {
    Script("panel MODIFY SuperSurface\npanel MODIFY Done\npanel GEOMETRY Modify\n" + ClickSurface(Super) + answer + "\n");
  }
  // The texts the dialog opened with, "id=value" each.
  static std::string Shown() {
    const int r = ui::FindRecord("dialog: TESTDLG_SUPER16");
    return r < 0 ? std::string() : ui::RecordLine(r) + " ";
  }
};

// The type 25 replay builds the surface: four lines through control points 1, 4, 7 and 10, one
// boundary, kind 25, owned by its own solid record.
TEST_F(SuperSurfaceTest, TheMakingOperatorBuildsTheSurfaceOnItsPoints) {
  Make();
  EXPECT_EQ(SolidCount, 2);
  EXPECT_EQ(SolidTable[1].Kind, OperatorSuperSurface);
  EXPECT_EQ(SolidTable[1].Index, 1);
  const SurfaceRecord& s = SurfaceTable[Super];
  EXPECT_EQ(s.OwnerSolid, 1);
  ASSERT_EQ(s.LoopCount, 1);
  const LoopRecord& l = LoopTable[s.Loops[0]];
  ASSERT_EQ(l.CurveCount, 4);
  for (int c = 0; c < 4; ++c) {
    const CurveRecord& r = CurveTable[l.Curves[c]];
    EXPECT_EQ(r.Type, CurveTypeLine);
    EXPECT_EQ(r.FirstKeyPoint, First + 3 * c);
    EXPECT_EQ(r.SecondKeyPoint, First + (3 * c + 3) % 12);
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(KeyPointTable[First + i].X, static_cast<float>(X(i))) << i;
    EXPECT_FLOAT_EQ(KeyPointTable[First + i].Z, static_cast<float>(Z(i))) << i;
    EXPECT_EQ(KeyPointTable[First + i].NodeLink, NodeLinkNone);
  }
}

// The dialog opens with the 16 current coordinates and "1.0" as the mesh size, whatever size
// was used before; a cancelled dialog leaves the history as it was.
TEST_F(SuperSurfaceTest, TheDialogShowsTheCurrentPointsAndUnitMeshSize) {
  Make();
  // An earlier change with another mesh size and the first point moved.
  std::snprintf(DialogFieldTable[kSlotMeshSize].ResultText, DialogTextSize, "%s", "2.5");
  std::snprintf(DialogFieldTable[SlotOf(101)].ResultText, DialogTextSize, "%s", "19.5");
  ASSERT_EQ(DefineSuperSurfaceSection(Super, 1), 1);
  ASSERT_EQ(RegenerateGeometry(), 1);
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  FitStandardView(CurrentWindowIndex, 0);
  ui::ClearRecord();
  Modify("answer TestDlg_super16 Cancel");
  const std::string shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.find("\"Modify Key Points of Super Surface\""), std::string::npos) << shown;
  EXPECT_NE(shown.find(" 100=\"1.0\" "), std::string::npos) << shown;
  for (int i = 0; i < 16; ++i) {
    char x[32], y[32], z[32];
    std::snprintf(x, sizeof x, " %d=\"%g\" ", 101 + i, i == 0 ? 19.5 : X(i));
    std::snprintf(y, sizeof y, " %d=\"%g\" ", 117 + i, Y(i));
    std::snprintf(z, sizeof z, " %d=\"%g\" ", 133 + i, Z(i));
    EXPECT_NE(shown.find(x), std::string::npos) << x << shown;
    EXPECT_NE(shown.find(y), std::string::npos) << y << shown;
    EXPECT_NE(shown.find(z), std::string::npos) << z << shown;
  }
  EXPECT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(HistoryBlock.SectionCount, 3);
}

// Modifying a meshed super surface: the whole mesh goes (the profile's too), the operator of
// type 30 carries the surface and the size, and MSUPER meshes the surface again with element
// type 4 and is journalled. Undo and redo replay the operator.
TEST_F(SuperSurfaceTest, ModifyingAMeshedSurfaceDeletesTheMeshAndRunsMsuper) {
  Make();
  ASSERT_EQ(RunCommand("MSHELL,2,0,4,5"), 1);
  ASSERT_EQ(RunCommand("MSUPER,2,1,4,1"), 1);
  ASSERT_GT(NodeCount, 0);
  Modify("answer TestDlg_super16 OK 100=1.5 133=2 148=-1");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  const OperatorRecord& op = Op(2);
  EXPECT_EQ(op.Word[1], OperatorSuperSurfaceModify);
  EXPECT_EQ(op.Word[5], Super);
  EXPECT_FLOAT_EQ(OperatorFloat(op, 6), 1.5f);
  const SectionRecord& s = HistoryBlock.SectionTable[2];
  EXPECT_EQ(s.KeyPointCount, 16);
  EXPECT_EQ(s.CurveCount, 4);
  // The new points, the boundary kept.
  EXPECT_FLOAT_EQ(KeyPointTable[First].Z, 2.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[First + 15].Z, -1.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[First + 1].Z, static_cast<float>(Z(1)));
  EXPECT_EQ(SurfaceTable[Super].Kind, SurfaceKindSuper);
  // Only the super surface is meshed now.
  EXPECT_EQ(SurfaceTable[0].Status & SurfaceStatusMeshedBit, 0);
  EXPECT_EQ(SurfaceTable[Super].Status & SurfaceStatusMeshedBit, 1);
  ASSERT_EQ(ElementGroupCount, 1);
  EXPECT_EQ(ElementGroupTable[0].EntityIndex, Super);
  EXPECT_GT(NodeCount, 0);
  EXPECT_NE(Journal().find("MSUPER,2,1,4,1.5,\n"), std::string::npos) << Journal();

  DeleteMesh();
  ASSERT_EQ(UndoFeature(), 1);
  EXPECT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_FLOAT_EQ(KeyPointTable[First].Z, static_cast<float>(Z(0)));
  ASSERT_EQ(RedoFeature(), 1);
  EXPECT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_FLOAT_EQ(KeyPointTable[First].Z, 2.0f);
  EXPECT_EQ(SurfaceCount, 2);
}

// The journal of a made and a modified super surface rebuilds the same model.
TEST_F(SuperSurfaceTest, TheJournalRebuildsTheMadeAndModifiedSurface) {
  Make();
  Modify("answer TestDlg_super16 OK 100=1.5 133=2 148=-1");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ASSERT_EQ(Op(2).Word[1], OperatorSuperSurfaceModify);
  ExpectJournalRebuildsTheModel();
  EXPECT_FLOAT_EQ(KeyPointTable[First].Z, 2.0f);
}

// The pick decides: a plane surface, or nothing, opens no dialog; without a section the
// command says so before it picks.
TEST_F(SuperSurfaceTest, OnlyASuperSurfaceIsModified) {
  Make();
  ui::ClearRecord();
  Script("panel MODIFY SuperSurface\npanel MODIFY Done\npanel GEOMETRY Modify\n" + ClickSurface(0));
  EXPECT_LT(ui::FindRecord("dialog: TESTDLG_SUPER16"), 0);
  EXPECT_EQ(HistoryBlock.OperatorCount, 2);
  HistoryBlock.SectionCount = 0;
  ResetMessageList();
  EXPECT_EQ(ModifySuperSurface(), 0);
  EXPECT_TRUE(PrintedPart("Please define 2D profile."));
}

// Field text that is not a number reads as 0 for that coordinate.
TEST_F(SuperSurfaceTest, FieldTextThatIsNotANumberReadsAsZero) {
  struct Case {
    const char* Text;
    float Value;
  };
  const Case cases[] = {{"2.5", 2.5f}, {" -3 ", -3.0f}, {"1e2", 100.0f}, {"abc", 0.0f},
                        {"1.5x", 0.0f}, {"", 0.0f}, {"1e999", 0.0f}, {"nan", 0.0f}};
  FillKeyPointFieldIds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    for (int id = 101; id <= 148; ++id)
      std::snprintf(DialogFieldTable[SlotOf(id)].ResultText, DialogTextSize, "%s", c.Text);
    KeyPointRecord p[16];
    ASSERT_EQ(ReadKeyPointFields(p), 1);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(p[i].X, c.Value);
      EXPECT_EQ(p[i].Y, c.Value);
      EXPECT_EQ(p[i].Z, c.Value);
      EXPECT_EQ(p[i].NodeLink, NodeLinkNone);
    }
  }
  // The ids and defaults of the key point dialogs.
  EXPECT_EQ(DialogFieldTable[kSlotMeshSize].ControlId, 100);
  EXPECT_STREQ(DialogFieldTable[kSlotMeshSize].DefaultText, "1.0");
  EXPECT_EQ(DialogFieldTable[0].ControlId, 101);
  EXPECT_EQ(DialogFieldTable[48].ControlId, 148);
  EXPECT_STREQ(DialogFieldTable[48].DefaultText, "0.0");
}

// A modify operator whose surface is missing, not a super surface, or whose 16 control points
// run past the key point table changes nothing.
TEST_F(SuperSurfaceTest, AModifyOperatorOutsideTheTablesChangesNothing) {
  Make();
  SectionRecord s{};
  ASSERT_EQ(LoadSectionRecord(&s, 1), 1);
  for (int surface : {-1, 2, 999, 0}) {
    SCOPED_TRACE(surface);
    const KeyPointRecord before = KeyPointTable[0];
    OperatorRecord r{};
    r.Word[1] = OperatorSuperSurfaceModify;
    r.Word[5] = surface;
    EXPECT_EQ(ReplaySuperSurfaceModify(&s, &r), 0);
    EXPECT_EQ(KeyPointTable[0].X, before.X);
    EXPECT_EQ(KeyPointCount, 20);
  }
  // The surface's first line moved to the last key points: its points would run past the table.
  const int line = LoopTable[SurfaceTable[Super].Loops[0]].Curves[0];
  CurveTable[line].FirstKeyPoint = KeyPointCount - 3;
  EXPECT_EQ(SuperSurfaceFirstControlPoint(Super), -1);
  EXPECT_EQ(FillSuperSurfaceDefaults(Super), 0);
  OperatorRecord r{};
  r.Word[1] = OperatorSuperSurfaceModify;
  r.Word[5] = Super;
  EXPECT_EQ(ReplaySuperSurfaceModify(&s, &r), 0);
}

}  // namespace
}  // namespace featuretest
