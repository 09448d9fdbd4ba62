// The choice of the factorisation (QZANA_SOLVER, the size of the model) and whole runs on the
// sparse factorisation against the profile method (in memory and out of core): static, Newmark
// steps and nonlinear steps; a matrix that is not positive definite stops on both; one thread
// and several write the same files (a solid whose dense blocks go to several threads too).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine/Colsol.h"
#include "engine/Parallel.h"
#include "engine/MpiSolver.h"
#include "engine/SparseSolver.h"
#include "engine/ThreadedBlas.h"
#include "bench/cube_deck.h"
#include "../verification/verification.h"
#include "engine_in_folder.h"
#include "nonlinear_support.h"
#include "plate_deck.h"

namespace {

namespace fs = std::filesystem;
using enginetest::At;

struct SolverRun {
  int Status = -1;
  std::string Listing;
  std::vector<unsigned char> Dis, Ndr, Dys, Nlu, Eig;
};

// Runs `deck` with the factorisation `kind` on `threads` threads.
SolverRun RunWith(const std::string& tag, const std::string& deck, const std::string& sizes, int kind, int threads = 1) {
  SetEquationSolver(kind);
  SetEngineThreadCount(threads);
  const fs::path dir = testsupport::ScratchPath("qz_sparse_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string capture;
  SolverRun r;
  r.Status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &capture);
  r.Listing = enginetest::RunListing(dir.string(), (dir / "model").string(), r.Status);
  r.Dis = enginetest::ReadBytes(dir / "model.DIS");
  r.Ndr = enginetest::ReadBytes(dir / "model.NDR");
  r.Dys = enginetest::ReadBytes(dir / "model.DYS");
  r.Nlu = enginetest::ReadBytes(dir / "model.NLU");
  r.Eig = enginetest::ReadBytes(dir / "model.EIG");
  fs::remove_all(dir);
  SetEngineThreadCount(0);
  SetEquationSolver(-1);
  return r;
}

using enginetest::PlateDeck;

std::string PlateSizes(int n, int memory) {
  const int nodes = (n + 1) * (n + 1);
  return std::to_string(nodes + 10) + "," + std::to_string(n * n + 10) + "," + std::to_string(2 * nodes + 60) +
         ",2000000," + std::to_string(memory);
}

// The doubles of a file from byte `from` on, eight bytes each.
std::vector<double> Doubles(const std::vector<unsigned char>& b, size_t from) {
  std::vector<double> v;
  for (size_t at = from; at + 8 <= b.size(); at += 8) v.push_back(At<double>(b, at));
  return v;
}

double RelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  double scale = 0.0, diff = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    scale = std::max(scale, std::fabs(a[i]));
    diff = std::max(diff, std::fabs(a[i] - b[i]));
  }
  return scale > 0.0 ? diff / scale : diff;
}

std::vector<double> Displacements(const SolverRun& r) {
  const size_t n = static_cast<size_t>(At<int32_t>(r.Dis, 1));
  return Doubles(r.Dis, 4 * n + 245 + 8);
}

std::string SolverLine(const std::string& listing) {
  const size_t at = listing.find("EQUATION SOLVER . .");
  return at == std::string::npos ? "" : listing.substr(at, listing.find('\n', at) - at);
}

// What a formation with its pattern given before (and the ordering and analysis made beside it
// on a thread of their own) leaves: the matrix, its pivots and a solution, against the same
// entries gathered by the formation alone.
struct PatternCase {
  const char* name;
  bool givePattern;
  int threads;
  bool leaveOutLastList;  // an element's entries reach the formation outside the given pattern
};

struct AssembledSystem {
  std::vector<int64_t> columns, rows;
  std::vector<double> values, pivots, solution;
};

