// Results of a real engine run read back through the result store: a two-bar truss solved by
// the engine in a fresh folder, its ".DIS" file loaded for both load cases and their
// difference, and compared with the closed form and with the engine's listing.
#include <cmath>
#include <fstream>
#include <sstream>

#include "result_fixture.h"

#if __has_include("engine/Qz.h")
#include "engine_inputs.h"
#define QEL_RESULTS_ENGINE_RUN 1
#endif

using namespace rt;

namespace {

#ifdef QEL_RESULTS_ENGINE_RUN

const double E = 200000.0, A = 100.0, alpha = 1.2e-5, a = 3.0, h = 4.0, P = 1000.0, T = 50.0;

std::string TwoBarInput() { return engineinputs::TwoBarInput(E, A, alpha, a, h, P, T); }

// Displacement rows of the listing for one node, one row per case in turn (as many values
// as the model has degrees of freedom per node).
std::vector<std::vector<double>> ListingRows(const std::string& listing, int node)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(listing);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.find(" NODE  NCS") == 0) {
            table = true;
            continue;
        }
        if (!table)
            continue;
        std::istringstream v(line);
        int number = 0, ncs = 0;
        std::vector<double> row;
        double x;
        if (!(v >> number >> ncs)) {
            table = false;
            continue;
        }
        while (v >> x)
            row.push_back(x);
        if (number == node && row.size() >= 2)
            rows.push_back(row);
    }
    return rows;
}

class EngineRunTest : public ResultTest {};

TEST_F(EngineRunTest, TwoBarTrussDisplacementsReadBack)
{
    namespace fs = std::filesystem;
    const std::string project = (Folder / "model").string();
    std::string capture;
    const int status =
        engineinputs::RunEngineInFolder(Folder.string(), project, "10,10,60,16000,8", TwoBarInput(), &capture);
    ASSERT_EQ(status, 0) << capture;

    std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
    SetNodes(3);
    const double L = std::sqrt(a * a + h * h), s = h / L;
    const double force = -P * L / (2 * E * A * s * s), thermal = -alpha * T * L / s;

    SetSingleLoadCase(0);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_NEAR(ResultArrays[1][2], force, 1e-6 * std::fabs(force));
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f);
    EXPECT_NEAR(ResultArrays[6][2], std::fabs(force), 1e-6 * std::fabs(force));
    char energy[64];
    std::snprintf(energy, sizeof energy, "The total strain energy  =  %g",
                  static_cast<double>(static_cast<float>(0.5 * P * P * L / (2 * E * A * s * s))));
    EXPECT_EQ(LastText(NoticePrint), energy);

    std::ifstream in(Folder / "model.OUT");
    const std::string listing((std::istreambuf_iterator<char>(in)), {});
    const auto rows = ListingRows(listing, 3);
    ASSERT_GE(rows.size(), 2u) << listing;
    EXPECT_NEAR(ResultArrays[1][2], rows[0][1], 1e-4 * std::fabs(rows[0][1]));

    SetSingleLoadCase(1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_NEAR(ResultArrays[1][2], thermal, 1e-6 * std::fabs(thermal));
    EXPECT_NEAR(ResultArrays[1][2], rows[1][1], 1e-4 * std::fabs(rows[1][1]));

    const int cases[2] = {0, 1};
    const float factors[2] = {1.0f, -1.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_NEAR(ResultArrays[1][2], static_cast<float>(force) - static_cast<float>(thermal), 1e-6);

    int has = 0;
    EXPECT_EQ(CountLoadCaseResults(1), 2);
    ASSERT_EQ(HasLoadCaseResult(1, 2, &has), 1);
    EXPECT_EQ(has, 0);
    int presence = 0, count = 0;
    ASSERT_EQ(ResultFileExists(&presence, &count, ResultFileNodalStress), 1);
    EXPECT_EQ(count, 2);
}

// A dynamic run of the engine read back step by step: one bar of stiffness 100 and a lumped
// mass 1 at its free end (w = 10), started from u0 = 1 with the consistent acceleration -100;
// the trapezoidal rule gives u_n = cos(2 n atan(w dt / 2)): -0.799897 at step 25 (dt 0.01).
TEST_F(EngineRunTest, DynamicRunStepsReadBack)
{
    const std::string input =
        "*TITLE\nOscillator\n*CONTROL,3,1,1,0,0,0,5,0,0,0\n0 1 100 0 0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
        "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n"
        "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n*CURVE\n"
        "*INITIAL\n#DISPLACEMENT\n2,1,0,0\n#ACCELERATION\n2,-100,0,0\n*END\n";
    const std::string project = (Folder / "model").string();
    std::string capture;
    ASSERT_EQ(engineinputs::RunEngineInFolder(Folder.string(), project, "10,10,60,16000,8", input, &capture), 0)
        << capture;
    std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
    SetNodes(2);
    int found = 0, count = 0;
    ASSERT_EQ(ReadDynamicStepCount(&found, &count), 1);
    EXPECT_EQ(count, 100);
    struct Case {
        int step;
        double u;
    };
    for (const Case& c : {Case{25, -0.799897}, Case{50, 0.279670}, Case{100, -0.843569}}) {
        CurrentResultStep = c.step - 1;
        ASSERT_EQ(LoadResult(ResultKindDynamic), 1) << c.step;
        EXPECT_NEAR(ResultArrays[0][1], c.u, 1e-6) << c.step;                 // x displacement
        EXPECT_NEAR(ResultArrays[6][1], -100 * c.u, 1e-4) << c.step;          // x acceleration
        EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f);
    }
}

#else

TEST(EngineRunTest, TwoBarTrussDisplacementsReadBack)
{
    GTEST_SKIP() << "the engine's analysis driver is not in this build yet";
}

#endif

} // namespace
