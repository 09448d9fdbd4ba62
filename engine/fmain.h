// Engine program frame: problem sizes and the work array, the numbered files (units) with
// their text, direct-access and block-file layers, the hand-off file readers, and the one
// end of every run.
//
// All files live in the engine's folder (EngineFolder, the program folder). Names are the
// canonical spellings below; an existing file is looked up without regard to letter case,
// so the main program's "qz_ana_z.qel" and the engine's name reach the same file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- problem sizes and the work array ----------------------------------------------

// Sizes read from line 1 of "SYS0001.000" and derived from them (64-bit where a product of
// them is kept).
struct ProblemSizesRecord {
  int32_t N = 0;              // node capacity (node numbers 1..N)
  int32_t E = 0;              // element capacity (element numbers 1..E)
  int32_t Q = 0;              // equation limit
  int32_t TotalMemory = 0;    // MB
  int32_t Memory = 0;         // MB of the work array's base part
  int64_t MXDAS = 0;          // work array size in 4-byte words
  int64_t RenumberingSize = 0;  // size of A2 in words
  int64_t EigenWorkSize = 0;    // max(Q, 87361): size of A4 in doubles
  int64_t FreeDoubles = 0;      // doubles of A11 that the analysis may use
};
extern ProblemSizesRecord ProblemSizes;

// Largest accepted node, element and equation capacity: keeps every product of the sizes
// (areas, block positions) far from 64-bit limits and refuses nonsense in the sizing file.
constexpr int32_t MaxEngineCapacity = 100000000;
constexpr int32_t MaxEngineMemoryMB = 1048576;

// The eleven areas of the work array. First[k] and Size[k] are the 1-based word positions
// and word counts of area k exactly as the layout defines them (a = max(3N, Q),
// b = max(4N + 10010, 6Q + 5001, 21N + 10), c = max(Q, 87361)). The pointers are the real
// areas: a double area whose first word would fall on an odd word is moved up by one word
// so that its doubles are aligned (at most five words, taken from the 200 spare words).
struct WorkArrayPartitionRecord {
  int32_t* Block = nullptr;   // the whole work array, MXDAS words
  int64_t Words = 0;
  int64_t First[12] = {};     // [1..11]
  int64_t Size[12] = {};      // [1..11], words
  int32_t* A1 = nullptr;      // a + 1 words: three node tables (input), skyline pointers
  int32_t* A2 = nullptr;      // b words: renumbering tables, then equation tables
  double* A3 = nullptr;       // Q doubles: diagonal (lumped) mass vector
  double* A4 = nullptr;       // c doubles: work vector
  double* A5 = nullptr;       // Q doubles: second equation vector
  double* A6 = nullptr;       // 3N doubles: node coordinates x, y, z per node
  int32_t* A7 = nullptr;      // N words: per node (constraint coordinate system)
  int32_t* A8 = nullptr;      // N words: node existence (-1: no node)
  int32_t* A9 = nullptr;      // 6N words: constraint codes, then equation numbers
  int32_t* A10 = nullptr;     // 14E words: element table
  double* A11 = nullptr;      // free double area
  int64_t A11Doubles = 0;     // doubles really available from A11 on (>= FreeDoubles)
};
extern WorkArrayPartitionRecord WorkArrayPartition;

// Reads the sizes from the first line of the sizing file and computes MXDAS; 0 when they are
// beyond the accepted capacities.
int ParseProblemSizes(const char* line, ProblemSizesRecord& sizes);
// Reads line 1 of "SYS0001.000" (unit 8, which stays open for the run) into ProblemSizes.
// Returns 1; 0 when the sizes are beyond the accepted capacities (a STOP).
int ReadProblemSizes();
// Words of the work array a run takes: the memory setting (MXDAS) when the model can use it
// all, else the most its sizes can ever need (areas A1 to A10, and in A11 the input tables,
// the whole profile of Q equations in memory, the vectors and the renumbering room beside it),
// and never less than the 180000 free doubles a run needs.
int64_t WorkArrayWords(const ProblemSizesRecord& sizes);
// Computes the area positions of a work array of `words` words for the current
// ProblemSizes (no memory is touched). Also sets RenumberingSize, EigenWorkSize, FreeDoubles.
void ComputeWorkArrayLayout(int64_t words, WorkArrayPartitionRecord& layout);
// Sets the area pointers of `layout` into `block`.
void PointWorkAreas(int32_t* block, WorkArrayPartitionRecord& layout);

