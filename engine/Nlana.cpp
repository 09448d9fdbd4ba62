// Nonlinear static analysis: stepping, Newton-Raphson iteration with automatic refinement, the
// nonlinear element loop, and the restart database and step result files.
#include "engine/Nlana.h"
#include "engine/fmain.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "elements/elements.h"
#include "engine/Assembly.h"
#include "engine/Colsol.h"
#include "engine/ElementThreads.h"
#include "engine/Equations.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/Parallel.h"
#include "engine/Results.h"
#include "engine/SparseSolver.h"
#include "engine/StaticOutput.h"
#include "engine/solver_services.h"

NonlinearRunState NonlinearRun;

namespace {

// The small limits of the stepping, single-precision values widened.
constexpr double kNormFloor = static_cast<double>(1.0e-12f);
constexpr double kStepEnd = static_cast<double>(1.0e-9f);
constexpr double kMaxLoadSteps = 100000.0;  // the most load steps a run may ask for
constexpr double kWarningNorm = static_cast<double>(0.1f);
constexpr double kDefaultTolerance = static_cast<double>(1.0e-5f);
constexpr int kBase = 3;
constexpr int UnitElementStates = 29;   // "TMP.NST"

// Positions of the ".NLU" file.
int64_t NluStepIndex = 0, NluFirstBlock = 0;
// The ".NLS" step areas: first area and the node position table.
int64_t NlsFirstArea = 0, NlsNodeTable = 0;

void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }
void Status(const std::string& text, int row, int column = 8) {
  ShowStatusLine(text.c_str(), static_cast<int>(text.size()), kBase + row, column, 0, 0);
}

int Dofs() { return std::clamp<int>(ModelCounts.ModelDofCount > 0 ? ModelCounts.ModelDofCount : 6, 1, 6); }

bool InNodeRanges(int n) {
  if (PrintRanges.NodeCount <= 0) return true;
  for (int i = 1; i <= std::min<int>(PrintRanges.NodeCount, MaxPrintRanges); ++i)
    if (n >= PrintRanges.Node[i][0] && n <= PrintRanges.Node[i][1]) return true;
  return false;
}

bool InElementRanges(int e) {
  if (PrintRanges.ElementCount <= 0) return true;
  for (int i = 1; i <= std::min<int>(PrintRanges.ElementCount, MaxPrintRanges); ++i)
    if (e >= PrintRanges.Element[i][0] && e <= PrintRanges.Element[i][1]) return true;
  return false;
}

// ---- element states ------------------------------------------------------------------------

// One copy of the element states: the records, and the layer states of layered shell points
// (by element number, empty until the element keeps some).
struct ElementStateCopy {
  std::vector<unsigned char> Records;
  std::vector<std::vector<double>> Layers;
};
struct ElementStateTables {
  ElementStateCopy Current, FormulationStart, StepStart;
  int Highest = 0;
  int ReadFromStart = 0;   // 1 during a formulation of several block passes
};
ElementStateTables States;

unsigned char* StateRecord(std::vector<unsigned char>& t, int nel) {
  return t.data() + static_cast<size_t>(nel - 1) * ElementStateBytes;
}

int ReadStateHook(int nel, unsigned char* record) {
  if (nel < 1 || nel > States.Highest) return 0;
  ElementStateCopy& t = States.ReadFromStart ? States.FormulationStart : States.Current;
  std::memcpy(record, StateRecord(t.Records, nel), ElementStateBytes);
  return 1;
}

int WriteStateHook(int nel, const unsigned char* record) {
  if (nel < 1 || nel > States.Highest) return 0;
  std::memcpy(StateRecord(States.Current.Records, nel), record, ElementStateBytes);
  return 1;
}

int ReadLayerStateHook(int nel, double* values, int count) {
  const ElementStateCopy& t = States.ReadFromStart ? States.FormulationStart : States.Current;
  if (nel < 1 || static_cast<size_t>(nel) >= t.Layers.size() || count < 1) return 0;
  const std::vector<double>& v = t.Layers[static_cast<size_t>(nel)];
  if (v.size() != static_cast<size_t>(count)) return 0;
  std::copy(v.begin(), v.end(), values);
  return 1;
}

int WriteLayerStateHook(int nel, const double* values, int count) {
  if (nel < 1 || nel > States.Highest || count < 1) return 0;
  std::vector<std::vector<double>>& t = States.Current.Layers;
  if (t.size() <= static_cast<size_t>(nel)) t.resize(static_cast<size_t>(States.Highest) + 1);
  t[static_cast<size_t>(nel)].assign(values, values + count);
  return 1;
}

// ---- the element gather --------------------------------------------------------------------

void NodalToGlobal(int node, double* Q) {
  double T[9];
  TransformNodalVector(NodeConstraintSystem(node), &NodeCoordinate(node, 0), 0, T);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) Q[a + 3 * b] = T[b + 3 * a];
}

// Global translation of a node from an equation vector (nodal components).
void NodeTranslation(const NonlinearArrays& a, int node, const double* v, double* out) {
  double d[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j) {
    const int eq = a.Id[6 * static_cast<int64_t>(node - 1) + j];
    if (eq > 0) d[j] = v[eq - 1];
  }
  if (NodeConstraintSystem(node) > 0) {
    double Q[9];
    NodalToGlobal(node, Q);
    for (int i = 0; i < 3; ++i) out[i] = Q[i] * d[0] + Q[i + 3] * d[1] + Q[i + 6] * d[2];
  } else {
    for (int i = 0; i < 3; ++i) out[i] = d[i];
  }
}

// Element values of an equation vector (prescribed values for negative equations when asked),
// turned from the nodal systems into global components.
void GatherValues(const NonlinearArrays&, const double* v, double* out, int nd, bool prescribed) {
  const CurrentElementData& ce = CurrentElement;
  for (int k = 1; k <= nd && k <= MaxElementValues; ++k) {
    const int eq = ce.Lm[k];
    out[k] = 0.0;
    if (eq > 0) out[k] = v[eq - 1];
    else if (eq < 0 && prescribed && -eq <= EquationTables.NPRE) out[k] = EquationTables.Prescribed[-eq];
  }
  const int w = ce.ValuesPerNode;
  if (ce.Nskew <= 0 || w < 1) return;
  for (int i = 1; i <= nd / w && i <= MaxElementNodes; ++i) {
    if (ce.SkewSystem[i] <= 0) continue;
    const double* Q = ce.SkewRotation[i];
    const int m = std::min(w, 3);
    for (int t = 0; t < (w == 6 ? 2 : 1); ++t) {
      double* p = out + (i - 1) * w + 3 * t + 1;
      double r[3] = {0, 0, 0};
      for (int x = 0; x < m; ++x)
        for (int y = 0; y < m; ++y) r[x] += Q[x + 3 * y] * p[y];
      for (int x = 0; x < m; ++x) p[x] = r[x];
    }
  }
}

