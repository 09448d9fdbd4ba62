// Equation numbering, the skyline profile of the stiffness matrix, its stiffness blocks and
// the disk-space check.
#pragma once

#include <cstdint>

// DiagonalPointers (NEQ + 1 entries) from the column heights (NEQ entries); sets
// Skyline.NWK and Skyline.MK.
void BuildDiagonalPointers(const int* heights, int neq, int* diagonalPointers);
// Cuts the profile into blocks of at most `blockSize` doubles: Skyline.NBK and
// Skyline.BlockFirstColumn. Returns 0 when a block would hold more than blockSize entries
// (a column taller than a block), 1 otherwise.
int PartitionStiffnessBlocks(const int* diagonalPointers, int neq, int64_t blockSize);
