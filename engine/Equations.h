// Equation numbering, the skyline profile of the stiffness matrix, its stiffness blocks and
// the disk-space check.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Input.h"

// Prescribed displacement values by number (1-based: [v] is value v; NPRE entries) and the
// multipoint equation table: [set][dof 0..5][place 0..49] = master's equation in place 0,
// then each slave's own (former) equation.
struct EquationTablesRecord {
  int32_t NPRE = 0;
  std::vector<double> Prescribed;   // [1..NPRE]
  int32_t Multipoint[MaxMultipointSets + 1][6][MaxMultipointNodes] = {};
};
extern EquationTablesRecord EquationTables;
void ResetEquationTables();

// Numbers the equations in the renumbered node order (IRENM 0) or in node order; turns the
// constraint codes of `id` (six per node) into equation numbers, 0 and -v (prescribed value
// v), prints the table and ties the multipoint sets. nodeUsed: N words (output).
void NumberEquations(const int32_t* order, const int32_t* prescribedIndex,
                     const double* prescribedPool, int32_t* nodeUsed, int32_t* id,
                     const int32_t* nodeExists);

// Column heights of the skyline profile (NEQ words) from the element connectivity and the
// multipoint ties; returns the sum of their squares, the order of the profile factorisation's
// operations.
double ColumnHeights(int32_t* heights, const int32_t* id, const int32_t* elementTable);
// Skyline profile from the element connectivity and the multipoint ties, the blocks of
// Skyline.BlockSize doubles and the disk-space check (which ends the run when it fails).
// diagonalPointers: NEQ + 1 words; heights: NEQ words.
void CheckDiskSpace(int32_t* diagonalPointers, int32_t* heights, const int32_t* id,
                    const int32_t* elementTable);
// The room (in the unit of the stiffness estimate, MB) that the listing tables and result files
// of a run of many steps need beyond the stiffness files: every printed state table and stored
// step of a time integration, every load step of a nonlinear run, every step of a field
// analysis. 0 for other runs.
double ResultSpaceEstimate(int neq);
// Stops the run with the disk-space lines when less than `required` is free; `withoutFile`: a
// run without the disk-space file goes on unchecked.
void CheckSpaceFor(double required, bool withoutFile = false);

// The location list of element e: for each of its nodes (beams: the two end nodes) the
// first d equation entries; returns the entry count (0 for no element or no values).
int ElementLocationList(int element, const int32_t* id, const int32_t* elementTable, int32_t* lm);

// NEQ displacements from six given values per node.
void CopyPrescribedDisplacements(double* displacements, const double* prescribed,
                                 const int32_t* id, const int32_t* nodeExists);

// DiagonalPointers (NEQ + 1 entries) from the column heights (NEQ entries); sets
// Skyline.NWK and Skyline.MK.
void BuildDiagonalPointers(const int* heights, int neq, int* diagonalPointers);
// Cuts the profile into blocks of at most `blockSize` doubles: Skyline.NBK and
// Skyline.BlockFirstColumn. Returns 0 when a block would hold more than blockSize entries
// (a column taller than a block), 1 otherwise.
int PartitionStiffnessBlocks(const int* diagonalPointers, int neq, int64_t blockSize);

// Values per node of an element group type (0 for none).
int TypeValuesPerNode(int type);
