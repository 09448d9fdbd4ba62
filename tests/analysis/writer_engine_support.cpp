// The engine's half of the tests of the written input file.
#include "writer_engine_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Input.h"
#include "engine/Qz.h"
#include "engine/fmain.h"

namespace writertest {

namespace {

// Writes the hand-off files, runs the engine in-process and gathers its status and output files
// into one result. Displacement then decodes single values from the raw bytes kept in Dis. A file
// that cannot be opened reads as empty, so a failed run shows up as empty text and zero
// displacements.
std::string Text(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

double EngineRunResult::Displacement(int n, int j) const {
  auto word = [this](std::size_t pos) {
    int32_t v = 0;
    if (pos + sizeof v <= Dis.size()) std::memcpy(&v, Dis.data() + pos, sizeof v);
    return v;
  };
  const int64_t N = word(1);
  // Nodes count from 1 and take 48 bytes, six doubles each. With N = 10, n = 2 and j = 1 the
  // offset is 40 + 245 + 8 + 48 + 8 = 349.
  const std::size_t pos = static_cast<std::size_t>(4 * N + 245 + 8 + 48 * (n - 1) + 8 * j);
  double v = 0.0;
  if (pos + sizeof v <= Dis.size()) std::memcpy(&v, Dis.data() + pos, sizeof v);
  return v;
}

EngineRunResult RunEngineOnFile(const std::string& folder, const std::string& input,
                                const std::string& sizes, bool readOnly) {
  namespace fs = std::filesystem;
  EngineRunResult r;
  fs::create_directories(folder);
  const std::string project = folder + "/model";
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // engine starts.
  std::ofstream(folder + "/SYS0001.000") << sizes << "\nqz_ana_z.QEL\nqz_ana_z\n" << project << "\n";
  std::ofstream(folder + "/ANINP") << "qz_ana_z.qel\nqz_ana_z\n" << project << "\n0\n";
  std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
  std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << input;
  InstallAnalysisDriver();
  // Must follow InstallAnalysisDriver, so that the installation cannot replace this choice.
  if (readOnly) AnalysisDriverEntry = InputOnlyAnalysisDriver;
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = &r.Capture;
  std::FILE* out = std::fopen((folder + "/status.txt").c_str(), "w");
  options.Out = out;
  r.Status = RunEngine(options);
  if (out) std::fclose(out);
  // Later tests of this program read input files only.
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  LoadReaderHooks = LoadReaderHooksRecord{};
  r.Listing = Text(project + ".OUT");
  const std::string dis = Text(project + ".DIS");
  r.Dis.assign(dis.begin(), dis.end());
  return r;
}

}  // namespace writertest
