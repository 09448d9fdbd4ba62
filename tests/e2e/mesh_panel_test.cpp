// The MESH panel in the program started in this process: "Generate" through its element-type
// and element menus, the ELEM PLOT choice, the SURFELM items and the node pickers, driven by
// script lines (panel clicks, dialog answers, window clicks) as a user's session drives them.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "e2e_fixture.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/Profile.h"
#include "graphics/graphics.h"
#include "mesh/mesh.h"
#include "results/ContourColour.h"
#include "results/PlotPipeline.h"
#include "shell/Dialogs.h"
#include "shell/ProjectFiles.h"
#include "shell/Journal.h"

namespace e2e {
namespace {

class MeshPanelRun : public ExampleRun {
 protected:
  // A w x h rectangle at the origin: one surface.
  static void TypeRectangle(float w, float h) {
    const float xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    char line[80];
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "PT,%d,%g,%g,0", i, xs[i], ys[i]);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, (i + 1) % 4);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    ASSERT_EQ(RunCommand("BD,0,4,0,1,2,3"), 1);
    ASSERT_EQ(RunCommand("SF,0,1,0"), 1);
    RouteMenuCommand(715);   // the top view, fitted
  }
  // Two 10 x 10 squares side by side sharing the edge x = 10.
  static void TypeTwoSquares() {
    const char* lines[] = {"PT,0,0,0,0",     "PT,1,10,0,0",  "PT,2,20,0,0",  "PT,3,20,10,0",
                           "PT,4,10,10,0",   "PT,5,0,10,0",  "SEG,0,0,1",    "SEG,1,1,4",
                           "SEG,2,4,5",      "SEG,3,5,0",    "SEG,4,1,2",    "SEG,5,2,3",
                           "SEG,6,3,4",      "BD,0,4,0,1,2,3", "BD,1,4,4,5,6,1", "SF,0,1,0",
                           "SF,1,1,1"};
    for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
    RouteMenuCommand(715);
  }
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  static std::string ClickAt(float x, float y, const char* button = "") {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) +
           (*button ? std::string(" ") + button : std::string()) + "\n";
  }
  static int Printed(const std::string& text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (text == MessageListLine(i)) return 1;
    return 0;
  }
  std::string JournalText() {
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }
  // "Generate" through "Plane Stress" with the element kind item, the region item and the
  // mesh length.
  static std::string PlaneStress(const char* kind, const char* region, const char* length) {
    std::string s = "panel MESH Plate Plane Stress\n";
    if (*kind) s += std::string("panel Plate ELEM ") + kind + "\n";
    s += std::string("panel Plate ELEM ") + region + "\npanel Plate ELEM Done\n";
    s += std::string("answer TESTDLG OK 1008=") + length + "\n";
    return s + "panel MESH Generate\n";
  }
  // Pixel of the window picture at a model point (0 when it lies outside).
  static int PixelAt(float x, float y) {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    raster::Image* img = WindowSurface();
    if (!img || px[0] < 0 || px[1] < 0 || px[0] >= img->width || px[1] >= img->height) return -1;
    return img->pixels[static_cast<size_t>(px[1]) * img->width + px[0]];
  }
};

// Without curves "Generate" is greyed: a click on it does nothing.
TEST_F(MeshPanelRun, GenerateWithoutCurvesIsGreyed) {
  StartInProcess();
  ResetMessageList();
  Script("panel MESH Generate\n");
  EXPECT_GE(ui::FindRecord("note: panel item greyed: MESH / Generate"), 0);
  EXPECT_FALSE(Printed("No gemetry."));
  EXPECT_EQ(NodeCount, 0);
}

// "Generate" starts a new mesh: the mark of an unrolled mesh, which greys the panel's Undo, goes.
TEST_F(MeshPanelRun, GenerateClearsTheUnrolledMeshMark) {
  StartInProcess();
  TypeRectangle(6, 4);
  BaseSurfaceMeshed = 1;
  Script("panel MESH Plate Plane Stress\npanel Plate ELEM Whole part\npanel Plate ELEM Done\n"
         "answer TESTDLG OK 1008=2\npanel MESH Generate\n");
  EXPECT_GT(ElementCount, 0);
  EXPECT_EQ(BaseSurfaceMeshed, 0);
}

