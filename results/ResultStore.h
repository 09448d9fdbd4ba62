// The result store: which analysis result is loaded and its values, the load-case
// combination, the one entry LoadResult with its release, and the availability tests that
// answer from the engine's result files without loading anything.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Result arrays and state words

inline constexpr int ResultSlotCount = 17;
inline constexpr int HistorySlotCount = 6;       // five node histories, the time axis at 5
inline constexpr int CombinationCapacity = 10;
inline constexpr int CaseIndexSlots = 51;        // load cases 1..51, 51 the response spectrum
inline constexpr int SpectrumCase = 50;          // 0-based case of the response spectrum
inline constexpr int ResultIndexCapacity = 2048; // longest case or step index read

// Single-precision arrays of the loaded result. One block per result: slot k points k x L
// floats from the block's start (slot 0), L the node count for node results. Slots that the
// reader did not allocate are null.
extern float* ResultArrays[ResultSlotCount];

// ResultKind: 1 displacement, 2 stress, 3 frequency mode, 4 buckling mode, 5 dynamic step,
// 6 thermal, 7 seepage, 8 electric; -1 nothing requested yet.
enum ResultKindCode : int32_t {
    ResultKindNone = -1,
    ResultKindDisplacement = 1,
    ResultKindStress = 2,
    ResultKindMode = 3,
    ResultKindBuckling = 4,
    ResultKindDynamic = 5,
    ResultKindThermal = 6,
    ResultKindSeepage = 7,
    ResultKindElectric = 8,
};
extern int32_t ResultKind;
// ResultSource: 0 static load case, 1 dynamic time step, 2 nonlinear time step.
extern int32_t ResultSource;
// ResultComponent: the slot drawn as a contour (0..16) or a code: -1 deformed shape only,
// 41 element plot, 42 node plot, 43..50 At Node picking, 99 nothing to draw.
extern int32_t ResultComponent;
inline constexpr int32_t ComponentAtNodeDisplacement = 43;
inline constexpr int32_t ComponentAtNodeStress = 44;
// The 0-based load case, mode or time step of the loaded result.
extern int32_t CurrentResultStep;
// 1 while a result is loaded and drawable.
extern int32_t ResultLoaded;

// One loaded flag per kind and per history table: set by the reader that allocated the block.
struct ResultLoadedFlagSet {
    uint8_t Displacement, Stress, Mode, Buckling, Dynamic, Thermal, Seepage, Electric;
    uint8_t DynamicHistory, TemperatureHistory;
};
extern ResultLoadedFlagSet ResultKindLoaded;

// The cases that the displacement and stress readers sum, factor x value each.
struct LoadCaseCombinationRecord {
    uint8_t Count;
    uint8_t Cases[CombinationCapacity]; // 0-based case (or nonlinear step) numbers
    float Factors[CombinationCapacity];
};
extern LoadCaseCombinationRecord LoadCaseCombination;
// Set while a combination entered by the user is in force.
extern uint8_t CombinationActive;

struct ResultRequestRecord {
    int32_t Kind, DeformMode, Component, Source;
};
extern ResultRequestRecord LastResultRequest;

// Bounds of the "Set Contour Plot Range" request; the next successful load clamps the chosen
// slot to them when RangeClampPending is set.
struct ContourRangeRecord {
    float Upper, Lower;
};
extern ContourRangeRecord ContourClampRange;
extern int32_t RangeClampPending;
// DeformMode of the deformed-shape pictures (kept here, recorded with each request).
extern int32_t DeformMode;

extern float ModeValue;      // stored frequency value (rad/s) of the last mode read
extern float BucklingLoadFactor;   // critical load factor of the last buckling case read
extern int32_t FieldStepCount;
extern float* HistoryArrays[HistorySlotCount];

// Allocations and frees of result blocks since start (tests watch them). ResultAllocFailAt
// >= 0 makes that allocation (0 = the next one) fail; -1 never fails.
extern int32_t ResultBlockAllocations, ResultBlockFrees, ResultAllocFailAt;

// ---------------------------------------------------------------------------------------------
// Engine result files

// Ten int32 at byte 1 of the displacement, mode, stress and dynamic files (byte 0 is never
// written). Word k (1-based) is Word[k - 1].
struct ResultFileHeader {
    int32_t Word[10];
};
static_assert(sizeof(ResultFileHeader) == 40 && std::is_trivially_copyable_v<ResultFileHeader>);

// Block positions of load cases 1..51 (0 or less: not solved).
struct CaseIndex {
    int32_t Slot[51];
};
static_assert(sizeof(CaseIndex) == 204 && std::is_trivially_copyable_v<CaseIndex>);

