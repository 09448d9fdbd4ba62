// Models built by typed command lines (key points, segments, boundaries, surfaces, meshes,
// constraints and loads) for the tests of the constraint, load, curve and initial-condition
// sections of the analysis input file, and a way to take one section's text.
#pragma once

#include <string>
#include <vector>

#include "../mesh/commands_fixture.h"
#include "analysis/InputBc.h"
#include "analysis/analysis.h"
#include "geometry/GeometryCommands.h"

namespace inputbctest {

class InputBcTest : public meshtest::MeshCommandTest {
 protected:
  void SetUp() override {
    MeshCommandTest::SetUp();
    RegisterGeometryCommandActions();
    ResetControlRecord();
    ASSERT_EQ(RegisterAnalysisCommands(), 1);
    SavedNodeCount = 0;
    HelperNodeCount = 0;
  }

  // Runs every line; each must be accepted.
  static void Run(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ASSERT_EQ(RunCommand(line), 1) << line;
  }

  // The text that one section writer puts into a fresh file, and its result.
  std::string Section(int (*writer)(FILE*), int* result = nullptr) {
    const std::string path = Path("section.txt");
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    const int r = writer(f);
    if (result) *result = r;
    std::fclose(f);
    return shelltest::ReadFile(path);
  }

  // The 1-based node number of a key point's node, as the file writes it.
  static int KpNode(int k) { return KeyPointTable[k].NodeLink + 1; }

  // A plane truss: a triangle of three bars, pinned at key point 0, on a roller at key
  // point 1, loaded at key point 2.
  static void PlaneTruss() {
    Run({"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
         "MTRUSS,1,-1,2"});
  }
  // A cantilever of four beams along x on one curve from key point 0 to key point 1.
  static void Cantilever() {
    Run({"PT,0,0,0,0", "PT,1,10,0,0", "SEG,0,0,1", "MBEAM,4,0,2,0,0,0,2.5"});
  }
  // A 2 x 2 plate of four plane-stress quadrilaterals: curves 0 bottom, 1 right, 2 top,
  // 3 left.
  static void Plate() {
    Run({"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,2,0", "PT,3,0,2,0", "SEG,0,0,1", "SEG,1,1,2",
         "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"});
    SurfaceTable[0].Kind = SurfaceKindPlane;
    Run({"MPLATE,2,0,4,0,1"});
  }
};

}  // namespace inputbctest
