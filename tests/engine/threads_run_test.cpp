// Whole runs on one thread and on several: the result files are the same byte for byte, in
// memory and out of core. Whole runs under different memory settings: the same numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "engine/Colsol.h"
#include "engine/fmain.h"
#include "engine/Parallel.h"
#include "engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

// An n x n plate of four-node plane-stress quadrilaterals: bottom edge fixed, the top edge
// pulled sideways; numbered row by row, so the profile is a band of about 2 n.
std::string PlateDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  s << "*TITLE\nThreads\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << j * m + i + 1 << ",0," << i * 0.5 << "," << j * 0.25 + 0.01 * i << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int i = 0; i < m; ++i) s << i + 1 << ",0,11\n";
  s << "*MPROP,1,0\n2.0e5,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1.0\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + m + 1 << "," << a + m << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << n * m + i + 1 << ",0,1.0,0.5,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

struct PlateRun {
  int status = -1;
  std::string listing;
  std::vector<unsigned char> dis, ndr;
};

PlateRun RunPlate(int n, int threads, int memory, const std::string& tag) {
  SetEngineThreadCount(threads);
  const fs::path dir = fs::temp_directory_path() / ("qz_threads_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int nodes = (n + 1) * (n + 1);
  std::ostringstream sizes;
  sizes << nodes + 10 << "," << n * n + 10 << "," << 2 * nodes + 60 << ",2000000," << memory;
  std::string capture;
  PlateRun r;
  r.status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes.str(), PlateDeck(n), &capture);
  r.listing = enginetest::ReadText(dir / "model.OUT");
  r.dis = enginetest::ReadBytes(dir / "model.DIS");
  r.ndr = enginetest::ReadBytes(dir / "model.NDR");
  fs::remove_all(dir);
  SetEngineThreadCount(0);
  return r;
}

int Blocks(const std::string& listing) {
  const auto at = listing.find("(NBK) =");
  return at == std::string::npos ? 0 : std::stoi(listing.substr(at + 7));
}

TEST(EngineThreadsRun, OneThreadAndSeveralWriteTheSameResults) {
  struct Case {
    const char* name;
    int n, memory, minBlocks;
  } cases[] = {
      {"in_memory", 30, 64, 1},
      {"out_of_core", 70, 4, 2},  // the smallest work array: the profile takes several blocks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlateRun one = RunPlate(c.n, 1, c.memory, std::string(c.name) + "_1");
    const PlateRun many = RunPlate(c.n, 5, c.memory, std::string(c.name) + "_5");
    ASSERT_EQ(one.status, 0) << one.listing;
    ASSERT_EQ(many.status, 0) << many.listing;
    EXPECT_GE(Blocks(one.listing), c.minBlocks);
    if (c.minBlocks == 1) {
      EXPECT_EQ(Blocks(one.listing), 1);
    }
    ASSERT_FALSE(one.dis.empty());
    EXPECT_TRUE(one.dis == many.dis);
    EXPECT_TRUE(one.ndr == many.ndr);
  }
}

// The displacements of the result file: six doubles per node after the node table.
std::vector<double> Displacements(const std::vector<unsigned char>& dis) {
  std::vector<double> u;
  if (dis.size() < 5) return u;
  const int32_t n = enginetest::At<int32_t>(dis, 1);
  const size_t first = 4 * static_cast<size_t>(n) + 253;
  for (size_t at = first; at + 8 <= dis.size() && u.size() < 6 * static_cast<size_t>(n); at += 8)
    u.push_back(enginetest::At<double>(dis, at));
  return u;
}

double LargestRelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0.0, diff = 0.0;
  for (double v : a) scale = std::max(scale, std::fabs(v));
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) diff = std::max(diff, std::fabs(a[i] - b[i]));
  return scale > 0.0 ? diff / scale : diff;
}

