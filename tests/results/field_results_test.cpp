// Thermal, seepage and electric results read from files in the engine's layout: nodal values of
// the chosen step, fluxes -k g averaged over the elements at each node, refusals of files that do
// not fit the model, temperature histories with initial temperatures; the write-back blocks,
// the surface report, the reactions of the force balance, and the mass and centre of gravity.
#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/ControlRecord.h"
#include "properties/BcStore.h"
#include "shell/Settings.h"
#include "stress_fixture.h"

#if __has_include("engine/Qz.h")
#include "engine_inputs.h"
#define QEL_FIELD_ENGINE_RUN 1
#endif

using namespace rt;

namespace {

// ".tem", ".see", ".elc": values per step, stored steps, the step blocks.
BlockImage ValueImage(const std::vector<std::vector<double>>& steps, int32_t values = -1)
{
    BlockImage img;
    const int32_t n = values >= 0 ? values : static_cast<int32_t>(steps.empty() ? 0 : steps[0].size());
    img.Int(0, n);
    img.Int(4, static_cast<int32_t>(steps.size()));
    for (std::size_t s = 0; s < steps.size(); ++s)
        img.Put(8 + 8 * static_cast<int64_t>(s) * n, steps[s].data(), 8 * static_cast<int64_t>(steps[s].size()));
    return img;
}

struct GradientSpec {
    int32_t Node; // 1-based
    double G[3];
};
struct GradientRecordSpec {
    int32_t Element; // 1-based
    std::vector<GradientSpec> Entries;
    int32_t Count = -1; // the count word written (-1: the entries' count)
};

// ".tgd", ".sgd", ".vgd": record of element index e of step c at (E c + e) x 288.
BlockImage GradientImage(int32_t elements, const std::vector<std::vector<GradientRecordSpec>>& steps)
{
    BlockImage img;
    for (std::size_t c = 0; c < steps.size(); ++c)
        for (std::size_t e = 0; e < steps[c].size(); ++e) {
            const int64_t at = (elements * static_cast<int64_t>(c) + static_cast<int64_t>(e)) * GradientRecordBytes;
            const GradientRecordSpec& r = steps[c][e];
            img.Put(at + GradientRecordBytes - 1, "", 1); // every record whole
            img.Int(at, r.Element);
            img.Int(at + 4, r.Count >= 0 ? r.Count : static_cast<int32_t>(r.Entries.size()));
            for (std::size_t i = 0; i < r.Entries.size(); ++i) {
                const int64_t p = at + 8 + GradientEntryBytes * static_cast<int64_t>(i);
                img.Int(p, r.Entries[i].Node);
                for (int j = 0; j < 3; ++j)
                    img.Real(p + 4 + 8 * j, r.Entries[i].G[j]);
            }
        }
    return img;
}

class FieldTest : public StressTest {
protected:
    void SetUp() override
    {
        StressTest::SetUp();
        MaterialCount = 0;
        if (!InitialConditionTable) {
            ASSERT_EQ(AllocBcStore(), 1);
        }
        InitialConditionCount = 0;
        ResultComponent = 0;
        ControlRecord = ControlRecordData{};
    }
    void TearDown() override
    {
        InitialConditionCount = 0;
        ControlRecord = ControlRecordData{};
        StressTest::TearDown();
    }
    // Material with constant `slot` = value of an isotropic or orthotropic group.
    static int FieldMaterial(int kind, std::vector<std::pair<int, float>> constants)
    {
        MaterialRecord& m = MaterialTable[MaterialCount];
        m = MaterialRecord{};
        m.MaterialKind = static_cast<uint8_t>(kind);
        for (auto [slot, value] : constants)
            m.Constants[slot] = value;
        return MaterialCount++;
    }
    // Two bars 0-1 and 1-2 of material 0.
    static void TwoBars()
    {
        Element({0, 1}, 1, 0);
        Element({1, 2}, 1, 0);
    }
    static bool PrintedLine(const std::string& text)
    {
        for (int i = 0; i < ResultNoticeCount; ++i)
            if (ResultNotices[i].Kind == NoticePrint && text == ResultNotices[i].Text)
                return true;
        return false;
    }
    static bool FieldReleased()
    {
        for (float* slot : ResultArrays)
            if (slot)
                return false;
        return ResultLoaded == 0 && ResultKindLoaded.Thermal == 0 && ResultKindLoaded.Seepage == 0 &&
               ResultKindLoaded.Electric == 0 && ResultBlockAllocations == ResultBlockFrees;
    }
};

// A node shared by two elements with gradients 2 and 4 in x, conductivity 10: flux x -30, the
// mean of -k g; the end nodes get one element's flux each; slot 4 is the sum of the squares.
TEST_F(FieldTest, SharedNodeAveragesTheFluxOfItsElements)
{
    FieldMaterial(MaterialIsotropic, {{4, 10.0f}});
    TwoBars();
    ValueImage({{100.0, 50.0, 1e-30}}).Save(PathOf("TEM"));
    GradientImage(2, {{{1, {{1, {2, 0, 0}}, {2, {2, 0, 0}}}}, {2, {{2, {4, 0, 0}}, {3, {4, 1, 0}}}}}})
        .Save(PathOf("TGD"));
    ASSERT_EQ(LoadResult(ResultKindThermal), 1);
    EXPECT_EQ(ResultLoaded, 1);
    EXPECT_EQ(PromptUnitIndex, 5);
    EXPECT_EQ(FieldStepCount, 1);
    ASSERT_NE(ResultArrays[4], nullptr);
    EXPECT_EQ(ResultArrays[5], nullptr); // five arrays
    const float t[3] = {100.0f, 50.0f, 0.0f}, fx[3] = {-20.0f, -30.0f, -40.0f}, fy[3] = {0.0f, 0.0f, -10.0f};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(ResultArrays[0][n], t[n]); // 1e-30 read as 0
        EXPECT_FLOAT_EQ(ResultArrays[1][n], fx[n]);
        EXPECT_FLOAT_EQ(ResultArrays[2][n], fy[n]);
        EXPECT_FLOAT_EQ(ResultArrays[3][n], 0.0f);
        EXPECT_FLOAT_EQ(ResultArrays[4][n], fx[n] * fx[n] + fy[n] * fy[n]);
    }
}

