// Equation numbering, skyline profile and stiffness blocks.
#include "engine/Equations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/Colsol.h"
#include "engine/solver_services.h"
#include "engine/util.h"

// Turns the constraint codes of the nodes into equation numbers and sizes the skyline stiffness
// storage from them. NumberEquations must run first: it sets Skyline.NEQ, rewrites `id` in place
// and fills EquationTables with the prescribed values and multipoint ties. CheckDiskSpace then
// takes column heights from the elements and ties, turns them into diagonal pointers, cuts the
// profile into blocks and compares the space needed with what is free. The steps pass their
// results on through Skyline and EquationTables, so a change of numbering makes everything after
// it stale.
EquationTablesRecord EquationTables;

// Clears the multipoint ties too. NumberEquations restarts NPRE and Prescribed by itself, but in
// Multipoint it only overwrites the places it ties, so older entries stay until this is called.
void ResetEquationTables() { EquationTables = EquationTablesRecord(); }

namespace {
// Values per node by element group type 1..9 (type 10 and others: none).
constexpr int kValuesPerNode[11] = {0, 3, 6, 2, 3, 6, 6, 3, 6, 6, 0};

// Nodes count from 1 and dofs from 0: node 3, dof 2 is word 6 * 2 + 2 = 14.
inline int32_t& Id(int32_t* id, int node, int dof) { return id[6 * static_cast<int64_t>(node - 1) + dof]; }
inline int32_t Id(const int32_t* id, int node, int dof) { return id[6 * static_cast<int64_t>(node - 1) + dof]; }

// Raises the heights of the positive equations of a location list to its lowest one.
void RaiseHeights(const int32_t* lm, int count, int32_t* heights) {
  // Starts above every equation number; a list without positive entries leaves the heights alone,
  // as the second loop then skips them all.
  int m = Skyline.NEQ + 1000;
  for (int i = 0; i < count; ++i)
    if (lm[i] > 0) m = std::min(m, static_cast<int>(lm[i]));
  for (int i = 0; i < count; ++i) {
    const int e = lm[i];
    // A height counts the entries above the diagonal, without the diagonal itself. The list {5, 0,
    // 9, -2} has lowest equation 5, so column 9 is raised to at least 4 and column 5 to at least
    // 0.
    if (e > 0) heights[e - 1] = std::max(heights[e - 1], e - m);
  }
}
}  // namespace

int TypeValuesPerNode(int type) { return type >= 1 && type <= 10 ? kValuesPerNode[type] : 0; }

