// The distributed factorisation (see MpiSolver.h). The matrix stays where the sparse path
// assembled it, on process 0 (the library's centralised assembled input); the library spreads
// it and the factor over the processes. Every library call is collective: process 0 first sends
// the workers a command (the job and the control numbers), then all of them make the call.
#include "engine/MpiSolver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Colsol.h"
#include "engine/SparseSolver.h"
#include "engine/Window.h"
#include "engine/fmain.h"
#include "engine/util.h"

int ParseMumpsOrdering(const char* text) {
  if (text == nullptr || *text == '\0') return 7;
  std::string t(text);
  for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  struct Name {
    const char* name;
    int ordering;
  } names[] = {{"auto", 7}, {"amd", 0}, {"amf", 2}, {"scotch", 3}, {"pord", 4}, {"metis", 5}, {"qamd", 6}};
  for (const Name& n : names)
    if (t == n.name) return n.ordering;
  return -1;
}

std::string WorkerEndLine(int rank, int processes, int status, const std::string& message) {
  std::string line = "qzana process " + std::to_string(rank + 1) + " of " + std::to_string(processes) + ": ";
  if (status == 0 && message.empty()) return line + "the run ended";
  line += "the run stopped (status " + std::to_string(status) + ")";
  std::string text = message;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text.empty() ? line : line + ": " + text;
}

#ifdef QZANA_HAVE_MUMPS

#include <dmumps_c.h>
#include <mpi.h>

namespace {

#define ICNTL(I) icntl[(I) - 1]
#define INFOG(I) infog[(I) - 1]
#define INFO(I) info[(I) - 1]

// The commands process 0 sends before each collective call.
enum Command { CommandJob = 1, CommandEnd = 2 };
constexpr int CommandWords = 2 + 60;  // command, job, the control numbers

struct MumpsState {
  bool MpiStarted = false;   // by this engine (StartDistributedRun or the first factorisation)
  bool Launched = false;     // by StartDistributedRun
  int Rank = 0, Size = 1;
  bool Instance = false;     // the library's instance is initialised on every process
  bool Analysed = false;     // its analysis fits the pattern below
  bool Factorised = false;
  DMUMPS_STRUC_C Id;
  // The pattern handed to the library (1-based, upper triangle); the values are the sparse
  // path's own.
  int Neq = 0;
  std::vector<MUMPS_INT> Irn, Jcn;
  std::string StopText;
  std::string OocDir;
};

MumpsState& State() {
  static MumpsState s;
  return s;
}

void StartMpi(MumpsState& s, int* argc, char*** argv) {
  int started = 0;
  MPI_Initialized(&started);
  if (!started) {
    int provided = 0;
    // The engine calls the library from its analysis thread, one call at a time.
    MPI_Init_thread(argc, argv, MPI_THREAD_SERIALIZED, &provided);
    s.MpiStarted = true;
  }
  MPI_Comm_rank(MPI_COMM_WORLD, &s.Rank);
  MPI_Comm_size(MPI_COMM_WORLD, &s.Size);
}

// One collective call of the library with `job`; process 0 sends the command first.
void Call(MumpsState& s, int job) {
  if (s.Rank == 0 && s.Size > 1) {
    int words[CommandWords] = {CommandJob, job};
    std::memcpy(words + 2, s.Id.icntl, sizeof(int) * 60);
    MPI_Bcast(words, CommandWords, MPI_INT, 0, MPI_COMM_WORLD);
  }
  s.Id.job = job;
  dmumps_c(&s.Id);
}

void InitInstance(MumpsState& s) {
  std::memset(&s.Id, 0, sizeof s.Id);
  s.Id.sym = 2;  // symmetric, not assumed positive definite: the pivots' signs are counted
  s.Id.par = 1;  // process 0 works too
  s.Id.comm_fortran = static_cast<MUMPS_INT>(MPI_Comm_c2f(MPI_COMM_WORLD));
  Call(s, -1);
  s.Instance = true;
}

// Quiet output, the settings of the run.
void SetControls(MumpsState& s) {
  DMUMPS_STRUC_C& id = s.Id;
  id.ICNTL(1) = -1;
  id.ICNTL(2) = -1;
  id.ICNTL(3) = -1;
  id.ICNTL(4) = 0;
  id.ICNTL(5) = 0;   // assembled matrix
  id.ICNTL(18) = 0;  // held on process 0
  id.ICNTL(7) = ParseMumpsOrdering(std::getenv("QZANA_MUMPS_ORDERING"));
  id.ICNTL(28) = 1;  // sequential analysis
  id.ICNTL(14) = std::max<MUMPS_INT>(id.ICNTL(14), 30);
  const char* ooc = std::getenv("QZANA_MUMPS_OOC");
  id.ICNTL(22) = (ooc && std::strcmp(ooc, "1") == 0) ? 1 : 0;
  const char* memory = std::getenv("QZANA_MUMPS_MEMORY");
  id.ICNTL(23) = memory ? std::atoi(memory) : 0;
  const char* dir = std::getenv("QZANA_MUMPS_OOC_DIR");
  if (dir && *dir) std::snprintf(id.ooc_tmpdir, sizeof id.ooc_tmpdir, "%s", dir);
}

// The settings checked before the first call: a STOP line, empty when they are understood.
std::string CheckSettings() {
  const char* ordering = std::getenv("QZANA_MUMPS_ORDERING");
  if (ParseMumpsOrdering(ordering) < 0)
    return " STOP - QZANA_MUMPS_ORDERING must be auto, metis, scotch, pord, amd, amf or qamd";
  const char* ooc = std::getenv("QZANA_MUMPS_OOC");
  if (ooc && *ooc && std::strcmp(ooc, "0") != 0 && std::strcmp(ooc, "1") != 0)
    return " STOP - QZANA_MUMPS_OOC must be 0 or 1";
  const char* memory = std::getenv("QZANA_MUMPS_MEMORY");
  if (memory && *memory) {
    char* end = nullptr;
    const long mb = std::strtol(memory, &end, 10);
    if (*end != '\0' || mb < 1 || mb > 100000000) return " STOP - QZANA_MUMPS_MEMORY must be a number of MB per process";
  }
  return "";
}

void Stop(MumpsState& s, const std::string& text) {
  s.StopText = text;
  StopRun(text.c_str());
}

}  // namespace

