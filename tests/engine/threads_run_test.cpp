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

#include "tests/support/scratch_folder.h"
#include "engine/Colsol.h"
#include "engine/fmain.h"
#include "engine/Parallel.h"
#include "engine_in_folder.h"
#include "plate_deck.h"
#include "nonlinear_support.h"

namespace {

namespace fs = std::filesystem;

using enginetest::PlateDeck;

struct PlateRun {
  int status = -1;
  std::string listing;
  std::vector<unsigned char> dis, ndr;
};

PlateRun RunPlate(int n, int threads, int memory, const std::string& tag) {
  SetEngineThreadCount(threads);
  const fs::path dir = testsupport::ScratchPath("qz_threads_" + tag);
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
    if (name == "model.OUT" || name == "qz_ana_z.OUT" || name == "status.txt" || name == "SYS0001.000") {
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
  const fs::path dir = testsupport::ScratchPath("qz_forming_" + tag);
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
// moved to prescribed places. `control` as for PlateDeck.
std::string CubeDeck(int n, const std::string& control = "0,1,0,0,0,0,5,0,0,0") {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  auto id = [&](int i, int j, int k) { return k * m * m + j * m + i + 1; };
  s << "*TITLE\nForming cube\n*CONTROL," << control << "\n*NODES\n";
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

// The 21 property values of a beam: G(1..21) as given (the rest 0).
std::string BeamProperty(int set, const std::vector<double>& given) {
  std::vector<double> g(21, 0.0);
  for (size_t k = 0; k < given.size() && k < g.size(); ++k) g[k] = given[k];
  std::ostringstream s;
  s.precision(17);
  s << "*GPROP," << set << ",21\n";
  for (size_t k = 0; k < g.size(); ++k) s << g[k] << (k % 7 == 6 || k + 1 == g.size() ? "\n" : ",");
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
    std::vector<double> g = {2.0, 2.0 / 12.0, 8.0 / 12.0, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.457};
    g[6] = release2;
    g[12] = g[15] = offset;
    s << BeamProperty(set, g);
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


// Both runs wrote the same files, byte for byte.
void ExpectSameFiles(const FolderRun& one, const FolderRun& many) {
  ASSERT_EQ(one.files.size(), many.files.size());
  for (const auto& [name, bytes] : one.files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(many.files.count(name));
    EXPECT_TRUE(bytes == many.files.at(name));
  }
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Beams and trusses whose elements take over the set-up of the elements before them, across the
// chunk boundaries (elements 257, 513, 769 and 1025). A rectangle (OP1 1) and a circle (OP1 2)
// share one property set, so a circle right after a rectangle keeps the rectangle's section;
// beams of given section values (OP1 -1) keep the fibre distances of the last section computed
// from a shape; three-node beams take their axes from an orientation node off their line (one on
// it stops the run). Element 257 lies inside a run of given sections begun after shaped ones, 513
// is a given section right after trusses, 769 lies inside a run of oriented beams, 1025 inside a
// run of circles after rectangles; the last shaped beams have a section of their own. The
// first element is a truss: its nodal entries keep the stress values the previous loop left.
// The grid rises along y, its lines stay straight. Case 2 heats every node; only some elements
// are listed.
std::string CarriedSectionsDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  auto id = [&](int i, int j) { return j * m + i + 1; };
  s << "*TITLE\nCarried sections\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      s << id(i, j) << ",0," << i << "," << j * 1.1 << "," << 0.01 * j << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, 0) << ",0,111111\n";
  s << "*MPROP,1,0\n2.0e5,0.3,1.2e-5,7.8e-9,0,0,0,0,0,0\n";
  s << BeamProperty(1, {0.5, 0.8});  // rectangle b, h; circle d
  s << BeamProperty(2, {0.2, 0.002, 0.003, 0.1, 0.15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.004});  // given
  s << "*GPROP,3,1\n0.05\n";
  s << BeamProperty(4, {0.3, 0.45});
  // The members of the grid: beams along x and y (with a third node on the next grid line), diagonals;
  // none between two clamped nodes, so every element is reached. Members are used again when
  // the runs ask for more of a kind.
  struct Member {
    int a, b, c;
  };
  std::vector<Member> beams, diagonals;
  for (int j = 1; j < m; ++j)
    for (int i = 0; i < n; ++i) beams.push_back({id(i, j), id(i + 1, j), id(i, j - 1)});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) beams.push_back({id(i, j), id(i, j + 1), i + 1 <= n ? id(i + 1, j) : id(i - 1, j)});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool up = (i + j) % 2 != 0;
      diagonals.push_back({up ? id(i, j) : id(i + 1, j), up ? id(i + 1, j + 1) : id(i, j + 1), 0});
    }
  // Groups: 1 rectangle, 2 circle, 3 given, 4 given and oriented, 5 truss, 6 rectangle of its own set.
  const int elements = 1240;
  auto group = [&](int k) {
    static const struct {
      int from, to, group;
    } runs[] = {{1, 1, 5},       {248, 248, 5},   {249, 252, 1},   {253, 254, 2},   {255, 260, 3},
                {505, 508, 1},   {509, 512, 5},   {513, 516, 3},   {760, 762, 3},   {763, 772, 4},
                {1020, 1022, 1}, {1023, 1028, 2}, {1190, 1194, 6}, {1195, 1240, 5}};
    for (const auto& r : runs)
      if (k >= r.from && k <= r.to) return r.group;
    static const int period[11] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5};
    return period[k % 11];
  };
  const char* heads[7] = {"",
                          "#BEAM 1,2,1,1,0,1,0,0,0\n",
                          "#BEAM 2,2,1,1,0,2,0,0,0\n",
                          "#BEAM 3,2,1,2,0,-1,0,0,0\n",
                          "#BEAM 4,3,1,2,0,-1,0,0,0\n",
                          "#TRUSS 5,2,1,3,0,0,0,0,0\n",
                          "#BEAM 6,2,1,4,0,1,0,0,0\n"};
  std::vector<std::string> lines(7);
  size_t nextBeam = 0, nextDiagonal = 0;
  for (int k = 1; k <= elements; ++k) {
    const int g = group(k);
    const Member& b = g == 5 ? diagonals[nextDiagonal++ % diagonals.size()] : beams[nextBeam++ % beams.size()];
    std::ostringstream line;
    line << k << "," << b.a << "," << b.b;
    if (g == 4) line << "," << b.c;
    lines[g] += line.str() + "\n";
  }
  s << "*ELEMENTS\n";
  for (int g = 1; g <= 6; ++g) s << heads[g] << lines[g];
  s << "*PRINT\n#ELPSET\n1,20\n240,300\n500,560\n760,790\n1010,1040\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, n) << ",0,0.5,1.0,-2.0,0,0,0,0,0\n";
  s << "*LOADS,2\n#TEMPERATURE\n1,40," << m * m << ",1\n*END\n";
  return s.str();
}

// The stress pass on one thread and on several lists the same element stresses and writes the
// same nodal stress entries, whatever the elements take over from the elements before them.
TEST(EngineThreadsRun, StressPassOnSeveralThreadsListsAndWritesTheSameStresses) {
  const std::string deck = CarriedSectionsDeck(20);
  const std::string sizes = Sizes(441, 1240, 6 * 441, 64);
  const FolderRun one = RunDeck(deck, sizes, 1, "carried_sections");
  const FolderRun many = RunDeck(deck, sizes, 3, "carried_sections");
  ASSERT_EQ(one.status, 0) << one.listing.substr(0, 4000);
  ASSERT_EQ(many.status, 0) << many.listing.substr(0, 4000);
  // Two cases, each listing the elements of the print ranges only: beam tables and truss forces.
  const size_t listed = 20 + 61 + 61 + 31 + 31;
  EXPECT_EQ(Count(one.listing, "  NEL ="), 2 * listed);
  EXPECT_GT(Count(one.listing, "  NODE       Fr          Fs"), 0u);
  EXPECT_GT(Count(one.listing, "FORCE = "), 0u);
  EXPECT_TRUE(one.files.count("model.NDR"));
  ExpectSameFiles(one, many);
}

// A wavy grid of n x n beams on grounded springs and gaps, with a lumped mass on every node and
// one edge clamped; below each grid node lies a fixed ground node that its spring or gap leads
// to. Static, gravity and a load on the free edge push the grid onto the gaps (some close, with
// and without friction), or a frequency run. The element numbers interleave the families node
// by node, so the chunks start inside runs of beams, springs, gaps and masses, and the gap rows,
// numbered in element order, cross the chunk boundaries.
// Runs of the spring, gap and mass deck: a static case, the frequencies, a response spectrum.
enum class DeckRun { Static, Frequency, Spectrum };

std::string SpringGapMassDeck(int n, DeckRun run) {
  const bool frequency = run != DeckRun::Static;
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1, grid = m * m;
  auto id = [&](int i, int j) { return j * m + i + 1; };
  s << "*TITLE\nSprings gaps masses\n";
  if (run == DeckRun::Spectrum)
    s << "*CONTROL,4,1,0,0,0,0,5,0,0,0\n4 0.03 1 0 0 0 0\n";
  else if (frequency)
    s << "*CONTROL,1,1,0,0,0,0,5,0,0,0\n4 30 1e-10 0 0 0\n";
  else
    s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n";
  s << "*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const double z = 0.05 * ((i * 3 + j * 5) % 4);
      s << id(i, j) << ",0," << i << "," << j * 1.1 << "," << z << "\n";
      s << grid + id(i, j) << ",0," << i << "," << j * 1.1 << "," << z - 1.0 << "\n";
    }
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, 0) << ",0,111111\n";
  for (int k = 1; k <= grid; ++k) s << grid + k << ",0,111111\n";
  s << "*MPROP,1,0\n2.0e5,0.3,1.2e-5,7.8e-6,0,0,0,0,0,0\n";
  s << BeamProperty(1, {2.0, 2.0 / 12.0, 8.0 / 12.0, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.457});
  s << "*GPROP,2,2\n40,5\n*GPROP,3,2\n120,0\n";     // springs: axial and torsional stiffness
  s << "*GPROP,4,2\n0.02,0\n*GPROP,5,2\n0.05,0.3\n";  // gaps: clearance, friction
  s << "*GPROP,6,6\n0.002,0.002,0.002,1e-4,1e-4,1e-4\n";
  // Groups: 1 beam, 2 and 3 springs, 4 and 5 gaps, 6 mass.
  std::vector<std::string> lines(7);
  int e = 0, gaps = 0;
  auto add = [&](int g, int a, int b) {
    lines[g] += std::to_string(++e) + "," + std::to_string(a) + (b > 0 ? "," + std::to_string(b) : "") + "\n";
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int a = id(i, j);
      if (i < n) add(1, a, id(i + 1, j));
      if (j < n) add(1, a, id(i, j + 1));
      if (j > 0 && (i + j) % 3 == 0)
        add((i + j) % 2 == 0 ? 2 : 3, a, grid + a);
      else if (j > 0 && (2 * i + j) % 4 == 1 && gaps < 200)
        add(++gaps % 2 == 0 ? 4 : 5, a, grid + a);
      add(6, a, 0);
    }
  s << "*ELEMENTS\n";
  s << "#BEAM 1,2,1,1,0,0,0,0,0\n" << lines[1];
  s << "#SPRING 2,2,0,2,0,0,0,0,0\n" << lines[2] << "#SPRING 3,2,0,3,0,0,0,0,0\n" << lines[3];
  s << "#GAP 4,2,0,4,0,0,0,0,0\n" << lines[4] << "#GAP 5,2,0,5,0,0,0,0,0\n" << lines[5];
  s << "#MASS 6,1,0,6,0,0,0,0,0\n" << lines[6];
  if (!frequency) {
    s << "*LOADS,1\n#GRAVITY 0,0,-9810\n#FORCES 0,0,0,0,0,0\n";
    for (int i = 0; i < m; ++i) s << id(i, n) << ",0,0,0,-2.0,0,0,0,0,0\n";
  }
  // The spectrum's stresses (case 51) come from the combined modal response.
  if (run == DeckRun::Spectrum) s << "*CURVE\n#SPECTRUM 1,2,0.02\n0,50,200,250,0,0\n";
  s << "*END\n";
  return s.str();
}

