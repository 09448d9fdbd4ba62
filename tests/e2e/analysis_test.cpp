// The three examples run end to end as a user's session runs them, headless in a fresh
// program folder, each from its own script: Qel replays the journal, Analysis > Static writes
// the input file and starts qzana from the program folder, the script waits for the engine, a
// Results item of the Display menu draws the contour and the picture is saved as BMP and PNG.
// The results are then read back and checked against closed-form answers, and the picture is
// checked for a contour plot's colours and legend.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "analytic.h"
#include "e2e_fixture.h"
#include "graphics/Device.h"
#include "platform/raster/raster.h"
#include "results/ResultStore.h"

namespace e2e {
namespace {

// The contour ramp's levels in the palette.
constexpr int RampLevels = 60;

int IsRampColour(int p) { return p >= ContourRampFirst && p < ContourRampFirst + RampLevels; }

// The numbers after `label` on the listing lines that begin with it (after optional blanks):
// one row per line.
std::vector<std::vector<double>> ListedRows(const std::string& listing, const std::string& label) {
  std::vector<std::vector<double>> out;
  for (const std::string& line : Lines(listing)) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, label.size(), label) != 0) continue;
    std::string rest = line.substr(at + label.size());
    std::replace(rest.begin(), rest.end(), ',', ' ');
    std::istringstream in(rest);
    std::vector<double> row;
    std::string word;
    while (in >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end && *end == '\0') row.push_back(v);
    }
    out.push_back(row);
  }
  return out;
}

int NodeNear(double x, double y) {
  for (int i = 0; i < NodeCount; ++i)
    if (std::fabs(NodeTable[i].X - x) < 1e-3 && std::fabs(NodeTable[i].Y - y) < 1e-3) return i;
  return -1;
}

class ExampleAnalysis : public ExampleRun {
 protected:
  std::string listing;