// Called once by the worker: sizes, allocates and partitions the work array and runs the
// analysis driver. Every run ends in EndOfRun.
[[noreturn]] void EngineMain();
int32_t* AllocateWorkArray(int64_t words);
[[noreturn]] void RunWithWorkArray(int32_t* block, int64_t words);
[[noreturn]] void PartitionWorkArray(int32_t* block, int64_t words);

// The analysis driver that PartitionWorkArray calls with the areas. The default reads the
// input file, prints the model tables and ends the run; the full driver replaces it.
using AnalysisDriverFunction = void (*)(WorkArrayPartitionRecord& areas);
extern AnalysisDriverFunction AnalysisDriverEntry;
[[noreturn]] void InputOnlyAnalysisDriver(WorkArrayPartitionRecord& areas);

// ---- file units ----------------------------------------------------------------------

enum EngineUnitNumber {
  UnitSizing = 8,            // "SYS0001.000": sizes; the engine's messages
  UnitInput = 10,            // "qz_ana_z.QEL"
  UnitListing = 11,          // ".OUT"
  UnitLoads = 12,            // ".LDS", direct access, 84-byte records
  UnitDisplacements = 13,    // ".DIS", block file
  UnitNodalStresses = 14,    // ".NDR" or ".STR", block file
  UnitDynamic = 15,          // ".DYS", block file
  UnitPressure = 16,         // ".PRE", direct access, 76-byte records
  UnitBuckling = 17,         // ".BUK", block file
  UnitStiffness = 18,        // "TMP.STK", block file
  UnitGeometricStiffness = 19,  // "TMP.STG", block file
  UnitEigen = 20,            // ".EIG", block file
  UnitHeatFlux = 21,         // ".HFC", direct access, 356-byte records
  UnitFieldResults = 22,     // ".TEM", ".ELC", ".SEE", block file
  UnitElementVolumes = 23,   // ".EIN", direct access, 160-byte records
  UnitNonlinearRestart = 24, // "TMP.NLD", block file
  UnitNonlinearDisplacements = 25,  // ".NLU", block file
  UnitNonlinearStresses = 26,       // ".NLS", block file
  UnitCondensed = 27,        // "TMP.QM6", direct access
  UnitGradients = 30,        // ".TGD", ".VGD", ".SGD", direct access, 288-byte records
  MaxEngineUnit = 40
};

enum EngineUnitKind { UnitClosed = 0, UnitText = 1, UnitDirect = 2, UnitBlock = 3 };

// One numbered file: handle, registered name (as given, at most 40 characters), kind and the
// record length of a direct-access file. `Open` is the open flag of the unit.
struct EngineUnitRecord {
  std::FILE* File = nullptr;
  char Name[41] = {};
  int32_t Kind = UnitClosed;
  int32_t Open = 0;
  int32_t RecordLength = 0;
  int64_t Line1End = -1;     // sizing file: where line 1 ends (the first write cuts there)
  int32_t Written = 0;       // sizing file: a line has been written after line 1
  // Binary units: the file's length as the transfers made it (the cache may not have written
  // it all yet), and 1 after UnitFile handed the stream out.
  int64_t Extent = 0;
  int32_t Foreign = 0;
  // Text units: 2 when the last transfer was a write (the stream stands at the end), 1 a read.
  int32_t LastAccess = 0;
};
extern EngineUnitRecord EngineUnits[MaxEngineUnit + 1];

// The folder of every engine file (the program folder); "." when not set.
extern std::string EngineFolder;
// Canonical base name of the engine's own files and the input file name.
constexpr const char* EngineBaseName = "qz_ana_z";
constexpr const char* EngineInputName = "qz_ana_z.QEL";
constexpr const char* SizingFileName = "SYS0001.000";
constexpr const char* HandOffFileName = "ANINP";
constexpr const char* DiskSpaceFileName = "dspace.dat";
constexpr const char* ViewFactorFileName = "qz_ana_z.VFC";

// Path of a file of the engine's folder for creating it (canonical spelling).
std::string EnginePath(const char* name);
// Path of an existing file found without regard to case (or the canonical path).
std::string ExistingEnginePath(const char* name);
int EngineFileExists(const char* name);
// Deletes a file of the engine's folder (any letter case); 1 removed or absent.
int DeleteEngineFile(const char* name);
// "qz_ana_z" + extension (".OUT", ...) into out; 0 when it does not fit.
int MakeEngineFileName(char* out, int size, const char* extension);

