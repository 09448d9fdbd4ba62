// The sparse direct factorisation (see SparseSolver.h). The matrix is gathered from the
// profile as the upper triangle of a compressed column matrix (the profile's column c holds
// rows c - h .. c, the diagonal first), its exact zeros left out: the pattern is then the
// pattern of the element connections, whatever the renumbering made of the profile.
#include "engine/SparseSolver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Colsol.h"
#include "engine/fmain.h"

#ifdef QZANA_HAVE_CHOLMOD
#include <cholmod.h>
#endif

EquationSolverRecord EquationSolver;

int ParseSolverSetting(const char* text) {
  if (text == nullptr || *text == '\0') return SolverAutomatic;
  std::string t(text);
  for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (t == "profile") return SolverProfile;
  if (t == "sparse") return SolverSparse;
  return -1;
}

void SetEquationSolver(int kind) { EquationSolver.Forced = kind; }

const char* EquationSolverName() { return EquationSolver.Sparse ? "SPARSE" : "PROFILE"; }

bool SparseSolverActive(int unit) { return EquationSolver.Sparse == 1 && unit == EquationSolver.Unit; }

int ChooseEquationSolver(int neq, int unit, std::string& message) {
  EquationSolver.Sparse = 0;
  EquationSolver.Unit = unit;
  int kind = EquationSolver.Forced;
  if (kind < 0) {
    const char* text = std::getenv("QZANA_SOLVER");
    kind = ParseSolverSetting(text);
    if (kind < 0) {
      std::string shown(text);
      if (shown.size() > 24) shown = shown.substr(0, 24) + "...";
      message = " STOP - QZANA_SOLVER is \"" + shown + "\": it must be profile or sparse";
      return 0;
    }
  }
  if (kind == SolverSparse && !SparseSolverBuilt()) {
    message = " STOP - QZANA_SOLVER asks for the sparse solver, which this engine was built without";
    return 0;
  }
  if (kind == SolverSparse || (kind == SolverAutomatic && SparseSolverBuilt() && neq >= SparseSolverThreshold))
    EquationSolver.Sparse = 1;
  return 1;
}

#ifdef QZANA_HAVE_CHOLMOD

namespace {

using Index = SuiteSparse_long;

// The library's state and the factor of the current matrix. The pattern and the kind of the
// last analysis are kept, so the factorisations of a run whose pattern stays the same (the
// iterations of a nonlinear step, the reformulations) reuse its ordering.
struct SparseState {
  bool Started = false;
  cholmod_common Common;
  cholmod_factor* Factor = nullptr;
  std::vector<Index> Columns, Rows;   // pattern of the analysed matrix
  std::vector<double> Values;
  int AnalysedLdl = -1;               // kind of the analysis: 0 supernodal LL', 1 simplicial LDL'
  double FactorEntries = 0.0;