void NumberEquations(const int32_t* order, const int32_t* prescribedIndex, const double* prescribedPool,
                     int32_t* nodeUsed, int32_t* id, const int32_t* nodeExists) {
  const int N = ModelCounts.HighestNode;
  const bool print = AnalysisControl.InputPrintFlag == 0;
  if (print) {
    WriteUnitLine(UnitListing, "");
    WriteUnitLine(UnitListing, "");
    WriteUnitLine(UnitListing, " N O D A L    E Q U A T I O N S");
    WriteUnitLine(UnitListing, " NODES                         ID");
  }
  std::fill(nodeUsed, nodeUsed + N, 0);
  int neq = 0;
  EquationTables.NPRE = 0;
  // Place 0 is a dummy, so that value v sits at index v and stays in step with NPRE.
  EquationTables.Prescribed.assign(1, 0.0);
  for (int k = 1; k <= N; ++k) {
    const int n = AnalysisControl.IRENM == 0 ? order[k - 1] : k;
    if (n < 1 || n > N || nodeExists[n - 1] < 0) continue;
    if (nodeUsed[n - 1]) continue;  // a node listed twice keeps its first equations
    nodeUsed[n - 1] = 1;
    for (int j = 0; j < 6; ++j) {
      int32_t& entry = Id(id, n, j);
      // Code 0 on a dof that is not globally suppressed gets the next equation. Code 2 becomes -v,
      // even on a suppressed dof, and every other case becomes 0.
      if (entry == 0 && ModelCounts.GlobalSuppression[j] == 0) {
        entry = ++neq;
      } else if (entry == 2) {
        const int32_t index = prescribedIndex[n - 1];
        // A negative index means the node has no values in the pool, and its displacement is
        // prescribed as 0.
        EquationTables.Prescribed.push_back(index >= 0 ? prescribedPool[index + j] : 0.0);
        entry = -(++EquationTables.NPRE);
      } else {
        entry = 0;
      }
    }
  }
  // Set before the sets are tied, so a tied slave's former equation still counts in NEQ and keeps
  // its own column.
  Skyline.NEQ = neq;
  for (int l = 1; l <= N; ++l) {
    if (!nodeUsed[l - 1]) {
      // Nodes passed over above still hold raw constraint codes, which later readers would take
      // for equation numbers.
      for (int j = 0; j < 6; ++j) Id(id, l, j) = 0;
      continue;
    }
    if (print) {
      std::string line = FieldI(l, 5) + "   ";
      for (int j = 0; j < 6; ++j) line += FieldI(Id(id, l, j), 7);
      WriteUnitLine(UnitListing, line.c_str());
    }
  }
  for (int s = 1; s <= std::min<int>(ModelCounts.MultipointSetCount, MaxMultipointSets); ++s) {
    const MultipointSetRecord& set = MultipointSets[s];
    const int K = std::min<int>(set.K, MaxMultipointNodes);
    if (K < 1) continue;
    for (int t = 0; t < 6; ++t) {
      if (set.Flags[t] == 0 || ModelCounts.GlobalSuppression[t] == 1) continue;
      const int master = set.Nodes[0];
      if (master < 1 || master > N) continue;
      EquationTables.Multipoint[s][t][0] = Id(id, master, t);
      for (int k = 2; k <= K; ++k) {
        const int node = set.Nodes[k - 1];
        if (node < 1 || node > N) continue;
        // Only a slave with an equation of its own is tied. That equation is saved before `id` is
        // overwritten: with master 4 and slave 10, places 0 and 1 of the table get 4 and 10, and
        // the slave's entry becomes 4, so its elements assemble into equation 4.
        if (Id(id, node, t) > 0) {
          EquationTables.Multipoint[s][t][k - 1] = Id(id, node, t);
          Id(id, node, t) = Id(id, master, t);
        }
      }
    }
  }
}

int ElementLocationList(int element, const int32_t* id, const int32_t* elementTable, int32_t* lm) {
  const int32_t* row = elementTable + ElementRecordWords * static_cast<int64_t>(element - 1);
  const int group = row[ElemGroup];
  if (group < 1 || group > MaxElementGroups) return 0;
  const int type = EngineElementGroups[group].ElementGroupType;
  const int d = TypeValuesPerNode(type);
  int enod = std::clamp<int>(EngineElementGroups[group].ENOD, 0, MaxElementNodes);
  if (type == GroupBeam) enod = std::min(enod, 2);  // the third node only orients the axes
  int count = 0;
  for (int i = 0; i < enod; ++i) {
    const int node = row[ElemNode1 + i];
    // A node number out of range still yields d zeros, so each entry keeps its position in the
    // element's list.
    for (int j = 0; j < d; ++j)
      lm[count++] = (node >= 1 && node <= ModelCounts.HighestNode) ? Id(id, node, j) : 0;
  }
  return count;
}

