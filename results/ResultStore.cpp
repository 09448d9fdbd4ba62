// The result store, its release and LoadResult, the result file access shared by the readers,
// and the availability tests.
#include "results/ResultStore.h"
#include "results/StressReader.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/os/os.h"
#include "results/FieldResults.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "shell/Tables.h"

// Holds the one result block and the one history block that the display reads, loads them on
// request and tells which results the project's files can supply. LoadResult releases the old
// block, records the request and runs the reader for the kind; a reader obtains its arrays through
// AllocResultBlock and its bytes through the bounded file functions. ResultArrays and
// HistoryArrays point into single allocations, with the flags in ResultKindLoaded naming the
// holder, so both must change together. The availability tests open and close files on their own
// and leave the loaded block alone.
static_assert(std::endian::native == std::endian::little,
              "result files are little-endian and read raw");

float* ResultArrays[ResultSlotCount];
int32_t ResultKind = ResultKindNone;
int32_t ResultSource = 0;
int32_t ResultComponent = -1;
int32_t CurrentResultStep = 0;
int32_t ResultLoaded = 0;
ResultLoadedFlagSet ResultKindLoaded;
LoadCaseCombinationRecord LoadCaseCombination = {1, {0}, {1.0f}};
uint8_t CombinationActive = 0;
ResultRequestRecord LastResultRequest = {ResultKindNone, 0, -1, 0};
ContourRangeRecord ContourClampRange;
int32_t RangeClampPending = 0;
int32_t DeformMode = 0;
float ModeValue = 0.0f;
float BucklingLoadFactor = 0.0f;
int32_t FieldStepCount = 0;
float* HistoryArrays[HistorySlotCount];
// The first two count successful allocations and real frees over result and history blocks alike,
// so their difference is the number of blocks held. ResetResultStore leaves all three values as
// they are.
int32_t ResultBlockAllocations = 0, ResultBlockFrees = 0, ResultAllocFailAt = -1;

// ---------------------------------------------------------------------------------------------
// Result files

