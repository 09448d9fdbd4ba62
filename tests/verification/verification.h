// Reference problems: decks in the engine's input format run through the engine in a fresh
// folder, their results read back from the result files and checked against published or
// closed-form values. Every check is a row of the verification table: with
// QEL_VERIFICATION_OUT=<file> set, each checked row is appended to that file (tab-separated),
// from which scripts/verification-table.sh writes docs/VERIFICATION.md.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "../engine/engine_in_folder.h"
#include "engine/MpiSolver.h"
#include "engine/SparseSolver.h"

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
  std::vector<unsigned char> Dis, Ndr, Ein, Eig, Buk;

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

// Largest difference of the displacements of two ".DIS" files, relative to the largest
// displacement of its case block (the block's leading value relative to itself); 1 when their
// layouts differ.
inline double DisplacementDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  using enginetest::At;
  if (a.size() != b.size() || a.size() < 5) return a.size() == b.size() ? 0.0 : 1.0;
  const int64_t N = At<int32_t>(a, 1);
  if (N != At<int32_t>(b, 1) || N < 1) return 1.0;
  const size_t first = 4 * static_cast<size_t>(N) + 245, block = 48 * static_cast<size_t>(N) + 8;
  double worst = 0.0;
  for (size_t at = first; at + block <= a.size(); at += block) {
    double scale = 0.0, diff = 0.0;
    for (size_t q = at + 8; q < at + block; q += 8) {
      scale = std::max(scale, std::fabs(At<double>(a, q)));
      diff = std::max(diff, std::fabs(At<double>(a, q) - At<double>(b, q)));
    }
    // The block's leading word (the case's energy) against itself.
    const double e = At<double>(a, at), f = At<double>(b, at);
    worst = std::max(worst, std::fabs(e - f) / std::max(std::fabs(e), 1e-300));
    worst = std::max(worst, scale > 0.0 ? diff / scale : diff);
  }
  return worst;
}

// The largest difference of the nodal stresses (and of the element forces) of two runs of one
// deck, over the largest of each case; 1 where the two files do not hold the same entries.
inline double StressDifference(const DeckRun& a, const DeckRun& b) {
  using enginetest::At;
  if (a.Ndr.size() != b.Ndr.size()) return 1.0;
  if (a.Ndr.size() < 245) return 0.0;
  const int32_t N = At<int32_t>(a.Ndr, 1);
  if (N != At<int32_t>(b.Ndr, 1)) return 1.0;
  double worst = 0.0;
  for (int c = 1; c <= 51; ++c) {
    if (At<int32_t>(a.Ndr, 41 + 4 * (c - 1)) <= 0) continue;
    double stressScale = 0.0, stressDiff = 0.0, forceScale = 0.0, forceDiff = 0.0;
    for (int n = 1; n <= N; ++n) {
      const std::vector<StressEntry> x = a.Entries(n, c), y = b.Entries(n, c);
      if (x.size() != y.size()) return 1.0;
      for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].Element != y[i].Element) return 1.0;
        for (int j = 0; j < 8; ++j) {
          stressScale = std::max(stressScale, std::fabs(x[i].Stress[j]));
          stressDiff = std::max(stressDiff, std::fabs(x[i].Stress[j] - y[i].Stress[j]));
        }
        for (int j = 0; j < 6; ++j) {
          forceScale = std::max(forceScale, std::fabs(x[i].Force[j]));
          forceDiff = std::max(forceDiff, std::fabs(x[i].Force[j] - y[i].Force[j]));
        }
      }
    }
    worst = std::max(worst, stressScale > 0.0 ? stressDiff / stressScale : stressDiff);
    worst = std::max(worst, forceScale > 0.0 ? forceDiff / forceScale : forceDiff);
  }
  return worst;
}