  void Free() {
    if (Started && Factor) cholmod_l_free_factor(&Factor, &Common);
    Factor = nullptr;
    AnalysedLdl = -1;
    Columns.clear();
    Rows.clear();
    Values.clear();
    std::vector<Index>().swap(Columns);
    std::vector<Index>().swap(Rows);
    std::vector<double>().swap(Values);
  }
  void Start() {
    if (Started) return;
    cholmod_l_start(&Common);
    Common.print = 0;
    Common.error_handler = nullptr;
    Started = true;
  }
  ~SparseState() {
    Free();
    if (Started) cholmod_l_finish(&Common);
  }
};

SparseState& State() {
  static SparseState s;
  return s;
}

// The BLAS works on the calling thread: its threaded triangular kernels round differently for
// different thread counts, and the files of a run must not depend on them. The library's own
// OpenMP loops (it clears supernodes on a few threads) are kept there too.
void SetBlasThreads() {
  using SetCount = void (*)(int);
  static SetCount blas = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
  static SetCount levels = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
  if (blas) blas(1);
  if (levels) levels(0);
}

// Gathers the upper triangle of the profile matrix, rows ascending in every column.
void GatherProfile(SparseState& s, double* slot1, const int* dp, int unit) {
  const int neq = Skyline.NEQ;
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  std::vector<Index> columns(static_cast<size_t>(neq) + 1, 0);
  std::vector<Index> rows;
  std::vector<double> values;
  rows.reserve(s.Rows.size());
  values.reserve(s.Rows.size());
  for (int k = 1; k <= nbk; ++k) {
    if (nbk >= 2) ReadStiffnessBlock(slot1, k, B, unit, 1);
    const int64_t base = dp[first[k] - 1];
    for (int c = first[k]; c < first[k + 1]; ++c) {
      const double* cc = slot1 + (dp[c - 1] - base);
      const int h = ColumnHeight(dp, c);
      for (int j = h; j >= 1; --j)
        if (cc[j] != 0.0) {
          rows.push_back(c - 1 - j);
          values.push_back(cc[j]);
        }
      rows.push_back(c - 1);
      values.push_back(cc[0]);
      columns[static_cast<size_t>(c)] = static_cast<Index>(rows.size());
    }
  }
  const bool samePattern = columns == s.Columns && rows == s.Rows;
  if (!samePattern) {
    if (s.Factor) cholmod_l_free_factor(&s.Factor, &s.Common);
    s.AnalysedLdl = -1;
    s.Columns.swap(columns);
    s.Rows.swap(rows);
  }
  s.Values.swap(values);
}

// A view of the gathered matrix as the library's sparse matrix (upper triangle stored).
cholmod_sparse MatrixView(SparseState& s) {
  cholmod_sparse A;
  std::memset(&A, 0, sizeof A);
  const size_t n = s.Columns.size() - 1;
  A.nrow = A.ncol = n;
  A.nzmax = s.Rows.size();
  A.p = s.Columns.data();
  A.i = s.Rows.data();
  A.x = s.Values.data();
  A.stype = 1;
  A.itype = CHOLMOD_LONG;
  A.xtype = CHOLMOD_REAL;
  A.dtype = CHOLMOD_DOUBLE;
  A.sorted = 1;
  A.packed = 1;
  return A;
}

// Analyses (when the pattern or the kind changed) and factorises: LL' supernodal, or LDL'
// simplicial, which goes on past negative pivots. 1 when the library finished the factor (the
// pivots are then checked by the caller), 0 when it stopped at a pivot; -1 when it could not
// work (no memory).
int Factorise(SparseState& s, int ldl) {
  cholmod_common& c = s.Common;
  c.nmethods = 1;
  c.method[0].ordering = CHOLMOD_METIS;
  c.postorder = 1;
  c.supernodal = ldl ? CHOLMOD_SIMPLICIAL : CHOLMOD_SUPERNODAL;
  c.final_ll = ldl ? 0 : 1;
  c.quick_return_if_not_posdef = ldl ? 0 : 1;
  cholmod_sparse A = MatrixView(s);
  if (s.Factor == nullptr || s.AnalysedLdl != ldl) {
    if (s.Factor) cholmod_l_free_factor(&s.Factor, &c);
    s.Factor = cholmod_l_analyze(&A, &c);
    if (s.Factor == nullptr) return -1;
    s.AnalysedLdl = ldl;
  }
  SetBlasThreads();
  const int ok = cholmod_l_factorize(&A, s.Factor, &c);
  if (c.status == CHOLMOD_NOT_POSDEF) return 0;
  if (!ok || c.status < CHOLMOD_OK) return -1;
  return 1;
}

// The pivot of the k-th eliminated equation: d of LDL', or the square of L's diagonal.
void FactorPivots(const cholmod_factor* L, std::vector<double>& d) {
  const size_t n = L->n;
  d.assign(n, 0.0);
  const double* x = static_cast<const double*>(L->x);
  if (L->is_super) {
    const Index* super = static_cast<const Index*>(L->super);
    const Index* pi = static_cast<const Index*>(L->pi);
    const Index* px = static_cast<const Index*>(L->px);
    for (size_t q = 0; q < L->nsuper; ++q) {
      const Index k1 = super[q], k2 = super[q + 1];
      const Index nsrow = pi[q + 1] - pi[q];
      for (Index j = 0; j < k2 - k1; ++j) {
        const double l = x[px[q] + j + j * nsrow];
        d[static_cast<size_t>(k1 + j)] = l * l;
      }
    }
    return;
  }
  const Index* p = static_cast<const Index*>(L->p);
  for (size_t k = 0; k < n; ++k) {
    const double l = x[p[k]];
    d[k] = L->is_ll ? l * l : l;
  }
}

}  // namespace

bool SparseSolverBuilt() { return true; }

void ResetEquationSolver() {
  State().Free();
  EquationSolver.Sparse = 0;
  EquationSolver.Unit = 0;
}

double SparseFactorEntries() { return State().FactorEntries; }

