// The drawing tests' started program (tests/graphics/view_fixture.h) with the result display
// put back as well, a builder of a small meshed plate (nodes, four-node elements, one surface
// listing them, corner key points) and a result block filled by the test, for the contour,
// legend and plot pipeline tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "results/results.h"
#include "analysis/ControlRecord.h"
#include "tests/graphics/view_fixture.h"

namespace plottest {

class PlotTest : public graphicstest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(NodeTable, nullptr);
    RegisterPlotActions();
    ResetMessageList();
    ui::ClearRecord();
    SetAnalysesSetUp(1);
  }

  void TearDown() override {
    SetAnalysesSetUp(0);
    ResetArea();
    ViewTest::TearDown();
  }

  void ResetArea() override {
    ResetResultStore();
    ResetResultStandins();
    ResetPlotPipeline();
  }

  // Every analysis counts as set up, so the RESULTS panel offers every kind (a run is what
  // sets these words in a real session).
  static void SetAnalysesSetUp(int value) {
    ControlRecordData& c = ControlRecord;
    for (int32_t* w : {&c.StaticSetUp, &c.NonlinearSetUp, &c.BucklingSetUp, &c.FrequencySetUp, &c.DynamicSetUp,
                       &c.DynaStressSetUp, &c.SpectrumSetUp, &c.ThermalSetUp, &c.ElectricSetUp, &c.SeepageSetUp})
      *w = value;
  }

  // ---- model builders ----

  static int Node(double x, double y, double z = 0.0) {
    NodeTable[NodeCount] = NodeRecord{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return NodeCount++;
  }

  static int Quad(int a, int b, int c, int d, int type = 62) {
    ElementRecord& e = ElementTable[ElementCount];
    e = ElementRecord{};
    e.InUse = 1;
    e.TypeCode = type;
    e.NodeCount = 4;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    e.Nodes[2] = c;
    e.Nodes[3] = d;
    return ElementCount++;
  }

  // A surface listing the given elements (face number 0 each).
  static int Surface(const std::vector<int>& elements) {
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.Status = SurfaceStatusMeshedBit;
    s.Kind = SurfaceKindPlane;
    s.ElementCount = static_cast<int32_t>(elements.size());
    int32_t list = 0, faces = 0;
    EXPECT_EQ(ReserveListPoolWords(&list, s.ElementCount), 1);
    EXPECT_EQ(ReserveListPoolWords(&faces, (s.ElementCount + 3) / 4), 1);
    for (size_t k = 0; k < elements.size(); ++k) {
      ListPoolWords(list)[k] = elements[k];
      ListPoolAt(faces)[k] = 0;
    }
    s.ElementList = list;
    s.MeshSetting2 = faces;
    return SurfaceCount++;
  }

  // An nx x ny plate of four-node plates over 0..width x 0..height at z, corner key points,
  // one surface of all its elements. Node (i, j) is j (nx + 1) + i.
  static int Plate(int nx, int ny, double width, double height, double z = 0.0) {
    const int first = NodeCount;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) Node(width * i / nx, height * j / ny, z);
    std::vector<int> elements;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = first + j * (nx + 1) + i;
        elements.push_back(Quad(a, a + 1, a + nx + 2, a + nx + 1));
      }
    Kp(0, 0, z);
    Kp(width, 0, z);
    Kp(width, height, z);
    Kp(0, height, z);
    return Surface(elements);
  }

  // A loaded result whose slot `slot` holds f(node).
  static void LoadNodeValues(int kind, int component, int slots,
                             const std::function<float(int)>& f) {
    ASSERT_EQ(AllocResultBlock(kind, slots, NodeCount), 1);
    ResultKind = kind;
    ResultComponent = component;
    ResultLoaded = 1;
    for (int i = 0; i < NodeCount; ++i) ResultArrays[component][i] = f(i);
  }

  // ---- pictures ----
  static void NodePixel(int node, int* x, int* y) { NodeToScreen(x, y, node); }

  // Resizes the main window so that its client area is w x h.
  static void ClientTo(int w, int h) {
    int cw = 0, ch = 0;
    ui::ClientSize(MainWindow, &cw, &ch);
    const ui::Rect r = ui::WindowPlace(MainWindow);
    ui::PlaceWindow(MainWindow, r.x, r.y, r.width + (w - cw), r.height + (h - ch));
    ui::PumpEvents(ui::PumpNoWait);
    FitBackBufferToWindow();
  }
};

}  // namespace plottest
