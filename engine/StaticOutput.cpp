// Load vectors and the static solution output.
#include "engine/StaticOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Equations.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/Parallel.h"
#include "engine/Results.h"
#include "engine/solver_services.h"

// Builds the load vector of a case from nodal loads, gravity and centrifugal terms, and after the
// solution lists and files the displacements and balances the forces at the nodes.
// AssembleLoadVector leaves the largest load magnitude in the shared state, and NodalForceBalance
// scales its zero tolerance by it, so a case is assembled before it is balanced. Loads on
// directions without an equation cannot enter the vector; SnapshotSupportLoads keeps them in a map
// for the balance. Equation numbers are one-based: a positive one indexes the vectors, a negative
// one the prescribed values, and zero means no motion.
StaticOutputStateRecord StaticOutputState;

namespace {
// Nodal loads on directions without an equation, by (slot - 1) * N + node.
std::unordered_map<int64_t, std::array<double, 6>> SupportLoads;

// A count of zero or less stands for 6, and the result stays in 1 to 6, so loops up to it fit the
// six-entry arrays.
int Dof() { return std::clamp<int>(ModelCounts.ModelDofCount > 0 ? ModelCounts.ModelDofCount : 6, 1, 6); }

bool InNodeRanges(int n) {
  if (PrintRanges.NodeCount <= 0) return true;
  // Entry 0 of the table is unused and both ends of a range are inclusive. The cap keeps a larger
  // count from reading past the table.
  for (int i = 1; i <= std::min<int>(PrintRanges.NodeCount, MaxPrintRanges); ++i)
    if (n >= PrintRanges.Node[i][0] && n <= PrintRanges.Node[i][1]) return true;
  return false;
}

// Nodal matrix T of a node's system at its position.
void NodalMatrix(int s, const double* pos, double* T) { TransformNodalVector(s, pos, 0, T); }
}  // namespace

void ResetStaticOutput() {
  StaticOutputState = StaticOutputStateRecord();
  // The keys hold only case and node, so entries left from an earlier model would be taken for
  // loads of the next one.
  SupportLoads.clear();
}

void AssembleLoadVector(int k, double* R, int32_t* curves, const double* M, const double* coordinates,
                        const int32_t* id) {
  const int neq = Skyline.NEQ;
  const int N = ModelCounts.HighestNode;
  std::fill(R, R + neq, 0.0);
  if (curves) std::fill(curves, curves + neq, 0);
  StaticOutputState.LargestLoad = 0.0;
  const int dof = Dof();
  // The clamp keeps the slot index in range; the nodal records are read with k as given.
  const LoadSlotRecord& slot = LoadReader.Slots[std::clamp(k, 1, MaxLoadSlots)];
  for (int n = 1; n <= N; ++n) {
    const int32_t* idn = id + 6 * static_cast<int64_t>(n - 1);
    LoadRecord r;
    if (ReadLoadRecord(k, n, r)) {
      for (int j = 0; j < dof; ++j) {
        // Taken before the equation test, so a load on a support also raises the tolerance of the
        // force balance.
        StaticOutputState.LargestLoad = std::max(StaticOutputState.LargestLoad, std::fabs(r.F[j]));
        const int e = idn[j];
        if (e > 0) {
          R[e - 1] += r.F[j];
          // Every number is kept: one beyond the curve table is a curve that does not exist,
          // which the time integration treats as such rather than as a constant load.
          if (AnalysisControl.MODEX == 3 && curves) curves[e - 1] = r.Curve[j];
        }
      }
    }
    // M is indexed by equation like R, so a direction without an equation gets no weight.
    if (slot.Gravity == 1)
      for (int j = 0; j < std::min(3, dof); ++j)
        if (idn[j] > 0) R[idn[j] - 1] += M[idn[j] - 1] * slot.G[j];
    if (slot.Centrifugal == 1) {
      const double* p = coordinates + 3 * static_cast<int64_t>(n - 1);
      const double* w = slot.AV;
      const double* al = slot.AA;
      // The velocity part w x p, with p measured from the origin. For w = (0, 0, 2) and p = (3, 0,
      // 0) it is (0, 6, 0).
      const double wr[3] = {w[1] * p[2] - w[2] * p[1], w[2] * p[0] - w[0] * p[2], w[0] * p[1] - w[1] * p[0]};
      // The acceleration w x (w x p) + al x p. The example above gives a[0] = -2 * 6 = -12 when al
      // is zero.
      const double a[3] = {w[1] * wr[2] - w[2] * wr[1] + al[1] * p[2] - al[2] * p[1],
                           w[2] * wr[0] - w[0] * wr[2] + al[2] * p[0] - al[0] * p[2],
                           w[0] * wr[1] - w[1] * wr[0] + al[0] * p[1] - al[1] * p[0]};
      // The inertia force is opposite to the acceleration, hence the minus: a unit mass in the
      // example gets +12, pointing outward.
      for (int j = 0; j < std::min(3, dof); ++j)
        if (idn[j] > 0) R[idn[j] - 1] -= M[idn[j] - 1] * a[j];
    }
  }
}

