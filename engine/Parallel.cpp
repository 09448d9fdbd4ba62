// A small fork-join pool: the worker threads are started on the first parallel loop and
// wait on a condition variable between loops. They are never joined: the process ends with
// them parked, and a loop in progress always finishes before its caller returns.
#include "engine/Parallel.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

EngineThreadsRecord EngineThreads;

namespace {

constexpr int MaxThreads = 256;

struct Pool {
  std::mutex Lock;
  std::condition_variable Wake;      // workers wait here for a new loop
  std::condition_variable Finished;  // the caller waits here for the workers
  std::mutex RunLock;                // one loop at a time
  const std::function<void(int)>* Body = nullptr;
  int Count = 0;
  int Wanted = 0;                    // workers asked to join the current loop
  std::atomic<int> Next{0};
  int Generation = 0;
  int Busy = 0;                      // workers still inside the current loop
  int Started = 0;                   // worker threads running
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: parked workers may outlive main
  return *pool;
}

void TakeItems(Pool& p) {
  for (;;) {
    const int i = p.Next.fetch_add(1);
    if (i >= p.Count) return;
    (*p.Body)(i);
  }
}

void WorkerLoop(Pool& p, int index) {
  int seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(p.Lock);
      p.Wake.wait(lock, [&] { return p.Generation != seen && index < p.Wanted; });
      seen = p.Generation;
    }
    TakeItems(p);
    std::lock_guard<std::mutex> lock(p.Lock);
    if (--p.Busy == 0) p.Finished.notify_one();
  }
}

}  // namespace

int ParseThreadCount(const char* text) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  if (*text < '0' || *text > '9') return 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0' || n < 1 || n > MaxThreads) return 0;
  return static_cast<int>(n);
}

int EngineThreadCount() {
  if (EngineThreads.Count < 1) {
    int n = ParseThreadCount(std::getenv("QZANA_THREADS"));
    if (n < 1) n = static_cast<int>(std::thread::hardware_concurrency());
    EngineThreads.Count = n < 1 ? 1 : (n > MaxThreads ? MaxThreads : n);
  }
  return EngineThreads.Count;
}

void SetEngineThreadCount(int n) {
  EngineThreads.Count = n < 1 ? 0 : (n > MaxThreads ? MaxThreads : n);
}

void ParallelFor(int count, const std::function<void(int)>& body) {
  if (count <= 0) return;
  const int threads = EngineThreadCount();
  if (threads <= 1 || count == 1) {
    for (int i = 0; i < count; ++i) body(i);
    return;
  }
  Pool& p = ThePool();
  std::lock_guard<std::mutex> run(p.RunLock);
  const int helpers = (count < threads ? count : threads) - 1;
  {
    std::lock_guard<std::mutex> lock(p.Lock);
    while (p.Started < helpers) {
      const int index = p.Started++;
      std::thread(WorkerLoop, std::ref(p), index).detach();
    }
    p.Body = &body;
    p.Count = count;
    p.Next.store(0);
    p.Wanted = helpers;
    p.Busy = helpers;
    ++p.Generation;
  }
  p.Wake.notify_all();
  // An exception of the caller's own item (a cancelled run) leaves only after the workers
  // are out of the loop: no further item starts, and the body outlives every use.
  std::exception_ptr failure;
  try {
    TakeItems(p);
  } catch (...) {
    failure = std::current_exception();
    p.Next.store(count);
  }
  std::unique_lock<std::mutex> lock(p.Lock);
  p.Finished.wait(lock, [&] { return p.Busy == 0; });
  p.Body = nullptr;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}