// The memory setting of the sizing file bounds the work array; a model takes no more than its
// sizes can use, so a setting beyond what the machine has still runs a small model in memory,
// and a setting too small for the profile runs it out of core with the same numbers.
TEST(EngineWorkArray, MemorySettingBoundsTheWorkArrayAndTheNumbersStay) {
  struct Case {
    const char* name;
    int memory, minBlocks, maxBlocks;
  } cases[] = {
      {"setting_fits", 64, 1, 1},
      {"setting_beyond_the_machine", 1000000, 1, 1},   // a terabyte: never taken
      {"setting_too_small", 4, 2, 1000},              // the smallest work array: out of core
  };
  const PlateRun reference = RunPlate(70, 1, 64, "memory_reference");
  ASSERT_EQ(reference.status, 0) << reference.listing;
  const std::vector<double> u0 = Displacements(reference.dis);
  ASSERT_GT(u0.size(), 1000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlateRun run = RunPlate(70, 3, c.memory, c.name);
    ASSERT_EQ(run.status, 0) << run.listing;
    EXPECT_GE(Blocks(run.listing), c.minBlocks);
    EXPECT_LE(Blocks(run.listing), c.maxBlocks);
    // The run took no more than its sizes can use (a profile of all its equations): far
    // below the terabyte of the setting.
    EXPECT_LE(ProblemSizes.MXDAS, int64_t{8192} * 262144);
    const std::vector<double> u = Displacements(run.dis);
    ASSERT_EQ(u.size(), u0.size());
    EXPECT_LT(LargestRelativeDifference(u0, u), 1e-10);
  }
}

TEST(EngineWorkArray, WordsFollowTheModelUpToTheSetting) {
  struct Case {
    const char* line;
    bool setting;   // the setting itself is taken
  } cases[] = {
      {"100 50 300 2000000 1000000", false},    // small model, huge setting
      {"5000 5000 25000 512 4", true},          // the defaults: a profile of Q equations needs more
      {"200000 200000 600000 64000 2000", true},  // a large model under a 2 GB setting
      {"961 900 1982 64000 64000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProblemSizesRecord s;
    ASSERT_EQ(ParseProblemSizes(c.line, s), 1);
    const int64_t words = WorkArrayWords(s);
    EXPECT_LE(words, s.MXDAS);
    EXPECT_EQ(words == s.MXDAS, c.setting);
    // Whatever is taken leaves the free doubles a run needs and, when the setting is cut, a
    // block that holds a full profile of Q equations and as many eigen vectors.
    const ProblemSizesRecord saved = ProblemSizes;
    ProblemSizes = s;
    WorkArrayPartitionRecord w;
    ComputeWorkArrayLayout(words, w);
    EXPECT_GE(ProblemSizes.FreeDoubles, 180000);
    if (!c.setting) {
      const int64_t Q = s.Q;
      EXPECT_GE(ProblemSizes.FreeDoubles / 2, Q * (Q + 1) / 2);
      EXPECT_GE(ProblemSizes.FreeDoubles - ProblemSizes.FreeDoubles / 2, Q * Q);
      EXPECT_LT(words, int64_t{64} * 262144 * 8);  // well below the setting
    }
    ProblemSizes = saved;
  }
}


// ---- element formation on several threads ----------------------------------------------

// Every file a run leaves in its folder, by name; the lines of the texts that give times are
// left out (they are the only ones that differ from run to run).
std::map<std::string, std::vector<unsigned char>> FolderFiles(const fs::path& dir) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::vector<unsigned char> bytes = enginetest::ReadBytes(entry.path());
    if (name == "model.OUT" || name == "status.txt" || name == "SYS0001.000") {
      std::istringstream in(std::string(bytes.begin(), bytes.end()));
      std::string line, kept;
      while (std::getline(in, line))
        if (line.find("TIME") == std::string::npos && line.find("TRIANGULARIZATION") == std::string::npos &&
            line.find("T I M E") == std::string::npos) kept += line + "\n";
      bytes.assign(kept.begin(), kept.end());
    }
    files[name] = std::move(bytes);
  }
  return files;
}

struct FolderRun {
  int status = -1;
  std::string listing;
  std::map<std::string, std::vector<unsigned char>> files;
};

FolderRun RunDeck(const std::string& deck, const std::string& sizes, int threads, const std::string& tag) {
  SetEngineThreadCount(threads);
  const fs::path dir = fs::temp_directory_path() / ("qz_forming_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string capture;
  FolderRun r;
  r.status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &capture);
  r.listing = enginetest::ReadText(dir / "model.OUT");
  r.files = FolderFiles(dir);
  fs::remove_all(dir);
  SetEngineThreadCount(0);
  return r;
}

