// The result commands on a two-bar truss solved by the engine: the menu-bar displacement ids
// and the RESULTS panel with its DISPLACEMENT pop-up and DISP PLOT menu draw the contour of each
// component; the load-case question defaults to the stored cases and refuses cases the file
// does not hold; LC_Combine, the contour range, the special contour and the animation speed
// commands; a missing result file gives its message and no picture.
#include "listings/Listings.h"
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine_inputs.h"
#include "mesh/mesh.h"
#include "plot_fixture.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/properties.h"
#include "result_fixture.h"

namespace {

const double E = 200000.0, A = 100.0, alpha = 1.2e-5, a = 3.0, h = 4.0, P = 1000.0, T = 50.0;
const double L = std::sqrt(a * a + h * h), s = h / L;
const double ForceY = -P * L / (2 * E * A * s * s);  // apex Y displacement, case 1
const double ThermalY = -alpha * T * L / s;           // apex Y displacement, case 2

std::string TwoBarInput() { return engineinputs::TwoBarInput(E, A, alpha, a, h, P, T); }

class ResultCommandTest : public plottest::PlotTest {
 protected:
  static std::string EngineFolder;
  static int EngineStatus;

  // One engine run for the whole suite, before any window of the main program exists.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/qel_rcmd_engine_XXXXXX";
    EngineFolder = mkdtemp(pattern);
    const std::string project = EngineFolder + "/model";
    std::string capture;
    EngineStatus = engineinputs::RunEngineInFolder(EngineFolder, project, "10,10,60,16000,8",
                                                  TwoBarInput(), &capture);
    ui::ResetUi();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(EngineFolder, ec);
  }

  void SetUp() override {
    ASSERT_EQ(EngineStatus, 0) << "the engine run of the truss failed";
    PlotTest::SetUp();
    ResetResultCommands();
    ResetProcessPanels();
    ResetMenuActions();
    RegisterResultCommands();
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(OpenProcessMenu(), 1);
    std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss", folder.c_str());
    // The model the engine solved: three nodes, two truss elements in one truss group.
    NodeCount = 0;
    Node(-a, 0);
    Node(a, 0);
    Node(0, -h);
    for (int e = 0; e < 2; ++e) {
      ElementRecord& r = ElementTable[ElementCount++];
      r = ElementRecord{};
      r.InUse = 1;
      r.TypeCode = ElementTypeTruss;
      r.NodeCount = 2;
      r.Nodes[0] = e;
      r.Nodes[1] = 2;
    }
    ElementGroupTable[0] = ElementGroupRecord{};
    ElementGroupTable[0].ElementKind = 1;
    ElementGroupCount = 1;
    ControlRecord = ControlRecordData{};
    SetAnalysesSetUp(1);
    AnalysisType = 0;
    ResetMessageList();
    ui::ClearRecord();
  }
  void TearDown() override {
    ResetResultCommands();
    ResetProcessPanels();
    ResetMenuActions();
    ElementGroupCount = 0;
    PlotTest::TearDown();
  }

