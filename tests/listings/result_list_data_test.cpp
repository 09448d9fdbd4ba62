// The result list's data side: unit factors and conversion of a loaded result, temperature
// scales, the beam stress rows of the engine's listing and the selection of extreme values.
#include <fstream>
#include <numeric>

#include "../results/result_fixture.h"
#include "listings/Listings.h"
#include "shell/Settings.h"

namespace {

class ResultListDataTest : public rt::ResultTest {
  protected:
    void SetUp() override
    {
        rt::ResultTest::SetUp();
        InitListUnitFactors();
        UnitSystem = 0;
        ElementCount = 0;
        ElementGroupCount = 0;
    }
    void TearDown() override
    {
        UnitSystem = 0;
        ElementCount = 0;
        ElementGroupCount = 0;
        rt::ResultTest::TearDown();
    }
};

TEST_F(ResultListDataTest, UnitFactorsConvertTheLoadedResult)
{
    // Diagonal of both tables: a page in the model's own system shows the values as stored.
    for (int s = 0; s < 5; ++s) {
        EXPECT_FLOAT_EQ(LengthUnitFactors[s * 5 + s], 1.0f) << s;
        EXPECT_FLOAT_EQ(ForceUnitFactors[s * 5 + s], 1.0f) << s;
    }
    // Inches listed in "mm": 1 in is 25.4 mm (exact by definition of the inch).
    rt::CaseFileImage(3, {{1, 0.0, rt::NodeValues(3, 1.0)}}).Save(PathOf("DIS"));
    ASSERT_EQ(LoadResultForList(1, 0, 0, 4), 1);
    EXPECT_FLOAT_EQ(ListLengthFactor, 25.4f);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 25.4f);        // Dx of node 1: 1 in
    EXPECT_FLOAT_EQ(ResultArrays[1][2], 22.0f * 25.4f); // Dy of node 3: 22 in
    // 1 psi in "mn/mm^2": 4445 / 25.4 / 25.4 = 6.8898 (the table's factors).
    ASSERT_EQ(LoadResultForList(9, 0, 0, 4), 1);
    EXPECT_NEAR(ListStressFactor, 6.8898, 1e-4);
    // A Metric model listed in "kg/cm^2": unchanged.
    UnitSystem = 1;
    ASSERT_EQ(LoadResultForList(9, 0, 0, 1), 1);
    EXPECT_FLOAT_EQ(ListStressFactor, 1.0f);
    EXPECT_FLOAT_EQ(ListLengthFactor, 1.0f);
    // The user-defined system and "no unit chosen" convert nothing.
    UnitSystem = 5;
    ASSERT_EQ(LoadResultForList(1, 0, 0, 4), 1);
    EXPECT_FLOAT_EQ(ListLengthFactor, 1.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 1.0f);
    UnitSystem = 0;
    ASSERT_EQ(LoadResultForList(1, 0, 0, -1), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 1.0f);
    // A case the file does not hold: the load fails, the factors stay those of the unit.
    EXPECT_EQ(LoadResultForList(1, 4, 0, 2), 0);
    EXPECT_FLOAT_EQ(ListLengthFactor, 0.0254f);
    // Kinds that load nothing report success.
    EXPECT_EQ(LoadResultForList(10, 0, 0, 0), 1);
    EXPECT_EQ(LoadResultForList(12, 0, 0, 0), 1);
}

TEST_F(ResultListDataTest, TemperatureScales)
{
    const struct {
        int System, Target;
        float Value, Expected;
    } cases[] = {
        {0, 1, 212.0f, 100.0f},   {0, 2, 212.0f, 373.16f}, {0, 0, 212.0f, 212.0f},
        {1, 0, 100.0f, 212.0f},   {1, 4, 0.0f, 273.16f},   {2, 0, 273.16f, 32.0f},
        {4, 1, 373.16f, 100.0f},  {3, 3, 300.0f, 300.0f},  {5, 1, 212.0f, 212.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.System * 10 + c.Target);
        UnitSystem = c.System;
        float v = c.Value;
        EXPECT_EQ(ConvertTemperatureUnit(c.Target, &v), 1);
        EXPECT_NEAR(v, c.Expected, 1e-3);
    }
}