// The conductivity each field takes from the element's material: thermal KX or the three
// orthotropic conductivities, seepage KS, electric KE; a seepage or electric orthotropic
// material adds nothing. Gradient (1, 1, 1) at node 1 of one element.
TEST_F(FieldTest, ConductivityByFieldAndMaterialType)
{
    const struct {
        int Kind;
        const char* Values;
        const char* Gradients;
        int Material;
        std::vector<std::pair<int, float>> Constants;
        float Flux[3];
        int Slots;
    } rows[] = {
        {ResultKindThermal, "TEM", "TGD", MaterialOrthotropic, {{13, 1.0f}, {14, 2.0f}, {15, 3.0f}}, {-1, -2, -3}, 5},
        {ResultKindThermal, "TEM", "TGD", MaterialIsotropic, {{4, 5.0f}, {6, 7.0f}, {7, 9.0f}}, {-5, -5, -5}, 5},
        {ResultKindSeepage, "SEE", "SGD", MaterialIsotropic, {{4, 5.0f}, {6, 7.0f}, {7, 9.0f}}, {-9, -9, -9}, 4},
        {ResultKindSeepage, "SEE", "SGD", MaterialOrthotropic, {{20, 4.0f}, {21, 4.0f}, {22, 4.0f}}, {0, 0, 0}, 4},
        {ResultKindElectric, "ELC", "VGD", MaterialIsotropic, {{4, 5.0f}, {6, 7.0f}, {7, 9.0f}}, {-7, -7, -7}, 4},
        {ResultKindElectric, "ELC", "VGD", MaterialOrthotropic, {{17, 4.0f}, {18, 4.0f}, {19, 4.0f}}, {0, 0, 0}, 4},
    };
    Element({0, 1}, 1, 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.Values) + " " + std::to_string(r.Material));
        MaterialCount = 0;
        FieldMaterial(r.Material, r.Constants);
        std::filesystem::remove(PathOf("TEM"));
        std::filesystem::remove(PathOf("SEE"));
        std::filesystem::remove(PathOf("ELC"));
        ValueImage({{1.0, 2.0, 3.0}}).Save(PathOf(r.Values));
        GradientImage(1, {{{1, {{1, {1, 1, 1}}}}}}).Save(PathOf(r.Gradients));
        ASSERT_EQ(LoadResult(r.Kind), 1);
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(ResultArrays[1 + j][0], r.Flux[j]) << j;
        EXPECT_FLOAT_EQ(ResultArrays[1][1], 0.0f); // named by no entry
        EXPECT_EQ(ResultArrays[r.Slots - 1] != nullptr && ResultArrays[r.Slots] == nullptr, true);
        if (r.Slots == 5) {
            EXPECT_FLOAT_EQ(ResultArrays[4][0], r.Flux[0] * r.Flux[0] + r.Flux[1] * r.Flux[1] + r.Flux[2] * r.Flux[2]);
        }
    }
}