// The element kind of the plate line: the last kind item in the order Triang3, Triang6, Quad4,
// Quad8 that is marked; Quad4 when none is chosen anew (its default mark).
TEST_F(MeshPanelRun, PlateWholePartComposesTheLineWithTheMarkedKind) {
  struct Case {
    const char* Items;   // kind items clicked, in order
    int Kind;
  };
  const Case cases[] = {{"Triang3,Quad4", 4}, {"Triang3", 3}, {"Quad8", 8}, {"", 4}};
  StartInProcess();
  TypeRectangle(6, 4);
  for (const Case& c : cases) {
    std::string s = "panel MESH Plate Plane Stress\n";
    std::string items = c.Items;
    for (size_t at = 0; !items.empty();) {
      const size_t comma = items.find(',', at);
      s += "panel Plate ELEM " + items.substr(at, comma == std::string::npos ? std::string::npos : comma - at) + "\n";
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    s += "panel Plate ELEM Whole part\npanel Plate ELEM Done\nanswer TESTDLG OK 1008=2\npanel MESH Generate\n";
    Script(s);
    char line[80];
    std::snprintf(line, sizeof line, "MPLATE,1,0,%d,0,2,", c.Kind);
    EXPECT_NE(JournalText().find(line), std::string::npos) << c.Items << "\n" << JournalText();
    ASSERT_EQ(RunCommand("DMESH"), 1);
  }
}

// A 6 x 4 rectangle in plane stress with the mesh length 1: 7 x 5 nodes and 6 x 4 quadrilaterals
// (counted by hand); the totals printed are the counts of the tables.
TEST_F(MeshPanelRun, PlaneStressRectangleReportsTheTableTotals) {
  StartInProcess();
  TypeRectangle(6, 4);
  ResetMessageList();
  Script(PlaneStress("", "Whole part", "1"));
  EXPECT_EQ(NodeCount, 35);
  EXPECT_EQ(ElementCount, 24);
  EXPECT_TRUE(Printed("The total number of nodes   :  <" + std::to_string(NodeCount) + ">"));
  EXPECT_TRUE(Printed("The total number of elements:  <" + std::to_string(ElementCount) + ">"));
  EXPECT_TRUE(Printed("Mesh is done. Done. Success."));
  EXPECT_EQ(PlaneType, 0);
}

TEST_F(MeshPanelRun, GenerateAtTheNodeLimitLeavesNoMesh) {
  StartInProcess();
  TypeRectangle(6, 4);
  MaxNodes = 20;   // the 35 nodes of the mesh do not fit
  ui::ClearRecord();
  Script(PlaneStress("", "Whole part", "1"));
  // One report, from the mesh command; Generate does not show it a second time.
  const int box = ui::FindRecord("Over the Limitation");
  ASSERT_GE(box, 0);
  EXPECT_LT(ui::FindRecord("Over the Limitation", box + 1), 0);
  EXPECT_NE(ui::RecordLine(box).find("The Node Limitation is 20 ("), std::string::npos) << ui::RecordLine(box);
  EXPECT_EQ(NodeCount, 0);
  EXPECT_EQ(ElementCount, 0);
  EXPECT_EQ(ElementGroupCount, 0);
}

TEST_F(MeshPanelRun, ChoiceLeftWithoutARegionDeletesNothingAndSaysSo) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "1"));
  ASSERT_EQ(NodeCount, 35);
  // A second Generate whose menu is cancelled keeps the mesh and reports it again.
  ResetMessageList();
  Script("panel MESH Generate\n");
  EXPECT_EQ(NodeCount, 35);
  EXPECT_TRUE(Printed("Mesh is done. Done. Success."));
}

// Without nodes "Plot" is greyed; the routine itself still says why when it is reached.
TEST_F(MeshPanelRun, PlotWithoutNodesIsGreyed) {
  StartInProcess();
  TypeRectangle(6, 4);
  ResetMessageList();
  Script("panel MESH Plot\n");
  EXPECT_GE(ui::FindRecord("note: panel item greyed: MESH / Plot"), 0);
  EXPECT_FALSE(Printed("Elements are not defined. Please select Mesh in PROCESS."));
}