// The listing and the result files of the run in `dir` that ended with r.Status.
inline void ReadDeckResults(DeckRun& r, const fs::path& dir) {
  r.Listing = enginetest::RunListing(dir.string(), (dir / "model").string(), r.Status);
  r.Dis = enginetest::ReadBytes(dir / "model.DIS");
  r.Ndr = enginetest::ReadBytes(dir / "model.NDR");
  r.Ein = enginetest::ReadBytes(dir / "model.EIN");
  r.Eig = enginetest::ReadBytes(dir / "model.EIG");
  r.Buk = enginetest::ReadBytes(dir / "model.BUK");
}

inline DeckRun RunDeckOnce(const std::string& name, const std::string& deck, const std::string& sizes) {
  DeckRun r;
  const fs::path dir = testsupport::ScratchPath("qz_verify_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  r.Status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &r.Capture);
  ReadDeckResults(r, dir);
  if (!std::getenv("QZ_VERIFY_KEEP")) fs::remove_all(dir);  // QZ_VERIFY_KEEP=1 keeps the run folders
  return r;
}

// The mpirun of this machine, run as root where need be; empty without one.
inline std::string MpiRunProgram() {
  for (const char* p : {"/usr/bin/mpirun", "/usr/local/bin/mpirun"})
    if (fs::exists(p)) return p;
  return "";
}

// The environment before mpirun in a test: as root where need be, more processes than cores,
// QZANA_SOLVER=mumps. The variables MPI set in this process (a one-process run started it) would
// tie mpirun's processes to it: they are left out.
inline std::string MpiRunPrefix() {
  std::string unset;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    const std::string key = v.substr(0, v.find('='));
    if (key.rfind("OMPI_", 0) == 0 || key.rfind("PMIX_", 0) == 0 || key.rfind("OPAL_", 0) == 0) unset += " -u " + key;
  }
  return "env" + unset +
         " OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1 QZANA_SOLVER=mumps ";
}

// The process counts the decks also run on through the program under mpirun (the words of
// QEL_MPI_PROCESSES, e.g. "2 4"); none when it is unset or the engine has no distributed solver.
inline std::vector<int> MpiProcessCounts() {
  std::vector<int> counts;
  const char* text = std::getenv("QEL_MPI_PROCESSES");
  if (!text || !MumpsSolverBuilt() || MpiRunProgram().empty()) return counts;
  std::istringstream in(text);
  for (int n = 0; in >> n;)
    if (n >= 1) counts.push_back(n);
  return counts;
}

