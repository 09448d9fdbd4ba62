// Worker threads of the engine's heavy loops (the skyline factorisation, the element loops).
// The count comes from the environment variable QZANA_THREADS (a positive whole number), else
// from the processor count. Work is split into numbered items whose results do not depend on
// which thread runs them, so a run gives the same numbers with one thread or many.
#pragma once

#include <functional>

struct EngineThreadsRecord {
  int Count = 0;   // threads in use, the caller's included; 0 until first asked
};
extern EngineThreadsRecord EngineThreads;

// The thread count: QZANA_THREADS when it holds a whole number from 1 to 256, otherwise the
// processor count (at least 1). Read once; SetEngineThreadCount overrides it.
int EngineThreadCount();
// Fixes the thread count (tests and benchmarks); n < 1 reads the environment again.
void SetEngineThreadCount(int n);
// The count a QZANA_THREADS value asks for, or 0 when the text is not a count from 1 to 256.
int ParseThreadCount(const char* text);

// Runs body(i) for i = 0 .. count - 1 on the engine's threads and returns when all are done.
// The calling thread takes items too; items are started in increasing order, so an item may
// wait for an earlier one to finish. Only the calling thread's items may throw (the worker
// threads' items must not); the exception leaves after every started item has ended.
void ParallelFor(int count, const std::function<void(int)>& body);