  // The engine's result files under the project's name.
  void CopyResults() {
    for (const auto& f : std::filesystem::directory_iterator(EngineFolder)) {
      const std::string name = f.path().filename().string();
      if (name.rfind("model.", 0) == 0)
        std::filesystem::copy_file(f.path(), Path(("Truss." + name.substr(6)).c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }
  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }
  static void AnswerCase(int number) { Script("answer TestDlg OK 1008=" + std::to_string(number)); }
  static std::string Top() { return MessageListCount() > 0 ? MessageListLine(0) : ""; }
  static bool Printed(const std::string& text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (text == MessageListLine(i)) return true;
    return false;
  }
  static float MaxOf(int slot) {
    float m = ResultArrays[slot][0];
    for (int i = 1; i < NodeCount; ++i) m = std::fmax(m, ResultArrays[slot][i]);
    return m;
  }
  static float MinOf(int slot) {
    float m = ResultArrays[slot][0];
    for (int i = 1; i < NodeCount; ++i) m = std::fmin(m, ResultArrays[slot][i]);
    return m;
  }
  // A contour of the slot is on screen: range and colour bar of that component.
  static void ExpectContourOf(int slot, const char* title) {
    ASSERT_EQ(ResultLoaded, 1);
    EXPECT_EQ(ResultComponent, slot);
    EXPECT_FLOAT_EQ(ContourRange.Maximum, MaxOf(slot));
    EXPECT_FLOAT_EQ(ContourRange.Minimum, MinOf(slot));
    EXPECT_EQ(std::string(LastColourBar.Title).rfind(title, 0), 0u) << LastColourBar.Title;
    ASSERT_GT(LastColourBar.Count, 0);
    char top[LegendLabelSize];
    if (UniformContourRange(ContourRange.Maximum, ContourRange.Minimum)) {
      // A component that does not vary: one box, its value to six digits.
      EXPECT_EQ(LastColourBar.Count, 1);
      FormatBarLabelDigits(top, sizeof top, 0.5 * (double(ContourRange.Maximum) + ContourRange.Minimum), 5);
    } else {
      FormatBarLabel(top, sizeof top, ContourRange.Maximum);
    }
    EXPECT_STREQ(LastColourBar.Labels[0], top);
    EXPECT_GT(Count(Picture(), ContourColourTable[0]) + Count(Picture(), ContourColourTable[59]), 0);
  }
  void ExpectUndeformed() {
    EXPECT_FLOAT_EQ(NodeTable[2].X, 0.0f);
    EXPECT_FLOAT_EQ(NodeTable[2].Y, static_cast<float>(-h));
  }
};

std::string ResultCommandTest::EngineFolder;
int ResultCommandTest::EngineStatus = 1;

TEST_F(ResultCommandTest, MenuBarIdsDrawEveryDisplacementComponent) {
  CopyResults();
  const struct {
    int Id, Case;
    const char* Title;
    double ApexY;
  } rows[] = {
      {601, 1, "Displace X", ForceY}, {602, 1, "Displace Y", ForceY}, {603, 2, "Displace Z", ThermalY},
      {604, 1, "Rotation X", ForceY}, {607, 2, "Sqrt XYZ", ThermalY},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Id);
    AnswerCase(r.Case);
    EXPECT_EQ(RouteMenuCommand(r.Id), 1);
    EXPECT_EQ(ResultKind, ResultKindDisplacement);
    EXPECT_EQ(CurrentResultStep, r.Case - 1);
    EXPECT_EQ(ViewContentMode, 3);
    ExpectContourOf(r.Id - 601, r.Title);
    EXPECT_NEAR(ResultArrays[1][2], r.ApexY, 1e-6 * std::fabs(r.ApexY));
    // The shape was drawn deformed and put back.
    ExpectUndeformed();
    EXPECT_EQ(NodesDeformed(), 0);
  }
  EXPECT_EQ(LastResultRequest.Kind, ResultKindDisplacement);
  EXPECT_EQ(LastResultRequest.Component, 6);
}

TEST_F(ResultCommandTest, PanelPopupAndPlotMenuSetComponentAndDeformation) {
  CopyResults();
  const struct {
    const char* Deform;
    const char* Component;
    int DeformMode, Slot;
    const char* Title;
  } rows[] = {
      {"Undeformed", "X displacement", 0, 0, "Displace X"},
      {"Real Deformed", "Y displacement", 2, 1, "Displace Y"},
      {"Adjust Deformed", "DispXYZ", 1, 6, "Sqrt XYZ"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Component);
    ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "Plot"), 1);
    ASSERT_EQ(ClickPanelItem("DISP PLOT", r.Deform), 1);
    ASSERT_EQ(ClickPanelItem("DISP PLOT", r.Component), 1);
    ASSERT_EQ(ClickPanelItem("DISP PLOT", "Done"), 1);
    AnswerCase(1);
    ASSERT_EQ(ClickPanelItem("RESULTS", "Displacement"), 1);
    EXPECT_EQ(DeformMode, r.DeformMode);
    EXPECT_EQ(PlotRequestWord(PlotWordDeformMode), r.DeformMode);
    EXPECT_EQ(PlotRequestWord(PlotWordComponent), r.Slot);
    EXPECT_STREQ(ResultUnitLabel, LegendUnitName(0));
    ExpectContourOf(r.Slot, r.Title);
    ExpectUndeformed();
  }
  // Undeformed and then Real Deformed in one visit: the later item wins.
  ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "Plot"), 1);
  ASSERT_EQ(ClickPanelItem("DISP PLOT", "Undeformed"), 1);
  ASSERT_EQ(ClickPanelItem("DISP PLOT", "Done"), 1);
  AnswerCase(1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Displacement"), 1);
  EXPECT_EQ(DeformMode, 0);

  // An element picture releases the result; Quit draws nothing.
  ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "ElemWire"), 1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Displacement"), 1);
  EXPECT_EQ(ResultComponent, 41);
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_EQ(PlotRequestWord(PlotWordElementWire), 1);
  ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "Quit"), 1);
  EXPECT_EQ(ResultMenuDriver("DISPLACEMENT", 1), 0);
}

TEST_F(ResultCommandTest, LoadCaseQuestionDefaultsToStoredCasesAndRefusesOthers) {
  CopyResults();
  // First question: case 1; the next offers the case answered last.
  AnswerCase(2);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_GE(ui::FindRecord("\"Load case number [1]: \""), 0);
  // The question's list offers the stored cases.
  int listed[8] = {};
  ASSERT_NE(DialogServices.ResultLoadCases, nullptr);
  EXPECT_EQ(DialogServices.ResultLoadCases(listed, 8), 2);
  EXPECT_EQ(listed[0], 1);
  EXPECT_EQ(listed[1], 2);
  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_GE(ui::FindRecord("\"Load case number [2]: \""), 0);
  ASSERT_EQ(ResultLoaded, 1);

  // Cases the file does not hold are refused before anything is loaded or drawn.
  for (int typed : {3, 0, 52, -4}) {
    SCOPED_TRACE(typed);
    ReleaseResult();
    const raster::Image before = Picture();
    AnswerCase(typed);
    EXPECT_EQ(RouteMenuCommand(602), 0);
    EXPECT_EQ(Top(), "Load case number <" + std::to_string(typed) + "> doesn't exist!");
    EXPECT_EQ(ResultLoaded, 0);
    EXPECT_TRUE(SamePixels(before, Picture()));
  }
  // A cancelled question loads nothing.
  EXPECT_EQ(RouteMenuCommand(602), 0);
  EXPECT_EQ(ResultLoaded, 0);
}

