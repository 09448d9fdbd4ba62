// Result block files: ".DIS", ".BUK", ".NDR"/".STR", ".DYS" and ".EIG". A header of ten
// 32-bit integers at byte 1, then a node or equation table, a case or step index and the
// result blocks; byte 0 is never written.
#pragma once

#include <cstdint>
#include <type_traits>

struct ResultFileHeader {
  int32_t Word[10];
};
static_assert(sizeof(ResultFileHeader) == 40 && std::is_trivially_copyable_v<ResultFileHeader>);

struct CaseIndex {
  int32_t Slot[51];   // [c - 1]: block position of load case number c, 0 when not solved
};
static_assert(sizeof(CaseIndex) == 204 && std::is_trivially_copyable_v<CaseIndex>);

// One nodal stress entry of ".NDR"/".STR": 116 bytes, packed as the file has it.
#pragma pack(push, 1)
struct NodeStressRecord {
  int32_t Element;
  double Force[6];
  double Stress[8];
};
#pragma pack(pop)
static_assert(sizeof(NodeStressRecord) == 116 && std::is_trivially_copyable_v<NodeStressRecord>);

// Block positions of the nodal stress file by case number ([c], c = 1..51).
extern int64_t StressCaseTable[52];
// Size in bytes of one case block of the nodal stress file.
extern int64_t StressCaseBlockSize;
void ResetResultFiles();

// Position of the block of case index k (1..NUMLC) in ".DIS"/".BUK".
int64_t DisplacementBlockPosition(int k);

// Each returns 1 done; 0 when the file cannot be opened (errorFlag 1, nothing written).
// nodeTable: N entries (-1 no node, otherwise the element use count).
int CreateDisplacementFile(const char* name, int unit, int& errorFlag, const int32_t* nodeTable);
int CreateBucklingFile(const char* name, int unit, int& errorFlag, const int32_t* nodeTable);
// nodePositions: N entries (output): the offset of each node's record in a case block.
int CreateNodalStressFile(const char* name, int unit, int& errorFlag, int32_t* nodePositions,
                          const int32_t* nodeTable);
// id: six equation entries per node; initial values: three doubles per node each.
int CreateDynamicFile(const char* name, int unit, int& errorFlag, const int32_t* id,
                      const double* initialDisplacements, const double* initialVelocities,
                      const double* initialAccelerations);
int CreateEigenFile(const char* name, int unit, int& errorFlag, const int32_t* id, int nc);
