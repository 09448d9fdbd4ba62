// The sparse direct factorisation (see SparseSolver.h). The matrix is kept as the upper
// triangle of a compressed column matrix whose pattern is that of the element connections,
// whatever the renumbering made of the profile.
#include "engine/SparseSolver.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Colsol.h"
#include "engine/MpiSolver.h"
#include "engine/Parallel.h"
#include "engine/ThreadedBlas.h"
#include "engine/fmain.h"

#ifdef QZANA_HAVE_CHOLMOD
#include <cholmod.h>
#include <metis.h>
#endif

EquationSolverRecord EquationSolver;

int ParseSolverSetting(const char* text) {
  if (text == nullptr || *text == '\0') return SolverAutomatic;
  std::string t(text);
  for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (t == "profile") return SolverProfile;
  if (t == "sparse") return SolverSparse;
  if (t == "mumps") return SolverMumps;
  return -1;
}

void SetEquationSolver(int kind) { EquationSolver.Forced = kind; }

const char* EquationSolverName() {
  return EquationSolver.Distributed ? "MUMPS" : EquationSolver.Sparse ? "SPARSE" : "PROFILE";
}

bool SparseSolverActive(int unit) { return EquationSolver.Sparse == 1 && unit == EquationSolver.Unit; }

int ChooseEquationSolver(double profileOperations, int unit, std::string& message) {
  EquationSolver.Sparse = 0;
  EquationSolver.Distributed = 0;
  EquationSolver.Unit = unit;
  int kind = EquationSolver.Forced;
  if (kind < 0) {
    const char* text = std::getenv("QZANA_SOLVER");
    kind = ParseSolverSetting(text);
    if (kind < 0) {
      std::string shown(text);
      if (shown.size() > 24) shown = shown.substr(0, 24) + "...";
      for (char& ch : shown)
        if (!std::isprint(static_cast<unsigned char>(ch))) ch = '?';
      message = " STOP - QZANA_SOLVER is \"" + shown + "\": it must be profile, sparse or mumps";
      return 0;
    }
  }
  if (kind == SolverSparse && !SparseSolverBuilt()) {
    message = " STOP - QZANA_SOLVER asks for the sparse solver, which this engine was built without";
    return 0;
  }
  if (kind == SolverMumps) {
    if (!MumpsSolverBuilt()) {
      message = " STOP - QZANA_SOLVER asks for the distributed solver (MUMPS over MPI), which this engine was built without";
      return 0;
    }
    EquationSolver.Sparse = EquationSolver.Distributed = 1;
    return 1;
  }
  if (kind == SolverSparse || (kind == SolverAutomatic && SparseSolverBuilt() && profileOperations >= SparseSolverOperations))
    EquationSolver.Sparse = 1;
  return 1;
}

// The system's BLAS works on the calling thread: its threaded triangular kernels round
// differently for different thread counts, and the files of a run must not depend on them.
// The factorisation's large dense blocks are cut into tiles of fixed size instead, each tile a
// one-thread call, on the engine's threads (ThreadedBlas.h). The libraries' own OpenMP loops are
// kept on the calling thread too, but for those of the factorisation (LibraryLoopsOnThreads).
void SetBlasThreads() {
  using SetCount = void (*)(int);
  static SetCount blas = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
  static SetCount levels = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
  if (blas) blas(1);
  if (levels) levels(0);
}

#ifdef QZANA_HAVE_CHOLMOD