AssembledSystem AssembleChain(const PatternCase& c) {
  // Elements of six equations overlapping by three, and two ties between far equations.
  const int neq = 3000;
  std::vector<int64_t> starts(1, 0);
  std::vector<int32_t> equations;
  for (int first = 1; first + 5 <= neq; first += 3) {
    for (int k = 0; k < 6; ++k) equations.push_back(first + k);
    starts.push_back(static_cast<int64_t>(equations.size()));
  }
  const std::vector<std::pair<int32_t, int32_t>> ties = {{5, 2900}, {2100, 40}};
  auto value = [](int r, int c, size_t element) {
    return r == c ? 6.5 + 0.01 * static_cast<double>(element % 5) : -1.0 - 0.001 * ((r + c) % 7);
  };
  ResetEquationSolver();
  const int savedNeq = Skyline.NEQ;
  Skyline.NEQ = neq;
  SetEngineThreadCount(c.threads);
  if (c.givePattern) {
    std::vector<int64_t> given(starts);
    if (c.leaveOutLastList) given.pop_back();
    SetSparsePattern(neq, given, equations, ties);
    EXPECT_TRUE(SparsePatternKnown(neq));
  }
  OpenSparseAssembly(neq);
  for (size_t e = 0; e + 1 < starts.size(); ++e)
    for (int64_t i = starts[e]; i < starts[e + 1]; ++i)
      for (int64_t j = starts[e]; j < starts[e + 1]; ++j)
        if (equations[j] <= equations[i]) SparseAddEntry(equations[j], equations[i], value(equations[j], equations[i], e));
  for (const auto& t : ties) {
    SparseAddEntry(t.first, t.first, 1.0);
    SparseAddEntry(t.second, t.second, 1.0);
    SparseAddEntry(std::min(t.first, t.second), std::max(t.first, t.second), -1.0);
  }
  CloseSparseAssembly();
  AssembledSystem a;
  int n = 0;
  const int64_t *columns = nullptr, *rows = nullptr;
  const double* values = nullptr;
  EXPECT_TRUE(SparseMatrixArrays(n, columns, rows, values));
  if (n == neq) {
    a.columns.assign(columns, columns + neq + 1);
    a.rows.assign(rows, rows + columns[neq]);
    a.values.assign(values, values + columns[neq]);
  }
  a.pivots.assign(static_cast<size_t>(neq), 0.0);
  EXPECT_EQ(SparseFactorise(a.pivots.data()), 0) << c.name;
  a.solution.assign(static_cast<size_t>(neq), 1.0);
  SparseSolve(a.solution.data(), neq, 1);
  ResetEquationSolver();
  SetEngineThreadCount(0);
  Skyline.NEQ = savedNeq;
  return a;
}

TEST(SparseAssembly, APatternGivenBeforeTheFormationGivesTheSameMatrixFactorAndSolution) {
  if (!SparseSolverBuilt()) GTEST_SKIP() << "built without the sparse solver";
  const AssembledSystem gathered = AssembleChain({"gathered by the formation", false, 1, false});
  ASSERT_FALSE(gathered.rows.empty());
  // Every diagonal, the six equations of each element among themselves, and the ties.
  EXPECT_EQ(gathered.columns.back(), 3000 + 999 * 15 - 998 * 3 + 2);
  const PatternCase cases[] = {
      {"given, one thread", true, 1, false},
      {"given, analysed beside the formation", true, 4, false},
      {"given without an element's entries", true, 4, true},
      {"gathered on several threads", false, 4, false},
  };
  for (const PatternCase& c : cases) {
    const long formations = SparseFormationsGathered();
    const AssembledSystem a = AssembleChain(c);
    EXPECT_EQ(SparseFormationsGathered() - formations, c.givePattern && !c.leaveOutLastList ? 0 : 1) << c.name;
    EXPECT_EQ(a.columns, gathered.columns) << c.name;
    EXPECT_EQ(a.rows, gathered.rows) << c.name;
    EXPECT_EQ(a.values, gathered.values) << c.name;
    EXPECT_EQ(a.pivots, gathered.pivots) << c.name;
    EXPECT_EQ(a.solution, gathered.solution) << c.name;
  }
}

