// XY graphs in the headless graphics window: the ranges (an axis from 0 for widely spread
// positive data), the legend row of small windows, the refusal of constant data, the message
// rows and "OnEdge.dat" of a history, the defined curve plots and their refusals, the edge table
// walked from the end nearer the origin, and a thermal history run through its dialog and
// scripted node picks.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "plot_fixture.h"
#include "result_fixture.h"
#include "properties/BcStore.h"
#include "properties/Material.h"
#include "shell/Settings.h"

namespace plottest {
namespace {

class XyGraphTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    if (HasFatalFailure()) return;
    ResetXyGraphs();
    if (!TimeCurveTable) {
      ASSERT_EQ(AllocBcStore(), 1);
    }
    TimeCurveCount = 0;
    SpectrumCurveCount = 0;
  }
  void ResetArea() override {
    PlotTest::ResetArea();
    ResetXyGraphs();
  }

  // Curves in HistoryArrays slots 0.., the x values in slot 5.
  static void History(const std::vector<std::vector<float>>& curves, const std::vector<float>& x) {
    ASSERT_EQ(AllocHistoryBlock(1, static_cast<int64_t>(x.size())), 1);
    for (size_t i = 0; i < x.size(); ++i) HistoryArrays[5][i] = x[i];
    for (size_t c = 0; c < curves.size(); ++c)
      for (size_t i = 0; i < x.size(); ++i) HistoryArrays[c][i] = curves[c][i];
  }
  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }
  // The curve meshed with the nodes listed, in that order; returns its node list.
  static int32_t MeshedCurve(int curve, const std::vector<int>& nodes) {
    int32_t list = 0;
    EXPECT_EQ(ReserveListPoolWords(&list, static_cast<int32_t>(nodes.size())), 1);
    for (size_t i = 0; i < nodes.size(); ++i) ListPoolWords(list)[i] = nodes[i];
    CurveTable[curve].State = CurveStateNodesGenerated;
    CurveTable[curve].NodeCount = static_cast<int32_t>(nodes.size());
    CurveTable[curve].NodeList = list;
    return list;
  }
  static void ClickAt(const float* p, const char* button = "") {
    int q[2];
    ViewToPixel(q, p);
    Script("click " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + button);
  }
  static void ClickNode(int node) {
    const float p[3] = {NodeTable[node].X, NodeTable[node].Y, NodeTable[node].Z};
    ClickAt(p);
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> v;
    for (int i = 0; i < MessageListCount(); ++i) v.push_back(MessageListLine(i));
    return v;
  }
  static int IndexOf(const std::string& text) {
    const std::vector<std::string> v = Lines();
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == text) return static_cast<int>(i);
    return -1;
  }
  static std::vector<std::string> DataFile() {
    std::vector<std::string> v;
    std::ifstream in(std::string(FixedDataFolder) + "/OnEdge.dat");
    for (std::string line; std::getline(in, line);) v.push_back(line);
    return v;
  }
  static std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char line[200];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
  }
};

TEST_F(XyGraphTest, RangesStartAtZeroOnlyForWidelySpreadPositiveData) {
  const struct {
    std::vector<float> Y;
    std::vector<float> X;
    float YMin, XMin;
  } cases[] = {
      {{1, 5, 10}, {1, 2, 20}, 0.0f, 0.0f},    // max / min 10 > 9: from 0
      {{2, 5, 10}, {2, 3, 10}, 2.0f, 2.0f},    // 5: its own minimum
      {{-1, 5, 10}, {0, 3, 10}, -1.0f, 0.0f},  // a minimum below 0 stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.YMin);
    History({c.Y}, c.X);
    const int32_t ids[1] = {0};
    ASSERT_EQ(DrawXyGraph(0, 3, 1, ids), 1);
    EXPECT_FLOAT_EQ(XyGraphLayout.YMin, c.YMin);
    EXPECT_FLOAT_EQ(XyGraphLayout.YMax, 10.0f);
    EXPECT_FLOAT_EQ(XyGraphLayout.XMin, c.XMin);
    EXPECT_FLOAT_EQ(XyGraphLayout.XMax, c.X.back());
  }
}