  // Runs the example's script (replay, save, static analysis, wait, contour, pictures) and
  // opens the project in this process.
  void RunExample(const std::string& name, const std::string& title) {
    CopyExample(name);
    ASSERT_EQ(RunQel("examples/" + name + ".script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    ASSERT_TRUE(Recorded("note: engine-start", "qzana")) << record;
    EXPECT_FALSE(Recorded("watchdog", "")) << record;
    ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
    for (const char* ext : {".OUT", ".DIS", ".bmp", ".png"})
      ASSERT_TRUE(os::FileExists(Base(name) + ext)) << Base(name) + ext << "\n" << record;
    listing = ReadFile(Base(name) + ".OUT");
    EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
    // The engine ran a static analysis of the journal's model, under the journal's title.
    EXPECT_NE(listing.find("(MODEX)   =    0"), std::string::npos) << listing;
    EXPECT_NE(listing.find(title), std::string::npos) << title;
    StartInProcess();
    ASSERT_TRUE(OpenSavedProject(Base(name)));
    SetSingleLoadCase(0);
  }

  // The saved result picture: a legend of stacked boxes in the contour ramp's colours; with
  // `modelColours` the model beside it is painted in ramp colours too.
  void ExpectContourPicture(const std::string& name, int modelColours) {
    raster::Image img;
    std::string error;
    ASSERT_EQ(raster::ReadBmp((Base(name) + ".bmp").c_str(), img, raster::BMP_NEAREST, &error), 1)
        << error;
    ASSERT_GT(img.width, 200);
    ASSERT_GT(img.height, 200);
    auto at = [&](int x, int y) { return int(img.pixels[std::size_t(y) * img.width + x]); };
    // The legend: the column of the picture that crosses the most ramp colours.
    int legendX = -1, legendColours = 0;
    for (int x = 0; x < img.width; ++x) {
      std::set<int> column;
      for (int y = 0; y < img.height; ++y)
        if (IsRampColour(at(x, y))) column.insert(at(x, y));
      if (int(column.size()) > legendColours) {
        legendColours = int(column.size());
        legendX = x;
      }
    }
    EXPECT_GE(legendColours, 20) << "a legend of contour colour boxes";
    if (modelColours > 0) {
      // The model: ramp colours right of the legend and its labels.
      std::set<int> model;
      for (int y = 0; y < img.height; ++y)
        for (int x = legendX + img.width / 5; x < img.width; ++x)
          if (IsRampColour(at(x, y))) model.insert(at(x, y));
      std::printf("%s: %d contour colours on the model\n", name.c_str(), int(model.size()));
      EXPECT_GE(int(model.size()), modelColours) << "contour colours on the model";
    }
    // The PNG is the same picture in the other format.
    EXPECT_GT(os::FileSize(Base(name) + ".png"), 1000);
  }
};

TEST_F(ExampleAnalysis, CantileverTipDeflectionIsPLCubedOverThreeEI) {
  RunExample("cantilever", "Cantilever with a tip load");
  if (HasFatalFailure()) return;
  const int tip = NodeNear(1000, 0);
  ASSERT_GE(tip, 0);
  ResultComponent = 1;
  ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
  const double expected = -CantileverTipDeflection(10000.0, 1000.0, 2.0e8, 1000.0);
  std::printf("cantilever tip deflection %.9g, P L^3 / 3 E I = %.9g\n", ResultArrays[1][tip],
              expected);
  EXPECT_NEAR(ResultArrays[1][tip], expected, 1e-6 * std::fabs(expected));
  EXPECT_NEAR(ResultArrays[0][tip], 0.0, 1e-9);
  // The listing's largest displacement is the tip's.
  const std::vector<std::vector<double>> largest = ListedRows(listing, "(ABS)");
  ASSERT_EQ(largest.size(), 1u) << listing;
  ASSERT_GE(largest[0].size(), 2u);
  EXPECT_NEAR(largest[0][1], expected, 1e-4 * std::fabs(expected));
  // The beams are drawn as boxes in the contour's colours.
  ExpectContourPicture("cantilever", 10);
}

TEST_F(ExampleAnalysis, TrussMemberForcesFollowTheMethodOfJoints) {
  RunExample("truss", "Warren truss bridge");
  if (HasFatalFailure()) return;
  // The joints and bars as the journal builds them (key point i is joint i).
  std::vector<PlaneJoint> joints;
  for (int i = 0; i < 5; ++i) joints.push_back({4000.0 * i, 0, 0, 0, 0, 0});
  for (int i = 0; i < 4; ++i) joints.push_back({4000.0 * i + 2000.0, 1500, 0, 0, 0, 0});
  joints[0].FixX = joints[0].FixY = 1;
  joints[4].FixY = 1;
  for (int i : {1, 2, 3}) joints[i].Fy = -1.0e7;   // 10 kN in mN
  std::vector<std::pair<int, int>> bars;
  std::vector<int> barOfElement(std::size_t(ElementCount), -1);
  for (int e = 0; e < ElementCount; ++e) {
    int ends[2];
    for (int k = 0; k < 2; ++k) {
      const NodeRecord& n = NodeTable[ElementTable[e].Nodes[k]];
      ends[k] = -1;
      for (int j = 0; j < int(joints.size()); ++j)
        if (std::fabs(n.X - joints[j].X) < 1e-3 && std::fabs(n.Y - joints[j].Y) < 1e-3) ends[k] = j;
      ASSERT_GE(ends[k], 0) << "element " << e + 1;
    }
    barOfElement[std::size_t(e)] = int(bars.size());
    bars.push_back({ends[0], ends[1]});
  }
  const std::vector<double> expected = MethodOfJoints(joints, bars);
  ASSERT_EQ(int(expected.size()), ElementCount);
  // The engine's member forces, element by element (tension positive), printed to 5 digits.
  const std::vector<std::vector<double>> forces = ListedRows(listing, "FORCE =");
  ASSERT_EQ(int(forces.size()), ElementCount) << listing;
  for (int e = 0; e < ElementCount; ++e) {
    const double f = expected[std::size_t(barOfElement[std::size_t(e)])];
    ASSERT_EQ(forces[std::size_t(e)].size(), 2u);   // force and stress
    EXPECT_NEAR(forces[std::size_t(e)][0], f, 2e-5 * std::max(std::fabs(f), 1.0e7))
        << "element " << e + 1;
    EXPECT_NEAR(forces[std::size_t(e)][1], f / 2000.0, 2e-5 * std::max(std::fabs(f), 1.0e7) / 2000.0);
  }
  ExpectContourPicture("truss", 10);
}

TEST_F(ExampleAnalysis, PlateStressConcentrationAtTheHoleIsKirschs) {
  RunExample("plate", "Plate with a hole in tension");
  if (HasFatalFailure()) return;
  ResultComponent = 3;   // stress along x, the load's direction
  ASSERT_EQ(LoadResult(ResultKindStress), 1);
  const double applied = 1.0e5;   // 100 MPa in kPa
  // Far field: the loaded edge carries the applied tension.
  double sum = 0.0;
  int count = 0;
  for (int i = 0; i < NodeCount; ++i)
    if (std::fabs(NodeTable[i].X - 100.0f) < 1e-3f) {
      sum += ResultArrays[3][i];
      ++count;
    }
  ASSERT_GT(count, 10);
  const double farField = sum / count;
  // At the hole, across the load: Kirsch's 3 (3.03 for this finite width).
  const int top = NodeNear(0, 10);
  ASSERT_GE(top, 0);
  const double factor = ResultArrays[3][top] / applied;
  std::printf("plate far-field stress %.4g kPa (applied %.4g); stress concentration %.4f "
              "(Kirsch %.1f)\n",
              farField, applied, factor, KirschFactor);
  EXPECT_NEAR(farField, applied, 0.02 * applied);
  EXPECT_NEAR(factor, KirschFactor, 0.15 * KirschFactor);
  // At the hole on the load's line the hoop stress is a compression of one applied stress.
  const int side = NodeNear(10, 0);
  ASSERT_GE(side, 0);
  EXPECT_LT(ResultArrays[4][side], -0.5 * applied);
  EXPECT_GT(ResultArrays[4][side], -1.5 * applied);
  ExpectContourPicture("plate", 10);
}

}  // namespace
}  // namespace e2e
