// Opening a project whose curves came from an IGES import loads the automatic mesher's tables
// from the model just read; a project without such curves leaves the mesher unallocated.
#include "mesh/automatic/Mesher.h"
#include "project_fixture.h"

namespace shelltest {
namespace {

class ProjectMesher : public ProjectTest {
 protected:
  void TearDown() override {
    MesherFree();
    ProjectTest::TearDown();
  }
};

TEST_F(ProjectMesher, OpeningAProjectWithIgesCurvesLoadsTheMesherTables) {
  FillModel();
  ProjectHeader.IgesCurveCount = 2;
  const int curves = CurveCount, keys = KeyPointCount;
  const std::string a = SaveModel("iges");
  CloseProjectReset();
  MesherFree();
  ASSERT_GE(RetrieveProject(a.c_str()), 1);
  EXPECT_EQ(ProjectHeader.IgesCurveCount, 2);
  EXPECT_EQ(MesherAllocated, 1);
  EXPECT_EQ(MesherTables.Curves.Count, curves);
  EXPECT_EQ(MesherTables.KeyPoints.Count, keys);
  EXPECT_EQ(MesherTables.KeyPoints[1].X, KeyPointTable[0].X);
}

TEST_F(ProjectMesher, AProjectWithoutIgesCurvesLeavesTheMesherAlone) {
  FillModel();
  ProjectHeader.IgesCurveCount = 0;
  const std::string a = SaveModel("plain");
  CloseProjectReset();
  MesherFree();
  ASSERT_GE(RetrieveProject(a.c_str()), 1);
  EXPECT_EQ(MesherAllocated, 0);
  EXPECT_EQ(MesherTables.Curves.Count, 0);
}

}  // namespace
}  // namespace shelltest