enum TextUnitMode {
  TextExisting = 0,   // existing file, read
  TextNew = 1,        // delete an old file, create a new one, write
  TextUpdate = 2      // existing file: read, then writes follow what was read
};
// Opens a text unit; 1 done, 0 failed (nothing is shown: callers report).
int OpenTextUnit(int unit, const char* name, int mode);
// Creates a direct-access unit (an old file is deleted first); 1 done, 0 failed.
int OpenDirectUnit(int unit, const char* name, int recordLength);
// Record n (from 1) starts at byte (n - 1) x record length. 1 done; 0 when the unit is not
// open, n < 1 or the data does not fit the record. A short read fills the rest with zeros.
int WriteRecord(int unit, int64_t record, const void* data, int64_t bytes);
int ReadRecord(int unit, int64_t record, void* data, int64_t bytes);
int UnitIsOpen(int unit);
// The unit's stream, for callers that move it themselves (the unit forgets its position).
std::FILE* UnitFile(int unit);
// Binary transfer of `bytes` at the absolute byte `position` of an open block or direct unit,
// through the unit's page cache (written to the file when the unit is closed, when a page
// needs its slot, or when UnitFile hands the stream out). Writes: 1 when all bytes went.
// Reads: 1 when all bytes came; what lies beyond the end of the file reads as zeros.
int WriteUnitBytes(int unit, int64_t position, const void* data, int64_t bytes);
int ReadUnitBytes(int unit, int64_t position, void* data, int64_t bytes);
void CloseUnit(int unit);
void CloseAndDeleteUnit(int unit);
// Closes every unit without renaming anything (cancelled runs, tests).
void CloseAllUnits();

// Text output to a unit (nothing when it is not open). WriteUnitLine adds the line end.
void WriteUnitLine(int unit, const char* text);
void UnitPrintf(int unit, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reads one line (without its end) of at most size - 1 characters; 1 done, 0 at the end.
int ReadUnitLine(int unit, char* line, int size);

// Block files: binary, read and write, positions in bytes from the start (64-bit).
int OpenBlockFile(const char* name, int unit, int& errorFlag);
void WriteBlock(int unit, const void* data, int64_t position, int64_t bytes);
void ReadBlock(int unit, void* data, int64_t position, int64_t bytes);
// Reads of a block file made away from the unit's routines, on another thread: the
// factorisation reads the next block while it reduces the current one. PrepareBlockRead
// brings the file up to date with everything written through the unit so far and gives what
// ReadBlockAt needs (Descriptor -1 when the unit is not an open block file). ReadBlockAt
// reads as ReadBlock does (past the extent: zeros) and touches no state of the unit, so it
// may run while the unit's own thread writes other parts of the file.
struct BlockFileView {
  int Descriptor = -1;
  int64_t Extent = 0;
};
BlockFileView PrepareBlockRead(int unit);
void ReadBlockAt(const BlockFileView& file, void* data, int64_t position, int64_t bytes);
void CloseBlockFile(int unit);
void DeleteBlockFile(const char* name);
void InitBlockFiles();

// ---- hand-off files and the end of the run ------------------------------------------

// "dspace.dat": free = first figure, a = b = 1; a box when it cannot be read.
void ReadDiskSpace(int& a, int& b, int& free);
// Line count of the input file named by "ANINP" (for the progress bar); 0 when unknown.
void GetInputLineCount(int& count);
// Radiation face groups from the view-factor file (see the field analyses).
void FaceGroupAverage(int record, int item, int& count, const double* values, double* factors,
                      double* averages);
void ResetFaceGroupTables();

// The one end of every run: closes (and deletes the scratch) files, then FinishAnalysis.
[[noreturn]] void EndOfRun();
// Sets ErrorFlag, shows the text on the status line (a " STOP" text becomes the STOP box),
// writes it to the listing and the sizing file when open, then EndOfRun.
[[noreturn]] void StopRun(const char* text);
// Stops the run with " STOP - <what>: not a finite number (value i)" when any of the n values
// is infinite or not a number; returns when all are finite.
void StopUnlessFinite(const double* v, int64_t n, const char* what);
int SaveRestartAndResults();
void RenameResults();
// Longest project name (path without extension) that results are copied to.
constexpr int MaxProjectNameLength = 199;

// ---- program entry ------------------------------------------------------------------

struct EngineRunOptions {
  std::string Folder;           // program folder holding the hand-off and input files
  int Headless = 1;
  std::string* Capture = nullptr;   // headless: everything written is also appended here
  std::FILE* Out = nullptr;         // headless output (standard output when null)
};
// Runs one whole engine program run (worker thread + window loop) and returns the exit
// status: 0 "ANALYSIS Success.", 1 otherwise.
int RunEngine(const EngineRunOptions& options);
// Program entry of qzana: "--headless" (or no display) writes the status lines to
// standard output.
int QzanaMain(int argc, char** argv);
