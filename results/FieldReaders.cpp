// Thermal, seepage and electric result readers and the temperature histories.
//
// The value files hold two int32 (values per step, stored steps) and then the step blocks of
// doubles; the gradient files hold one 288-byte record per element and step. Every count and
// position is checked against the model and the file's size before it is used: a value file
// written for another node count, a step the file does not hold, or a file shorter than its
// counts refuses the load with a line in the message list; gradient entries naming nodes or
// elements outside the tables are left out.
#include "results/FieldResults.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "analysis/InputBc.h"
#include "properties/BcStore.h"
#include "properties/Material.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/Tables.h"

namespace {

constexpr int MessageOutOfLimit = 75;
constexpr int MessageNotANode = 232;

// What distinguishes the three field readers.
struct FieldKind {
    int Kind;                 // ResultKindCode
    const char* ValueFile;    // extension of the nodal values
    const char* GradientFile; // extension of the element gradients
    const char* MissingText;  // printed when the gradient file is missing (nullptr: silent)
    const char* Name;         // in the refusal lines
    int Slots;
};

constexpr FieldKind ThermalField = {ResultKindThermal, "tem", "tgd", "No results, please run thermal", "thermal", 5};
constexpr FieldKind SeepageField = {ResultKindSeepage, "see", "sgd", nullptr, "seepage", 4};
constexpr FieldKind ElectricField = {ResultKindElectric, "elc", "vgd", "No results, please run Electric", "electric", 4};

// Isotropic constants: EX, NUXY, ALPX, DENS, KX, C, KE, KS, ETAN, YDS. Orthotropic: ... DENS at
// 12, the heat conductivities KHX, KHY, KHZ at 13 to 15.
constexpr int IsoKX = 4, IsoKE = 6, IsoKS = 7, OrthoKHX = 13;

// The conductivities of a material for a field: 0 when the material adds nothing.
int Conductivity(const FieldKind& field, int32_t material, double k[3])
{
    k[0] = k[1] = k[2] = 0.0;
    if (!MaterialTable || material < 0 || material >= MaterialCount)
        return 0;
    const MaterialRecord& m = MaterialTable[material];
    if (m.MaterialKind == MaterialIsotropic) {
        const int c = field.Kind == ResultKindThermal ? IsoKX : (field.Kind == ResultKindSeepage ? IsoKS : IsoKE);
        k[0] = k[1] = k[2] = m.Constants[c];
        return 1;
    }
    if (field.Kind == ResultKindThermal && m.MaterialKind == MaterialOrthotropic) {
        for (int j = 0; j < 3; ++j)
            k[j] = m.Constants[OrthoKHX + j];
        return 1;
    }
    return 0;
}

bool Excluded(int32_t n)
{
    return NodeFlagTable[n].Deleted == 1 || NodeFlagTable[n].Deactivated == 1;
}

void Refusal(const FieldKind& field, const char* why)
{
    char line[160];
    std::snprintf(line, sizeof line, "The %s result %s.", field.Name, why);
    ResultPrint(line);
}

void MissingStep(int step)
{
    char line[96];
    std::snprintf(line, sizeof line, "The time step %d doesn't exist!", step + 1);
    ResultPrint(line);
}

// The value file's two words; 1 when they describe whole blocks for this model.
struct ValueFile {
    ResultFileHandle File;
    int32_t Values, Steps;
};

// Opens and checks the value file. 1 ready, 0 missing (silent), -1 refused (reported).
int OpenValueFile(const FieldKind& field, ValueFile* vf)
{
    if (!OpenResultFile(field.ValueFile, &vf->File))
        return 0;
    int32_t words[2] = {0, 0};
    if (!ReadResultBytes(&vf->File, 0, words, 8) || words[0] < 1 || words[1] < 0) {
        CloseResultFile(&vf->File);
        Refusal(field, "file is not readable");
        return -1;
    }
    vf->Values = words[0];
    // The engine writes the step count of the run: 0 for a steady run, which stores one block.
    vf->Steps = words[1] < 1 ? 1 : words[1];
    return 1;
}

int64_t StepPosition(const ValueFile& vf, int step) { return 8 + 8 * static_cast<int64_t>(step) * vf.Values; }

// Reads value block `step` into `values` (vf.Values doubles). The step must be stored and the
// block lie wholly in the file.
int ReadValueBlock(const FieldKind& field, ValueFile* vf, int step, double* values)
{
    if (step < 0 || step >= vf->Steps) {
        MissingStep(step);
        return 0;
    }
    if (!ReadResultBytes(&vf->File, StepPosition(*vf, step), values, 8 * static_cast<int64_t>(vf->Values))) {
        Refusal(field, "file is shorter than its step count");
        return 0;
    }
    return 1;
}

#pragma pack(push, 1)
struct GradientEntry {
    int32_t Node;
    double G[3];
};
#pragma pack(pop)
static_assert(sizeof(GradientEntry) == GradientEntryBytes);

// Adds -k g of every entry of the step's gradient records into the node sums.
int SumGradients(const FieldKind& field, ResultFileHandle* gf, int step, double* sums, int32_t* count)
{
    const int64_t elements = ElementCount;
    uint8_t record[GradientRecordBytes];
    for (int64_t e = 0; e < elements; ++e) {
        const int64_t position = (elements * step + e) * GradientRecordBytes;
        // The last record may end after its last entry; a record that does not start in the
        // file means the file is shorter than the model's elements.
        int64_t bytes = gf->Size - position;
        if (bytes > GradientRecordBytes)
            bytes = GradientRecordBytes;
        if (bytes < 8) {
            Refusal(field, "gradient file is shorter than the model's elements");
            return 0;
        }
        std::memset(record, 0, sizeof record);
        if (!ReadResultBytes(gf, position, record, bytes)) {
            Refusal(field, "gradient file is not readable");
            return 0;
        }
        int32_t element = 0, k = 0;
        std::memcpy(&element, record, 4);
        std::memcpy(&k, record + 4, 4);
        if (element < 1 || element > ElementCount)
            continue; // a record of no element of the table
        if (k < 0)
            k = 0;
        if (k > GradientEntryCapacity)
            k = GradientEntryCapacity;
        if (8 + static_cast<int64_t>(k) * GradientEntryBytes > bytes)
            k = static_cast<int32_t>((bytes - 8) / GradientEntryBytes);
        double c[3];
        const int adds = Conductivity(field, ElementTable[element - 1].MaterialGroup, c);
        for (int32_t i = 0; i < k; ++i) {
            GradientEntry entry;
            std::memcpy(&entry, record + 8 + static_cast<int64_t>(i) * GradientEntryBytes, sizeof entry);
            const int32_t p = entry.Node;
            if (p < 1 || p > NodeCount)
                continue;
            if (adds)
                for (int j = 0; j < 3; ++j)
                    sums[3 * static_cast<int64_t>(p - 1) + j] += -c[j] * entry.G[j];
            ++count[p - 1];
        }
    }
    return 1;
}

void ReleaseFieldBlock(const FieldKind& field)
{
    if (field.Kind == ResultKindThermal)
        ReleaseThermalResult();
    else if (field.Kind == ResultKindSeepage)
        ReleaseSeepageResult();
    else
        ReleaseElectricResult();
}

int ReadField(const FieldKind& field)
{
    if (!NodeTable || !NodeFlagTable || !ElementTable)
        return 0;
    ValueFile vf{};
    const int opened = OpenValueFile(field, &vf);
    if (opened <= 0)
        return 0;
    ResultFileHandle gf{};
    if (!OpenResultFile(field.GradientFile, &gf)) {
        if (field.MissingText)
            ResultPrint(field.MissingText);
        CloseResultFile(&vf.File);
        return 0;
    }
    auto done = [&](int result) {
        CloseResultFile(&vf.File);
        CloseResultFile(&gf);
        if (!result)
            ReleaseFieldBlock(field);
        return result;
    };
    FieldStepCount = vf.Steps;
    if (vf.Values != NodeCount) {
        Refusal(field, "does not match the model's nodes");
        return done(0);
    }
    const int step = CurrentResultStep;
    std::unique_ptr<int32_t[]> count(new (std::nothrow) int32_t[static_cast<std::size_t>(NodeCount)]());
    std::unique_ptr<double[]> sums(new (std::nothrow) double[3 * static_cast<std::size_t>(NodeCount)]());
    std::unique_ptr<double[]> values(new (std::nothrow) double[static_cast<std::size_t>(NodeCount)]);
    if (!count || !sums || !values || !AllocResultBlock(field.Kind, field.Slots, NodeCount))
        return done(0);
    if (!ReadValueBlock(field, &vf, step, values.get()))
        return done(0);
    for (int32_t n = 0; n < NodeCount; ++n) {
        if (Excluded(n) || (ResultFemapLinkMode() == 1 && ResultFemapNodeDefined(n) != 1))
            continue;
        ResultArrays[0][n] = ResultZeroRule(values[n]);
    }
    if (!SumGradients(field, &gf, step, sums.get(), count.get()))
        return done(0);
    for (int32_t n = 0; n < NodeCount; ++n) {
        if (Excluded(n) || count[n] == 0)
            continue;
        for (int j = 0; j < 3; ++j) {
            const double v = sums[3 * static_cast<int64_t>(n) + j] / count[n];
            ResultArrays[1 + j][n] = std::fabs(v) < 1e-12 ? 0.0f : static_cast<float>(v);
        }
    }
    if (field.Slots == 5)
        for (int32_t n = 0; n < NodeCount; ++n) {
            const double x = ResultArrays[1][n], y = ResultArrays[2][n], z = ResultArrays[3][n];
            ResultArrays[4][n] = static_cast<float>(x * x + y * y + z * z);
        }
    return done(1);
}

} // namespace