namespace {

using Index = SuiteSparse_long;

// Columns of the matrix per work item of the parallel loops over its columns.
constexpr int ColumnsPerItem = 1024;

// The library's state, the assembled matrix and the factor of the current matrix. The factor's
// analysis is kept while the pattern stays the same (the iterations of a nonlinear step, the
// reformulations, the steps of a dynamic run), so they reuse its ordering.
struct SparseState {
  bool Started = false;
  cholmod_common Common;
  cholmod_factor* Factor = nullptr;
  int AnalysedLdl = -1;               // kind of the analysis: 0 supernodal LL', 1 simplicial LDL'
  // The matrix: upper triangle by columns, rows ascending, the diagonal last in each column.
  int Neq = 0;
  std::vector<Index> Columns, Rows;
  std::vector<double> Values;
  bool Assembled = false;             // Values hold the last formation
  // The assembly: entries that the pattern does not hold yet, in the order they came.
  bool Open = false;
  std::vector<int32_t> NewRows, NewColumns;
  std::vector<double> NewValues;
  double FactorEntries = 0.0;
  // The ordering and analysis of a pattern known before the formation, on a thread of its own
  // while the elements are formed; it alone touches Common and Factor until it is joined, and
  // nothing changes the pattern meanwhile.
  std::thread Analysis;
  long Gathered = 0;  // formations that found entries outside the pattern they had

  void JoinAnalysis() {
    if (Analysis.joinable()) Analysis.join();
  }
  void FreeFactor() {
    JoinAnalysis();
    if (Started && Factor) cholmod_l_free_factor(&Factor, &Common);
    Factor = nullptr;
    AnalysedLdl = -1;
  }
  void Free() {
    FreeFactor();
    std::vector<Index>().swap(Columns);
    std::vector<Index>().swap(Rows);
    std::vector<double>().swap(Values);
    std::vector<int32_t>().swap(NewRows);
    std::vector<int32_t>().swap(NewColumns);
    std::vector<double>().swap(NewValues);
    Neq = 0;
    Assembled = Open = false;
    FactorEntries = 0.0;
  }
  void Start() {
    if (Started) return;
    cholmod_l_start(&Common);
    Common.print = 0;
    Common.error_handler = nullptr;
    Started = true;
  }
  ~SparseState() {
    Free();  // joins the analysis first
    if (Started) cholmod_l_finish(&Common);
  }
};

SparseState& State() {
  static SparseState s;
  return s;
}

// The sparse library's own loops in the factorisation (clearing a supernode, scattering the
// matrix into it, subtracting its descendants' updates from it) write each entry of the factor
// from one iteration only, so they give the same bits on any number of threads: while the
// library factorises they run on the engine's thread count (the engine's own threads wait
// meanwhile), and on the calling thread again after.
class LibraryLoopsOnThreads {
 public:
  LibraryLoopsOnThreads() { Set(EngineThreadCount()); }
  ~LibraryLoopsOnThreads() { Set(0); }
  LibraryLoopsOnThreads(const LibraryLoopsOnThreads&) = delete;
  LibraryLoopsOnThreads& operator=(const LibraryLoopsOnThreads&) = delete;

 private:
  // n threads, or none beside the calling thread for 0.
  static void Set(int n) {
    using SetCount = void (*)(int);
    static SetCount levels = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    static SetCount threads = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (levels) levels(n > 1 ? 1 : 0);
    if (threads && n >= 1) threads(n);
  }
};

}  // namespace