TEST_F(MeshPanelRun, NumberItemTogglesTheNumberFlag) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  ASSERT_GT(NodeCount, 0);
  ResetMessageList();
  Script("panel ELEM PLOT Number On/Off\npanel ELEM PLOT Done\npanel MESH Plot\n");
  EXPECT_TRUE(Printed("The flag of element/node number is on."));
  EXPECT_EQ(NumberLabelFlag, 1);
  Script("panel ELEM PLOT Number On/Off\npanel ELEM PLOT Done\npanel MESH Plot\n");
  EXPECT_TRUE(Printed("The flag of element/node number is off."));
  EXPECT_EQ(NumberLabelFlag, 0);
}

// "Mass" draws its symbols over the picture as it stands; "Element" draws the mesh anew.
TEST_F(MeshPanelRun, ElemPlotMassDrawsOverThePicture) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  ASSERT_GT(NodeCount, 0);
  raster::Image* img = WindowSurface();
  ASSERT_NE(img, nullptr);
  // A mark where nothing of the mesh lies.
  const size_t at = static_cast<size_t>(img->height - 3) * img->width + 3;
  img->pixels[at] = 77;
  Script("panel ELEM PLOT Mass\npanel ELEM PLOT Done\npanel MESH Plot\n");
  EXPECT_EQ(img->pixels[at], 77) << "the mesh was drawn anew";
  EXPECT_EQ(MeshPlotMode, MeshPlotMasses);
  Script("panel ELEM PLOT Element\npanel ELEM PLOT Done\npanel MESH Plot\n");
  EXPECT_NE(img->pixels[at], 77);
  EXPECT_EQ(MeshPlotMode, MeshPlotElements);
}

// With the wireframe style, "ClearSurface" hides the picked surface and draws the elements of
// the surfaces still shown only.
TEST_F(MeshPanelRun, ClearSurfaceRedrawsOnlyTheShownSurfaces) {
  StartInProcess();
  TypeTwoSquares();
  Script(PlaneStress("", "Whole part", "5"));
  ASSERT_EQ(ElementCount, 8);
  RouteMenuCommand(313);   // Display > Elements
  const int background = PixelAt(2.5f, 9.0f);
  // Interior element edges x = 5 (surface 1) and x = 15 (surface 2).
  ASSERT_NE(PixelAt(5.0f, 2.5f), background);
  ASSERT_NE(PixelAt(15.0f, 2.5f), background);
  ResetMessageList();
  Script("panel SURFELM ClearSurface\n" + ClickAt(15.0f, 0.0f) + ClickAt(20.0f, 5.0f));
  EXPECT_TRUE(Printed("Pick a surface, then the element on it will be clear on the screen."));
  EXPECT_EQ(SurfaceElementDisplay[1], -1);
  EXPECT_EQ(SurfaceElementDisplay[0], 1);
  EXPECT_NE(PixelAt(5.0f, 2.5f), background);
  EXPECT_EQ(PixelAt(15.0f, 2.5f), background);
  EXPECT_TRUE(Printed("Done. Success."));
}

// Every node of the surface lies within reach: the first of its node list is taken, not the
// one under the pointer. The right button ends with "Done. Success." and -1.
TEST_F(MeshPanelRun, SurfaceNodePickerTakesTheFirstNodeInListOrder) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  const SurfaceRecord& s = SurfaceTable[0];
  ASSERT_GT(s.NodeCount, 2);
  const int32_t* list = ListPoolRange(s.NodeList, s.NodeCount);
  ASSERT_NE(list, nullptr);
  const int32_t last = list[s.NodeCount - 1];
  const int keep = PickTolerance;
  PickTolerance = 100000;
  ui::AddScriptText(ClickAt(NodeTable[last].X, NodeTable[last].Y).c_str());
  EXPECT_EQ(PickSurfaceNode(0), list[0]);
  // A reach of a few pixels takes the node under the pointer.
  PickTolerance = 3;
  ui::AddScriptText(ClickAt(NodeTable[last].X, NodeTable[last].Y).c_str());
  EXPECT_EQ(PickSurfaceNode(0), last);
  ui::AddScriptText(ClickAt(NodeTable[last].X, NodeTable[last].Y + 1.0f).c_str());
  EXPECT_EQ(PickSurfaceNode(0), -1) << "a click on no node";
  ResetMessageList();
  ui::AddScriptText(ClickAt(0, 0, "right").c_str());
  EXPECT_EQ(PickSurfaceNode(0), -1);
  EXPECT_TRUE(Printed("Done. Success."));
  EXPECT_EQ(CancelFlag, 0);
  PickTolerance = keep;
}

