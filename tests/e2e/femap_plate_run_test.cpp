// A FEMAP plate run as a user runs it, headless from a script in a fresh program folder: File >
// Open FEMAP file on a neutral file of two shells with a ramp function, a clamped edge and end
// forces that follow the ramp; Analysis > Static starts qzana on the input file the program
// writes for the model; File > Save as FEMAP file writes the stresses. The stresses and von
// Mises stresses written equal the listing's to the digits it prints.
#include <algorithm>
#include <array>
#include <cmath>

#include "e2e_fixture.h"
#include "tests/exchange/neutral_text.h"

namespace e2e {
namespace {

using namespace neutraltest;

TEST_F(ExampleRun, FemapPlateStressesAreTheListings) {
  std::vector<std::string> nodes;
  const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int i = 0; i < 6; ++i) nodes.push_back(Node(11 + i, xy[i][0], xy[i][1], 0));
  std::vector<std::string> elements = Element(1, 1, 17, 4, {11, 12, 15, 14});
  Append(&elements, Element(2, 1, 17, 4, {12, 13, 16, 15}));
  // Load set 1: 500 along x and -20 along y at the free end, each component on function 1.
  std::vector<std::string> set(21, "0,0,0,");
  set[0] = "1,";
  set[1] = "PULL";
  set[2] = "0,0.,0,0,0,";
  for (int id : {13, 16})
    Append(&set, std::vector<std::string>{std::to_string(id) + ",1,0,0,0,0,0,", "1,1,1,",
                                          "500.,-20.,0.,0.,0.,", "1,1,1,0,0,", "0,0,0,", "0,0,0,",
                                          "0.,0.,0.,"});
  for (int i = 0; i < 4; ++i) set.push_back("-1,0,0,0,0,0,0,");
  const double thickness = 0.1;
  const std::string model =
      Header() + Block(401, Material401(1, 2.0e5, 0.3, 32)) +
      Block(402, Property(1, 1, 17, {thickness})) + Block(403, nodes) + Block(404, elements) +
      Block(506, ConstraintSet(1, {"11,1,0,1,1,1,1,1,1,0,", "14,1,0,1,1,1,1,1,1,0,"})) +
      Block(507, set) + Block(420, {"1,1,", "RAMP", "1,0.,0.,", "2,1.,1.,", "-1,0.,0.,"});
  std::filesystem::create_directories(Path("models"));
  std::ofstream(Path("models/plate.neu"), std::ios::binary) << model;
  const std::string base = Path("models/plate");
  std::ofstream(Path("plate.script"))
      << "menu 111\nfile " << Path("models/plate.neu") << "\nanswer TestDlg OK 1008=" << base << "\n"
      << "menu 501\nanswer TestDlg_static OK 102=1\nwait-engine\n"
      << "menu 112\nanswer TESTDLG_FEMAPOUT OK 211=1 102=1 112=1 113=1 114=1 115=1 116=1 117=1 "
         "118=1 \"110=Plate pull\"\nanswer TESTDLG_TOPSHELL OK 210=1\nquit\n";
  ASSERT_EQ(RunQel("plate.script"), 0) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  // The engine ran on the program's input file of the model: static, the forces on the ramp.
  const std::string input = ReadFile(base + ".QEL");
  EXPECT_NE(input.find("*CONTROL 0 "), std::string::npos) << input;
  EXPECT_NE(input.find("#FORCES 1 1 0 0 0 0\n3 0 500 -20 "), std::string::npos) << input;
  EXPECT_NE(input.find("#TIME 1 0 2\n"), std::string::npos) << input;

  // The listing's membrane resultants at the element nodes, as printed; over the thickness
  // they are the stresses, averaged at a node the elements share.
  std::vector<std::array<double, 3>> sum(7, {0, 0, 0});
  std::vector<std::array<std::string, 3>> printed(7);
  std::vector<int> count(7, 0);
  bool inStresses = false, inNodes = false;
  for (const std::string& line : Lines(ReadFile(base + ".OUT"))) {
    if (line.find("S T R E S S E S") != std::string::npos) inStresses = true;
    if (line.find("N O D A L    F O R C E") != std::string::npos) inStresses = false;
    if (!inStresses) continue;
    if (line.find("   NODE        NX") != std::string::npos) {
      inNodes = true;
      continue;
    }
    std::istringstream in(line);
    int node = 0;
    std::string nx, ny, nxy;
    if (!inNodes || !(in >> node >> nx >> ny >> nxy)) {
      inNodes = false;
      continue;
    }
    ASSERT_TRUE(node >= 1 && node <= 6) << line;
    sum[node] = {sum[node][0] + std::stod(nx), sum[node][1] + std::stod(ny), sum[node][2] + std::stod(nxy)};
    printed[node] = {nx, ny, nxy};
    ++count[node];
  }
  for (int node = 1; node <= 6; ++node) ASSERT_GE(count[node], 1) << node << "\n" << ReadFile(base + ".OUT");

  // The results go beside the imported file, which stays as it was.
  EXPECT_EQ(ReadFile(Path("models/plate.neu")), model);
  const std::vector<std::string> written = Lines(ReadFile(base + "-results.neu"));
  ASSERT_FALSE(written.empty()) << record;
  auto values = [&](int id) {
    std::vector<double> out(7, std::nan(""));
    const std::vector<std::string> v = OutputVector(written, id);
    for (std::size_t k = 7; k + 1 < v.size(); ++k) {
      int femap = 0;
      double value = 0;
      if (std::sscanf(v[k].c_str(), "%d,%lf", &femap, &value) == 2 && femap >= 11 && femap <= 16)
        out[std::size_t(femap - 10)] = value;
    }
    return out;
  };
  const std::vector<double> vm = values(11), sx = values(12), sy = values(13), sxy = values(15);
  // A value in the listing's form: four digits.
  auto digits = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3E", v);
    return std::string(text);
  };
  for (int node = 1; node <= 6; ++node) {
    SCOPED_TRACE(node);
    const std::size_t at = std::size_t(node);
    const double x = sum[at][0] / count[at] / thickness, y = sum[at][1] / count[at] / thickness,
                 xy = sum[at][2] / count[at] / thickness;
    if (count[at] == 1) {
      // One element at the node: the listing's values to its digits.
      EXPECT_EQ(digits(sx[at] * thickness), digits(std::stod(printed[at][0])));
      EXPECT_EQ(digits(sy[at] * thickness), digits(std::stod(printed[at][1])));
      EXPECT_EQ(digits(sxy[at] * thickness), digits(std::stod(printed[at][2])));
    }
    // The mean of the elements' printed values, within their last digit.
    const double scale = std::max({std::fabs(x), std::fabs(y), std::fabs(xy)});
    EXPECT_NEAR(sx[at], x, 5e-4 * scale);
    EXPECT_NEAR(sy[at], y, 5e-4 * scale);
    EXPECT_NEAR(sxy[at], xy, 5e-4 * scale);
    // Von Mises of the plane stress state of the listing's values.
    const double mises = std::sqrt(x * x - x * y + y * y + 3 * xy * xy);
    EXPECT_NEAR(vm[at], mises, 1e-3 * mises);
  }
}

}  // namespace
}  // namespace e2e