// The four amplitude and code arrays are cleared here and need NEQ entries each; R is added to and
// keeps what it holds.
void SetPrescribedMotion(int k, double* R, const int32_t* id, double* dA, int32_t* dC, double* aA, int32_t* aC) {
  const int neq = Skyline.NEQ;
  std::fill(dA, dA + neq, 0.0);
  std::fill(aA, aA + neq, 0.0);
  std::fill(dC, dC + neq, 0);
  std::fill(aC, aC + neq, 0);
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    LoadRecord r;
    if (!ReadLoadRecord(k, n, r)) continue;
    for (int j = 0; j < 3; ++j) {
      const int e = id[6 * static_cast<int64_t>(n - 1) + j];
      // A negative curve number marks a prescribed motion; zero or positive is an ordinary load
      // and is passed over.
      if (e <= 0 || r.Curve[j] >= 0) continue;
      R[e - 1] += r.F[j];
      dA[e - 1] = r.F[j];
      dC[e - 1] = r.Curve[j];
      // For such a record the last three places hold the acceleration amplitudes and codes of the
      // three translations, not moments.
      aA[e - 1] = r.F[j + 3];
      aC[e - 1] = r.Curve[j + 3];
    }
  }
}

void SnapshotSupportLoads(const int32_t* id) {
  SupportLoads.clear();
  const int N = ModelCounts.HighestNode;
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots; ++k)
    for (int n = 1; n <= N; ++n) {
      LoadRecord r;
      if (!ReadLoadRecord(k, n, r)) continue;
      // The beams' member loads are carried by their own entries at the supports.
      double beam[6];
      BeamMemberShare(k, n, beam);
      std::array<double, 6> f{};
      bool any = false;
      // All six directions are tested, whatever the model's count; those that have an equation
      // stay zero in the entry.
      for (int j = 0; j < 6; ++j)
        if (id[6 * static_cast<int64_t>(n - 1) + j] <= 0 && r.F[j] - beam[j] != 0.0) {
          f[j] = r.F[j] - beam[j];
          any = true;
        }
      // With N = 100, case 2 and node 7 give key 107. Keys are unique because n never exceeds N,
      // and the balance must look them up with the same N.
      if (any) SupportLoads[static_cast<int64_t>(k - 1) * N + n] = f;
    }
}

