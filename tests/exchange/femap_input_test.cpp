// The analysis input file and run control file of a model read from a neutral file: the
// import writes them at its end, from the FEMAP tables.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "femap_engine_support.h"
#include "neutral_fixture.h"
#include "properties/BcStore.h"

namespace neutraltest {
namespace {

class FemapInput : public NeutralImport {
 protected:
  std::string Input() const { return graphicstest::ReadFile(Path("qz_ana_z.QEL")); }
  std::vector<std::string> InputLines() const {
    std::vector<std::string> out;
    std::istringstream in(Input());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The lines after the one that equals `head`, up to the next section line ("*...").
  std::vector<std::string> Section(const std::string& head) const {
    const std::vector<std::string> all = InputLines();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] != head) continue;
      for (std::size_t k = i + 1; k < all.size() && (all[k].empty() || all[k][0] != '*'); ++k)
        out.push_back(all[k]);
      break;
    }
    return out;
  }
  static std::string Nodes(const std::vector<std::vector<double>>& xyz, int firstId = 1) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < xyz.size(); ++i)
      lines.push_back(Node(firstId + int(i), xyz[i][0], xyz[i][1], xyz[i][2]));
    return Block(403, lines);
  }
  static std::string Steel() { return Block(401, Material401(1, 2.0e5, 0.3, 32)); }
};

TEST_F(FemapInput, PlatesGiveOneShellGroupPerPropertyAndFreeEveryDof) {
  std::vector<std::string> properties = Property(1, 1, 17, {0.5});
  Append(&properties, Property(2, 1, 17, {0.8}));
  std::vector<std::string> elements = Element(1, 1, 17, 2, {1, 2, 3});
  Append(&elements, Element(2, 2, 17, 4, {2, 4, 5, 3}));
  Import(Header() + Steel() + Block(402, properties) +
         Nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}) + Block(404, elements));
  const std::vector<std::string> el = Section("*ELEMENTS");
  ASSERT_EQ(el.size(), 4u) << Input();
  EXPECT_EQ(el[0], "#SHELL 1 3 1 1 0 1 0 0 0");
  EXPECT_EQ(el[1], "1 1 2 3 ");
  EXPECT_EQ(el[2], "#SHELL 2 4 1 2 0 1 0 0 0");
  EXPECT_EQ(el[3], "2 2 4 5 3 ");
  EXPECT_EQ(ElementTable[1].PropertyGroup, 1);
  EXPECT_EQ(ElementTable[1].MaterialGroup, 0);
  EXPECT_EQ(ElementTable[1].ShellFlag, 1);
  EXPECT_EQ(ElementGroupCount, 1);
  EXPECT_EQ(ElementGroupTable[0].ElementKind, 5);
  EXPECT_EQ(Section("*CONSTRAINTS"), std::vector<std::string>{"#NODAL 0 0 0 0 0 0 "});
  EXPECT_EQ(DofPerNode, 6);
  // The sections in their order, the title block first.
  const std::string text = Input();
  std::size_t at = 0;
  for (const char* head : {"*TITLE", "*CSYS\n0\n", "*NODES\n1 0 0 0 0\n", "*MPROP 1 0 \n** STEEL",
                           "*GPROP 1 1\n** PROP", "0.5\n", "*GPROP 2 1", "*ELEMENTS",
                           "*CONSTRAINTS", "*CURVE", "*END\n"}) {
    const std::size_t next = text.find(head, at);
    ASSERT_NE(next, std::string::npos) << head << "\n" << text;
    at = next;
  }
  EXPECT_NE(text.find("200000 0.3 0 7.85e-09 0 450 0 0\n"), std::string::npos) << text;
  // The run control file: nodes, elements, equations, memory and a third of it, the names.
  std::istringstream run(graphicstest::ReadFile(Path("SYS0001.000")));
  int n = 0, e = 0, eq = 0, total = 0, third = 0;
  run >> n >> e >> eq >> total >> third;
  EXPECT_EQ(n, 5);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(eq, 30);
  EXPECT_GT(total, 0);
  EXPECT_EQ(third, total / 3);
  std::string l1, l2, l3, rest;
  std::getline(run, rest);
  std::getline(run, l1);
  std::getline(run, l2);
  std::getline(run, l3);
  EXPECT_EQ(l1, "qz_ana_z.QEL");
  EXPECT_EQ(l2, "qz_ana_z");
  EXPECT_EQ(l3, ProjectName);
  EXPECT_FALSE(PrintedPart("cannot be written"));
}