TEST_F(XyGraphTest, LegendRowAndSampleLengthFollowTheWindowHeight) {
  for (const int h : {440, 620}) {
    SCOPED_TRACE(h);
    ClientTo(720, h);
    History({{1, 2, 3}, {3, 2, 1}}, {0, 1, 2});
    const int32_t ids[2] = {4, 8};
    ASSERT_EQ(PlotXyCurves(0, 3, 2, ids), 1);
    const XyGraphLayoutRecord& g = XyGraphLayout;
    ASSERT_GT(g.Height, 0);
    const bool small = g.Height < 500;
    EXPECT_EQ(g.LegendRow, small ? g.Height - 60 : g.Height - 70);
    EXPECT_EQ(g.SampleLength, small ? 35 : 43);
    EXPECT_EQ(g.Dy, 11 * g.Height / 160);
    EXPECT_EQ(g.Bottom, g.Height - (g.Height / 7 + 36));
    // The sample of curve 1 in its colour on the legend row, just inside its end.
    const int x1 = g.Left - 4 + (g.Dx + 5) + g.SampleLength - 1;
    EXPECT_EQ(At(x1, g.LegendRow), BackgroundScheme >= 211 && BackgroundScheme <= 216 ? 14 : 246);
  }
}

TEST_F(XyGraphTest, ConstantDataIsRefusedButTheRowsAreWritten) {
  // One point of two curves: the values differ, the x range is empty.
  History({{1}, {2}}, {0.5f});
  const int32_t ids[2] = {0, 1};
  EXPECT_EQ(DrawXyGraph(0, 1, 2, ids), 0);
  EXPECT_GE(IndexOf("The value of data in this region is constant. <2>"), 0);
  EXPECT_EQ(DataFile().size(), 4u);   // heading, blank line, column line, the one row
  History({{3, 3, 3}}, {0, 1, 2});
  EXPECT_EQ(DrawXyGraph(0, 3, 1, ids), 0);
  EXPECT_EQ(Lines()[0], "The value of data in this region is constant. <1>");
  // Bad arguments draw nothing and write nothing.
  EXPECT_EQ(DrawXyGraph(0, 3, 6, ids), 0);
  EXPECT_EQ(DrawXyGraph(2, 2, 1, ids), 0);
}

TEST_F(XyGraphTest, RowsReadInRisingTimeAndTheFileHasOneRowPerPoint) {
  History({{10, 20, 30}, {-1, -2, -3}}, {0, 0.5f, 1});
  const int32_t ids[2] = {4, 7};
  ASSERT_EQ(DrawXyGraph(0, 3, 2, ids), 1);
  const std::vector<std::string> v = Lines();
  ASSERT_GE(v.size(), 6u);
  EXPECT_EQ(v[0], "Click the left button for next, click the right button to finish.");
  EXPECT_EQ(v[1], "Time History of Temperature");
  EXPECT_EQ(v[2], "                  Time                   Node1=       5            Node2=       8");
  EXPECT_EQ(v[3], Format("%22.5e %22.8e %22.8e", 0.0, 10.0, -1.0));
  EXPECT_EQ(v[5], Format("%22.5e %22.8e %22.8e", 1.0, 30.0, -3.0));
  const std::vector<std::string> f = DataFile();
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], "#Temperature Time History Distribution");
  EXPECT_EQ(f[1], "");
  EXPECT_EQ(f[2], " Time          Node1=       5   Node2=       8");
  EXPECT_EQ(f[4], Format("%13.5e %16.8e %16.8e", 0.5, 20.0, -2.0));
}

