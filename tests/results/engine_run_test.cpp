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

#else

TEST(EngineRunTest, TwoBarTrussDisplacementsReadBack)
{
    GTEST_SKIP() << "the engine's analysis driver is not in this build yet";
}

#endif

} // namespace