void WriteDisplacements(int k, const double* U, const double* applied, int kind, double time, double* coordinates,
                        const int32_t* systems, const int32_t* id, const int32_t* nodeTable) {
  const int neq = Skyline.NEQ;
  const int N = ModelCounts.HighestNode;
  const int dof = Dof();
  const int modex = AnalysisControl.MODEX;
  // Holds back the listing alone; the writes to the result files still take place.
  const bool printing = !(modex == 2 && FrequencyControl.IPMS == 1);
  auto line = [&](const std::string& s) {
    if (printing) WriteUnitLine(UnitListing, s.c_str());
  };
  const int64_t blockPos = DisplacementBlockPosition(k);
  if (kind == 0) {
    double dot = 0.0;
    for (int i = 0; i < neq; ++i) dot += U[i] * applied[i];
    // Half the product of displacement and load, the work of a linear system: 0.002 under a load
    // of 1000 gives 1. Only this kind reads `applied`.
    const double E = std::fabs(dot) / 2.0;
    StaticOutputState.StrainEnergy = E;
    line("");
    line(" TOTAL STRAIN ENERGY FOR THIS LOAD CASE  = " + FieldE(E, 13, 6));
    WriteBlock(UnitDisplacements, &E, blockPos, 8);
  }
  switch (kind) {
    case 0:
      line("");
      line(" D I S P L A C E M E N T S");
      line("");
      break;
    case 1:
      line("");
      line(" M O D E    S H A P E     " + FieldI(k, 5));
      line("");
      break;
    case 2:
    case 3:
    case 4: {
      static const char* const titles[3] = {" DISPLACEMENTS  AT  TIME = ", " VELOCITIES     AT  TIME = ",
                                            " ACCELERATIONS  AT  TIME = "};
      line("");
      line(titles[kind - 2] + FieldE(time, 12, 4) + " ,STEP = " + FieldI(k, 5));
      break;
    }
    case 5:
      line("");
      line(" R E S P O N S E     S P E C T R U M   (LOAD CASE 51)");
      break;
    default:
      break;
  }
  line(" NODE  NCS     X-DIS        Y-DIS        Z-DIS        X-ROT        Y-ROT        Z-ROT");
  double mx[6] = {0, 0, 0, 0, 0, 0};
  int mnode[6] = {0, 0, 0, 0, 0, 0};
  const bool print = AnalysisControl.InputPrintFlag == 0;
  for (int n = 1; n <= N; ++n) {
    if (nodeTable[n - 1] < 0) continue;
    // Zero and negative system numbers both print as 0 and leave the values unrotated.
    const int s = systems[n - 1] > 0 ? systems[n - 1] : 0;
    double d[6] = {0, 0, 0, 0, 0, 0};
    for (int j = 0; j < dof; ++j) {
      const int e = id[6 * static_cast<int64_t>(n - 1) + j];
      // Equation -3 reads Prescribed[3]; a number beyond NPRE leaves the value at zero.
      if (e > 0) d[j] = U[e - 1];
      else if (e < 0 && -e <= EquationTables.NPRE) d[j] = EquationTables.Prescribed[-e];
    }
    // The strict comparison keeps the first node on a tie, and the sign is kept: -0.5 at node 4
    // followed by 0.5 at node 9 leaves -0.5 and node 4.
    if (modex == 0)
      for (int j = 0; j < dof; ++j)
        if (std::fabs(d[j]) > std::fabs(mx[j])) {
          mx[j] = d[j];
          mnode[j] = n;
        }
    if (printing && print && InNodeRanges(n)) {
      char l[5 + 4 + 1 + 6 * 13 + 1];
      char* at = PutFieldI(PutFieldI(l, n, 5), s, 4);
      *at++ = ' ';
      for (int j = 0; j < dof; ++j) at = PutFieldE(at, d[j], 13, 5);
      *at = '\0';
      WriteUnitLine(UnitListing, l);
    }
    double* pos = coordinates + 3 * static_cast<int64_t>(n - 1);
    // Turning to global components comes after the row and the maxima, so those show the node's
    // own system while the files and the coordinate update get global values.
    if (s > 0) {
      double T[9];
      NodalMatrix(s, pos, T);
      const int m = dof == 2 ? 2 : 3;
      for (int part = 0; part < (dof == 6 ? 2 : 1); ++part) {
        double v[3] = {0, 0, 0}, g[3] = {0, 0, 0};
        for (int a = 0; a < m; ++a) v[a] = d[3 * part + a];
        for (int a = 0; a < m; ++a)
          for (int b = 0; b < m; ++b) g[a] += T[b + 3 * a] * v[b];  // T-transposed
        for (int a = 0; a < m; ++a) d[3 * part + a] = g[a];
      }
    }
    // The energy takes the first 8 bytes and each node six doubles, so node 3 starts at 8 + 96 =
    // 104. Skipped nodes keep their place, and unused directions are written as zero.
    const int64_t nodePos = blockPos + 8 + 48 * static_cast<int64_t>(n - 1);
    if ((modex == 0 || modex == 4) && AnalysisControl.PrintOptions[0] > 0) WriteBlock(UnitDisplacements, d, nodePos, 48);
    // Changes the caller's coordinates, so whatever uses them afterwards sees the displaced shape.
    // Limiting it to k = 1 keeps later cases from adding their displacements too.
    if ((modex == 0 || modex == 4) && AnalysisControl.IPDLT == 1 && k == 1) {
      pos[0] += d[0];
      pos[1] += d[1];
      if (dof > 2) pos[2] += d[2];
    }
    if (modex == 2 && AnalysisControl.PrintOptions[0] > 0) WriteBlock(UnitBuckling, d, nodePos, 48);
  }
  if (modex == 0) {
    std::memcpy(StaticOutputState.MaxValue, mx, sizeof mx);
    std::memcpy(StaticOutputState.MaxNode, mnode, sizeof mnode);
    std::string a = " DISMAX", b = "  (ABS)   ";
    for (int j = 0; j < dof; ++j) {
      a += "     " + FieldI(mnode[j], 8);
      b += FieldE(mx[j], 13, 5);
    }
    line(a);
    line(b);
  }
}