void NoteRunStop(const char* text) {
  if (State().StopText.empty() && text) State().StopText = text;
}

namespace {

// The library's pattern of the assembled matrix: rebuilt, and the analysis redone, when the
// sparse path's pattern changed.
void HandOver(MumpsState& s) {
  int neq = 0;
  const int64_t *columns = nullptr, *rows = nullptr;
  const double* values = nullptr;
  if (!SparseMatrixArrays(neq, columns, rows, values))
    Stop(s, " STOP - The sparse solver was given no assembled stiffness matrix");
  const size_t nnz = static_cast<size_t>(columns[neq]);
  bool same = s.Analysed && s.Neq == neq && s.Irn.size() == nnz;
  for (int c = 0; c < neq && same; ++c)
    for (int64_t q = columns[c]; q < columns[c + 1] && same; ++q)
      same = s.Irn[static_cast<size_t>(q)] == rows[q] + 1 && s.Jcn[static_cast<size_t>(q)] == c + 1;
  if (!same) {
    s.Irn.resize(nnz);
    s.Jcn.resize(nnz);
    for (int c = 0; c < neq; ++c)
      for (int64_t q = columns[c]; q < columns[c + 1]; ++q) {
        s.Irn[static_cast<size_t>(q)] = static_cast<MUMPS_INT>(rows[q] + 1);
        s.Jcn[static_cast<size_t>(q)] = c + 1;
      }
    s.Neq = neq;
    s.Analysed = false;
  }
  DMUMPS_STRUC_C& id = s.Id;
  id.n = neq;
  id.nnz = static_cast<MUMPS_INT8>(nnz);
  id.irn = s.Irn.data();
  id.jcn = s.Jcn.data();
  // The library reads the values and leaves them as they are.
  id.a = const_cast<double*>(values);
}

// A call that may run out of its working space is made again with more of it.
bool CallWithSpace(MumpsState& s, int job) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    Call(s, job);
    const int e = s.Id.INFOG(1);
    if (e != -8 && e != -9 && e != -14 && e != -15 && e != -17 && e != -20) return true;
    s.Id.ICNTL(14) *= 2;
  }
  return false;
}