int ResultFilePath(const char* extension, char* out, int outSize)
{
    if (outSize < 1)
        return 0;
    out[0] = '\0';
    const std::string project = os::NativePath(ResultProjectName());
    if (project.empty() || project.back() == '/')
        return 0;
    const std::size_t slash = project.rfind('/');
    // The project path is split at its last slash: "/a/b/model" with "dis" gives folder "/a/b" and
    // name "model.dis". A slash at position 0 is kept, so "/model" searches "/" and not an empty
    // folder; a path without a slash searches ".".
    const std::string folder = slash == std::string::npos ? "." : project.substr(0, slash + (slash == 0));
    const std::string name = (slash == std::string::npos ? project : project.substr(slash + 1)) + "." + extension;
    const std::string path = os::FindFileNoCase(folder, name);
    if (path.size() + 1 > static_cast<std::size_t>(outSize))
        return 0; // never open a cut path
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int OpenResultFile(const char* extension, ResultFileHandle* file)
{
    file->File = nullptr;
    file->Size = 0;
    char path[1024];
    if (!ResultFilePath(extension, path, sizeof path) || !os::FileExists(path))
        return 0;
    file->File = std::fopen(path, "rb");
    if (!file->File)
        return 0;
    // The size is taken once here and bounds all later reads through this handle. A failed size
    // query becomes 0, which makes those reads refuse instead of running past an unknown end.
    file->Size = os::FileSize(path);
    if (file->Size < 0)
        file->Size = 0;
    return 1;
}

// Works on a handle whose open failed or that is closed already, because File is null then.
// Callers such as HasBucklingResult rely on this and close without checking.
void CloseResultFile(ResultFileHandle* file)
{
    if (file->File)
        std::fclose(file->File);
    file->File = nullptr;
    file->Size = 0;
}

int ReadResultBytes(ResultFileHandle* file, int64_t position, void* out, int64_t bytes)
{
    // The order of the tests matters: once bytes is known not to exceed Size, Size - bytes cannot
    // go negative, and comparing position with it avoids the overflow that position + bytes could
    // cause. A read that would cross the end is refused whole, not shortened.
    if (!file->File || position < 0 || bytes < 0 || bytes > file->Size || position > file->Size - bytes)
        return 0;
    if (bytes == 0)
        return 1;
    if (fseeko(file->File, static_cast<off_t>(position), SEEK_SET) != 0)
        return 0;
    return std::fread(out, 1, static_cast<std::size_t>(bytes), file->File) == static_cast<std::size_t>(bytes);
}

int ReadResultHeader(ResultFileHandle* file, ResultFileHeader* header)
{
    std::memset(header, 0, sizeof *header);
    // The header starts at byte 1, after one leading byte that is skipped. It is zeroed first, so
    // a refused read from a short file leaves zeros in its words.
    return ReadResultBytes(file, 1, header, sizeof *header);
}

int ReadResultIndex(ResultFileHandle* file, int64_t position, int count, int32_t* index)
{
    if (count < 0 || count > ResultIndexCapacity || position < 0)
        return 0;
    std::memset(index, 0, sizeof(int32_t) * static_cast<std::size_t>(count));
    // An index cut off by the end of the file is accepted, and its missing entries stay 0, meaning
    // no result. With count 52 and 10 bytes left, inFile is 2: two entries are read and fifty
    // remain 0. A position beyond the end is still refused by ReadResultBytes.
    int64_t inFile = position >= file->Size ? 0 : (file->Size - position) / 4;
    if (inFile > count)
        inFile = count;
    return ReadResultBytes(file, position, index, 4 * inFile);
}

int ResultNodeCountFits(int32_t fileNodes)
{
    if (fileNodes < 1 || fileNodes > NodeCount || !NodeTable || !NodeFlagTable)
        return 0;
    // The file may hold fewer nodes than the model only if the surplus nodes are all deleted. With
    // 8 nodes in the file and 10 in the table, nodes 8 and 9 must be marked Deleted; a live one
    // there would have no values.
    for (int32_t n = fileNodes; n < NodeCount; ++n)
        if (NodeFlagTable[n].Deleted != 1)
            return 0;
    return 1;
}

float ResultZeroRule(double value)
{
    // Magnitudes up to 1e-20 become exactly 0. A NaN fails all three comparisons and passes
    // through as NaN.
    if (std::fabs(value) <= 1e-20)
        return 0.0f;
    // A value beyond float range would be undefined as a conversion; keep it at the limit.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

int DynamicStoredSteps(const ResultFileHeader& h, int64_t fileSize)
{
    const int64_t n = h.Word[0], steps = h.Word[2], neq = h.Word[5], first = h.Word[8];
    // The first step may not begin before byte 41 + 24 * n, so a header pointing into the data
    // ahead of the steps counts as having none. The test on neq also keeps the division below from
    // dividing by zero.
    if (n < 1 || neq < 1 || steps < 1 || first < 41 + 24 * n || first >= fileSize)
        return 0;
    // Only complete steps count, at 24 bytes per equation. With neq 60 a step takes 1440 bytes; if
    // 4420 bytes follow first and the header claims 5 steps, 4420 / 1440 gives 3 and the partial
    // fourth is ignored.
    const int64_t whole = (fileSize - first) / (24 * neq);
    return static_cast<int>(whole < steps ? whole : steps);
}

// ---------------------------------------------------------------------------------------------
// Blocks

namespace {

uint8_t* KindFlag(int kind)
{
    switch (kind) {
    case ResultKindDisplacement: return &ResultKindLoaded.Displacement;
    case ResultKindStress: return &ResultKindLoaded.Stress;
    case ResultKindMode: return &ResultKindLoaded.Mode;
    case ResultKindBuckling: return &ResultKindLoaded.Buckling;
    case ResultKindDynamic: return &ResultKindLoaded.Dynamic;
    case ResultKindThermal: return &ResultKindLoaded.Thermal;
    case ResultKindSeepage: return &ResultKindLoaded.Seepage;
    case ResultKindElectric: return &ResultKindLoaded.Electric;
    default: return nullptr;
    }
}

float* NewBlock(int64_t floats)
{
    // Makes a chosen allocation fail: a value of 2 lets two calls through and fails the third.
    // That failure leaves the counter at -1, which switches the mechanism off again.
    if (ResultAllocFailAt >= 0 && ResultAllocFailAt-- == 0)
        return nullptr;
    // A zero length still yields a one-float block, so a null pointer from here means failure and
    // nothing else.
    if (floats < 1)
        floats = 1;
    float* block = new (std::nothrow) float[static_cast<std::size_t>(floats)];
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(float) * static_cast<std::size_t>(floats));
    ++ResultBlockAllocations;
    return block;
}

void FreeBlock(float* block)
{
    if (!block)
        return;
    delete[] block;
    ++ResultBlockFrees;
}

// Frees the block of ResultArrays whatever kind holds it; every kind flag is cleared.
void DropResultBlock()
{
    FreeBlock(ResultArrays[0]);
    std::memset(ResultArrays, 0, sizeof ResultArrays);
    // The history flags describe HistoryArrays, a separate block that stays allocated here, so
    // they are carried over the clearing. Losing them would make ReleaseHistory skip a block that
    // is still held.
    uint8_t dyn = ResultKindLoaded.DynamicHistory, tem = ResultKindLoaded.TemperatureHistory;
    std::memset(&ResultKindLoaded, 0, sizeof ResultKindLoaded);
    ResultKindLoaded.DynamicHistory = dyn;
    ResultKindLoaded.TemperatureHistory = tem;
}

int ReleaseKind(int kind)
{
    uint8_t* flag = KindFlag(kind);
    // Nothing happens unless this kind holds the block, so ReleaseStressResult leaves a loaded
    // displacement result alone. All slots are nulled with the free because they point into the
    // same memory.
    if (flag && *flag) {
        FreeBlock(ResultArrays[0]);
        std::memset(ResultArrays, 0, sizeof ResultArrays);
        *flag = 0;
    }
    return 1;
}

int ReleaseHistory(uint8_t* flag)
{
    if (*flag) {
        FreeBlock(HistoryArrays[0]);
        std::memset(HistoryArrays, 0, sizeof HistoryArrays);
        *flag = 0;
    }
    return 1;
}

} // namespace

int AllocResultBlock(int kind, int slots, int64_t length)
{
    uint8_t* flag = KindFlag(kind);
    // Bad arguments are refused before the old block is dropped, so the loaded result survives
    // them. A failed allocation further down does not spare it: the store is empty then.
    if (!flag || slots < 1 || slots > ResultSlotCount || length < 0)
        return 0;
    // One block at a time: a block still held (whichever reader left it) goes first.
    DropResultBlock();
    float* block = NewBlock(static_cast<int64_t>(slots) * length);
    if (!block)
        return 0;
    // The slots are consecutive stretches of one allocation: 3 slots of length 100 start at
    // offsets 0, 100 and 200. Only slot 0 may be passed to FreeBlock; the others are not
    // allocations of their own.
    for (int k = 0; k < slots; ++k)
        ResultArrays[k] = block + static_cast<int64_t>(k) * length;
    *flag = 1;
    return 1;
}

int AllocHistoryBlock(int temperature, int64_t length)
{
    if (length < 0)
        return 0;
    FreeBlock(HistoryArrays[0]);
    std::memset(HistoryArrays, 0, sizeof HistoryArrays);
    // Dynamic and temperature histories share HistoryArrays, so allocating either one discards the
    // other, and both flags are cleared before the new owner's flag is set.
    ResultKindLoaded.DynamicHistory = ResultKindLoaded.TemperatureHistory = 0;
    float* block = NewBlock(HistorySlotCount * length);
    if (!block)
        return 0;
    for (int k = 0; k < HistorySlotCount; ++k)
        HistoryArrays[k] = block + static_cast<int64_t>(k) * length;
    (temperature ? ResultKindLoaded.TemperatureHistory : ResultKindLoaded.DynamicHistory) = 1;
    return 1;
}

int ReleaseDisplacementResult() { return ReleaseKind(ResultKindDisplacement); }
int ReleaseStressResult() { return ReleaseKind(ResultKindStress); }
int ReleaseModeResult() { return ReleaseKind(ResultKindMode); }
int ReleaseBucklingResult() { return ReleaseKind(ResultKindBuckling); }
int ReleaseDynamicResult() { return ReleaseKind(ResultKindDynamic); }
int ReleaseThermalResult() { return ReleaseKind(ResultKindThermal); }
int ReleaseSeepageResult() { return ReleaseKind(ResultKindSeepage); }
int ReleaseElectricResult() { return ReleaseKind(ResultKindElectric); }
int ReleaseDynamicHistory() { return ReleaseHistory(&ResultKindLoaded.DynamicHistory); }
int ReleaseTemperatureHistory() { return ReleaseHistory(&ResultKindLoaded.TemperatureHistory); }

int ReleaseResult()
{
    // Goes by the current ResultKind, which it leaves unchanged. Code that switches kinds has to
    // release before it assigns the new one.
    ReleaseKind(ResultKind);
    ResultLoaded = 0;
    return 1;
}

int ResetResultStore()
{
    DropResultBlock();
    FreeBlock(HistoryArrays[0]);
    std::memset(HistoryArrays, 0, sizeof HistoryArrays);
    // DropResultBlock keeps the two history flags; they are cleared here, now that the history
    // block is freed as well.
    ResultKindLoaded = {};
    ResultKind = ResultKindNone;
    ResultSource = 0;
    ResultComponent = -1;
    CurrentResultStep = 0;
    ResultLoaded = 0;
    LoadCaseCombination = {1, {0}, {1.0f}};
    CombinationActive = 0;
    LastResultRequest = {ResultKindNone, 0, -1, 0};
    ContourClampRange = {0.0f, 0.0f};
    RangeClampPending = 0;
    DeformMode = 0;
    ModeValue = 0.0f;
    BucklingLoadFactor = 0.0f;
    FieldStepCount = 0;
    ResetStressReader();
    return 1;
}

int SetLoadCaseCombination(int count, const int* cases, const float* factors)
{
    if (count < 1 || count > CombinationCapacity || !cases || !factors)
        return 0;
    // All cases are checked before anything is written, so a refused call leaves the previous
    // combination whole. Cases are 0-based here, from 0 up to and including SpectrumCase.
    for (int i = 0; i < count; ++i)
        if (cases[i] < 0 || cases[i] > SpectrumCase)
            return 0;
    LoadCaseCombination = {};
    LoadCaseCombination.Count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        LoadCaseCombination.Cases[i] = static_cast<uint8_t>(cases[i]);
        LoadCaseCombination.Factors[i] = factors[i];
    }
    return 1;
}

