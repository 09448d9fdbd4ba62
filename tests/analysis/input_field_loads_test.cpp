// The thermal, seepage and electric load blocks of "*LOADS", and the surface-to-surface
// radiation view factors with their report and binary file.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "analysis/ViewFactors.h"
#include "input_bc_fixture.h"
#include "properties/BcAdders.h"

namespace {

using inputbctest::InputBcTest;

class FieldLoadsTest : public InputBcTest {
 protected:
  void SetUp() override {
    InputBcTest::SetUp();
    std::snprintf(FixedDataFolder, sizeof FixedDataFolder, "%s", folder.c_str());
  }
  void TearDown() override {
    ReleaseViewFactors();
    InputBcTest::TearDown();
  }
  static std::string N(int n) { return std::to_string(n); }

  // A rectangle w x h at height z, as surface `s` from key points k..k+3 and curves c..c+3,
  // meshed with 4-node shells of mesh length 1.
  static void ShellRectangle(int s, int k, int c, double w, double h, double z) {
    char line[96];
    const double xy[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "PT,%d,%g,%g,%g", k + i, xy[i][0], xy[i][1], z);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "SEG,%d,%d,%d", c + i, k + i, k + (i + 1) % 4);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    std::snprintf(line, sizeof line, "BD,%d,4,%d,%d,%d,%d", s, c, c + 1, c + 2, c + 3);
    ASSERT_EQ(RunCommand(line), 1) << line;
    std::snprintf(line, sizeof line, "SF,%d,1,%d", s, s);
    ASSERT_EQ(RunCommand(line), 1) << line;
    SurfaceTable[s].Kind = SurfaceKindPlane;
    std::snprintf(line, sizeof line, "MSHELL,2,%d,4,1", s);
    ASSERT_EQ(RunCommand(line), 1) << line;
  }

  static void Thermal() { Run({"THERMAL 0, 0, 1, 5, 0, 10, 2, 0, 0, 15, 0.0001"}); }
};

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

template <class T>
T At(const std::vector<unsigned char>& b, size_t pos) {
  T v{};
  if (pos + sizeof v <= b.size()) std::memcpy(&v, b.data() + pos, sizeof v);
  return v;
}

struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double CrossArea(V3 a, V3 b, V3 c) {
  const V3 u = Sub(b, a), v = Sub(c, a);
  const double cx = u.y * v.z - u.z * v.y, cy = u.z * v.x - u.x * v.z, cz = u.x * v.y - u.y * v.x;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}
V3 NodeAt(int n) { return {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z}; }

// The factor of one pair, worked out afresh: quadrilateral areas by cross products, the emitting
// corners projected onto the unit sphere about the receiving face's centre.
double HandFactor(int receiving, int emitting, double emissivity) {
  const ElementRecord& r1 = ElementTable[receiving];
  const ElementRecord& r2 = ElementTable[emitting];
  V3 p1[4], p2[4], u[4], c{0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    p1[k] = NodeAt(r1.Nodes[k]);
    p2[k] = NodeAt(r2.Nodes[k]);
    c = {c.x + p1[k].x / 4, c.y + p1[k].y / 4, c.z + p1[k].z / 4};
  }
  for (int k = 0; k < 4; ++k) {
    const V3 d = Sub(p2[k], c);
    const double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    u[k] = {d.x / l, d.y / l, d.z / l};
  }
  const double a1 = CrossArea(p1[0], p1[1], p1[2]) + CrossArea(p1[0], p1[2], p1[3]);
  const double a2 = CrossArea(p2[0], p2[1], p2[2]) + CrossArea(p2[0], p2[2], p2[3]);
  const double f = (CrossArea(u[0], u[1], u[2]) + CrossArea(u[0], u[2], u[3])) * 0.15915494;
  const double e = emissivity < 0 ? 0 : (emissivity > 1 ? 1 : emissivity);
  return e * f * a2 * 5.67e-8 / a1;
}