// Spring, gap and mass groups run on the threads too: in the stiffness phase (the gap rows and
// the masses), in the stress phase (spring forces, gap forces), in a frequency run and in the
// stresses of a response spectrum.
TEST(EngineThreadsRun, SpringsGapsAndMassesOnSeveralThreadsWriteTheSameFiles) {
  struct Case {
    const char* name;
    DeckRun run;
    std::vector<std::string> expect;  // texts the listing holds
  } cases[] = {
      {"spring_gap_mass_static",
       DeckRun::Static,
       {"  AXIAL FORCE = ", "  NODE      FX           FY           FZ       GAPD/FRIC"}},
      {"spring_gap_mass_frequency", DeckRun::Frequency, {"FREQUENCY       FREQUENCY       FREQUENCY   "}},
      {"spring_gap_mass_spectrum",
       DeckRun::Spectrum,
       {"R E S P O N S E     S P E C T R U M   (LOAD CASE 51)", "  AXIAL FORCE = "}},
  };
  const int n = 12, grid = (n + 1) * (n + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string deck = SpringGapMassDeck(n, c.run);
    const std::string sizes = Sizes(2 * grid, 2 * n * (n + 1) + 2 * grid, 6 * grid, 64);
    const FolderRun one = RunDeck(deck, sizes, 1, c.name);
    const FolderRun many = RunDeck(deck, sizes, 3, c.name);
    ASSERT_EQ(one.status, 0) << one.listing.substr(0, 4000);
    ASSERT_EQ(many.status, 0) << many.listing.substr(0, 4000);
    for (const std::string& text : c.expect) EXPECT_NE(one.listing.find(text), std::string::npos) << text;
    ExpectSameFiles(one, many);
  }
}