TEST_F(XyGraphTest, DefinedCurvesAndTheirRefusals) {
  // A table curve number 3 and a harmonic curve number 4 whose frequencies are both 0.
  LoadCurveRecord& table = TimeCurveTable[0];
  table = LoadCurveRecord{};
  table.Number = 3;
  table.Mark = TimeCurveMark;
  table.PairCount = 3;
  const float xs[3] = {0, 1, 2}, ys[3] = {0, 4, 1};
  for (int i = 0; i < 3; ++i) {
    table.X[i] = xs[i];
    table.Y[i] = ys[i];
  }
  LoadCurveRecord& harmonic = TimeCurveTable[1];
  harmonic = LoadCurveRecord{};
  harmonic.Number = 4;
  harmonic.Mark = TimeCurveMark;
  harmonic.Type = 1;
  const float terms[7] = {1.0f, 0.0f, 0.5f, 2.0f, 1e-7f, 0.3f, 0.0f};
  for (int i = 0; i < 7; ++i) harmonic.X[i] = terms[i];
  TimeCurveCount = 2;

  Script("answer TestDlg OK 1008=3");
  EXPECT_EQ(DisplayMenu(339), 1);
  EXPECT_EQ(XyCurveKind, 35);
  EXPECT_FLOAT_EQ(XyGraphLayout.YMax, 4.0f);
  EXPECT_FLOAT_EQ(XyGraphLayout.XMax, 2.0f);
  EXPECT_EQ(ResultKindLoaded.DynamicHistory, 0);   // the block is released

  // Three periods of no frequency: all 300 samples at t = 0, so the graph is refused.
  float x[300], y[300];
  ASSERT_EQ(SampleHarmonicCurve(terms, x, y), 1);
  EXPECT_FLOAT_EQ(x[299], 0.0f);
  EXPECT_EQ(PlotTimeCurve(4), 1);
  EXPECT_EQ(Lines()[0].rfind("The value of data in this region is constant. <", 0), 0u);

  EXPECT_EQ(PlotTimeCurve(7), 0);
  EXPECT_EQ(Lines()[0], "The laod(time) curve <7> doesn't exist!");
  Script("answer TestDlg OK 1008=2");
  DisplayMenu(338);
  EXPECT_EQ(Lines()[0], "The response spectrum curve <2> doesn't exist!");
  MaterialCount = 0;
  EXPECT_EQ(PlotTemperatureCurveDialog(), 0);
  EXPECT_EQ(Lines()[0], "Temperature Curve doesn't exist!");
}

TEST(XyHarmonic, ThreePeriodsOfTheSlowerTerm) {
  // y = 2 sin(t) + cos(2 t): the slower term has w = 1, three periods 6 pi over 300 samples.
  const float terms[7] = {2.0f, 1.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f};
  float x[300], y[300];
  ASSERT_EQ(SampleHarmonicCurve(terms, x, y), 1);
  EXPECT_NEAR(x[299], 299 * 18.849556 / 300, 1e-4);
  for (int k : {0, 50, 123, 299})
    EXPECT_NEAR(y[k], 2 * std::sin(x[k]) + std::cos(2 * x[k]), 1e-5) << k;
}

TEST_F(XyGraphTest, EdgeTableStartsAtTheEndNearerTheOrigin) {
  // Nodes along y = 1 from x = 4 down to x = 0: the last listed node is nearer the origin.
  const int a = Node(4, 1), b = Node(2, 1), c = Node(0, 1);
  const int k0 = Kp(4, 1), k1 = Kp(0, 1);
  const int curve = Line(k0, k1);
  const int32_t list = MeshedCurve(curve, {a, b, c});
  EXPECT_EQ(EdgeWalkDirection(ListPoolWords(list), 3), 0);
  ASSERT_EQ(AllocResultBlock(ResultKindStress, ResultSlotCount, NodeCount), 1);
  ResultKind = ResultKindStress;
  ResultLoaded = 1;
  for (int s = 0; s < ResultSlotCount; ++s)
    for (int n = 0; n < NodeCount; ++n) ResultArrays[s][n] = static_cast<float>(100 * s + n);

  // The user's way: pick the edge, tick Sx and VMs, then end with the right button.
  ViewTop();
  const float mid[3] = {3, 1, 0};
  ClickAt(mid);
  Script("answer TestDlg_xyStress OK 102=1 108=1");
  Script("click 2 2 right");
  EXPECT_EQ(OnEdgePlot(), 1);
  EXPECT_EQ(Lines()[0], "Done(xy). Success.");
  EXPECT_FLOAT_EQ(XyGraphLayout.XMin, 0.0f);
  EXPECT_FLOAT_EQ(XyGraphLayout.XMax, 4.0f);
  const std::vector<std::string> f = DataFile();
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], "\tThe Distribution of Stress On The Edges 1");
  EXPECT_EQ(f[2], "Node\t\tSx\t\tVMs\t");
  EXPECT_EQ(f[3], std::to_string(c + 1) + "\t" + Format("%16.8e ", 300.0 + c) + Format("%16.8e ", 900.0 + c));
  EXPECT_EQ(f[5].rfind(std::to_string(a + 1) + "\t", 0), 0u);

  // All seven stress variables carry the names Sx .. VMs for slots 3 to 9.
  const int slots[7] = {3, 4, 5, 6, 7, 8, 9};
  const char names[7][XyNameSize] = {"Sx", "Sy", "Sz", "Txy", "Tyz", "Tzx", "VMs"};
  ASSERT_EQ(WriteOnEdgeFile(curve, 0, 7, slots, 0, 3, names), 1);
  EXPECT_EQ(DataFile()[2], "Node\t\tSx\t\tSy\t\tSz\t\tTxy\t\tTyz\t\tTzx\t\tVMs\t");

  // A curve without nodes ends the step with its message.
  CurveTable[curve].State = CurveStateNormal;
  ClickAt(mid);
  EXPECT_EQ(OnEdgePlot(), 0);
  EXPECT_GE(IndexOf("The curve 1 is not meshed.. Finished."), 0);
}

