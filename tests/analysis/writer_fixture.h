// The analysis fixture with the model tables allocated and the geometry, mesh, property and
// boundary-condition keywords bound, so that tests build models by typed command lines and
// write the analysis input file of them.
#pragma once

#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "geometry/GeometryCommands.h"
#include "mesh/mesh.h"
#include "properties/BcCommands.h"
#include "properties/BcServices.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "properties/properties.h"

namespace analysistest {

class WriterTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    InitMessageTable();
    TableAllocFailAt = -1;
    ASSERT_EQ(AllocModelTables(), 1);
    MaxNodes = 1000;
    MaxElements = 1000;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ASSERT_EQ(BcStoreAllocated(), 1);
    FreeBcRecords();
    ResetMeshSettings();
    ResetMeshCommandState();
    ResetMeshServices();
    ResetCurrentSettings();
    ResetBcServices();
    ResetBcStandins();
    ResetBcCommandDefaults();
    ResetMaterialServices();
    ResetMaterialStandins();
    ResetMaterialState();
    ResetGeomPropState();
    ResetGeometryCommandServices();
    AutoMeshMode = 0;
    UnitSystem = 2;
    RegisterGeometryCommandActions();
    RegisterMeshCommands();
    RegisterMaterialActions();
    RegisterBcLoadCommands();
  }
  void TearDown() override {
    FreeNodeElementTables();
    FreeModelTables();
    AnalysisTest::TearDown();
  }

  // Runs every line; a refused line fails the test.
  static void Run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) ASSERT_EQ(RunCommand(l.c_str()), 1) << l;
  }

  std::string InputPath() const { return folder + "/qz_ana_z.QEL"; }
  std::string Input() const { return ReadFile(InputPath()); }

  // One section writer's lines for the model as it stands.
  std::string Section(int (*writer)(FILE*)) {
    const std::string path = folder + "/section.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    writer(f);
    std::fclose(f);
    return ReadFile(path);
  }
};

}  // namespace analysistest
