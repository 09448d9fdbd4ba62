// The distributed factorisation of models beyond one machine: the compressed matrix of the
// sparse path (SparseSolver.h) is factorised and solved by MUMPS over MPI.
//
// Process 0 runs the whole analysis: it reads the input, assembles the matrix and writes every
// file. The other processes of an mpirun start only the worker loop: they take part in each
// analysis, factorisation and solution that process 0 calls, holding their share of the factor,
// and end when process 0 ends the run (with its status and the message it stopped on). Without
// mpirun, or on one process, the same calls run on process 0 alone.
//
// The settings (read when the first factorisation starts):
//   QZANA_MUMPS_ORDERING  auto (default), metis, scotch, pord, amd, amf or qamd
//   QZANA_MUMPS_OOC       1: the factor is written out of core (to QZANA_MUMPS_OOC_DIR, else
//                         the temporary folder)
//   QZANA_MUMPS_MEMORY    the working memory per process in MB (default: what the analysis asks)
#pragma once

#include <string>

// Whether this engine was built with the distributed solver.
bool MumpsSolverBuilt();

// Starts MPI when this process was launched by mpirun or the setting asks for the distributed
// solver. Returns -1 on process 0 (the run goes on) or, on another process, the status the run
// ended with once the worker loop is over (the caller returns it from main).
int StartDistributedRun(int* argc, char*** argv);
// Process 0 at the end of the run: the workers end with `status` and `message` (the run's stop
// line, empty after a run that ended well), then MPI ends.
void EndDistributedRun(int status);
// Keeps the first stop line of the run for the workers (StopRun).
void NoteRunStop(const char* text);
// The processes taking part (1 without MPI).
int DistributedProcessCount();
// Whether MPI was started by StartDistributedRun (mpirun or the setting).
bool DistributedRunStarted();

// The factorisation of the matrix the sparse path assembled, as SparseFactorise: 0 when every
// pivot is accepted, 1 after the non-positive pivot was reported.
int MumpsFactorise(double* pivots);
// Solves for n right-hand sides with the distributed factor, as SparseSolve.
void MumpsSolve(double* v, int neq, int n);
// Frees the factor on every process (start of a run, tests).
void FreeMumpsFactor();

// The text a worker process prints when the run ends: status and stop line.
std::string WorkerEndLine(int rank, int processes, int status, const std::string& message);
// What a QZANA_MUMPS_ORDERING text selects (the library's ordering number), -1 when unknown.
int ParseMumpsOrdering(const char* text);