TEST(EquationSolverSetting, NamesTheTwoMethodsAndRefusesOthers) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {{nullptr, SolverAutomatic}, {"", SolverAutomatic}, {"profile", SolverProfile},
               {"SPARSE", SolverSparse},   {"Sparse", SolverSparse},  {"skyline", -1},
               {"sparse ", -1},            {"1", -1},                 {"mumps", SolverMumps},
               {"MUMPS", SolverMumps},      {"mpi", -1}};
  for (const Case& c : cases) EXPECT_EQ(ParseSolverSetting(c.text), c.kind) << (c.text ? c.text : "(unset)");
}

// The distributed solver's settings: what each text selects, and a run with a wrong one stops
// with its message before anything is solved.
TEST(DistributedSolverSetting, OrderingsAndWrongSettingsStopTheRun) {
  struct Ordering {
    const char* text;
    int ordering;
  } orderings[] = {{nullptr, 7}, {"", 7}, {"auto", 7}, {"AMD", 0}, {"amf", 2}, {"scotch", 3},
                   {"pord", 4},  {"Metis", 5}, {"qamd", 6}, {"nd", -1}, {"metis ", -1}};
  for (const Ordering& o : orderings) EXPECT_EQ(ParseMumpsOrdering(o.text), o.ordering) << (o.text ? o.text : "(unset)");
  EXPECT_EQ(WorkerEndLine(1, 4, 0, ""), "qzana process 2 of 4: the run ended");
  EXPECT_EQ(WorkerEndLine(3, 4, 1, " STOP - Stiffness matrix not positive definite"),
            "qzana process 4 of 4: the run stopped (status 1): STOP - Stiffness matrix not positive definite");
  if (!MumpsSolverBuilt()) {
    const SolverRun refused = RunWith("mumps_refused", PlateDeck(4), PlateSizes(4, 64), SolverMumps);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Listing.find("the distributed solver (MUMPS over MPI), which this engine was built without"),
              std::string::npos)
        << refused.Listing;
    return;
  }
  const SolverRun good = RunWith("mumps_good", PlateDeck(4), PlateSizes(4, 64), SolverMumps);
  ASSERT_EQ(good.Status, 0) << good.Listing;
  EXPECT_EQ(SolverLine(good.Listing), "EQUATION SOLVER . . . . . . . . . . . . . . . . . =    MUMPS");
  struct Wrong {
    const char *name, *value, *message;
  } wrongs[] = {{"QZANA_MUMPS_ORDERING", "nd", " STOP - QZANA_MUMPS_ORDERING must be auto, metis, scotch, pord, amd, amf or qamd"},
                {"QZANA_MUMPS_OOC", "yes", " STOP - QZANA_MUMPS_OOC must be 0 or 1"},
                {"QZANA_MUMPS_MEMORY", "lots", " STOP - QZANA_MUMPS_MEMORY must be a number of MB per process"}};
  for (const Wrong& w : wrongs) {
    ::setenv(w.name, w.value, 1);
    const SolverRun r = RunWith("mumps_wrong", PlateDeck(4), PlateSizes(4, 64), SolverMumps);
    ::unsetenv(w.name);
    EXPECT_EQ(r.Status, 1) << w.name;
    EXPECT_NE(r.Listing.find(w.message), std::string::npos) << r.Listing;
    EXPECT_TRUE(r.Dis.empty()) << w.name;
  }
  // Each setting that is understood gives the same displacements.
  for (const char* ordering : {"metis", "scotch", "amd"}) {
    ::setenv("QZANA_MUMPS_ORDERING", ordering, 1);
    ::setenv("QZANA_MUMPS_OOC", "1", 1);
    ::setenv("QZANA_MUMPS_OOC_DIR", fs::temp_directory_path().c_str(), 1);
    const SolverRun r = RunWith("mumps_ordering", PlateDeck(4), PlateSizes(4, 64), SolverMumps);
    for (const char* name : {"QZANA_MUMPS_ORDERING", "QZANA_MUMPS_OOC", "QZANA_MUMPS_OOC_DIR"}) ::unsetenv(name);
    ASSERT_EQ(r.Status, 0) << ordering << "\n" << r.Listing;
    EXPECT_LE(RelativeDifference(Displacements(r), Displacements(good)), 1e-12) << ordering;
  }
}

