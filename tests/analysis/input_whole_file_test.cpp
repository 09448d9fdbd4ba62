// The whole analysis input file of a typed plane truss, written by WriteAnalysisInput: the
// constraint, load and curve sections in their places after the model sections, and the
// engine's answer for it.
#include <cmath>

#include "engine_run_support.h"
#include "input_bc_fixture.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"

namespace {

using inputbctest::InputBcTest;

class WholeFileTest : public InputBcTest {
 protected:
  void SetUp() override {
    InputBcTest::SetUp();
    ResetMaterialServices();
    ResetMaterialStandins();
    ResetMaterialState();
    ResetGeomPropState();
    RegisterMaterialActions();
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
  }
  // The node writer of the main branch refuses until the model sections are built; the
  // whole file needs them.
  bool ModelSectionsBuilt() {
    const bool built = !Section(WriteNodesSection).empty();
    RemoveHelperNodes();
    return built;
  }
};

TEST_F(WholeFileTest, PlaneTrussFileAndItsSolution)
{
    Run({"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
         "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5",
         "MTRUSS,1,0,2", "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0",
         "FORCE,1,2,1,1000,0", "LCASE,2", "FORCE,1,2,2,-600,0"});
    if (!ModelSectionsBuilt()) GTEST_SKIP() << "the model sections of the input file are not built";
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string file = shelltest::ReadFile(Path("qz_ana_z.QEL"));
    const std::size_t at = file.find("*CONSTRAINTS\n");
    ASSERT_NE(at, std::string::npos) << file;
    EXPECT_EQ(file.substr(at),
              "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n"
              "1,0,110111,1,1 0 0 0 0 0 0\n"
              "2,0,010111,2,1 0 0 0 0 0 0\n"
              "*LOADS 1 \n#FORCES,0,0,0,0,0,0\n3,0,1000,0,0,0,0,0\n"
              "*LOADS 2 \n#FORCES,0,0,0,0,0,0\n3,0,0,-600,0,0,0,0\n"
              "*CURVE\n*END\n");
    EXPECT_LT(file.find("*ELEMENTS\n"), at);
    const std::string dir = Path("engine");
    std::filesystem::create_directories(dir);
    const auto r = analysistest::RunEngineOnInput(dir, file, "50,50,300,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    // Case 1: diagonal 1250, vertical -750, bottom chord 0. Case 2: the vertical carries the
    // load alone.
    const double EA = 210000.0 * 2.5;
    EXPECT_NEAR(r.Displacement(1, 3, 0), 9500.0 / EA, 1e-9);
    EXPECT_NEAR(r.Displacement(2, 3, 1), -600.0 * 3 / EA, 1e-9);
    EXPECT_EQ(r.Displacement(1, 1, 0), 0.0);
    std::vector<double> forces;
    for (const auto& f : analysistest::ListingRows(r.Listing, "FORCE = ")) {
        ASSERT_FALSE(f.empty());
        forces.push_back(f[0]);
    }
    ASSERT_EQ(forces.size(), 6u) << r.Listing;
    std::sort(forces.begin(), forces.begin() + 3);
    std::sort(forces.begin() + 3, forces.end());
    EXPECT_NEAR(forces[0], -750.0, 1e-6);
    EXPECT_NEAR(forces[1], 0.0, 1e-6);
    EXPECT_NEAR(forces[2], 1250.0, 1e-6);
    EXPECT_NEAR(forces[3], -600.0, 1e-6);
    EXPECT_NEAR(forces[4], 0.0, 1e-6);
    EXPECT_NEAR(forces[5], 0.0, 1e-6);
}

}  // namespace