namespace {

// The records of one node for the force balance, as read from the nodal stress file.
struct BalanceNode {
  int Node = 0;
  // An index rather than a pointer, because the list can move in memory as later nodes' records
  // are added.
  size_t First = 0;  // its records in the chunk's record list
  int Count = 0;
};

// The lines of one node's balance: the load, one line per element record, and the total or
// the reaction; none when the node has no record naming an element.
void FormatBalanceNode(int n, const NodeStressRecord* records, int count, const double* applied,
                       const double* coordinates, const int32_t* systems, const int32_t* id,
                       const int32_t* elementTable, int k, int N, int dof, double tol, std::string& text) {
  const int s = systems[n - 1];
  double T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (s > 0) NodalMatrix(s, coordinates + 3 * static_cast<int64_t>(n - 1), T);
  double L[6] = {0, 0, 0, 0, 0, 0};
  // Several threads search the map at once, which holds only while nothing changes it during the
  // balance.
  const auto support = SupportLoads.find(static_cast<int64_t>(k - 1) * N + n);
  for (int j = 0; j < dof; ++j) {
    const int e = id[6 * static_cast<int64_t>(n - 1) + j];
    if (e > 0) L[j] = applied[e - 1];
    else if (support != SupportLoads.end()) L[j] = support->second[j];  // loads on supports count too
  }
  // Each line is put together in `l` and added to `text` ended by a zero byte.
  char l[256];
  // At full field widths the longest line, a gap element's, takes 6 + 6 + 1 + 4 + 1 + 6 * 15 = 108
  // characters, well within the buffer.
  const auto endLine = [&](const char* end) {
    text.append(l, static_cast<size_t>(end - l));
    text.push_back('\0');
  };
  char* at = PutFieldI(l, n, 6);
  std::memcpy(at, "       LOAD-V ", 14);
  at += 14;
  for (int j = 0; j < dof; ++j) at = PutFieldE(at, L[j], 12, 4);
  endLine(at);
  const size_t loadLineEnd = text.size();
  double sum[6];
  // The sum starts from the applied load, so adding the element forces leaves what the support has
  // to supply, with opposite sign.
  std::memcpy(sum, L, sizeof sum);
  int printed = 0;
  for (int i = 0; i < count; ++i) {
    const NodeStressRecord& rec = records[i];
    const int e = rec.Element;
    // A record naming no existing element is left out of both the lines and the sum.
    if (e < 1 || e > ModelCounts.HighestElement) continue;
    double f[6] = {0, 0, 0, 0, 0, 0};
    for (int j = 0; j < dof; ++j) f[j] = rec.Force[j];
    // The loads are in the node's system, so the element forces are turned into it before they are
    // added. This applies T itself, the reverse of the turn in WriteDisplacements.
    if (s > 0) {
      for (int part = 0; part < (dof > 3 ? 2 : 1); ++part) {
        const int m = dof == 2 ? 2 : 3;
        double v[3] = {0, 0, 0}, out[3] = {0, 0, 0};
        for (int a = 0; a < m; ++a) v[a] = f[3 * part + a];
        for (int a = 0; a < m; ++a)
          for (int b = 0; b < m; ++b) out[a] += T[a + 3 * b] * v[b];
        for (int a = 0; a < m; ++a) f[3 * part + a] = out[a];
      }
    }
    const int group = elementTable[ElementRecordWords * static_cast<int64_t>(e - 1)];
    // A group number outside the table gives type 0, and a type without a word prints blanks.
    const int type = (group >= 1 && group <= MaxElementGroups) ? EngineElementGroups[group].ElementGroupType : 0;
    const char* word = ElementGroupWords[std::clamp(type, 0, 10)];
    if (word == nullptr) word = "";
    std::memset(l, ' ', 6);
    at = PutFieldI(l + 6, e, 6);
    *at++ = ' ';
    // The group's word in 4 (gap) or 6 columns, filled with blanks.
    const int width = type == GroupGap ? 4 : 6;
    for (int c = 0; c < width; ++c) {
      *at++ = *word != '\0' ? *word : ' ';
      if (*word != '\0') ++word;
    }
    *at++ = ' ';
    if (type == GroupGap) {
      for (int j = 0; j < dof; ++j) at = PutFieldE(at, f[j], 15, 8);
    } else {
      for (int j = 0; j < dof; ++j) at = PutFieldE(at, f[j], 12, 4);
    }
    endLine(at);
    for (int j = 0; j < 6; ++j) sum[j] += f[j];
    ++printed;
  }
  if (printed == 0) {
    // The load line alone stands in the listing when no record names an element.
    text.resize(loadLineEnd);
    return;
  }
  std::memset(l, ' ', 13);
  std::memcpy(l + 13, s < 0 ? "TOTAL  " : "REAC-F ", 7);
  at = l + 20;
  if (s < 0) {
    for (int j = 0; j < dof; ++j) at = PutFieldE(at, sum[j], 12, 4);
  } else {
    // A load of 40 and element forces of -250 sum to -210, printed as a reaction of 210.
    // Remainders within the tolerance print as zero.
    for (int j = 0; j < dof; ++j) at = PutFieldE(at, std::fabs(sum[j]) <= tol ? 0.0 : -sum[j], 12, 4);
  }
  endLine(at);
}

}  // namespace