// A cube of n^3 eight-node bricks, bottom fixed, top pulled; one layer of nodes is shifted
// unevenly, so runs of alike elements (whose matrix is taken over) alternate with elements
// formed anew, also across the chunk boundaries. Case 2 heats every node; two top nodes are
// moved to prescribed places.
std::string CubeDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  auto id = [&](int i, int j, int k) { return k * m * m + j * m + i + 1; };
  s << "*TITLE\nForming cube\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const double shift = k == 3 ? 0.02 * ((i * 7 + j * 3) % 4) : 0.0;
        s << id(i, j, k) << ",0," << i + shift << "," << j << "," << k * 0.8 << "\n";
      }
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << id(i, j, 0) << ",0,111\n";
  s << id(0, 0, n) << ",0,100,0,0,0.001,0,0,0,0,0\n" << id(n, n, n) << ",0,010,0,0,0,-0.002,0,0,0,0\n";
  s << "*MPROP,1,0\n2.0e5,0.3,1.2e-5,0,0,0,0,0,0,0\n*GPROP,1,1\n0.0\n*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        s << ++e << "," << id(i, j, k) << "," << id(i + 1, j, k) << "," << id(i + 1, j + 1, k) << "," << id(i, j + 1, k)
          << "," << id(i, j, k + 1) << "," << id(i + 1, j, k + 1) << "," << id(i + 1, j + 1, k + 1) << ","
          << id(i, j + 1, k + 1) << "\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << id(i, j, n) << ",0,1.0,0.5,2.0,0,0,0,0,0\n";
  s << "*LOADS,2\n#TEMPERATURE\n1,40," << m * m * m << ",1\n*END\n";
  return s.str();
}

// A wavy n x n plate of four-node shells, one edge clamped, the far edge loaded, one node
// turned to a prescribed rotation.
std::string ShellPlateDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  s << "*TITLE\nForming shells\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      s << j * m + i + 1 << ",0," << i * 0.5 << "," << j * 0.5 << "," << (j % 5 == 2 ? 0.03 * i : 0.0) << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j) s << j * m + 1 << ",0,111111\n";
  s << m * m << ",0,000100,0,0,0,0,0,0.001,0,0\n";
  s << "*MPROP,1,0\n2.1e5,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n0.1\n*ELEMENTS\n#SHELL 1,4,1,1,-1,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + m + 1 << "," << a + m << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j) s << j * m + m << ",0,0,0,-1.0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// A plate of four-node plane-stress quadrilaterals in two groups of their own material and
// thickness: enough elements for several chunk batches. No temperatures: they would have
// every four-node matrix formed anew, and the point is that matrices are taken over. Every row of
// elements has a height of its own, and a few columns are shifted, so the element a chunk
// starts with takes its matrix from an element of its own row only.
std::string TwoGroupPlateDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  s << "*TITLE\nForming groups\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      s << j * m + i + 1 << ",0," << i * 0.5 << "," << j * 0.25 + 0.002 * j * j + (i % 9 == 4 ? 0.01 : 0.0) << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int i = 0; i < m; ++i) s << i + 1 << ",0,11\n";
  s << "*MPROP,1,0\n2.0e5,0.3,1.2e-5,0,0,0,0,0,0,0\n*MPROP,2,0\n7.0e4,0.33,2.3e-5,0,0,0,0,0,0,0\n";
  s << "*GPROP,1,1\n1.0\n*GPROP,2,1\n2.5\n*ELEMENTS\n";
  int e = 0;
  for (int g = 1; g <= 2; ++g) {
    s << "#TWOD " << g << ",4," << g << "," << g << ",0,0,0,0,0\n";
    for (int j = (g - 1) * n / 2; j < (g == 1 ? n / 2 : n); ++j)
      for (int i = 0; i < n; ++i) {
        const int a = j * m + i + 1;
        s << ++e << "," << a << "," << a + 1 << "," << a + m + 1 << "," << a + m << "\n";
      }
    // A collapsed element closes each group: its warning goes to the listing in its place.
    const int a = (g == 1 ? 3 : n - 3) * m + 5;
    s << ++e << "," << a << "," << a + 1 << "," << a + 1 << "," << a << "\n";
  }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << n * m + i + 1 << ",0,1.0,0.5,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// A wavy grid of beams with trusses across its cells, one edge clamped. The x-beams have end
