// The program started in this process after a project name was declined or cancelled: the
// model is kept but locked, typed lines, panel items and menu commands that would change it are
// refused with "No project is running", the ones that only look still run, and a new project
// ends the lock. A plain start, where no project is named yet either, builds a model freely.
#include <cstdio>
#include <fstream>
#include <string>

#include "e2e_fixture.h"
#include "mesh/mesh.h"
#include "shell/Journal.h"

namespace e2e {
namespace {

class NoProjectRun : public ExampleRun {
 protected:
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  static int Printed(const std::string& text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (text == MessageListLine(i)) return 1;
    return 0;
  }
  static int Recorded(const std::string& fragment) { return ui::FindRecord(fragment.c_str()) >= 0; }
  std::string JournalText() {
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }
  // A 6 x 4 rectangle, typed: four key points, four segments, a boundary and a surface.
  static void TypeRectangle() {
    for (const char* l : {"PT,0,0,0,0", "PT,1,6,0,0", "PT,2,6,4,0", "PT,3,0,4,0", "SEG,0,0,1",
                          "SEG,1,1,2", "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"})
      ASSERT_EQ(RunCommand(l), 1) << l;
    RouteMenuCommand(715);   // the top view, fitted
  }
  // "Generate" through "Plane Stress" and the whole part, as clicked; the mesh length of 2 is
  // answered when `length` is set.
  static std::string PlaneStressMesh(int length) {
    return std::string("panel MESH Plate Plane Stress\npanel Plate ELEM Whole part\npanel Plate ELEM Done\n") +
           (length ? "answer TESTDLG OK 1008=2\n" : "") + "panel MESH Generate\n";
  }
};

// Both ways into the lock, each from a plain start on which a model was built before any name:
// the model is kept, nothing changes it, looking still works, and New Project opens it again.
TEST_F(NoProjectRun, ADeclinedOrCancelledNameLocksTheModelUntilANewProject) {
  struct Case {
    const char* Name;
    std::string Lines;   // the script lines that decline or cancel the name
  };
  const std::string taken = Path("taken");
  const Case cases[] = {
      {"declined override", "answer TESTDLG_NEW OK 102=" + taken +
                                "\nanswer NOTE: No\nanswer TESTDLG Cancel\nmenu 100\n"},
      {"cancelled name of a DXF import",
       "file " + Path("drawing.dxf") + "\nanswer TESTDLG Cancel\nmenu 113\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(taken + ".SES") << "PT,1,1,1,\n";
    std::ofstream(Path("drawing.dxf")) << "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    StartInProcess();
    // A plain start: no project, and the model is built all the same.
    ASSERT_STREQ(ProjectName, "");
    TypeRectangle();
    ASSERT_EQ(KeyPointCount, 4);
    ASSERT_EQ(SurfaceCount, 1);

    ResetMessageList();
    Script(c.Lines);
    ASSERT_STREQ(ProjectName, "");
    EXPECT_TRUE(Printed("No project is running"));
    EXPECT_EQ(ReadFile(taken + ".SES"), "PT,1,1,1,\n");
    const std::string journal = JournalText();
    const int keyPoints = KeyPointCount, surfaces = SurfaceCount;
    EXPECT_EQ(keyPoints, 4);   // a cancelled import does not take the model away either

    // Typed geometry and mesh lines, the panel's mesh generation and the analysis and unit
    // system of the menu bar are refused, each with the message, and change nothing.
    ResetMessageList();
    ui::ClearRecord();
    Script("command PT,4,9,9,0\ncommand ANODE 1 1 0\n");
    EXPECT_EQ(KeyPointCount, keyPoints);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_TRUE(Recorded("script-failed: \"command PT,4,9,9,0\""));
    EXPECT_EQ(MessageListCount(), 2);
    EXPECT_STREQ(MessageListLine(0), "No project is running");
    EXPECT_STREQ(MessageListLine(1), "No project is running");

    ResetMessageList();
    ui::ClearRecord();
    const int unitSystem = UnitSystem;
    Script(PlaneStressMesh(0) + "menu 501\nmenu 701\n");
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(UnitSystem, unitSystem);
    EXPECT_FALSE(Recorded("dialog: TESTDLG_STATIC"));
    EXPECT_FALSE(Recorded("dialog: TESTDLG |"));   // no mesh length was asked
    EXPECT_TRUE(Printed("No project is running"));
    EXPECT_EQ(JournalText(), journal);
    EXPECT_EQ(KeyPointCount, keyPoints);
    EXPECT_EQ(SurfaceCount, surfaces);

    // Looking is not refused: a view from the menu bar and the panel, a list, a clear.
    ResetMessageList();
    ui::ClearRecord();
    Script("menu 714\npanel Viewing Top view\nmenu 402\ncommand CLEAR\n");
    EXPECT_FALSE(Printed("No project is running"));
    EXPECT_FALSE(Recorded("script-failed"));

    // New Project names the model, and the same clicks and lines now change it.
    const std::string fresh = Path("fresh");
    Script("answer TESTDLG_NEW OK 102=" + fresh + "\nmenu 100\n");
    ASSERT_EQ(std::string(ProjectName), fresh);
    EXPECT_EQ(KeyPointCount, keyPoints);   // the model is named as it stands
    Script(PlaneStressMesh(1));
    EXPECT_GT(ElementCount, 0);
    ResetMessageList();
    Script("command PT,4,9,9,0\n");
    EXPECT_EQ(KeyPointCount, 5);
    EXPECT_FALSE(Printed("No project is running"));
    StopInProcess();
    std::remove((taken + ".SES").c_str());
  }
}

// PREAD makes a project: with the model locked it still runs, and the lock ends with the project
// it makes.
TEST_F(NoProjectRun, PreadMakesAProjectWhileTheModelIsLocked) {
  StartInProcess();
  Script("answer TESTDLG Cancel\npanel GEOMETRY Sketch\n");
  ASSERT_STREQ(ProjectName, "");
  ASSERT_EQ(RunCommand("PT,0,1,2,3"), 0);
  EXPECT_EQ(KeyPointCount, 0);
  Script("command PREAD,named\n");
  EXPECT_EQ(std::string(ProjectName), Path("named"));
  EXPECT_EQ(RunCommand("PT,0,1,2,3"), 1);
  EXPECT_EQ(KeyPointCount, 1);
  StopInProcess();
}

}  // namespace
}  // namespace e2e