TEST_F(MeshPanelRun, CurveNodePickerTakesANodeOfTheCurve) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  const CurveRecord& c = CurveTable[1];   // x = 6
  const int32_t* list = ListPoolRange(c.NodeList, c.NodeCount);
  ASSERT_NE(list, nullptr);
  ASSERT_GE(c.NodeCount, 2);
  const int32_t n = list[1];
  ui::AddScriptText(ClickAt(NodeTable[n].X, NodeTable[n].Y).c_str());
  EXPECT_EQ(PickCurveNode(1), n);
  // A node of the mesh that is not on the curve is not taken.
  ui::AddScriptText(ClickAt(0, 0).c_str());
  EXPECT_EQ(PickCurveNode(1), -1);
}

TEST_F(MeshPanelRun, TrussCurvesArePickedUntilTheRightButton) {
  StartInProcess();
  TypeRectangle(6, 4);
  ResetMessageList();
  Script("panel MESH Plate Truss\npanel Truss ELEM Curve\npanel MESH Generate\n" + ClickAt(3, 0) +
         ClickAt(6, 2) + ClickAt(0, 0, "right"));
  const std::string j = JournalText();
  EXPECT_NE(j.find("MTRUSS,4,0,2,"), std::string::npos) << j;
  EXPECT_NE(j.find("MTRUSS,4,1,2,"), std::string::npos) << j;
  EXPECT_EQ(ElementCount, 2);   // one truss on each straight curve picked
  EXPECT_TRUE(Printed("Mesh is done. Done. Success."));
}

// The exclusion list holds 100 curves: the 101st pick ends the picking with a message, and the
// whole part is meshed without the listed curve.
TEST_F(MeshPanelRun, ExcludingStopsAtTheListCapacity) {
  StartInProcess();
  TypeRectangle(6, 4);
  std::string clicks;
  for (int i = 0; i <= MeshExclusionCapacity; ++i) clicks += ClickAt(3, 0);
  ResetMessageList();
  Script("panel MESH Plate Truss\npanel Truss ELEM Excluding\npanel MESH Generate\n" + clicks +
         ClickAt(0, 0, "right"));
  EXPECT_EQ(MeshExclusionList.Count, MeshExclusionCapacity);
  EXPECT_TRUE(Printed("No more than 100 entities can be left out of the mesh."));
  const std::string j = JournalText();
  EXPECT_NE(j.find("MBID,2,0,100,"), std::string::npos);
  EXPECT_EQ(j.find("MBID,2,0,101,"), std::string::npos);
  EXPECT_NE(j.find("MTRUSS,1,-1,2,"), std::string::npos);
  EXPECT_EQ(ElementCount, 3);
}

// A whole-part mesh after an exclusion empties the list through a journalled line, so that a
// replay of the journal does not leave the curve out again.
TEST_F(MeshPanelRun, WholePartAfterExcludingEmptiesTheListInTheJournal) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script("panel MESH Plate Truss\npanel Truss ELEM Excluding\npanel MESH Generate\n" + ClickAt(3, 0) +
         ClickAt(0, 0, "right"));
  ASSERT_EQ(ElementCount, 3);
  ASSERT_EQ(RunCommand("DMESH"), 1);
  Script("panel MESH Plate Truss\npanel Truss ELEM Whole part\npanel MESH Generate\n");
  EXPECT_EQ(ElementCount, 4);
  const std::string j = JournalText();
  const size_t reset = j.find("MBID,2,0,0,");
  ASSERT_NE(reset, std::string::npos) << j;
  EXPECT_NE(j.find("MTRUSS,1,-1,2,", reset), std::string::npos);
}

TEST_F(MeshPanelRun, ThreeNodeBeamsTakeTheTypedReferencePoint) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script("panel MESH Plate Beam\npanel Beam ELEM 3 Node\npanel Beam ELEM Whole part\n"
         "panel Beam ELEM Done\nanswer NOTE: Pick Node 3 No\n"
         "answer TestDlg_v3 OK 102=1 103=2 104=3\nanswer TESTDLG OK 1008=3\npanel MESH Generate\n");
  const std::string j = JournalText();
  EXPECT_NE(j.find("MBEAM,1,-1,3,1,2,3,3,"), std::string::npos) << j;
  EXPECT_FLOAT_EQ(LastMeshLength, 3.0f);
  EXPECT_GT(ElementCount, 0);
}