int SparseFactorise(double* slot1, const int* dp, double* pivots, int unit) {
  SparseState& s = State();
  s.Start();
  const int neq = Skyline.NEQ;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  GatherProfile(s, slot1, dp, unit);
  // A shifted eigen run accepts negative pivots: only LDL' goes on past them.
  const int shifted = Skyline.FrequencyShiftFlag != 0 ? 1 : 0;
  int done = Factorise(s, shifted);
  if (done == 0 && !shifted) done = Factorise(s, 1);  // LDL' finds the pivot to report
  if (done < 0) {
    s.Free();
    StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  }
  const cholmod_factor* L = s.Factor;
  std::vector<double> d;
  FactorPivots(L, d);
  const Index* perm = static_cast<const Index*>(L->Perm);
  auto equationOf = [&](size_t k) { return static_cast<int>(perm ? perm[k] : static_cast<Index>(k)) + 1; };
  const size_t n = d.size();
  const size_t finished = done == 1 ? n : std::min(n, static_cast<size_t>(L->minor));
  for (size_t k = 0; k < finished; ++k) pivots[neq - equationOf(k)] = d[k];
  // The first equation, in the order of elimination, whose pivot is not accepted: where the
  // library stopped (a zero pivot), else the first non-positive one of an unshifted run.
  size_t bad = done == 1 ? n : finished;
  if (done == 1 && !shifted)
    for (size_t k = 0; k < n && bad == n; ++k)
      if (!(d[k] > 0.0)) bad = k;
  if (bad < n) {
    const int equation = equationOf(bad);
    const double dk = d[bad];
    Skyline.FailedEquation = equation;
    Skyline.FailedPivot = dk;
    pivots[neq - equation] = dk;
    s.Free();
    ReportNonPositivePivot(equation, dk);
    return 1;
  }
  s.FactorEntries = static_cast<double>(s.Common.lnz);
  return 0;
}

void SparseSolve(double* v, int neq, int n) {
  SparseState& s = State();
  if (!s.Factor || neq <= 0 || n <= 0) return;
  cholmod_dense B;
  std::memset(&B, 0, sizeof B);
  B.nrow = static_cast<size_t>(neq);
  B.ncol = static_cast<size_t>(n);
  B.nzmax = B.nrow * B.ncol;
  B.d = B.nrow;
  B.x = v;
  B.xtype = CHOLMOD_REAL;
  B.dtype = CHOLMOD_DOUBLE;
  SetBlasThreads();
  cholmod_dense* X = cholmod_l_solve(CHOLMOD_A, s.Factor, &B, &s.Common);
  if (X == nullptr) StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  // One step of refinement with the residual in extended precision: the solution is then as
  // near the exact one as the matrix allows, whatever order the factor eliminated it in.
  std::vector<double> r(B.nzmax);
  const double* x = static_cast<const double*>(X->x);
  const Index* cp = s.Columns.data();
  const Index* ri = s.Rows.data();
  const double* a = s.Values.data();
  for (int l = 0; l < n; ++l) {
    const double* xl = x + static_cast<size_t>(l) * neq;
    const double* bl = v + static_cast<size_t>(l) * neq;
    std::vector<long double> ax(static_cast<size_t>(neq), 0.0L);
    for (int c = 0; c < neq; ++c)
      for (Index q = cp[c]; q < cp[c + 1]; ++q) {
        const Index i = ri[q];
        ax[static_cast<size_t>(i)] += static_cast<long double>(a[q]) * xl[c];
        if (i != c) ax[static_cast<size_t>(c)] += static_cast<long double>(a[q]) * xl[i];
      }
    double* rl = r.data() + static_cast<size_t>(l) * neq;
    for (int i = 0; i < neq; ++i) rl[i] = static_cast<double>(static_cast<long double>(bl[i]) - ax[static_cast<size_t>(i)]);
  }
  B.x = r.data();
  cholmod_dense* D = cholmod_l_solve(CHOLMOD_A, s.Factor, &B, &s.Common);
  if (D == nullptr) StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  const double* dx = static_cast<const double*>(D->x);
  for (size_t q = 0; q < B.nzmax; ++q) v[q] = x[q] + dx[q];
  cholmod_l_free_dense(&D, &s.Common);
  cholmod_l_free_dense(&X, &s.Common);
}

#else

bool SparseSolverBuilt() { return false; }
void ResetEquationSolver() {
  EquationSolver.Sparse = 0;
  EquationSolver.Unit = 0;
}
double SparseFactorEntries() { return 0.0; }
int SparseFactorise(double*, const int*, double*, int) { return 1; }
void SparseSolve(double*, int, int) {}

#endif
