/*
 * Runs the engine on input text, then picks displacements out of the .DIS bytes it left.
 */
#include "femap_engine_support.h"

#include <cstdint>
#include <filesystem>

#include "tests/engine/engine_in_folder.h"

namespace neutraltest {

double FemapEngineRun::Displacement(int k, int n, int j) const {
  const int64_t N = enginetest::At<int32_t>(Dis, 1);
  // A case spans 48N+8 bytes, 8 before its six doubles per node; N=2, k=1, n=2, j=0 gives
  // 8+245+0+8+48+0=309.
  const int64_t pos = 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j;
  return enginetest::At<double>(Dis, static_cast<std::size_t>(pos));
}

FemapEngineRun RunEngineOnFemapInput(const std::string& folder, const std::string& input,
                                     const std::string& sizes) {
  FemapEngineRun r;
  std::filesystem::create_directories(folder);
  const std::string project = folder + "/model";
  r.Status = enginetest::RunEngineInFolder(folder, project, sizes, input, &r.Capture);
  // Set after the run, so later code in this process finds the input-only driver.
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  r.Dis = enginetest::ReadBytes(project + ".DIS");
  return r;
}

}  // namespace neutraltest