// Step 2 of a two-step file lies at 8 + 8 n, its gradients at record E + e; a step the file does
// not hold is refused, not read past the data.
TEST_F(FieldTest, StepsAreReadFromTheirBlocksAndBounded)
{
    FieldMaterial(MaterialIsotropic, {{6, 2.0f}});
    TwoBars();
    ValueImage({{1.0, 2.0, 3.0}, {10.0, 20.0, 30.0}}).Save(PathOf("ELC"));
    GradientImage(2, {{{1, {{1, {1, 0, 0}}}}, {2, {}}}, {{1, {{1, {0, 3, 0}}}}, {2, {}}}}).Save(PathOf("VGD"));
    CurrentResultStep = 1;
    ASSERT_EQ(LoadResult(ResultKindElectric), 1);
    EXPECT_EQ(FieldStepCount, 2);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 10.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 30.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][0], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[2][0], -6.0f);

    CurrentResultStep = 2;
    EXPECT_EQ(LoadResult(ResultKindElectric), 0);
    EXPECT_TRUE(PrintedLine("The time step 3 doesn't exist!"));
    EXPECT_TRUE(FieldReleased());
}

// A missing gradient file: thermal and electric say so, seepage stays silent; a missing value
// file is silent. No result is left either way.
TEST_F(FieldTest, MissingFilesGiveTheirMessagesAndNoResult)
{
    FieldMaterial(MaterialIsotropic, {{4, 1.0f}});
    TwoBars();
    const struct {
        int Kind;
        const char* Values;
        const char* Message;
    } rows[] = {
        {ResultKindThermal, "TEM", "No results, please run thermal"},
        {ResultKindSeepage, "SEE", nullptr},
        {ResultKindElectric, "ELC", "No results, please run Electric"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Values);
        ResetResultStandins();
        EXPECT_EQ(LoadResult(r.Kind), 0);
        EXPECT_EQ(ResultNoticeCount, 0); // no value file: silent
        ValueImage({{1.0, 2.0, 3.0}}).Save(PathOf(r.Values));
        EXPECT_EQ(LoadResult(r.Kind), 0);
        if (r.Message) {
            EXPECT_TRUE(PrintedLine(r.Message));
        } else {
            EXPECT_EQ(ResultNoticeCount, 0);
        }
        EXPECT_TRUE(FieldReleased());
    }
}

// Files that do not fit the model are refused with a line, never read past their data;
// gradient entries of nodes or elements outside the tables are left out.
TEST_F(FieldTest, FilesThatDoNotFitAreRefusedOrTheirEntriesIgnored)
{
    FieldMaterial(MaterialIsotropic, {{4, 1.0f}});
    TwoBars();
    const auto gradients = GradientImage(2, {{{1, {{1, {1, 0, 0}}}}, {2, {{3, {1, 0, 0}}}}}});
    gradients.Save(PathOf("TGD"));

    ValueImage({{1.0, 2.0}}).Save(PathOf("TEM")); // two values for three nodes
    EXPECT_EQ(LoadResult(ResultKindThermal), 0);
    EXPECT_TRUE(PrintedLine("The thermal result does not match the model's nodes."));
    EXPECT_TRUE(FieldReleased());

    ValueImage({{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}}).Save(PathOf("TEM"), 8 + 8 * 3 + 8);
    CurrentResultStep = 1; // the second block is cut short
    EXPECT_EQ(LoadResult(ResultKindThermal), 0);
    EXPECT_TRUE(PrintedLine("The thermal result file is shorter than its step count."));
    EXPECT_TRUE(FieldReleased());

    CurrentResultStep = 0;
    ValueImage({{1.0, 2.0, 3.0}}).Save(PathOf("TEM"));
    gradients.Save(PathOf("TGD"), GradientRecordBytes + 4); // the second record is missing
    EXPECT_EQ(LoadResult(ResultKindThermal), 0);
    EXPECT_TRUE(PrintedLine("The thermal result gradient file is shorter than the model's elements."));
    EXPECT_TRUE(FieldReleased());

    // Records of element 0 and 9, entries of node 0 and 4, a count beyond the record: left out.
    GradientImage(2, {{{0, {{1, {5, 0, 0}}}},
                       {2, {{0, {5, 0, 0}}, {4, {5, 0, 0}}, {2, {1, 0, 0}}}, 1000}}})
        .Save(PathOf("TGD"));
    ASSERT_EQ(LoadResult(ResultKindThermal), 1);
    EXPECT_FLOAT_EQ(ResultArrays[1][0], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][1], -1.0f);
    GradientImage(2, {{{9, {{1, {5, 0, 0}}}}, {2, {{2, {1, 0, 0}}}}}}).Save(PathOf("TGD"));
    ASSERT_EQ(LoadResult(ResultKindThermal), 1);
    EXPECT_FLOAT_EQ(ResultArrays[1][0], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][1], -1.0f);
}