// Upper triangle by rows after turning the element matrix into the nodal systems.
void PackNodal(double* S, double* packed, int nd, int ndx) {
  const CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  if (ce.Nskew > 0 && w > 0) {
    auto rotateSide = [&](bool rows) {
      for (int i = 1; i <= nd / w; ++i) {
        if (ce.SkewSystem[i] <= 0) continue;
        const double* Q = ce.SkewRotation[i];
        const int m = std::min(w, 3);
        for (int t = 0; t < (w == 6 ? 2 : 1); ++t) {
          const int base = (i - 1) * w + 3 * t;
          for (int other = 0; other < nd; ++other) {
            double v[3], out[3] = {0, 0, 0};
            for (int x = 0; x < m; ++x) v[x] = rows ? S[other * ndx + base + x] : S[(base + x) * ndx + other];
            for (int x = 0; x < m; ++x)
              for (int y = 0; y < m; ++y) out[x] += Q[y + 3 * x] * v[y];
            for (int x = 0; x < m; ++x) (rows ? S[other * ndx + base + x] : S[(base + x) * ndx + other]) = out[x];
          }
        }
      }
    };
    rotateSide(true);
    rotateSide(false);
  }
  int64_t k = 0;
  for (int i = 1; i <= nd; ++i)
    for (int j = i; j <= nd; ++j) packed[k++] = S[static_cast<int64_t>(j - 1) * ndx + (i - 1)];
}

// The spring has no law of its own here: its linear stiffness and the force K u.
void SpringForceToF(const NonlinearArrays& a, const double* S, int nd, int nd2, int skip) {
  CurrentElementData& ce = CurrentElement;
  double f[MaxElementValues + 1] = {};
  for (int i = 1; i <= nd; ++i) {
    double v = 0.0;
    for (int j = 1; j <= nd; ++j) v += S[static_cast<int64_t>(j - 1) * nd2 + (i - 1)] * ce.U[j];
    f[i] = v;
  }
  if (skip != 0) return;
  if (ce.Nskew > 0) RotateElementLoads(f + 1);
  if (InternalForceHeld != nullptr) {
    InternalForceHeld(f, nd);
    return;
  }
  for (int i = 1; i <= nd; ++i)
    if (ce.Lm[i] > 0) a.F[ce.Lm[i] - 1] += f[i];
}

std::vector<int32_t> WorkingNodeTable;
GapWorkTables GapWork;

}  // namespace

void ResetNonlinearRun() {
  NonlinearRun = NonlinearRunState();
  NluStepIndex = NluFirstBlock = NlsFirstArea = NlsNodeTable = 0;
}

// ---- element states --------------------------------------------------------------------------

int PrepareElementStates(int highestElement) {
  States = ElementStateTables();
  const int64_t bytes = static_cast<int64_t>(std::max(0, highestElement)) * ElementStateBytes;
  // Three copies are kept; beyond this the run is refused rather than swapped.
  if (3 * bytes > (int64_t{3} << 30)) return 0;
  States.Highest = highestElement;
  States.Current.Records.assign(static_cast<size_t>(bytes), 0);
  States.FormulationStart.Records.assign(static_cast<size_t>(bytes), 0);
  States.StepStart.Records.assign(static_cast<size_t>(bytes), 0);
  NonlinearElement.ReadState = &ReadStateHook;
  NonlinearElement.WriteState = &WriteStateHook;
  NonlinearElement.ReadLayerState = &ReadLayerStateHook;
  NonlinearElement.WriteLayerState = &WriteLayerStateHook;
  return 1;
}

void ClearElementStates() {
  for (ElementStateCopy* c : {&States.Current, &States.FormulationStart, &States.StepStart}) {
    std::fill(c->Records.begin(), c->Records.end(), 0);
    c->Layers.clear();
  }
}

void FreeElementStates() {
  States = ElementStateTables();
  NonlinearElement.ReadState = nullptr;
  NonlinearElement.WriteState = nullptr;
  NonlinearElement.ReadLayerState = nullptr;
  NonlinearElement.WriteLayerState = nullptr;
}

// ---- restart database and result files ------------------------------------------------------

void WriteRestartSlot(int unit, int slot, const double* v, int neq) {
  if (neq > 0) WriteBlock(unit, v, 1 + static_cast<int64_t>(slot) * 8 * neq, 8LL * neq);
}

void ReadRestartSlot(int unit, int slot, double* v, int neq) {
  if (neq > 0) ReadBlock(unit, v, 1 + static_cast<int64_t>(slot) * 8 * neq, 8LL * neq);
}

int64_t NonlinearStepIndexPosition() { return NluStepIndex; }
int64_t NonlinearBlockPosition(int j) {
  return NluFirstBlock + static_cast<int64_t>(j) * (48LL * ModelCounts.HighestNode + 8);
}

int CreateNonlinearDisplacementFile(const char* name, int, int unit, int& status, const int32_t* nodeTable) {
  status = 0;
  int err = 0;
  if (!OpenBlockFile(name, unit, err) || err) {
    status = 1;
    return 0;
  }
  const int64_t n = ModelCounts.HighestNode, s = std::max(1, NonlinearControl.NLSTP);
  NluStepIndex = 41 + 4 * n;
  NluFirstBlock = 41 + 4 * n + 4 * s;
  if (NluFirstBlock > INT32_MAX) {
    status = 1;
    return 0;
  }
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, 0, static_cast<int32_t>(s), 0,
                         Skyline.NEQ, 1, 41, static_cast<int32_t>(NluStepIndex), static_cast<int32_t>(NluFirstBlock)}};
  WriteBlock(unit, &h, 1, sizeof h);
  if (n > 0) WriteBlock(unit, nodeTable, 41, 4 * n);
  return 1;
}

int CreateNonlinearStressFile(const char* name, int, int unit, int& status, int32_t* p, const int32_t* counts) {
  status = 0;
  int err = 0;
  if (!OpenBlockFile(name, unit, err) || err) {
    status = 1;
    return 0;
  }
  const int64_t n = ModelCounts.HighestNode, s = std::max(1, NonlinearControl.NLSTP);
  int64_t A = 0;
  for (int64_t i = 0; i < n; ++i) {
    p[i] = 0;
    if (counts[i] >= 0) {
      p[i] = static_cast<int32_t>(std::min<int64_t>(A, INT32_MAX));
      A += 4 + 116LL * counts[i];
    }
  }
  NlsNodeTable = 41 + 4 * s;
  NlsFirstArea = 41 + 4 * s + 4 * n;
  NonlinearRun.StressAreaSize = A;
  // The header and the step index name their positions in 32 bits.
  if (NlsFirstArea + s * A > INT32_MAX) {
    status = 1;
    return 0;
  }
  ResultFileHeader h = {{static_cast<int32_t>(n), ModelCounts.HighestElement, static_cast<int32_t>(s),
                         static_cast<int32_t>(s), static_cast<int32_t>(A), Skyline.NEQ, 10, 41,
                         static_cast<int32_t>(NlsNodeTable), static_cast<int32_t>(NlsFirstArea)}};
  WriteBlock(unit, &h, 1, sizeof h);
  std::vector<int32_t> index(static_cast<size_t>(s));
  for (int64_t k = 1; k <= s; ++k) index[static_cast<size_t>(k - 1)] = static_cast<int32_t>(NlsFirstArea + (k - 1) * A);
  WriteBlock(unit, index.data(), 41, 4 * s);
  if (n > 0) WriteBlock(unit, p, NlsNodeTable, 4 * n);
  std::vector<unsigned char> area(static_cast<size_t>(A), 0);
  for (int64_t i = 0; i < n; ++i)
    if (counts[i] >= 0) std::memcpy(area.data() + p[i], &counts[i], 4);
  for (int64_t k = 1; k <= s && A > 0; ++k) WriteBlock(unit, area.data(), NlsFirstArea + (k - 1) * A, A);
  return 1;
}