TEST_F(ResultCommandTest, OneStoredCaseIsDrawnWithoutAQuestion) {
  // Only case 2 solved: it is the case drawn, and nobody is asked.
  std::vector<double> values(18, 0.0);
  values[6 * 2 + 1] = -0.5;
  rt::CaseFileImage(3, {{2, 1.0, values}}).Save(Path("Truss.DIS"));
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_LT(ui::FindRecord("Load case number"), 0);
  EXPECT_EQ(CurrentResultStep, 1);
  ExpectContourOf(1, "Displace Y");
  EXPECT_FLOAT_EQ(ResultArrays[1][2], -0.5f);
  int listed[8] = {};
  EXPECT_EQ(DialogServices.ResultLoadCases(listed, 8), 1);
  EXPECT_EQ(listed[0], 2);
}

TEST_F(ResultCommandTest, MissingResultFileGivesItsMessageAndNoPicture) {
  const raster::Image before = Picture();
  EXPECT_EQ(RouteMenuCommand(603), 0);
  EXPECT_EQ(Top(), "No results, please run static analysis.");
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_TRUE(SamePixels(before, Picture()));
  // The same from the panel.
  ResetMessageList();
  ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "Plot"), 1);
  ASSERT_EQ(ClickPanelItem("DISP PLOT", "Done"), 1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Displacement"), 1);
  EXPECT_TRUE(Printed("No results, please run static analysis."));
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_TRUE(SamePixels(before, Picture()));
  // Buckling has its own message.
  ResetMessageList();
  EXPECT_EQ(RouteMenuCommand(636), 0);
  EXPECT_EQ(Top(), "No results, please run buckling analysis.");
}

TEST_F(ResultCommandTest, StressOfATrussModelIsRefusedBeforeAnyQuestion) {
  CopyResults();
  EXPECT_EQ(RouteMenuCommand(616), 0);
  EXPECT_EQ(Top(), "It cannot draw stress contour for truss element.");
  EXPECT_LT(ui::FindRecord("dialog:"), 0);
  ElementGroupTable[0].ElementKind = 2;
  EXPECT_EQ(RouteMenuCommand(610), 0);
  EXPECT_EQ(Top(), "It cannot draw stress contour for beam element.");
  // The stress pop-up's plot menu says the same in its own words.
  EXPECT_EQ(StressPlotMenu(2), 0);
  EXPECT_EQ(Top(), "Plot and Animation are not available for beam stress");
  // Time History of a stress is a steady problem.
  ElementGroupTable[0].ElementKind = 3;
  ResetMessageList();
  EXPECT_EQ(ResultTimeHistory(2), 0);
  EXPECT_EQ(Top(), "This is the steady state problem.");
}

TEST_F(ResultCommandTest, CombinationIsDrawnWithoutAskingUntilAStepQuestion) {
  CopyResults();
  Script("answer TestDlg OK 1008=2");
  Script("answer TestDlg_lcase OK 102=1 103=1.0");
  Script("answer TestDlg_lcase OK 102=9 103=1.0");    // not stored: the entry is asked again
  Script("answer TestDlg_lcase OK 102=2 103=-1.0");
  ASSERT_EQ(ClickPanelItem("RESULTS", "LC_Combine"), 1);
  EXPECT_EQ(CombinationActive, 1);
  EXPECT_TRUE(Printed("Load case number <9> doesn't exist!"));
  EXPECT_GE(ui::FindRecord("\"Input 2nd Load Case\""), 0);
  EXPECT_EQ(PlotRequestWord(PlotWordCombinationCount), 2);
  EXPECT_EQ(PlotRequestWord(PlotWordFirstCase + 1), 1);
  ui::ClearRecord();
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_LT(ui::FindRecord("Load case number"), 0);
  EXPECT_NEAR(ResultArrays[1][2], static_cast<float>(ForceY) - static_cast<float>(ThermalY), 1e-6);
  // A mode question (cancelled here) ends the combination: the next plot asks again.
  EXPECT_EQ(RouteMenuCommand(626), 0);
  EXPECT_EQ(CombinationActive, 0);
  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_GE(ui::FindRecord("Load case number"), 0);
  EXPECT_NEAR(ResultArrays[1][2], ForceY, 1e-6 * std::fabs(ForceY));

  // A count above the combination's room is refused; a cancelled count keeps what was there.
  Script("answer TestDlg OK 1008=11");
  EXPECT_EQ(LoadCaseCombineDialog(), 0);
  EXPECT_EQ(CombinationActive, 0);
  EXPECT_EQ(LoadCaseCombineDialog(), 0);
  EXPECT_EQ(LoadCaseCombination.Count, 1);
}

TEST_F(ResultCommandTest, ContourRangesApplyToTheNextPictureOnly) {
  CopyResults();
  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  const float lowest = MinOf(1);
  ASSERT_LT(lowest, -1e-6f);
  // The clamp: the same result is loaded and drawn again with the values clamped.
  const float bound = lowest / 2;
  char lower[32];
  std::snprintf(lower, sizeof lower, "%.9g", static_cast<double>(bound));
  Script(std::string("answer VALUE_RANGE OK 102=1 103=") + lower);
  EXPECT_EQ(RouteMenuCommand(617), 1);
  EXPECT_GE(ui::FindRecord("\"Set Contour Plot Range\""), 0);
  ASSERT_EQ(ResultLoaded, 1);
  EXPECT_NEAR(MinOf(1), bound, 1e-6);
  EXPECT_EQ(RangeClampPending, 0);
  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_FLOAT_EQ(MinOf(1), lowest);
  // The fixed legend range.
  Script("answer VALUE_RANGE OK 102=0.5 103=-0.5");
  EXPECT_EQ(RouteMenuCommand(664), 1);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 0.5f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, -0.5f);
  EXPECT_EQ(FixedContourRange.Set, 0);
  // Cancel: nothing pending.
  EXPECT_EQ(RouteMenuCommand(617), 0);
  EXPECT_EQ(RangeClampPending, 0);
}