// Deleted and de-activated nodes keep 0 in every slot.
TEST_F(FieldTest, DeletedAndDeactivatedNodesStayZero)
{
    FieldMaterial(MaterialIsotropic, {{7, 1.0f}});
    TwoBars();
    NodeFlagTable[0].Deleted = 1;
    NodeFlagTable[2].Deactivated = 1;
    ValueImage({{1.0, 2.0, 3.0}}).Save(PathOf("SEE"));
    GradientImage(2, {{{1, {{1, {1, 0, 0}}, {2, {1, 0, 0}}}}, {2, {{2, {1, 0, 0}}, {3, {1, 0, 0}}}}}})
        .Save(PathOf("SGD"));
    ASSERT_EQ(LoadResult(ResultKindSeepage), 1);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FLOAT_EQ(ResultArrays[slot][0], 0.0f);
        EXPECT_FLOAT_EQ(ResultArrays[slot][2], 0.0f);
    }
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 2.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][1], -1.0f);
}

// A history from step 0 with an initial temperature of 20 on a surface starts at 20 at the
// surface's nodes and at 0 elsewhere; point t + 1 is step block t, the time axis (t + 1) dt.
TEST_F(FieldTest, TemperatureHistoryStartsAtTheInitialTemperatures)
{
    int32_t list = 0;
    ASSERT_EQ(ReserveListPoolWords(&list, 2), 1);
    ListPoolWords(list)[0] = 0;
    ListPoolWords(list)[1] = 1;
    SurfaceTable[0] = SurfaceRecord{};
    SurfaceTable[0].NodeCount = 2;
    SurfaceTable[0].NodeList = list;
    SurfaceCount = 1;
    InitialConditionTable[0] = InitialConditionRecord{1, 0, InitialKindTemperature, 0, BcEntitySurface, {}, {}, {}, 20.0f};
    InitialConditionTable[1] = InitialConditionRecord{1, 1, InitialKindTemperature, 7, BcEntitySurface, {}, {}, {}, 99.0f};
    InitialConditionTable[2] = InitialConditionRecord{1, 2, InitialKindTemperature, 0, BcEntityVolume, {}, {}, {}, 99.0f};
    InitialConditionCount = 3;
    ValueImage({{1.0, 2.0, 3.0}, {11.0, 12.0, 13.0}, {21.0, 22.0, 23.0}}).Save(PathOf("TEM"));

    const int32_t nodes[2] = {1, 2};
    ASSERT_EQ(ReadTemperatureHistory(0, 4, 2, nodes, 0.5f), 1);
    EXPECT_EQ(ResultKindLoaded.TemperatureHistory, 1);
    const float first[4] = {20.0f, 2.0f, 12.0f, 22.0f}, second[4] = {0.0f, 3.0f, 13.0f, 23.0f};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(HistoryArrays[0][t], first[t]);
        EXPECT_FLOAT_EQ(HistoryArrays[1][t], second[t]);
        EXPECT_FLOAT_EQ(HistoryArrays[5][t], 0.5f * t);
    }
    // Started later: the points before the start stay 0.
    ASSERT_EQ(ReadTemperatureHistory(2, 4, 1, nodes, 1.0f), 1);
    EXPECT_FLOAT_EQ(HistoryArrays[0][1], 0.0f);
    EXPECT_FLOAT_EQ(HistoryArrays[0][2], 12.0f);
    EXPECT_FLOAT_EQ(HistoryArrays[0][3], 22.0f);

    // More points than stored steps, a node outside the file, six nodes, no file: refused.
    EXPECT_EQ(ReadTemperatureHistory(0, 5, 1, nodes, 1.0f), 0);
    EXPECT_TRUE(PrintedLine("The time step 4 doesn't exist!"));
    const int32_t outside[1] = {3};
    EXPECT_EQ(ReadTemperatureHistory(0, 2, 1, outside, 1.0f), 0);
    EXPECT_TRUE(MessageShown(232));
    const int32_t six[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadTemperatureHistory(0, 2, 6, six, 1.0f), 0);
    EXPECT_TRUE(MessageShown(75));
    std::filesystem::remove(PathOf("TEM"));
    const int before = ResultNoticeCount;
    EXPECT_EQ(ReadTemperatureHistory(0, 2, 1, nodes, 1.0f), 0);
    EXPECT_EQ(ResultNoticeCount, before);

    // The whole model, one node, later entries over earlier ones.
    InitialConditionTable[0] = InitialConditionRecord{1, 0, InitialKindTemperature, 0, BcEntityWholePart, {}, {}, {}, 5.0f};
    InitialConditionTable[1] = InitialConditionRecord{1, 1, InitialKindTemperature, 2, BcEntityNode, {}, {}, {}, 7.0f};
    InitialConditionTable[2] = InitialConditionRecord{1, 2, 33, 0, BcEntityWholePart, {}, {}, {}, 9.0f};
    float values[3] = {-1.0f, -1.0f, -1.0f};
    ASSERT_EQ(FillInitialTemperatures(values), 1);
    EXPECT_FLOAT_EQ(values[0], 5.0f);
    EXPECT_FLOAT_EQ(values[1], 5.0f);
    EXPECT_FLOAT_EQ(values[2], 7.0f);
}