// A model of curved surfaces opens the surface-model menu, whose "CurveSurface" meshes them.
TEST_F(MeshPanelRun, SurfaceModelOffersTheCurvedSurfaceMenu) {
  StartInProcess();
  TypeRectangle(6, 4);
  SurfaceTable[0].Kind = SurfaceKindNeverMeshed;
  Script("panel MESH Type CurveSurface\npanel Shell ELEM Whole part\npanel Shell ELEM Done\n"
         "answer TESTDLG OK 1008=2\npanel MESH Generate\n");
  EXPECT_EQ(ModelDimension, 5);
  const std::string j = JournalText();
  EXPECT_NE(j.find("MWSHELL,1,-1,4,"), std::string::npos) << j;
}

TEST_F(MeshPanelRun, FemapModelIsNotMeshedAgain) {
  StartInProcess();
  TypeRectangle(6, 4);
  ProjectState.FemapLinkMode = 1;
  ResetMessageList();
  Script("panel MESH Plate Plane Stress\npanel MESH Generate\n");
  EXPECT_TRUE(Printed("FEMAP mesh cannot be modified."));
  EXPECT_EQ(NodeCount, 0);
  ProjectState.FemapLinkMode = 0;
}

// The truss choice ended without a region: the "Mesh Area" box, and nothing is meshed.
TEST_F(MeshPanelRun, TrussChoiceWithoutARegionAsksAgain) {
  StartInProcess();
  TypeRectangle(6, 4);
  ui::ClearRecord();
  Script("panel MESH Plate Truss\npanel Truss ELEM Done\npanel MESH Generate\n");
  EXPECT_GE(ui::FindRecord("Mesh typess is not defined. Please try again."), 0);
  EXPECT_EQ(NodeCount, 0);
  EXPECT_EQ(ElementCount, 0);
}

// A key point off the plane z = 0 makes a solid model; without volumes "Solid" says so.
TEST_F(MeshPanelRun, SolidWithoutVolumesSaysSo) {
  StartInProcess();
  TypeRectangle(6, 4);
  KeyPointTable[2].Z = 1.0f;
  ResetMessageList();
  Script("panel MESH Type Solid\npanel MESH Generate\n");
  EXPECT_EQ(ModelDimension, 4);
  EXPECT_TRUE(Printed("There is no volume meshed as solid element. "));
  EXPECT_EQ(NodeCount, 0);
}

// The display words each mode of the view's mesh display sets before its redraw.
TEST_F(MeshPanelRun, PlotModesSetTheirDisplayWords) {
  struct Case {
    int Mode;
    uint32_t Flags;   // MeshDisplayFlags after (shaded and depth bits)
    int EdgeMode, Painter;
  };
  const Case cases[] = {
      {MeshPlotElements, 0, 1, PlotModeShaded},
      {MeshPlotShaded, MeshShadedPicture | MeshShadedDepth, 1, PlotModeShaded},
      {MeshPlotSmooth, MeshShadedPicture | MeshShadedDepth, 1, PlotModeSmooth},
      {MeshPlotNoEdge, MeshShadedPicture, 2, PlotModeShaded},
  };
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  for (const Case& c : cases) {
    MeshPlotMode = c.Mode;
    ShadePainter = PlotModeShaded;
    EXPECT_EQ(ApplyMeshPlotMode(), c.Flags ? 1 : 0) << c.Mode;
    EXPECT_EQ(MeshDisplayFlags & (MeshShadedPicture | MeshShadedDepth), c.Flags) << c.Mode;
    EXPECT_EQ(ShadeEdgeMode, c.EdgeMode) << c.Mode;
    EXPECT_EQ(ShadePainter, c.Painter) << c.Mode;
  }
  MeshPlotMode = MeshPlotCleared;
  ApplyMeshPlotMode();
  EXPECT_EQ(SurfaceElementDisplay[0], -1);
}