void WriteNonlinearDisplacements(const double* U, int mode, double loadFactor, const int32_t* systems,
                                 const int32_t* id, const int32_t* nodeTable, int64_t position) {
  const int N = ModelCounts.HighestNode;
  const int dof = Dofs();
  if (mode == 1) WriteBlock(UnitNonlinearDisplacements, &loadFactor, position, 8);
  else List(" NODE  NCS     X-DIS        Y-DIS        Z-DIS        X-ROT        Y-ROT        Z-ROT");
  const bool print = AnalysisControl.InputPrintFlag == 0;
  for (int n = 1; n <= N; ++n) {
    if (nodeTable[n - 1] < 0) continue;
    double d[6] = {0, 0, 0, 0, 0, 0};
    for (int j = 0; j < dof; ++j) {
      const int e = id[6 * static_cast<int64_t>(n - 1) + j];
      if (e > 0) d[j] = U[e - 1];
      else if (e < 0 && -e <= EquationTables.NPRE) d[j] = EquationTables.Prescribed[-e];
    }
    if (mode == 1) {
      WriteBlock(UnitNonlinearDisplacements, d, position + 8 + 48 * static_cast<int64_t>(n - 1), 48);
    } else if (print && InNodeRanges(n)) {
      std::string l = FieldI(n, 5) + FieldI(systems[n - 1] > 0 ? systems[n - 1] : 0, 4) + " ";
      for (int j = 0; j < dof; ++j) l += FieldE(d[j], 13, 5);
      List(l);
    }
  }
}

// ---- the norm and the decisions ---------------------------------------------------------------

void ConvergenceNorm(const double* R, const double* F, double* residual, double loadFactor, double tolerance,
                     int& converged, int n, double& norm) {
  double D = 0.0, Nsum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double f = loadFactor * R[i];
    residual[i] = f - F[i];
    D += f * f;
    Nsum += residual[i] * residual[i];
  }
  norm = D > kNormFloor ? std::sqrt(Nsum / D) : Nsum;
  converged = norm <= tolerance ? 1 : 0;
}

NoConvergenceAction DecideNoConvergence(int level, int nauto, int convergenceState, int maxIterations,
                                        double errorNorm) {
  if (level < nauto) return RefineStep;
  if (convergenceState == 0 && maxIterations > 1) return errorNorm < kWarningNorm ? AcceptWithWarning : StopLoadCase;
  if (convergenceState == -1) return StopLoadCase;
  return AcceptStep;
}

// ---- the element loop ---------------------------------------------------------------------------

// The coordinates of CurrentElement's nodes: the input ones, moved by the displacements under
// geometric nonlinearity; and their nodal systems (the rotations only when asked: the survey of
// the threaded loop needs no more than the axes).
void NonlinearCoordinates(const NonlinearArrays& a, int nodesWithValues, bool rotations) {
  CurrentElementData& ce = CurrentElement;
  NonlinearElementWords& nw = NonlinearElement;
  ce.Nskew = 0;
  for (int k = 1; k <= 10; ++k) {
    const int node = ce.Nodes[k];
    ce.SkewSystem[k] = 0;
    const bool real = node >= 1 && node <= ModelCounts.HighestNode;
    double u[3] = {0, 0, 0}, du[3] = {0, 0, 0};
    if (real && nw.GeometricNonlinear) {
      NodeTranslation(a, node, a.U, u);
      NodeTranslation(a, node, a.DU, du);
    }
    for (int j = 0; j < 3; ++j) {
      const double x = real ? NodeCoordinate(node, j) : 0.0;
      nw.InputCoord[3 * (k - 1) + j] = x;
      ce.Coord[3 * (k - 1) + j] = x + u[j];
      nw.PreviousCoord[3 * (k - 1) + j] = x + u[j] - du[j];
    }
    if (real && k <= nodesWithValues && NodeConstraintSystem(node) > 0) {
      ce.SkewSystem[k] = NodeConstraintSystem(node);
      if (rotations) NodalToGlobal(node, ce.SkewRotation[k]);
      ++ce.Nskew;
    }
  }
}

int NonlinearElementSetup(NonlinearArrays& a, int e, int& nd, int& nd2) {
  CurrentElementData& ce = CurrentElement;
  NonlinearElementWords& nw = NonlinearElement;
  // The nonlinear loop runs phases 1 and 2 only, so the block skip is that of the linear one.
  const int skip = SetElementEquations(a.Id, e, nd, nd2);
  const int32_t* row = ElementRecord(e);
  const int type = ce.GroupType;
  const int w = ce.ValuesPerNode;
  const int nodesWithValues = w > 0 ? std::min(nd / w, 10) : 0;
  if (skip == 1 && type != GroupGap) return 1;

  FillElementProperty();
  FillElementMaterial();
  const EngineMaterialRecord& mt = EngineMaterials[std::clamp<int>(ce.MaterialSet, 0, MaxMaterialSets)];
  nw.ET = mt.ETAN;
  nw.SIGY = mt.YDS;

  NonlinearCoordinates(a, nodesWithValues, true);
  SetElementAxes();
  if (ce.Iec >= 0) {
    double c[3] = {0, 0, 0};
    int count = 0;
    for (int k = 1; k <= ce.Enod; ++k)
      if (ce.Nodes[k] > 0) {
        for (int j = 0; j < 3; ++j) c[j] += ce.Coord[3 * (k - 1) + j];
        ++count;
      }
    if (count > 0)
      for (double& v : c) v /= count;
    TransformNodalVector(ce.Iec, c, 0, ce.Ecs);
    // A shell's coordinate system is laid on the element: its normal becomes the third axis.
    if (type == GroupShell) DirectionCosines(ce.Ecs, ce.T);
  }
  if (type == GroupShell) SetShellLayerTable(ShellMaterialWords, nullptr, 0);

  // Temperatures of load case 1, scaled by the load factor.
  nw.MeanTemperature = 0.0;
  for (int i = 0; i <= MaxElementNodes; ++i) nw.Temperature[i] = 0.0;
  if (LoadReader.Slots[1].Thermal) {
    double sum = 0.0;
    int count = 0;
    for (int i = 1; i <= ce.Enod; ++i) {
      const int node = ce.Nodes[i];
      if (node < 1 || node > ModelCounts.HighestNode) continue;
      LoadRecord r;
      if (ReadLoadRecordShared(1, node, r)) nw.Temperature[i] = r.Temperature * nw.LoadFactor;
      sum += nw.Temperature[i];
      ++count;
    }
    nw.MeanTemperature = count > 0 ? sum / count : 0.0;
  }
  ce.PrintFlag = AnalysisControl.InputPrintFlag == 1 ? 0 : (InElementRanges(e) ? 1 : 0);
  if (ElementPhase == 2 && type != GroupMass && ce.PrintFlag) {
    std::string head = "  NEL =" + FieldI(e, 6) + ",  EG =" + FieldI(row[0], 4) + ",  MP =" + FieldI(row[1], 4) +
                       ",  GP =" + FieldI(row[2], 4) + ",  EC =" + FieldI(row[3], 4) + "   (" +
                       std::string(ElementGroupWords[std::clamp(type, 0, 10)]).substr(0, 7) + ")";
    ListElementHead("");
    ListElementHead(head.c_str());
  }
  // Total displacements and the last correction of the element.
  std::fill(ce.U, ce.U + MaxElementMatrix * 2 + 1, 0.0);
  std::fill(nw.DU, nw.DU + MaxElementMatrix * 2 + 1, 0.0);
  GatherValues(a, a.U, ce.U, nd, true);
  GatherValues(a, a.DU, nw.DU, nd, false);
  return skip;
}

