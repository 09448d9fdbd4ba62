/*
 * Runs the engine in-process on a given input text and turns what it leaves behind into values a
 * test can compare. A full run reads the listing and the two binary result files into memory,
 * where displacements are then picked out by byte offset and listing numbers by label. The curve
 * read-back instead installs its own driver, which copies the reader's global tables into the
 * caller's record through a shared pointer. Both paths put the input-only driver back afterwards,
 * since the driver entry is global.
 */
#include "input_engine_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Input.h"
#include "engine/Qz.h"
#include "engine/fmain.h"
#include "tests/engine/engine_in_folder.h"

namespace analysistest {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A read past the end gives zero, so a missing or short file shows up as zeros. The copy through
// memcpy is needed because the offsets, such as 1, are not aligned for T.
template <class T>
T At(const std::vector<unsigned char>& b, std::size_t pos) {
  T v{};
  if (pos + sizeof v <= b.size()) std::memcpy(&v, b.data() + pos, sizeof v);
  return v;
}

// Set only while ReadCurvesBack runs; the driver's signature has no room for a result argument.
EngineCurveReadBack* Seen = nullptr;

void CurveSnapshotDriver(WorkArrayPartitionRecord& areas) {
  InputArraysRecord arrays;
  if (!InputArraysFromPartition(areas, arrays)) StopRun(" STOP - no room");
  ReadInputFile(arrays);
  EngineCurveReadBack& r = *Seen;
  // Slot 0 is copied too, so an index in the result equals the curve number.
  for (int n = 0; n <= MaxTimeCurves; ++n) {
    r.TimePoints.push_back(TimeCurves[n].Points);
    r.TimeValues.emplace_back(TimeCurves[n].Y, TimeCurves[n].Y + 11);
    r.TimeX.emplace_back(TimeCurves[n].X, TimeCurves[n].X + 11);
  }
  for (int n = 0; n <= MaxSpectra; ++n) {
    r.SpectrumPoints.push_back(SpectrumCurves[n].Points);
    r.SpectrumDamping.push_back(SpectrumCurves[n].Damping);
    r.SpectrumValues.emplace_back(SpectrumCurves[n].Value, SpectrumCurves[n].Value + 6);
  }
  for (int n = 0; n <= MaxTemperatureCurves; ++n) {
    r.ConductivityPoints.push_back(ConductivityCurves[n].Points);
    r.SpecificHeatPoints.push_back(SpecificHeatCurves[n].Points);
    r.SpecificHeatValues.emplace_back(SpecificHeatCurves[n].Y, SpecificHeatCurves[n].Y + 6);
  }
  const int64_t N = ProblemSizes.N;
  r.InitialDisplacements.assign(arrays.InitialDisplacements, arrays.InitialDisplacements + 3 * N);
  r.InitialVelocities.assign(arrays.InitialVelocities, arrays.InitialVelocities + 3 * N);
  EndOfRun();
}

}  // namespace

EngineCurveReadBack ReadCurvesBack(const std::string& folder, const std::string& input,
                                   const std::string& sizes) {
  EngineCurveReadBack r;
  Seen = &r;
  const std::string project = folder + "/model";
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before the engine opens them.
  std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
  std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
  std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
  std::ofstream(folder + "/qz_ana_z.QEL") << input;
  AnalysisDriverEntry = CurveSnapshotDriver;
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = &r.Capture;
  std::FILE* out = std::fopen((folder + "/status.txt").c_str(), "w");
  options.Out = out;
  r.Status = RunEngine(options);
  if (out) std::fclose(out);
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  Seen = nullptr;
  return r;
}

double EngineRunOutcome::Displacement(int k, int n, int j) const {
  const int64_t N = At<int32_t>(Dis, 1);
  // Each case block is 8 bytes followed by six doubles per node. With N = 3, k = 2, n = 3, j = 1:
  // 257 + 152 + 8 + 96 + 8 = 521.
  const int64_t pos = 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j;
  return At<double>(Dis, static_cast<std::size_t>(pos));
}

EngineRunOutcome RunEngineOnInput(const std::string& folder, const std::string& input,
                                  const std::string& sizes, bool readOnly) {
  EngineRunOutcome r;
  std::filesystem::create_directories(folder);
  const std::string project = folder + "/model";
  r.Status = enginetest::RunEngineInFolder(folder, project, sizes, input, &r.Capture, readOnly);
  // Later tests of this program read input files only.
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  LoadReaderHooks = LoadReaderHooksRecord{};
  r.Listing = ReadText(project + ".OUT");
  std::ifstream dis(project + ".DIS", std::ios::binary);
  r.Dis.assign(std::istreambuf_iterator<char>(dis), {});
  std::ifstream dys(project + ".DYS", std::ios::binary);
  r.Dys.assign(std::istreambuf_iterator<char>(dys), {});
  return r;
}

std::vector<std::vector<double>> ListingRows(const std::string& listing, const std::string& label) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(label);
    if (at == std::string::npos) continue;
    std::istringstream v(line.substr(at + label.size()));
    std::vector<double> row;
    double x;
    while (v >> x) row.push_back(x);
    // Reading stops at the first token that is not a number, so a row can be empty; callers check
    // before using its first value.
    rows.push_back(row);
  }
  return rows;
}

}  // namespace analysistest
