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
#include "shell/Tables.h"
#include "verification.h"

namespace {

// ---- a small IGES file: the rectangle [0, L] x [0, W] as a trimmed bilinear surface ----------

std::string IgesLine(const std::string& text, char section, int sequence) {
  char line[96];
  std::snprintf(line, sizeof line, "%-72.72s%c%7d", text.c_str(), section, sequence);
  return line;
}

std::string Params(int type, const std::vector<double>& values) {
  std::string s = std::to_string(type);
  for (double v : values) {
    char t[40];
    std::snprintf(t, sizeof t, ",%.9g", v);
    s += t;
  }
  return s + ";";
}

std::string Ints(int type, const std::vector<int>& values) {
  std::string s = std::to_string(type);
  for (int v : values) s += "," + std::to_string(v);
  return s + ";";
}

struct IgesEntity {
  int Type;
  std::string Parameters;
};

std::string IgesFile(const std::vector<IgesEntity>& entities) {
  std::vector<std::string> lines;
  lines.push_back(IgesLine("A plate for the patch test.", 'S', 1));
  const std::string global =
      ",,7HSENDING,9Hplate.igs,6HNATIVE,3HV01,32,38,6,308,15,7HRECEIVE,1.,2,2HMM,1,0.,"
      "15H20261217.042500,1.E-06,1000.,6HAUTHOR,3HORG,11,0,15H20261217.042500;";
  int g = 0;
  for (std::size_t at = 0; at < global.size(); at += 72) lines.push_back(IgesLine(global.substr(at, 72), 'G', ++g));
  std::vector<std::string> directory, parameter;
  for (std::size_t e = 0; e < entities.size(); ++e) {
    const int de = int(2 * e + 1);
    // Parameter texts of at most 64 columns, each cut after a delimiter.
    std::vector<std::string> texts;
    std::string current;
    const std::string& p = entities[e].Parameters;
    for (std::size_t i = 0; i < p.size();) {
      std::size_t end = p.find_first_of(",;", i);
      end = end == std::string::npos ? p.size() : end + 1;
      const std::string field = p.substr(i, end - i);
      if (!current.empty() && current.size() + field.size() > 64) {
        texts.push_back(current);
        current.clear();
      }
      current += field;
      i = end;
    }
    if (!current.empty()) texts.push_back(current);
    char d1[96], d2[96];
    std::snprintf(d1, sizeof d1, "%8d%8d%8d%8d%8d%8d%8d%8d%8.8s", entities[e].Type, int(parameter.size() + 1), 0,
                  0, 0, 0, 0, 0, "00000000");
    std::snprintf(d2, sizeof d2, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", entities[e].Type, 0, 0, int(texts.size()), 0, "",
                  "", "", 0);
    directory.push_back(IgesLine(d1, 'D', de));
    directory.push_back(IgesLine(d2, 'D', de + 1));
    for (const std::string& t : texts) {
      char q[96];
      std::snprintf(q, sizeof q, "%-64.64s%8d", t.c_str(), de);
      parameter.push_back(IgesLine(q, 'P', int(parameter.size() + 1)));
    }
  }
  lines.insert(lines.end(), directory.begin(), directory.end());
  lines.insert(lines.end(), parameter.begin(), parameter.end());
  char t[96];
  std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", 1, g, int(directory.size()), int(parameter.size()));
  lines.push_back(IgesLine(t, 'T', 1));
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

int De(int n) { return 2 * n + 1; }

// Four lines (bottom, right, top, left), their boundary, the bilinear surface, its boundary
// entity and the trimmed surface.
std::string RectanglePlate(double L, double W) {
  auto line = [](double x1, double y1, double x2, double y2) {
    return IgesEntity{110, Params(110, {x1, y1, 0, x2, y2, 0})};
  };
  std::vector<IgesEntity> e = {line(0, 0, L, 0), line(L, 0, L, W), line(L, W, 0, W), line(0, W, 0, 0)};
  e.push_back({102, Ints(102, {4, De(0), De(1), De(2), De(3)})});
  std::vector<double> v = {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  v.insert(v.end(), {0, 0, 0, L, 0, 0, 0, W, 0, L, W, 0, 0, 1, 0, 1});
  e.push_back({128, Params(128, v)});
  e.push_back({142, Ints(142, {1, De(5), 0, De(4), 2})});
  e.push_back({144, Ints(144, {De(5), 1, 0, De(6)})});
  return IgesFile(e);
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
  for (int i = 0; i < NodeCount; ++i) {
    const double x = NodeTable[i].X, y = NodeTable[i].Y;
    worstX = std::max(worstX, std::fabs(run.Displacement(i + 1, 0) - d * x / L));
    worstY = std::max(worstY, std::fabs(run.Displacement(i + 1, 1) + nu * d * y / L));
    if (middle < 0 || std::hypot(x - L / 2, y - W / 2) < std::hypot(NodeTable[middle].X - L / 2, NodeTable[middle].Y - W / 2))
      middle = i;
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