namespace {

// What the nonlinear loop did with an element.
struct NonlinearElementRun {
  int Reached = 0;  // the element was set up (its state then carries over to the next)
  int Matrix = 0;   // its routine formed a matrix to assemble (S, nd2 x nd2)
  int Type = 0, Nd = 0, Nd2 = 0;
  char Stop[128] = {};  // the text of an element that stops the run
};

// Element e of the nonlinear loop: sets it up and runs its routine with the work area S. The
// internal force goes to a.F (or to InternalForceHeld), the stress records to the node table.
void RunNonlinearElement(NonlinearArrays& a, int e, bool gapPass, double* S, int32_t* nodeTable,
                         NonlinearElementRun& r) {
  const int32_t* row = ElementRecord(e);
  const int group = row[ElemGroup];
  if (group < 1 || group > MaxElementGroups) return;
  const int type = EngineElementGroups[group].ElementGroupType;
  if (type < 1 || EngineElementGroups[group].ENOD < 1) return;
  if (type == GroupMass) return;  // a mass has no stiffness and no internal force
  if (type == GroupGap && !gapPass) return;
  int nd = 0, nd2 = 0;
  int skip = NonlinearElementSetup(a, e, nd, nd2);
  if (skip == 1 && type != GroupGap) return;
  r.Reached = 1;
  r.Type = type;
  r.Nd = nd;
  r.Nd2 = nd2;
  if (nd < 1 || nd > MaxElementValues) return;
  int lowest = INT_MAX;
  for (int k = 1; k <= nd; ++k)
    if (CurrentElement.Lm[k] > 0) lowest = std::min(lowest, static_cast<int>(CurrentElement.Lm[k]));
  NonlinearElement.ModeRecordPass = ElementPhase != 1 || lowest >= AssemblyState.FirstLow ? 1 : 0;
  const int npackCount = nd * (nd + 1) / 2;
  double* R = S + static_cast<int64_t>(nd2) * nd2 + npackCount;
  if (static_cast<int64_t>(nd2) * nd2 + npackCount + nd2 > SolverAreas.ElementWorkDoubles) {
    std::snprintf(r.Stop, sizeof r.Stop, " STOP - Element %d: its matrices do not fit the element work area", e);
    return;
  }
  int nel = e, npack = npackCount, ok = 1;
  switch (type) {
    case GroupPlane:
      ok = NonlinearPlaneElement(nel, npack, a.F, S, nd, nd2, skip, nodeTable);
      break;
    case GroupSolid:
      ok = NonlinearSolidElement(nel, npack, a.F, S, nd, nd2, skip, nodeTable);
      break;
    case GroupBeam:
      ok = NonlinearBeamElement(nel, npack, a.F, S, nd, nd2, skip, nodeTable);
      break;
    case GroupShell:
      ok = NonlinearShellElement(nel, npack, a.F, S, nullptr, nd, nd2, skip, nodeTable);
      break;
    case GroupGap: {
      for (int i = 1; i <= 16; ++i) CurrentElement.NodalStress[i] = 0.0;
      const double* previous = NonlinearElement.GeometricNonlinear ? NonlinearElement.PreviousCoord : nullptr;
      NonlinearGapElement(nel, nd, previous);
      if (ElementPhase == 2) WriteNonlinearStressRecord(nel, UnitNonlinearStresses, nodeTable);
      return;
    }
    case GroupSpring: {
      int reuse = 0, lc = 1;
      for (int i = 0; i < nd2; ++i) R[i] = 0.0;
      SpringElementGroup(nel, reuse, npack, S, nd, nd2, R, lc, nodeTable);
      if (ElementPhase == 1) SpringForceToF(a, S, nd, nd2, skip);
      break;
    }
    default:
      ok = NonlinearTrussElement(nel, npack, a.F, S, nd, nd2, skip, nodeTable);
      break;
  }
  if (!ok) {
    std::snprintf(r.Stop, sizeof r.Stop,
                  " STOP - Element %d (group %d): its state does not fit the element state record", e, group);
    return;
  }
  r.Matrix = ElementPhase == 1 ? 1 : 0;
}

// ---- the nonlinear element loop on the engine's threads -------------------------------------
// As the linear loop (engine/Assembly.cpp): chunks of ElementChunkSize elements run on the
// threads with their own element state, holding back their file writes, listing lines, nodal
// stress entries and gap rows, and here also their internal forces and packed matrices; the
// calling thread applies them in element order, so F, the blocks and every file are the
// one-thread loop's. The element states are written in place: each element reads and writes
// only its own record (and layer states), whose table is sized before the elements run.
//
// Every element loads its property set and material anew, so a chunk takes over less than in
// the linear loop: the section a beam of given values keeps from the last one computed from a
// shape, the axes when its first three points are in line, and the nodal stress values its
// routine leaves unset. The calling thread finds the elements that set them last, the thread
// sets those up again before its first element, and the unset stress values are filled in by
// the calling thread. The thread that ran the last element hands its element state back, so
// the calling thread leaves the loop as the one-thread loop does.

struct NonlinearSurveyed {
  int Reached = 0, Type = 0;
  int Shaped = 0;   // a beam whose section is computed from its shape
  int AxesSet = 0;  // its axes come from its points
  int SecondNode = 0;
};

// The last elements, before a place in the loop, that set what the next element takes over.
struct NonlinearCarried {
  int Previous = 0;
  int Beam = 0, ShapedBeam = 0;
  int Axes = 0;
};

// The element state the calling thread hands the threads, and the last element's thread back.
struct NonlinearElementState {
  CurrentElementData Element;
  NonlinearElementWords Words;
  ShellSectionData Shell;
  ShapeFunctionData Shape;
  void Take() {
    Element = CurrentElement;
    Words = NonlinearElement;
    Shell = ShellSection;
    Shape = ShapeFunctionValues;
  }
  void Give() const {
    CurrentElement = Element;
    NonlinearElement = Words;
    ShellSection = Shell;
    ShapeFunctionValues = Shape;
  }
};

void SurveyNonlinearElement(const NonlinearArrays& a, int e, bool gapPass, NonlinearSurveyed& s) {
  s = NonlinearSurveyed{};
  const int32_t* row = ElementRecord(e);
  const int group = row[ElemGroup];
  if (group < 1 || group > MaxElementGroups) return;
  const int type = EngineElementGroups[group].ElementGroupType;
  if (type < 1 || EngineElementGroups[group].ENOD < 1 || type == GroupMass) return;
  if (type == GroupGap && !gapPass) return;
  int nd = 0, nd2 = 0;
  if (SetElementEquations(a.Id, e, nd, nd2) == 1 && type != GroupGap) return;
  const CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  NonlinearCoordinates(a, w > 0 ? std::min(nd / w, 10) : 0, false);
  s.Reached = 1;
  s.Type = type;
  s.Shaped = type == GroupBeam && ce.Op[1] >= 0;
  s.SecondNode = ce.Nodes[2];
  s.AxesSet = SetElementAxes();
}

// Puts this thread's element state where the one-thread loop has it after the elements `from`
// names: they are set up again as far as the carried state needs, nothing is run.
void TakeNonlinearCarried(const NonlinearArrays& a, const NonlinearElementState& start, const NonlinearCarried& from) {
  start.Give();
  int nd = 0, nd2 = 0;
  if (from.ShapedBeam != 0 && from.ShapedBeam != from.Beam) {
    SetElementEquations(a.Id, from.ShapedBeam, nd, nd2);
    FillElementProperty();
  }
  if (from.Beam != 0) {
    SetElementEquations(a.Id, from.Beam, nd, nd2);
    FillElementProperty();
  }
  if (from.Axes != 0) {
    SetElementEquations(a.Id, from.Axes, nd, nd2);
    const int w = CurrentElement.ValuesPerNode;
    NonlinearCoordinates(a, w > 0 ? std::min(nd / w, 10) : 0, false);
    SetElementAxes();
  }
}

thread_local ThreadChunk* ForceChunk = nullptr;
thread_local ThreadElement* ForceElement = nullptr;

// The internal force of an element on a thread: its count, then its values.
void HoldInternalForce(const double* f, int nd) {
  if (ForceChunk == nullptr || ForceElement == nullptr || nd < 0) return;
  ForceChunk->Values.push_back(nd);
  ForceChunk->Values.insert(ForceChunk->Values.end(), f + 1, f + 1 + nd);
  ForceElement->ForceCount += nd + 1;
}

thread_local std::vector<double> NonlinearThreadWork;
// The element state at the start of a threaded pass and the one its last element leaves (too
// large for a stack).
NonlinearElementState PassStartState, PassLastState;

void RunNonlinearElementsOnThreads(NonlinearArrays& a, bool gapPass, int32_t* nodeTable) {
  const int E = ModelCounts.HighestElement;
  const int threads = EngineThreadCount();
  const int batch = ElementChunkSize * ChunksPerThread * threads;
  HeldElementHooks hooks;
  // Every element's layer states have their place before the threads write them.
  if (States.Current.Layers.size() < static_cast<size_t>(States.Highest) + 1)
    States.Current.Layers.resize(static_cast<size_t>(States.Highest) + 1);
  NonlinearElementState& start = PassStartState;
  NonlinearElementState& last = PassLastState;
  start.Take();
  NonlinearCarried running;
  int gapRows = GapCount;
  double carried[8 * MaxElementNodes + 1];
  std::copy(CurrentElement.NodalStress, CurrentElement.NodalStress + 8 * MaxElementNodes + 1, carried);
  const size_t room = static_cast<size_t>(MaxElementValues) * MaxElementValues +
                      static_cast<size_t>(MaxElementValues) * (MaxElementValues + 1) / 2 + MaxElementValues;
  std::vector<NonlinearSurveyed> surveyed;
  std::vector<int> rows;
  std::vector<NonlinearCarried> chunkFrom;
  std::vector<ThreadChunk> chunks;
  for (int first = 1; first <= E; first += batch) {
    const int lastOfBatch = std::min(E, first + batch - 1);
    const int count = lastOfBatch - first + 1;
    const int nChunks = (count + ElementChunkSize - 1) / ElementChunkSize;
    surveyed.assign(count, NonlinearSurveyed{});
    rows.assign(count, 0);
    chunkFrom.assign(nChunks, NonlinearCarried{});
    ParallelFor(nChunks, [&](int c) {
      start.Give();
      const int from = first + c * ElementChunkSize, to = std::min(lastOfBatch, from + ElementChunkSize - 1);
      for (int e = from; e <= to; ++e) SurveyNonlinearElement(a, e, gapPass, surveyed[e - first]);
    });
    // In element order: gap rows and the carried state at every chunk's start.
    int lastInBatch = 0;
    for (int i = 0; i < count; ++i) {
      if (i % ElementChunkSize == 0) chunkFrom[i / ElementChunkSize] = running;
      const NonlinearSurveyed& s = surveyed[i];
      if (!s.Reached) continue;
      const int e = first + i;
      if (s.Type == GroupGap) rows[i] = s.SecondNode > 0 && gapRows < MaxGaps ? ++gapRows : 0;
      if (s.Type == GroupBeam) {
        running.Beam = e;
        if (s.Shaped) running.ShapedBeam = e;
      }
      if (s.AxesSet) running.Axes = e;
      running.Previous = e;
      lastInBatch = e;
    }
    chunks.resize(nChunks);
    ParallelFor(nChunks, [&](int c) {
      ThreadChunk& chunk = chunks[c];
      const int from = first + c * ElementChunkSize, to = std::min(lastOfBatch, from + ElementChunkSize - 1);
      chunk.Clear(to - from + 1);
      HoldingChunk holding(chunk);
      if (NonlinearThreadWork.size() < room) NonlinearThreadWork.assign(room, 0.0);
      double* S = NonlinearThreadWork.data();
      DiscardHeldOutput(true);
      TakeNonlinearCarried(a, start, chunkFrom[c]);
      DiscardHeldOutput(false);
      InternalForceHeld = &HoldInternalForce;
      ForceChunk = &chunk;
      for (int e = from; e <= to; ++e) {
        const int i = e - first;
        if (!surveyed[i].Reached) continue;
        ThreadElement& f = chunk.Elements[e - from];
        f.Processed = 1;
        f.IoFirst = chunk.Io.size();
        ForceElement = &f;
        GapRowHold gap;
        gap.Row = rows[i];
        GapRowHeld = &gap;
        NonlinearElementRun r;
        try {
          MarkNodalStressesUnset();
          RunNonlinearElement(a, e, gapPass, S, nodeTable, r);
          std::memcpy(f.Stop, r.Stop, sizeof f.Stop);
        } catch (...) {
          std::snprintf(f.Stop, sizeof f.Stop, " STOP - Element %d could not be formed", e);
        }
        GapRowHeld = nullptr;
        ForceElement = nullptr;
        f.IoCount = chunk.Io.size() - f.IoFirst;
        f.Type = r.Type;
        f.Nd = r.Nd;
        f.Nd2 = r.Nd2;
        if (r.Type == GroupGap) {
          f.GapRow = rows[i];
          f.GapRecorded = gap.Recorded;
          f.Gap = gap.Record;
        }
        // After the force: the nodal stress values it left, then its packed matrix.
        f.ValuesAt = chunk.Values.size();
        const CurrentElementData& ce = CurrentElement;
        chunk.Values.insert(chunk.Values.end(), ce.NodalStress, ce.NodalStress + 8 * MaxElementNodes + 1);
        if (r.Matrix && f.Stop[0] == '\0') {
          const size_t at = chunk.Values.size();
          chunk.Values.resize(at + static_cast<size_t>(r.Nd) * (r.Nd + 1) / 2);
          PackNodal(S, chunk.Values.data() + at, r.Nd, r.Nd2);
          f.HasMatrix = 1;
        }
        std::memcpy(f.Lm, ce.Lm, sizeof f.Lm);
        if (f.Stop[0] != '\0') break;
        // Batches run one after another: the last that reaches an element leaves its state.
        if (e == lastInBatch) last.Take();
      }
      ForceChunk = nullptr;
      InternalForceHeld = nullptr;
    });
    for (int c = 0; c < nChunks; ++c) {
      ThreadChunk& chunk = chunks[c];
      for (size_t k = 0; k < chunk.Elements.size(); ++k) {
        StepProgress();
        const ThreadElement& f = chunk.Elements[k];
        if (!f.Processed) continue;
        for (size_t q = f.IoFirst; q < f.IoFirst + f.IoCount; ++q) ApplyHeldIo(chunk, chunk.Io[q], carried, nodeTable);
        const double* v = chunk.Values.data() + f.ValuesAt;
        // Its internal force, held as segments (count, values) just before ValuesAt.
        for (size_t p = f.ValuesAt - static_cast<size_t>(f.ForceCount); p < f.ValuesAt;) {
          const int nd = static_cast<int>(chunk.Values[p]);
          const double* fv = chunk.Values.data() + p + 1;
          for (int i = 1; i <= nd && i <= MaxElementValues; ++i)
            if (f.Lm[i] > 0) a.F[f.Lm[i] - 1] += fv[i - 1];
          p += static_cast<size_t>(nd) + 1;
        }
        if (f.Stop[0] != '\0') StopRun(f.Stop);
        KeepSetNodalStresses(v, carried);
        if (f.Type == GroupGap && f.GapRow > 0) {
          GapCount = f.GapRow;
          if (f.GapRecorded) {
            GapTable.Row[f.GapRow] = f.Gap;
            GapTableCount = std::max(GapTableCount, f.GapRow);
          }
        }
        if (f.HasMatrix) AssembleElementMatrix(&f.Lm[1], v + 8 * MaxElementNodes + 1, f.Nd);
      }
    }
  }
  if (running.Previous == 0) return;
  // The calling thread's element state as the one-thread loop leaves it.
  last.Give();
  std::copy(carried, carried + 8 * MaxElementNodes + 1, CurrentElement.NodalStress);
}

}  // namespace