namespace {

// The matrix of the pattern's entries and the new ones: column by column, rows ascending, the
// values of one place summed in the order they came (the pattern's value first). The factor's
// analysis no longer fits it.
void MergeNewEntries(SparseState& s) {
  const int neq = s.Neq;
  const size_t added = s.NewRows.size();
  std::vector<Index> count(static_cast<size_t>(neq) + 1, 0);
  for (int c = 0; c < neq && !s.Columns.empty(); ++c) count[static_cast<size_t>(c) + 1] = s.Columns[c + 1] - s.Columns[c];
  for (size_t q = 0; q < added; ++q) ++count[static_cast<size_t>(s.NewColumns[q]) + 1];
  for (int c = 0; c < neq; ++c) count[static_cast<size_t>(c) + 1] += count[static_cast<size_t>(c)];
  const size_t total = static_cast<size_t>(count[static_cast<size_t>(neq)]);
  std::vector<int32_t> rows(total);
  std::vector<double> values(total);
  std::vector<Index> fill(count.begin(), count.end() - 1);
  for (int c = 0; c < neq && !s.Columns.empty(); ++c)
    for (Index q = s.Columns[c]; q < s.Columns[c + 1]; ++q) {
      const Index at = fill[static_cast<size_t>(c)]++;
      rows[static_cast<size_t>(at)] = static_cast<int32_t>(s.Rows[q]);
      values[static_cast<size_t>(at)] = s.Values[q];
    }
  for (size_t q = 0; q < added; ++q) {
    const Index at = fill[static_cast<size_t>(s.NewColumns[q])]++;
    rows[static_cast<size_t>(at)] = s.NewRows[q];
    values[static_cast<size_t>(at)] = s.NewValues[q];
  }
  std::vector<int32_t>().swap(s.NewRows);
  std::vector<int32_t>().swap(s.NewColumns);
  std::vector<double>().swap(s.NewValues);
  // Each column is sorted by row (the pattern's value first, then the new ones as they came)
  // and the values of one place summed, in its own part of the lists; then the columns are
  // packed together. Columns are taken in fixed ranges on the engine's threads: a column's
  // sums do not depend on which thread forms them.
  std::vector<Index> columns(static_cast<size_t>(neq) + 1, 0);
  std::atomic<int> noMemory{0};
  ParallelFor((neq + ColumnsPerItem - 1) / ColumnsPerItem, [&](int item) {
    std::vector<std::pair<int32_t, double>> column;
    const int end = std::min(neq, (item + 1) * ColumnsPerItem);
    for (int c = item * ColumnsPerItem; c < end; ++c) {
      // The worker threads may not throw: a column that cannot be gathered is reported after
      // the loop, on the calling thread.
      try {
        column.reserve(static_cast<size_t>(count[static_cast<size_t>(c) + 1] - count[static_cast<size_t>(c)]));
      } catch (const std::bad_alloc&) {
        noMemory.store(1);
        return;
      }
      const Index from = count[static_cast<size_t>(c)], to = count[static_cast<size_t>(c) + 1];
      column.clear();
      for (Index q = from; q < to; ++q) column.emplace_back(rows[static_cast<size_t>(q)], values[static_cast<size_t>(q)]);
      std::stable_sort(column.begin(), column.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      Index kept = from;
      for (size_t q = 0; q < column.size(); ++q) {
        if (q > 0 && column[q].first == column[q - 1].first) {
          values[static_cast<size_t>(kept) - 1] += column[q].second;
          continue;
        }
        rows[static_cast<size_t>(kept)] = column[q].first;
        values[static_cast<size_t>(kept)] = column[q].second;
        ++kept;
      }
      columns[static_cast<size_t>(c) + 1] = kept - from;
    }
  });
  if (noMemory.load() != 0) throw std::bad_alloc();
  for (int c = 0; c < neq; ++c) columns[static_cast<size_t>(c) + 1] += columns[static_cast<size_t>(c)];
  std::vector<Index> merged(static_cast<size_t>(columns[static_cast<size_t>(neq)]));
  std::vector<double> sums(merged.size());
  ParallelFor((neq + ColumnsPerItem - 1) / ColumnsPerItem, [&](int item) {
    const int end = std::min(neq, (item + 1) * ColumnsPerItem);
    for (int c = item * ColumnsPerItem; c < end; ++c) {
      const Index to = columns[static_cast<size_t>(c)], n = columns[static_cast<size_t>(c) + 1] - to;
      const size_t from = static_cast<size_t>(count[static_cast<size_t>(c)]);
      std::copy(rows.begin() + from, rows.begin() + from + n, merged.begin() + to);
      std::copy(values.begin() + from, values.begin() + from + n, sums.begin() + to);
    }
  });
  s.Columns.swap(columns);
  s.Rows.swap(merged);
  s.Values.swap(sums);
  s.FreeFactor();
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

// Nested-dissection order of the equations. The equations of one node have the same
// neighbours, so the graph is ordered with each run of neighbouring equations of the same
// adjacency as one weighted vertex: a third (solids) of the vertices and a ninth of the edges,
// the same separators. 0 when METIS refuses (the library then orders by itself).
int NodeGraphOrder(const SparseState& s, std::vector<Index>& order) {
  const int n = s.Neq;
  // The full adjacency (both triangles, no diagonal).
  std::vector<Index> degree(static_cast<size_t>(n) + 1, 0);
  for (int c = 0; c < n; ++c)
    for (Index q = s.Columns[c]; q < s.Columns[c + 1]; ++q)
      if (s.Rows[q] != c) {
        ++degree[static_cast<size_t>(c) + 1];
        ++degree[static_cast<size_t>(s.Rows[q]) + 1];
      }
  for (int c = 0; c < n; ++c) degree[static_cast<size_t>(c) + 1] += degree[static_cast<size_t>(c)];
  std::vector<int32_t> adjacent(static_cast<size_t>(degree[static_cast<size_t>(n)]));
  std::vector<Index> fill(degree.begin(), degree.end() - 1);
  // The rows of every column are ascending: list c takes its rows below c first, then the
  // columns above c, so every list comes out in ascending order.
  for (int c = 0; c < n; ++c)
    for (Index q = s.Columns[c]; q < s.Columns[c + 1]; ++q) {
      const Index r = s.Rows[q];
      if (r != c) adjacent[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = static_cast<int32_t>(r);
    }
  for (int c = 0; c < n; ++c)
    for (Index q = s.Columns[c]; q < s.Columns[c + 1]; ++q) {
      const Index r = s.Rows[q];
      if (r != c) adjacent[static_cast<size_t>(fill[static_cast<size_t>(r)]++)] = c;
    }
  // Runs of equations whose lists, each with the equation itself added, are the same.
  auto same = [&](int a, int b) {
    const int32_t* x = adjacent.data() + degree[static_cast<size_t>(a)];
    const int32_t* y = adjacent.data() + degree[static_cast<size_t>(b)];
    const Index length = degree[static_cast<size_t>(a) + 1] - degree[static_cast<size_t>(a)];
    if (length != degree[static_cast<size_t>(b) + 1] - degree[static_cast<size_t>(b)]) return false;
    Index i = 0, j = 0;
    bool aIn = false, bIn = false;
    for (Index k = 0; k <= length; ++k) {
      int32_t u, v;
      if (!aIn && (i == length || x[i] > a)) {
        u = a;
        aIn = true;
      } else {
        u = x[i++];
      }
      if (!bIn && (j == length || y[j] > b)) {
        v = b;
        bIn = true;
      } else {
        v = y[j++];
      }
      if (u != v) return false;
    }
    return true;
  };
  std::vector<int32_t> vertexOf(static_cast<size_t>(n));
  std::vector<int32_t> firstOf;
  for (int c = 0; c < n; ++c) {
    if (c == 0 || !same(c - 1, c)) firstOf.push_back(c);
    vertexOf[static_cast<size_t>(c)] = static_cast<int32_t>(firstOf.size()) - 1;
  }
  const int32_t vertices = static_cast<int32_t>(firstOf.size());
  firstOf.push_back(n);
  std::vector<idx_t> xadj(static_cast<size_t>(vertices) + 1, 0), adjncy, weight(static_cast<size_t>(vertices));
  for (int32_t v = 0; v < vertices; ++v) {
    const int c = firstOf[static_cast<size_t>(v)];
    weight[static_cast<size_t>(v)] = firstOf[static_cast<size_t>(v) + 1] - c;
    int32_t last = -1;
    for (Index q = degree[static_cast<size_t>(c)]; q < degree[static_cast<size_t>(c) + 1]; ++q) {
      const int32_t w = vertexOf[static_cast<size_t>(adjacent[static_cast<size_t>(q)])];
      if (w != v && w != last) adjncy.push_back(w);
      last = w;
    }
    xadj[static_cast<size_t>(v) + 1] = static_cast<idx_t>(adjncy.size());
  }
  std::vector<idx_t> perm(static_cast<size_t>(vertices)), iperm(static_cast<size_t>(vertices));
  idx_t nv = vertices;
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  if (vertices < 1 || METIS_NodeND(&nv, xadj.data(), adjncy.empty() ? nullptr : adjncy.data(), weight.data(), options,
                                   perm.data(), iperm.data()) != METIS_OK)
    return 0;
  order.clear();
  order.reserve(static_cast<size_t>(n));
  for (int32_t k = 0; k < vertices; ++k) {
    const int32_t v = static_cast<int32_t>(perm[static_cast<size_t>(k)]);
    for (int c = firstOf[static_cast<size_t>(v)]; c < firstOf[static_cast<size_t>(v) + 1]; ++c) order.push_back(c);
  }
  return 1;
}

// The library's settings for LL' supernodal (ldl 0) or LDL' simplicial (1).
void SetFactorKind(cholmod_common& c, int ldl) {
  c.nmethods = 1;
  c.method[0].ordering = CHOLMOD_METIS;
  c.postorder = 1;
  c.supernodal = ldl ? CHOLMOD_SIMPLICIAL : CHOLMOD_SUPERNODAL;
  c.final_ll = ldl ? 0 : 1;
  c.quick_return_if_not_posdef = ldl ? 0 : 1;
}

// Orders the matrix A (its pattern is all that is read) and analyses its factor of the given
// kind into s.Factor (null when the library could not).
void Analyse(SparseState& s, cholmod_sparse* A, int ldl) {
  cholmod_common& c = s.Common;
  SetFactorKind(c, ldl);
  if (s.Factor) cholmod_l_free_factor(&s.Factor, &c);
  std::vector<Index> order;
  if (NodeGraphOrder(s, order)) {
    c.method[0].ordering = CHOLMOD_GIVEN;
    s.Factor = cholmod_l_analyze_p(A, order.data(), nullptr, 0, &c);
  } else {
    s.Factor = cholmod_l_analyze(A, &c);
  }
  s.AnalysedLdl = s.Factor ? ldl : -1;
}

// Analyses (when the pattern or the kind changed) and factorises: LL' supernodal, or LDL'
// simplicial, which goes on past negative pivots. 1 when the library finished the factor (the
// pivots are then checked by the caller), 0 when it stopped at a pivot; -1 when it could not
// work (no memory).
int Factorise(SparseState& s, int ldl) {
  s.JoinAnalysis();
  cholmod_common& c = s.Common;
  cholmod_sparse A = MatrixView(s);
  if (s.Factor == nullptr || s.AnalysedLdl != ldl) {
    Analyse(s, &A, ldl);
    if (s.Factor == nullptr) return -1;
  }
  SetFactorKind(c, ldl);
  SetBlasThreads();
  int ok = 0;
  {
    // The library's dense blocks go to the engine's threads in tiles (see ThreadedBlas.h).
    const ThreadedBlasScope tiles;
    const LibraryLoopsOnThreads loops;
    ok = cholmod_l_factorize(&A, s.Factor, &c);
  }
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
  FreeMumpsFactor();
  EquationSolver.Sparse = 0;
  EquationSolver.Distributed = 0;
  EquationSolver.Unit = 0;
}

double SparseFactorEntries() { return State().FactorEntries; }
double SparseMatrixEntries() { return static_cast<double>(State().Rows.size()); }

static_assert(sizeof(Index) == sizeof(int64_t), "the compressed matrix keeps 64-bit indices");

bool SparseMatrixArrays(int& neq, const int64_t*& columns, const int64_t*& rows, const double*& values) {
  const SparseState& s = State();
  if (!s.Assembled || s.Columns.empty()) return false;
  neq = s.Neq;
  columns = reinterpret_cast<const int64_t*>(s.Columns.data());
  rows = reinterpret_cast<const int64_t*>(s.Rows.data());
  values = s.Values.data();
  return true;
}

void SparseResidual(const double* x, const double* b, double* r, int neq, int n) {
  const SparseState& s = State();
  const Index* cp = s.Columns.data();
  const Index* ri = s.Rows.data();
  const double* a = s.Values.data();
  // r = b - A x of vector l, summed in extended precision in the matrix's order.
  auto residual = [&](int l, std::vector<long double>& ax) {
    const double* xl = x + static_cast<size_t>(l) * neq;
    const double* bl = b + static_cast<size_t>(l) * neq;
    ax.assign(static_cast<size_t>(neq), 0.0L);
    for (int c = 0; c < neq; ++c)
      for (Index q = cp[c]; q < cp[c + 1]; ++q) {
        const Index i = ri[q];
        ax[static_cast<size_t>(i)] += static_cast<long double>(a[q]) * xl[c];
        if (i != c) ax[static_cast<size_t>(c)] += static_cast<long double>(a[q]) * xl[i];
      }
    double* rl = r + static_cast<size_t>(l) * neq;
    for (int i = 0; i < neq; ++i) rl[i] = static_cast<double>(static_cast<long double>(bl[i]) - ax[static_cast<size_t>(i)]);
  };
  // The vectors (the subspace of a frequency run) go to the engine's threads, each summed as
  // on one thread. A worker that cannot have its sums' room leaves its vector to the caller.
  std::vector<unsigned char> left(static_cast<size_t>(std::max(n, 0)), 0);
  ParallelFor(n, [&](int l) {
    std::vector<long double> ax;
    try {
      ax.reserve(static_cast<size_t>(neq));
    } catch (const std::bad_alloc&) {
      left[static_cast<size_t>(l)] = 1;
      return;
    }
    residual(l, ax);
  });
  std::vector<long double> ax;
  for (int l = 0; l < n; ++l)
    if (left[static_cast<size_t>(l)] != 0) residual(l, ax);
}

long SparseFormationsGathered() { return State().Gathered; }

bool SparsePatternKnown(int neq) {
  const SparseState& s = State();
  return s.Neq == neq && !s.Columns.empty();
}

void SetSparsePattern(int neq, const std::vector<int64_t>& starts, const std::vector<int32_t>& equations,
                      const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  SparseState& s = State();
  s.Free();
  s.Neq = neq;
  const size_t lists = starts.empty() ? 0 : starts.size() - 1;
  // The lists each equation is in.
  std::vector<int64_t> at(static_cast<size_t>(neq) + 1, 0);
  auto valid = [neq](int32_t e) { return e >= 1 && e <= neq; };
  for (size_t l = 0; l < lists; ++l)
    for (int64_t q = starts[l]; q < starts[l + 1]; ++q)
      if (valid(equations[static_cast<size_t>(q)])) ++at[static_cast<size_t>(equations[static_cast<size_t>(q)])];
  for (int c = 0; c < neq; ++c) at[static_cast<size_t>(c) + 1] += at[static_cast<size_t>(c)];
  std::vector<int32_t> listsOf(static_cast<size_t>(at[static_cast<size_t>(neq)]));
  {
    std::vector<int64_t> fill(at.begin(), at.end() - 1);
    for (size_t l = 0; l < lists; ++l)
      for (int64_t q = starts[l]; q < starts[l + 1]; ++q)
        if (valid(equations[static_cast<size_t>(q)]))
          listsOf[static_cast<size_t>(fill[static_cast<size_t>(equations[static_cast<size_t>(q)] - 1)]++)] =
              static_cast<int32_t>(l);
  }
  std::vector<std::pair<int32_t, int32_t>> single(pairs);  // (column, row), 1-based
  for (auto& p : single) p = {std::max(p.first, p.second), std::min(p.first, p.second)};
  std::sort(single.begin(), single.end());
  // Column c holds its diagonal, the equations up to c of every list c is in, and its single
  // entries; each range of columns is gathered on a thread of its own.
  const int items = (neq + ColumnsPerItem - 1) / ColumnsPerItem;
  std::vector<std::vector<Index>> rowsOf(static_cast<size_t>(items));
  std::vector<Index> columns(static_cast<size_t>(neq) + 1, 0);
  std::atomic<int> noMemory{0};
  ParallelFor(items, [&](int item) {
    try {
      std::vector<Index>& rows = rowsOf[static_cast<size_t>(item)];
      std::vector<Index> column;
      const int end = std::min(neq, (item + 1) * ColumnsPerItem);
      for (int c = item * ColumnsPerItem + 1; c <= end; ++c) {
        column.assign(1, c - 1);
        for (int64_t k = at[static_cast<size_t>(c) - 1]; k < at[static_cast<size_t>(c)]; ++k) {
          const size_t l = static_cast<size_t>(listsOf[static_cast<size_t>(k)]);
          for (int64_t q = starts[l]; q < starts[l + 1]; ++q)
            if (valid(equations[static_cast<size_t>(q)]) && equations[static_cast<size_t>(q)] < c)
              column.push_back(equations[static_cast<size_t>(q)] - 1);
        }
        auto one = std::lower_bound(single.begin(), single.end(), std::make_pair(static_cast<int32_t>(c), int32_t{0}));
        for (; one != single.end() && one->first == c; ++one)
          if (one->second >= 1) column.push_back(one->second - 1);
        std::sort(column.begin(), column.end());
        column.erase(std::unique(column.begin(), column.end()), column.end());
        rows.insert(rows.end(), column.begin(), column.end());
        columns[static_cast<size_t>(c)] = static_cast<Index>(column.size());
      }
    } catch (const std::bad_alloc&) {
      noMemory.store(1);  // the worker threads may not throw
    }
  });
  if (noMemory.load() != 0) throw std::bad_alloc();
  for (int c = 0; c < neq; ++c) columns[static_cast<size_t>(c) + 1] += columns[static_cast<size_t>(c)];
  s.Rows.resize(static_cast<size_t>(columns[static_cast<size_t>(neq)]));
  ParallelFor(items, [&](int item) {
    const std::vector<Index>& rows = rowsOf[static_cast<size_t>(item)];
    std::copy(rows.begin(), rows.end(), s.Rows.begin() + columns[static_cast<size_t>(item) * ColumnsPerItem]);
  });
  s.Columns.swap(columns);
  s.Values.assign(s.Rows.size(), 0.0);
  if (EngineThreadCount() < 2 || EquationSolver.Distributed) return;
  // The ordering and the analysis of the usual kind (LL') go on beside the element loops.
  s.Start();
  s.Analysis = std::thread([&s] {
    cholmod_sparse A = MatrixView(s);
    A.x = nullptr;
    A.xtype = CHOLMOD_PATTERN;
    try {
      Analyse(s, &A, 0);
    } catch (...) {
      // Made again, on the calling thread, when the matrix is factorised (where a failure is
      // reported as it always was).
      if (s.Factor) cholmod_l_free_factor(&s.Factor, &s.Common);
      s.AnalysedLdl = -1;
    }
  });
}

void OpenSparseAssembly(int neq) {
  SparseState& s = State();
  if (s.Neq != neq) {
    s.Free();
    s.Neq = neq;
  }
  std::fill(s.Values.begin(), s.Values.end(), 0.0);
  s.Open = true;
  s.Assembled = false;
  // Every equation has its diagonal in the pattern.
  if (s.Columns.empty())
    for (int m = 1; m <= neq; ++m) SparseAddEntry(m, m, 0.0);
}

void SparseAddEntry(int r, int c, double a) {
  SparseState& s = State();
  if (!s.Columns.empty()) {
    const Index* first = s.Rows.data() + s.Columns[c - 1];
    const Index* last = s.Rows.data() + s.Columns[c];
    const Index* at = std::lower_bound(first, last, static_cast<Index>(r - 1));
    if (at != last && *at == r - 1) {
      s.Values[static_cast<size_t>(at - s.Rows.data())] += a;
      return;
    }
  }
  s.NewRows.push_back(r - 1);
  s.NewColumns.push_back(c - 1);
  s.NewValues.push_back(a);
}

void CloseSparseAssembly() {
  SparseState& s = State();
  if (!s.Open) return;
  if (!s.NewRows.empty() || s.Columns.empty()) {
    s.JoinAnalysis();  // the pattern changes: the analysis is made again
    MergeNewEntries(s);
    ++s.Gathered;
  }
  s.Open = false;
  s.Assembled = true;
}

double* SparseDiagonal(int m) {
  SparseState& s = State();
  return s.Values.data() + (s.Columns[static_cast<size_t>(m)] - 1);
}

int SparseFactorise(double* pivots) {
  if (EquationSolver.Distributed) return MumpsFactorise(pivots);
  SparseState& s = State();
  s.Start();
  const int neq = Skyline.NEQ;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  if (!s.Assembled || s.Neq != neq) StopRun(" STOP - The sparse solver was given no assembled stiffness matrix");
  // A shifted eigen run accepts negative pivots: only LDL' goes on past them.
  const int shifted = Skyline.FrequencyShiftFlag != 0 ? 1 : 0;
  int done = Factorise(s, shifted);
  if (done == 0 && !shifted) done = Factorise(s, 1);  // LDL' finds the pivot to report
  if (done < 0) {
    s.FreeFactor();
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
    s.FreeFactor();
    ReportNonPositivePivot(equation, dk);
    return 1;
  }
  s.FactorEntries = static_cast<double>(s.Common.lnz);
  return 0;
}

void SparseMatrixProduct(const double* u, double* out, int neq) {
  SparseState& s = State();
  std::fill(out, out + std::max(neq, 0), 0.0);
  if (s.Columns.size() != static_cast<size_t>(neq) + 1) return;
  const Index* cp = s.Columns.data();
  const Index* ri = s.Rows.data();
  const double* a = s.Values.data();
  for (int c = 0; c < neq; ++c)
    for (Index q = cp[c]; q < cp[c + 1]; ++q) {
      const Index i = ri[q];
      out[i] += a[q] * u[c];
      if (i != c) out[c] += a[q] * u[i];
    }
}

void SparseSolve(double* v, int neq, int n) {
  if (EquationSolver.Distributed) return MumpsSolve(v, neq, n);
  SparseState& s = State();
  s.JoinAnalysis();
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
  // Several right-hand sides at once (the subspace of a frequency run) make the products of
  // the solution large enough to share among the threads, as in the factorisation.
  auto solve = [&](cholmod_dense* rhs) {
    const ThreadedBlasScope tiles;
    return cholmod_l_solve(CHOLMOD_A, s.Factor, rhs, &s.Common);
  };
  cholmod_dense* X = solve(&B);
  if (X == nullptr) StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ");
  // One step of refinement with the residual in extended precision: the solution is then as
  // near the exact one as the matrix allows, whatever order the factor eliminated it in.
  std::vector<double> r(B.nzmax);
  const double* x = static_cast<const double*>(X->x);
  SparseResidual(x, v, r.data(), neq, n);
  B.x = r.data();
  cholmod_dense* D = solve(&B);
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
  EquationSolver.Distributed = 0;
  EquationSolver.Unit = 0;
}
double SparseFactorEntries() { return 0.0; }
bool SparseMatrixArrays(int&, const int64_t*&, const int64_t*&, const double*&) { return false; }
void SparseResidual(const double*, const double*, double*, int, int) {}
int SparseFactorise(double*) { return 1; }
bool SparsePatternKnown(int) { return true; }
long SparseFormationsGathered() { return 0; }
void SetSparsePattern(int, const std::vector<int64_t>&, const std::vector<int32_t>&,
                      const std::vector<std::pair<int32_t, int32_t>>&) {}
void OpenSparseAssembly(int) {}
void SparseAddEntry(int, int, double) {}
void CloseSparseAssembly() {}
double* SparseDiagonal(int) { return nullptr; }
double SparseMatrixEntries() { return 0.0; }
void SparseMatrixProduct(const double*, double* out, int neq) { std::fill(out, out + std::max(neq, 0), 0.0); }
void SparseSolve(double*, int, int) {}

#endif