// One receiving surface of two shells under one emitting surface of three shells: two radiation
// lines, three pairs each, in the file and the report; the factors as worked out by hand, the
// emissivity held to 0..1.
TEST_F(FieldLoadsTest, SurfaceRadiationWritesItsLinesAndTheViewFactorFile) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  ShellRectangle(1, 4, 4, 3, 1, 1);
  ASSERT_EQ(SurfaceTable[0].ElementCount, 2);
  ASSERT_EQ(SurfaceTable[1].ElementCount, 3);
  Thermal();
  for (double emissivity : {0.8, 1.5, -0.2}) {
    SCOPED_TRACE(emissivity);
    FreeBcRecords();
    char line[64];
    std::snprintf(line, sizeof line, "RADSFS,1,%g,0", emissivity);
    Run({line, "RSFTOSF,0,1"});
    ASSERT_EQ(ViewFactorSetup(), 1);
    const std::string text = Section(WriteLoadsSection);
    std::vector<int32_t> receiving, emitting;
    EntityElements(BcEntitySurface, 0, receiving);
    EntityElements(BcEntitySurface, 1, emitting);
    ASSERT_EQ(receiving.size(), 2u);
    ASSERT_EQ(emitting.size(), 3u);
    EXPECT_EQ(text, "*LOADS 1 \n#RADIATION 0 0\n" + N(receiving[0] + 1) + ",5,5.67e-08,-1\n" + N(receiving[1] + 1) +
                        ",5,5.67e-08,-1\n");
    ASSERT_EQ(WriteViewFactorFile(), 1);
    EXPECT_EQ(ViewFactorsPresent, 0);   // freed once written
    const std::vector<unsigned char> b = Bytes(Path("qz_ana_z.VFC"));
    ASSERT_EQ(b.size(), 8u + 6 * 24 + size_t(ElementCount) * 48);
    EXPECT_EQ(At<int32_t>(b, 0), 6);
    EXPECT_EQ(At<int32_t>(b, 4), ElementCount);
    const size_t index = 8 + 6 * 24;
    for (int k = 0; k < 2; ++k) {
      const size_t rec = index + 48 * size_t(receiving[k]);
      EXPECT_EQ(At<int32_t>(b, rec + 4 * 4), 3 * k);        // start of face 4
      EXPECT_EQ(At<int32_t>(b, rec + 24 + 4 * 4), 3);       // count of face 4
      for (int j = 0; j < 3; ++j) {
        const size_t pair = 8 + 24 * size_t(3 * k + j);
        EXPECT_EQ(b[pair], 4);
        const ElementRecord& e2 = ElementTable[emitting[j]];
        for (int c = 0; c < 4; ++c) EXPECT_EQ(At<int32_t>(b, pair + 4 + 4 * c), e2.Nodes[c]);
        const double want = HandFactor(receiving[k], emitting[j], emissivity);
        EXPECT_NEAR(At<float>(b, pair + 20), want, 1e-5 * std::fabs(want) + 1e-30) << k << " " << j;
      }
    }
    for (int32_t e : emitting) {   // the emitting elements receive nothing
      const size_t rec = index + 48 * size_t(e);
      for (int f = 0; f < 6; ++f) EXPECT_EQ(At<int32_t>(b, rec + 24 + 4 * f), 0);
    }
    const std::string report = shelltest::ReadFile(Path("ViewFactor.TXT"));
    EXPECT_EQ(report.rfind("### View factor Result = Emis * View_factor * (Elem2 Area/Elem1 Area) * 5.67E-8\n"
                           "### Elem1 receives from all Elem2\n\n",
                           0),
              0u);
    EXPECT_NE(report.find("Elem1  \t" + N(receiving[1] + 1) + "  \tface  \t5 (area = 1) receives from:\n"),
              std::string::npos)
        << report;
    const char* shown = emissivity > 1 ? "1.000000" : (emissivity < 0 ? "0.000000" : "0.800000");
    EXPECT_NE(report.find("3\t" + N(emitting[2] + 1) + "\t5\t" + shown + ", \t"), std::string::npos) << report;
  }
}

TEST_F(FieldLoadsTest, AThermalRunWithoutSurfaceRadiationMakesNoFactors) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  Thermal();
  shelltest::WriteFile(Path("qz_ana_z.VFC"), "stale");
  Run({"PTEMP,4,0,25"});
  EXPECT_EQ(ViewFactorSetup(), 0);
  EXPECT_EQ(ViewFactorsPresent, 0);
  Section(WriteLoadsSection);
  ASSERT_EQ(WriteViewFactorFile(), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("qz_ana_z.VFC")));   // an earlier model's factors go
  EXPECT_FALSE(std::filesystem::exists(Path("ViewFactor.TXT")));
}

TEST_F(FieldLoadsTest, AReportThatCannotBeMadeGivesNoFactorsButTheLines) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  ShellRectangle(1, 4, 4, 3, 1, 1);
  Thermal();
  Run({"RADSFS,1,0.5,0", "RSFTOSF,0,1"});
  std::snprintf(FixedDataFolder, sizeof FixedDataFolder, "%s/missing/folder", folder.c_str());
  EXPECT_EQ(ViewFactorSetup(), 0);
  EXPECT_GE(ui::FindRecord("No View factor is Calculated"), 0);
  const std::string text = Section(WriteLoadsSection);
  EXPECT_NE(text.find("#RADIATION 0 0\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  ASSERT_EQ(WriteViewFactorFile(), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("qz_ana_z.VFC")));
}

// A surface that radiates to itself with 450 elements needs 202,500 pairs: more than the block
// holds. The program says so, writes the radiation lines, and no ".VFC".
TEST_F(FieldLoadsTest, MoreFacePairsThanTheBlockHoldsAreRefused) {
  ShellRectangle(0, 0, 0, 45, 10, 0);
  ASSERT_EQ(SurfaceTable[0].ElementCount, 450);
  Thermal();
  Run({"RADSFS,0,0.9,0", "RSFTOSF,0,1"});
  ASSERT_EQ(ViewFactorSetup(), 1);
  const std::string text = Section(WriteLoadsSection);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 450);
  EXPECT_EQ(FacePairCount, FacePairCapacity);
  EXPECT_GE(ui::FindRecord("Over Limitation"), 0);
  EXPECT_EQ(WriteViewFactorFile(), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("qz_ana_z.VFC")));
}