double ColumnHeights(int32_t* heights, const int32_t* id, const int32_t* elementTable) {
  const int neq = Skyline.NEQ;
  ZeroIntegers(heights, neq);
  // Large enough for the longest list: the node count is clamped to MaxElementNodes and no type
  // has more than 6 values per node.
  int32_t lm[MaxElementNodes * 6];
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int group = elementTable[ElementRecordWords * static_cast<int64_t>(e - 1)];
    if (group < 1 || group > MaxElementGroups) continue;
    const int type = EngineElementGroups[group].ElementGroupType;
    if (type == 0 || type == GroupMass) continue;  // masses add no stiffness
    const int count = ElementLocationList(e, id, elementTable, lm);
    RaiseHeights(lm, count, heights);
  }
  for (int s = 1; s <= std::min<int>(ModelCounts.MultipointSetCount, MaxMultipointSets); ++s) {
    const MultipointSetRecord& set = MultipointSets[s];
    const int K = std::min<int>(set.K, MaxMultipointNodes);
    for (int t = 0; t < 6 && K >= 1; ++t) {
      if (set.Flags[t] == 0 || ModelCounts.GlobalSuppression[t] == 1) continue;
      for (int k = 2; k <= K; ++k) {
        // Elements no longer refer to the slave's former equation, so only this pair makes its
        // column reach the master's. Master 4 and slave 10 raise column 10 to at least 6; an
        // untied place holding 0 has no effect.
        const int32_t pair[2] = {EquationTables.Multipoint[s][t][0], EquationTables.Multipoint[s][t][k - 1]};
        RaiseHeights(pair, 2, heights);
      }
    }
  }
  double operations = 0.0;
  for (int i = 0; i < neq; ++i) operations += static_cast<double>(heights[i]) * heights[i];
  return operations;
}

void CheckDiskSpace(int32_t* dp, int32_t* heights, const int32_t* id, const int32_t* elementTable) {
  const int neq = Skyline.NEQ;
  ZeroIntegers(dp, neq + 1);
  ColumnHeights(heights, id, elementTable);
  int64_t entries = 0;
  // Summed in 64 bits and tested before the pointers are built, because the last pointer is one
  // more than this sum and must still fit a 32-bit word.
  for (int i = 0; i < neq; ++i) entries += static_cast<int64_t>(heights[i]) + 1;
  if (entries >= INT32_MAX) {
    // The profile's positions are 32-bit words.
    const char* text = " STOP - The stiffness profile of this model passes 2147483646 entries: run it with QZANA_SOLVER=sparse";
    ShowStatusLine(text, static_cast<int>(std::string(text).size()), 3 + 8, 8, 0, 0);
    WriteUnitLine(UnitListing, text);
    WriteUnitLine(UnitSizing, text);
    EndOfRun();
  }
  BuildDiagonalPointers(heights, neq, dp);
  const int fits = PartitionStiffnessBlocks(dp, neq, Skyline.BlockSize);
  // Must follow the partition, which sets NBK and may shrink BlockSize to the length of the
  // profile.
  double required = static_cast<double>(Skyline.BlockSize) * Skyline.NBK * static_cast<double>(9.0E-6f);
  if (AnalysisControl.MODEX == 2) required *= 2.0;
  if (!fits) {
    // A column longer than a block cannot be factorised in two block slots.
    const char* text = " STOP - Not enough memory for one stiffness column";
    ShowStatusLine(text, static_cast<int>(std::string(text).size()), 3 + 8, 8, 0, 0);
    WriteUnitLine(UnitListing, text);
    WriteUnitLine(UnitSizing, text);
    EndOfRun();
  }
  CheckSpaceFor(required + ResultSpaceEstimate(neq));
}