// Runs `deck` as Qel starts it, through the program qzana in its folder, with QZANA_SOLVER=mumps
// under mpirun on `processes` processes; `extraEnvironment` is put before the command.
inline DeckRun RunDeckInProgram(const std::string& name, const std::string& deck, const std::string& sizes,
                                int processes, const std::string& extraEnvironment = "") {
  DeckRun r;
  const fs::path dir = testsupport::ScratchPath("qz_verify_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  enginetest::WriteHandOffFiles(dir.string(), (dir / "model").string(), sizes, deck);
  const std::string command = "cd '" + dir.string() + "' && " + MpiRunPrefix() + extraEnvironment + " '" +
                              MpiRunProgram() + "' -np " + std::to_string(processes) + " '" + QEL_PROGRAM_DIR +
                              "/qzana' --headless --folder '" + dir.string() + "' > out.txt 2>&1";
  const int status = std::system(command.c_str());
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Capture = enginetest::ReadText(dir / "out.txt");
  ReadDeckResults(r, dir);
  if (!std::getenv("QZ_VERIFY_KEEP")) fs::remove_all(dir);
  return r;
}

// Runs `deck` in a fresh folder; `sizes` is the sizing line (nodes, elements, equations, work
// array, blocks). The deck runs on the profile factorisation and, when the engine has it, once
// more on the sparse one: that run must end the same way with the same displacements within
// 1e-10 of the largest of each case (`solverTolerance`: a deck whose matrix is so badly
// conditioned that the profile method's own rounding reaches further names its bound), and the
// same stresses and element forces within that bound or 1e-9 (`compareStresses` off for a rigid
// motion, whose stresses are round-off and differ wholly between two factorisations).
inline DeckRun RunDeck(const std::string& name, const std::string& deck, const std::string& sizes,
                       double solverTolerance = 1e-10, bool compareStresses = true) {
  SetEquationSolver(SolverProfile);
  DeckRun r = RunDeckOnce(name, deck, sizes);
  // The sparse path, the distributed solver on this one process and, with QEL_MPI_PROCESSES,
  // the program under mpirun on those process counts.
  std::vector<int> runs = {-SolverSparse, -SolverMumps};
  for (int n : MpiProcessCounts()) runs.push_back(n);
  for (const int run : runs) {
    if (run == -SolverSparse && !SparseSolverBuilt()) continue;
    if (run == -SolverMumps && !MumpsSolverBuilt()) continue;
    if (run < 0) SetEquationSolver(-run);
    const DeckRun sparse = run > 0 ? RunDeckInProgram(name + "_np" + std::to_string(run), deck, sizes, run)
                                   : RunDeckOnce(name + (run == -SolverSparse ? "_sparse" : "_mumps"), deck, sizes);
    if (run > 0) {
      // Every process ends with the run's status.
      EXPECT_EQ(sparse.Status, r.Status) << name << " on " << run << " processes:\n" << sparse.Capture;
    }
    EXPECT_EQ(sparse.Status, r.Status) << name << " on the sparse factorisation:\n" << sparse.Listing;
    EXPECT_EQ(sparse.Dis.empty(), r.Dis.empty()) << name;
    EXPECT_LE(DisplacementDifference(r.Dis, sparse.Dis), solverTolerance) << name << ": displacements of the two factorisations";
    if (compareStresses) {
      EXPECT_LE(StressDifference(r, sparse), std::max(solverTolerance, 1e-9)) << name << ": stresses of the two factorisations";
    }
    // Eigenvalues (converged to the deck's tolerance, not to rounding: a subspace iteration
    // stops at other iterates on other roundings), the buckling factor within 1e-9 and the
    // count of eigenvalues below a shift (the signs of the pivots).
    using enginetest::At;
    const std::string roots = "NUMBER OF EIGENVALUES . . . . . . . .(NROOT) = ";
    const size_t at = r.Listing.find(roots);
    const int values = r.Eig.size() == sparse.Eig.size() && r.Eig.size() > 21 && at != std::string::npos
                           ? std::min(std::atoi(r.Listing.c_str() + at + roots.size()), At<int32_t>(r.Eig, 1 + 4 * 4))
                           : 0;
    EXPECT_EQ(r.Eig.size(), sparse.Eig.size()) << name;
    for (int i = 1; i <= values; ++i) {
      const double a = At<double>(r.Eig, 41 + 8 * (i - 1)), b = At<double>(sparse.Eig, 41 + 8 * (i - 1));
      EXPECT_LE(std::fabs(a - b), 1e-8 * std::fabs(a)) << name << ": eigenvalue " << i;
    }
    if (r.Buk.size() > 253 && r.Buk.size() == sparse.Buk.size()) {
      const size_t at = 4 * static_cast<size_t>(At<int32_t>(r.Buk, 1)) + 245;
      EXPECT_LE(std::fabs(At<double>(r.Buk, at) - At<double>(sparse.Buk, at)), 1e-9 * std::fabs(At<double>(r.Buk, at)))
          << name << ": buckling factor";
    }
    const std::string below = "NUMBER OF EIGENVALUES SMALLER THAN FSHT . .  = ";
    const size_t p = r.Listing.find(below), q = sparse.Listing.find(below);
    EXPECT_EQ(p == std::string::npos, q == std::string::npos) << name;
    if (p != std::string::npos && q != std::string::npos) {
      EXPECT_EQ(r.Listing.substr(p, below.size() + 8), sparse.Listing.substr(q, below.size() + 8)) << name;
    }
  }
  SetEquationSolver(-1);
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
