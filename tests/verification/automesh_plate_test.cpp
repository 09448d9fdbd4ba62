// A plate imported from an IGES file, meshed by the automatic mesher (MSHELL on the imported
// surface), loaded and run by the engine from a Qel session as a user runs it: a displacement
// patch test of the three-node shell triangles that the mesher makes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../e2e/e2e_fixture.h"
#include "../exchange/iges_fixture.h"
#include "shell/Tables.h"
#include "verification.h"

namespace {

using igestest::De;
using igestest::Entity;
using igestest::Ints;
using igestest::Params;

// The rectangle [0, L] x [0, W] as a trimmed bilinear surface: four lines (bottom, right, top,
// left), their boundary, the surface, its boundary entity and the trimmed surface.
std::string RectanglePlate(double L, double W) {
  auto line = [](double x1, double y1, double x2, double y2) {
    return Entity{110, Params(110, {x1, y1, 0, x2, y2, 0})};
  };
  std::vector<Entity> e = {line(0, 0, L, 0), line(L, 0, L, W), line(L, W, 0, W), line(0, W, 0, 0)};
  e.push_back({102, Ints(102, {4, De(0), De(1), De(2), De(3)})});
  std::vector<double> v = {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  v.insert(v.end(), {0, 0, 0, L, 0, 0, 0, W, 0, L, W, 0, 0, 1, 0, 1});
  e.push_back({128, Params(128, v)});
  e.push_back({142, Ints(142, {1, De(5), 0, De(4), 2})});
  e.push_back({144, Ints(144, {De(5), 1, 0, De(6)})});
  return igestest::File(e);
}

class AutoMeshPlate : public e2e::ExampleRun {};

// Plate L x W = 4 x 1, t = 0.1, E = 200000, nu = 0.3, meshed by MSHELL at h = 0.25 (three-node
// shell triangles). Rollers on the left edge (ux = 0) and the bottom edge (uy = 0), the right
// edge pulled by ux = d = 0.004, every node held out of plane. The exact solution is the
// uniform uniaxial stress state: ux = d x / L, uy = -nu d y / L (closed form;
// the constant-strain patch test of MacNeal and Harder, Finite Elements in Analysis and Design
// 1 (1985) 3-20). A conforming mesh of constant-strain membranes reproduces it at every node,
// whatever the triangles' shapes; a gap or a node joined to no element would not.
TEST_F(AutoMeshPlate, ImportedPlateMeshedByTheAutomaticMesherPassesThePatchTest) {
  constexpr double L = 4.0, W = 1.0, nu = 0.3, d = 0.004;
  std::filesystem::create_directories(Path("parts"));
  std::filesystem::create_directories(Path("examples/autoplate"));
  std::ofstream(Path("parts/plate.igs"), std::ios::binary) << RectanglePlate(L, W);
  const std::string base = Base("autoplate");
  // The import makes the curves in the order of the file: 0 bottom, 1 right, 2 top, 3 left.
  std::ofstream(Path("plate.script")) << "menu 103\n"
                                      << "file " << Path("parts/plate.igs") << "\n"
                                      << "answer TestDlg OK 1008=" << base << "\n"
                                      << "answer TestDlg OK 1008=0.001\n"
                                      << "command MSHELL,1,0,3,0.25\n"
                                      << "command MPROP,1,1,200000,0.3,0,0,Plate\n"
                                      << "command CMPROP,1,0.05,460,0,0,0,250\n"
                                      << "command GSHELL,1,0,1,0.1\n"
                                      << "command CNST,4,0,60,0,0\n"
                                      << "command CNST,2,3,1,0,0\n"
                                      << "command CNST,2,0,2,0,0\n"
                                      << "command CNST,2,1,1,0.004,0\n"
                                      << "command STATIC,0,1,0,0,0,0,0,0\n"
                                      << "menu 105\n"
                                      << "menu 715\n"
                                      << "menu 501\n"
                                      << "answer TestDlg_static OK 102=1\n"
                                      << "wait-engine\n"
                                      << "quit\n";
  ASSERT_EQ(RunQel("plate.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string listing = e2e::ReadFile(base + ".OUT");
  ASSERT_FALSE(listing.empty()) << record;
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing.substr(0, 6000);

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  ASSERT_GT(ElementCount, 100);
  for (int e = 0; e < ElementCount; ++e) ASSERT_EQ(ElementTable[e].NodeCount, 3) << e;
  // The curves are the ones the script named.
  const float* bottom = &KeyPointTable[CurveTable[0].FirstKeyPoint].X;
  const float* left = &KeyPointTable[CurveTable[3].FirstKeyPoint].X;
  ASSERT_NEAR(bottom[1], 0.0f, 1e-6f);
  ASSERT_NEAR(left[0], 0.0f, 1e-6f);

  verification::DeckRun run;
  run.Dis = enginetest::ReadBytes(base + ".DIS");
  ASSERT_FALSE(run.Dis.empty());
  double worstX = 0.0, worstY = 0.0;
  int middle = -1, corner = -1;
  double nearest = 0.0;
  for (int i = 0; i < NodeCount; ++i) {
    const double x = NodeTable[i].X, y = NodeTable[i].Y;
    worstX = std::max(worstX, std::fabs(run.Displacement(i + 1, 0) - d * x / L));
    worstY = std::max(worstY, std::fabs(run.Displacement(i + 1, 1) + nu * d * y / L));
    const double fromCentre = std::hypot(x - L / 2, y - W / 2);
    if (middle < 0 || fromCentre < nearest) {
      middle = i;
      nearest = fromCentre;
    }
    if (std::fabs(x - L) < 1e-4 && std::fabs(y - W) < 1e-4) corner = i;
  }
  ASSERT_GE(corner, 0);
  const char* source = "closed form, uniform uniaxial stress (patch test, MacNeal & Harder 1985)";
  const std::string mesh = "MSHELL on an IGES plate, h = 0.25, " + std::to_string(ElementCount) + " triangles";
  const double xm = NodeTable[middle].X, ym = NodeTable[middle].Y;
  verification::Record({"3-node shell (automatic mesh)", mesh, "ux at the node nearest the centre",
                        run.Displacement(middle + 1, 0), d * xm / L, 1e-4, source});
  verification::Record({"3-node shell (automatic mesh)", mesh, "uy at the node nearest the centre",
                        run.Displacement(middle + 1, 1), -nu * d * ym / L, 1e-3, source, nu * d * W / L});
  verification::Record({"3-node shell (automatic mesh)", mesh, "uy at the corner (L, W)",
                        run.Displacement(corner + 1, 1), -nu * d * W / L, 1e-4, source});
  verification::Record({"3-node shell (automatic mesh)", mesh, "largest ux error over all nodes / d", worstX / d,
                        0.0, 1e-4, source, 1.0});
  verification::Record({"3-node shell (automatic mesh)", mesh, "largest uy error over all nodes / (nu d W / L)",
                        worstY / (nu * d * W / L), 0.0, 1e-3, source, 1.0});
}

}  // namespace