// The shading colour is chosen in the dialog of its own template, whatever template name the
// last dialog left; the palette of the chosen scheme is copied over "PALETTE".
TEST_F(MeshPanelRun, ShadeColorOpensItsOwnDialog) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_GRID");
  Script("answer TESTDLG_SHADECOLOR OK 213=1\npanel MESH ShadeColor\n");
  EXPECT_EQ(ShadingScheme, 213);
  EXPECT_EQ(ReadFile(Path("PALETTE")), ReadFile(Path("red.plt")));
  // Cancelled: nothing changes.
  Script("answer TESTDLG_SHADECOLOR Cancel\npanel SURFELM ShadeColor\n");
  EXPECT_EQ(ShadingScheme, 213);
}

// "ElemFrame" hides every surface on its first use and shows the picked one.
TEST_F(MeshPanelRun, ElemFrameShowsThePickedSurfaceOnly) {
  StartInProcess();
  TypeTwoSquares();
  Script(PlaneStress("", "Whole part", "5"));
  RouteMenuCommand(313);
  ResetMessageList();
  Script("panel SURFELM ElemFrame\n" + ClickAt(15.0f, 0.0f) + ClickAt(20.0f, 5.0f));
  EXPECT_TRUE(Printed("Pick a surface, then the element on it will be shown on the screen."));
  EXPECT_EQ(SurfaceElementDisplay[0], -1);
  EXPECT_EQ(SurfaceElementDisplay[1], 1);
  EXPECT_EQ(SelectedSurfaces.Count, 1);
  EXPECT_EQ(SelectedSurfaces.Surfaces[0], 1);
  EXPECT_TRUE(Printed("Done. Success."));
}

// PICK "SurfaceNode": a surface (two of its edges), then nodes of that surface only; a click on a node of the
// other surface ends the picking, and the PICK menu ends with its own "Done. Success.".
TEST_F(MeshPanelRun, PickSurfaceNodeTakesNodesOfThePickedSurface) {
  StartInProcess();
  TypeTwoSquares();
  Script(PlaneStress("", "Whole part", "5"));
  ASSERT_GT(SurfaceTable[1].NodeCount, 0);
  auto nodeAt = [](float x, float y) {
    for (int32_t n = 0; n < NodeCount; ++n)
      if (NodeTable[n].X == x && NodeTable[n].Y == y) return n;
    return -1;
  };
  const int32_t corner = nodeAt(20.0f, 10.0f);
  ASSERT_GE(corner, 0);
  ResetMessageList();
  ui::ClearRecord();
  Script("panel PICK SurfaceNode\npanel MESH Pick\n" + ClickAt(15.0f, 0.0f) + ClickAt(20.0f, 5.0f) +
         ClickAt(20.0f, 10.0f) + ClickAt(0.0f, 10.0f));
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_TRUE(Printed("Pick a surface, then pick a node on it."));
  int nodeEchoes = 0, surfaceLines = 0;
  const std::string node = "Node <" + std::to_string(corner + 1) + "> x=20, y=10, z=0";
  for (int i = 0; i < MessageListCount(); ++i) {
    const std::string l = MessageListLine(i);
    if (l.rfind("Node <", 0) == 0) {
      ++nodeEchoes;
      EXPECT_EQ(l.rfind(node, 0), 0u) << l;
    }
    if (l.rfind("Surface 2,", 0) == 0) ++surfaceLines;
  }
  EXPECT_EQ(nodeEchoes, 1) << "the node of the other surface is not taken";
  EXPECT_EQ(surfaceLines, 1) << "the picked surface's information line";
  EXPECT_EQ(std::string(MessageListLine(0)), "Done. Success.");
}

// The shaded, hidden-line and "No edge" pictures of a unit cube of eight bricks in the isometric
// view show the three faces that look at the viewer and nothing of what lies behind them.
class BrickBlockPictures : public MeshPanelRun {
 protected:
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  float nearest[3] = {0, 0, 0}, farthest[3] = {0, 0, 0};