// The workers' loop: they take part in each call until process 0 ends the run.
int WorkerLoop(MumpsState& s) {
  for (;;) {
    int words[CommandWords] = {};
    MPI_Bcast(words, CommandWords, MPI_INT, 0, MPI_COMM_WORLD);
    if (words[0] == CommandEnd) {
      int length = words[2];
      std::string message(static_cast<size_t>(std::max(length, 0)), '\0');
      if (length > 0) MPI_Bcast(message.data(), length, MPI_CHAR, 0, MPI_COMM_WORLD);
      if (s.Instance) {
        s.Id.job = -2;
        dmumps_c(&s.Id);
      }
      std::printf("%s\n", WorkerEndLine(s.Rank, s.Size, words[1], message).c_str());
      std::fflush(stdout);
      MPI_Finalize();
      return words[1];
    }
    const int job = words[1];
    if (job == -1) {
      std::memset(&s.Id, 0, sizeof s.Id);
      s.Id.sym = 2;
      s.Id.par = 1;
      s.Id.comm_fortran = static_cast<MUMPS_INT>(MPI_Comm_c2f(MPI_COMM_WORLD));
    } else {
      std::memcpy(s.Id.icntl, words + 2, sizeof(int) * 60);
    }
    s.Id.job = job;
    SetBlasThreads();
    dmumps_c(&s.Id);
    s.Instance = job != -2;
  }
}

}  // namespace

bool MumpsSolverBuilt() { return true; }

bool DistributedRunStarted() { return State().Launched; }

int DistributedProcessCount() { return State().Size; }

int StartDistributedRun(int* argc, char*** argv) {
  MumpsState& s = State();
  const bool launched = std::getenv("OMPI_COMM_WORLD_SIZE") || std::getenv("PMI_SIZE") || std::getenv("PMIX_RANK");
  if (!launched && ParseSolverSetting(std::getenv("QZANA_SOLVER")) != SolverMumps) return -1;
  StartMpi(s, argc, argv);
  s.Launched = true;
  if (s.Rank == 0 && s.Size > 1 && ParseSolverSetting(std::getenv("QZANA_SOLVER")) != SolverMumps) {
    // The other processes wait for factorisations that never come to them.
    std::fprintf(stderr, "qzana: %d processes were started, but QZANA_SOLVER is not mumps: the run works on process 1 alone\n",
                 s.Size);
  }
  if (s.Rank == 0) return -1;
  return WorkerLoop(s);
}

void EndDistributedRun(int status) {
  MumpsState& s = State();
  if (!s.Launched || s.Rank != 0) return;
  FreeMumpsFactor();
  // A run that ended well passes no stop line (a nonlinear step may have recovered from one).
  if (status == 0) s.StopText.clear();
  if (s.Size > 1) {
    const int length = static_cast<int>(s.StopText.size());
    int words[CommandWords] = {CommandEnd, status, length};
    MPI_Bcast(words, CommandWords, MPI_INT, 0, MPI_COMM_WORLD);
    if (length > 0) MPI_Bcast(s.StopText.data(), length, MPI_CHAR, 0, MPI_COMM_WORLD);
  }
  if (s.MpiStarted) MPI_Finalize();
  s.Launched = s.MpiStarted = false;
}

void FreeMumpsFactor() {
  MumpsState& s = State();
  if (s.Instance) Call(s, -2);
  s.Instance = s.Analysed = s.Factorised = false;
  s.Neq = 0;
  std::vector<MUMPS_INT>().swap(s.Irn);
  std::vector<MUMPS_INT>().swap(s.Jcn);
}