TEST_F(FemapInput, DefaultMaskByElementFamily) {
  struct Case {
    const char* name;
    int femapType, topology;
    std::vector<std::vector<double>> nodes;
    std::vector<int> connect;
    const char* mask;
    int dofs;
    const char* group;
  };
  const std::vector<Case> cases = {
      // A truss in the x-y plane: x and y free.
      {"truss", 1, 0, {{0, 0, 0}, {3, 4, 0}}, {1, 2}, "#NODAL 0 0 1 1 1 1 ", 2, "#TRUSS 1 2 1 1 0 0 0 0 0"},
      // Plane strain in the x-y plane: z and the rotations fixed.
      {"plane", 19, 4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 2, 3, 4},
       "#NODAL 0 0 1 1 1 1 ", 2, "#TWOD 1 4 1 1 0 1 0 0 0"},
      // A brick: translations free, rotations fixed by default.
      {"brick", 25, 8,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       {1, 2, 3, 4, 5, 6, 7, 8}, "#NODAL 0 0 0 1 1 1 ", 3, "#SOLID 1 8 1 1 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetArea();
    CloseProjectReset();
    DofPerNode = 6;   // an earlier model's count does not stay
    Import(Header() + Steel() + Block(402, Property(1, 1, c.femapType, {1.0})) + Nodes(c.nodes) +
               Block(404, Element(1, 1, c.femapType, c.topology, c.connect)),
           std::string("m") + c.name);
    const std::vector<std::string> bc = Section("*CONSTRAINTS");
    ASSERT_FALSE(bc.empty()) << Input();
    EXPECT_EQ(bc[0], c.mask);
    EXPECT_EQ(bc.size(), 1u) << Input();   // no node has flags, no "000111" lines
    EXPECT_EQ(DofPerNode, c.dofs);
    const std::vector<std::string> el = Section("*ELEMENTS");
    ASSERT_FALSE(el.empty());
    EXPECT_EQ(el[0], c.group);
  }
}

TEST_F(FemapInput, ConstraintFlagsAndTheUsersOwnConstraintsGivePerNodeLines) {
  const std::string model =
      Header() + Steel() + Block(402, Property(1, 1, 19, {1.0})) +
      Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 101) +
      Block(404, Element(1, 1, 19, 4, {101, 102, 103, 104})) +
      Block(506, ConstraintSet(1, {"101,1,0,1,1,1,0,0,0,0,"}));
  Import(model);
  std::vector<std::string> bc = Section("*CONSTRAINTS");
  ASSERT_EQ(bc.size(), 2u) << Input();
  EXPECT_EQ(bc[1], "1,0,111000,1,1,0,0,0,0,0,0");
  // A constraint the user adds to node 4 (0-based 3) in y is merged in when the file is
  // written again.
  ASSERT_NE(BcLoadTable, nullptr);
  BcLoadRecord& r = BcLoadTable[BcLoadCount++];
  r = BcLoadRecord{};
  r.Kind = BcKindConstraint;
  r.EntityType = 6;
  r.EntityIndex = 3;
  r.LoadCase = 1;
  r.DirectionCode = 2;
  ASSERT_EQ(WriteAnalysisInput(), 1);
  bc = Section("*CONSTRAINTS");
  ASSERT_EQ(bc.size(), 3u) << Input();
  EXPECT_EQ(bc[2], "4,0,010000,4,1,0,0,0,0,0,0");
}

// A load set entry: seven lines of list 1.
std::vector<std::string> LoadEntry(int entity, int type, const char* values, int function = 0) {
  return {std::to_string(entity) + "," + std::to_string(type) + ",0,0,0,0,0,", "1,1,1,",
          values, std::to_string(function) + ",0,0,0,0,", "0,0,0,", "0,0,0,", "0.,0.,0.,"};
}