  void MeshBlock() {
    for (const char* l : {"PT,0,0,0,0", "PT,1,1,0,0", "PT,2,1,1,0", "PT,3,0,1,0", "SEG,0,0,1",
                          "SEG,1,1,2", "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"})
      ASSERT_EQ(RunCommand(l), 1) << l;
    const float up[3] = {0, 0, 1};
    ASSERT_EQ(ExtrudeSolid(0, up, 1.0f, GeneratorProfileExtrusion), 1);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1);
    ASSERT_EQ(ElementCount, 8);
    RouteMenuCommand(714);   // the isometric view, fitted
    for (int a = 0; a < 3; ++a) {
      lo[a] = hi[a] = (&NodeTable[0].X)[a];
      for (int32_t n = 0; n < NodeCount; ++n) {
        const float c = (&NodeTable[n].X)[a];
        lo[a] = std::min(lo[a], c);
        hi[a] = std::max(hi[a], c);
      }
    }
    // The corner nearest to the viewer and the one hidden behind the block.
    float best = 0, worst = 0;
    for (int k = 0; k < 8; ++k) {
      const float p[3] = {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]};
      float q[3];
      ViewTransformPoint(q, p);
      if (k == 0 || q[2] < best) best = q[2], std::copy(p, p + 3, nearest);
      if (k == 0 || q[2] > worst) worst = q[2], std::copy(p, p + 3, farthest);
    }
  }
  // A point a quarter of the block from `corner` along axes b and c (and on the corner's faces).
  static std::array<float, 3> Inward(const float* corner, const float* other, int b, int c) {
    std::array<float, 3> p = {corner[0], corner[1], corner[2]};
    p[b] += 0.25f * (other[b] - corner[b]);
    p[c] += 0.25f * (other[c] - corner[c]);
    return p;
  }
  // The point a quarter of the block from `corner` along axis a: on an edge of the block.
  static std::array<float, 3> OnEdge(const float* corner, const float* other, int a) {
    std::array<float, 3> p = {corner[0], corner[1], corner[2]};
    p[a] += 0.25f * (other[a] - corner[a]);
    return p;
  }
  static int Pixel(const std::array<float, 3>& p, int dx = 0, int dy = 0) {
    int px[2];
    ViewToPixel(px, p.data());
    raster::Image* img = WindowSurface();
    const int x = px[0] + dx, y = px[1] + dy;
    if (!img || x < 0 || y < 0 || x >= img->width || y >= img->height) return -1;
    return img->pixels[static_cast<size_t>(y) * img->width + x];
  }
  // The centre of an element face on each of the three faces through the nearest corner.
  std::array<int, 3> FrontFaceColours() {
    std::array<int, 3> out{};
    for (int a = 0; a < 3; ++a)
      out[a] = Pixel(Inward(nearest, farthest, (a + 1) % 3, (a + 2) % 3));
    return out;
  }
  // Whether the 3 x 3 pixels about the point hold the colour.
  static int Around(const std::array<float, 3>& p, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(p, dx, dy) == colour) return 1;
    return 0;
  }
};

TEST_F(BrickBlockPictures, OnlyTheFacesTowardTheViewerShow) {
  StartInProcess();
  MeshBlock();
  const int background = BackgroundFillIndex(BackgroundScheme);
  Script("panel MESH Plot\npanel ELEM PLOT No edge\npanel ELEM PLOT Done\n");
  const std::array<int, 3> noEdge = FrontFaceColours();
  RouteMenuCommand(314);   // Display > Shaded Element
  const std::array<int, 3> shaded = FrontFaceColours();
  Script("panel MESH Plot\npanel ELEM PLOT Shaded\npanel ELEM PLOT Done\n");
  const std::array<int, 3> elemPlotShaded = FrontFaceColours();
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(a);
    EXPECT_NE(noEdge[a], background);
    EXPECT_NE(shaded[a], ElementColourIndex) << "a face filled in the element colour";
    // Painted far to near or depth tested, the face toward the viewer is the one seen.
    EXPECT_EQ(shaded[a], noEdge[a]);
    EXPECT_EQ(elemPlotShaded[a], noEdge[a]);
    EXPECT_NE(shaded[a], shaded[(a + 1) % 3]) << "two faces in one colour";
  }
  // Shaded with edges: the edges of the hidden corner are not drawn over the front faces.
  for (int a = 0; a < 3; ++a) {
    const std::array<float, 3> hiddenEdge = OnEdge(farthest, nearest, a);
    EXPECT_FALSE(Around(hiddenEdge, EdgeLineColour)) << "hidden edge " << a << " shows";
  }

  Script("panel MESH Plot\npanel ELEM PLOT Hidden\npanel ELEM PLOT Done\n");
  EXPECT_EQ(HiddenLineFlag, 1);
  const std::array<int, 3> hidden = FrontFaceColours();
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(hidden[a], background) << "the face hides, it is not shaded";
    EXPECT_FALSE(Around(OnEdge(farthest, nearest, a), ElementColourIndex)) << "hidden edge shows";
    EXPECT_TRUE(Around(OnEdge(nearest, farthest, a), ElementColourIndex)) << "front edge missing";
  }
}