// A flat plate of four-node shells in the x-y plane, pressed along x at its far edge and clamped
// at the near one, its long edges held in z, stiffened by beams along every fourth row, braced
// by trusses in a few cells and held by grounded springs in z at the middle row.
std::string StiffenedShellBucklingDeck(int n) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1, grid = m * m;
  auto id = [&](int i, int j) { return j * m + i + 1; };
  s << "*TITLE\nStiffened shell\n*CONTROL,2,1,0,0,0,0,5,0,0,0\n30 1e-8 0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << id(i, j) << ",0," << i * 0.5 << "," << j * 0.5 << ",0\n";
  for (int i = 0; i < m; ++i) s << grid + i + 1 << ",0," << i * 0.5 << "," << (n / 2) * 0.5 << ",-1\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j) s << id(0, j) << ",0,111111\n";
  for (int i = 1; i < m; ++i) s << id(i, 0) << ",0,001000\n" << id(i, n) << ",0,001000\n";
  for (int i = 0; i < m; ++i) s << grid + i + 1 << ",0,111111\n";
  s << "*MPROP,1,0\n2.1e5,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n0.02\n";
  s << BeamProperty(2, {0.01, 2e-5, 1e-5, 0.1, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e-5});
  s << "*GPROP,3,1\n0.002\n*GPROP,4,2\n50,0\n*ELEMENTS\n#SHELL 1,4,1,1,-1,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      s << ++e << "," << id(i, j) << "," << id(i + 1, j) << "," << id(i + 1, j + 1) << "," << id(i, j + 1) << "\n";
  s << "#BEAM 2,2,1,2,0,0,0,0,0\n";
  for (int j = 2; j < n; j += 4)
    for (int i = 0; i < n; ++i) s << ++e << "," << id(i, j) << "," << id(i + 1, j) << "\n";
  s << "#TRUSS 3,2,1,3,0,0,0,0,0\n";
  for (int j = 1; j < n; j += 3)
    for (int i = 0; i < n; i += 2) s << ++e << "," << id(i, j) << "," << id(i + 1, j + 1) << "\n";
  s << "#SPRING 4,2,0,4,0,0,0,0,0\n";
  for (int i = 1; i < m; ++i) s << ++e << "," << id(i, n / 2) << "," << grid + i + 1 << "\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j) s << id(n, j) << ",0," << (j == 0 || j == n ? -0.5 : -1.0) << ",0,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// Buckling runs form the geometric stiffness of the stresses on the threads: shells, beams,
