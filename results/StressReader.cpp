// The stress result reader: the engine's nodal stress files (".ndr" static cases, ".str" the
// dynamic stress step, ".nls" nonlinear steps) with the element file ".ein".
//
// Layout relied on (bytes, little-endian): the ten-word header at byte 1; the case index of
// header word 4 entries at 41; the node position table of header word 1 entries behind it (the
// offset of each node's record inside a case block, -1 for a node number the run did not
// have); case blocks of header word 5 bytes at the index positions. A node's record is a count
// k and k entries of NodeStressEntry. Records are found through the position table, so a node
// number without a record never shifts the records behind it.
//
// Every count and position is checked against the header, the file size and the model before
// it is used; a file written for another model is refused with a message and leaves nothing
// loaded.
#include "results/StressReader.h"

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "analysis/ControlRecord.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "results/FieldResults.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

int32_t ShellSurface = 0;
int32_t ShellLayerNumber = 1;
int32_t PickedBeamElement = -1;
int32_t PickedBeamNode = -1;
float PickedBeamForces[6];
float PickedBeamAxes[3][3];
int32_t PresentationRunning = 0;

namespace {

constexpr int MessageNoEinFile = 281;
constexpr int MessageNoStressResult = 282;
constexpr int StressSlots = 12;
constexpr int FemapStressSlots = 15;
constexpr int VfsSlots = 11;
constexpr int EinRecordBytes = 160;
constexpr int EntryBytes = 116;
constexpr int32_t BeamTypeFirst = 33, BeamTypeSecond = 34;
constexpr const char* MismatchText = "The stress result does not match the model.";

enum OpenOutcome : int { OpenRefused = -1, OpenMissing = 0, OpenReady = 1 };

template <typename T>
std::unique_ptr<T[]> Scratch(int64_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(count < 1 ? 1 : count)]());
}

bool FemapSkip(int32_t n) { return ResultFemapLinkMode() == 1 && ResultFemapNodeDefined(n) != 1; }

// Nodes whose records are read but not used: deleted, de-activated, or not defined by the
// neutral file of a FEMAP model.
bool SkipNode(int32_t n)
{
    return NodeFlagTable[n].Deleted == 1 || NodeFlagTable[n].Deactivated == 1 || FemapSkip(n);
}

const char* StressExtension()
{
    switch (ResultSource) {
    case 1: return "str";
    case 2: return "nls";
    default: return "ndr";
    }
}

// ---------------------------------------------------------------------------------------------
// The nodal stress file

struct StressFile {
    ResultFileHandle File;
    ResultFileHeader Header;
    int32_t Nodes;          // header word 1: node numbers of the run
    int32_t Elements;       // header word 2: highest element number
    int64_t BlockBytes;     // header word 5
    int64_t TablesEnd;      // first byte behind the position table
    int32_t Index[CaseIndexSlots];
    std::unique_ptr<int32_t[]> Positions;
};

int RefuseMismatch()
{
    ResultPrint(MismatchText);
    return OpenRefused;
}

int OpenStressFile(StressFile* sf)
{
    if (!OpenResultFile(StressExtension(), &sf->File))
        return OpenMissing;
    const int32_t* w = sf->Header.Word;
    // The file must describe this model: its node numbers the model's nodes, its element
    // numbers inside the element table.
    if (!ReadResultHeader(&sf->File, &sf->Header) || !ResultNodeCountFits(w[0]) || w[1] < 1 ||
        w[1] > ElementCount || w[3] < 1 || w[3] > ResultIndexCapacity || w[4] < 0) {
        CloseResultFile(&sf->File);
        return RefuseMismatch();
    }
    sf->Nodes = w[0];
    sf->Elements = w[1];
    sf->BlockBytes = w[4];
    const int64_t tableAt = 41 + 4 * static_cast<int64_t>(w[3]);
    sf->TablesEnd = tableAt + 4 * static_cast<int64_t>(sf->Nodes);
    ReadResultIndex(&sf->File, 41, w[3] < CaseIndexSlots ? w[3] : CaseIndexSlots, sf->Index);
    for (int c = w[3]; c < CaseIndexSlots; ++c)
        sf->Index[c] = 0;
    sf->Positions = Scratch<int32_t>(sf->Nodes);
    int ok = sf->Positions && ReadResultBytes(&sf->File, tableAt, sf->Positions.get(), 4 * static_cast<int64_t>(sf->Nodes));
    for (int32_t n = 0; ok && n < sf->Nodes; ++n) {
        const int32_t p = sf->Positions[n];
        ok = p == -1 || (p >= 0 && p <= sf->BlockBytes - 4);
    }
    if (!ok) {
        CloseResultFile(&sf->File);
        return RefuseMismatch();
    }
    return OpenReady;
}