// ---------------------------------------------------------------------------------------------
// Write-back blocks

std::string BlockText(int (*writer)(FILE*), const std::string& path, int* result)
{
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    *result = writer(f);
    std::fclose(f);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "#TEMPERATURE" of the coupled step with "%d %f" per node; "#HEATGEN" and "#VOLTAGE" on two
// consecutive lines with "%d %g"; a block whose result cannot be read is left out with a line.
TEST_F(FieldTest, TemperatureAndVoltageBlocksOfTheNextAnalysis)
{
    FieldMaterial(MaterialIsotropic, {{4, 1.0f}});
    TwoBars();
    const std::string path = (Folder / "block.txt").string();
    int r = 1;
    ControlRecord.HeatCoupling = 2;
    EXPECT_EQ(BlockText(WriteTemperatureLoads, path, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(PrintedLine("#TEMPERATURE is left out of the analysis input file: no thermal result of time step 2 can be read."));
    EXPECT_EQ(BlockText(WriteFieldLoads, path, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(PrintedLine("#VOLTAGE is left out of the analysis input file: no electric result can be read."));

    ValueImage({{1.0, 2.0, 3.0}, {20.5, -1.25, 0.0}}).Save(PathOf("TEM"));
    GradientImage(2, {{{1, {}}, {2, {}}}, {{1, {}}, {2, {}}}}).Save(PathOf("TGD"));
    ValueImage({{110.0, 0.5, 1e-7}}).Save(PathOf("ELC"));
    GradientImage(2, {{{1, {}}, {2, {}}}}).Save(PathOf("VGD"));
    EXPECT_EQ(BlockText(WriteTemperatureLoads, path, &r), "#TEMPERATURE\n1 20.500000\n2 -1.250000\n3 0.000000\n");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(BlockText(WriteFieldLoads, path, &r), "#HEATGEN\n#VOLTAGE\n1 110\n2 0.5\n3 1e-07\n");
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(FieldReleased());
    // A step beyond the file is left out too.
    ControlRecord.HeatCoupling = 3;
    EXPECT_EQ(BlockText(WriteTemperatureLoads, path, &r), "");
    EXPECT_EQ(r, 0);
}

// ---------------------------------------------------------------------------------------------
// Surface report

TEST_F(FieldTest, SurfaceReportOfEachResultKind)
{
    int32_t list = 0;
    ASSERT_EQ(ReserveListPoolWords(&list, 2), 1);
    ListPoolWords(list)[0] = 2;
    ListPoolWords(list)[1] = 0;
    SurfaceTable[1] = SurfaceRecord{};
    SurfaceTable[1].NodeCount = 2;
    SurfaceTable[1].NodeList = list;
    SurfaceCount = 2;
    char saved[FolderPathSize];
    std::memcpy(saved, FixedDataFolder, sizeof saved);
    const std::string data = (Folder / "data").string(); // missing: made by the report
    std::snprintf(FixedDataFolder, sizeof FixedDataFolder, "%s", data.c_str());
    const std::string report = data + "/OnSurface.dat";
    auto read = [&] {
        std::ifstream in(report);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };

    ASSERT_EQ(AllocResultBlock(ResultKindThermal, 5, NodeCount), 1);
    for (int k = 0; k < 5; ++k)
        for (int n = 0; n < 3; ++n)
            ResultArrays[k][n] = static_cast<float>(10 * n + k);
    ResultKind = ResultKindThermal;
    ASSERT_EQ(WriteSurfaceReport(1), 1);
    EXPECT_EQ(read(), "\tThe Thermal On The Surface 2\n\n"
                      "Node\t Temperature\t\tHeat Flux X\t\tHeat Flux Y\t\tHeat Flux Z\n"
                      "3\t  2.00000000e+01\t  2.10000000e+01\t  2.20000000e+01\t  2.30000000e+01\n"
                      "1\t  0.00000000e+00\t  1.00000000e+00\t  2.00000000e+00\t  3.00000000e+00\n");

    ASSERT_EQ(AllocResultBlock(ResultKindMode, 7, NodeCount), 1);
    ResultArrays[2][2] = 1.5f;
    ResultKind = ResultKindMode;
    CurrentResultStep = 2;
    ASSERT_EQ(WriteSurfaceReport(1), 1);
    EXPECT_EQ(read(), "\tThe Frequency 3 Mode Shape On The Surface 2\n\n"
                      "Node\t Dx\t\t\t Dy\t\t\t Dz\n"
                      "3\t  0.00000000e+00\t  0.00000000e+00\t  1.50000000e+00\n"
                      "1\t  0.00000000e+00\t  0.00000000e+00\t  0.00000000e+00\n");

    ASSERT_EQ(AllocResultBlock(ResultKindStress, 12, NodeCount), 1);
    ResultArrays[9][0] = 7.0f;
    ResultKind = ResultKindStress;
    ASSERT_EQ(WriteSurfaceReport(1), 1);
    const std::string stress = read();
    EXPECT_EQ(stress.substr(0, stress.find('\n')), "\tThe Stress On The Surface 2");
    EXPECT_NE(stress.find("\n1\t  7.00000000e+00\t  0.00000000e+00"), std::string::npos);

    ResultKind = 9; // no report of its own: the file is emptied
    ASSERT_EQ(WriteSurfaceReport(1), 1);
    EXPECT_EQ(read(), "");

    std::memcpy(FixedDataFolder, saved, sizeof saved);
}

// ---------------------------------------------------------------------------------------------
// Force balance

const char* const TwoCaseListing =
    "\n"
    "LINEAR ANALYSIS LOAD CASE NUMBER =   1\n"
    " N O D A L    F O R C E    B A L A N C E\n"
    "\n"
    "  NODE   NEL  TYPE        FX          FY          FZ          MX          MY          MZ\n"
    "     1       LOAD-V   0.0000E+00  0.0000E+00  0.0000E+00\n"
    "           1 GAP    1.00000000E+00 2.00000000E+00 3.00000000E+00\n"
    "     3       LOAD-V   0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\n"
    "           1 TRUSS   9.0000E+00  9.0000E+00  9.0000E+00\n"
    "             REAC-F  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00\n"
    "     2       LOAD-V   0.0000E+00  0.0000E+00  0.0000E+00\n"
    "           2 TRUSS   9.0000E+00  9.0000E+00  9.0000E+00\n"
    "             TOTAL   9.0000E+00  9.0000E+00  9.0000E+00\n"
    "             REAC-F  7.0000E+00  7.0000E+00  7.0000E+00\n"
    "\n"
    "LINEAR ANALYSIS LOAD CASE NUMBER =   2\n"
    " N O D A L    F O R C E    B A L A N C E\n"
    "  NODE   NEL  TYPE        FX          FY          FZ          MX          MY          MZ\n"
    "     3       LOAD-V   0.0000E+00\n"
    "             REAC-F  1.0000E+01  2.0000E+01  3.0000E+01\n"
    "     2       LOAD-V   0.0000E+00\n"
    "             REAC-F  5.0000E+00\n"
    "     4       LOAD-V   0.0000E+00\n"
    "             REAC-F  8.0000E+00\n";

TEST_F(FieldTest, ForceBalanceAddsTheReactionsOfTheCase)
{
    ASSERT_EQ(AllocResultBlock(ResultKindDisplacement, 17, NodeCount), 1);
    EXPECT_EQ(ReadForceBalance(0), 0); // no listing: silent
    EXPECT_EQ(ResultNoticeCount, 0);
    std::ofstream(PathOf("OUT")) << TwoCaseListing;

    ASSERT_EQ(ReadForceBalance(0), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(ResultArrays[11 + k][2], static_cast<float>(k + 1)) << k;
    // The gap line adds its three numbers and ends the node; a TOTAL line ends it too.
    EXPECT_FLOAT_EQ(ResultArrays[11][0], 1.0f);
    EXPECT_FLOAT_EQ(ResultArrays[12][0], 2.0f);
    EXPECT_FLOAT_EQ(ResultArrays[13][0], 3.0f);
    EXPECT_FLOAT_EQ(ResultArrays[11][1], 0.0f);

    // Case 2 added on top: the reactions of its own block only; node 4 stops the reading.
    ASSERT_EQ(ReadForceBalance(1), 1);
    EXPECT_FLOAT_EQ(ResultArrays[11][2], 11.0f);
    EXPECT_FLOAT_EQ(ResultArrays[12][2], 22.0f);
    EXPECT_FLOAT_EQ(ResultArrays[13][2], 33.0f);
    EXPECT_FLOAT_EQ(ResultArrays[14][2], 4.0f);
    EXPECT_FLOAT_EQ(ResultArrays[11][1], 5.0f);
    // The last node of the model is read (3 of 3 nodes).
    EXPECT_FLOAT_EQ(ResultArrays[16][2], 6.0f);
    // A case that the listing does not hold adds nothing.
    ASSERT_EQ(ReadForceBalance(7), 1);
    EXPECT_FLOAT_EQ(ResultArrays[11][2], 11.0f);
}

// The At Node displacement reads the reactions of every combination entry's case.
TEST_F(FieldTest, AtNodeDisplacementCarriesTheCombinedReactions)
{
    CaseFileImage(3, {{1, 1.0, NodeValues(3, 1.0)}, {2, 1.0, NodeValues(3, 2.0)}}).Save(PathOf("DIS"));
    std::ofstream(PathOf("OUT")) << TwoCaseListing;
    const int cases[2] = {0, 1};
    const float factors[2] = {1.0f, 1.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ResultComponent = ComponentAtNodeDisplacement;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    ASSERT_NE(ResultArrays[16], nullptr);
    EXPECT_FLOAT_EQ(ResultArrays[11][2], 11.0f);
    EXPECT_FLOAT_EQ(ResultArrays[13][2], 33.0f);
    EXPECT_FLOAT_EQ(ResultArrays[16][2], 6.0f);
    EXPECT_FLOAT_EQ(ResultArrays[7][2], 0.0f);
    // One case alone: its own reactions.
    ASSERT_EQ(SetSingleLoadCase(1), 1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[11][2], 10.0f);
    EXPECT_FLOAT_EQ(ResultArrays[14][2], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Volume, mass and centre of gravity

TEST_F(FieldTest, MassAndCentreOfGravity)
{
    double volume = 1, mass = 1, centre[3] = {1, 1, 1};
    EXPECT_EQ(ReadElementVolumes(&volume, &mass, centre), 0); // no ".ein": silent
    EXPECT_EQ(volume, 0.0);
    EXPECT_EQ(ResultNoticeCount, 0);

    // Two bars of volume 2 centred at x = 0 and x = 4, density 3.
    SetNodes(4);
    NodeTable[0] = {-1.0f, 0.0f, 0.0f};
    NodeTable[1] = {1.0f, 2.0f, 0.0f};
    NodeTable[2] = {3.0f, 0.0f, 0.0f};
    NodeTable[3] = {5.0f, 2.0f, 0.0f};
    FieldMaterial(MaterialIsotropic, {{3, 3.0f}});
    FieldMaterial(MaterialOrthotropic, {{12, 3.0f}});
    Element({0, 1}, 1, 0);
    Element({2, 3}, 1, 1);
    {
        BlockImage img;
        for (int i = 0; i < 2; ++i) {
            ElementInfoRecord r = {};
            r.Element = i + 1;
            r.Family = 1;
            r.Volume = 2.0;
            img.Put(160 * i, &r, sizeof r);
        }
        img.Save(PathOf("EIN"));
    }
    ASSERT_EQ(ReadElementVolumes(&volume, &mass, centre), 1);
    EXPECT_DOUBLE_EQ(volume, 4.0);
    EXPECT_FLOAT_EQ(ElementResultValue(1), 2.0f);
    EXPECT_DOUBLE_EQ(mass, 12.0);
    EXPECT_DOUBLE_EQ(centre[0], 2.0);
    EXPECT_DOUBLE_EQ(centre[1], 1.0);
    EXPECT_DOUBLE_EQ(centre[2], 0.0);

    // Density 0 for the element at x = 4: mass unknown (0), the centre with density 1 for it.
    MaterialTable[1].Constants[12] = 0.0f;
    ASSERT_EQ(ComputeMassCentre(&mass, centre), 1);
    EXPECT_DOUBLE_EQ(mass, 0.0);
    EXPECT_DOUBLE_EQ(centre[0], 1.0);

    // A record beyond the file: refused with a line.
    Element({0, 3}, 1, 0);
    EXPECT_EQ(ReadElementVolumes(&volume, &mass, centre), 0);
    EXPECT_TRUE(PrintedLine("The element volume file does not match the model."));
    EXPECT_EQ(volume, 0.0);

    // No elements: no centre, said so, no division by zero.
    ElementCount = 0;
    centre[0] = 9.0;
    EXPECT_EQ(ComputeMassCentre(&mass, centre), 0);
    EXPECT_EQ(mass, 0.0);
    EXPECT_EQ(centre[0], 0.0);
    EXPECT_TRUE(PrintedLine("The centre of gravity is not defined: the model has no mass."));
}

#ifdef QEL_FIELD_ENGINE_RUN
// A heat run of the engine read back: a wall of three bars (k 4) between 100 and 40 degrees
// solved in the folder under the project's name; the temperatures are linear and every node
// carries the flux -k g of the engine's gradient (T1 - T2) / L = 20.
TEST_F(FieldTest, EngineHeatRunReadsBack)
{
    const std::string deck = "*TITLE\nWall\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n"
                             "1,0,0,0,0,4,1,1,0,0\n*MPROP,1,0\n200,0.3,0,1,4,1,0,0,0,0\n*GPROP,1,1\n2\n"
                             "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,3,1,1\n"
                             "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n4,40,0,0\n*END\n";
    std::string capture;
    const std::string project = (Folder / "Truss").string();
    ASSERT_EQ(engineinputs::RunEngineInFolder(Folder.string(), project, "10,10,30,16000,8", deck, &capture), 0)
        << capture;
    SetNodes(4);
    FieldMaterial(MaterialIsotropic, {{4, 4.0f}});
    Element({0, 1}, 1, 0);
    Element({1, 2}, 1, 0);
    Element({2, 3}, 1, 0);
    const int loaded = LoadResult(ResultKindThermal);
    std::string notices;
    for (int i = 0; i < ResultNoticeCount; ++i)
        notices += std::string(ResultNotices[i].Text) + "\n";
    ASSERT_EQ(loaded, 1) << notices << capture;
    EXPECT_EQ(FieldStepCount, 1);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(ResultArrays[0][n], static_cast<float>(100.0 - 20.0 * n));
        EXPECT_FLOAT_EQ(ResultArrays[1][n], -80.0f);
        EXPECT_FLOAT_EQ(ResultArrays[2][n], 0.0f);
    }
}
#endif

} // namespace
