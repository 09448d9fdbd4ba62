// The analysis driver. Every path, normal or not, ends with the solution time log and
// EndOfRun; analysis types whose solvers this engine does not have stop with a STOP line.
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
#include "engine/Dynamc.h"
#include "engine/Eigen.h"
#include "engine/Equations.h"
#include "engine/Heat.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/Nlana.h"
#include "engine/Qz.h"
#include "engine/Renum.h"
#include "engine/Results.h"
#include "engine/SparseSolver.h"
#include "engine/StaticOutput.h"
#include "engine/solver_services.h"

// Takes one analysis from the input file to the time log. AnalysisDriver clears the shared
// records, reads and renumbers the model, numbers the equations and chooses a solver, then loops
// over formation, factorisation and the solution for the chosen MODEX until a branch ends the run.
// Data passes through the partition areas and the file-scope vectors below, whose addresses are
// put into SolverAreas for assembly and the element routines. The order matters: tables are sized
// only once NEQ is known, result files are opened before the first formation, and a reformulation
// goes back to the top of the loop with FirstCaseIndex raised to 2.
DriverTimesRecord DriverTimes;

namespace {

// 1 once a response spectrum run has handed its remaining load cases to the static path: the
// time log still names the spectrum analysis.
int SpectrumHandedOver = 0;

// Offset added to every status row, so that row 8 in the calls below is screen row 11.
constexpr int kBase = 3;

// Stores mark k in seconds of the steady clock, which a change of the system time does not
// disturb; Taken tells a mark that was reached from one that was not. The marks are 1 start, 2
// model ready, 3 stiffness formed, 4 factorised, 5 solved and 6 nonlinear stepping done. Taking a
// mark again overwrites it.
void Stamp(int k) {
  using namespace std::chrono;
  DriverTimes.Stamp[k] = duration<double>(steady_clock::now().time_since_epoch()).count();
  DriverTimes.Taken[k] = 1;
}

void Status(const std::string& text, int row, int column = 8) {
  ShowStatusLine(text.c_str(), static_cast<int>(text.size()), kBase + row, column, 0, 0);
}
void StatusCount(const char* label, long long value, int row) {
  Status(label, row);
  Status(FieldI(value, 7), row, 20);
}
void Title(const char* text) { ShowAnalysisTitle(text, static_cast<int>(std::strlen(text))); }
void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }

// Time log, status, sizing-file line, end of the run.
[[noreturn]] void FinishRun() {
  // Element 0 stays unused so that d[k] is the interval from mark k to mark k + 1.
  double d[6] = {};
  double total = 0.0;
  for (int k = 1; k <= 5; ++k) {
    // An interval counts only when both its marks were taken. A stop during the first formation
    // has marks 1 and 2, so d[1] holds the input time and d[2] to d[5] print as zero. After a
    // reformulation marks 3 and 4 are those of the second pass, so d[2] also contains the whole
    // first pass.
    d[k] = (DriverTimes.Taken[k + 1] && DriverTimes.Taken[k]) ? DriverTimes.Stamp[k + 1] - DriverTimes.Stamp[k] : 0.0;
    total += d[k];
  }
  // FrequencySolution sets MODEX to 0 when it hands cases over, so the flag is needed to choose
  // the spectrum heading below.
  const int modex = SpectrumHandedOver ? 4 : AnalysisControl.MODEX;
  const bool nonlinear = NonlinearControl.NonlinearFlag == 1 && modex == 0;
  List("");
  List("");
  List("");
  List("S O L U T I O N   T I M E   L O G   I N   S E C");
  List("");
  const char* fourth = "TIME FOR LOAD CASE SOLUTIONS  . . . . . . . . . .  = ";
  if (modex == 1 || modex == 2) fourth = "TIME FOR EIGENVALUE SOLUTIONS . . . . . . . . . .  = ";
  if (modex == 3) fourth = "TIME FOR DIRECT TIME INTEGRATION  . . . . . . . .  = ";
  if (modex == 4) fourth = "TIME FOR RESPONSE SPECTRUM ANALYSIS . . . . . . .  = ";
  List("TIME FOR INPUT PHASE  . . . . . . . . . . . . . .  = " + FieldF(d[1], 12, 2));
  List("TIME FOR CALCULATION OF STRUCTURE STIFFNESS MATRIX = " + FieldF(d[2], 12, 2));
  List("TRIANGULARIZATION OF STIFFNESS MATRIX . . . . . .  = " + FieldF(d[3], 12, 2));
  List(fourth + FieldF(d[4], 12, 2));
  if (nonlinear) List("TIME FOR NONLINEAR ANALYSIS   . . . . . . . . . .  = " + FieldF(d[5], 12, 2));
  if (!nonlinear) total = d[1] + d[2] + d[3] + d[4];
  List("T O T A L   S O L U T I O N   T I M E . . . . . .  = " + FieldF(total, 12, 2));
  Status("T O T A L    S O L U T I O N    T I M E  =" + FieldF(total, 12, 2), 8);
  char line[64];
  std::snprintf(line, sizeof line, " SOLUTION TIME = %g", total);
  WriteUnitLine(UnitSizing, line);
  // FinishRun is declared noreturn, so EndOfRun has to leave by ending the process or by throwing;
  // coming back here would be undefined behaviour. Callers depend on this and have no return after
  // FinishRun.
  EndOfRun();
}

// A stop of the driver: status (a " STOP" text is the blocking box), sizing file, listing.
[[noreturn]] void DriverStop(const std::string& text, bool toListing = true) {
  Status(text, 8);
  WriteUnitLine(UnitSizing, text.c_str());
  if (toListing) List(text);
  // Set before FinishRun, since nothing after that call is reached.
  ErrorFlag = 1;
  FinishRun();
}

// Pads or cuts the name to 40 characters, so the message has a fixed length and a longer name
// loses its tail. Unlike DriverStop it writes no status line of its own.
[[noreturn]] void OpenFileStop(const char* name) {
  std::string n(name);
  n.resize(40, ' ');
  const std::string text = " STOP - ERROR OPEN FILE " + n;
  WriteUnitLine(UnitSizing, text.c_str());
  List(text);
  ErrorFlag = 1;
  FinishRun();
}


void StressHeading() {
  List("");
  List("");
  List(" S T R E S S E S");
}

// The name is built in a local buffer and returned as a string, so a caller must keep that string
// alive while it uses c_str(), as the calls below do.
std::string EngineName(const char* extension) {
  char name[48];
  MakeEngineFileName(name, sizeof name, extension);
  return name;
}

// Opens a result file by kind: 0 displacements, 1 nodal stresses, 2 buckling, any other value a
// plain block file. Only kind 1 uses positions, which is why the other calls may pass nullptr.
// Either a zero result or a nonzero err ends the run, so a caller that gets control back has an
// open file.
void OpenResultBlockFile(const char* extension, int unit, int kind, const int32_t* nodeTable, int32_t* positions) {
  const std::string name = EngineName(extension);
  int err = 0;
  int ok = 0;
  if (kind == 0) ok = CreateDisplacementFile(name.c_str(), unit, err, nodeTable);
  else if (kind == 1) ok = CreateNodalStressFile(name.c_str(), unit, err, positions, nodeTable);
  else if (kind == 2) ok = CreateBucklingFile(name.c_str(), unit, err, nodeTable);
  else {
    ok = OpenBlockFile(name.c_str(), unit, err);
  }
  if (!ok || err) OpenFileStop(name.c_str());
}

// Equation vectors of the solution (outside the work array's integer area A2, which need not
// hold doubles on their own alignment).
std::vector<double> Vector1, Vector2;
// K U0 of a dynamic run that starts displaced, taken from the effective stiffness before its
// factorisation (empty when the run starts undisplaced or is given its accelerations).
std::vector<double> InitialStiffnessForce;
// These tables live at file scope because SolverAreas and the solvers hold raw pointers into some
// of them. Each is sized with assign before its data() is taken; a later assign or resize that
// reallocates would leave those pointers dangling.
std::vector<int32_t> Curves, Heights, NodeUsed, Positions;
std::vector<int32_t> RenumberTables, Adjacency;