// Reads the case block at `position` into `block` (BlockBytes bytes) and checks every node's
// record against it. 0 when the block does not lie in the file or a record overruns it.
int ReadStressBlock(StressFile* sf, int64_t position, uint8_t* block)
{
    if (position < sf->TablesEnd || !ReadResultBytes(&sf->File, position, block, sf->BlockBytes))
        return 0;
    for (int32_t n = 0; n < sf->Nodes; ++n) {
        const int32_t p = sf->Positions[n];
        if (p < 0)
            continue;
        int32_t k = 0;
        std::memcpy(&k, block + p, 4);
        if (k < 0 || p + 4 + static_cast<int64_t>(EntryBytes) * k > sf->BlockBytes)
            return 0;
    }
    return 1;
}

int32_t RecordCount(const uint8_t* block, int32_t position)
{
    int32_t k = 0;
    std::memcpy(&k, block + position, 4);
    return k;
}

NodeStressEntry RecordEntry(const uint8_t* block, int32_t position, int i)
{
    NodeStressEntry e;
    std::memcpy(&e, block + position + 4 + static_cast<int64_t>(EntryBytes) * i, sizeof e);
    return e;
}

// ---------------------------------------------------------------------------------------------
// The element file

struct ElementFile {
    int32_t Records;
    std::unique_ptr<ElementInfoRecord[]> Info;
};

int OpenElementFile(ElementFile* ef, int32_t elements)
{
    ResultFileHandle f;
    if (!OpenResultFile("ein", &f))
        return OpenMissing;
    // Elements the run did not form have no record. The last record ends where its last
    // written field ends, so a partial record counts, its unwritten rest read as 0.
    int64_t records = (f.Size + EinRecordBytes - 1) / EinRecordBytes;
    if (records > elements)
        records = elements;
    int64_t bytes = EinRecordBytes * records;
    if (bytes > f.Size)
        bytes = f.Size;
    ef->Records = static_cast<int32_t>(records);
    ef->Info = Scratch<ElementInfoRecord>(records);
    const int ok = ef->Info && ReadResultBytes(&f, 0, ef->Info.get(), bytes);
    CloseResultFile(&f);
    if (!ok) {
        ResultPrint(MismatchText);
        return OpenRefused;
    }
    return OpenReady;
}

// The record of element number e whose own number lies in the element table; null otherwise.
const ElementInfoRecord* ElementInfo(const ElementFile& ef, int32_t e)
{
    if (e < 1 || e > ef.Records)
        return nullptr;
    const ElementInfoRecord* r = &ef.Info[e - 1];
    if (r->Element < 1 || r->Element > ElementCount)
        return nullptr;
    return r;
}

const MaterialRecord* ElementMaterial(int32_t material)
{
    if (!MaterialTable || material < 0 || material >= MaterialCount)
        return nullptr;
    return &MaterialTable[material];
}

// YDS of an isotropic material; orthotropic groups keep no yield stress.
float YieldStressOf(int32_t element)
{
    const MaterialRecord* m = ElementMaterial(ElementTable[element].MaterialGroup);
    if (!m || m->MaterialKind != MaterialIsotropic)
        return 0.0f;
    return m->Constants[9];
}

// Volume to ElementResultValue and the yield stress to slot 10 of the node.
void NoteElement(const ElementInfoRecord& info, int32_t node)
{
    SetElementResultValue(info.Element - 1, ResultZeroRule(info.Volume));
    ResultArrays[10][node] = YieldStressOf(info.Element - 1);
}

// ---------------------------------------------------------------------------------------------
// The alternative stress file: 11 arrays of N floats, no header.

int ReadAlternativeStress()
{
    ResultFileHandle f;
    if (!OpenResultFile("VFS", &f))
        return 0;
    const int64_t floats = VfsSlots * static_cast<int64_t>(NodeCount);
    if (NodeCount < 1 || f.Size != 4 * floats) {
        CloseResultFile(&f);
        ResultPrint(MismatchText);
        return 0;
    }
    if (!AllocResultBlock(ResultKindStress, VfsSlots, NodeCount)) {
        CloseResultFile(&f);
        return 0;
    }
    const int ok = ReadResultBytes(&f, 0, ResultArrays[0], 4 * floats);
    CloseResultFile(&f);
    if (!ok) {
        ReleaseStressResult();
        ResultPrint(MismatchText);
        return 0;
    }
    return 2;
}