int ReadThermal() { return ReadField(ThermalField); }
int ReadSeepage() { return ReadField(SeepageField); }
int ReadElectric() { return ReadField(ElectricField); }

// ---------------------------------------------------------------------------------------------
// Temperature histories

int FillInitialTemperatures(float* values)
{
    if (!values || !InitialConditionTable)
        return 1;
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < InitialConditionCount; ++i) {
        const InitialConditionRecord& e = InitialConditionTable[i];
        if (e.Kind != InitialKindTemperature || e.OwnIndex < 0 || e.EntityIndex < 0)
            continue;
        switch (e.EntityType) {
        case BcEntityCurve:
        case BcEntitySurface:
        case BcEntityNode:
        case BcEntityWholePart:
            // Entities outside their tables give no nodes.
            EntityNodes(e.EntityType, e.EntityIndex, nodes);
            for (int32_t n : nodes)
                values[n] = e.Temperature;
            break;
        default: break;
        }
    }
    return 1;
}

int ReadInitialTemperatures(int nodeCount, const int32_t* nodes)
{
    if (nodeCount < 0 || nodeCount > HistoryNodeCapacity || !HistoryArrays[0])
        return 0;
    for (int j = 0; j < nodeCount; ++j)
        HistoryArrays[j][0] = 0.0f;
    if (!InitialConditionTable || InitialConditionCount < 1 || NodeCount < 1)
        return 1;
    std::unique_ptr<float[]> scratch(new (std::nothrow) float[static_cast<std::size_t>(NodeCount)]());
    if (!scratch)
        return 0;
    FillInitialTemperatures(scratch.get());
    for (int j = 0; j < nodeCount; ++j)
        if (nodes[j] >= 0 && nodes[j] < NodeCount)
            HistoryArrays[j][0] = scratch[nodes[j]];
    return 1;
}

