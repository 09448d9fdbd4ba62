// Fixed parts of the result block files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Input.h"
#include "engine/Results.h"
#include "engine/solver_services.h"

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}
// Header words start at byte 1 and so lie unaligned, hence the memcpy; pos + 4 must not exceed
// b.size(), which is not checked here.
int32_t I32(const std::vector<unsigned char>& b, size_t pos) {
  int32_t v;
  std::memcpy(&v, b.data() + pos, 4);
  return v;
}

class ResultFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("qz_results_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    EngineFolder = dir_.string();
    ModelCounts = ModelCountsRecord();
    LoadCaseControl = LoadCaseControlRecord();
    AnalysisControl.MODEX = 0;  // an earlier run in the same process may have left another
    ResetSkylineControl();
    ResetResultFiles();
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body before its own close, so both units are closed here
    // before the folder goes.
    CloseBlockFile(13);
    CloseBlockFile(14);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ResultFilesTest, DisplacementFileLayoutWithAnAbsentNode) {
  ModelCounts.HighestNode = 3;
  ModelCounts.HighestElement = 2;
  LoadCaseControl.NUMLC = 2;
  LoadCaseControl.CaseNumbers[1] = 3;
  LoadCaseControl.CaseNumbers[2] = 7;
  Skyline.NEQ = 9;
  const int32_t nodes[3] = {1, -1, 1};
  const std::string name = (dir_ / "qz_ana_z.DIS").string();
  const char* unitName = "qz_ana_z.DIS";
  // Starts nonzero so that the check for 0 proves the call set it.
  int err = 1;
  ASSERT_EQ(CreateDisplacementFile(unitName, 13, err, nodes), 1);
  EXPECT_EQ(err, 0);
  CloseBlockFile(13);
  std::vector<unsigned char> b = ReadAll(name);
  ASSERT_GE(b.size(), 257u);
  EXPECT_EQ(b[0], 0);
  // The last three words are byte offsets: node table at 41, case table at 41 + 4 * 3 = 53, first
  // case block at 53 + 4 * 51 = 257.
  const int32_t header[10] = {3, 2, 2, 51, 0, 9, 1, 41, 53, 257};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(I32(b, 1 + 4 * i), header[i]) << i;
  EXPECT_EQ(I32(b, 41 + 4), -1);
  // The table is indexed by case number, with 0 for cases not run. A block takes 8 + 48 * 3 = 152
  // bytes, the absent node included, so case 7, second in the run, starts at 409.
  for (int c = 1; c <= 51; ++c) {
    int32_t expect = c == 3 ? 257 : c == 7 ? 257 + 152 : 0;
    EXPECT_EQ(I32(b, 53 + 4 * (c - 1)), expect) << c;
  }
}

TEST_F(ResultFilesTest, NodalStressFileRecordsAndCounts) {
  ModelCounts.HighestNode = 3;
  LoadCaseControl.NUMLC = 1;
  LoadCaseControl.CaseNumbers[1] = 1;
  const int32_t nodes[3] = {2, 0, -1};
  int32_t p[3];
  const std::string name = (dir_ / "qz_ana_z.NDR").string();
  const char* unitName = "qz_ana_z.NDR";
  int err = 1;
  ASSERT_EQ(CreateNodalStressFile(unitName, 14, err, p, nodes), 1);
  CloseBlockFile(14);
  // Node 1 takes 236 bytes and node 2, with count 0, only the 4 of its count; the absent node adds
  // nothing and gets offset -1.
  EXPECT_EQ(StressCaseBlockSize, 240);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 236);
  EXPECT_EQ(p[2], -1);
  std::vector<unsigned char> b = ReadAll(name);
  EXPECT_EQ(I32(b, 1 + 4 * 4), 240);
  // Here the case table comes first, at 41, and the node offsets follow at 41 + 4 * 51 = 245.
  EXPECT_EQ(I32(b, 41), 4 * 3 + 245);
  EXPECT_EQ(I32(b, 245 + 4), 236);
  EXPECT_EQ(I32(b, 257 + 0), 2);
  EXPECT_EQ(I32(b, 257 + 236), 0);
  EXPECT_EQ(b.size(), 257u + 240u);
}

}  // namespace
