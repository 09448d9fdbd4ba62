// Equation numbering, skyline profile and stiffness blocks.
#include "engine/Equations.h"

#include <algorithm>

#include "engine/Colsol.h"

void BuildDiagonalPointers(const int* heights, int neq, int* dp) {
  int mk = 0;
  dp[0] = 1;
  for (int i = 1; i <= neq; ++i) {
    mk = std::max(mk, heights[i - 1]);
    dp[i] = dp[i - 1] + heights[i - 1] + 1;
  }
  Skyline.MK = mk + 1;
  Skyline.NWK = dp[neq] - dp[0];
}

int PartitionStiffnessBlocks(const int* dp, int neq, int64_t blockSize) {
  std::vector<int>& first = Skyline.BlockFirstColumn;
  first.assign(2, 0);
  int nbk = 1;
  first[1] = 1;
  int64_t limit = blockSize;
  // A new block begins with column i - 1 as soon as that column would reach the last
  // position of the current block.
  for (int i = 2; i <= neq + 1; ++i) {
    if (dp[i - 1] > limit) {
      ++nbk;
      first.push_back(i - 1);
      limit = static_cast<int64_t>(dp[i - 2]) + blockSize - 1;
    }
  }
  first.push_back(neq + 1);
  Skyline.NBK = nbk;
  Skyline.BlockSize = blockSize;
  for (int k = 1; k <= nbk; ++k)
    if (static_cast<int64_t>(dp[first[k + 1] - 1]) - dp[first[k] - 1] > blockSize) return 0;
  return 1;
}
