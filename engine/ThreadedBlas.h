// The level-3 BLAS and the Cholesky factorisation of dense blocks that the sparse
// factorisation calls, on the engine's threads. While a ThreadedBlasScope is open, the
// library's calls of dgemm, dsyrk, dtrsm and dpotrf that are large enough are split into
// tiles, and the tiles go to the engine's threads, each tile a call of the system's BLAS on
// one thread. The tiles depend only on the sizes of the call, never on the thread count, and
// every output entry is formed by one tile call, so one thread and many give the same numbers
// bit for bit. Outside a scope (and for the cases not split) every call goes straight to the
// system's BLAS.
#pragma once

// The engine's own definitions of the routines, under the BLAS's Fortran names.
extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dsyrk_(const char* uplo, const char* tr, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* ta, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

class ThreadedBlasScope {
 public:
  ThreadedBlasScope();
  ~ThreadedBlasScope();
  ThreadedBlasScope(const ThreadedBlasScope&) = delete;
  ThreadedBlasScope& operator=(const ThreadedBlasScope&) = delete;
};

// Whether the system's BLAS routines behind the split calls were found (the split calls run
// only then; otherwise every call goes to the library as it stands).
bool ThreadedBlasAvailable();

// Counts of the calls split into tiles since the process started (for tests).
struct ThreadedBlasCounts {
  long Gemm = 0, Syrk = 0, Trsm = 0, Potrf = 0;
};
ThreadedBlasCounts ThreadedBlasCallCounts();
