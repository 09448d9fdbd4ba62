// Whole runs on one thread and on several: the result files are the same byte for byte, in
// memory and out of core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Colsol.h"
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

}  // namespace
