// Reference problems: decks in the engine's input format run through the engine in a fresh
// folder, their results read back from the result files and checked against published or
// closed-form values. Every check is a row of the verification table: with
// QEL_VERIFICATION_OUT=<file> set, each checked row is appended to that file (tab-separated),
// from which scripts/verification-table.sh writes docs/VERIFICATION.md.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/engine_in_folder.h"

namespace verification {

namespace fs = std::filesystem;

// One entry of a node in the nodal stress file: the element, its six end forces and eight
// stress values (plane: x, y, z, xy ...; solid: x, y, z, xy, yz, zx ...).
struct StressEntry {
  int Element = 0;
  double Force[6] = {};
  double Stress[8] = {};
};

struct DeckRun {
  int Status = -1;
  std::string Capture, Listing;
  std::vector<unsigned char> Dis, Ndr, Ein;

  // Global displacement component j (0..5) of node n in case block k.
  double Displacement(int n, int j, int k = 1) const {
    using enginetest::At;
    const int64_t N = At<int32_t>(Dis, 1);
    return At<double>(Dis, 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j);
  }
  // Entries of node n in the stress block of load case c.
  std::vector<StressEntry> Entries(int n, int c = 1) const {
    using enginetest::At;
    std::vector<StressEntry> out;
    const int32_t base = At<int32_t>(Ndr, 41 + 4 * (c - 1));
    const int32_t offset = At<int32_t>(Ndr, 245 + 4 * (n - 1));
    if (base <= 0 || offset < 0) return out;
    const int32_t count = At<int32_t>(Ndr, base + offset);
    for (int i = 0; i < count; ++i) {
      const size_t p = static_cast<size_t>(base) + offset + 4 + 116 * i;
      StressEntry e;
      e.Element = At<int32_t>(Ndr, p);
      for (int j = 0; j < 6; ++j) e.Force[j] = At<double>(Ndr, p + 4 + 8 * j);
      for (int j = 0; j < 8; ++j) e.Stress[j] = At<double>(Ndr, p + 52 + 8 * j);
      out.push_back(e);
    }
    return out;
  }
};

// Runs `deck` in a fresh folder; `sizes` is the sizing line (nodes, elements, equations, work
// array, blocks).
inline DeckRun RunDeck(const std::string& name, const std::string& deck, const std::string& sizes) {
  DeckRun r;
  const fs::path dir = fs::temp_directory_path() / ("qz_verify_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  r.Status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &r.Capture);
  r.Listing = enginetest::ReadText(dir / "model.OUT");
  r.Dis = enginetest::ReadBytes(dir / "model.DIS");
  r.Ndr = enginetest::ReadBytes(dir / "model.NDR");
  r.Ein = enginetest::ReadBytes(dir / "model.EIN");
  if (!std::getenv("QZ_VERIFY_KEEP")) fs::remove_all(dir);  // QZ_VERIFY_KEEP=1 keeps the run folders
  return r;
}

// The lines of a text, and the numbers of a line.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

inline std::vector<double> Numbers(const std::string& text) {
  std::istringstream v(text);
  std::vector<double> row;
  double x;
  while (v >> x) row.push_back(x);
  return row;
}

// A row of the verification table. `Tolerance` is relative to |Reference|, or absolute when the
// reference is 0 (then `Scale` gives the size it is measured against).
struct Row {
  std::string Element, Mesh, Quantity;
  double Computed = 0.0, Reference = 0.0, Tolerance = 0.0;
  std::string Source;
  double Scale = 0.0;
};

inline double RelativeError(const Row& r) {
  const double scale = r.Reference != 0.0 ? std::fabs(r.Reference) : (r.Scale > 0.0 ? r.Scale : 1.0);
  return std::fabs(r.Computed - r.Reference) / scale;
}

inline void Record(const Row& r) {
  const double error = RelativeError(r);
  EXPECT_LE(error, r.Tolerance) << r.Element << " | " << r.Mesh << " | " << r.Quantity << ": computed "
                                << r.Computed << ", reference " << r.Reference << " (" << r.Source << ")";
  const char* out = std::getenv("QEL_VERIFICATION_OUT");
  if (!out || !*out) return;
  if (std::FILE* f = std::fopen(out, "a")) {
    std::fprintf(f, "%s\t%s\t%s\t%.10g\t%.10g\t%.3e\t%.1e\t%s\t%s\n", r.Element.c_str(), r.Mesh.c_str(),
                 r.Quantity.c_str(), r.Computed, r.Reference, error, r.Tolerance, r.Source.c_str(),
                 error <= r.Tolerance ? "pass" : "FAIL");
    std::fclose(f);
  }
}

// "*GPROP" block of the given values, seven per line.
inline std::string PropertyBlock(int set, const std::vector<double>& values) {
  std::ostringstream s;
  s.precision(17);
  s << "*GPROP," << set << "," << values.size() << "\n";
  for (size_t i = 0; i < values.size(); ++i) s << values[i] << (i % 7 == 6 || i + 1 == values.size() ? "\n" : ",");
  return s.str();
}

// Isotropic material line.
inline std::string Material(int set, double E, double nu, double density = 0.0) {
  std::ostringstream s;
  s.precision(17);
  s << "*MPROP," << set << ",0\n" << E << "," << nu << ",0," << density << ",0,0,0,0,0,0\n";
  return s.str();
}

}  // namespace verification