// The subspace vectors do not fit beside the stiffness blocks (or the eigen work in A4).
[[noreturn]] void EigenMemoryStop(int nc, long long neq, long long limit, bool showProduct) {
  // neq is passed as long long, so the printed product neq * nc is formed in 64 bits: 600,000,000
  // equations with 8 vectors give 4,800,000,000, which an int could not hold.
  const char* text = " STOP - not enough memory to solve this problem";
  Status(text, 8);
  // The product is shown only when the vectors are what does not fit. When the eigen work in A4 is
  // too small instead, the product may be below the limit and would mislead, so only the plain
  // text goes to the sizing file.
  if (showProduct) {
    const std::string l1 = "STOP - not enough memory to solve this problem ";
    const std::string l2 = " NEQ*NC(" + FieldI(nc, 2) + ") = " + FieldI(neq * nc, 6) + " EXCEEDS THE LIMITATION " +
                           FieldI(limit, 6);
    for (int unit : {UnitListing, UnitSizing}) {
      WriteUnitLine(unit, l1.c_str());
      WriteUnitLine(unit, l2.c_str());
    }
  } else {
    WriteUnitLine(UnitSizing, text);
  }
  ErrorFlag = 1;
  FinishRun();
}

// Replaces an iteration limit below 1 and a tolerance that is zero or negative. The tolerance is
// the single precision 1.0E-6 widened to double, which differs slightly from the double literal,
// so changing the cast can shift the point at which an iteration stops.
void EigenDefaults() {
  if (FrequencyControl.MITER < 1) FrequencyControl.MITER = 15;
  if (FrequencyControl.RTOL <= 0.0) FrequencyControl.RTOL = static_cast<double>(1.0e-6f);
}

// Frequencies (and the response spectrum) on the factorised stiffness. The run ends here,
// except a spectrum run with further load cases, which returns to solve them statically.
void FrequencySolution(WorkArrayPartitionRecord& areas, int neq, int64_t blockSize) {
  FrequencyControlRecord& fc = FrequencyControl;
  // Counts the equations that carry mass. The subspace cannot have more independent vectors than
  // this, so the count caps nc below.
  int massEquations = 0;
  for (int i = 0; i < neq; ++i)
    if (std::fabs(areas.A3[i]) > SmallLimit) ++massEquations;
  EigenDefaults();
  const int64_t nroot = fc.NROOT;
  // The subspace size is the smallest of 2p + 2, p + 8 and the mass count, for p wanted roots.
  // With p = 3 the terms are 8 and 11, giving 8; with p = 10 they are 22 and 18, giving 18; a
  // model with only 5 mass equations gets 5 in both cases. The first two terms meet at p = 6.
  const int nc = static_cast<int>(std::min<int64_t>({2 * nroot + 2, nroot + 8, massEquations}));
  if (nc < 1) DriverStop(" STOP - Mass equal to zero ");
  const int64_t nnc = static_cast<int64_t>(nc) * (nc + 1) / 2;
  // The eigen work in A4: three vectors of nc, one full nc by nc matrix and two packed triangles
  // of nnc. For nc = 8, nnc is 36 and the total is 24 + 64 + 72 = 160 doubles. The pointers set
  // further down divide up exactly this length, so both must change together.
  const int64_t total = 3LL * nc + static_cast<int64_t>(nc) * nc + 2 * nnc;
  // The vectors start after the first block slot and so lie over the second one. The room is what
  // remains after that slot in the smaller of the two limits, the free doubles and the real length
  // of A11.
  const int64_t room = std::min(ProblemSizes.FreeDoubles, areas.A11Doubles) - blockSize;
  const bool vectorsFit = static_cast<int64_t>(neq) * nc <= room;
  if (total > ProblemSizes.EigenWorkSize || !vectorsFit) EigenMemoryStop(nc, neq, room, !vectorsFit);
  const int64_t N = ModelCounts.HighestNode;
  // The header names the vector area in 32 bits; the slots beyond it are reached in 64.
  if (41 + 8LL * nc + 24 * N > INT32_MAX)
    DriverStop(" STOP - The eigenvalue file cannot hold the vector area of this model (position beyond 2 GB)");
  {
    const std::string name = EngineName(".EIG");
    int err = 0;
    if (!CreateEigenFile(name.c_str(), UnitEigen, err, InputArrays.ConstraintCodes, nc) || err) {
      std::string n(name);
      n.resize(40, ' ');
      const std::string text = " STOP - Error open file " + n;
      WriteUnitLine(UnitSizing, text.c_str());
      List(text);
      ErrorFlag = 1;
      FinishRun();
    }
  }
  std::fill(areas.A4, areas.A4 + total, 0.0);
  EigenArrays e;
  e.Blocks = SolverAreas.Blocks;
  e.DiagonalPointers = areas.A1;
  e.Pivots = Vector2.data();
  e.Mass = areas.A3;
  // The iteration vectors overwrite the second stiffness slot, which is why FrequencySolution runs
  // only after SolveSkyline has finished with both slots.
  e.X = areas.A11 + blockSize;
  e.Work = Vector1.data();
  // From here A4 is cut in the order EIGV, DOld, VEC, AR, BR, RTOLV. For nc = 8 they start at 0,
  // 8, 16, 80, 116 and 152, and RTOLV ends at 160.
  e.EIGV = areas.A4;
  e.DOld = areas.A4 + nc;
  e.VEC = areas.A4 + 2 * nc;
  e.AR = e.VEC + static_cast<int64_t>(nc) * nc;
  e.BR = e.AR + nnc;
  e.RTOLV = e.BR + nnc;
  // This scratch vector is local, so its pointer in e is valid only until FrequencySolution
  // returns.
  std::vector<double> jacobiWork(static_cast<size_t>(nc), 0.0);
  e.JacobiWork = jacobiWork.data();
  e.Neq = neq;
  e.Nc = nc;
  e.Unit = UnitStiffness;
  e.Coordinates = InputArrays.Coordinates;
  e.ConstraintSystems = InputArrays.ConstraintSystem;
  e.Id = InputArrays.ConstraintCodes;
  e.NodeTable = InputArrays.NodeExists;
  // Finds the slot of load case 51 for the spectrum. If several slots carry that number the last
  // one wins, and if none does the index keeps its default.
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots; ++k)
    if (LoadCaseControl.CaseNumbers[k] == 51) e.SpectrumCaseIndex = k;
  Status(" SUBSPACE ITERATION", 7);
  if (!SubspaceIteration(e)) {
    ErrorFlag = 1;
    FinishRun();
  }
  Stamp(5);
  if (AnalysisControl.MODEX == 1) FinishRun();
  // Spectrum stresses of case 51 from the combined response.
  const int NN = ModelCounts.HighestNode;
  StressHeading();
  ElementPhase = 2;
  // The element pass works on the case named here, so the spectrum slot must be set before the
  // dispatch.
  AssemblyState.CurrentCaseIndex = e.SpectrumCaseIndex;
  std::vector<int32_t> offsets(static_cast<size_t>(NN) + 1, 0);
  // Reads one 32-bit entry per node from byte 245 of the nodal stress file. The stress pass takes
  // these entries through SolverAreas.NodeTable in place of the usual table.
  ReadBlock(UnitNodalStresses, offsets.data(), 245, 4LL * NN);
  int32_t* saved = SolverAreas.NodeTable;
  SolverAreas.NodeTable = offsets.data();
  StartProgress(std::max(1, ModelCounts.HighestElement));
  ElementGroupDispatch();
  // The normal node table must be back before anything else runs: offsets is destroyed on return,
  // and the static cases that may follow use SolverAreas again.
  SolverAreas.NodeTable = saved;
  if (LoadCaseControl.NUMLC < 2) FinishRun();
  // Hands over to the static path: the driver's case loop starts at slot 2, and the driver reads
  // MODEX again after this call. The driver's own nonlinear flag was fixed while MODEX was 4, so
  // these cases are solved linearly.
  AssemblyState.FirstCaseIndex = 2;
  AnalysisControl.MODEX = 0;
  SpectrumHandedOver = 1;
}