int ReadTemperatureHistory(int startStep, int stepCount, int nodeCount, const int32_t* nodes, float dt)
{
    if (nodeCount < 0 || nodeCount > HistoryNodeCapacity || stepCount < 1 || startStep < 0 ||
        (nodeCount > 0 && !nodes)) {
        ResultMessage(MessageOutOfLimit);
        return 0;
    }
    ValueFile vf{};
    if (OpenValueFile(ThermalField, &vf) <= 0)
        return 0;
    for (int j = 0; j < nodeCount; ++j)
        if (nodes[j] < 0 || nodes[j] >= vf.Values || nodes[j] >= NodeCount) {
            CloseResultFile(&vf.File);
            ResultMessage(MessageNotANode);
            return 0;
        }
    // The last history point comes from step block stepCount - 2.
    if (stepCount - 1 > vf.Steps) {
        CloseResultFile(&vf.File);
        MissingStep(stepCount - 2);
        return 0;
    }
    if (!AllocHistoryBlock(1, stepCount)) {
        CloseResultFile(&vf.File);
        return 0;
    }
    float* time = HistoryArrays[5];
    int ok = 1;
    if (startStep == 0) {
        time[0] = 0.0f;
        ok = ReadInitialTemperatures(nodeCount, nodes);
    }
    for (int t = startStep == 0 ? 0 : startStep - 1; ok && t < stepCount - 1; ++t) {
        time[t + 1] = static_cast<float>((t + 1) * static_cast<double>(dt));
        for (int j = 0; ok && j < nodeCount; ++j) {
            double v = 0.0;
            ok = ReadResultBytes(&vf.File, StepPosition(vf, t) + 8 * static_cast<int64_t>(nodes[j]), &v, 8);
            HistoryArrays[j][t + 1] = ResultZeroRule(v);
        }
    }
    CloseResultFile(&vf.File);
    if (!ok) {
        ReleaseTemperatureHistory();
        Refusal(ThermalField, "file is shorter than its step count");
        return 0;
    }
    return 1;
}