TEST_F(XyGraphTest, EdgeCurveNamesTheComponentAndItsUnits) {
  // A Z displacement along an edge of length 4: "Displace Z" in metres over the distance in
  // metres, whatever graph was drawn before.
  UnitSystem = 2;
  const int a = Node(0, 0), b = Node(2, 0), c = Node(4, 0);
  MeshedCurve(Line(Kp(0, 0), Kp(4, 0)), {a, b, c});
  ASSERT_EQ(AllocResultBlock(ResultKindDisplacement, 7, NodeCount), 1);
  ResultKind = ResultKindDisplacement;
  ResultComponent = 2;
  PromptUnitIndex = 0;
  ResultLoaded = 1;
  for (int n = 0; n < NodeCount; ++n) ResultArrays[2][n] = -0.001f * static_cast<float>(n * n);
  std::snprintf(XyAxisUnitLabel, sizeof XyAxisUnitLabel, "Second");   // left by a history
  ViewTop();
  const float mid[3] = {1, 0, 0};
  ClickAt(mid);
  Script("click 2 2 right");
  EXPECT_EQ(EdgeCurvePlot(), 1);
  EXPECT_STREQ(XyGraphLayout.CurveName, "Displace Z");
  EXPECT_STREQ(XyGraphLayout.YTitle, "Displace Z   Meter");
  EXPECT_STREQ(XyGraphLayout.XTitle, "Distance   Meter");
  EXPECT_FLOAT_EQ(XyGraphLayout.YMin, -0.004f);
  EXPECT_FLOAT_EQ(XyGraphLayout.XMax, 4.0f);
  // A temperature along the same edge keeps its own name and unit.
  ASSERT_EQ(AllocResultBlock(ResultKindThermal, 5, NodeCount), 1);
  ResultKind = ResultKindThermal;
  ResultComponent = 0;
  ResultLoaded = 1;
  for (int n = 0; n < NodeCount; ++n) ResultArrays[0][n] = 300.0f + static_cast<float>(n);
  ClickAt(mid);
  Script("click 2 2 right");
  EXPECT_EQ(EdgeCurvePlot(), 1);
  EXPECT_STREQ(XyGraphLayout.YTitle, "Temperature   Kelvin");
}