void NonlinearElementDispatch(NonlinearArrays& a) {
  SetElementRunControl();
  ElementControl.Numlc = 1;
  ElementControl.StressUnit = UnitNonlinearStresses;
  ElementControl.StressCaseBase = NonlinearElement.StressAreaBase;
  ResetElementReuse();
  double* work = SolverAreas.ElementWork;
  int32_t* nodeTable = WorkingNodeTable.empty() ? nullptr : WorkingNodeTable.data();
  const bool gapPass = ElementPhase == 2 || AssemblyState.FirstLow <= 1;
  const bool threaded =
      ModelCounts.HighestElement > ElementChunkSize && EngineThreadCount() > 1 && ModelRunsOnThreads();
  if (threaded) RunNonlinearElementsOnThreads(a, gapPass, nodeTable);
  for (int e = 1; e <= ModelCounts.HighestElement && !threaded; ++e) {
    StepProgress();
    NonlinearElementRun r;
    RunNonlinearElement(a, e, gapPass, work, nodeTable, r);
    if (r.Stop[0] != '\0') StopRun(r.Stop);
    if (!r.Matrix) continue;
    double* packed = work + static_cast<int64_t>(r.Nd2) * r.Nd2;
    PackNodal(work, packed, r.Nd, r.Nd2);
    AssembleElementMatrix(&CurrentElement.Lm[1], packed, r.Nd);
  }
  if (ElementPhase != 1) return;
  AssembleMultipointTies();
  if (AssemblyState.SparseFormation) CloseSparseAssembly();
  if (AnalysisControl.SoftSpringFlag == 1)
    for (int q = AssemblyState.FirstLow; q <= AssemblyState.LastHigh && q >= 1; ++q)
      *DiagonalEntry(q) += AnalysisControl.SoftSpringValue;
}