// Both files open, the result block allocated: what steps 1 to 3 of both readers share.
struct StressRead {
    StressFile Stress;
    ElementFile Elements;
};

int OpenBothFiles(StressRead* r, int missingStressMessage)
{
    // The element file is looked for first: without it nothing can be read.
    ResultFileHandle f;
    if (!OpenResultFile("ein", &f)) {
        ResultMessage(MessageNoEinFile);
        return 0;
    }
    CloseResultFile(&f);
    const int opened = OpenStressFile(&r->Stress);
    if (opened == OpenMissing && missingStressMessage)
        ResultMessage(missingStressMessage);
    if (opened != OpenReady)
        return 0;
    if (OpenElementFile(&r->Elements, r->Stress.Elements) != OpenReady) {
        CloseResultFile(&r->Stress.File);
        return 0;
    }
    return 1;
}

int64_t ArrayLength(int32_t fileElements)
{
    // Truss and beam values are indexed by element number, the others by node.
    int64_t length = NodeCount;
    if (fileElements > length)
        length = fileElements;
    if (ElementCount > length)
        length = ElementCount;
    return length;
}

int Refuse(StressRead* r)
{
    CloseResultFile(&r->Stress.File);
    ReleaseStressResult();
    return 0;
}

// A double as a float without the zero rule; beyond float range it stays at the limit.
float FloatOf(double v)
{
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

void ResetStressReader()
{
    ShellSurface = 0;
    ShellLayerNumber = 1;
    PickedBeamElement = PickedBeamNode = -1;
    std::memset(PickedBeamForces, 0, sizeof PickedBeamForces);
    std::memset(PickedBeamAxes, 0, sizeof PickedBeamAxes);
    ProjectState.VfsResultFlag = 0;
    PresentationRunning = 0;
}

// ---------------------------------------------------------------------------------------------
// Layer choice

int ShellSurfaceDialog(int* surface)
{
    const int saved = BackgroundScheme;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Set Surface of Shell");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_TOPSHELL");
    RunTopShellDialog();
    // The dialog leaves the checked button in the background-scheme word.
    const int chosen = BackgroundScheme;
    BackgroundScheme = saved;
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    *surface = chosen == 211 ? 1 : 0;
    return 1;
}