// trusses and springs; eight-node bricks (their condensed rows read back) with a heated case;
// plane elements out of core, in several blocks.
TEST(EngineThreadsRun, GeometricStiffnessOnSeveralThreadsGivesTheSameBucklingResults) {
  struct Case {
    const char* name;
    std::string deck, sizes;
    int minBlocks;
  } cases[] = {
      {"stiffened_shell", StiffenedShellBucklingDeck(16), Sizes(289 + 17, 256 + 64 + 48 + 16, 6 * 306, 64), 1},
      {"brick_cube", CubeDeck(7, "2,1,0,0,0,0,5,0,0,0\n30 1e-8 0"), Sizes(512, 343, 3 * 512, 64), 1},
      {"plane_out_of_core", PlateDeck(40, "2,1,0,0,0,0,5,0,0,0\n30 1e-8 0"), Sizes(41 * 41, 1600, 2 * 41 * 41, 4), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderRun one = RunDeck(c.deck, c.sizes, 1, c.name);
    const FolderRun many = RunDeck(c.deck, c.sizes, 3, c.name);
    ASSERT_EQ(one.status, 0) << one.listing.substr(0, 4000);
    ASSERT_EQ(many.status, 0) << many.listing.substr(0, 4000);
    EXPECT_GE(Blocks(one.listing), c.minBlocks);
    EXPECT_NE(one.listing.find("BUCKLING EIGENVALUE  =   "), std::string::npos);
    ExpectSameFiles(one, many);
  }
}

// ---- a stop in the middle of an element loop ------------------------------------------------

// The engine's driver with its element work area cut to ElementWorkLimit doubles: an element
// whose matrices do not fit stops the run.
int64_t ElementWorkLimit = 0;
AnalysisDriverFunction EngineDriver = nullptr;

void DriverWithSmallElementWork(WorkArrayPartitionRecord& areas) {
  ProblemSizes.EigenWorkSize = ElementWorkLimit;
  EngineDriver(areas);
}

// RunDeck through DriverWithSmallElementWork.
FolderRun RunDeckWithSmallElementWork(const std::string& deck, const std::string& sizes, int threads,
                                      const std::string& tag) {
  SetEngineThreadCount(threads);
  const fs::path dir = testsupport::ScratchPath("qz_stop_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string(), project = (dir / "model").string();
  enginetest::WriteHandOffFiles(folder, project, sizes, deck);
  InstallAnalysisDriver();
  EngineDriver = AnalysisDriverEntry;
  AnalysisDriverEntry = &DriverWithSmallElementWork;
  std::string capture;
  FolderRun r;
  r.status = enginetest::RunEngineWithStatusFile(folder, &capture);
  AnalysisDriverEntry = EngineDriver;
  r.listing = enginetest::RunListing(folder, project, r.status);
  r.files = FolderFiles(dir);
  fs::remove_all(dir);
  SetEngineThreadCount(0);
  return r;
}

// A triangulated grid of trusses in the x-y plane, one edge held, the far edge pulled, with two
// beams among them: elements 300 and 700. In the formation case the beams join grid nodes; in
// the stress case they join nodes whose six values are all prescribed, so the formation passes
// them over and only the stress pass reaches them.
std::string TrussesWithBeamsDeck(int n, bool stressPass) {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1, grid = m * m;
  auto id = [&](int i, int j) { return j * m + i + 1; };
  s << "*TITLE\nStop\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << id(i, j) << ",0," << i << "," << j << ",0\n";
  for (int k = 1; k <= 4; ++k) s << grid + k << ",0," << k << ",-2,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int i = 0; i < m; ++i) s << id(i, 0) << ",0,11\n";
  for (int k = 1; k <= 4; ++k) s << grid + k << ",0,000000,0,0,1e-3,2e-3,1e-3,1e-4,2e-4,1e-4\n";
  s << "*MPROP,1,0\n2.0e5,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n0.5\n";
  s << BeamProperty(2, {2.0, 2.0 / 12.0, 8.0 / 12.0, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.457});
  std::vector<std::pair<int, int>> bars;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      if (i < n) bars.push_back({id(i, j), id(i + 1, j)});
      if (j < n) bars.push_back({id(i, j), id(i, j + 1)});
      if (i < n && j < n) bars.push_back({id(i, j), id(i + 1, j + 1)});
    }
  std::string trusses, beams;
  int e = 0, beam = 0;
  for (const auto& [a, b] : bars) {
    ++e;
    if (e == 300 || e == 700) {
      ++beam;
      const int p = stressPass ? grid + 2 * beam - 1 : a, q = stressPass ? grid + 2 * beam : b;
      beams += std::to_string(e) + "," + std::to_string(p) + "," + std::to_string(q) + "\n";
    } else {
      trusses += std::to_string(e) + "," + std::to_string(a) + "," + std::to_string(b) + "\n";
    }
  }
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n" << trusses << "#BEAM 2,2,1,2,0,0,0,0,0\n" << beams;
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << id(i, n) << ",0,1.0,0.5,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// An element that stops the run stops it at the same element, with the same first error and the
// same files, on one thread and on several: the elements before it are applied, none after it.
TEST(EngineThreadsRun, AStopInTheElementLoopEndsTheRunAtTheSameElement) {
  struct Case {
    const char* name;
    bool stressPass;
  } cases[] = {{"formation", false}, {"stress_pass", true}};
  const int n = 16, grid = (n + 1) * (n + 1);
  // A truss's matrices fit (36 + 21 + 6 doubles), a beam's do not (144 + 78 + 12).
  ElementWorkLimit = 100;
  const std::string stop = " STOP - Element 300: its matrices do not fit the element work area";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string deck = TrussesWithBeamsDeck(n, c.stressPass);
    const std::string sizes = Sizes(grid + 4, 3 * n * n + 2 * n, 6 * grid, 64);
    const FolderRun one = RunDeckWithSmallElementWork(deck, sizes, 1, c.name);
    const FolderRun many = RunDeckWithSmallElementWork(deck, sizes, 3, c.name);
    EXPECT_NE(one.status, 0);
    EXPECT_NE(many.status, 0);
    EXPECT_EQ(Count(one.listing, " STOP - "), 1u)
        << one.listing.substr(one.listing.size() > 3000 ? one.listing.size() - 3000 : 0);
    EXPECT_NE(one.listing.find(stop), std::string::npos);
    EXPECT_EQ(Count(many.listing, " STOP - "), 1u);
    EXPECT_NE(many.listing.find(stop), std::string::npos);
    if (c.stressPass) {
      // The stresses of the elements before it were listed, none after it.
      EXPECT_NE(one.listing.find("  NEL =   299,"), std::string::npos);
      EXPECT_EQ(one.listing.find("  NEL =   301,"), std::string::npos);
    }
    ExpectSameFiles(one, many);
  }
}

// ---- the nonlinear element loop on several threads -----------------------------------------

using nonlineartest::MaterialLine;
using nonlineartest::NonlinearLine;
using nonlineartest::PlasticPlateDeck;

const double kE = 200000.0, kSigy = 250.0, kEtan = 2000.0;

// A column of 2 x 2 x n eight-node bricks, clamped at its foot and pulled and bent at its head
// beyond yield.
std::string PlasticColumnDeck(int n, const std::string& nonlinear) {
  std::ostringstream s;
  s.precision(17);
  auto id = [&](int i, int j, int k) { return k * 9 + j * 3 + i + 1; };
  s << "*TITLE\nColumn\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) s << id(i, j, k) << ",0," << i << "," << j << "," << k << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s << id(i, j, 0) << ",0,111111\n";
  s << MaterialLine(1, kE, 0.3, kEtan, kSigy) << "*GPROP,1,1\n0\n*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        s << ++e << "," << id(i, j, k) << "," << id(i + 1, j, k) << "," << id(i + 1, j + 1, k) << "," << id(i, j + 1, k)
          << "," << id(i, j, k + 1) << "," << id(i + 1, j, k + 1) << "," << id(i + 1, j + 1, k + 1) << ","
          << id(i, j + 1, k + 1) << "\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s << id(i, j, n) << ",0,0.6,0,20,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// A cantilever of n beam elements along x, clamped at node 1, its tip loaded sideways beyond the
// yield of its root.
std::string PlasticCantileverDeck(int n, const std::string& nonlinear) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nCantilever\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  s << "1,0,0,0,0," << n + 1 << ",1," << 4.0 / n << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n" << MaterialLine(1, kE, 0.3, kEtan, 20.0);
  s << BeamProperty(1, {12.0, 30.0, 80.0, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50.0});
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0.5,12.0,3.0,0,0,0,0,0\n*END\n";
  return s.str();
}

// A strip of n x 1 four-node shells of two layers, clamped at x = 0 and bent at its free end
// until its weaker layer yields.
std::string LayeredStripDeck(int n, const std::string& nonlinear) {
  std::ostringstream s;
  s.precision(17);
  const double h = 0.1, t = h / 2, L = 8.0;
  s << "*TITLE\nStrip\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  // Numbered across the strip, so the profile stays a narrow band.
  auto id = [](int i, int j) { return 2 * i + j + 1; };
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= 1; ++j) s << id(i, j) << ",0," << L * i / n << "," << j << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n2,0,111111\n";
  s << MaterialLine(1, kE, 0.3, 2000.0, 1e9) << "*GPROP,1,8\n" << t << "," << t << ",2,1,0,0,0,0\n"
    << MaterialLine(2, kE, 0.3, 2000.0, 50.0) << "*ELEMENTS\n#SHELL 1,4,1,1,-1,2,0,0,0\n";
  for (int i = 0; i < n; ++i)
    s << i + 1 << "," << id(i, 0) << "," << id(i + 1, 0) << "," << id(i + 1, 1) << "," << id(i, 1) << "\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << id(n, 0) << ",0,0,0,-0.07,0,0,0,0,0\n" << id(n, 1)
    << ",0,0,0,-0.07,0,0,0,0,0\n*END\n";
  return s.str();
}