TEST_F(ResultCommandTest, SpecialContourAndAnimationSpeedDrawNothing) {
  CopyResults();
  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  Script("answer SPECIAL_CONTOUR OK 1008=yellow 103=3.7");
  EXPECT_EQ(RouteMenuCommand(619), 1);
  EXPECT_EQ(SpecialContour.ColourIndex, 14);
  EXPECT_EQ(SpecialContour.Count, 3);
  EXPECT_EQ(ResultLoaded, 0);
  // The next range command has nothing to draw.
  const raster::Image before = Picture();
  Script("answer VALUE_RANGE OK 102=1 103=0");
  EXPECT_EQ(RouteMenuCommand(664), 1);
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_TRUE(SamePixels(before, Picture()));
  // Special contour offers the last colour; Cancel ends the special colour.
  ui::ClearRecord();
  EXPECT_EQ(SpecialContourCommand(), 0);
  EXPECT_STREQ(SpecialContourColourName, "yellow");
  EXPECT_GE(ui::FindRecord("103=\"3\""), 0);
  EXPECT_EQ(SpecialContour.Count, 0);
  const struct {
    const char* Name;
    int Index;
  } colours[] = {{"Brown", 6}, {"LIGHTMAGENTA", 13}, {"darkwhite", 7}, {"Orange", 15}};
  for (const auto& c : colours) EXPECT_EQ(SpecialContourColourIndex(c.Name), c.Index) << c.Name;

  AnswerCase(1);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  Script("answer TestDlg OK 1008=300");
  EXPECT_EQ(RouteMenuCommand(663), 1);
  EXPECT_EQ(AnimationSettings.Interval, 300);
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_EQ(RouteMenuCommand(663), 1);   // cancelled: unchanged
  EXPECT_EQ(AnimationSettings.Interval, 300);
}

TEST_F(ResultCommandTest, StepQuestionsAreBoundedByAnalysisAndFile) {
  ControlRecord.Eigenvalues = 2;
  ControlRecord.DynamicSteps = 5;
  const struct {
    int Kind, Typed, Result, Step;
    const char* Message;
  } rows[] = {
      {3, 0, 0, -1, "The number of eigenvalues is out of the limitation! <2>."},
      {3, 3, 0, -1, "The number of eigenvalues is out of the limitation! <2>."},
      {3, 2, 1, 1, nullptr},
      {5, -5, 1, 0, nullptr},
      {5, 6, 0, -1, "The number of time steps is out of the limitation! <5>."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Typed);
    CurrentResultStep = -1;
    CombinationActive = 1;
    AnswerCase(r.Typed);
    EXPECT_EQ(AskResultStep(r.Kind), r.Result);
    EXPECT_EQ(CombinationActive, 0);
    EXPECT_EQ(CurrentResultStep, r.Step);
    if (r.Message) {
      EXPECT_EQ(Top(), r.Message);
    }
  }
  // A mode file holding one mode bounds the question below the analysis word.
  rt::EigenImage(3, 6, 1, {100.0}, std::vector<int32_t>(18, 0), {std::vector<double>(6, 0.0)})
      .Save(Path("Truss.EIG"));
  AnswerCase(2);
  EXPECT_EQ(AskResultStep(3), 0);
  EXPECT_EQ(Top(), "The number of eigenvalues is out of the limitation! <1>.");
  // A steady thermal result has no question.
  ControlRecord.HeatTimeSteps = 1;
  ui::ClearRecord();
  EXPECT_EQ(AskResultStep(6), 1);
  EXPECT_EQ(CurrentResultStep, 0);
  EXPECT_LT(ui::FindRecord("Input time step number "), 0);
}