int ChooseShellLayer()
{
    bool shells = false, layered = false;
    for (int32_t g = 0; ElementGroupTable && g < ElementGroupCount; ++g)
        shells = shells || ElementGroupTable[g].ElementKind == 5;
    if (!shells)
        return 1;
    for (int g = 0; GeomPropTable && g < GeomPropCount; ++g)
        layered = layered || GeomPropTable[g].Layout == GeomPropLayered;
    if (layered) {
        int layer = 1;
        if (!PromptInt(&layer, 1, "Layer number = ")) {
            CancelFlag = 0;
            return 0;
        }
        if (layer < 1 || layer > CompositeLayerLimit) {
            ResultPrint("The layer number is out of range.");
            return 0;
        }
        ShellLayerNumber = layer;
    }
    if (PresentationRunning) {
        ShellSurface = 0;
        return 1;
    }
    int surface = 0;
    if (!ShellSurfaceDialog(&surface))
        return 0;
    ShellSurface = surface;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Shell layers

int ShellLayerTable(int32_t element, ShellLayerSetup* out)
{
    std::memset(out, 0, sizeof *out);
    if (!ElementTable || !GeomPropTable || element < 0 || element >= ElementCount)
        return 0;
    const ElementRecord& e = ElementTable[element];
    if (e.PropertyGroup >= GeomPropCount)
        return 0;
    const float* v = GeomPropTable[e.PropertyGroup].Values;
    int L = e.LayerCount;
    if (L > CompositeLayerLimit)
        L = CompositeLayerLimit;
    // A plain shell (no layer count) is one layer of its thickness about the nodes, as the
    // engine takes it.
    if (L < 1)
        L = 1;
    out->Layers = L;
    if (L == 1) {
        out->Z[0] = -v[0] / 2;
        out->Z[1] = v[0] / 2;
        out->Material[0] = e.MaterialGroup;
        out->Angle[0] = 0.0f;
        return 1;
    }
    float T = 0.0f;
    for (int i = 0; i < L; ++i)
        T += v[i];
    out->Z[0] = v[3 * L] - T / 2;
    for (int i = 0; i < L; ++i) {
        out->Z[i + 1] = out->Z[i] + v[i];
        const int material = static_cast<int>(v[L + i]) - 1;
        out->Material[i] = material < 0 ? 0 : material;
        out->Angle[i] = v[2 * L + i];
    }
    return 1;
}

int LayerStiffness(int32_t element, const ShellLayerSetup& layers, int layer, double m, double n,
                   LayerStiffnessValues* out)
{
    std::memset(out, 0, sizeof *out);
    if (!ElementTable || element < 0 || element >= ElementCount || layer < 1 || layer > CompositeLayerLimit)
        return 0;
    const ElementRecord& e = ElementTable[element];
    const MaterialRecord* mat = ElementMaterial(layers.Layers > 1 ? layers.Material[layer - 1] : e.MaterialGroup);
    if (!mat)
        return 0;
    const float* c = mat->Constants;
    double E1, E2, nu12, G12, G13, G23;
    if (mat->MaterialKind == MaterialIsotropic) {
        const double EX = c[0], nu = c[1];
        // A shell marked by the neutral-file writer is a shell like any other: the engine
        // takes its modulus as it stands, and so do the stresses shown and exported.
        E1 = E2 = EX;
        nu12 = nu;
        G12 = G13 = G23 = EX * 0.5 / (nu + 1.0);
    } else if (mat->MaterialKind == MaterialOrthotropic) {
        E1 = c[0];
        E2 = c[1];
        nu12 = c[3];
        G12 = c[6];
        G13 = c[7];
        G23 = c[8];
    } else {
        return 0;
    }
    if (E1 == 0.0)
        return 0;
    const double D = 1.0 - nu12 * nu12 * E2 / E1;
    if (D == 0.0 || !std::isfinite(D))
        return 0;
    const double Q11 = E1 / D, Q12 = nu12 * E2 / D, Q22 = E2 / D, Q66 = G12;
    const double m2 = m * m, n2 = n * n, m4 = m2 * m2, n4 = n2 * n2, mn2 = m2 * n2;
    const double q11 = Q11 * m4 + Q22 * n4 + 2 * (Q12 + 2 * Q66) * mn2;
    const double q22 = Q11 * n4 + Q22 * m4 + 2 * (Q12 + 2 * Q66) * mn2;
    const double q12 = Q12 * (m4 + n4) + (Q11 + Q22 - 4 * Q66) * mn2;
    const double q66 = Q66 * (m4 + n4) + (Q11 + Q22 - 2 * Q12 - 2 * Q66) * mn2;
    const double q16 = m * n2 * n * (Q12 - Q22 + 2 * Q66) + m2 * m * n * (Q11 - Q12 - 2 * Q66);
    const double q26 = m2 * m * n * (Q12 - Q22 + 2 * Q66) + m * n2 * n * (Q11 - Q12 - 2 * Q66);
    const double Q[3][3] = {{q11, q12, q16}, {q12, q22, q26}, {q16, q26, q66}};
    std::memcpy(out->Q, Q, sizeof Q);
    out->S[0][0] = m2 * G23 + n2 * G13;
    out->S[0][1] = out->S[1][0] = (G23 - G13) * m * n;
    out->S[1][1] = m2 * G13 + n2 * G23;
    return 1;
}

void TransformLayerStress(const double local[5], const double A[3][3], const double P[3][3], double out[6])
{
    const double sx = local[0], sy = local[1], txy = local[2], tyz = local[3], tzx = local[4];
    const double L[3][3] = {{sx, txy, tzx}, {txy, sy, tyz}, {tzx, tyz, 0.0}};
    double G[3][3] = {};
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    G[p][q] += L[i][j] * A[i][p] * A[j][q];
    double S[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    S[i][j] += P[i][p] * G[p][q] * P[j][q];
    out[0] = S[0][0];
    out[1] = S[1][1];
    out[2] = 0.0;
    out[3] = S[0][1];
    out[4] = S[1][2];
    out[5] = S[2][0];
}

int ShellLayerStress(int32_t element, const double values[8], const double axes[18], double out[6])
{
    for (int i = 0; i < 6; ++i)
        out[i] = 0.0;
    // Rows of A and P from the matrices stored column by column.
    double A[3][3], P[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            A[r][c] = ResultZeroRule(axes[3 * c + r]);
            P[r][c] = ResultZeroRule(axes[9 + 3 * c + r]);
        }
    if (ResultSource == 2 && ControlRecord.GeometricNonlinear == 1) {
        // A large-rotation run stores the two in-plane axes as rows; the normal is their product.
        for (int c = 0; c < 3; ++c) {
            A[0][c] = ResultZeroRule(axes[c]);
            A[1][c] = ResultZeroRule(axes[3 + c]);
        }
        A[2][0] = A[0][1] * A[1][2] - A[0][2] * A[1][1];
        A[2][1] = A[0][2] * A[1][0] - A[0][0] * A[1][2];
        A[2][2] = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    }
    double v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = ResultZeroRule(values[i]);
    ShellLayerSetup layers;
    if (!ShellLayerTable(element, &layers))
        return 0;
    // A layer number beyond the element's layers shows its outermost layer.
    const int count = layers.Layers < 1 ? 1 : layers.Layers;
    int layer = ShellLayerNumber < 1 ? 1 : ShellLayerNumber;
    if (layer > count)
        layer = count;
    const double z = ShellSurface == 0 ? layers.Z[layer] : layers.Z[layer - 1];
    // A single-layer shell keeps its material along its output axes.
    const double angle = layers.Layers > 1 ? layers.Angle[layer - 1] : 0.0;
    const double theta = angle * 3.1416 / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double d[3] = {c * P[0][0] + s * P[1][0], c * P[0][1] + s * P[1][1], c * P[0][2] + s * P[1][2]};
    const double m = Dot3(d, A[0]), n = Dot3(d, A[1]);
    LayerStiffnessValues k;
    if (!LayerStiffness(element, layers, layer, m, n, &k))
        return 0;
    const double strain[3] = {v[0] + z * v[3], v[1] + z * v[4], v[2] + z * v[5]};
    double local[5];
    for (int i = 0; i < 3; ++i)
        local[i] = k.Q[i][0] * strain[0] + k.Q[i][1] * strain[1] + k.Q[i][2] * strain[2];
    local[3] = k.S[1][0] * v[6] + k.S[1][1] * v[7];
    local[4] = k.S[0][0] * v[6] + k.S[0][1] * v[7];
    TransformLayerStress(local, A, P, out);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Picked beam

int ClearPickedBeamForces()
{
    std::memset(PickedBeamForces, 0, sizeof PickedBeamForces);
    return 1;
}

int AccumulatePickedBeam(const NodeStressEntry& entry, const ElementInfoRecord& info, float factor)
{
    for (int i = 0; i < 6; ++i)
        PickedBeamForces[i] += factor * ResultZeroRule(entry.Force[i]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            PickedBeamAxes[r][c] = ResultZeroRule(info.Axes[3 * c + r]);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Von Mises stress

float NodeVonMises(const float s[6])
{
    const double sx = s[0], sy = s[1], sz = s[2], txy = s[3], tyz = s[4], tzx = s[5];
    const double v = (sz - sx) * (sz - sx) + (sx - sy) * (sx - sy) + (sy - sz) * (sy - sz) +
                     6.0 * (txy * txy + tyz * tyz + tzx * tzx);
    // sqrt(v / 2) exactly, as the engine's listing computes it: a rounded 0.707 would put every
    // value 0.015 % below the listing's.
    return v >= 0.0 ? static_cast<float>(std::sqrt(0.5 * v)) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// ReadStress

int ReadStress(int family)
{
    if (ProjectState.VfsResultFlag == 1)
        return ReadAlternativeStress();
    ClearPickedBeamForces();
    auto r = std::make_unique<StressRead>();
    if (!OpenBothFiles(r.get(), 0))
        return 0;
    StressFile& sf = r->Stress;
    const bool femap = ResultFemapLinkMode() == 1;
    const int slots = ResultComponent == ComponentAtNodeStress ? ResultSlotCount : (femap ? FemapStressSlots : StressSlots);
    auto block = Scratch<uint8_t>(sf.BlockBytes);
    auto used = Scratch<int32_t>(NodeCount);   // continuum entries at each node, last case
    auto seen = Scratch<uint8_t>(NodeCount);   // nodes that received a continuum entry
    if (!block || !used || !seen || !AllocResultBlock(ResultKindStress, slots, ArrayLength(sf.Elements))) {
        CloseResultFile(&sf.File);
        return 0;
    }
    const int displaced = ResultSource == 1 ? ReadDynamicStepDisplacement() : ReadDisplacementForStress();
    if (!displaced)
        return Refuse(r.get());

    // A dynamic stress file holds the one stress step: read once, factor 1.
    const LoadCaseCombinationRecord& lc = LoadCaseCombination;
    const int entries = ResultSource == 1 ? 1 : (lc.Count < 1 ? 0 : (lc.Count > CombinationCapacity ? CombinationCapacity : lc.Count));
    bool continuum = false, picked = false;
    for (int i = 0; i < entries; ++i) {
        const int loadCase = ResultSource == 1 ? 0 : lc.Cases[i];
        const float f = ResultSource == 1 ? 1.0f : lc.Factors[i];
        const bool last = i == entries - 1;
        CurrentResultStep = loadCase;
        const int64_t position = loadCase < CaseIndexSlots ? sf.Index[loadCase] : 0;
        if (position > 0) {
            if (!ReadStressBlock(&sf, position, block.get())) {
                ResultPrint(MismatchText);
                return Refuse(r.get());
            }
            const int32_t nodes = sf.Nodes < NodeCount ? sf.Nodes : NodeCount;
            for (int32_t n = 0; n < nodes; ++n) {
                const int32_t p = sf.Positions[n];
                if (p < 0 || SkipNode(n))
                    continue;
                used[n] = 0;
                const int32_t k = RecordCount(block.get(), p);
                for (int32_t j = 0; j < k; ++j) {
                    const NodeStressEntry entry = RecordEntry(block.get(), p, j);
                    const int32_t e = entry.Element;
                    if (e < 1 || e > sf.Elements)
                        continue;
                    const ElementInfoRecord* info = ElementInfo(r->Elements, e);
                    if (!info)
                        continue;
                    NoteElement(*info, n);
                    switch (info->Family) {
                    case EinFamilyTruss:
                        if (family == StressFamilyTruss)
                            ResultArrays[4][e - 1] = f * ResultZeroRule(entry.Value[0]);
                        break;
                    case EinFamilyBeam:
                        if (family == StressFamilyPickedBeam && e - 1 == PickedBeamElement && n == PickedBeamNode) {
                            AccumulatePickedBeam(entry, *info, f);
                            picked = true;
                            if (last) {
                                CloseResultFile(&sf.File);
                                return 1;
                            }
                        }
                        break;
                    case EinFamilyPlane:
                    case EinFamilySolid:
                        if (family == StressFamilyContinuum) {
                            for (int c = 0; c < 6; ++c)
                                ResultArrays[3 + c][n] += f * ResultZeroRule(entry.Value[c]);
                            ++used[n];
                            seen[n] = 1;
                            continuum = true;
                        }
                        break;
                    case EinFamilyShell:
                        if (family == StressFamilyContinuum) {
                            // The packed entry's values are copied out before their address is taken.
                            double values[8], s[6];
                            std::memcpy(values, reinterpret_cast<const uint8_t*>(&entry) + offsetof(NodeStressEntry, Value),
                                        sizeof values);
                            ShellLayerStress(info->Element - 1, values, info->Axes, s);
                            for (int c = 0; c < 6; ++c)
                                ResultArrays[3 + c][n] += f * static_cast<float>(s[c]);
                            ++used[n];
                            seen[n] = 1;
                            continuum = true;
                        }
                        break;
                    default: break;
                    }
                }
                // The average over the elements whose stresses were summed at the node.
                if (last && family == StressFamilyContinuum && !picked && used[n] > 0)
                    for (int c = 3; c <= 8; ++c)
                        ResultArrays[c][n] /= static_cast<float>(used[n]);
            }
        }
        if (ResultComponent == ComponentAtNodeStress)
            ReadForceBalanceScaled(loadCase, f);
    }

    if (family == StressFamilyContinuum && continuum) {
        int32_t maxNode = 0;
        float maxValue = 0.0f;
        for (int32_t n = 0; n < NodeCount; ++n) {
            if (SkipNode(n))
                continue;
            const float s[6] = {ResultArrays[3][n], ResultArrays[4][n], ResultArrays[5][n],
                                ResultArrays[6][n], ResultArrays[7][n], ResultArrays[8][n]};
            ResultArrays[9][n] = NodeVonMises(s);
            if (ResultArrays[9][n] > maxValue) {
                maxValue = ResultArrays[9][n];
                maxNode = n;
            }
        }
        // Safety factor at the nodes that carry element stresses; the others stay 0.
        for (int32_t n = 0; n < NodeCount; ++n) {
            if (!seen[n] || SkipNode(n)) {
                ResultArrays[10][n] = 0.0f;
                continue;
            }
            if (ResultArrays[10][n] == 0.0f && ResultComponent == 10) {
                ResultInfoBox("Safety Factor", "Yield Stress is not defined.");
                return Refuse(r.get());
            }
            ResultArrays[10][n] = ResultArrays[10][n] / ResultArrays[9][n];
        }
        char line[256];
        const char* stressUnit = UnitSlotWord(4);
        if (ResultSource == 0) {
            const NodeRecord& at = NodeTable[maxNode];
            std::snprintf(line, sizeof line, "The maximum of Von Mises stress at the node %d (x=%g, y=%g, z=%g [%s])  =  %f [%s]",
                          maxNode + 1, static_cast<double>(at.X), static_cast<double>(at.Y), static_cast<double>(at.Z),
                          UnitSlotWord(0), static_cast<double>(maxValue), stressUnit);
        } else {
            std::snprintf(line, sizeof line, "Time step %d, the maximum of Von Mises stress = %f [%s]",
                          ResultSource == 1 ? ResultDynamicStressStep() : CurrentResultStep + 1,
                          static_cast<double>(maxValue), stressUnit);
        }
        ResultPrint(line);
    }
    CloseResultFile(&sf.File);
    if (ResultSource == 1) {
        char line[64];
        std::snprintf(line, sizeof line, "Plot dynamic stress at time step %d", ResultDynamicStressStep());
        ResultPrint(line);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Beam end forces

int ReadBeamEndForces()
{
    if (ProjectState.VfsResultFlag == 1)
        return ReadAlternativeStress();
    ClearPickedBeamForces();
    auto r = std::make_unique<StressRead>();
    if (!OpenBothFiles(r.get(), MessageNoStressResult))
        return 0;
    StressFile& sf = r->Stress;
    auto block = Scratch<uint8_t>(sf.BlockBytes);
    if (!block || !AllocResultBlock(ResultKindStress, 12, sf.Elements)) {
        CloseResultFile(&sf.File);
        return 0;
    }
    const LoadCaseCombinationRecord& lc = LoadCaseCombination;
    const int entries = lc.Count > CombinationCapacity ? CombinationCapacity : lc.Count;
    for (int i = 0; i < entries; ++i) {
        CurrentResultStep = lc.Cases[i];
        const int64_t position = lc.Cases[i] < CaseIndexSlots ? sf.Index[lc.Cases[i]] : 0;
        if (position <= 0)
            continue;
        if (!ReadStressBlock(&sf, position, block.get())) {
            ResultPrint(MismatchText);
            return Refuse(r.get());
        }
        const int32_t nodes = sf.Nodes < NodeCount ? sf.Nodes : NodeCount;
        for (int32_t n = 0; n < nodes; ++n) {
            const int32_t p = sf.Positions[n];
            if (p < 0 || SkipNode(n))
                continue;
            const int32_t k = RecordCount(block.get(), p);
            for (int32_t j = 0; j < k; ++j) {
                const NodeStressEntry entry = RecordEntry(block.get(), p, j);
                const int32_t e = entry.Element;
                if (e < 1 || e > sf.Elements)
                    continue;
                if (const ElementInfoRecord* info = ElementInfo(r->Elements, e))
                    SetElementResultValue(info->Element - 1, ResultZeroRule(info->Volume));
                const ElementRecord& el = ElementTable[e - 1];
                if ((el.TypeCode != BeamTypeFirst && el.TypeCode != BeamTypeSecond) || el.Active != 1)
                    continue;
                const int first = n == el.Nodes[0] ? 0 : (n == el.Nodes[1] ? 6 : -1);
                if (first < 0)
                    continue;
                for (int c = 0; c < 6; ++c)
                    ResultArrays[first + c][e - 1] = FloatOf(entry.Force[c]);
            }
        }
    }
    CloseResultFile(&sf.File);
    return 1;
}