// K U0 = K^ U0 - (a0 m + a1 C) U0 for a run that starts displaced without given accelerations:
// the start needs the acceleration that balances the initial load, and K itself is gone once
// the effective stiffness is factorised.
void InitialStiffnessProduct(WorkArrayPartitionRecord& areas, int neq) {
  // An empty vector is the sign that no product was formed; DynamicSolution turns it into a null
  // pointer. It is cleared first so that the early return below cannot leave values of an earlier
  // run.
  InitialStiffnessForce.clear();
  if (InitialConditionCounts.AccelerationLines >= 1 || InitialConditionCounts.DisplacementLines < 1 || neq <= 0) return;
  const int64_t n = neq;
  std::vector<double> u0(static_cast<size_t>(n), 0.0);
  ReadBlock(UnitDynamic, u0.data(), 24 * static_cast<int64_t>(ModelCounts.HighestNode) + 41 + 80000, 8 * n);
  InitialStiffnessForce.assign(static_cast<size_t>(n), 0.0);
  // The product must come from whichever store holds the assembled matrix, the sparse one or the
  // skyline blocks. The call therefore sits between FormStiffnessBlocks and SolveSkyline in the
  // driver loop.
  if (SparseSolverActive(UnitStiffness))
    SparseMatrixProduct(u0.data(), InitialStiffnessForce.data(), neq);
  else
    SkylineMatrixProduct(SolverAreas.Blocks, u0.data(), InitialStiffnessForce.data(), areas.A1, neq, UnitStiffness);
  // a[0] multiplies the mass and a[1] the damping that were added to K. For one equation with K =
  // 100, a0 m = 30, a1 C = 10 and U0 = 0.5, the product above gives 140 * 0.5 = 70, and taking off
  // 40 * 0.5 = 20 leaves 50, which is K U0.
  const double* a = DynamicControl.A;
  for (int64_t i = 0; i < n; ++i)
    InitialStiffnessForce[i] -= (a[0] * areas.A3[i] + a[1] * SolverAreas.Damping[i]) * u0[i];
}

// A response spectrum needs its curve: spectrum 1, and spectrum 2 too when one is given for
// the second damping, each of two points or more.
void CheckSpectrumCurves() {
  // Curve 1 is checked even when no curve was read, because the upper end of the loop is at least
  // 1. LastSpectrumCurve is capped at MaxSpectra so that the table is not read past its end.
  for (int n = 1; n <= std::max(1, std::min<int>(LastSpectrumCurve, MaxSpectra)); ++n)
    if (SpectrumCurves[n].Points < 2) {
      char text[160];
      std::snprintf(text, sizeof text,
                    " STOP - The response spectrum needs spectrum curve %d of two points or more (it has %d)", n,
                    static_cast<int>(std::max(0, SpectrumCurves[n].Points)));
      DriverStop(text);
    }
}

// Direct time integration on the factorised effective stiffness; the run ends after it.
[[noreturn]] void DynamicSolution(WorkArrayPartitionRecord& areas, int neq, int64_t blockSize) {
  // Only load case 1 drives the time integration. The call fills Vector1 with the load amplitudes
  // and Curves with the curve entry of each equation.
  AssembleLoadVector(1, Vector1.data(), Curves.data(), areas.A3, InputArrays.Coordinates, InputArrays.ConstraintCodes);
  // Eight vectors after the second block start: the solution reads only the first slot.
  const int64_t n = neq;
  // Two limits apply: the free doubles must hold the block, the eight vectors and a margin of
  // 10000, and A11 itself must hold the block and the eight vectors.
  if (blockSize + 8 * n + 10000 > ProblemSizes.FreeDoubles || blockSize + 8 * n > areas.A11Doubles)
    DriverStop(" STOP - not enough memory for the time integration");
  // The eight vectors of n doubles lie in the order displacement, velocity, acceleration, previous
  // displacement, force, displacement amplitudes, acceleration amplitudes and one more that is
  // only zeroed here. They overlay the second block slot, so its old contents must be cleared or
  // replaced before use.
  double* v = areas.A11 + blockSize;
  NewmarkArrays w;
  w.U = v;
  w.V = v + n;
  w.A = v + 2 * n;
  w.UPrevious = v + 3 * n;
  double* force = v + 4 * n;
  double* dispAmplitudes = v + 5 * n;
  double* accAmplitudes = v + 6 * n;
  std::fill(v + 7 * n, v + 8 * n, 0.0);
  // The load is copied before SetPrescribedMotion, which is given the force vector to work on.
  // Vector1 itself stays in use as SolverAreas.Solution.
  std::copy(Vector1.begin(), Vector1.end(), force);
  std::vector<int32_t> dispCodes(static_cast<size_t>(neq), 0), accCodes(static_cast<size_t>(neq), 0);
  SetPrescribedMotion(1, force, InputArrays.ConstraintCodes, dispAmplitudes, dispCodes.data(), accAmplitudes,
                      accCodes.data());
  // Clears the four state vectors at the start of the area and leaves alone the force and
  // amplitudes already placed from v + 4n onwards.
  std::fill(v, v + 4 * n, 0.0);
  std::vector<int32_t> stepIndex(DynamicStepIndexLength, 0);
  w.Blocks = SolverAreas.Blocks;
  w.DiagonalPointers = areas.A1;
  w.Pivots = Vector2.data();
  w.Damping = SolverAreas.Damping.data();
  w.Mass = areas.A3;
  w.Force = force;
  w.ForceCurves = Curves.data();
  w.DisplacementCodes = dispCodes.data();
  w.DisplacementAmplitudes = dispAmplitudes;
  w.AccelerationCodes = accCodes.data();
  w.AccelerationAmplitudes = accAmplitudes;
  w.StepIndex = stepIndex.data();
  w.Coordinates = InputArrays.Coordinates;
  w.ConstraintSystems = InputArrays.ConstraintSystem;
  w.Id = InputArrays.ConstraintCodes;
  w.NodeTable = InputArrays.NodeExists;
  w.InitialStiffnessForce = InitialStiffnessForce.empty() ? nullptr : InitialStiffnessForce.data();
  Status("DIRECT TIME INTEGRATION          (TIME =", 8);
  NewmarkIntegration(w);
  Stamp(5);
  FinishRun();
}

// Kept at file scope like the vectors above: NonlinearArrays holds only raw pointers to the four
// double vectors, so they must not be resized while the stepping runs.
std::vector<int32_t> NonlinearPositions;
std::vector<double> NonlinearR, NonlinearF, NonlinearDU, NonlinearU;

// The stepping on the factorised linear stiffness, whose solution the restart database holds.
void NonlinearSolution(WorkArrayPartitionRecord& areas, int neq) {
  NonlinearR.assign(static_cast<size_t>(neq), 0.0);
  NonlinearF.assign(static_cast<size_t>(neq), 0.0);
  NonlinearDU.assign(static_cast<size_t>(neq), 0.0);
  NonlinearU.assign(static_cast<size_t>(neq), 0.0);
  NonlinearArrays a;
  a.Blocks = SolverAreas.Blocks;
  a.SecondBlocks = SolverAreas.SecondBlocks;
  a.DiagonalPointers = areas.A1;
  a.R = NonlinearR.data();
  a.F = NonlinearF.data();
  a.DU = NonlinearDU.data();
  a.U = NonlinearU.data();
  // Vector1 becomes scratch from here on. That loses nothing, because the load case loop has
  // already written the linear solution in it to the restart database.
  a.Work = Vector1.data();
  a.Pivots = Vector2.data();
  a.Id = InputArrays.ConstraintCodes;
  a.NodeTable = InputArrays.NodeExists;
  a.ConstraintSystems = InputArrays.ConstraintSystem;
  a.Coordinates = InputArrays.Coordinates;
  a.Neq = neq;
  // The result is not tested: after a stop of the stepping as well as after a full run, the driver
  // takes mark 6 and writes the time log.
  NonlinearStatic(a);
}

