// Whole analysis input files of typed models (a plane truss, a cantilever of beams, a plate of
// plane elements), written by WriteAnalysisInput: the constraint, load and curve sections in
// their places after the model sections, and the engine's answers for them.
#include <cmath>

#include "input_engine_support.h"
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
  // Writes the whole file and runs the engine on it.
  analysistest::EngineRunOutcome WriteAndRun(std::string* file) {
    EXPECT_EQ(WriteAnalysisInput(), 1);
    *file = shelltest::ReadFile(Path("qz_ana_z.QEL"));
    const std::string dir = Path("engine");
    std::filesystem::create_directories(dir);
    return analysistest::RunEngineOnInput(dir, *file, "50,50,300,40000,8");
  }
  static void ExpectRel(double value, double expect, double tol = 1e-6) {
    EXPECT_NEAR(value, expect, tol * std::max(1.0, std::fabs(expect))) << "expected " << expect;
  }
};

TEST_F(WholeFileTest, PlaneTrussFileAndItsSolution)
{
    Run({"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
         "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5",
         "MTRUSS,1,0,2", "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0",
         "FORCE,1,2,1,1000,0", "LCASE,2", "FORCE,1,2,2,-600,0"});
    std::string file;
    const auto r = WriteAndRun(&file);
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

// A cantilever of three beams oriented by a reference point: a tip force in case 1, a
// uniform line load in case 2.
TEST_F(WholeFileTest, CantileverTipForceAndLineLoad)
{
    Run({"PT,0,0,0,0", "PT,1,3,0,0", "SEG,0,0,1", "MPROP,1,0,200000,0.3,0,0,Steel",
         "CMPROP,1,0,0,0,0,0,0", "GBEAM,1,0,5,12,30,80,2,6", "MBEAM,4,0,3,0,1,0,1",
         "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,63,0,0", "FORCE,1,1,2,-5,0", "LCASE,2",
         "PRESS,2,0,0,0,-2"});
    std::string file;
    const auto r = WriteAndRun(&file);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << file;
    EXPECT_NE(file.find("*LOADS 2 \n#PRESSURE 0 0\n1,1,0,1,1,-2\n2,1,0,2,1,-2\n3,1,0,3,1,-2\n"),
              std::string::npos) << file;
    const double EI = 200000.0 * 80, L = 3;
    ExpectRel(r.Displacement(1, KpNode(1), 1), -5.0 * L * L * L / (3 * EI));
    ExpectRel(r.Displacement(2, KpNode(1), 1), -2.0 * L * L * L * L / (8 * EI));
}

// The plate of two quadrilaterals held along its left edge and pushed by an edge pressure on
// its right edge: a uniform compression.
TEST_F(WholeFileTest, PlateEdgePressure)
{
    Run({"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,1,0", "PT,3,0,1,0", "SEG,0,0,1", "SEG,1,1,2",
         "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0", "MPROP,1,0,1000,0.25,0,0,Al",
         "CMPROP,1,0,0,0,0,0,0", "GPLANE,1,0.5", "MPLATE,2,0,4,0,1", "STATIC 0 1 1 0 0 0 0 0",
         "CNST,2,3,1,0,0", "CNST,1,0,2,0,0", "PRESS,2,1,0,0,2"});
    std::string file;
    const auto r = WriteAndRun(&file);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << file;
    // A stress of -2 in x: the right edge moves -2 x 2 / E, the top edge rises nu x 2 / E.
    for (int k : {1, 2}) ExpectRel(r.Displacement(1, KpNode(k), 0), -2.0 * 2 / 1000);
    ExpectRel(r.Displacement(1, KpNode(2), 1), 0.25 * 2 / 1000);
    ExpectRel(r.Displacement(1, KpNode(3), 1), 0.25 * 2 / 1000);
}

}  // namespace