// At Node on the solved truss: the supports carry the statics reactions read from the
// listing's force balance (each bar carries P L / 2h; a support takes P/2 vertically and
// P a / 2h sideways), the free apex none, and its displacement is the closed-form one.
TEST_F(ResultCommandTest, AtNodeShowsReactionsAndDisplacementsOfThePickedNodes) {
  CopyResults();
  ViewTop();
  auto click = [](int node) {
    const float p[3] = {NodeTable[node].X, NodeTable[node].Y, NodeTable[node].Z};
    int q[2];
    ViewToPixel(q, p);
    Script("click " + std::to_string(q[0]) + " " + std::to_string(q[1]));
  };
  ASSERT_EQ(ClickPanelItem("DISPLACEMENT", "At Node"), 1);
  AnswerCase(1);
  click(0);
  click(2);
  Script("click 1 1 right");
  ASSERT_EQ(ClickPanelItem("RESULTS", "Displacement"), 1);
  EXPECT_EQ(ResultLoaded, 0);   // an At Node picture releases its result
  ExpectUndeformed();
  // Newest on top: the end, then the apex's three lines, then the support's.
  ASSERT_GE(MessageListCount(), 7);
  EXPECT_EQ(Top(), "Done. Success.");
  double f[6] = {}, d[3] = {};
  ASSERT_EQ(std::sscanf(MessageListLine(6),
                        "Reaction Force: Fx =%lf, Fy =%lf, Fz =%lf [%*[^]]]; Moment Mx=%lf, My=%lf, Mz=%lf",
                        &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 6)
      << MessageListLine(6);
  const double sideways = P * a / (2 * h), vertical = P / 2;
  EXPECT_NEAR(std::fabs(f[0]), sideways, 1e-3 * sideways);
  EXPECT_NEAR(std::fabs(f[1]), vertical, 1e-3 * vertical);
  EXPECT_EQ(f[2], 0.0);
  EXPECT_EQ(std::string(MessageListLine(4)).rfind("Node <1> x=-3, y=0, z=0 [", 0), 0u);
  ASSERT_EQ(std::sscanf(MessageListLine(3),
                        "Reaction Force: Fx =%lf, Fy =%lf, Fz =%lf", &f[0], &f[1], &f[2]), 3);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_EQ(f[1], 0.0);
  ASSERT_EQ(std::sscanf(MessageListLine(2), "Displacements: Dx=%lf, Dy=%lf, Dz=%lf", &d[0], &d[1], &d[2]), 3)
      << MessageListLine(2);
  EXPECT_NEAR(d[1], ForceY, 1e-4 * std::fabs(ForceY));
  EXPECT_NEAR(d[0], 0.0, 1e-9);
  EXPECT_EQ(std::string(MessageListLine(1)).rfind("Node <3> x=0, y=-4, z=0 [", 0), 0u);
}

TEST_F(ResultCommandTest, ListResultsOpensTheResultListAndUnsolvedFieldsAreRefused) {
  CopyResults();
  ASSERT_EQ(ClickPanelItem("RESULTS", "List Results"), 1);
  ASSERT_NE(ResultListWindow, 0);
  EXPECT_EQ(ui::WindowTitle(ResultListWindow), "List Analysis Results");
  ResetResultList();
  // A seepage result that was never solved: no picture, the load is refused.
  const raster::Image before = Picture();
  EXPECT_EQ(RouteMenuCommand(662), 1);
  EXPECT_EQ(ResultLoaded, 0);
  EXPECT_TRUE(SamePixels(before, Picture()));
}

// The field results of the menu bar and the TEMPERATURE pop-up: the nodal value and the flux
// -k g of the two bars meeting at the apex, averaged there, drawn as contours.
TEST_F(ResultCommandTest, FieldResultsAreDrawnFromTheirFiles) {
  ASSERT_NE(MaterialTable, nullptr);
  MaterialTable[0] = MaterialRecord{};
  MaterialTable[0].MaterialKind = MaterialIsotropic;
  MaterialTable[0].Constants[4] = 2.0f;   // KX
  MaterialTable[0].Constants[6] = 0.5f;   // KE
  MaterialTable[0].Constants[7] = 1e-3f;  // KS
  MaterialCount = 1;
  auto fieldFiles = [&](const char* values, const char* gradients) {
    rt::BlockImage v;
    v.Int(0, 3);
    v.Int(4, 1);
    const double t[3] = {10.0, 20.0, 40.0};
    v.Put(8, t, sizeof t);
    v.Save(Path(values));
    rt::BlockImage g;
    for (int e = 0; e < 2; ++e) {
      const int64_t at = 288 * e;
      g.Put(at + 287, "", 1);
      g.Int(at, e + 1);
      g.Int(at + 4, 1);
      g.Int(at + 8, 3);                // the apex
      g.Real(at + 12, 0.0);
      g.Real(at + 20, e == 0 ? -1.0 : -3.0);
      g.Real(at + 28, 0.0);
    }
    g.Save(Path(gradients));
  };
  fieldFiles("Truss.TEM", "Truss.TGD");
  fieldFiles("Truss.ELC", "Truss.VGD");
  fieldFiles("Truss.SEE", "Truss.SGD");
  ControlRecord.HeatTimeSteps = 1;   // steady: no step question
  const struct {
    int Id, Kind;
    const char* Title;
    float ApexFluxY;
  } rows[] = {
      {660, ResultKindThermal, "Temperature", 4.0f},
      {661, ResultKindElectric, "Voltage", 1.0f},
      {662, ResultKindSeepage, "Head", 0.002f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Id);
    EXPECT_EQ(RouteMenuCommand(r.Id), 1);
    EXPECT_EQ(ResultKind, r.Kind);
    ExpectContourOf(0, r.Title);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 40.0f);
    EXPECT_FLOAT_EQ(ResultArrays[2][2], r.ApexFluxY);
    EXPECT_FLOAT_EQ(ResultArrays[2][0], 0.0f);
  }
  ASSERT_EQ(ClickPanelItem("TEMPERATURE", "Plot"), 1);
  ASSERT_EQ(ClickPanelItem("TEMP PLOT", "TGradient Y"), 1);
  ASSERT_EQ(ClickPanelItem("TEMP PLOT", "Done"), 1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Temperature"), 1);
  EXPECT_EQ(ResultKind, ResultKindThermal);
  ExpectContourOf(2, "Heat Flux Y");
  EXPECT_FLOAT_EQ(ResultArrays[4][2], 16.0f);
  // The HEAD pop-up and its plot menu, then RESULTS Seepage: the chosen velocity.
  ASSERT_EQ(ClickPanelItem("HEAD", "Plot"), 1);
  ASSERT_EQ(ClickPanelItem("HEAD PLOT", "Velocity Y"), 1);
  ASSERT_EQ(ClickPanelItem("HEAD PLOT", "Done"), 1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Seepage"), 1);
  EXPECT_EQ(ResultKind, ResultKindSeepage);
  ExpectContourOf(2, "Velocity Y");
  ASSERT_EQ(ClickPanelItem("VOLTAGE", "Plot"), 1);
  ASSERT_EQ(ClickPanelItem("ELE PLOT", "Current Y"), 1);
  ASSERT_EQ(ClickPanelItem("ELE PLOT", "Done"), 1);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Electric"), 1);
  EXPECT_EQ(ResultKind, ResultKindElectric);
  ExpectContourOf(2, "Current Y");
  EXPECT_FLOAT_EQ(ResultArrays[2][2], 1.0f);
  // The same item as a script line reaches the electric result.
  Script("menu 661");
  ui::RunScriptToEnd();
  EXPECT_EQ(ResultKind, ResultKindElectric);
  ExpectContourOf(0, "Voltage");
}

// The engine's own listing and element file of the two-bar truss: the support reactions of the
// force balance (statics: each bar carries P / (2 sin) = 625, so the supports take -+375 and 500)
// and the volume 2 A L of the bars with their centre of gravity halfway down.
TEST_F(ResultCommandTest, ReactionsAndMassOfTheSolvedTruss) {
  CopyResults();
  ResultComponent = ComponentAtNodeDisplacement;
  ASSERT_EQ(SetSingleLoadCase(0), 1);
  ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
  ASSERT_NE(ResultArrays[16], nullptr);
  const double F = P / (2 * s), Rx = F * a / L, Ry = F * h / L;
  EXPECT_NEAR(ResultArrays[11][0], -Rx, 1e-3 * Rx);
  EXPECT_NEAR(ResultArrays[12][0], Ry, 1e-3 * Ry);
  EXPECT_NEAR(ResultArrays[11][1], Rx, 1e-3 * Rx);
  EXPECT_NEAR(ResultArrays[12][1], Ry, 1e-3 * Ry);
  EXPECT_FLOAT_EQ(ResultArrays[11][2], 0.0f);   // the free apex has no reaction
  EXPECT_FLOAT_EQ(ResultArrays[12][2], 0.0f);

  ASSERT_NE(MaterialTable, nullptr);
  MaterialTable[0] = MaterialRecord{};
  MaterialTable[0].MaterialKind = MaterialIsotropic;
  MaterialTable[0].Constants[3] = 7.85e-9f;   // DENS
  MaterialCount = 1;
  double volume = 0, mass = 0, centre[3] = {9, 9, 9};
  ASSERT_EQ(ReadElementVolumes(&volume, &mass, centre), 1);
  EXPECT_NEAR(volume, 2 * A * L, 1e-6 * 2 * A * L);
  EXPECT_NEAR(mass, 7.85e-9 * 2 * A * L, 1e-6 * 7.85e-9 * 2 * A * L);
  EXPECT_NEAR(centre[0], 0.0, 1e-6);
  EXPECT_NEAR(centre[1], -h / 2, 1e-6);
  EXPECT_NEAR(centre[2], 0.0, 1e-6);
}

}  // namespace

namespace {

TEST_F(ResultCommandTest, NonlinearStepsBeyondTheFileAreRefused) {
  AnalysisType = 13;
  // Two stored steps, ended by the second and third block.
  std::vector<rt::CaseBlock> blocks;
  for (int b = 0; b < 3; ++b) {
    std::vector<double> v(18, 0.0);
    v[6 * 2 + 1] = -0.1 * (b + 1);
    blocks.push_back({0, 0.5 * (b + 1), v});
  }
  rt::NonlinearImage(3, 10, blocks, {1, 2}).Save(Path("Truss.NLU"));
  for (int typed : {3, 0, 300}) {
    SCOPED_TRACE(typed);
    AnswerCase(typed);
    EXPECT_EQ(RouteMenuCommand(602), 0);
    EXPECT_EQ(Top(), "Nonlinear analysis time step <" + std::to_string(typed) + "> doesn't exist!");
    EXPECT_EQ(ResultLoaded, 0);
  }
  AnswerCase(2);
  ASSERT_EQ(RouteMenuCommand(602), 1);
  EXPECT_GE(ui::FindRecord("\"Nonlinear analysis time step [1]: \""), 0);
  EXPECT_EQ(ResultSource, 2);
  EXPECT_EQ(DeformMode, 2);
  EXPECT_EQ(CurrentResultStep, 1);
  EXPECT_FLOAT_EQ(ResultArrays[1][2], -0.3f);
  ExpectUndeformed();
}

}  // namespace

namespace {

void NoWait(int) {}

// A presentation line "truss st 1" (names in another case than the files) retrieves the saved
// truss project, loads its engine-run stress result for Sigma X and animates it once.
TEST_F(ResultCommandTest, PresentationAnimatesTheStressOfASavedProject) {
  CopyResults();
  ASSERT_EQ(SaveProject(), 1);
  ProjectName[0] = '\0';
  std::ofstream(Path("show.dem")) << "! truss demonstration\ntruss st 1\n";
  AnimationServices.Wait = NoWait;
  for (const std::string& line : {"file " + Path("show.dem"), std::string("answer 110 OK 102=1 103=1 104=1"),
                                 std::string("answer \"Close Project\" No")})
    Script(line);
  ASSERT_EQ(ClickPanelItem("RESULTS", "Presentation"), 1);
  ui::RunScriptToEnd();
  EXPECT_TRUE(Printed("The animation is done. Done. Success."));
  EXPECT_EQ(ResultComponent, 3);
  EXPECT_EQ(AnimationPlay.Cycles, 1);
  EXPECT_EQ(AnimationSettings.Style, AnimationStyleColoursAndShape);
  EXPECT_EQ(ResultLoaded, 0);   // released after the animation
  EXPECT_FALSE(NodesDeformed());
  EXPECT_STREQ(ProjectName, "");   // closed at the end, after the save question (No)
}

// A session as a script drives it: the pop-up and plot menu clicks, the load-case answer, the
// RESULTS item, then the picture saved.
TEST_F(ResultCommandTest, ScriptedSessionDrawsAndSavesTheContour) {
  CopyResults();
  for (const char* line : {"panel DISPLACEMENT Plot", "panel DISP PLOT Y displacement", "panel DISP PLOT Done",
                           "answer TestDlg OK 1008=1", "panel RESULTS Displacement", "save-picture disp.bmp",
                           "menu 607", "answer TestDlg OK 1008=2"})
    Script(line);
  ui::RunScriptToEnd();
  EXPECT_TRUE(std::filesystem::exists(Path("disp.bmp")));
  EXPECT_GE(ui::FindRecord("dialog-end: TESTDLG | 1 | 1008=\"1\""), 0);
  ExpectContourOf(6, "Sqrt XYZ");
  EXPECT_EQ(CurrentResultStep, 1);
}

}  // namespace

namespace {

// The stress items of the menu bar on an engine-run cantilever plate of four-node plane
// elements: each component is loaded and drawn as a contour of the ramp's colours.
class StressCommandTest : public plottest::PlotTest {};


TEST_F(StressCommandTest, StressItemsDrawEachComponent) {
  const int nx = 4, ny = 2;
  const std::string project = Path("plate");
  std::string capture;
  ASSERT_EQ(engineinputs::RunEngineInFolder(
                folder, project, "40,20,80,16000,8",
                engineinputs::CantileverPlateInput(nx, ny, 40.0, 20.0, 70000.0, 0.25, 1.0, 300.0), &capture),
            0)
      << capture;

  Plate(nx, ny, 40.0, 20.0);
  MaterialRecord& m = MaterialTable[MaterialCount++];
  m = MaterialRecord{};
  m.MaterialKind = MaterialIsotropic;
  m.Constants[0] = 70000.0f;
  m.Constants[1] = 0.25f;
  m.Constants[9] = 250.0f;
  ElementGroupTable[0] = ElementGroupRecord{};
  ElementGroupTable[0].ElementKind = 3;
  ElementGroupCount = 1;
  std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
  ViewTop();
  const struct {
    int Id, Slot;
  } rows[] = {{610, 3}, {611, 4}, {613, 6}, {616, 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Id);
    ui::ClearRecord();
    ASSERT_EQ(RouteMenuCommand(r.Id), 1);
    EXPECT_LT(ui::FindRecord("Load case number"), 0);   // one stored case: no question
    ASSERT_EQ(ResultLoaded, 1);
    EXPECT_EQ(ResultKind, ResultKindStress);
    EXPECT_EQ(ResultComponent, r.Slot);
    float hi = ResultArrays[r.Slot][0], lo = hi;
    for (int i = 1; i < NodeCount; ++i) {
      hi = std::fmax(hi, ResultArrays[r.Slot][i]);
      lo = std::fmin(lo, ResultArrays[r.Slot][i]);
    }
    EXPECT_FLOAT_EQ(ContourRange.Maximum, hi);
    EXPECT_FLOAT_EQ(ContourRange.Minimum, lo);
    std::set<int> colours;
    for (uint8_t p : Picture().pixels)
      if (p >= ContourRampFirst && p < ContourRampFirst + 60) colours.insert(p);
    if (r.Slot == 9) {
      // On the neutral axis only the shear P / A = 15 acts: von Mises sqrt(3) x 15 exactly
      // (a rounded 0.707 for sqrt(1/2) would give 25.9768).
      EXPECT_NEAR(lo, 15.0 * std::sqrt(3.0), 2e-5);
    }
    if (r.Slot == 6) {
      // The end shear P / A = 300 / 20 is the same everywhere: one colour, one label.
      EXPECT_FLOAT_EQ(hi, -15.0f);
      EXPECT_FLOAT_EQ(lo, -15.0f);
      EXPECT_EQ(colours, std::set<int>{ContourColourTable[0]});
      ASSERT_EQ(LastColourBar.Count, 1);
      EXPECT_STREQ(LastColourBar.Labels[0], "-1.50000e+01");
    } else {
      EXPECT_GE(colours.size(), 5u);
    }
    EXPECT_FLOAT_EQ(NodeTable[nx].X, 40.0f);   // drawn deformed, put back
    EXPECT_FLOAT_EQ(NodeTable[nx].Y, 0.0f);
  }
  // From the panel: the component chosen in STRESS PLOT is the one drawn; neither the node nor
  // the element picture starts chosen, so they never override it.
  ResetResultCommands();
  ResetProcessPanels();
  ResetMenuActions();
  RegisterResultCommands();
  std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(OpenProcessMenu(), 1);
  for (const auto& c : {std::pair<const char*, int>{"Sigma X", 3}, {"Von Mises", 9}}) {
    SCOPED_TRACE(c.first);
    ASSERT_EQ(ClickPanelItem("STRESS", "Plot"), 1);
    ASSERT_EQ(ClickPanelItem("STRESS PLOT", c.first), 1);
    ASSERT_EQ(ClickPanelItem("STRESS PLOT", "Done"), 1);
    ASSERT_EQ(ClickPanelItem("RESULTS", "Stress"), 1);
    EXPECT_EQ(ResultComponent, c.second);
    EXPECT_EQ(PlotRequestWord(PlotWordComponent), c.second);
  }
  ElementGroupCount = 0;
}

// At Node on the engine-run cantilever plate: the reactions the listing gives the held left
// edge balance the tip load by statics (sum Fy = P, sum Fx = 0, sum y Fx = -P L for the load P
// at x = L), the loaded tip shows none; the stress pop-up's At Node shows the same reactions.
TEST_F(StressCommandTest, AtNodeReactionsOfTheHeldEdgeBalanceTheLoad) {
  const int nx = 4, ny = 2;
  const double length = 40.0, load = 300.0;
  const std::string project = Path("plate");
  std::string capture;
  ASSERT_EQ(engineinputs::RunEngineInFolder(
                folder, project, "40,20,80,16000,8",
                engineinputs::CantileverPlateInput(nx, ny, length, 20.0, 70000.0, 0.25, 1.0, load), &capture),
            0)
      << capture;
  Plate(nx, ny, length, 20.0);
  MaterialRecord& m = MaterialTable[MaterialCount++];
  m = MaterialRecord{};
  m.MaterialKind = MaterialIsotropic;
  m.Constants[0] = 70000.0f;
  m.Constants[1] = 0.25f;
  ElementGroupTable[0] = ElementGroupRecord{};
  ElementGroupTable[0].ElementKind = 3;
  ElementGroupCount = 1;
  std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
  ResetProcessPanels();
  ResetMenuActions();
  RegisterResultCommands();
  std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(OpenProcessMenu(), 1);
  ViewTop();
  const int held[3] = {0, nx + 1, 2 * (nx + 1)}, tip = nx;
  for (const char* popup : {"DISPLACEMENT", "STRESS"}) {
    SCOPED_TRACE(popup);
    ResetMessageList();
    for (int n : {held[0], held[1], held[2], tip}) {
      const float p[3] = {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
      int q[2];
      ViewToPixel(q, p);
      ASSERT_EQ(ui::AddScriptLine(("click " + std::to_string(q[0]) + " " + std::to_string(q[1])).c_str()), 1);
    }
    ASSERT_EQ(ui::AddScriptLine("click 1 1 right"), 1);
    ASSERT_EQ(ClickPanelItem(popup, "At Node"), 1);
    ASSERT_EQ(ClickPanelItem("RESULTS", std::string(popup) == "STRESS" ? "Stress" : "Displacement"), 1);
    // Each pick printed its reaction line, then a result line, then its node line (on top).
    double sumX = 0, sumY = 0, momentX = 0;
    int picked = 0;
    for (int i = 0; i + 2 < MessageListCount(); ++i) {
      int number = 0;
      if (std::sscanf(MessageListLine(i), "Node <%d>", &number) != 1) continue;
      double f[3] = {};
      ASSERT_EQ(std::sscanf(MessageListLine(i + 2), "Reaction Force: Fx =%lf, Fy =%lf, Fz =%lf", &f[0],
                            &f[1], &f[2]),
                3)
          << MessageListLine(i + 2);
      ++picked;
      if (number - 1 == tip) {
        EXPECT_EQ(f[0], 0.0);
        EXPECT_EQ(f[1], 0.0);
        continue;
      }
      sumX += f[0];
      sumY += f[1];
      momentX += NodeTable[number - 1].Y * f[0];
    }
    EXPECT_EQ(picked, 4);
    EXPECT_NEAR(sumY, load, 1e-3 * load);
    EXPECT_NEAR(sumX, 0.0, 1e-3 * load);
    EXPECT_NEAR(momentX, -load * length, 1e-3 * load * length);
    EXPECT_EQ(std::string(MessageListLine(0)), "Done. Success.");
  }
  // The SURFACE menu's At Node picks among the surface's own nodes: here its held edge.
  int32_t list = 0;
  ASSERT_EQ(ReserveListPoolWords(&list, 3), 1);
  for (int k = 0; k < 3; ++k) ListPoolWords(list)[k] = held[k];
  SurfaceTable[0].NodeList = list;
  SurfaceTable[0].NodeCount = 3;
  ResetMessageList();
  for (int n : {held[1], tip}) {
    const float p[3] = {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
    int q[2];
    ViewToPixel(q, p);
    ASSERT_EQ(ui::AddScriptLine(("click " + std::to_string(q[0]) + " " + std::to_string(q[1])).c_str()), 1);
  }
  ASSERT_EQ(ClickPanelItem("SURFACE", "At Node"), 1);
  EXPECT_EQ(ContourOnSurfaceLoop(ResultKindDisplacement, 0), 1);
  // The tip is not on the surface: the loop ended there, after the held node's lines.
  EXPECT_EQ(std::string(MessageListLine(0)), "Done. Success.");
  EXPECT_EQ(std::string(MessageListLine(1)).rfind("Node <6> x=0, y=10, z=0 [", 0), 0u) << MessageListLine(1);
  EXPECT_EQ(std::string(MessageListLine(3)).rfind("Reaction Force: Fx =", 0), 0u);
  EXPECT_EQ(LastMarkedNode, held[1] + 1);
  ElementGroupCount = 0;
}

}  // namespace