TEST(EquationSolverRun, TheSettingChoosesTheSolverAndTheListingNamesIt) {
  const std::string deck = PlateDeck(6), sizes = PlateSizes(6, 64);
  const SolverRun automatic = RunWith("auto", deck, sizes, SolverAutomatic);
  ASSERT_EQ(automatic.Status, 0) << automatic.Listing;
  EXPECT_EQ(SolverLine(automatic.Listing), "EQUATION SOLVER . . . . . . . . . . . . . . . . . =  PROFILE");
  if (!SparseSolverBuilt()) {
    const SolverRun refused = RunWith("refused", deck, sizes, SolverSparse);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Listing.find("which this engine was built without"), std::string::npos) << refused.Listing;
    return;
  }
  const SolverRun sparse = RunWith("sparse", deck, sizes, SolverSparse);
  ASSERT_EQ(sparse.Status, 0) << sparse.Listing;
  EXPECT_EQ(SolverLine(sparse.Listing), "EQUATION SOLVER . . . . . . . . . . . . . . . . . =   SPARSE");
  // Unset, a model whose profile factorisation would take the threshold's operations or more
  // takes the sparse path; a setting holds whatever the size.
  struct Choice {
    int kind;
    double operations;
    int sparse;
  } choices[] = {{SolverAutomatic, SparseSolverOperations * 0.99, 0}, {SolverAutomatic, SparseSolverOperations, 1},
                 {SolverProfile, SparseSolverOperations * 100, 0}, {SolverSparse, 1.0, 1}};
  for (const Choice& c : choices) {
    SetEquationSolver(c.kind);
    std::string message;
    EXPECT_EQ(ChooseEquationSolver(c.operations, 18, message), 1);
    EXPECT_EQ(EquationSolver.Sparse, c.sparse) << c.kind << " " << c.operations;
    EXPECT_TRUE(message.empty());
  }
  ResetEquationSolver();
  SetEquationSolver(-1);
  // A setting the engine does not know stops the run before anything is solved.
  ::setenv("QZANA_SOLVER", "skyline", 1);
  const SolverRun bad = RunWith("bad", deck, sizes, -1);
  ::unsetenv("QZANA_SOLVER");
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Listing.find(" STOP - QZANA_SOLVER is \"skyline\": it must be profile, sparse or mumps"), std::string::npos)
      << bad.Listing;
  EXPECT_EQ(bad.Listing.find("LINEAR ANALYSIS LOAD CASE"), std::string::npos);
  ::setenv("QZANA_SOLVER", "sparse", 1);
  const SolverRun fromEnvironment = RunWith("environment", deck, sizes, -1);
  ::unsetenv("QZANA_SOLVER");
  EXPECT_EQ(SolverLine(fromEnvironment.Listing), "EQUATION SOLVER . . . . . . . . . . . . . . . . . =   SPARSE");
}