int MumpsFactorise(double* pivots) {
  MumpsState& s = State();
  const int neq = Skyline.NEQ;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  const std::string refused = CheckSettings();
  if (!refused.empty()) Stop(s, refused);
  if (!s.Launched && !s.MpiStarted) {
    int started = 0;
    MPI_Initialized(&started);
    if (!started) StartMpi(s, nullptr, nullptr);
  }
  if (!s.Instance) InitInstance(s);
  // Each process works on one thread: the processes are the parallel work, and several BLAS
  // threads in each would compete for the same cores.
  SetBlasThreads();
  HandOver(s);
  SetControls(s);
  s.Factorised = false;
  if (!s.Analysed) {
    const std::string line = "DISTRIBUTED SOLVER (MUMPS) ON " + std::to_string(s.Size) + (s.Size == 1 ? " PROCESS" : " PROCESSES");
    ShowStatus(line.c_str(), 11, 8);
    if (!CallWithSpace(s, 1) || s.Id.INFOG(1) < 0) {
      const int e = s.Id.INFOG(1);
      Stop(s, e == -13 ? " STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM "
                       : " STOP - The distributed solver could not analyse the matrix (error " + std::to_string(e) + ")");
    }
    s.Analysed = true;
  }
  const bool done = CallWithSpace(s, 2);
  const int e = s.Id.INFOG(1);
  if (!done || e == -13 || e == -19) Stop(s, " STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  const bool singular = e == -10;
  if (e < 0 && !singular)
    Stop(s, " STOP - The distributed solver could not factorise the matrix (error " + std::to_string(e) + ")");
  const int negative = singular ? 0 : s.Id.INFOG(12);
  const bool shifted = Skyline.FrequencyShiftFlag != 0;
  if (singular || (negative > 0 && !shifted)) {
    // The equation and the pivot to report are those the one-process sparse factorisation
    // stops at, the same on any number of processes.
    EquationSolver.Distributed = 0;
    const int failed = SparseFactorise(pivots);
    EquationSolver.Distributed = 1;
    if (failed) {
      s.StopText = " STOP - Stiffness matrix not positive definite:" + NonPositivePivotDetail(Skyline.FailedEquation, Skyline.FailedPivot);
      return 1;
    }
    if (singular) Stop(s, " STOP - Stiffness matrix not positive definite");
  }
  // The library keeps no pivots to hand back: the diagonal of the matrix stands for them (the
  // starting vectors of the subspace iteration), and as many of them as the factor had negative
  // pivots carry a minus sign, so that the count of eigenvalues below a shift is the factor's.
  const int64_t *columns = nullptr, *rows = nullptr;
  const double* values = nullptr;
  int n = 0;
  SparseMatrixArrays(n, columns, rows, values);
  for (int c = 0; c < neq; ++c) {
    const double d = std::fabs(values[columns[c + 1] - 1]);
    pivots[neq - 1 - c] = c < negative ? -d : d;
  }
  s.Factorised = true;
  return 0;
}

void MumpsSolve(double* v, int neq, int n) {
  MumpsState& s = State();
  if (!s.Factorised || neq <= 0 || n <= 0) return;
  auto solve = [&](double* b) {
    s.Id.nrhs = n;
    s.Id.lrhs = neq;
    s.Id.rhs = b;
    s.Id.ICNTL(20) = 0;
    s.Id.ICNTL(21) = 0;
    SetBlasThreads();
    Call(s, 3);
    if (s.Id.INFOG(1) < 0)
      Stop(s, " STOP - The distributed solver could not solve the equations (error " + std::to_string(s.Id.INFOG(1)) + ")");
  };
  const size_t size = static_cast<size_t>(neq) * static_cast<size_t>(n);
  std::vector<double> x(v, v + size), r(size);
  solve(x.data());
  // One step of refinement with the residual in extended precision, as the sparse path does:
  // the solution is then the same, within rounding, on any number of processes.
  SparseResidual(x.data(), v, r.data(), neq, n);
  solve(r.data());
  for (size_t q = 0; q < size; ++q) v[q] = x[q] + r[q];
}

#else

bool MumpsSolverBuilt() { return false; }
bool DistributedRunStarted() { return false; }
int DistributedProcessCount() { return 1; }
int StartDistributedRun(int*, char***) { return -1; }
void EndDistributedRun(int) {}
void FreeMumpsFactor() {}
int MumpsFactorise(double*) { return 1; }
void MumpsSolve(double*, int, int) {}
void NoteRunStop(const char*) {}

#endif
