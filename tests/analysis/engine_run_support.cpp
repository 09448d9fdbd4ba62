#include "engine_run_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Qz.h"
#include "engine/fmain.h"

namespace analysistest {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

template <class T>
T At(const std::vector<unsigned char>& b, std::size_t pos) {
  T v{};
  if (pos + sizeof v <= b.size()) std::memcpy(&v, b.data() + pos, sizeof v);
  return v;
}

}  // namespace

double EngineRunOutcome::Displacement(int k, int n, int j) const {
  const int64_t N = At<int32_t>(Dis, 1);
  const int64_t pos = 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j;
  return At<double>(Dis, static_cast<std::size_t>(pos));
}

EngineRunOutcome RunEngineOnInput(const std::string& folder, const std::string& input,
                                  const std::string& sizes) {
  EngineRunOutcome r;
  const std::string project = folder + "/model";
  std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
  std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
  std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
  std::ofstream(folder + "/qz_ana_z.QEL") << input;
  InstallAnalysisDriver();
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = &r.Capture;
  std::FILE* out = std::fopen((folder + "/status.txt").c_str(), "w");
  options.Out = out;
  r.Status = RunEngine(options);
  if (out) std::fclose(out);
  r.Listing = ReadText(project + ".OUT");
  std::ifstream dis(project + ".DIS", std::ios::binary);
  r.Dis.assign(std::istreambuf_iterator<char>(dis), {});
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
    rows.push_back(row);
  }
  return rows;
}

}  // namespace analysistest
