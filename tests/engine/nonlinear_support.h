// Runs of nonlinear static decks and the reading of their step results: ".NLU" blocks and
// step index, ".NLS" step areas, the listing.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine_in_folder.h"

namespace nonlineartest {

namespace fs = std::filesystem;
using enginetest::At;

struct NonlinearRun {
  int Status = -1;
  fs::path Dir;
  std::string Capture, Listing;
  std::vector<unsigned char> Nlu, Nls, Restart, Dis;
  // Component c of node n in the linear solution of load case 1 (".DIS").
  double LinearDisplacement(int n, int c) const {
    const int64_t N = At<int32_t>(Dis, 1);
    return At<double>(Dis, 4 * N + 245 + 8 + 48 * (n - 1) + 8 * c);
  }

  int32_t NluWord(int k) const { return At<int32_t>(Nlu, 1 + 4 * (k - 1)); }
  int32_t NlsWord(int k) const { return At<int32_t>(Nls, 1 + 4 * (k - 1)); }
  int Blocks() const { return NluWord(3); }
  int64_t BlockPosition(int j) const { return NluWord(10) + static_cast<int64_t>(j) * (48LL * NluWord(1) + 8); }
  int32_t IndexSlot(int k) const { return At<int32_t>(Nlu, NluWord(9) + 4 * (k - 1)); }
  double LoadFactor(int j) const { return At<double>(Nlu, BlockPosition(j)); }
  // Component c (0..5) of node n in block j.
  double Displacement(int j, int n, int c) const { return At<double>(Nlu, BlockPosition(j) + 8 + 48 * (n - 1) + 8 * c); }
  // The block that ends step k (its index slot).
  int StepBlock(int k) const {
    const int64_t p = IndexSlot(k);
    return p <= 0 ? -1 : static_cast<int>((p - NluWord(10)) / (48LL * NluWord(1) + 8));
  }
  // ".NLS": the record of node n in step area k.
  int64_t NodeRecord(int k, int n) const {
    const int32_t area = At<int32_t>(Nls, 41 + 4 * (k - 1));
    const int32_t offset = At<int32_t>(Nls, NlsWord(9) + 4 * (n - 1));
    return static_cast<int64_t>(area) + offset;
  }
  int32_t EntryCount(int k, int n) const { return At<int32_t>(Nls, NodeRecord(k, n)); }
  int32_t EntryElement(int k, int n, int i) const { return At<int32_t>(Nls, NodeRecord(k, n) + 4 + 116 * i); }
  double EntryForce(int k, int n, int i, int j) const { return At<double>(Nls, NodeRecord(k, n) + 8 + 116 * i + 8 * j); }
  double EntryStress(int k, int n, int i, int j) const {
    return At<double>(Nls, NodeRecord(k, n) + 56 + 116 * i + 8 * j);
  }
};

// Runs the deck in a fresh folder (or in `dir` when given, keeping what is there).
inline NonlinearRun RunNonlinear(const std::string& name, const std::string& deck, const std::string& sizes,
                                 const fs::path& dir = {}) {
  NonlinearRun r;
  r.Dir = dir.empty() ? testsupport::ScratchPath("qz_nonlinear_" + name) : dir;
  if (dir.empty()) {
    fs::remove_all(r.Dir);
    fs::create_directories(r.Dir);
  }
  r.Status = enginetest::RunEngineInFolder(r.Dir.string(), (r.Dir / "model").string(), sizes, deck, &r.Capture);
  r.Listing = enginetest::RunListing(r.Dir.string(), (r.Dir / "model").string(), r.Status);
  const std::string base = r.Status == 0 ? (r.Dir / "model").string() : (r.Dir / "qz_ana_z").string();
  r.Nlu = enginetest::ReadBytes(base + ".NLU");
  r.Nls = enginetest::ReadBytes(base + ".NLS");
  r.Restart = enginetest::ReadBytes(r.Dir / "model.T0");
  r.Dis = enginetest::ReadBytes(base + ".DIS");
  return r;
}

inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The nonlinear continuation line of the static control line.
inline std::string NonlinearLine(int material, int geometric, int nlstp, int nauto, int itern, double ctol,
                                 double start, double end) {
  std::ostringstream s;
  s.precision(17);
  s << material << "," << geometric << "," << nlstp << "," << nauto << "," << itern << "," << ctol << "," << start
    << "," << end << "\n";
  return s.str();
}

inline std::string MaterialLine(int set, double E, double nu, double etan, double yds, double alpha = 0.0) {
  std::ostringstream s;
  s.precision(17);
  s << "*MPROP," << set << ",0\n" << E << "," << nu << "," << alpha << ",0,0,0,0,0," << etan << "," << yds << "\n";
  return s.str();
}

// A plane-stress plate of n x n 4-node elements (E = 200000, nu 0.3, ET = 2000, SIGY = 250)
// held along its left edge and pulled along its right edge by `load` times the yield stress.
inline std::string PlasticPlateDeck(int n, const std::string& nonlinear, double load) {
  const double E = 200000.0, SIGY = 250.0, ETAN = 2000.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nPlate\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) s << j * (n + 1) + i + 1 << ",0," << i << "," << j << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int j = 0; j <= n; ++j) s << j * (n + 1) + 1 << ",0,111111\n";
  s << MaterialLine(1, E, 0.3, ETAN, SIGY) << "*GPROP,1,2\n1,0\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + n + 2 << "," << a + n + 1 << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j <= n; ++j)
    s << (j + 1) * (n + 1) << ",0," << (j == 0 || j == n ? 0.5 : 1.0) * load * SIGY << ",0,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

}  // namespace nonlineartest