TEST_F(FemapInput, ForcesAndMomentsOfOneNodeShareALineAndCurvesGoByThree) {
  std::vector<std::string> set(21, "0,0,0,");
  set[0] = "7,";
  set[1] = "LOADS";
  set[2] = "0,0.,0,0,0,";
  Append(&set, LoadEntry(202, 1, "10.,0.,-3.,0.,0.,", 1));
  Append(&set, LoadEntry(202, 2, "0.,0.,7.,0.,0.,", 1));
  set.push_back("-1,0,0,0,0,0,0,");
  for (int i = 0; i < 3; ++i) set.push_back("-1,0,0,0,0,0,0,");
  std::vector<std::string> curve = {"1,1,", "RAMP"};
  for (int k = 1; k <= 6; ++k)
    curve.push_back(std::to_string(k) + "," + std::to_string(k) + ".," + std::to_string(k * k) + ".,");
  curve.push_back("-1,0.,0.,");
  Import(Header() + Steel() + Block(402, Property(1, 1, 1, {2.0})) +
         Nodes({{0, 0, 0}, {1, 0, 0}}, 201) + Block(404, Element(1, 1, 1, 0, {201, 202})) +
         Block(507, set) + Block(420, curve));
  const std::vector<std::string> loads = Section("*LOADS 7");
  ASSERT_EQ(loads.size(), 2u) << Input();
  EXPECT_EQ(loads[0], "#FORCES 1 0 1 0 0 1");
  // FEMAP node 202 is node 2 of the written model.
  EXPECT_EQ(loads[1], "2 0 10 0 -3 0 0 7 ");
  const std::vector<std::string> curves = Section("*CURVE");
  // The curve block names its number (the function id the forces name) and its points.
  EXPECT_EQ(curves, (std::vector<std::string>{"#TIME 1 0 6", "1 1 2 4 3 9 ", "4 16 5 25 6 36 ", ""}))
      << Input();
}

TEST_F(FemapInput, ARunControlFileThatCannotBeWrittenIsReportedAndNoneIsLeft) {
  Import(Header() + Steel() + Block(402, Property(1, 1, 1, {2.0})) +
         Nodes({{0, 0, 0}, {1, 0, 0}}) + Block(404, Element(1, 1, 1, 0, {1, 2})));
  ASSERT_TRUE(std::filesystem::exists(Path("SYS0001.000")));
  // The name is taken by a folder that cannot go: the scratch file cannot take its place.
  std::filesystem::remove(Path("SYS0001.000"));
  std::filesystem::create_directories(Path("SYS0001.000/keep"));
  EXPECT_EQ(WriteRunControl(), 0);
  EXPECT_TRUE(Printed("Error: SYS0001.000 file cannot be opened.") ||
              Printed("Error: SYS0001.000 file cannot opened."));
  EXPECT_FALSE(std::filesystem::exists(Path("SYS0001.000.part")));
  EXPECT_EQ(WriteAnalysisInput(), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("SYS0001.000/keep")));   // only files are deleted
}

}  // namespace
}  // namespace neutraltest