// Every element group must have an element routine in this engine: a group that has none
// stops the run instead of being passed over.
void CheckElementRoutines() {
  for (int g = 1; g <= MaxElementGroups; ++g) {
    const int type = EngineElementGroups[g].ElementGroupType;
    if (type < 1 || ElementRoutineOfType(type) != nullptr) continue;
    // The type is clamped to 0 to 10 only to pick a name, so that a type beyond the word table
    // still gives a message rather than a read past its end.
    std::string word(ElementGroupWords[std::clamp(type, 0, 10)]);
    // Drops the trailing blanks of the fixed-width word. For a word of blanks alone
    // find_last_not_of gives npos, npos + 1 wraps to 0 and the whole word is erased.
    word.erase(word.find_last_not_of(' ') + 1);
    DriverStop(" STOP - Element group " + std::to_string(g) + " (" + word +
               ") has no element routine in this engine");
  }
  // The nonlinear element loop has routines for trusses, beams, 3- and 4-node shells, plane and
  // solid elements, gaps, springs (their linear stiffness) and masses (nothing); other groups are
  // refused, not passed over.
  if (AnalysisControl.MODEX == 0 && NonlinearControl.NonlinearFlag == 1)
    for (int g = 1; g <= MaxElementGroups; ++g) {
      const EngineElementGroupRecord& group = EngineElementGroups[g];
      const int type = group.ElementGroupType;
      if (type < 1) continue;
      // Shells pass with 3 or 4 nodes and solids with 4, 8 or 10. A 20-node solid, for example,
      // has a linear routine at most and stops here, before any equation is numbered.
      const bool refused = type == GroupAxisymmetricShell ||
                           (type == GroupShell && group.ENOD != 3 && group.ENOD != 4) ||
                           (type == GroupSolid && group.ENOD != 4 && group.ENOD != 8 && group.ENOD != 10);
      if (!refused) continue;
      std::string word(ElementGroupWords[std::clamp(type, 0, 10)]);
      word.erase(word.find_last_not_of(' ') + 1);
      DriverStop(" STOP - Element group " + std::to_string(g) + " (" + word + ", " + std::to_string(group.ENOD) +
                 " nodes) has no nonlinear element routine in this engine");
    }
  // The gap table and the contact iteration hold MaxGaps gaps: more are refused, not dropped.
  int gaps = 0;
  // Gaps are counted element by element through their group, because one gap group can hold many
  // elements. Group numbers are range checked before they index the table.
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int g = ElementRecord(e)[ElemGroup];
    if (g >= 1 && g <= MaxElementGroups && EngineElementGroups[g].ElementGroupType == GroupGap) ++gaps;
  }
  if (gaps > MaxGaps)
    DriverStop(" STOP - The model has " + std::to_string(gaps) + " gap elements; at most " + std::to_string(MaxGaps) +
               " are allowed");
  // A beam whose orientation node lies on its own line has no x-y plane: its axes would be
  // whatever the element before it left.
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int32_t* row = ElementRecord(e);
    const int g = row[ElemGroup];
    if (g < 1 || g > MaxElementGroups || EngineElementGroups[g].ElementGroupType != GroupBeam) continue;
    const int n1 = row[ElemNode1], n2 = row[ElemNode1 + 1], n3 = row[ElemNode1 + 2];
    // A beam with a node number outside 1 to HighestNode, such as an orientation node of 0, is
    // passed over, since its coordinates cannot be looked up.
    auto known = [](int n) { return n >= 1 && n <= ModelCounts.HighestNode; };
    if (!known(n1) || !known(n2) || !known(n3)) continue;
    double a[3], b[3];
    for (int j = 0; j < 3; ++j) {
      a[j] = NodeCoordinate(n2, j) - NodeCoordinate(n1, j);
      b[j] = NodeCoordinate(n3, j) - NodeCoordinate(n1, j);
    }
    // c is the cross product of the beam axis a and the vector b to the orientation node; it
    // vanishes when the two are parallel. With nodes at (0,0,0) and (2,0,0), an orientation node
    // at (5,0,0) gives c = 0 and stops, while one at (0,1,0) gives c = (0,0,2) and cc = 4.
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    // The test on aa leaves out a beam of practically no length, for which c is also near zero and
    // the message about the orientation node would be untrue.
    if (aa > ElementSmallSquared && cc <= ElementSmallSquared)
      DriverStop(" STOP - Beam element " + std::to_string(e) + ": its orientation node " + std::to_string(n3) +
                 " lies on the line of its nodes " + std::to_string(n1) + " and " + std::to_string(n2));
  }
}

// Work tables of the gap contact iteration, sized for the gap table.
GapWorkTables GapWork;

}  // namespace

// The counts take eight columns: the node and element tables hold up to 9,000,000 entries.
void PrintControlInformation() {
  // The driver calls this straight after reading the input, so the listing shows the values as
  // read, before it forces IRENM to 1, adds a load case or replaces MODEX after a heat run.
  List("");
  List("");
  List("");
  List(std::string(62, '='));
  List("C O N T R O L  I N F O R M A T I O N");
  List("");
  List("NUMBER OF NODAL POINTS . . . . . . . . . (NUMNP)   =" + FieldI(ModelCounts.NUMNP, 8));
  List("NUMBER OF ELEMENTS . . . . . . . . . . . (NELEM)   =" + FieldI(ModelCounts.NELEM, 8));
  List("NUMBER OF LOAD CASES . . . . . . . . . . (NUMLC)   =" + FieldI(LoadCaseControl.NUMLC, 5));
  List("SOLUTION MODE  . . . . . . . . . . . . . (MODEX)   =" + FieldI(AnalysisControl.MODEX, 5));
  for (const char* s : {"   EQ.0, STATIC ANALYSIS", "   EQ.1, FREQUENCY ANALYSIS", "   EQ.2, BUCKLING ANALYSIS",
                        "   EQ.3, DYNAMIC ANALYSIS (DIRECT TIME INTEGRATION)", "   EQ.4, RESPONSE SPECTRUM ANALYSIS",
                        "   EQ.5, HEAT TRANSFER ANALYSIS", "   EQ.6, ELECTRICAL    ANALYSIS", "   EQ.7, SEEPAGE       ANALYSIS",
                        "   EQ.8, STRESS ANALYSIS"})
    List(s);
  List("RENUMBERING FLAG (0:YES, 1:NO) . . . . . (IRENM)   =" + FieldI(AnalysisControl.IRENM, 5));
  List("STRESS CALCULATION FLAG (0:YES, 1:NO). . (ISTRS)   =" + FieldI(AnalysisControl.ISTRS, 5));
  List("P-DELTA EFFECT FLAG (0:NO, 1:YES). . . . (IPDLT)   =" + FieldI(AnalysisControl.IPDLT, 5));
  List("STRESS STIFFENING FLAG (0:NO, 1:YES) . . (IPSTF)   =" + FieldI(AnalysisControl.IPSTF, 5));
  List("ANALYSIS AFTER HEAT TRANSFER ANALYSIS. . (IHMDX)   =" + FieldI(AnalysisControl.IHMDX, 5));
  List("STEP NUMBER OF HEAT TRANCIENT ANALYSIS . (ITHSP)   =" + FieldI(AnalysisControl.ITHSP, 5));
  if (NonlinearControl.NonlinearFlag == 1) {
    List("");
    List("");
    List("NONLINEAR ANALYSIS CONTROL DATA");
    List("MATERIAL NONLINEAR (0:NO;1:YES) . . . . . . . = " + FieldI(NonlinearControl.MaterialNonlinear, 9));
    List("GEOMETRIC NONLINEAR (0:NO;1:YES). . . . . . . = " + FieldI(NonlinearControl.GeometricNonlinear, 9));
    List("NUMBER OF TIME STEPS (NLSTP). . . . . . . . . = " + FieldI(NonlinearControl.NLSTP, 9));
    List("NUMBER OF AUTOMATIC REFINEMENT (NAUTO). . . . = " + FieldI(NonlinearControl.NAUTO, 9));
    List("MAXIMUM NUMBER OF ITERATIONS (ITERN). . . . . = " + FieldI(NonlinearControl.ITERN, 9));
    List("CONVERGENCE TOLERANCE (CTOL). . . . . . . . . = " + FieldE(NonlinearControl.CTOL, 12, 4));
  }
}