TEST_F(ResultListDataTest, ExtremeSelection)
{
    std::vector<float> ramp(101);
    std::iota(ramp.begin(), ramp.end(), 0.0f);   // 0 .. 100
    std::vector<ExtremeRow> rows;
    auto values = [&rows] {
        std::vector<float> v;
        for (const ExtremeRow& r : rows) v.push_back(r.Value);
        return v;
    };
    EXPECT_EQ(SelectExtremeValues(ramp.data(), 101, 1, 5, 0, &rows), 6);
    EXPECT_EQ(values(), (std::vector<float>{100, 99, 98, 97, 96, 95}));
    EXPECT_EQ(rows.front().Row, 100);
    EXPECT_EQ(SelectExtremeValues(ramp.data(), 101, 0, 5, 0, &rows), 6);
    EXPECT_EQ(values(), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(SelectExtremeValues(ramp.data(), 101, 1, 100, 0, &rows), 101);
    std::vector<float> signed_(151);
    std::iota(signed_.begin(), signed_.end(), -100.0f);   // -100 .. 50
    EXPECT_EQ(SelectExtremeValues(signed_.data(), 151, 2, 10, 0, &rows), 11);
    EXPECT_EQ(values().front(), -100.0f);
    EXPECT_EQ(values().back(), -90.0f);
    // "allowable": every row whose magnitude reaches the value, largest first.
    EXPECT_EQ(SelectExtremeValues(signed_.data(), 151, 3, 1000, 95.5, &rows), 5);
    EXPECT_EQ(values(), (std::vector<float>{-100, -99, -98, -97, -96}));
    // Nothing to select.
    EXPECT_EQ(SelectExtremeValues(nullptr, 5, 1, 5, 0, &rows), 0);
    EXPECT_EQ(SelectExtremeValues(ramp.data(), 101, 4, 5, 0, &rows), 0);
}

TEST_F(ResultListDataTest, BeamStressRowsOfTheListing)
{
    // Without a beam group nothing is read.
    ElementCount = 2;
    EXPECT_EQ(ReadBeamStressListing(0), 0);
    ElementGroupTable[0] = ElementGroupRecord{};
    ElementGroupTable[0].ElementKind = 2;
    ElementGroupCount = 1;
    EXPECT_EQ(ReadBeamStressListing(0), 0);   // no listing
    const std::string header = std::string(61, ' ') + "BEAM";
    std::ofstream(PathOf("OUT")) << "LINEAR ANALYSIS LOAD CASE NUMBER = 1\n"
                                 << " ELEMENT NUMBER 1" << header.substr(17) << "\n"
                                 << " P/A Ms/Ss\n"
                                 << "\n"
                                 << "    \n"
                                 << " 1 10 0 0 0 0 0.5 100 -80\n"
                                 << " 2 10 0 0 0 0 0.5 90 -70\n"
                                 << " 3 99 99 99 99 99 99 99 99\n"
                                 << "LINEAR ANALYSIS LOAD CASE NUMBER = 2\n"
                                 << " ELEMENT NUMBER 2" << header.substr(17) << "\n"
                                 // Past 200 characters a line is cut: its tail is no header.
                                 << std::string(201, 'x') << "P/A Ms/Ss\n"
                                 << " P/A Ms/Ss\n"
                                 << " 2 20 0 0 0 0 0.7 200 -160\n"
                                 << " 3 20 0 0 0 0 0.7 190 -150\n";
    ASSERT_EQ(ReadBeamStressListing(0), 1);
    EXPECT_EQ(BeamStressRowCount, 2);
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 2.0f);    // node
    EXPECT_FLOAT_EQ(ResultArrays[1][1], 1.0f);    // element
    EXPECT_FLOAT_EQ(ResultArrays[2][1], 10.0f);   // P/A
    EXPECT_FLOAT_EQ(ResultArrays[3][1], 90.0f);   // MAX
    EXPECT_FLOAT_EQ(ResultArrays[4][1], -70.0f);  // MIN
    EXPECT_FLOAT_EQ(ResultArrays[5][1], 0.5f);    // Tr*CTOR/Jp
    // Case 2 listed in "mn/mm^2": MAX and MIN converted, P/A and Tr*CTOR/Jp as stored.
    ASSERT_EQ(LoadResultForList(11, 1, 0, 4), 1);
    EXPECT_EQ(BeamStressRowCount, 2);
    EXPECT_FLOAT_EQ(ResultArrays[1][0], 2.0f);
    EXPECT_NEAR(ResultArrays[3][0], 200.0 * 4445.0 / 25.4 / 25.4, 0.05);
    EXPECT_FLOAT_EQ(ResultArrays[2][0], 20.0f);
    EXPECT_FLOAT_EQ(ResultArrays[5][0], 0.7f);
    // A case without beam rows: nothing kept loaded.
    EXPECT_EQ(ReadBeamStressListing(5), 0);
    EXPECT_EQ(ResultArrays[0], nullptr);
    EXPECT_STREQ(ListWarningText(1422), "No beam element in this project.");
}

TEST_F(ResultListDataTest, WarningTexts)
{
    EXPECT_STREQ(ListWarningText(1122), "Please run Static Analysis before listing stresses");
    EXPECT_STREQ(ListWarningText(1342), "Please run Electric Analysis before listing voltages");
    EXPECT_STREQ(ListWarningText(1102), "Results not available");
    NodeCount = 0;
    EXPECT_STREQ(ListWarningText(1102), "Please generate mesh before listing node coordinates");
    EXPECT_STREQ(ListWarningText(7), "Please run the appropriate analysis before listing results");
    SetListRowContext(3, 9, 0);
    EXPECT_EQ(ListRowFrom, 3);
    EXPECT_EQ(ListRowTo, 9);
}

} // namespace
