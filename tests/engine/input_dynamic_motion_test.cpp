// "#DYDISP" blocks of a load case: read as force lines whose time curves are negated, which
// marks them as prescribed motions in the load file; read in dynamic runs only.
#include <vector>

#include "engine/Loads.h"
#include "engine_fixture.h"

using enginetest::EngineRun;

namespace {

std::vector<LoadRecord> SeenLoads;

void LoadSnapshotDriver(WorkArrayPartitionRecord& areas) {
  InputArraysRecord arrays;
  if (!InputArraysFromPartition(areas, arrays)) StopRun(" STOP - no room");
  InstallLoadReader();
  ReadInputFile(arrays);
  SeenLoads.assign(3, LoadRecord{});
  for (int n = 1; n <= 2; ++n) ReadLoadRecord(1, n, SeenLoads[n]);
  EndOfRun();
}

class DynamicMotionRead : public EngineRun {
 protected:
  int Read(const std::string& control) {
    WriteHandOff();
    WriteInput("*TITLE\nT\n" + control +
               "*NODES\n1 0 0 0 0\n2 0 1 0 0\n*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n"
               "*LOADS 1 \n#DYDISP,1,0,0,2,0,0\n2,0,0.01,0,0,2.5,0,0\n"
               "#FORCES,3,0,0,0,0,0\n1,0,5,0,0,0,0,0\n*END\n");
    AnalysisDriverEntry = LoadSnapshotDriver;
    SeenLoads.clear();
    return Run();
  }
};

TEST_F(DynamicMotionRead, NegatedCurvesInADynamicRun) {
  ASSERT_EQ(Read("*CONTROL 3 0 0 0\n0 1 10 0 0\n"), 0);
  ASSERT_EQ(SeenLoads.size(), 3u);
  const LoadRecord& motion = SeenLoads[2];
  EXPECT_EQ(motion.Node, 2);
  EXPECT_DOUBLE_EQ(motion.F[0], 0.01);
  EXPECT_DOUBLE_EQ(motion.F[3], 2.5);
  const int32_t curves[6] = {-1, 0, 0, -2, 0, 0};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(motion.Curve[j], curves[j]) << j;
  // A "#FORCES" header after it gives the forces their own curves back.
  const LoadRecord& force = SeenLoads[1];
  EXPECT_EQ(force.Node, 1);
  EXPECT_DOUBLE_EQ(force.F[0], 5.0);
  EXPECT_EQ(force.Curve[0], 3);
}

TEST_F(DynamicMotionRead, SkippedInAStaticRun) {
  ASSERT_EQ(Read("*CONTROL 0 0 0 1\n"), 0);
  ASSERT_EQ(SeenLoads.size(), 3u);
  EXPECT_EQ(SeenLoads[2].Node, 0);
  EXPECT_EQ(SeenLoads[1].Node, 1);
}

}  // namespace