// An open result file with its size; every read is checked against the size.
struct ResultFileHandle {
    FILE* File;
    int64_t Size;
};

// Path of the project's result file with `extension`, looked up without regard to case
// ("" when no project is open or the project name is not a usable path).
int ResultFilePath(const char* extension, char* out, int outSize);
// Opens the project's result file read-only; 1 opened, 0 missing.
int OpenResultFile(const char* extension, ResultFileHandle* file);
void CloseResultFile(ResultFileHandle* file);
// Reads `bytes` at byte `position`: 1 when the whole range lies in the file and was read.
int ReadResultBytes(ResultFileHandle* file, int64_t position, void* out, int64_t bytes);
// Reads the header at byte 1: 1 when the file holds all ten words.
int ReadResultHeader(ResultFileHandle* file, ResultFileHeader* header);
// Reads `count` int32 index entries at `position` into `index`; entries that lie beyond the
// file's end read as 0 (never written). 0 when count is outside 0..ResultIndexCapacity.
int ReadResultIndex(ResultFileHandle* file, int64_t position, int count, int32_t* index);
// 1 when a file written for `fileNodes` node numbers fits the model: the same count as
// NodeTable, or fewer when every node beyond them is deleted.
int ResultNodeCountFits(int32_t fileNodes);

// A double from a result file as a float: at most 1e-20 in magnitude gives 0.
float ResultZeroRule(double value);

// ---------------------------------------------------------------------------------------------
// Blocks, loading and release

// Allocates the result block: `slots` arrays of `length` floats, zeroed, slot k at k x length;
// a block still held is freed first. Sets the kind's loaded flag (ResultKindCode). 1 done.
int AllocResultBlock(int kind, int slots, int64_t length);
// The same for the HistoryArrays under the dynamic (0) or temperature (1) history flag.
int AllocHistoryBlock(int temperature, int64_t length);

int LoadResult(int kind);
int ReleaseResult();
int ReleaseDisplacementResult();
int ReleaseStressResult();
int ReleaseModeResult();
int ReleaseBucklingResult();
int ReleaseDynamicResult();
int ReleaseThermalResult();
int ReleaseSeepageResult();
int ReleaseElectricResult();
int ReleaseDynamicHistory();
int ReleaseTemperatureHistory();
// New and close project, and tests: frees every block and puts every state word back to
// its start value.
int ResetResultStore();

// The combination: 1 to 10 entries, static cases 0..50. 0 (unchanged) otherwise.
int SetLoadCaseCombination(int count, const int* cases, const float* factors);
// One entry, the case, factor 1.0 (what a load-case question leaves).
int SetSingleLoadCase(int loadCase);

// ElementResultValue: the last word of an ElementRecord, as a float.
float ElementResultValue(int32_t element);
int SetElementResultValue(int32_t element, float value);

// ---------------------------------------------------------------------------------------------
// Availability tests (none changes the store)

// ResultFileKind codes and the presence codes they report.
enum ResultFileKindCode : int {
    ResultFileNodalStress = 0, // ".ndr", presence 1, count = stored load cases
    ResultFileEigen = 1,       // ".eig", presence 2
    ResultFileBuckling = 2,    // ".buk", presence 3, count = stored cases
    ResultFileDynamic = 3,     // ".dys", presence 4, count 5
    ResultFileThermal = 5,     // ".tem", presence 6
    ResultFileElectric = 6,    // ".elc", presence 7
    ResultFileSeepage = 7,     // ".see", presence 8
    ResultFileNonlinearStress = 13, // ".nls", presence 14
};
int ResultFileExists(int* presence, int* count, int fileKind);
int ReadModeCount(int* found, int* count);
int HasBucklingResult(int* found);
int ReadDynamicStepCount(int* found, int* count);
int ReadThermalStepCount(int* found, int* count);
int ReadSeepageStepCount(int* found, int* count);
int ReadElectricStepCount(int* found, int* count);
int HasLoadCaseResult(int kind, int loadCase, int* has);
int HasSpectrumResult(int* has);
int CountLoadCaseResults(int kind);
int LoadCaseHasLoads(int loadCase, int* has);
// list: room for CaseIndexSlots entries (1-based case numbers). Returns the count.
int CollectLoadCases(int* list, int* count);

// Number of whole dynamic step blocks that a ".dys" file with this header holds, bounded
// by header word 3; 0 when the header does not describe a usable file.
int DynamicStoredSteps(const ResultFileHeader& header, int64_t fileSize);