void NodalForceBalance(int k, const double* applied, const double* coordinates, const int32_t* systems,
                       const int32_t* id, const int32_t* elementTable, int32_t* p) {
  const int N = ModelCounts.HighestNode;
  const int dof = Dof();
  // With a largest load of 1000 the tolerance is about 1e-6; with no load it is zero and only an
  // exact zero passes.
  const double tol = static_cast<double>(1.0E-9f) * StaticOutputState.LargestLoad;
  WriteUnitLine(UnitListing, "");
  WriteUnitLine(UnitListing, "");
  WriteUnitLine(UnitListing, " N O D A L    F O R C E    B A L A N C E");
  WriteUnitLine(UnitListing, "");
  WriteUnitLine(UnitListing, "  NODE   NEL  TYPE        FX          FY          FZ          MX          MY          MZ");
  // The caller's area p is overwritten with one offset per node, counted from the case's start C;
  // a negative one marks a node without records.
  if (N > 0) ReadBlock(UnitNodalStresses, p, 245, 4LL * N);
  const int caseNumber = LoadCaseControl.CaseNumbers[std::clamp(k, 1, MaxLoadSlots)];
  const int64_t C = (caseNumber >= 1 && caseNumber <= 51) ? StressCaseTable[caseNumber] : 0;
  // Nodes go in chunks: their records are read on this thread, their lines are formed on the
  // engine's threads, piece by piece, and written here in node order, so the listing is the
  // same whatever the thread count.
  constexpr int kPieceNodes = 1024;
  // With 8 threads there are 32 pieces, so a chunk covers up to 32768 nodes, which bounds the
  // records and text held at once.
  const int pieces = std::max(1, EngineThreadCount()) * 4;
  std::vector<BalanceNode> nodes;
  std::vector<NodeStressRecord> records;
  std::vector<std::string> texts(static_cast<size_t>(pieces));
  std::vector<size_t> pieceFirst(static_cast<size_t>(pieces) + 1);
  for (int n0 = 1; n0 <= N; n0 += kPieceNodes * pieces) {
    const int n1 = std::min(N, n0 + kPieceNodes * pieces - 1);
    nodes.clear();
    records.clear();
    for (int n = n0; n <= n1; ++n) {
      if (p[n - 1] < 0) continue;
      int32_t count = 0;
      ReadBlock(UnitNodalStresses, &count, C + p[n - 1], 4);
      // A node without records gets no line at all, not even its load.
      if (count <= 0) continue;
      BalanceNode b;
      b.Node = n;
      b.First = records.size();
      b.Count = count;
      // The entries lie one after the other, each a packed record of 116 bytes.
      records.resize(records.size() + static_cast<size_t>(count));
      // The address is taken after the resize, which may have moved the list. The count's own 4
      // bytes come before the records.
      ReadBlock(UnitNodalStresses, records.data() + b.First, C + p[n - 1] + 4,
                static_cast<int64_t>(sizeof(NodeStressRecord)) * count);
      nodes.push_back(b);
    }
    const int used = static_cast<int>(std::min<size_t>(static_cast<size_t>(pieces), nodes.size()));
    // Ten nodes in 4 pieces give bounds 0, 2, 5, 7, 10. The divisor of at least 1 covers a chunk
    // without nodes.
    for (int q = 0; q <= used; ++q) pieceFirst[q] = nodes.size() * q / std::max(1, used);
    // Each piece writes only its own text and reads the rest, so no lock is needed.
    ParallelFor(used, [&](int q) {
      std::string& text = texts[q];
      text.clear();
      for (size_t i = pieceFirst[q]; i < pieceFirst[q + 1]; ++i) {
        const BalanceNode& b = nodes[i];
        FormatBalanceNode(b.Node, records.data() + b.First, b.Count, applied, coordinates, systems, id, elementTable,
                          k, N, dof, tol, text);
      }
    });
    // Only the pieces used are written, since texts beyond them can still hold lines of an earlier
    // chunk.
    for (int q = 0; q < used; ++q) {
      const std::string& text = texts[q];
      for (size_t from = 0; from < text.size(); from += std::strlen(text.data() + from) + 1)
        WriteUnitLine(UnitListing, text.data() + from);
    }
  }
}