// Puts the driver and the load reader behind their entry points; it must run before an analysis is
// started through AnalysisDriverEntry.
void InstallAnalysisDriver() {
  AnalysisDriverEntry = &AnalysisDriver;
  InstallLoadReader();
}

// Does not come back by a normal return: the loop at the end has no way out other than FinishRun,
// DriverStop or another stop. A caller must not count on statements placed after the call.
void AnalysisDriver(WorkArrayPartitionRecord& areas) {
  // Start of the run.
  DriverTimes = DriverTimesRecord();
  SpectrumHandedOver = 0;
  // These records are global and outlive one run, so they are cleared before the input is read.
  // Moving a reset below ReadInputFile could wipe what the input has just set.
  ResetSkylineControl();
  ResetEquationTables();
  ResetResultFiles();
  ResetAssembly();
  ResetStaticOutput();
  ResetElementTypeDofTable();
  ResetElementControl();
  ConnectElementFiles();
  ResetGapTable();
  ElementPhase = 1;
  const int64_t N = ProblemSizes.N;
  // The free storage is split into two equal block slots; an odd count leaves one double over,
  // since 1,000,001 gives two slots of 500,000.
  const int64_t blockSize = ProblemSizes.FreeDoubles / 2;
  Skyline.BlockSize = blockSize;
  Skyline.EquationLimit = ProblemSizes.Q;
  Stamp(1);
  std::fill(areas.A3, areas.A3 + ProblemSizes.Q, 0.0);
  std::fill(areas.A4, areas.A4 + ProblemSizes.EigenWorkSize, 0.0);
  std::fill(areas.A5, areas.A5 + ProblemSizes.Q, 0.0);
  std::fill(areas.A11, areas.A11 + std::min<int64_t>(3 * N, areas.A11Doubles), 0.0);

  Status("PREPARING ANALYSIS DATA", 8);
  if (!InputArraysFromPartition(areas, InputArrays)) StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  ReadInputFile(InputArrays);
  PrintControlInformation();
  const int NN = ModelCounts.HighestNode;
  const int NE = ModelCounts.HighestElement;

  // Node renumbering: four node tables in A2, the adjacency in room of two blocks.
  if (4 * static_cast<int64_t>(NN) + 15000 > areas.Size[2] || AnalysisControl.MODEX == 8) AnalysisControl.IRENM = 1;
  Status("NODE RENUMBERING", 8);
  {
    // Copies type and node count of each group into plain arrays indexed from 1, as the group
    // table is, so the renumbering needs no knowledge of the group records.
    int groupType[MaxElementGroups + 1] = {}, groupNodes[MaxElementGroups + 1] = {};
    for (int g = 1; g <= MaxElementGroups; ++g) {
      groupType[g] = EngineElementGroups[g].ElementGroupType;
      groupNodes[g] = EngineElementGroups[g].ENOD;
    }
    RenumberMesh mesh;
    mesh.HighestNode = NN;
    mesh.HighestElement = NE;
    mesh.Elements = InputArrays.ElementTable;
    mesh.GroupType = groupType;
    mesh.GroupNodes = groupNodes;
    mesh.GroupCount = MaxElementGroups;
    int32_t* a2 = areas.A2;
    RenumberWork w;
    // A2 is cut into four tables of NN integers. Only Order is needed afterwards, and it is copied
    // out below.
    w.Degree = a2;
    w.Start = a2 + NN;
    w.Order = a2 + 2 * static_cast<int64_t>(NN);
    w.Number = a2 + 3 * static_cast<int64_t>(NN);
    int64_t need = 0;
    for (int e = 1; e <= NE; ++e) {
      const int g = ElementRecord(e)[ElemGroup];
      // An element of m nodes joins each node to m - 1 others and needs m(m - 1) entries: 12 for 4
      // nodes, 56 for 8. Pairs shared by neighbouring elements are counted again, so the sum is an
      // upper bound. A group without nodes adds nothing.
      if (g >= 1 && g <= MaxElementGroups) need += static_cast<int64_t>(groupNodes[g]) * std::max(0, groupNodes[g] - 1);
    }
    const int64_t room = 2 * blockSize;
    // One extra entry keeps the table from being empty when no element asks for room.
    Adjacency.assign(static_cast<size_t>(std::min(room, need) + 1), 0);
    w.Adjacency = Adjacency.data();
    w.AdjacencyRoom = std::min(room, need);
    if (need > room) w.AdjacencyRoom = room;  // too little room: the method reports it
    RenumberModelNodes(AnalysisControl.IRENM, mesh, w, InputArrays.NodeExists);
    // ORDER leaves A2 before the equation tables reuse it.
    RenumberTables.assign(w.Order, w.Order + NN);
  }
  StatusCount("NUMBER OF NODES", ModelCounts.NUMNP, 1);
  StatusCount("NUMBER OF ELEMENTS", ModelCounts.NELEM, 2);

  const int modex0 = AnalysisControl.MODEX;
  if (modex0 == 5 || modex0 == 6 || modex0 == 7) {
    Title(modex0 == 5 ? "H E A T    T R A N S F E R    A N A L Y S I S " : modex0 == 6 ? "E L E C T R I C A L    A N A L Y S I S "
                                                                                    : "S E E P A G E    A N A L Y S I S ");
    const std::string name = EngineName(modex0 == 5 ? ".TEM" : modex0 == 6 ? ".ELC" : ".SEE");
    // An old result file of the same name is removed first, so that its blocks cannot remain
    // behind the new ones.
    DeleteEngineFile(name.c_str());
    int err = 0;
    if (!OpenBlockFile(name.c_str(), UnitFieldResults, err) || err) OpenFileStop(name.c_str());
    const int done = FieldAnalysis(areas, RenumberTables.data());
    CloseBlockFile(UnitFieldResults);
    if (!done) {
      ErrorFlag = 1;
      FinishRun();
    }
    // Only a heat run with IHMDX from 0 to 4 goes on to a structural analysis; an electrical or
    // seepage run, or any other IHMDX, ends here with its field results.
    if (modex0 != 5 || AnalysisControl.IHMDX == 5 || AnalysisControl.IHMDX < 0 || AnalysisControl.IHMDX > 4) FinishRun();
    // The temperatures of the heat run load the structural analysis that follows.
    Status("HEAT TRANSFER RESULTS INCLUDED", 7);
    AssemblyState.HeatResults[0] = AssemblyState.HeatResults[1] = 1;
    AnalysisControl.MODEX = AnalysisControl.IHMDX;
    // The temperatures need a load case to act in, so case 1 is made when the input gives none.
    // They are attached to slot 1 below.
    if (LoadCaseControl.NUMLC < 1) {
      LoadCaseControl.NUMLC = 1;
      LoadCaseControl.CaseNumbers[1] = 1;
    }
    LoadReader.Slots[1].Thermal = 1;
    LoadPresence.Thermal = 1;
    // The field solution used the same skyline record for its own equations. The reset also
    // concerns the block size and the equation limit, so both are set again before the structural
    // equations are numbered.
    ResetSkylineControl();
    Skyline.BlockSize = blockSize;
    Skyline.EquationLimit = ProblemSizes.Q;
  }

  CheckElementRoutines();

  // Equations.
  NodeUsed.assign(static_cast<size_t>(NN) + 1, 0);
  NumberEquations(RenumberTables.data(), InputArrays.PrescribedIndex, InputArrays.PrescribedPool, NodeUsed.data(),
                  InputArrays.ConstraintCodes, InputArrays.NodeExists);
  // Prescribed displacements load the model without any load case in the input, so one case is
  // made for them; otherwise the case loop would have nothing to solve.
  if (EquationTables.NPRE > 0 && LoadCaseControl.NUMLC == 0) {
    LoadCaseControl.NUMLC = 1;
    LoadCaseControl.CaseNumbers[1] = 1;
  }
  const int neq = Skyline.NEQ;
  // Besides giving a clear message, this keeps NEQ above zero for the mean bandwidth, which
  // divides by it.
  if (neq == 0)
    DriverStop(ModelCounts.NUMNP < 1 ? " STOP - The model has no nodes: there is nothing to solve"
                                     : " STOP - The model has no free equation: every freedom is fixed or suppressed");
  if (AnalysisControl.MODEX == 4) CheckSpectrumCurves();
  if (neq > ProblemSizes.Q) DriverStop(" STOP -  Number of equations exceed the limitation ", false);
  if (5 * static_cast<int64_t>(neq) + 1 > areas.Size[2]) DriverStop(" STOP -  Required storage exceed the limitation", false);
  if (AnalysisControl.MODEX == 1 || AnalysisControl.MODEX == 4) {
    // An early check, made before the costly formation. The masses are not assembled yet, so nc is
    // taken without the mass cap of FrequencySolution: 10 roots give 18, whatever the mass count
    // turns out to be.
    const int64_t nroot = FrequencyControl.NROOT;
    const int64_t nc = std::min(2 * nroot + 2, nroot + 8);
    const int64_t room = std::min(ProblemSizes.FreeDoubles, areas.A11Doubles) - blockSize;
    if (static_cast<int64_t>(neq) * nc > room) EigenMemoryStop(static_cast<int>(std::min<int64_t>(nc, INT32_MAX)), neq, room, true);
  }
  Vector1.assign(static_cast<size_t>(neq), 0.0);
  Vector2.assign(static_cast<size_t>(neq), 0.0);
  Curves.assign(static_cast<size_t>(neq), 0);
  // From here the routines that take no arrays as arguments find the run's storage through
  // SolverAreas. Solution and Vector2 point into vectors just sized to NEQ; later steps only
  // overwrite their values and do not resize them.
  SolverAreas.DiagonalPointers = areas.A1;
  SolverAreas.Mass = areas.A3;
  SolverAreas.ElementWork = areas.A4;
  SolverAreas.ElementWorkDoubles = ProblemSizes.EigenWorkSize;
  SolverAreas.Applied = areas.A5;
  SolverAreas.Blocks = areas.A11;
  SolverAreas.SecondBlocks = areas.A11 + blockSize;
  SolverAreas.Solution = Vector1.data();
  SolverAreas.Vector2 = Vector2.data();
  SolverAreas.CurveTable = Curves.data();
  SolverAreas.Id = InputArrays.ConstraintCodes;
  SolverAreas.NodeTable = InputArrays.NodeExists;
  SolverAreas.Elements = InputArrays.ElementTable;
  SolverAreas.Coordinates = InputArrays.Coordinates;
  SolverAreas.ConstraintSystem = InputArrays.ConstraintSystem;
  for (int n = 1; n <= NN; ++n)
    if (NodeConstraintSystem(n) > 0) AssemblyState.AnyNodalSystem = 1;

  // Stress analysis alone: nothing is formed or factorised. The prescribed displacements are
  // spread into the solution vector and one element pass in phase 2 turns them into stresses.
  if (AnalysisControl.MODEX == 8) {
    Stamp(2);
    Title("S T R E S S    A N A L Y S I S ");
    Positions.assign(static_cast<size_t>(NN) + 1, 0);
    OpenResultBlockFile(".STR", UnitNodalStresses, 1, InputArrays.NodeExists, Positions.data());
    StressHeading();
    ElementPhase = 2;
    // The node table itself is overwritten with the entries of the stress file. Unlike the other
    // stress passes it is not put back, because the run ends in this branch.
    ReadBlock(UnitNodalStresses, InputArrays.NodeExists, 245, 4LL * NN);
    AssemblyState.CurrentCaseIndex = 1;
    CopyPrescribedDisplacements(SolverAreas.Solution, InputArrays.InitialDisplacements, InputArrays.ConstraintCodes,
                                InputArrays.NodeExists);
    Status("STRESS CALCULATION FOR PRESCRIBED DISPLACEMENTS", 8);
    StartProgress(std::max(1, NE));
    ElementGroupDispatch();
    CloseBlockFile(UnitNodalStresses);
    FinishRun();
  }

  Stamp(2);
  Heights.assign(static_cast<size_t>(neq) + 1, 0);
  {
    // ColumnHeights fills the heights and returns the operation count on which the solver is
    // chosen. The choice must come before the profile is laid out, because a sparse run replaces
    // the heights by zeros.
    const double operations = ColumnHeights(Heights.data(), InputArrays.ConstraintCodes, InputArrays.ElementTable);
    std::string refused;
    if (!ChooseEquationSolver(operations, UnitStiffness, refused)) DriverStop(refused);
  }
  // The sparse path keeps no profile of the stiffness, only of a buckling run's geometric
  // stiffness: otherwise every column holds its diagonal alone.
  const bool profile = !EquationSolver.Sparse || AnalysisControl.MODEX == 2;
  if (profile) {
    CheckDiskSpace(areas.A1, Heights.data(), InputArrays.ConstraintCodes, InputArrays.ElementTable);
  } else {
    std::fill(Heights.begin(), Heights.end(), 0);
    BuildDiagonalPointers(Heights.data(), neq, areas.A1);
    PartitionStiffnessBlocks(areas.A1, neq, Skyline.BlockSize);
  }
  List("");
  List("");
  List("");
  List("T O T A L    S Y S T E M    D A T A");
  List("");
  List("NUMBER OF EQUATIONS . . . . . . . . . . . . .(NEQ) =" + FieldI(neq, 9));
  // With the sparse solver the profile holds diagonals only, so these figures would say nothing
  // about the stiffness and are left out.
  if (profile) {
    List("NUMBER OF MATRIX ELEMENTS . . . . . . . . . .(NWK) =" + FieldI(Skyline.NWK, 9));
    List("MAXIMUM HALF BANDWIDTH  . . . . . . . . . . .(MK ) =" + FieldI(Skyline.MK, 9));
    // Integer division: 1000 matrix elements over 300 equations print as 3.
    List("MEAN HALF BANDWIDTH . . . . . . . . . . . . .(MM ) =" + FieldI(Skyline.NWK / neq, 9));
    List("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =" + FieldI(Skyline.NBK, 9));
  }
  {
    char solver[16];
    std::snprintf(solver, sizeof solver, "%9s", EquationSolverName());
    List(std::string("EQUATION SOLVER . . . . . . . . . . . . . . . . . =") + solver);
  }

  // A copy that may change: it is read again after a spectrum run has handed its remaining cases
  // to the static path.
  int modex = AnalysisControl.MODEX;
  switch (modex) {
    case 0:
      if (NonlinearControl.NonlinearFlag == 1) {
        Title("N O N L I N E A R    S T A T I C    A N A L Y S I S");
        StatusCount("NUMBER OF TIME STEPS ", NonlinearControl.NLSTP, 6);
      } else {
        Title("S T A T I C    A N A L Y S I S");
      }
      StatusCount("NUMBER OF LOAD CASES ", LoadCaseControl.NUMLC, 5);
      break;
    case 1:
      Title("F R E Q U E N C Y    A N A L Y S I S ");
      StatusCount("NUMBER OF EIGENVALUES ", FrequencyControl.NROOT, 5);
      break;
    case 2:
      Title("B U C K L I N G    A N A L Y S I S ");
      StatusCount("NUMBER OF LOAD CASES ", LoadCaseControl.NUMLC, 5);
      break;
    case 3:
      Title("D Y N A M I C    A N A L Y S I S ");
      StatusCount("NUMBER OF TIME STEPS ", DynamicControl.TimeSteps, 6);
      break;
    case 4:
      Title("R E S P O N S E    S P E C T R U M    A N A L Y S I S ");
      StatusCount("NUMBER OF MODES USED ", FrequencyControl.NROOT, 6);
      break;
    default:
      break;
  }
  StatusCount("NUMBER OF EQUATIONS", neq, 3);
  StatusCount("NUMBER OF STIFFNESS BLOCKS", Skyline.NBK, 4);
  if (modex < 0 || modex > 7) FinishRun();
  const bool nonlinear = modex == 0 && NonlinearControl.NonlinearFlag == 1;
  if (nonlinear) {
    // The first load case alone is stepped.
    LoadCaseControl.NUMLC = 1;
    if (LoadCaseControl.CaseNumbers[1] < 1) LoadCaseControl.CaseNumbers[1] = 1;
  }

  if (modex == 3 && DynamicControl.ConstantsSet != 1)
    DriverStop(" STOP - No time step of the dynamic analysis: its control line is missing or the step is below 1.0E-20");
  // Result files.
  Positions.assign(static_cast<size_t>(NN) + 1, 0);
  // A spectrum run opens the static files too, both for its combined response and for the static
  // cases that may follow it.
  if (modex == 0 || modex == 4) {
    OpenResultBlockFile(".DIS", UnitDisplacements, 0, InputArrays.NodeExists, nullptr);
    OpenResultBlockFile(".NDR", UnitNodalStresses, 1, InputArrays.NodeExists, Positions.data());
  }
  if (modex == 2) {
    // The case index of ".BUK" names its blocks in 32 bits.
    if (DisplacementBlockPosition(std::max(1, LoadCaseControl.NUMLC)) + 48 * static_cast<int64_t>(NN) + 8 > INT32_MAX)
      DriverStop(" STOP - The buckling result file cannot hold the load cases of this model (position beyond 2 GB)");
    OpenResultBlockFile(".BUK", UnitBuckling, 2, InputArrays.NodeExists, nullptr);
  }
  if (modex == 3) {
    const std::string name = EngineName(".DYS");
    int err = 0;
    if (!CreateDynamicFile(name.c_str(), UnitDynamic, err, InputArrays.ConstraintCodes, InputArrays.InitialDisplacements,
                           InputArrays.InitialVelocities, InputArrays.InitialAccelerations))
      OpenFileStop(name.c_str());
  }
  // With a single block the matrix stays in memory for the whole run, so the scratch files are
  // needed only from two blocks on.
  if (Skyline.NBK >= 2) {
    int err = 0;
    if (!OpenBlockFile("TMP.STK", UnitStiffness, err) || err) OpenFileStop("TMP.STK");
    if (modex == 2 && (!OpenBlockFile("TMP.STG", UnitGeometricStiffness, err) || err)) OpenFileStop("TMP.STG");
  }
  if (nonlinear) {
    int err = 0;
    if (!OpenBlockFile("TMP.NLD", UnitNonlinearRestart, err) || err) OpenFileStop("TMP.NLD");
    const std::string nlu = EngineName(".NLU"), nls = EngineName(".NLS");
    // The run record is cleared before the stress file is made; a later reset would also clear
    // StressAreaSize, which describes that file.
    ResetNonlinearRun();
    if (!CreateNonlinearDisplacementFile(nlu.c_str(), static_cast<int>(nlu.size()), UnitNonlinearDisplacements, err,
                                         InputArrays.NodeExists) ||
        err)
      OpenFileStop(nlu.c_str());
    NonlinearPositions.assign(static_cast<size_t>(NN) + 1, 0);
    if (!CreateNonlinearStressFile(nls.c_str(), static_cast<int>(nls.size()), UnitNonlinearStresses, err,
                                   NonlinearPositions.data(), InputArrays.NodeExists) ||
        err)
      OpenFileStop(nls.c_str());
  }
  {
    const std::string ein = EngineName(".EIN");
    if (!OpenDirectUnit(UnitElementVolumes, ein.c_str(), 160)) OpenFileStop(ein.c_str());
    if (ModelCounts.Plane4Flag || ModelCounts.Solid8Flag) {
      // One record length serves the whole file, so the longer one is taken whenever eight-node
      // solids are present, even if four-node plane elements are there as well.
      if (!OpenDirectUnit(UnitCondensed, "TMP.QM6", ModelCounts.Solid8Flag ? 2376 : 384)) OpenFileStop("TMP.QM6");
    }
  }
  // Nodal loads on supports, before the element loads join them in the load file.
  SnapshotSupportLoads(InputArrays.ConstraintCodes);
  // This index does two jobs: it is the first slot the case loop solves, and its value 1 marks the
  // first pass. Every reformulation requires it to be 1 and sets it to 2, so the loop is repeated
  // for that reason at most once.
  AssemblyState.FirstCaseIndex = 1;

  for (;;) {
    // Stiffness formation and factorisation (returned to after a reformulation).
    ElementPhase = 1;
    AssemblyState.MaxDiagonal = 0.0;
    // The search starts from opposite ends, 0 for the largest and 1.0E30 for the smallest, so the
    // first ordinary positive diagonal replaces both.
    AssemblyState.MinDiagonal = static_cast<double>(1.0E30f);
    AssemblyState.MaxDiagonalEquation = AssemblyState.MinDiagonalEquation = 0;
    // Mass and applied loads are summed up during formation, so they start from zero on every
    // pass; otherwise a reformulation would count them twice.
    std::fill(areas.A3, areas.A3 + neq, 0.0);
    std::fill(areas.A5, areas.A5 + neq, 0.0);
    if (modex == 3) SolverAreas.Damping.assign(static_cast<size_t>(neq), 0.0);
    AssemblyState.CurrentCaseIndex = AssemblyState.FirstCaseIndex;
    FormStiffnessBlocks(UnitStiffness);
    List("MAXIMUM DIAGONAL STIFFNESS (" + FieldI(AssemblyState.MaxDiagonalEquation, 5) + ") . . . . . . . . =" +
         FieldE(AssemblyState.MaxDiagonal, 13, 6));
    List("MINIMUM DIAGONAL STIFFNESS (" + FieldI(AssemblyState.MinDiagonalEquation, 5) + ") . . . . . . . . =" +
         FieldE(AssemblyState.MinDiagonal, 13, 6));
    Stamp(3);
    if (modex == 3) InitialStiffnessProduct(areas, neq);
    // This vector is the pivot store that the factorisation fills. Every later back substitution
    // reads it, so it must stay unchanged until the next factorisation.
    std::fill(Vector2.begin(), Vector2.end(), 0.0);
    Status(" STIFFNESS MATRIX DECOMPOSITION", 8);
    StartProgress(neq);
    // The shift belongs to frequency runs only; a spectrum run is factorised without it even when
    // IFSH is set.
    Skyline.FrequencyShiftFlag = (modex == 1 && FrequencyControl.IFSH != 0) ? 1 : 0;
    if (SolveSkyline(SolverAreas.Blocks, SolverAreas.SecondBlocks, areas.A1, Vector1.data(), Vector2.data(),
                     UnitStiffness) != 0)
      FinishRun();
    Stamp(4);

    if (modex == 1 || modex == 4) {
      if (AnalysisControl.IPSTF == 1 && AssemblyState.FirstCaseIndex == 1) {
        // Stiffened by the stresses of load case 1, then formed and factorised again.
        AssemblyState.CurrentCaseIndex = 1;
        AssembleLoadVector(1, Vector1.data(), Curves.data(), areas.A3, InputArrays.Coordinates,
                           InputArrays.ConstraintCodes);
        // Leaves the displacements of case 1 in Vector1, which is also SolverAreas.Solution, so
        // they are at hand when the stiffness is formed again. Nothing may overwrite the vector
        // between here and the continue below.
        ReduceAndBackSubstitute(SolverAreas.Blocks, areas.A1, Vector1.data(), Vector2.data(), neq, 1, UnitStiffness);
        AssemblyState.FirstCaseIndex = 2;
        List("");
        List("");
        List("----- REFORMULATE THE STIFFNESS MATRIX -----");
        List("");
        List("STRESS STIFFENING EFFECT:  ADD THE GEOMETRIC STIFFNESS MATRIX ");
        List("");
        List("");
        continue;
      }
      FrequencySolution(areas, neq, blockSize);
      // Control gets here only for a spectrum run with two or more load cases. MODEX is then 0,
      // and the static branches below apply to the slots from 2 on.
      modex = AnalysisControl.MODEX;
    }
    if (modex == 3) DynamicSolution(areas, neq, blockSize);

    // Load cases.
    if (AssemblyState.FirstCaseIndex > LoadCaseControl.NUMLC) FinishRun();
    Status(modex == 2 ? "GEOMETRIC STIFFNESS CALCULATION        (LC=" : "DISPLACEMENTS AND STRESSES CALCULATION (LC=", 8);
    bool reformulate = false;
    for (int k = AssemblyState.FirstCaseIndex; k <= LoadCaseControl.NUMLC; ++k) {
      Status(FieldI(LoadCaseControl.CaseNumbers[k], 3), 8, 26);
      StartProgress(std::max(1, NE));
      AssemblyState.CurrentCaseIndex = k;
      AssembleLoadVector(k, Vector1.data(), Curves.data(), areas.A3, InputArrays.Coordinates, InputArrays.ConstraintCodes);
      // The back substitution replaces the load in Vector1 by the displacements. The copy in A5
      // keeps the load for the restart database, the displacement output and the nodal force
      // balance.
      std::copy(Vector1.begin(), Vector1.end(), areas.A5);
      ReduceAndBackSubstitute(SolverAreas.Blocks, areas.A1, Vector1.data(), Vector2.data(), neq, 1, UnitStiffness);
      List("");
      List("");
      List("");
      List("LINEAR ANALYSIS LOAD CASE NUMBER = " + FieldI(LoadCaseControl.CaseNumbers[k], 3));
      if (modex == 0 && GapTableCount > 0 && NonlinearControl.NonlinearFlag == 0) {
        // The gaps recorded by the formation settle their contact on every case's solution.
        GapFactorisedStiffness stiffness;
        stiffness.Slot = SolverAreas.Blocks;
        stiffness.DiagonalPointers = areas.A1;
        stiffness.Pivots = Vector2.data();
        stiffness.Neq = neq;
        stiffness.Unit = UnitStiffness;
        // Works on Vector1 in place, using the factors already there, so everything written below
        // for this case sees the displacements after contact has settled.
        GapContactIteration(stiffness, Vector1.data(), GapWork, InputArrays.ConstraintCodes, NN);
        // GapTableCount is left as it is, so the next load case enters this branch again with the
        // same gaps.
        GapCount = 0;
      }
      if (nonlinear) {
        // The restart database: the linear solution and the load vector of the case.
        WriteRestartSlot(UnitNonlinearRestart, 3 * (k - 1), Vector1.data(), neq);
        // Case k uses slots 3(k - 1) and 3k - 2. A nonlinear run has only k = 1, which puts the
        // solution in slot 0 and the load in slot 1.
        WriteRestartSlot(UnitNonlinearRestart, 3 * k - 2, areas.A5, neq);
      }
      for (int q = 0; q < neq; ++q)
        if (!std::isfinite(Vector1[static_cast<size_t>(q)])) {
          // One NaN or infinity in any equation stops the run before displacements or stresses of
          // the case are written.
          char text[120];
          std::snprintf(text, sizeof text, " STOP - The solution of load case %d is not a finite number",
                        static_cast<int>(LoadCaseControl.CaseNumbers[k]));
          DriverStop(text);
        }
      // A nonzero IPMS suppresses this output, but a P-delta run makes the call regardless.
      if (FrequencyControl.IPMS == 0 || AnalysisControl.IPDLT == 1)
        WriteDisplacements(k, Vector1.data(), areas.A5, 0, 0.0, InputArrays.Coordinates, InputArrays.ConstraintSystem,
                           InputArrays.ConstraintCodes, InputArrays.NodeExists);
      if (modex == 2) {
        // Geometric stiffness of the case's stresses, then its lowest buckling mode.
        ElementPhase = 3;
        // In phase 3 the elements give their geometric stiffness from the displacements just
        // solved. It needs the second block slot, while the factorised stiffness stays in the
        // first for the inverse iteration.
        FormStiffnessBlocks(UnitGeometricStiffness);
        EigenDefaults();
        Status(" INVERSE ITERATION", 7);
        std::vector<double> x(static_cast<size_t>(neq), 0.0), y(static_cast<size_t>(neq), 0.0);
        BucklingArrays b;
        b.Blocks = SolverAreas.Blocks;
        b.GeometricBlocks = SolverAreas.SecondBlocks;
        b.DiagonalPointers = areas.A1;
        b.Pivots = Vector2.data();
        b.X = x.data();
        b.Y = y.data();
        b.Neq = neq;
        b.CaseIndex = k;
        b.StiffnessUnit = UnitStiffness;
        b.GeometricUnit = UnitGeometricStiffness;
        b.Coordinates = InputArrays.Coordinates;
        b.ConstraintSystems = InputArrays.ConstraintSystem;
        b.Id = InputArrays.ConstraintCodes;
        b.NodeTable = InputArrays.NodeExists;
        InverseIteration(b);
        // Puts the phase back to formation, so that what follows does not still run as a geometric
        // stiffness pass.
        ElementPhase = 1;
      }
      if (modex == 0 && AnalysisControl.ISTRS == 0) {
        {
          StressHeading();
          ElementPhase = 2;
          std::vector<int32_t> offsets(static_cast<size_t>(NN) + 1, 0);
          // The stress pass needs the file entries in place of the node table, as in the spectrum
          // pass. The table is put back straight after the dispatch because the next case and the
          // outputs read it again.
          ReadBlock(UnitNodalStresses, offsets.data(), 245, 4LL * NN);
          int32_t* saved = SolverAreas.NodeTable;
          SolverAreas.NodeTable = offsets.data();
          ElementGroupDispatch();
          SolverAreas.NodeTable = saved;
          if (AnalysisControl.InputPrintFlag == 0) {
            // A table of NN + 1 zeros made afresh for each case, so the force balance starts with
            // nothing left over from the case before.
            std::vector<int32_t> area(static_cast<size_t>(NN) + 1, 0);
            NodalForceBalance(k, areas.A5, InputArrays.Coordinates, InputArrays.ConstraintSystem,
                              InputArrays.ConstraintCodes, InputArrays.ElementTable, area.data());
          }
        }
      }
      if (modex == 0 || modex == 2) {
        if ((AnalysisControl.IPDLT == 1 || AnalysisControl.IPSTF == 1) && AssemblyState.FirstCaseIndex == 1) {
          // Case 1 supplies the state for the new stiffness and is not solved again: with three
          // load cases, 2 and 3 are solved on the reformed matrix, while with one case the run
          // ends after the second factorisation.
          AssemblyState.FirstCaseIndex = 2;
          List("");
          List("");
          List("----- REFORMULATE THE STIFFNESS MATRIX -----");
          List("");
          if (AnalysisControl.IPDLT == 1) {
            List("P-DELTA EFFECT:  WITH THE UPDATED COORDINATES ");
            List("");
          }
          if (AnalysisControl.IPSTF == 1) {
            List("STRESS STIFFENING EFFECT:  ADD THE GEOMETRIC STIFFNESS MATRIX ");
            List("");
            List("");
          }
          reformulate = true;
          // Leaves the case loop at once, since the current factors are about to be replaced; the
          // flag then sends the outer loop back to the formation.
          break;
        }
      }
    }
    if (reformulate) continue;
    Stamp(5);
    if (nonlinear) {
      Status("NONLINEAR ANALYSIS          (TIME STEP NO.", 6);
      Status("NEWTON-RAPHSON ITERATION    (ITERATION NO.", 7);
      // Runs after the case loop because the stepping starts from the restart slots and the
      // factors that the linear solution of case 1 left behind.
      NonlinearSolution(areas, neq);
      Stamp(6);
    }
    FinishRun();
  }
}