// The pictures the boundary conditions are picked and shown on carry the x (red) and y (green)
// axes: the redraw of the shown symbols (here before PICK PROP's edge picks) and the node picks
// of the seepage and electric node values.
TEST_F(MeshPanelRun, BoundaryConditionPicturesDrawTheAxes) {
  StartInProcess();
  // A plate away from the axes, so that no edge is drawn over them.
  for (const char* l : {"PT,0,2,2,0", "PT,1,8,2,0", "PT,2,8,6,0", "PT,3,2,6,0", "SEG,0,0,1", "SEG,1,1,2",
                        "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"})
    ASSERT_EQ(RunCommand(l), 1) << l;
  RouteMenuCommand(715);
  Script(PlaneStress("", "Whole part", "2"));
  const double step = GraphicsServices.GridStep();
  const float half = static_cast<float>((GraphicsServices.GridPixelsPerStep() < 30.0 ? 4.0 : 2.0) * step / 2.0);
  auto axisShown = [&](float x, float y, int colour) {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    const raster::Image* img = WindowSurface();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int cx = px[0] + dx, cy = px[1] + dy;
        if (img && cx >= 0 && cy >= 0 && cx < img->width && cy < img->height &&
            img->pixels[static_cast<size_t>(cy) * img->width + cx] == colour)
          return true;
      }
    return false;
  };
  for (const char* lines : {"panel PICK PROP Edge\npanel GPROP Pick\n", "panel SEEPAGE Nodal flow\n"}) {
    SCOPED_TRACE(lines);
    ClearGraphicsWindow(CurrentWindowIndex);
    ASSERT_FALSE(axisShown(half, 0.0f, ColourRed));
    Script(lines);
    EXPECT_TRUE(axisShown(half, 0.0f, ColourRed)) << "the x axis";
    EXPECT_TRUE(axisShown(0.0f, half, ColourGreen)) << "the y axis";
  }
}

// "Surface" meshes each picked surface once; a surface picked again is only reported.
TEST_F(MeshPanelRun, PlateSurfacesArePickedOneByOne) {
  StartInProcess();
  TypeTwoSquares();
  ResetMessageList();
  const std::string second = ClickAt(15.0f, 0.0f) + ClickAt(20.0f, 5.0f);
  Script("panel MESH Plate Plane Strain\npanel Plate ELEM Surface\npanel Plate ELEM Done\n"
         "answer TESTDLG OK 1008=5\npanel MESH Generate\n" + second + second + ClickAt(0, 0, "right"));
  const std::string j = JournalText();
  const size_t first = j.find("MPLATE,2,1,4,1,5,");
  ASSERT_NE(first, std::string::npos) << j;
  EXPECT_EQ(j.find("MPLATE,2,1,4,1,5,", first + 1), std::string::npos) << "meshed twice";
  EXPECT_EQ(ElementCount, 4);
  EXPECT_EQ(PlaneType, 1);
  EXPECT_TRUE(Printed("The surface 2 is meshed."));
  EXPECT_TRUE(Printed("Mesh is done. Done. Success."));
}

// The menu bar's Display items reach the same routines as the panel.
TEST_F(MeshPanelRun, DisplayMenuItemsShowTheMesh) {
  StartInProcess();
  TypeRectangle(6, 4);
  Script(PlaneStress("", "Whole part", "2"));
  ui::ClearRecord();
  RouteMenuCommand(313);
  EXPECT_EQ(MeshPlotMode, MeshPlotElements);
  RouteMenuCommand(346);
  EXPECT_TRUE(MeshDisplayFlags & MeshNodesShown);
  RouteMenuCommand(314);
  EXPECT_EQ(MeshPlotMode, MeshPlotShaded);
  EXPECT_TRUE(MeshDisplayFlags & MeshShadedPicture);
  RouteMenuCommand(315);
  EXPECT_EQ(MeshPlotMode, MeshPlotCleared);
  EXPECT_EQ(SurfaceElementDisplay[0], -1);
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
}

}  // namespace
}  // namespace e2e