TEST_F(XyGraphTest, ThermalHistoryEndsAtTheLastStoredStep) {
  Plate(1, 1, 10.0, 10.0);
  ViewTop();
  std::snprintf(ProjectName, sizeof ProjectName, "%s", Path("Plate").c_str());
  // Three stored steps of four node temperatures: step s, node n holds 10 s + n.
  {
    std::ofstream out(Path("Plate.tem"), std::ios::binary);
    const int32_t head[2] = {4, 3};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int s = 1; s <= 3; ++s)
      for (int n = 0; n < 4; ++n) {
        const double v = 10.0 * s + n;
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
      }
  }
  ControlRecord.ThermalSetUp = 1;
  ControlRecord.HeatTimeSteps = 3;
  ControlRecord.HeatTimeIncrement = 0.5f;
  Script("answer TestDlg_xydyna OK 102=1 103=9 1012=1");
  ClickNode(3);
  EXPECT_EQ(ResultTimeHistory(ResultKindThermal), 1);
  EXPECT_GE(IndexOf("Ending time step is out of the range! Set it =  <3>."), 0);
  EXPECT_GE(IndexOf("     Node 4 (x=10, y=10, z=0)"), 0);
  EXPECT_EQ(XyCurveKind, 9);
  // The axes name the temperature in its unit over the time.
  EXPECT_EQ(std::string(XyGraphLayout.YTitle), std::string("Temperature   ") + LegendUnitName(5));
  EXPECT_EQ(std::string(XyGraphLayout.XTitle).rfind("Time", 0), 0u);
  EXPECT_FLOAT_EQ(XyGraphLayout.XMax, 1.5f);
  EXPECT_FLOAT_EQ(XyGraphLayout.YMax, 33.0f);
  EXPECT_GE(IndexOf(Format("%22.5e %22.8e", 1.5, 33.0)), 0);
  EXPECT_EQ(ResultKindLoaded.TemperatureHistory, 0);

  // A right click instead of a node ends the command without a graph.
  XyGraphLayout = {};
  Script("answer TestDlg_xydyna OK 102=0 103=2 1012=1");
  Script("click 2 2 right");
  EXPECT_EQ(ResultTimeHistory(ResultKindThermal), 1);
  EXPECT_EQ(Lines()[0], "Done(xy). Success.");
  EXPECT_EQ(XyGraphLayout.Height, 0);

  // No result file: message 291.
  std::remove(Path("Plate.tem").c_str());
  ResultTimeHistory(ResultKindThermal);
  EXPECT_EQ(Lines()[0], "No Temperature result, please run Thermal!");
}


TEST_F(XyGraphTest, DynamicHistoryOfNineNodesPicksFive) {
  Node(0, 0);
  Node(10, 0);
  Node(10, 10);
  Kp(0, 0);
  Kp(10, 10);
  ViewTop();
  std::snprintf(ProjectName, sizeof ProjectName, "%s", Path("Plate").c_str());
  // Two stored steps of NSTEP 4; step s displacement 10 s + e.
  std::vector<std::vector<double>> steps;
  for (int s = 0; s < 2; ++s) {
    std::vector<double> v(24);
    for (int e = 0; e < 24; ++e) v[static_cast<size_t>(e)] = 10.0 * (s + 1) + e;
    steps.push_back(v);
  }
  rt::DynamicImage(3, 8, 4, 2, {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, -3, 0, 0, 0},
                   std::vector<double>(24, 0.0), steps)
      .Save(Path("Plate.DYS"));
  ControlRecord.DynamicSetUp = 1;
  ControlRecord.DynamicStartTime = 0.0f;
  ControlRecord.DynamicEndTime = 1.0f;
  Script("answer TestDlg_xydyna OK 102=0 103=2 1012=9");
  for (int n : {0, 1, 2, 1, 2}) ClickNode(n);
  Script("panel DYNA VARIABLE Done");
  Script("click 2 2 right");
  EXPECT_EQ(ResultTimeHistory(ResultKindDynamic), 1);
  EXPECT_GE(IndexOf("Please pick 5 nodes on the screen."), 0);
  EXPECT_GE(IndexOf(" Pick 5th of 5 nodes . . ."), 0);
  EXPECT_LT(IndexOf(" Pick 6th of 5 nodes . . ."), 0);
  EXPECT_GE(IndexOf("                  Time                   Node1=       1            Node2=       2             Node3=       3              Node4=       2               Node5=       3"), 0);
  EXPECT_EQ(Lines()[0], "Done(xy). Success.");
  // A dynamic displacement history in the length unit, though the dynamic results leave the
  // result unit label empty.
  EXPECT_EQ(std::string(XyGraphLayout.YTitle), std::string("Displacement X   ") + LegendUnitName(0));
  EXPECT_NE(LegendUnitName(0)[0], '\0');
}

}  // namespace
}  // namespace plottest