void NonlinearStiffnessBlocks(NonlinearArrays& a, int unit, double loadFactor) {
  NonlinearElement.LoadFactor = loadFactor;
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const int row = kBase + 8;
  if (ElementPhase == 2) {
    // Every element once, whatever the blocks.
    AssemblyState.FirstLow = AssemblyState.LastLow = AssemblyState.FirstHigh = 1;
    AssemblyState.LastHigh = a.Neq;
    StartProgress(std::max(1, ModelCounts.HighestElement));
    NonlinearElementDispatch(a);
    return;
  }
  const char* label = "STIFFNESS MATRIX FORMULATION (BLOCK NO.=";
  ShowStatusLine(label, static_cast<int>(std::strlen(label)), row, 8, 0, 0);
  if (SparseSolverActive(unit)) {
    // One pass of every element into the sparse matrix.
    AssemblyState.FirstLow = AssemblyState.FirstHigh = 1;
    AssemblyState.LastLow = AssemblyState.LastHigh = a.Neq;
    StartProgress(std::max(1, ModelCounts.HighestElement));
    ShowStatusLine("  1", 3, row, 26, 0, 0);
    AssemblyState.SparseFormation = 1;
    OpenSparseAssembly(a.Neq);
    NonlinearElementDispatch(a);
    AssemblyState.SparseFormation = 0;
    return;
  }
  StartProgress(((nbk + 1) / 2) * std::max(1, ModelCounts.HighestElement));
  // A later block pass must see the states the formulation started from.
  States.ReadFromStart = nbk > 2 ? 1 : 0;
  if (States.ReadFromStart) States.FormulationStart = States.Current;
  double* slot1 = a.Blocks;
  AssemblyState.Slot1 = slot1;
  AssemblyState.Slot2 = slot1 + B;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  for (int b = nbk; b >= 1; b -= 2) {
    const int k = b > 1 ? 1 : 0;
    std::fill(slot1, slot1 + (k + 1) * B, 0.0);
    AssemblyState.FirstLow = first[b - k];
    AssemblyState.LastLow = first[b - k + 1] - 1;
    AssemblyState.FirstHigh = first[b];
    AssemblyState.LastHigh = first[b + 1] - 1;
    const std::string n = FieldI(b, 3);
    ShowStatusLine(n.c_str(), 3, row, 26, 0, 0);
    NonlinearElementDispatch(a);
    if (nbk > 1) {
      WriteStiffnessBlock(slot1, b - k, B, unit, 1);
      if (k == 1) WriteStiffnessBlock(slot1 + B, b, B, unit, 2);
    }
  }
  States.ReadFromStart = 0;
}