// offsets, the y-beams release a rotation at their second end; both carry member loads in
// case 1, and case 2 heats every node. The waves make short runs of alike members, which take
// over their matrices; with n = 16 the chunk boundaries (elements 257, 513, 769) fall inside
// runs of x-beams, y-beams and trusses.
std::string FrameDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  auto id = [&](int i, int j) { return j * m + i + 1; };
  s << "*TITLE\nForming frame\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      s << id(i, j) << ",0," << i << "," << j * 1.1 << "," << 0.05 * ((i * 3 + j * 5) % 4) << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, 0) << ",0,111111\n";
  s << "*MPROP,1,0\n2.0e5,0.3,1.2e-5,7.8e-9,0,0,0,0,0,0\n";
  auto section = [&](int set, int release2, double offset) {
    std::vector<double> g(21, 0.0);
    g[0] = 2.0, g[1] = 2.0 / 12.0, g[2] = 8.0 / 12.0, g[3] = 1.0, g[4] = 1.0, g[16] = 0.457;
    g[6] = release2;
    g[12] = g[15] = offset;
    s << "*GPROP," << set << ",21\n";
    for (size_t k = 0; k < g.size(); ++k) s << g[k] << (k % 7 == 6 || k + 1 == g.size() ? "\n" : ",");
  };
  section(1, 0, 0.05);
  section(2, 1, 0.0);
  s << "*GPROP,3,1\n0.3\n*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) s << ++e << "," << id(i, j) << "," << id(i + 1, j) << "\n";
  const int xBeams = e;
  s << "#BEAM 2,2,1,2,0,0,0,0,0\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) s << ++e << "," << id(i, j) << "," << id(i, j + 1) << "\n";
  const int beams = e;
  s << "#TRUSS 3,2,1,3,0,0,0,0,0\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool up = (i + j) % 2 != 0;
      s << ++e << "," << (up ? id(i, j) : id(i + 1, j)) << "," << (up ? id(i + 1, j + 1) : id(i, j + 1)) << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, n) << ",0,0.5,1.0,-2.0,0,0,0,0,0\n";
  s << "#PRESSURE 0,0\n1,1,0," << xBeams << ",1,-0.3\n" << xBeams + 1 << ",1,0," << beams << ",1,-0.2\n";
  s << "*LOADS,2\n#TEMPERATURE\n1,40," << m * m << ",1\n*END\n";
  return s.str();
}

std::string Sizes(int nodes, int elements, int equations, int memory) {
  std::ostringstream s;
  s << nodes + 10 << "," << elements + 10 << "," << equations + 60 << ",2000000," << memory;
  return s.str();
}

// Solids, shells, plane elements, beams and trusses formed on one thread and on several: every
// file of the run (listing, element records, condensed rows, results) is the same byte for byte.
TEST(EngineThreadsRun, ElementFormationOnSeveralThreadsWritesTheSameFiles) {
  struct Case {
    const char* name;
    std::string deck, sizes;
    int minBlocks;
    std::vector<std::string> warnings;
  } cases[] = {
      {"solid_cube", CubeDeck(7), Sizes(512, 343, 3 * 512, 64), 1, {}},
      {"shell_plate", ShellPlateDeck(20), Sizes(441, 400, 6 * 441, 64), 1, {}},
      {"plane_groups_out_of_core", TwoGroupPlateDeck(76), Sizes(77 * 77, 76 * 76 + 2, 2 * 77 * 77, 4), 2,
       // Formation runs from the last blocks down; the stress pass goes up.
       {" Warning - Zero element stiffness     5778", " Warning - Zero element stiffness     2889",
        " Warning - Zero determinant of Jacobi     2889", " Warning - Zero determinant of Jacobi     5778"}},
      {"beam_truss_frame", FrameDeck(16), Sizes(289, 800, 6 * 289, 64), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same folder for both runs: the hand-off files name it.
    const FolderRun one = RunDeck(c.deck, c.sizes, 1, c.name);
    const FolderRun many = RunDeck(c.deck, c.sizes, 3, c.name);
    ASSERT_EQ(one.status, 0) << one.listing.substr(0, 4000);
    ASSERT_EQ(many.status, 0) << many.listing.substr(0, 4000);
    EXPECT_GE(Blocks(one.listing), c.minBlocks);
    EXPECT_NE(one.listing.find("NEL ="), std::string::npos);  // stresses were listed
    // The warnings of the threads' elements are listed once each, in the loops' order.
    std::vector<std::string> warned;
    for (size_t at = many.listing.find(" Warning - "); at != std::string::npos; at = many.listing.find(" Warning - ", at + 1))
      warned.push_back(many.listing.substr(at, many.listing.find('\n', at) - at));
    EXPECT_EQ(warned, c.warnings);
    ASSERT_EQ(one.files.size(), many.files.size());
    for (const auto& [name, bytes] : one.files) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(many.files.count(name));
      EXPECT_TRUE(bytes == many.files.at(name));
    }
  }
}

}  // namespace
