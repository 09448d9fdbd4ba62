// The engine run in-process in a folder, as the tests of both programs use it, and the reading
// of its result files back: whole text and binary files and little-endian words at byte
// positions.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Qz.h"
#include "engine/fmain.h"

namespace enginetest {

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

// The value at byte `pos`; 0 when the file ends before it.
template <class T>
T At(const std::vector<unsigned char>& b, std::size_t pos) {
  T v{};
  if (pos + sizeof v <= b.size()) std::memcpy(&v, b.data() + pos, sizeof v);
  return v;
}

// Writes the hand-off files of a run with the sizes line `sizes` and `input` as the engine's
// input into `folder` (the results go under `project`).
inline void WriteHandOffFiles(const std::string& folder, const std::string& project, const std::string& sizes,
                              const std::string& input, const std::string& diskSpace = "100000,200000") {
  std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
  std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
  std::ofstream(folder + "/dspace.dat") << diskSpace << "\n";
  std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << input;
}

// Runs the engine in-process on the hand-off files already in `folder`, with the analysis
// driver installed: its screen lines go to `capture`, its status lines to "status.txt". The
// engine's status (0 done).
inline int RunEngineWithStatusFile(const std::string& folder, std::string* capture) {
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = capture;
  std::FILE* out = std::fopen((folder + "/status.txt").c_str(), "w");
  options.Out = out;
  const int status = RunEngine(options);
  if (out) std::fclose(out);
  return status;
}

// Writes the hand-off files with the sizes line `sizes` (nodes, elements, equations, work array,
// blocks) and `input` as the engine's input into `folder`, and runs the engine there in-process
// with its full analysis driver (inputOnly: the input reader alone, which lists the tables it
// read); its results arrive under `project`. `diskSpace` is the free-space line (MB first). The engine's status (0 done); its screen lines go
// to `capture`, its status lines to "status.txt".
inline int RunEngineInFolder(const std::string& folder, const std::string& project,
                             const std::string& sizes, const std::string& input,
                             std::string* capture, bool inputOnly = false,
                             const std::string& diskSpace = "100000,200000") {
  WriteHandOffFiles(folder, project, sizes, input, diskSpace);
  InstallAnalysisDriver();
  if (inputOnly) AnalysisDriverEntry = InputOnlyAnalysisDriver;
  return RunEngineWithStatusFile(folder, capture);
}

// The listing of the run that ended with `status`: a run that ended with success moved it to
// the project's name, a stopped run left it under the work name beside the project's older one.
inline std::string RunListing(const std::string& folder, const std::string& project, int status) {
  return ReadText(status == 0 ? project + ".OUT" : folder + "/qz_ana_z.OUT");
}

}  // namespace enginetest