// ---- the stepping -----------------------------------------------------------------------------

namespace {

void TimeStepLine(int step, double loadFactor) {
  List(" TIME STEP NUMBER = " + FieldI(step, 5) + "     LOAD FACTOR = " + FieldE(loadFactor, 12, 4));
}

void StopLine() {
  List("");
  List(" Stop - Problem failed for this load case ");
  List("");
}

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int Factorise(NonlinearArrays& a) {
  Status(" STIFFNESS MATRIX DECOMPOSITION", 8);
  StartProgress(std::max(1, a.Neq));
  std::fill(a.Work, a.Work + a.Neq, 0.0);
  const double t0 = Seconds();
  const int ok = SolveSkyline(a.Blocks, a.SecondBlocks, a.DiagonalPointers, a.Work, a.Pivots, UnitStiffness) == 0;
  NonlinearRun.FactorisationSeconds += Seconds() - t0;
  NonlinearRun.Factorisations += 1;
  return ok;
}

void Solve(NonlinearArrays& a, double* v) {
  ReduceAndBackSubstitute(a.Blocks, a.DiagonalPointers, v, a.Pivots, a.Neq, 1, UnitStiffness);
}

}  // namespace

int NonlinearStatic(NonlinearArrays& a) {
  NonlinearRunState& st = NonlinearRun;
  NonlinearControlRecord& c = NonlinearControl;
  const int neq = a.Neq;
  const int nlstp = std::max(1, c.NLSTP);
  st.StepIncrement = (c.EndTime - c.StartTime) / nlstp;
  const int maxIterations = c.ITERN > 0 ? c.ITERN : 1;
  const double tolerance = c.CTOL < SmallLimit ? kDefaultTolerance : c.CTOL;
  st.StoredStepCount = 0;
  st.RefinementState = -1;
  st.PrintedIteration = 0;
  st.ErrorNorm = 0.0;
  st.Failed = 0;
  st.Formations = st.Factorisations = 0;
  st.FormationSeconds = st.FactorisationSeconds = 0.0;
  NonlinearElement.MaterialNonlinear = c.MaterialNonlinear > 0 ? 1 : 0;
  NonlinearElement.GeometricNonlinear = c.GeometricNonlinear > 0 ? 1 : 0;
  NonlinearElement.NAUTO = c.NAUTO;
  NonlinearWarned.assign(static_cast<size_t>(std::max(0, ModelCounts.HighestElement)) + 1, 0);
  Skyline.NonlinearRun = 1;

  // The element states: "TMP.NST" marks the run; the states themselves are kept in memory.
  OpenDirectUnit(UnitElementStates, "TMP.NST", ElementStateBytes);
  if (!PrepareElementStates(ModelCounts.HighestElement)) {
    CloseAndDeleteUnit(UnitElementStates);
    StopRun(" STOP - The element states of this model do not fit in memory");
  }
  auto finish = [&](int result) {
    CloseAndDeleteUnit(UnitElementStates);
    FreeElementStates();
    Skyline.NonlinearRun = 0;
    return result;
  };

  List("");
  List("");
  List("");
  List(" N O N L I N E A R     A N A L Y S I S ");
  List("");
  List(" D I S P L A C E M E N T S    (LOAD CASE =" + FieldI(LoadCaseControl.CaseNumbers[1], 4) + ")");
  List("");
  if (c.StartTime == 0.0) {
    std::fill(a.U, a.U + neq, 0.0);
    ReadRestartSlot(UnitNonlinearRestart, 0, a.DU, neq);
    for (int i = 0; i < neq; ++i) a.DU[i] *= st.StepIncrement;
    ReadRestartSlot(UnitNonlinearRestart, 1, a.R, neq);
  } else {
    if (!EngineFileExists("TMP.NRD")) {
      // Stepping on from undefined vectors would be meaningless.
      const char* text = " STOP - A continuation run needs the restart file TMP.NRD, which does not exist";
      Status(text, 8);
      List(text);
      WriteUnitLine(UnitSizing, text);
      ErrorFlag = 1;
      st.Failed = 1;
      return finish(0);
    }
    // Read in place: the block file layer would start the file anew.
    const std::string path = ExistingEnginePath("TMP.NRD");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const int64_t bytes = 8LL * neq;
    bool whole = f != nullptr;
    double* slots[3] = {a.DU, a.R, a.U};
    for (int s = 0; s < 3 && whole; ++s)
      whole = fseeko(f, static_cast<off_t>(1 + s * bytes), SEEK_SET) == 0 &&
              std::fread(slots[s], 1, static_cast<size_t>(bytes), f) == static_cast<size_t>(bytes);
    if (f) std::fclose(f);
    for (int s = 0; s < 3 && whole; ++s)
      for (int i = 0; i < neq && whole; ++i) whole = std::isfinite(slots[s][i]);
    if (!whole) {
      const char* text = " STOP - The restart file TMP.NRD does not hold the vectors of this model (too short, or not numbers)";
      Status(text, 8);
      List(text);
      WriteUnitLine(UnitSizing, text);
      ErrorFlag = 1;
      st.Failed = 1;
      return finish(0);
    }
    DeleteEngineFile("TMP.NRD");
  }
  WriteRestartSlot(UnitNonlinearRestart, 2, a.U, neq);
  ClearElementStates();
  std::fill(a.F, a.F + neq, 0.0);
  // The working node table of the stress pass.
  const int NN = ModelCounts.HighestNode;
  WorkingNodeTable.assign(static_cast<size_t>(std::max(1, NN)), 0);

  for (int step = 1; step <= nlstp; ++step) {
    Status("NONLINEAR ANALYSIS          (TIME STEP NO.", 6);
    Status(FieldI(step, 5), 6, 26);
    st.TargetLoadFactor = step * st.StepIncrement + c.StartTime;
    st.CurrentIncrement = st.StepIncrement;
    st.RefinementLevel = 0;
    NonlinearElement.RefinementFlag = 0;
    st.LoadFactor = st.TargetLoadFactor;
    st.PreviousLoadFactor = st.TargetLoadFactor - st.StepIncrement;
    bool restart = false;  // entering at the restart of a refined step
    for (;;) {
      // Predictor.
      if (!restart) {
        if (st.RefinementState == 0) {
          WriteRestartSlot(UnitNonlinearRestart, 2, a.U, neq);
          WriteRestartSlot(UnitNonlinearRestart, 0, a.DU, neq);
          for (int i = 0; i < neq; ++i) a.DU[i] = st.LoadFactor * a.R[i] - a.F[i];
          Solve(a, a.DU);
        }
        // The states a refinement of this (sub-)step goes back to.
        States.StepStart = States.Current;
        List("");
        TimeStepLine(step, st.LoadFactor);
      } else {
        ReadRestartSlot(UnitNonlinearRestart, 2, a.U, neq);
        ReadRestartSlot(UnitNonlinearRestart, 0, a.DU, neq);
        if (st.PreviousLoadFactor < SmallLimit)
          for (int i = 0; i < neq; ++i) a.DU[i] *= st.LoadFactor;
        States.Current = States.StepStart;
        List("");
        List(" PERFORM AUTOMATIC REFINEMENT OF TIME STEP ");
        TimeStepLine(step, st.LoadFactor);
      }
      restart = false;
      st.RefinementState = 0;
      for (int i = 0; i < neq; ++i) a.U[i] += a.DU[i];

      bool accepted = false;
      if (nlstp == 1 && c.ITERN == 0) {
        accepted = true;
      } else {
        st.ConvergenceState = -1;
        for (int it = 1; it <= maxIterations && !accepted; ++it) {
          NonlinearElement.IterationNumber = it;
          if (c.ITERN > 0) st.PrintedIteration = it;
          Status("NEWTON-RAPHSON ITERATION    (ITERATION NO.", 7);
          Status(FieldI(it, 5), 7, 26);
          std::fill(a.F, a.F + neq, 0.0);
          GapCount = 0;
          GapTableCount = 0;
          ElementPhase = 1;
          const double t0 = Seconds();
          NonlinearStiffnessBlocks(a, UnitStiffness, st.LoadFactor);
          st.FormationSeconds += Seconds() - t0;
          st.Formations += 1;
          int converged = 0;
          ConvergenceNorm(a.R, a.F, a.DU, st.LoadFactor, tolerance, converged, neq, st.ErrorNorm);
          st.ConvergenceState = converged;
          // The formed, unfactorised matrix may stay only when no predictor follows.
          const bool lastStep = step == nlstp && st.TargetLoadFactor - st.LoadFactor <= kStepEnd;
          if (converged && std::fabs(st.LoadFactor - 1.0) <= kStepEnd && GapCount == 0 && lastStep) {
            // Accepted without a correction: what the norm left in DU is the residual load,
            // not a displacement, and the stress pass must not add it to the converged state.
            std::fill(a.DU, a.DU + neq, 0.0);
            accepted = true;
            break;
          }
          if (!Factorise(a)) break;  // a non-positive pivot: not converged
          Solve(a, a.DU);
          if (converged || c.ITERN == 0) {
            accepted = true;
            break;
          }
          for (int i = 0; i < neq; ++i) a.U[i] += a.DU[i];
        }
        if (!accepted) {
          // Each level cuts the rest of the step into five times as many sub-steps. The
          // refinement stops, whatever count was asked for, before a step would take more
          // sub-steps than a run may have steps, or a sub-increment would fall below the
          // step-end tolerance.
          const bool deeper = std::pow(5.0, st.RefinementLevel + 1) <= kMaxLoadSteps &&
                              st.CurrentIncrement / 5.0 > kStepEnd;
          const int refinements = deeper ? c.NAUTO : st.RefinementLevel;
          switch (DecideNoConvergence(st.RefinementLevel, refinements, st.ConvergenceState, maxIterations, st.ErrorNorm)) {
            case RefineStep:
              st.RefinementLevel += 1;
              Status("AUTOMATIC REFINEMENT OF TIME STEP      (LEVEL NO.     ", 8);
              Status(FieldI(st.RefinementLevel, 5), 8, 26);
              st.CurrentIncrement /= 5.0;
              st.RefinementState = 1;
              st.LoadFactor = st.PreviousLoadFactor;
              NonlinearElement.RefinementFlag = 1;
              break;
            case AcceptWithWarning:
              List(" Warning - Problem did not converge,  Error norm = " + FieldE(st.ErrorNorm, 12, 4));
              List("");
              break;
            case StopLoadCase:
              StopLine();
              ErrorFlag = 1;
              st.Failed = 1;
              return finish(0);
            case AcceptStep:
              break;
          }
        }
      }

      // Acceptance of the (sub-)step.
      if (st.RefinementState != 1 && GapCount > 0) {
        GapFactorisedStiffness k;
        k.Slot = a.Blocks;
        k.DiagonalPointers = a.DiagonalPointers;
        k.Pivots = a.Pivots;
        k.Neq = neq;
        k.Unit = UnitStiffness;
        GapContactIteration(k, a.U, GapWork, a.Id, NN);
        if (NonlinearElement.GeometricNonlinear && GapClosedCount > 0) {
          NonlinearElement.GeometricNonlinear = 0;
          c.GeometricNonlinear = 0;
        }
      }
      {
        char what[80];
        std::snprintf(what, sizeof what, "The displacements of load step %d", step);
        StopUnlessFinite(a.U, neq, what);
      }
      if (st.RefinementState <= 0) {
        WriteNonlinearDisplacements(a.U, 1, st.LoadFactor, a.ConstraintSystems, a.Id, a.NodeTable,
                                    NonlinearBlockPosition(st.StoredStepCount));
        st.StoredStepCount += 1;
        const int32_t count = st.StoredStepCount;
        WriteBlock(UnitNonlinearDisplacements, &count, 9, 4);
      }
      if (st.TargetLoadFactor - st.LoadFactor > kStepEnd) {
        st.PreviousLoadFactor = st.LoadFactor;
        st.LoadFactor += st.CurrentIncrement;
        if (st.RefinementState == 1) {
          restart = true;
        } else {
          NonlinearElement.RefinementFlag = 0;
        }
        continue;
      }
      break;
    }

    // The step is complete.
    List(" ITERATION NUMBER = " + FieldI(st.PrintedIteration, 5) + "     ERROR NORM  = " + FieldE(st.ErrorNorm, 12, 4));
    List("");
    WriteNonlinearDisplacements(a.U, 0, st.LoadFactor, a.ConstraintSystems, a.Id, a.NodeTable, 0);
    const int64_t last = NonlinearBlockPosition(st.StoredStepCount - 1);
    if (last > INT32_MAX) {
      StopRun(" STOP - The nonlinear displacement file cannot index more steps (position beyond 2 GB)");
    }
    const int32_t slot = static_cast<int32_t>(last);
    WriteBlock(UnitNonlinearDisplacements, &slot, NluStepIndex + 4LL * (step - 1), 4);
    if (!(AnalysisControl.ISTRS == 1 && c.NAUTO == 0)) {
      ElementPhase = 2;
      GapCount = 0;
      List("");
      List(" S T R E S S E S    ");
      if (NN > 0) ReadBlock(UnitNonlinearStresses, WorkingNodeTable.data(), NlsNodeTable, 4LL * NN);
      NonlinearElement.StressAreaBase = NlsFirstArea + static_cast<int64_t>(step - 1) * st.StressAreaSize;
      NonlinearStiffnessBlocks(a, UnitStiffness, st.LoadFactor);
      ElementPhase = 1;
    }
  }
  WriteRestartSlot(UnitNonlinearRestart, 2, a.U, neq);
  WriteRestartSlot(UnitNonlinearRestart, 0, a.DU, neq);
  return finish(1);
}
