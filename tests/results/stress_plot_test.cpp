// Stresses of a real engine run drawn as a contour: a cantilever plate of four-node plane-stress
// elements solved by the engine in the program folder, its ".NDR" and ".EIN" read back through
// LoadResult and painted by the plot pipeline. Also the shell layer and surface questions asked
// before a stress result of a shell model.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "plot_fixture.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"

#if __has_include("engine/Qz.h")
#include "engine_inputs.h"
#define QEL_STRESS_ENGINE_RUN 1
#endif

namespace plottest {
namespace {

class StressPlotTest : public PlotTest {
 protected:
  static int ColourAt(double x, double y) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    int q[2];
    ViewToPixel(q, p);
    return At(q[0], q[1]);
  }
  static void IsotropicMaterial(float ex, float nu, float yds) {
    MaterialRecord& m = MaterialTable[MaterialCount];
    m = MaterialRecord{};
    m.MaterialKind = MaterialIsotropic;
    m.Constants[0] = ex;
    m.Constants[1] = nu;
    m.Constants[9] = yds;
    ++MaterialCount;
  }
};

#ifdef QEL_STRESS_ENGINE_RUN

const double E = 70000.0, nu = 0.25, P = 300.0, Width = 40.0, Height = 20.0, Thickness = 1.0;
const int Nx = 4, Ny = 2;

// The plate over 0..40 x 0..20, node (i, j) numbered j (Nx + 1) + i + 1 as the fixture builds it,
// held on its left edge, a downward load P shared by the nodes of its right edge.
std::string CantileverInput() {
  return engineinputs::CantileverPlateInput(Nx, Ny, Width, Height, E, nu, Thickness, P);
}

TEST_F(StressPlotTest, ContourOfACantileverPlateFromAnEngineRun) {
  const std::string project = Path("plate");
  std::string capture;
  const int status =
      engineinputs::RunEngineInFolder(folder, project, "40,20,80,16000,8", CantileverInput(), &capture);
  ASSERT_EQ(status, 0) << capture;

  // The model tables as the input file describes them.
  Plate(Nx, Ny, Width, Height);
  IsotropicMaterial(static_cast<float>(E), static_cast<float>(nu), 250.0f);
  std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
  SetSingleLoadCase(0);
  ResultSource = 0;
  ResultComponent = 3;
  ASSERT_EQ(LoadResult(ResultKindStress), 1);
  auto node = [](int i, int j) { return j * (Nx + 1) + i; };
  // Bending: tension along the top edge, the same compression along the bottom, nothing on
  // the middle line; the root stress near the beam value 6 P L / (t h^2) (four coarse linear
  // elements over the length run stiff).
  const double beam = 6 * P * Width / (Thickness * Height * Height);
  const float top = ResultArrays[3][node(0, Ny)], bottom = ResultArrays[3][node(0, 0)];
  std::printf("[ cantilever plate ] root stress %g against the beam value %g\n", static_cast<double>(top), beam);
  EXPECT_GT(top, 0.4 * beam);
  EXPECT_LT(top, 1.2 * beam);
  EXPECT_NEAR(bottom, -top, 1e-4 * top);
  for (int i = 0; i <= Nx; ++i) EXPECT_NEAR(ResultArrays[3][node(i, 1)], 0.0f, 1e-2 * top) << i;
  // Towards the loaded end the bending stress falls.
  EXPECT_LT(ResultArrays[3][node(3, Ny)], ResultArrays[3][node(1, Ny)]);
  EXPECT_GT(ResultArrays[9][node(0, Ny)], 0.5f * top);
  EXPECT_GT(ResultArrays[10][node(0, Ny)], 0.0f);
  // The deformed shape: the free end goes down.
  EXPECT_LT(ResultArrays[1][node(Nx, 1)], 0.0f);
  // Volumes: every element 10 x 10 x 1.
  for (int e = 0; e < ElementCount; ++e) EXPECT_NEAR(ElementResultValue(e), 100.0f, 1e-3) << e;
  bool maxLine = false;
  for (int i = 0; i < ResultNoticeCount; ++i)
    maxLine = maxLine || std::string(ResultNotices[i].Text).rfind("The maximum of Von Mises stress at the node ", 0) == 0;
  EXPECT_TRUE(maxLine);

  // The contour: many colours of the ramp over the plate, high along the top of the root,
  // low along its bottom, white beside the plate.
  ViewTop();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  std::set<int> colours;
  for (uint8_t p : Picture().pixels)
    if (p >= ContourRampFirst && p < ContourRampFirst + 60) colours.insert(p);
  EXPECT_GE(colours.size(), 10u);
  const int high = ColourAt(2.0, 18.0), low = ColourAt(2.0, 2.0), middle = ColourAt(20.0, 10.0);
  EXPECT_GE(high, ContourRampFirst + 50);
  EXPECT_LE(low, ContourRampFirst + 10);
  EXPECT_GT(middle, low);
  EXPECT_LT(middle, high);
  EXPECT_EQ(ColourAt(50.0, 10.0), ColourWhite);
}

#else

TEST_F(StressPlotTest, ContourOfACantileverPlateFromAnEngineRun) {
  GTEST_SKIP() << "the engine's analysis driver is not in this build yet";
}

#endif

// ---------------------------------------------------------------------------------------------
// Shell layer and surface questions

TEST_F(StressPlotTest, ShellModelsAskForTheLayerAndTheSurface) {
  // No shell group: nothing asked.
  ShellLayerNumber = 1;
  ShellSurface = 0;
  EXPECT_EQ(ChooseShellLayer(), 1);
  EXPECT_EQ(ui::FindRecord("dialog:"), -1);

  ElementGroupTable[0] = ElementGroupRecord{};
  ElementGroupTable[0].ElementKind = 5;
  ElementGroupCount = 1;
  GeomPropRecord& g = GeomPropTable[0];
  g = GeomPropRecord{};
  g.Layout = GeomPropLayered;
  g.LayerCount = 3;
  GeomPropCount = 1;
  BackgroundScheme = 213;
  struct Case {
    const char* Script;
    int Result, Layer, Surface;
  } cases[] = {
      {"answer TestDlg OK 1008=2\nanswer TESTDLG_TOPSHELL OK 211=1", 1, 2, 1},
      {"answer TestDlg OK 1008=3\nanswer TESTDLG_TOPSHELL OK 210=1", 1, 3, 0},
      {"answer TestDlg OK 1008=1\nanswer TESTDLG_TOPSHELL Cancel", 0, 1, 0},
      {"answer TestDlg Cancel", 0, 1, 0},
      {"answer TestDlg OK 1008=0", 0, 1, 0},   // no layer 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    ShellLayerNumber = 1;
    ShellSurface = 0;
    ASSERT_TRUE(ui::AddScriptText(c.Script));
    EXPECT_EQ(ChooseShellLayer(), c.Result);
    EXPECT_EQ(ShellLayerNumber, c.Layer);
    EXPECT_EQ(ShellSurface, c.Surface);
    EXPECT_EQ(BackgroundScheme, 213);   // the dialog's shared word is given back
    EXPECT_EQ(CancelFlag, 0);
  }
  ASSERT_NE(ui::FindRecord("Set Surface of Shell"), -1);
  // While a presentation runs only the layer is asked: the top surface.
  PresentationRunning = 1;
  ShellSurface = 1;
  ui::ClearRecord();
  ASSERT_TRUE(ui::AddScriptText("answer TestDlg OK 1008=2"));
  EXPECT_EQ(ChooseShellLayer(), 1);
  EXPECT_EQ(ShellSurface, 0);
  EXPECT_EQ(ui::FindRecord("TOPSHELL"), -1);
  PresentationRunning = 0;
  // A plain shell property asks no layer, only the surface.
  g.Layout = GeomPropPlainLayout;
  ShellLayerNumber = 2;
  ASSERT_TRUE(ui::AddScriptText("answer TESTDLG_TOPSHELL OK 211=1"));
  EXPECT_EQ(ChooseShellLayer(), 1);
  EXPECT_EQ(ShellLayerNumber, 2);
  EXPECT_EQ(ShellSurface, 1);
  ResetStressReader();
  ElementGroupCount = 0;
  GeomPropCount = 0;
}

}  // namespace
}  // namespace plottest
