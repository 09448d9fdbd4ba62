// The engine's half of the engine start tests.
#include "engine_run_support.h"

#include <cstdio>

#include "engine/engine.h"

namespace analysistest {

// Makes one engine run inside the test process, with printed output discarded and the status
// handed back.
int RunEngineInFolder(const std::string& folder, std::string* capture) {
  InstallAnalysisDriver();
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = capture;
  std::FILE* sink = std::fopen("/dev/null", "w");
  options.Out = sink;
  int status = RunEngine(options);
  if (sink) std::fclose(sink);
  // The entry outlives this call; it ends as the input-only driver whatever it held before.
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  return status;
}

}  // namespace analysistest