// Headers: one "#CONVECTION" for two records of the same curves; a record of another
// coefficient curve opens a second one. Face 5 or the top/bottom word + 1 of each shell.
TEST_F(FieldLoadsTest, ConvectionHeadersFollowTheirCurves) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  Thermal();
  Run({"CONVEC,4,0,20,5,0,0,4", "CONVEC,4,0,30,6,0,0,5"});
  std::string want = "*LOADS 1 \n#CONVECTION 0 0\n1,5,5,20\n2,5,5,20\n1,6,6,30\n2,6,6,30\n";
  EXPECT_EQ(Section(WriteLoadsSection), want);
  TimeCurveTable[0].Number = 2;   // a coefficient curve must be defined to be named
  TimeCurveTable[0].Mark = TimeCurveMark;
  TimeCurveCount = 1;
  Run({"CONVEC,4,0,30,6,0,2,5"});   // the second record now takes coefficient curve 2
  want = "*LOADS 1 \n#CONVECTION 0 0\n1,5,5,20\n2,5,5,20\n#CONVECTION 2 0\n1,6,6,30\n2,6,6,30\n";
  EXPECT_EQ(Section(WriteLoadsSection), want);
}

// Each kind only in its own analysis: a head in a seepage run writes one line per node of the
// surface; a voltage in a thermal run writes nothing.
TEST_F(FieldLoadsTest, EachKindIsWrittenInItsOwnAnalysisOnly) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  ASSERT_GE(AddSeepageHeadRecord(BcEntitySurface, 0, 3.5), 0);
  ASSERT_GE(AddVoltageRecord(BcEntityNode, 1, 12), 0);
  Run({"SEEPAGE 0"});
  std::vector<int32_t> nodes;
  EntityNodes(BcEntitySurface, 0, nodes);
  ASSERT_EQ(nodes.size(), 6u);
  std::string want = "*LOADS 1 \n#HEAD\n";
  for (int32_t n : nodes) want += N(n + 1) + ",3.5\n";
  EXPECT_EQ(Section(WriteLoadsSection), want);
  Thermal();
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n");
  Run({"ELECTRIC 0"});
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#VOLTAGE\n2,12\n");
}

// Element and face lines of the generation and flux kinds, with their headers and curves.
TEST_F(FieldLoadsTest, GenerationAndFluxLinesOfTheSurfaceElements) {
  ShellRectangle(0, 0, 0, 2, 1, 0);
  Thermal();
  Run({"HEATG,4,0,7", "HFLUX,4,0,2.5"});
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#HEATGEN 0\n1,7\n2,7\n#EHFLUX 0\n1,5,2.5\n2,5,2.5\n");
  FreeBcRecords();
  ASSERT_GE(AddCurrentRecord(BcEntitySurface, 0, 4), 0);
  ASSERT_GE(AddCurrentGenerationRecord(BcEntitySurface, 0, 9), 0);
  Run({"ELECTRIC 0"});
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#ECURREN\n1,5,4\n2,5,4\n#CURRGEN\n1,9\n2,9\n");
}

// A flux on a node: the face of the truss end it is on (1 or 2); a node on no line element is
// left out with a message instead of a face 0.
TEST_F(FieldLoadsTest, AFluxOnANodeGoesToItsTrussEnd) {
  PlaneTruss();
  Thermal();
  const int apex = KpNode(2) - 1;
  ASSERT_GE(AddHeatFlowRecord(BcEntityNode, apex, 4), 0);
  int32_t e = -1;
  int end = -1;
  ASSERT_EQ(FindLineElementEnd(apex, &e, &end), 0);
  EXPECT_EQ(ElementTable[e].Nodes[end], apex);
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#EHFLUX 0\n" + N(e + 1) + "," + N(end + 1) + ",4\n");
  // A node that no truss or beam ends at.
  float p[3] = {9, 9, 0};
  const int lone = AddNode(p);
  ASSERT_GE(lone, 0);
  FreeBcRecords();
  ASSERT_GE(AddHeatFlowRecord(BcEntityNode, lone, 4), 0);
  EXPECT_EQ(FindLineElementEnd(lone, &e, &end), 1);
  EXPECT_EQ(end, -1);
  EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#EHFLUX 0\n");
  EXPECT_TRUE(HasMessage("The load on node " + N(lone + 1) +
                         " is on no end of a truss or beam element and is not written."));
}

}  // namespace