double ResultSpaceEstimate(int neq) {
  constexpr double kLineBytes = 128.0;  // a listing line of a node or an element, at most
  const double N = std::max(0, ModelCounts.NUMNP), E = std::max(0, ModelCounts.NELEM);
  double bytes = 0.0;
  const int modex = AnalysisControl.MODEX;
  if (modex == 3) {
    // Printed state tables, and the steps the result file's index stores.
    const double steps = std::max(1, DynamicControl.TimeSteps);
    // With 100 steps and print options {10, 0, 25}, tables becomes 3 + 10 + 4 = 17. Only the first
    // option also sets the stored steps, here 10, with a ceiling of 20000.
    double tables = 3.0, stored = 0.0;
    for (int k = 0; k < 3; ++k) {
      const int every = AnalysisControl.PrintOptions[k];
      if (every > 0) tables += std::floor(steps / every);
      if (k == 0 && every > 0) stored = std::min(std::floor(steps / every), 20000.0);
    }
    bytes = tables * (N + 4) * kLineBytes + (stored + 3) * 24.0 * neq;
  } else if (modex == 0 && NonlinearControl.NonlinearFlag == 1) {
    // Every load step lists and stores the displacements and the element stresses.
    const double steps = std::max(1, NonlinearControl.NLSTP);
    bytes = steps * ((N + 4 * E + 8) * kLineBytes + 48.0 * N);
  } else if (modex == 5 || modex == 6 || modex == 7) {
    // Every step lists and stores the nodal values and the element gradients.
    const double steps = std::max(1, HeatControl.NHTS);
    bytes = steps * ((N + E + 8) * kLineBytes + 32.0 * (N + E));
  }
  // Dividing by 8 turns bytes into doubles, which is what BlockSize counts, so the same factor
  // applies to both.
  return bytes * static_cast<double>(9.0E-6f) / 8.0;  // in the unit of the stiffness estimate
}

void CheckSpaceFor(double required, bool withoutFile) {
  int a = 0, b = 0, free = 0;
  ReadDiskSpace(a, b, free);
  if (withoutFile && a == 0) return;  // no disk-space file: nothing to measure against
  // Multiplied as doubles, since the product of the three integers could overflow.
  const double available = static_cast<double>(free) * a * b;
  if (available >= required) return;
  const char* status = " STOP - Not enough diskspace to run this problem. ";
  ShowStatusLine(status, static_cast<int>(std::string(status).size()), 3 + 8, 8, 0, 0);
  const std::string l1 = " STOP - Not enough diskspace to run this problem.";
  const std::string l2 = "        Requried  diskspace = " + FieldE(required, 12, 4);
  const std::string l3 = "        Available diskspace = " + FieldE(available, 12, 4);
  for (int unit : {static_cast<int>(UnitListing), static_cast<int>(UnitSizing)}) {
    WriteUnitLine(unit, l1.c_str());
    WriteUnitLine(unit, l2.c_str());
    WriteUnitLine(unit, l3.c_str());
  }
  EndOfRun();
}

void CopyPrescribedDisplacements(double* displacements, const double* prescribed, const int32_t* id,
                                 const int32_t* nodeExists) {
  std::fill(displacements, displacements + Skyline.NEQ, 0.0);
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    if (nodeExists[n - 1] < 0) continue;
    for (int j = 0; j < 6; ++j) {
      const int e = Id(id, n, j);
      // Entries that are 0 or negative have no place in the vector. Tied nodes share the master's
      // equation, so the highest-numbered node among them sets the value.
      if (e > 0) displacements[e - 1] = prescribed[6 * static_cast<int64_t>(n - 1) + j];
    }
  }
}

// Pointers count from 1, and each column takes its height plus one for the diagonal. Heights {0,
// 1, 2, 1} give dp {1, 2, 4, 7, 9}, with NWK 8 and MK 3.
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

// With dp {1, 2, 4, 7, 9} and blockSize 4, column 3 passes limit 4 and opens block 2 with limit 4
// + 4 - 1 = 7; column 4 passes that and opens block 3. BlockFirstColumn ends as {0, 1, 3, 4, 5},
// place 0 being unused.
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
  // The end mark lets block k always run from first[k] to first[k + 1] - 1, the last block
  // included.
  first.push_back(neq + 1);
  Skyline.NBK = nbk;
  // A skyline that fits one block needs no more than its own length: the block is cleared
  // before every assembly, and a block of the whole work array's size would touch all of it.
  Skyline.BlockSize = nbk == 1 ? std::min<int64_t>(blockSize, std::max(dp[neq], 1)) : blockSize;
  // The loop above never measures the column that opens a block against that block's own limit, so
  // a column longer than blockSize only shows up here.
  for (int k = 1; k <= nbk; ++k)
    if (static_cast<int64_t>(dp[first[k + 1] - 1]) - dp[first[k] - 1] > blockSize) return 0;
  return 1;
}
