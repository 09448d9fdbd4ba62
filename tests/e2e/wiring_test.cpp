// The PROCESS panel items reach the same routines as the typed commands and the menu bar: a
// panel extrusion journals the operator the routine itself journals, a "Viewing" item moves the
// view as the menu-bar item of the same name, and a project reopens with the view it was saved
// with. Everything runs in the program started in this process, through script lines, as a
// user's clicks arrive.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "e2e_fixture.h"
#include "geometry/History.h"
#include "geometry/Profile.h"
#include "graphics/GeometryDraw.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "mesh/MeshDisplay.h"

namespace e2e {
namespace {

class Wiring : public ExampleRun {
 protected:
  // A unit square typed as key points and segments, recorded as the base sketch.
  static void TypeSquare() { TypeSquareSketch(1.0f); }

  // The "@OPERATOR" block the journal holds, from its first line to its end line.
  std::string OperatorBlock() {
    if (SessionJournal) std::fflush(SessionJournal);
    const std::string j = ReadFile(Path("SYS0001.SAS"));
    const std::size_t at = j.find("@OPERATOR");
    if (at == std::string::npos) return "";
    return j.substr(at);
  }

  static void Script(const char* text) {
    ui::AddScriptText(text);
    ui::RunScriptToEnd();
  }

  static std::vector<float> View() {
    float m[16];
    GetViewMatrix(m);
    return std::vector<float>(m, m + 16);
  }
};

TEST_F(Wiring, PanelExtrusionJournalsTheOperatorOfTheRoutine) {
  // The routine run as the command runs it ...
  StartInProcess();
  TypeSquare();
  ui::AddScriptLine("answer TESTDLG OK 1008=10");
  ASSERT_EQ(ExtrudeProfile(), 1);
  const std::string direct = OperatorBlock();
  ASSERT_NE(direct, "");
  ASSERT_EQ(VolumeCount, 1);
  StopInProcess();

  // ... and the click on the panel item, in a program started afresh.
  std::remove(Path("SYS0001.SAS").c_str());
  StartInProcess();
  TypeSquare();
  Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_EQ(VolumeCount, 1);
  EXPECT_EQ(OperatorBlock(), direct);
}

TEST_F(Wiring, ViewingItemsMoveTheViewAsTheMenuBarItems) {
  struct Case {
    const char* Label;
    int MenuId;
  };
  const Case cases[] = {
      {"Top view", 715}, {"Front view", 716}, {"Side view", 717}, {"Isometric view", 714},
      {"Up", 722},       {"Down", 723},       {"Left", 724},      {"Right", 725},
      {"Zoomout", 730},
  };
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(714);
  const std::vector<float> start = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    SetViewMatrix(start.data());
    Script((std::string("panel Viewing ") + c.Label + "\n").c_str());
    const std::vector<float> byPanel = View();
    SetViewMatrix(start.data());
    Script(("menu " + std::to_string(c.MenuId) + "\n").c_str());
    const std::vector<float> byMenu = View();
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(byPanel[k], byMenu[k]) << k;
    // The item did something: a standard view or a shift of the start view.
    if (c.MenuId >= 722) {
      EXPECT_NE(byPanel, start);
    }
  }
}

TEST_F(Wiring, GeometryPlotDrawsTheLayersTheUserMarks) {
  StartInProcess();
  TypeSquare();
  ClearGeometryDisplayBit(0x7f);
  // The marks are clicked in the choice that "Plot" opens; "Curve" is marked from the start.
  Script("panel GEO PLOT Keypoint\npanel GEO PLOT Surface\npanel GEO PLOT Done\n"
         "panel GEOMETRY Plot\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_EQ(GeometryDisplayMask & (GeoLayerKeyPoints | GeoLayerCurves | GeoLayerSurfaces),
            GeoLayerKeyPoints | GeoLayerCurves | GeoLayerSurfaces);
  EXPECT_EQ(GeometryDisplayMask & GeoLayerFeatures, 0);
}

TEST_F(Wiring, ReopenedProjectKeepsItsRotatedView) {
  CopyExample("cantilever");
  ASSERT_EQ(RunQel(ModelPartOfScript("cantilever")), 0) << record;
  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(Base("cantilever")));
  RouteMenuCommand(714);
  for (int i = 0; i < 3; ++i) RouteMenuCommand(718);   // the tool bar's rotation steps
  const std::vector<float> rotated = View();
  float direction[3];
  GetViewDirection(direction);
  ASSERT_EQ(RouteMenuCommand(105), 1);   // File > Save Project
  StopInProcess();

  StartInProcess();
  // Another view in between, so that only the state file can bring the rotation back.
  RouteMenuCommand(715);
  ASSERT_NE(View(), rotated);
  ASSERT_TRUE(OpenSavedProject(Base("cantilever")));
  const std::vector<float> reopened = View();
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(reopened[k], rotated[k]) << k;
  float back[3];
  GetViewDirection(back);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(back[k], direction[k]) << k;
}

// The layers of the geometry picture and the mesh display words travel in the state file: the
// reopened project shows them again, and saving it unchanged writes the same state file.
TEST_F(Wiring, ReopenedProjectKeepsItsDisplaySelections) {
  CopyExample("cantilever");
  ASSERT_EQ(RunQel(ModelPartOfScript("cantilever")), 0) << record;
  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(Base("cantilever")));
  ClearGeometryDisplayBit(0x7f);
  Script("panel GEO PLOT Keypoint\npanel GEO PLOT Done\npanel GEOMETRY Plot\n");
  ASSERT_NE(GeometryDisplayMask & GeoLayerKeyPoints, 0);
  ASSERT_EQ(RouteMenuCommand(346), 1);   // Display > Nodes
  ASSERT_NE(MeshDisplayFlags & MeshNodesShown, 0u);
  const int mask = GeometryDisplayMask;
  const uint32_t flags = MeshDisplayFlags;
  ASSERT_EQ(RouteMenuCommand(105), 1);   // File > Save Project
  const std::string saved = ReadFile(Base("cantilever") + ".STA");
  ASSERT_EQ(saved.size(), 244u);
  int32_t word44 = 0, word52 = 0;
  std::memcpy(&word44, saved.data() + 44, 4);
  std::memcpy(&word52, saved.data() + 52, 4);
  EXPECT_EQ(word44, mask);
  EXPECT_EQ(static_cast<uint32_t>(word52), flags);
  StopInProcess();

  StartInProcess();
  ClearGeometryDisplayBit(0x7f);
  MeshDisplayFlags = 0;
  ASSERT_TRUE(OpenSavedProject(Base("cantilever")));
  EXPECT_EQ(GeometryDisplayMask, mask);
  EXPECT_EQ(MeshDisplayFlags, flags);
  ASSERT_EQ(RouteMenuCommand(105), 1);
  EXPECT_EQ(ReadFile(Base("cantilever") + ".STA"), saved) << "open, then save: the same state file";
}

}  // namespace
}  // namespace e2e