// m bars along x, each pushed toward a stop of its own a distance from its end: bar i is element
// 2 i - 1 and its gap element 2 i, so the gaps fall in every chunk; the stops close one after
// another through the steps.
std::string BarsOnStopsDeck(int m, const std::string& nonlinear) {
  std::ostringstream s;
  s.precision(17);
  const double L = 100.0, A = 10.0, k = kE * A / L;
  s << "*TITLE\nStops\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  for (int i = 1; i <= m; ++i)
    s << 3 * i - 2 << ",0,0," << i << ",0\n" << 3 * i - 1 << ",0," << L << "," << i << ",0\n"
      << 3 * i << ",0," << L + 1 << "," << i << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int i = 1; i <= m; ++i) s << 3 * i - 2 << ",0,111111\n" << 3 * i - 1 << ",0,011111\n" << 3 * i << ",0,111111\n";
  s << MaterialLine(1, kE, 0.3, 0.0, 0.0) << "*GPROP,1,1\n" << A << "\n*GPROP,2,2\n0.01,0\n";
  std::string bars, gaps;
  for (int i = 1; i <= m; ++i) {
    bars += std::to_string(2 * i - 1) + "," + std::to_string(3 * i - 2) + "," + std::to_string(3 * i - 1) + "\n";
    gaps += std::to_string(2 * i) + "," + std::to_string(3 * i - 1) + "," + std::to_string(3 * i) + "\n";
  }
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n" << bars << "#GAP 2,2,0,2,0,0\n" << gaps;
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 1; i <= m; ++i) s << 3 * i - 1 << ",0," << (1.0 + 3.0 * (i % 7) / 7.0) * k * 0.01 << ",0,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

