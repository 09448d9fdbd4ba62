// Result block files: fixed parts written when the file is created.
#include "engine/Results.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Input.h"
#include "engine/solver_services.h"

// Lays out each result file by computing byte positions from the node, equation and case counts,
// then writing the header, tables and indexes at those positions. The displacement and buckling
// files share one layout through CreateCaseFile, while the nodal stress, dynamic and eigen files
// each have their own. The global counts must be final before a create call, because every
// position is derived from them. Creating the nodal stress file also fills the two globals here,
// which keep their values until the next creation or reset.
int64_t StressCaseTable[52];
int64_t StressCaseBlockSize = 0;

void ResetResultFiles() {
  std::fill(StressCaseTable, StressCaseTable + 52, 0);
  StressCaseBlockSize = 0;
}

namespace {

// Returned as 64-bit so that the position products built from it are not computed in 32 bits.
int64_t N() { return ModelCounts.HighestNode; }

int CreateCaseFile(const char* name, int unit, int& errorFlag, const int32_t* nodeTable) {
  OpenBlockFile(name, unit, errorFlag);
  if (errorFlag != 0) return 0;
  const int64_t n = N();
  CaseIndex index = {};
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots; ++k) {
    const int c = LoadCaseControl.CaseNumbers[k];
    // A case number outside 1..51 gets no index slot, yet its k still takes up a block position.
    // If a number occurs twice, the later k wins.
    if (c >= 1 && c <= 51) index.Slot[c - 1] = static_cast<int32_t>(DisplacementBlockPosition(k));
  }
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, LoadCaseControl.NUMLC, 51,
                         AnalysisControl.MODEX, Skyline.NEQ, 1, 41, static_cast<int32_t>(4 * n + 41),
                         static_cast<int32_t>(4 * n + 245)}};
  WriteBlock(unit, &h, 1, sizeof h);
  if (n > 0) WriteBlock(unit, nodeTable, 41, 4 * n);
  WriteBlock(unit, &index, 4 * n + 41, sizeof index);
  return 1;
}

}  // namespace

// The 245 is the 40-byte header from byte 1 plus the 204-byte case index; the node table adds 4
// bytes per node. With 10 nodes, block 1 starts at 285 and block 2 at 285 + 488 = 773.
int64_t DisplacementBlockPosition(int k) { return 4 * N() + 245 + (k - 1) * (48 * N() + 8); }

int CreateDisplacementFile(const char* name, int unit, int& errorFlag, const int32_t* nodeTable) {
  return CreateCaseFile(name, unit, errorFlag, nodeTable);
}

int CreateBucklingFile(const char* name, int unit, int& errorFlag, const int32_t* nodeTable) {
  return CreateCaseFile(name, unit, errorFlag, nodeTable);
}

int CreateNodalStressFile(const char* name, int unit, int& errorFlag, int32_t* p, const int32_t* nodeTable) {
  OpenBlockFile(name, unit, errorFlag);
  if (errorFlag != 0) return 0;
  const int64_t n = N();
  int64_t S = 0;
  for (int64_t i = 0; i < n; ++i) {
    p[i] = -1;
    // A missing node keeps offset -1 and takes no room; a node with use count 0 still gets its
    // 4-byte count word. Counts 2, -1, 0 give offsets 0, -1, 236 and a block size of 240.
    if (nodeTable[i] >= 0) {
      p[i] = static_cast<int32_t>(S);
      S += 116LL * nodeTable[i] + 4;
    }
  }
  StressCaseBlockSize = S;
  std::fill(StressCaseTable, StressCaseTable + 52, 0);
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots; ++k) {
    const int c = LoadCaseControl.CaseNumbers[k];
    // Indexed by case number, while the position follows the case's place k in the run list.
    if (c >= 1 && c <= 51) StressCaseTable[c] = 4 * n + 245 + (k - 1) * S;
  }
  CaseIndex index = {};
  for (int c = 1; c <= 51; ++c) index.Slot[c - 1] = static_cast<int32_t>(StressCaseTable[c]);
  WriteBlock(unit, &index, 41, sizeof index);
  if (n > 0) WriteBlock(unit, p, 245, 4 * n);
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, LoadCaseControl.NUMLC, 51,
                         static_cast<int32_t>(S), Skyline.NEQ, 10, 41, 245, 0}};
  WriteBlock(unit, &h, 1, sizeof h);
  // Each case block: the count word of every node record, the entry slots cleared.
  std::vector<unsigned char> block(static_cast<size_t>(S), 0);
  for (int64_t i = 0; i < n; ++i)
    if (p[i] >= 0) {
      const int32_t c = nodeTable[i];
      std::copy(reinterpret_cast<const unsigned char*>(&c), reinterpret_cast<const unsigned char*>(&c) + 4,
                block.begin() + p[i]);
    }
  // Every case starts from the same block image, since the record layout does not depend on the
  // case.
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots && S > 0; ++k)
    WriteBlock(unit, block.data(), 4 * n + 245 + (k - 1) * S, S);
  return 1;
}