TEST(EquationSolverRun, SparseAndProfileGiveTheSameDisplacementsInMemoryAndOutOfCore) {
  if (!SparseSolverBuilt()) GTEST_SKIP() << "built without the sparse solver";
  struct Case {
    const char* name;
    int n, memory;
    const char* blocks;
  } cases[] = {{"in_memory", 30, 64, "(NBK) =        1"}, {"out_of_core", 70, 4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string deck = PlateDeck(c.n), sizes = PlateSizes(c.n, c.memory);
    const SolverRun profile = RunWith(std::string(c.name) + "_p", deck, sizes, SolverProfile);
    const SolverRun sparse = RunWith(std::string(c.name) + "_s", deck, sizes, SolverSparse);
    const SolverRun sparseMany = RunWith(std::string(c.name) + "_s5", deck, sizes, SolverSparse, 5);
    ASSERT_EQ(profile.Status, 0) << profile.Listing;
    ASSERT_EQ(sparse.Status, 0) << sparse.Listing;
    // The profile method in one block or in several; the sparse path keeps no profile.
    if (*c.blocks) {
      EXPECT_NE(profile.Listing.find(c.blocks), std::string::npos);
    } else {
      EXPECT_NE(profile.Listing.find("(NBK) ="), std::string::npos);
      EXPECT_EQ(profile.Listing.find("(NBK) =        1"), std::string::npos);
    }
    EXPECT_EQ(sparse.Listing.find("(NWK) ="), std::string::npos);
    EXPECT_LE(RelativeDifference(Displacements(profile), Displacements(sparse)), 1e-10);
    EXPECT_EQ(profile.Ndr.size(), sparse.Ndr.size());
    // One thread and several: the same files, byte for byte.
    EXPECT_TRUE(sparse.Dis == sparseMany.Dis);
    EXPECT_TRUE(sparse.Ndr == sparseMany.Ndr);
  }
}

// A cube of bricks has dense blocks large enough to be split among the threads: one thread and
// several still write the same files, and the answer is the profile method's.
TEST(EquationSolverRun, ASolidsDenseBlocksOnSeveralThreadsWriteTheSameFiles) {
  if (!SparseSolverBuilt() || !ThreadedBlasAvailable()) GTEST_SKIP() << "built without the sparse solver";
  const int n = 14, nodes = (n + 1) * (n + 1) * (n + 1);
  const std::string deck = CubeInput(n);
  const std::string sizes = std::to_string(nodes + 10) + "," + std::to_string(n * n * n + 10) + "," +
                            std::to_string(3 * nodes + 60) + ",2000000,256";
  const long before = ThreadedBlasCallCounts().Potrf;
  const long gathered = SparseFormationsGathered();
  const SolverRun one = RunWith("cube_s1", deck, sizes, SolverSparse, 1);
  const long afterOne = ThreadedBlasCallCounts().Potrf;
  const SolverRun many = RunWith("cube_s6", deck, sizes, SolverSparse, 6);
  // The pattern the formation was given before it held every entry.
  EXPECT_EQ(SparseFormationsGathered(), gathered);
  const SolverRun profile = RunWith("cube_p", deck, sizes, SolverProfile, 6);
  ASSERT_EQ(one.Status, 0) << one.Listing;
  ASSERT_EQ(many.Status, 0) << many.Listing;
  ASSERT_EQ(profile.Status, 0) << profile.Listing;
  EXPECT_GT(afterOne, before);
  EXPECT_GT(ThreadedBlasCallCounts().Potrf, afterOne);
  EXPECT_TRUE(one.Dis == many.Dis);
  EXPECT_TRUE(one.Ndr == many.Ndr);
  EXPECT_LE(RelativeDifference(Displacements(profile), Displacements(one)), 1e-10);
}

// A frequency run of the cube: the subspace's solutions go through the shared products too,
// and one thread and several still find the same frequencies and mode shapes, the profile
// method's.
TEST(EquationSolverRun, ASolidsFrequencyRunOnSeveralThreadsWritesTheSameFiles) {
  if (!SparseSolverBuilt() || !ThreadedBlasAvailable()) GTEST_SKIP() << "built without the sparse solver";
  const int n = 12, nodes = (n + 1) * (n + 1) * (n + 1);
  std::string deck = CubeInput(n);
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = deck.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    deck.replace(at, from.size(), to);
  };
  replace("*CONTROL,0,1,0,0,0,0,5,0,0,0\n", "*CONTROL,1,1,0,0,0,0,5,0,0,0\n6 40 1e-10 0 0 0\n");
  replace("200000,0.3,0,0,", "200000,0.3,0,7.8e-6,");
  const std::string sizes = std::to_string(nodes + 10) + "," + std::to_string(n * n * n + 10) + "," +
                            std::to_string(3 * nodes + 60) + ",2000000,256";
  const SolverRun one = RunWith("cube_f1", deck, sizes, SolverSparse, 1);
  const SolverRun many = RunWith("cube_f6", deck, sizes, SolverSparse, 6);
  const SolverRun profile = RunWith("cube_fp", deck, sizes, SolverProfile, 6);
  ASSERT_EQ(one.Status, 0) << one.Listing;
  ASSERT_EQ(many.Status, 0) << many.Listing;
  ASSERT_EQ(profile.Status, 0) << profile.Listing;
  ASSERT_FALSE(one.Eig.empty());
  EXPECT_TRUE(one.Eig == many.Eig);
  // The frequencies as the listing prints them.
  auto frequencies = [](const std::string& listing) {
    const size_t at = listing.find("FREQUENCY");
    return at == std::string::npos ? std::string() : listing.substr(at, 600);
  };
  EXPECT_FALSE(frequencies(one.Listing).empty());
  EXPECT_EQ(frequencies(one.Listing), frequencies(many.Listing));
  EXPECT_EQ(frequencies(one.Listing), frequencies(profile.Listing));
}