namespace neutraltest {
namespace {

// A steel rod (E = 2e5, A = 2, L = 4) fixed at node 1, held in y at node 2 and pulled there
// with F = 1000 along x: u = F L / (E A) = 0.01 (closed form of an axial bar; tolerance 1e-9
// relative, the engine's direct solution being exact for one truss element).
TEST_F(FemapInput, ARodFromANeutralFileIsSolvedByTheEngine) {
  std::vector<std::string> set(21, "0,0,0,");
  set[0] = "1,";
  set[1] = "PULL";
  set[2] = "0,0.,0,0,0,";
  Append(&set, LoadEntry(2, 1, "1000.,0.,0.,0.,0.,"));
  for (int i = 0; i < 4; ++i) set.push_back("-1,0,0,0,0,0,0,");
  Import(Header() + Steel() + Block(402, Property(1, 1, 1, {2.0})) +
         Nodes({{0, 0, 0}, {4, 0, 0}}) + Block(404, Element(1, 1, 1, 0, {1, 2})) +
         Block(506, ConstraintSet(1, {"1,1,0,1,1,1,1,1,1,0,", "2,1,0,0,1,0,0,0,0,0,"})) +
         Block(507, set));
  std::istringstream run(graphicstest::ReadFile(Path("SYS0001.000")));
  int n = 0, e = 0, eq = 0;
  run >> n >> e >> eq;
  EXPECT_EQ(eq, 4);   // two nodes of two degrees of freedom
  const std::string sizes =
      std::to_string(n) + "," + std::to_string(e) + "," + std::to_string(eq) + ",400000,8";
  const FemapEngineRun r = RunEngineOnFemapInput(Path("engine"), Input(), sizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << "\n" << Input();
  EXPECT_NEAR(r.Displacement(1, 2, 0), 0.01, 1e-11) << Input();
  EXPECT_NEAR(r.Displacement(1, 2, 1), 0.0, 1e-15);
  EXPECT_NEAR(r.Displacement(1, 1, 0), 0.0, 1e-15);
}

}  // namespace
}  // namespace neutraltest

namespace neutraltest {
namespace {

// The rod again, its force on a time function (block 420): the engine reads the curve block
// and solves; the import writes this run's disk space file, in place of an older one.
TEST_F(FemapInput, ARodWithAFunctionIsSolvedAndTheRunHasItsOwnSizingFiles) {
  // An older run's disk space file, of another disk.
  std::FILE* stale = std::fopen(Path("dspace.dat").c_str(), "w");
  ASSERT_NE(stale, nullptr);
  std::fputs("1,1\n", stale);
  std::fclose(stale);
  std::vector<std::string> set(21, "0,0,0,");
  set[0] = "1,";
  set[1] = "PULL";
  set[2] = "0,0.,0,0,0,";
  Append(&set, LoadEntry(2, 1, "1000.,0.,0.,0.,0.,", 1));
  for (int i = 0; i < 4; ++i) set.push_back("-1,0,0,0,0,0,0,");
  const std::vector<std::string> curve = {"1,1,", "RAMP", "1,0.,0.,", "2,1.,1.,", "-1,0.,0.,"};
  // A function of a type without a curve block is left out, points and all.
  const std::vector<std::string> other = {"2,9,", "OTHER", "1,0.,5.,", "2,1.,5.,", "-1,0.,0.,"};
  Import(Header() + Steel() + Block(402, Property(1, 1, 1, {2.0})) +
         Nodes({{0, 0, 0}, {4, 0, 0}}) + Block(404, Element(1, 1, 1, 0, {1, 2})) +
         Block(506, ConstraintSet(1, {"1,1,0,1,1,1,1,1,1,0,", "2,1,0,0,1,0,0,0,0,0,"})) +
         Block(507, set) + Block(420, curve) + Block(420, other));
  EXPECT_EQ(Section("*CURVE"), (std::vector<std::string>{"#TIME 1 0 2", "0 0 1 1 "})) << Input();
  EXPECT_NE(graphicstest::ReadFile(Path("dspace.dat")), "1,1\n");
  int freeMB = -1, totalMB = -1;
  ASSERT_EQ(std::sscanf(graphicstest::ReadFile(Path("dspace.dat")).c_str(), "%d,%d", &freeMB, &totalMB), 2);
  EXPECT_GT(totalMB, 1);
  std::istringstream run(graphicstest::ReadFile(Path("SYS0001.000")));
  int n = 0, e = 0, eq = 0;
  run >> n >> e >> eq;
  const std::string sizes =
      std::to_string(n) + "," + std::to_string(e) + "," + std::to_string(eq) + ",400000,8";
  const FemapEngineRun r = RunEngineOnFemapInput(Path("engine"), Input(), sizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << "\n" << Input();
  EXPECT_NEAR(r.Displacement(1, 2, 0), 0.01, 1e-11) << Input();
}

}  // namespace
}  // namespace neutraltest