int SetSingleLoadCase(int loadCase)
{
    const float one = 1.0f;
    return SetLoadCaseCombination(1, &loadCase, &one);
}

float ElementResultValue(int32_t element)
{
    if (!ElementTable || element < 0 || element >= MaxElements + ElementSurplus)
        return 0.0f;
    // Element results live in the element records themselves, at index 21, and not in
    // ResultArrays. SetElementResultValue writes the same index, so the two must change together.
    return RecordFloat(&ElementTable[element], 21);
}

int SetElementResultValue(int32_t element, float value)
{
    if (!ElementTable || element < 0 || element >= MaxElements + ElementSurplus)
        return 0;
    SetRecordFloat(&ElementTable[element], 21, value);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// LoadResult

namespace {

void SetPromptUnitForKind(int kind)
{
    switch (kind) {
    case 1: ResultSetPromptUnit(0); break;
    case 2: ResultSetPromptUnit(4); break;
    case 3:
    case 4: ResultSetPromptUnit(-1); break;
    case 5:
        // The nine dynamic components come in threes: 0 to 2 displacement, 3 to 5 velocity, 6 to 8
        // acceleration. Component -1 falls into the first group, and 9 or more leaves the unit as
        // it was.
        if (ResultComponent < 3)
            ResultSetPromptUnit(0);
        else if (ResultComponent < 6)
            ResultSetPromptUnit(8);
        else if (ResultComponent < 9)
            ResultSetPromptUnit(9);
        break;
    case 6: ResultSetPromptUnit(5); break;
    case 7: ResultSetPromptUnit(24); break;
    case 8: ResultSetPromptUnit(19); break;
    default: break;
    }
}

int RunReader(int kind)
{
    switch (kind) {
    case 1: return ReadDisplacement();
    // The shell layer has to be chosen before the stresses are read; if ChooseShellLayer answers
    // 0, the load is refused without calling ReadStress.
    case 2: return ChooseShellLayer() ? ReadStress() : 0;
    case 3: return ReadFrequencyMode();
    case 4: return ReadBuckling();
    case 5: return ReadDynamic();
    case 6: return ReadThermal();
    case 7: return ReadSeepage();
    case 8: return ReadElectric();
    default: return 0;
    }
}

void ClampLoadedSlot()
{
    const int slot = ResultComponent;
    if (slot < 0 || slot >= ResultSlotCount || !ResultArrays[slot] || !NodeFlagTable)
        return;
    // Only node results are clamped; their slots hold one value per node.
    float* values = ResultArrays[slot];
    for (int32_t n = 0; n < NodeCount; ++n) {
        // Deactivated nodes keep their values. For the rest, a range of 0 to 10 turns 12.5 into 10
        // and -3 into 0.
        if (NodeFlagTable[n].Deactivated == 1)
            continue;
        if (values[n] > ContourClampRange.Upper)
            values[n] = ContourClampRange.Upper;
        if (values[n] < ContourClampRange.Lower)
            values[n] = ContourClampRange.Lower;
    }
}

} // namespace

int LoadResult(int kind)
{
    // Must come before ResultKind is overwritten, since the release looks up the flag of the old
    // kind.
    ReleaseResult();
    ResultKind = kind;
    // Recorded before the reader runs, so it describes the last request even when that request is
    // refused.
    LastResultRequest = {kind, DeformMode, ResultComponent, ResultSource};
    SetPromptUnitForKind(kind);
    ResultLoaded = RunReader(kind);
    if (ResultLoaded == 0) {
        // A refused load never leaves half-read arrays behind.
        ReleaseKind(kind);
        return 0;
    }
    // A reader may return 2 for the alternative displacement file; the flag is brought back to a
    // plain 1.
    ResultLoaded = 1;
    // The clamp applies to one load. A refused load returns above and leaves the request pending
    // for the next successful one.
    if (RangeClampPending) {
        ClampLoadedSlot();
        RangeClampPending = 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Availability tests

namespace {

// Opens the file and reads its header; 0 (file closed) when missing or shorter than a header.
int OpenWithHeader(const char* extension, ResultFileHandle* file, ResultFileHeader* header)
{
    if (!OpenResultFile(extension, file))
        return 0;
    if (!ReadResultHeader(file, header)) {
        CloseResultFile(file);
        return 0;
    }
    return 1;
}

int StoredCaseCount(const ResultFileHeader& h)
{
    const int c = h.Word[2];
    return c < 0 ? 0 : (c > CaseIndexSlots ? CaseIndexSlots : c);
}

// The case index of ".dis" (kinds 1, 2) or ".buk" (kind 4). 0 when missing or not readable.
int ReadCaseIndexOf(int kind, int32_t* index, int* length)
{
    const char* ext = kind == 4 ? "buk" : "dis";
    ResultFileHandle f;
    ResultFileHeader h;
    if (!OpenWithHeader(ext, &f, &h))
        return 0;
    const int64_t n = h.Word[0];
    const int count = h.Word[3];
    // The index follows a table of one 4-byte word per node, so with 100 nodes it starts at byte
    // 441. The caller's array needs ResultIndexCapacity entries, because the count comes from the
    // file and is refused only above that.
    const int ok = n >= 0 && ReadResultIndex(&f, 4 * n + 41, count, index);
    CloseResultFile(&f);
    *length = ok ? count : 0;
    return ok;
}

int FieldStepCountOf(const char* extension, int* found, int* count)
{
    *found = 0;
    *count = 0;
    ResultFileHandle f;
    if (!OpenResultFile(extension, &f))
        return 0;
    int32_t words[2] = {0, 0};
    *found = 1;
    // These files start with the two int32 at byte 0; the step count is bounded by the blocks
    // that the file really holds.
    if (ReadResultBytes(&f, 0, words, 8) && words[0] > 0 && words[1] > 0) {
        // A block takes 8 bytes per node after the 8-byte start. With 100 nodes and 1908 bytes,
        // 1900 / 800 gives 2 blocks, so a stored count of 3 is reported as 2.
        const int64_t blocks = (f.Size - 8) / (8 * static_cast<int64_t>(words[0]));
        *count = static_cast<int>(words[1] < blocks ? words[1] : blocks);
    }
    CloseResultFile(&f);
    return 1;
}

} // namespace

int ResultFileExists(int* presence, int* count, int fileKind)
{
    const char* ext = nullptr;
    int code = 0, headerCount = 0;
    switch (fileKind) {
    case ResultFileNodalStress: ext = "ndr"; code = 1; headerCount = 1; break;
    case ResultFileEigen: ext = "eig"; code = 2; break;
    case ResultFileBuckling: ext = "buk"; code = 3; headerCount = 1; break;
    case ResultFileDynamic: ext = "dys"; code = 4; break;
    case ResultFileThermal: ext = "tem"; code = 6; break;
    case ResultFileElectric: ext = "elc"; code = 7; break;
    case ResultFileSeepage: ext = "see"; code = 8; break;
    case ResultFileNonlinearStress: ext = "nls"; code = 14; break;
    default: return 1; // kinds without a file of their own report success untouched
    }
    ResultFileHandle f;
    if (!OpenResultFile(ext, &f)) {
        *presence = 0;
        return 0;
    }
    *presence = code;
    // The count is written only for the nodal stress, buckling and dynamic files. For other kinds,
    // and when the file is missing, the caller's value stays, so it should be set beforehand.
    if (headerCount) {
        ResultFileHeader h;
        *count = ReadResultHeader(&f, &h) ? StoredCaseCount(h) : 0;
    } else if (fileKind == ResultFileDynamic) {
        *count = 5;
    }
    CloseResultFile(&f);
    return 1;
}

int ReadModeCount(int* found, int* count)
{
    *found = 0;
    *count = 0;
    ResultFileHandle f;
    ResultFileHeader h;
    if (!OpenWithHeader("eig", &f, &h))
        return 0;
    CloseResultFile(&f);
    *found = 1;
    // Only modes whose frequency is stored can be shown.
    const int modes = h.Word[3], stored = h.Word[4];
    *count = modes < 0 || stored < 0 ? 0 : (modes < stored ? modes : stored);
    return 1;
}

int HasBucklingResult(int* found)
{
    ResultFileHandle f;
    *found = OpenResultFile("buk", &f);
    CloseResultFile(&f);
    return *found;
}

int ReadDynamicStepCount(int* found, int* count)
{
    *found = 0;
    *count = 0;
    ResultFileHandle f;
    ResultFileHeader h;
    if (!OpenResultFile("dys", &f))
        return 0;
    *found = 1;
    // A file too short for its header still counts as found, with 0 steps. ReadModeCount differs:
    // there such a file is not found.
    if (ReadResultHeader(&f, &h))
        *count = DynamicStoredSteps(h, f.Size);
    CloseResultFile(&f);
    return 1;
}

int ReadThermalStepCount(int* found, int* count) { return FieldStepCountOf("tem", found, count); }
int ReadSeepageStepCount(int* found, int* count) { return FieldStepCountOf("see", found, count); }
int ReadElectricStepCount(int* found, int* count) { return FieldStepCountOf("elc", found, count); }

int HasLoadCaseResult(int kind, int loadCase, int* has)
{
    *has = 0;
    // The sources are asked in a fixed order and the first that applies decides. A DXF mesh model
    // has every case, and with ResultSource 1 the mere presence of the dynamic file answers for
    // all cases; only after these do the load table or the case index count.
    if (ResultDxfMeshModel()) {
        *has = 1;
        return 1;
    }
    if (ResultSource == 1) {
        ResultFileHandle f;
        *has = OpenResultFile("dys", &f);
        CloseResultFile(&f);
        return *has;
    }
    if (ResultInputFileMode() == 2) {
        *has = ResultQelLoadCaseUsed(loadCase + 1);
        return 1;
    }
    if (kind != 1 && kind != 2 && kind != 4)
        return 0;
    int32_t index[ResultIndexCapacity];
    int length = 0;
    if (!ReadCaseIndexOf(kind, index, &length))
        return 0;
    *has = loadCase >= 0 && loadCase < length && index[loadCase] != 0;
    return 1;
}

int HasSpectrumResult(int* has) { return HasLoadCaseResult(1, SpectrumCase, has); }

int CountLoadCaseResults(int kind)
{
    if (ResultInputFileMode() == 2)
        return ResultAnalysisType() == 4 ? 2 : ResultHighestQelLoadCase();
    int32_t index[ResultIndexCapacity];
    int length = 0;
    if (!ReadCaseIndexOf(kind, index, &length)) {
        ResultPrint(kind == 4 ? "No results, please run buckling analysis."
                              : "No results, please run static analysis.");
        return 0;
    }
    int count = 0;
    for (int c = 0; c < CaseIndexSlots && c < length; ++c)
        count += index[c] > 0;
    return count;
}

int LoadCaseHasLoads(int loadCase, int* has)
{
    *has = ResultBcLoadCaseUsed(loadCase) ? loadCase : 0;
    return *has;
}

int CollectLoadCases(int* list, int* count)
{
    *count = 0;
    if (ResultInputFileMode() == 2) {
        list[0] = 1;
        *count = 1;
        return 1;
    }
    // The list needs room for 51 entries: cases 1 to 50 that carry loads, in ascending order, then
    // 51 for the spectrum if its result exists. Ordinary cases are listed by their loads, whether
    // or not they have been solved.
    for (int c = 1; c <= 50; ++c) {
        int has = 0;
        if (LoadCaseHasLoads(c, &has))
            list[(*count)++] = c;
    }
    int spectrum = 0;
    // The return value can be ignored because HasLoadCaseResult sets the flag to 0 before anything
    // can fail.
    HasSpectrumResult(&spectrum);
    if (spectrum)
        list[(*count)++] = 51;
    return *count;
}