TEST(EquationSolverRun, AMatrixThatIsNotPositiveDefiniteStopsOnBothPaths) {
  // Node 2 between two bars along x is free across them: its y equation has no stiffness (a
  // zero pivot). With a spring of negative stiffness to the ground at node 2 instead, its x
  // equation has 100 + 100 - 300 (a negative pivot).
  auto head = [](const char* nodal) {
    return std::string("*TITLE\nMechanism\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,2,0,0\n") +
           "4,0,1.5,0,0\n*CONSTRAINTS\n#NODAL " + nodal + "\n1,0,111111\n3,0,111111\n4,0,111111\n";
  };
  const std::string bars =
      "*MPROP,1,0\n100,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n*GPROP,2,2\n-300,0\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n"
      "1,1,2,0,0,0\n2,2,3,0,0,0\n";
  const std::string loads = "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,1,1,0,0,0,0,0,0\n*END\n";
  struct Case {
    const char* name;
    std::string deck, pivot;
  } cases[] = {{"zero", head("0,0,1,1,1,1") + bars + loads, "has the nonpositive pivot of   0.0000E+00"},
               {"negative", head("0,1,1,1,1,1") + bars + "#SPRING 2,2,0,2,0,0,0,0,0\n3,2,4\n" + loads,
                "has the nonpositive pivot of  -0.1000E+03"}};
  std::vector<int> kinds = {SolverProfile};
  if (SparseSolverBuilt()) kinds.push_back(SolverSparse);
  if (MumpsSolverBuilt()) kinds.push_back(SolverMumps);
  for (const Case& c : cases) {
    for (int kind : kinds) {
      SCOPED_TRACE(std::string(c.name) + (kind == SolverMumps ? " mumps" : kind == SolverSparse ? " sparse" : " profile"));
      const SolverRun r = RunWith("mechanism", c.deck, "10,10,30,16000,8", kind);
      EXPECT_EQ(r.Status, 1);
      EXPECT_NE(r.Listing.find(" STOP - Stiffness matrix not positive definite"), std::string::npos) << r.Listing;
      EXPECT_NE(r.Listing.find(c.pivot), std::string::npos) << r.Listing;
      EXPECT_TRUE(r.Dis.empty());
    }
    // Through the program on two processes: the run stops with the same lines, and the other
    // process ends with the stop too.
    if (!MumpsSolverBuilt() || verification::MpiRunProgram().empty()) continue;
    SCOPED_TRACE(std::string(c.name) + " on two processes");
    const verification::DeckRun r = verification::RunDeckInProgram("mechanism", c.deck, "10,10,30,16000,8", 2);
    EXPECT_EQ(r.Status, 1) << r.Capture;
    EXPECT_NE(r.Listing.find(" STOP - Stiffness matrix not positive definite"), std::string::npos) << r.Listing;
    EXPECT_NE(r.Listing.find(c.pivot), std::string::npos) << r.Listing;
    EXPECT_NE(r.Capture.find("qzana process 2 of 2: the run stopped (status 1): STOP - Stiffness matrix not positive definite"),
              std::string::npos)
        << r.Capture;
    EXPECT_NE(r.Capture.find(c.pivot), std::string::npos) << r.Capture;
    EXPECT_TRUE(r.Dis.empty());
  }
}

