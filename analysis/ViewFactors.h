// Surface-to-surface radiation: the view factors of every receiving element face, computed
// while the analysis input file is written, reported in "ViewFactor.TXT" and handed to the
// engine in the binary file "qz_ana_z.VFC".
//
// "qz_ana_z.VFC" (little-endian, no header or padding): int32 FacePairCount, int32
// ViewFactorElementCount, FacePairCount FacePairRecords, ViewFactorElementCount
// ElementFaceIndexRecords. The engine reads it with the same layout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

// One emitting face as seen from one receiving face.
struct FacePairRecord {
  uint8_t NodeCount;     // 0: corners of the emitting face, 3 or 4
  uint8_t Zero[3];       // 1-3
  int32_t Nodes[4];      // 4-19: 0-based corner nodes (unused places 0)
  float Factor;          // 20: emissivity x view factor x A2 / A1 x 5.67e-8
};
static_assert(sizeof(FacePairRecord) == 24 && std::is_trivially_copyable_v<FacePairRecord>);

// Per element: the first pair (0-based) and the number of pairs of each of its six faces.
struct ElementFaceIndexRecord {
  int32_t Start[6];
  int32_t Count[6];
};
static_assert(sizeof(ElementFaceIndexRecord) == 48 && std::is_trivially_copyable_v<ElementFaceIndexRecord>);

inline constexpr const char* ViewFactorFileName = "qz_ana_z.VFC";
inline constexpr const char* ViewFactorReportName = "ViewFactor.TXT";
// Room of the face-pair block; a model that needs more is refused ("Over Limitation").
inline constexpr int32_t FacePairCapacity = 200000;
// The Stefan-Boltzmann constant the radiation lines and factors carry (single precision).
inline constexpr float StefanBoltzmann = 5.67e-8f;

extern int ViewFactorsPresent;           // 1 from ViewFactorSetup until the file is written
extern int32_t ViewFactorElementCount;   // element count when the tables were made
extern int32_t FacePairCount;
extern FacePairRecord* FacePairBlock;                // FacePairCapacity records
extern ElementFaceIndexRecord* ElementFaceIndex;     // ViewFactorElementCount records

// First step of the input file writer: in a thermal run with surface-to-surface radiation,
// makes the tables and opens the report. 1 when the tables were made, else 0 (no radiation,
// no memory, or no report: the box "No View factor is Calculated").
int ViewFactorSetup();
// The radiation lines of a surface-to-surface record, one per receiving element face, and the
// view factors of each face when the tables exist. Returns 1.
int WriteRadiationFaceLines(FILE* file, int record);
// Appends the pairs of receiving element e (0-based), engine face `face` (0 to 5), whose corner
// nodes are `corners` (count `n`), for the emitting surfaces of `record`. 1 done, 0 refused
// (the block is full: reported, and no file will be written).
int ComputeViewFactors(int32_t e, int face, const int* corners, int n, int record);
// After the sizing file: writes "qz_ana_z.VFC" in the program folder when there are pairs (a
// stale file of an earlier run is removed otherwise), then frees the tables and closes the
// report. 1 done or nothing to do, 0 the file could not be written (reported).
int WriteViewFactorFile();
// Frees the tables and closes the report without writing anything. Returns 1.
int ReleaseViewFactors();