int CreateDynamicFile(const char* name, int unit, int& errorFlag, const int32_t* id, const double* d0,
                      const double* v0, const double* a0) {
  OpenBlockFile(name, unit, errorFlag);
  if (errorFlag != 0) return 0;
  const int64_t n = N();
  const int64_t neq = Skyline.NEQ;
  const int nstep = DynamicControl.TimeSteps;
  std::vector<int32_t> stepIndex(20000, 0);
  const int interval = AnalysisControl.PrintOptions[0];
  const int64_t first = 24 * n + 41 + 80000 + 24 * neq;
  if (interval > 0) {
    // Rounds up, so a last partial interval still counts: 10 steps at interval 3 give m = 4, with
    // entries 0, 3, 6 and 9.
    const int64_t m = (static_cast<int64_t>(nstep) + interval - 1) / interval;
    for (int64_t j = 1; j <= m; ++j) {
      const int64_t entry = static_cast<int64_t>(j - 1) * interval;  // 0-based (j - 1) i + 1
      const int64_t position = first + (j - 1) * 24 * neq;
      // The index holds 32-bit positions: a step it cannot name is not stored.
      if (entry >= 20000 || position > INT32_MAX) break;
      stepIndex[entry] = static_cast<int32_t>(position);
    }
  }
  const int flags[3] = {InitialConditionCounts.DisplacementLines > 0, InitialConditionCounts.VelocityLines > 0,
                        InitialConditionCounts.AccelerationLines > 0};
  const double* values[3] = {d0, v0, a0};
  std::vector<double> work(static_cast<size_t>(neq), 0.0);
  int64_t pos = 24 * n + 41 + 80000;
  // The position advances even when a vector is skipped, so each of the three keeps its fixed
  // slot.
  for (int f = 0; f < 3; ++f, pos += 8 * neq) {
    if (!flags[f] || !values[f]) continue;
    std::fill(work.begin(), work.end(), 0.0);
    for (int64_t node = 0; node < n; ++node)
      for (int j = 0; j < 3; ++j) {
        // Reads only the first three of a node's six entries. Equation numbers are 1-based, and
        // zero or negative ones carry no value.
        const int e = id[6 * node + j];
        if (e > 0) work[e - 1] = values[f][3 * node + j];
      }
    if (neq > 0) WriteBlock(unit, work.data(), pos, 8 * neq);
  }
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, nstep, 20000, AnalysisControl.MODEX,
                         static_cast<int32_t>(neq), 1, static_cast<int32_t>(24 * n + 41), static_cast<int32_t>(first),
                         static_cast<int32_t>(24 * n + 41 + 80000)}};
  WriteBlock(unit, &h, 1, sizeof h);
  if (n > 0) WriteBlock(unit, id, 41, 24 * n);
  WriteBlock(unit, stepIndex.data(), 24 * n + 41, 80000);
  return 1;
}

// The 8 * nc bytes between the header and the equation table are left unwritten here; the last
// header word gives the position just after that table.
int CreateEigenFile(const char* name, int unit, int& errorFlag, const int32_t* id, int nc) {
  OpenBlockFile(name, unit, errorFlag);
  if (errorFlag != 0) return 0;
  const int64_t n = N();
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, Skyline.NEQ, FrequencyControl.NROOT, nc,
                         FrequencyControl.MITER, FrequencyControl.IPMS, 41, 41 + 8 * nc,
                         static_cast<int32_t>(41 + 8 * nc + 24 * n)}};
  WriteBlock(unit, &h, 1, sizeof h);
  if (n > 0) WriteBlock(unit, id, 41 + 8 * nc, 24 * n);
  return 1;
}