// A chain of bars along x (node 1 fixed) released from a stretched tip: Newmark steps.
std::string ChainDynamicDeck(int bars) {
  std::ostringstream s;
  s << "*TITLE\nChain\n*CONTROL,3,1,1,0,0,0,5,0,0,0\n0 1 50 0.01 0.001\n*PRINT,1,1,1,0\n*NODES\n";
  for (int i = 1; i <= bars + 1; ++i) s << i << ",0," << i - 1 << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n";
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n";
  for (int i = 1; i <= bars; ++i) s << i << "," << i << "," << i + 1 << ",0,0,0\n";
  s << "*CURVE\n*INITIAL\n#DISPLACEMENT\n" << bars + 1 << ",1,0,0\n*END\n";
  return s.str();
}

TEST(EquationSolverRun, NewmarkAndNonlinearStepsUseTheSparseFactorisationAlike) {
  if (!SparseSolverBuilt()) GTEST_SKIP() << "built without the sparse solver";
  {
    const std::string deck = ChainDynamicDeck(40);
    const SolverRun profile = RunWith("newmark_p", deck, "50,50,60,16000,8", SolverProfile);
    const SolverRun sparse = RunWith("newmark_s", deck, "50,50,60,16000,8", SolverSparse);
    ASSERT_EQ(profile.Status, 0) << profile.Listing;
    ASSERT_EQ(sparse.Status, 0) << sparse.Listing;
    EXPECT_NE(SolverLine(sparse.Listing).find("SPARSE"), std::string::npos);
    ASSERT_GT(profile.Dys.size(), 1000u);
    // The stored steps from the first index entry on.
    const size_t from = static_cast<size_t>(At<int32_t>(profile.Dys, static_cast<size_t>(At<int32_t>(profile.Dys, 29))));
    EXPECT_LE(RelativeDifference(Doubles(profile.Dys, from), Doubles(sparse.Dys, from)), 1e-10);
  }
  {
    using nonlineartest::NonlinearLine;
    const std::string deck = nonlineartest::PlasticPlateDeck(40, NonlinearLine(1, 0, 3, 0, 20, 1e-9, 0.0, 1.0), 1.1);
    const std::string sizes = "1691,1610,3422,2000000,64";
    const SolverRun profile = RunWith("nonlinear_p", deck, sizes, SolverProfile);
    const SolverRun sparse = RunWith("nonlinear_s", deck, sizes, SolverSparse);
    ASSERT_EQ(profile.Status, 0) << profile.Listing;
    ASSERT_EQ(sparse.Status, 0) << sparse.Listing;
    EXPECT_NE(profile.Listing.find("SIGY"), std::string::npos);
    ASSERT_EQ(profile.Nlu.size(), sparse.Nlu.size());
    const size_t from = static_cast<size_t>(At<int32_t>(profile.Nlu, 1 + 4 * 9));
    EXPECT_LE(RelativeDifference(Doubles(profile.Nlu, from), Doubles(sparse.Nlu, from)), 1e-9);
  }
}

}  // namespace