// The deck with the nonlinear line after its control line.
std::string WithNonlinearLine(std::string deck, const std::string& nonlinear) {
  const std::string control = "*CONTROL,0,1,0,0,0,0,5,0,0,0\n";
  deck.insert(deck.find(control) + control.size(), nonlinear);
  return deck;
}

// Nonlinear runs of plastic plane, solid, beam and layered shell models, of bars on gaps and of
// a frame whose elements take over sections and axes, on one thread and on three: the listing (displacements, iterations, stresses, refinements) and
// every result and restart file are the same byte for byte, in memory and out of core.
TEST(EngineThreadsRun, NonlinearStepsOnSeveralThreadsWriteTheSameFiles) {
  struct Case {
    const char* name;
    std::string deck, sizes;
    int minBlocks;
    const char* expect;  // a line the run must list
  } cases[] = {
      {"plastic_plate", PlasticPlateDeck(40, NonlinearLine(1, 0, 3, 0, 20, 1e-9, 0.0, 1.0), 1.1),
       Sizes(1681, 1600, 3362, 64), 1, "SIGY"},
      {"plastic_plate_out_of_core", PlasticPlateDeck(40, NonlinearLine(1, 0, 3, 0, 20, 1e-9, 0.0, 1.0), 1.1),
       "1681,1600,3362,16000,1", 2, "SIGY"},
      {"plastic_solid_column", PlasticColumnDeck(80, NonlinearLine(1, 0, 3, 0, 20, 1e-9, 0.0, 1.0)),
       Sizes(9 * 81, 320, 3 * 9 * 81, 64), 1, "SIGY"},
      {"plastic_beams_geometric", PlasticCantileverDeck(300, NonlinearLine(1, 1, 4, 0, 20, 1e-8, 0.0, 1.0)),
       Sizes(301, 300, 6 * 301, 64), 1, "ITERATION NUMBER"},
      {"layered_shell_yields", LayeredStripDeck(300, NonlinearLine(1, 0, 12, 0, 1, 1e-9, 0.0, 1.0)),
       Sizes(602, 300, 6 * 602, 64), 1, "ITERATION NUMBER"},
      // Iterations cut short: every step is refined, and the refined steps restart from the
      // element states (layer states included) copied at the step's start.
      {"layered_shell_refined", LayeredStripDeck(300, NonlinearLine(1, 0, 3, 2, 1, 1e-12, 0.0, 1.0)),
       Sizes(602, 300, 6 * 602, 64), 1, "PERFORM AUTOMATIC REFINEMENT"},
      {"plastic_beams_refined", PlasticCantileverDeck(300, NonlinearLine(1, 0, 3, 2, 1, 1e-12, 0.0, 1.0)),
       Sizes(301, 300, 6 * 301, 64), 1, "PERFORM AUTOMATIC REFINEMENT"},
      {"bars_on_stops", BarsOnStopsDeck(150, NonlinearLine(1, 0, 4, 0, 10, 1e-10, 0.0, 1.0)),
       Sizes(450, 300, 450, 64), 1, "GAPD/FRIC"},
      // Beams of given sections after shaped ones, axes taken over and nodal stress values left
      // unset, across the chunks.
      {"carried_sections", WithNonlinearLine(CarriedSectionsDeck(20), NonlinearLine(1, 0, 2, 0, 1, 1e-9, 0.0, 1.0)),
       Sizes(441, 1240, 6 * 441, 64), 1, "ITERATION NUMBER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderRun one = RunDeck(c.deck, c.sizes, 1, c.name);
    const FolderRun many = RunDeck(c.deck, c.sizes, 3, c.name);
    ASSERT_EQ(one.status, 0) << one.listing.substr(0, 4000);
    ASSERT_EQ(many.status, 0) << many.listing.substr(0, 4000);
    EXPECT_NE(one.listing.find("N O N L I N E A R"), std::string::npos);
    EXPECT_NE(one.listing.find(c.expect), std::string::npos);
    EXPECT_EQ(one.listing.find("Stop - Problem failed"), std::string::npos);
    EXPECT_GE(Blocks(one.listing), c.minBlocks);
    EXPECT_TRUE(one.files.count("model.NLU") && one.files.count("model.NLS"));
    ExpectSameFiles(one, many);
  }
}

}  // namespace
