// The skyline solver against a dense reference, in memory and out of core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Equations.h"
#include "engine/Parallel.h"
#include "engine/solver_services.h"
#include "solver_test_support.h"

namespace {

struct SkylineCase {
  int neq;
  std::vector<int> heights;
  std::vector<int> dp;
  std::vector<double> a;       // skyline entries, 0-based position = DiagonalPointers - 1
  std::vector<double> dense;   // neq x neq, symmetric
};

// A random symmetric positive definite matrix with a random skyline profile.
SkylineCase MakeCase(int neq, int maxHeight, unsigned seed) {
  std::mt19937 rng(seed);
  SkylineCase s;
  s.neq = neq;
  s.heights.resize(neq);
  for (int c = 1; c <= neq; ++c) {
    int hmax = std::min(c - 1, maxHeight);
    s.heights[c - 1] = hmax > 0 ? static_cast<int>(rng() % (hmax + 1)) : 0;
  }
  s.dp.resize(neq + 1);
  BuildDiagonalPointers(s.heights.data(), neq, s.dp.data());
  s.a.assign(s.dp[neq] - 1, 0.0);
  s.dense.assign(static_cast<size_t>(neq) * neq, 0.0);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> rowsum(neq, 0.0);
  for (int c = 1; c <= neq; ++c) {
    for (int r = c - s.heights[c - 1]; r < c; ++r) {
      double v = u(rng);
      s.a[s.dp[c - 1] - 1 + (c - r)] = v;
      s.dense[(r - 1) * neq + (c - 1)] = v;
      s.dense[(c - 1) * neq + (r - 1)] = v;
      rowsum[r - 1] += std::fabs(v);
      rowsum[c - 1] += std::fabs(v);
    }
  }
  for (int c = 1; c <= neq; ++c) {
    double d = rowsum[c - 1] + 0.5 + u(rng) * 0.25;
    s.a[s.dp[c - 1] - 1] = d;
    s.dense[(c - 1) * neq + (c - 1)] = d;
  }
  return s;
}

// Gaussian elimination with partial pivoting on a copy.
std::vector<double> DenseSolve(std::vector<double> m, std::vector<double> b, int n) {
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(m[i * n + k]) > std::fabs(m[p * n + k])) p = i;
    if (p != k) {
      for (int j = 0; j < n; ++j) std::swap(m[k * n + j], m[p * n + j]);
      std::swap(b[k], b[p]);
    }
    for (int i = k + 1; i < n; ++i) {
      double f = m[i * n + k] / m[k * n + k];
      for (int j = k; j < n; ++j) m[i * n + j] -= f * m[k * n + j];
      b[i] -= f * b[k];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    double s = b[k];
    for (int j = k + 1; j < n; ++j) s -= m[k * n + j] * b[j];
    b[k] = s / m[k * n + k];
  }
  return b;
}

double MaxRelError(const std::vector<double>& x, const std::vector<double>& ref) {
  double scale = 0.0, err = 0.0;
  for (size_t i = 0; i < ref.size(); ++i) scale = std::max(scale, std::fabs(ref[i]));
  for (size_t i = 0; i < ref.size(); ++i) err = std::max(err, std::fabs(x[i] - ref[i]));
  return err / scale;
}

class SkylineSolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSkylineControl();
    dir_ = std::filesystem::temp_directory_path() /
           ("qz_colsol_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    EngineFolder = dir_.string();
    ResetEngineWindow();
  }
  void TearDown() override {
    CloseBlockFile(18);
    std::filesystem::remove_all(dir_);
    ResetSkylineControl();
  }

  // Factorises and solves `s` for the right-hand sides `b` (neq x nrhs) with blocks of
  // `blockSize` doubles; returns the solutions, or an empty vector on a failed pivot. With
  // `factor`, the factorised profile is gathered there (through the block cache) first.
  std::vector<double> Solve(const SkylineCase& s, const std::vector<double>& b, int nrhs,
                            int64_t blockSize, std::vector<double>* factor = nullptr) {
    Skyline.NEQ = s.neq;
    Skyline.EquationLimit = s.neq;
    EXPECT_EQ(PartitionStiffnessBlocks(s.dp.data(), s.neq, blockSize), 1);
    std::vector<double> memory(2 * blockSize, 0.0);
    double* slot1 = memory.data();
    double* slot2 = memory.data() + blockSize;
    if (Skyline.NBK == 1) {
      std::copy(s.a.begin(), s.a.end(), slot1);
    } else {
      int err = 1;
      OpenBlockFile("TMP.STK", 18, err);
      EXPECT_EQ(err, 0);
      for (int k = 1; k <= Skyline.NBK; ++k) {
        std::vector<double> block(blockSize, 0.0);
        int p0 = s.dp[Skyline.BlockFirstColumn[k] - 1];
        int p1 = s.dp[Skyline.BlockFirstColumn[k + 1] - 1];
        std::copy(s.a.begin() + (p0 - 1), s.a.begin() + (p1 - 1), block.begin());
        WriteStiffnessBlock(block.data(), k, blockSize, 18, 0);
      }
      ClearBlockCache();
    }
    std::vector<double> work(s.neq), pivots(s.neq, 0.0);
    if (SolveSkyline(slot1, slot2, s.dp.data(), work.data(), pivots.data(), 18) != 0) return {};
    if (factor) {
      factor->assign(s.a.size(), 0.0);
      EXPECT_EQ(LoadFactorisedProfile(factor->data(), slot1, s.dp.data(), 18), 1);
    }
    std::vector<double> x = b;
    ReduceAndBackSubstitute(slot1, s.dp.data(), x.data(), pivots.data(), s.neq, nrhs, 18);
    return x;
  }

  std::filesystem::path dir_;
};

TEST_F(SkylineSolverTest, TwoByTwoMatchesHandFactorisation) {
  // (4, 2; 2, 3): d1 = 4, l12 = 0.5, d2 = 2; the load (2, 1) gives (0.5, 0).
  SkylineCase s;
  s.neq = 2;
  s.heights = {0, 1};
  s.dp.resize(3);
  BuildDiagonalPointers(s.heights.data(), 2, s.dp.data());
  s.a = {4.0, 3.0, 2.0};
  Skyline.NEQ = 2;
  ASSERT_EQ(PartitionStiffnessBlocks(s.dp.data(), 2, 100), 1);
  std::vector<double> mem(200, 0.0);
  std::copy(s.a.begin(), s.a.end(), mem.begin());
  std::vector<double> work(2), piv(2);
  ASSERT_EQ(SolveSkyline(mem.data(), mem.data() + 100, s.dp.data(), work.data(), piv.data()), 0);
  EXPECT_DOUBLE_EQ(mem[0], 4.0);
  EXPECT_DOUBLE_EQ(mem[1], 2.0);
  EXPECT_DOUBLE_EQ(mem[2], 0.5);
  EXPECT_DOUBLE_EQ(piv[1], 4.0);  // reversed: d(1) last
  EXPECT_DOUBLE_EQ(piv[0], 2.0);
  std::vector<double> v = {2.0, 1.0};
  ReduceAndBackSubstitute(mem.data(), s.dp.data(), v.data(), piv.data(), 2, 1);
  EXPECT_NEAR(v[0], 0.5, 1e-15);
  EXPECT_NEAR(v[1], 0.0, 1e-15);
}

TEST_F(SkylineSolverTest, RandomProfilesMatchDenseSolveInOneAndManyBlocks) {
  struct Row {
    int neq, maxHeight;
    unsigned seed;
    int64_t blockSize;  // 0: one block
  } rows[] = {
      {1, 0, 1, 0},      {2, 1, 2, 0},     {17, 5, 3, 0},   {60, 59, 4, 0},
      {120, 12, 5, 0},   {120, 12, 5, 40}, {120, 30, 6, 64}, {200, 80, 7, 200},
      {200, 80, 7, 900}, {150, 3, 8, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("neq " + std::to_string(row.neq) + " block " + std::to_string(row.blockSize));
    SkylineCase s = MakeCase(row.neq, row.maxHeight, row.seed);
    int64_t blockSize = row.blockSize ? row.blockSize : static_cast<int64_t>(s.a.size()) + 1;
    const int nrhs = 3;
    std::vector<double> b(static_cast<size_t>(row.neq) * nrhs);
    std::mt19937 rng(row.seed + 100);
    for (double& v : b) v = std::uniform_real_distribution<double>(-2.0, 2.0)(rng);
    std::vector<double> x = Solve(s, b, nrhs, blockSize);
    ASSERT_EQ(x.size(), b.size());
    if (row.blockSize) {
      EXPECT_GE(Skyline.NBK, 2);
    }
    for (int l = 0; l < nrhs; ++l) {
      std::vector<double> bl(b.begin() + l * row.neq, b.begin() + (l + 1) * row.neq);
      std::vector<double> xl(x.begin() + l * row.neq, x.begin() + (l + 1) * row.neq);
      EXPECT_LT(MaxRelError(xl, DenseSolve(s.dense, bl, row.neq)), 1e-10);
    }
  }
}

TEST_F(SkylineSolverTest, ManyBlocksGiveTheSameAnswerAsOneBlock) {
  SkylineCase s = MakeCase(300, 40, 11);
  std::vector<double> b(300);
  for (int i = 0; i < 300; ++i) b[i] = std::sin(0.1 * i);
  std::vector<double> one = Solve(s, b, 1, static_cast<int64_t>(s.a.size()) + 10);
  ASSERT_EQ(Skyline.NBK, 1);
  std::vector<double> many = Solve(s, b, 1, 60);
  ASSERT_GE(Skyline.NBK, 10);
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_NEAR(one[i], many[i], 1e-12 * (1.0 + std::fabs(one[i])));
}

TEST_F(SkylineSolverTest, NonPositivePivotStopsWithItsEquation) {
  // A zero first diagonal is reported as equation 1 with the pivot 0.0, with the error box.
  BoxAnswerer boxes;
  SkylineCase s = MakeCase(10, 3, 21);
  s.a[0] = 0.0;
  std::vector<double> b(10, 1.0);
  EXPECT_TRUE(Solve(s, b, 1, static_cast<int64_t>(s.a.size()) + 1).empty());
  EXPECT_EQ(Skyline.FailedEquation, 1);
  EXPECT_EQ(Skyline.FailedPivot, 0.0);
  EXPECT_EQ(ErrorFlag, 1);
  // An indefinite matrix fails further down, in a later block too.
  SkylineCase t = MakeCase(80, 10, 22);
  t.a[t.dp[49] - 1] = -5.0;  // diagonal of column 50
  EXPECT_TRUE(Solve(t, std::vector<double>(80, 1.0), 1, 30).empty());
  EXPECT_EQ(Skyline.FailedEquation, 50);
  EXPECT_LT(Skyline.FailedPivot, 0.0);
  // With the frequency shift flag the same matrix factorises.
  Skyline.FrequencyShiftFlag = 1;
  EXPECT_FALSE(Solve(t, std::vector<double>(80, 1.0), 1, 30).empty());
}

// The profile of a plate of nx x ny four-node quadrilaterals, two equations per node, the
// nodes numbered row by row: column tops that climb steadily, as a mesher's order gives.
SkylineCase MakePlateCase(int nx, int ny, unsigned seed) {
  const int neq = 2 * nx * ny;
  std::vector<int> h(neq, 0);
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int nodes[4] = {j * nx + i, j * nx + i + 1, (j + 1) * nx + i + 1, (j + 1) * nx + i};
      int lo = neq;
      for (int n : nodes) lo = std::min(lo, 2 * n + 1);
      for (int n : nodes)
        for (int q = 2 * n + 1; q <= 2 * n + 2; ++q) h[q - 1] = std::max(h[q - 1], q - lo);
    }
  SkylineCase t;
  t.neq = neq;
  t.heights = h;
  t.dp.resize(neq + 1);
  BuildDiagonalPointers(h.data(), neq, t.dp.data());
  t.a.assign(t.dp[neq] - 1, 0.0);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> rowsum(neq, 0.0);
  for (int c = 1; c <= neq; ++c)
    for (int r = c - h[c - 1]; r < c; ++r) {
      const double v = u(rng);
      t.a[t.dp[c - 1] - 1 + (c - r)] = v;
      rowsum[r - 1] += std::fabs(v);
      rowsum[c - 1] += std::fabs(v);
    }
  for (int c = 1; c <= neq; ++c) t.a[t.dp[c - 1] - 1] = rowsum[c - 1] + 1.0;
  return t;
}

TEST_F(SkylineSolverTest, BlocksReadAheadGiveTheFactorOfOneBlockBitForBit) {
  // Out of core the next block is read while the current one is reduced, into a third buffer;
  // the column path's sums do not depend on the blocks, so any block read wrongly, too early
  // or left recorded in a slot it no longer is in shows as a different bit. The block sizes
  // give columns that reach one block back and many blocks back.
  BoxAnswerer boxes;  // a wrong block shows as a failed pivot, not as a box left waiting
  struct Row {
    const char* name;
    SkylineCase s;
    std::vector<int64_t> blocks;
  };
  std::vector<Row> rows;
  rows.push_back({"random", MakeCase(400, 60, 81), {900, 130}});
  rows.push_back({"plate", MakePlateCase(24, 10, 82), {4000, 700}});
  Skyline.FactorisationPath = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SkylineCase& s = row.s;
    std::vector<double> b(static_cast<size_t>(s.neq) * 3);
    for (size_t i = 0; i < b.size(); ++i) b[i] = std::sin(0.21 * static_cast<double>(i)) + 0.2;
    std::vector<double> inMemoryFactor, factor;
    const std::vector<double> inMemory = Solve(s, b, 3, static_cast<int64_t>(s.a.size()) + 1, &inMemoryFactor);
    ASSERT_EQ(Skyline.NBK, 1);
    for (int64_t blockSize : row.blocks) {
      SCOPED_TRACE("block " + std::to_string(blockSize));
      const std::vector<double> x = Solve(s, b, 3, blockSize, &factor);
      ASSERT_GE(Skyline.NBK, 3);
      ASSERT_EQ(factor.size(), inMemoryFactor.size());
      for (size_t i = 0; i < factor.size(); ++i) ASSERT_EQ(factor[i], inMemoryFactor[i]) << "entry " << i + 1;
      ASSERT_EQ(x.size(), inMemory.size());
      for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x[i], inMemory[i]) << "solution entry " << i + 1;
    }
  }
  Skyline.FactorisationPath = 0;
}

TEST_F(SkylineSolverTest, PanelPathAgreesWithTheColumnPathInMemoryAndOutOfCore) {
  // Random heights (ragged tops, partial tiles everywhere) and a plate band (full tiles), each
  // in one block and in many (a work array far smaller than the profile).
  struct Row {
    const char* name;
    SkylineCase s;
    int64_t smallBlock;
  };
  std::vector<Row> rows;
  rows.push_back({"random", MakeCase(700, 90, 31), 0});
  rows.push_back({"plate", MakePlateCase(30, 14, 32), 0});
  rows.push_back({"narrow", MakeCase(300, 6, 33), 0});
  for (Row& row : rows) row.smallBlock = std::max<int64_t>(static_cast<int64_t>(row.s.a.size()) / 9, 400);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SkylineCase& s = row.s;
    std::vector<double> b(static_cast<size_t>(s.neq) * 2);
    for (size_t i = 0; i < b.size(); ++i) b[i] = std::cos(0.37 * static_cast<double>(i)) + 0.1;
    const int64_t whole = static_cast<int64_t>(s.a.size()) + 1;
    Skyline.FactorisationPath = 1;
    const std::vector<double> scalar = Solve(s, b, 2, whole);
    ASSERT_EQ(Skyline.NBK, 1);
    for (int64_t blockSize : {whole, row.smallBlock}) {
      SCOPED_TRACE("block " + std::to_string(blockSize));
      Skyline.FactorisationPath = 1;
      const std::vector<double> scalarBlocks = Solve(s, b, 2, blockSize);
      Skyline.FactorisationPath = 2;
      const std::vector<double> panels = Solve(s, b, 2, blockSize);
      if (blockSize != whole) {
        EXPECT_GE(Skyline.NBK, 4);
      }
      ASSERT_EQ(panels.size(), b.size());
      EXPECT_LT(MaxRelError(panels, scalar), 1e-10);
      EXPECT_LT(MaxRelError(scalarBlocks, scalar), 1e-10);
      if (s.neq <= 420) {
        std::vector<double> b0(b.begin(), b.begin() + s.neq), x0(panels.begin(), panels.begin() + s.neq);
        std::vector<double> dense(static_cast<size_t>(s.neq) * s.neq, 0.0);
        for (int c = 1; c <= s.neq; ++c)
          for (int r = c - s.heights[c - 1]; r <= c; ++r) {
            const double v = s.a[s.dp[c - 1] - 1 + (c - r)];
            dense[static_cast<size_t>(r - 1) * s.neq + (c - 1)] = v;
            dense[static_cast<size_t>(c - 1) * s.neq + (r - 1)] = v;
          }
        EXPECT_LT(MaxRelError(x0, DenseSolve(dense, b0, s.neq)), 1e-10);
      }
    }
  }
  Skyline.FactorisationPath = 0;
}

TEST_F(SkylineSolverTest, PanelsReadNothingPastTheEndOfTheProfile) {
  // The reductions read a few entries past a column's top where neighbouring tops differ;
  // none may pass the last column's top. The profile lies in an allocation of its own size
  // (the sanitiser build reports any read past it) and must give the column path's answer.
  struct Row {
    const char* name;
    SkylineCase s;
  };
  std::vector<Row> rows;
  rows.push_back({"random", MakeCase(500, 60, 71)});
  rows.push_back({"plate", MakePlateCase(24, 12, 72)});
  rows.push_back({"steps", MakeCase(240, 17, 73)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SkylineCase& s = row.s;
    std::vector<double> b(s.neq);
    for (int i = 0; i < s.neq; ++i) b[i] = std::sin(0.23 * i) + 0.2;
    Skyline.FactorisationPath = 1;
    const std::vector<double> columns = Solve(s, b, 1, static_cast<int64_t>(s.a.size()) + 1);
    ASSERT_FALSE(columns.empty());
    for (int threads : {1, 4}) {
      SetEngineThreadCount(threads);
      Skyline.NEQ = s.neq;
      Skyline.EquationLimit = s.neq;
      ASSERT_EQ(PartitionStiffnessBlocks(s.dp.data(), s.neq, static_cast<int64_t>(s.a.size()) + 1), 1);
      ASSERT_EQ(Skyline.NBK, 1);
      Skyline.FactorisationPath = 2;
      std::vector<double> profile(s.a);
      std::vector<double> work(s.neq), pivots(s.neq, 0.0);
      ASSERT_EQ(SolveSkyline(profile.data(), nullptr, s.dp.data(), work.data(), pivots.data(), 18), 0);
      std::vector<double> x = b;
      ReduceAndBackSubstitute(profile.data(), s.dp.data(), x.data(), pivots.data(), s.neq, 1, 18);
      EXPECT_LT(MaxRelError(x, columns), 1e-10) << threads << " threads";
    }
  }
  SetEngineThreadCount(0);
  Skyline.FactorisationPath = 0;
}

TEST_F(SkylineSolverTest, OneThreadAndManyGiveTheSameNumbers) {
  SkylineCase s = MakePlateCase(40, 20, 41);
  std::vector<double> b(s.neq);
  for (int i = 0; i < s.neq; ++i) b[i] = std::sin(0.05 * i) + 0.5;
  Skyline.FactorisationPath = 2;
  for (int64_t blockSize : {static_cast<int64_t>(s.a.size()) + 1, static_cast<int64_t>(s.a.size()) / 7}) {
    SetEngineThreadCount(1);
    const std::vector<double> one = Solve(s, b, 1, blockSize);
    SetEngineThreadCount(7);
    const std::vector<double> many = Solve(s, b, 1, blockSize);
    ASSERT_EQ(one.size(), many.size());
    for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], many[i]) << "equation " << i + 1;
  }
  SetEngineThreadCount(0);
  Skyline.FactorisationPath = 0;
}

TEST_F(SkylineSolverTest, PanelPathStopsAtTheSamePivotAsTheColumnPath) {
  BoxAnswerer boxes;
  SkylineCase t = MakePlateCase(20, 10, 51);
  t.a[t.dp[150] - 1] = -1.0e3;  // diagonal of column 151
  for (int path : {1, 2}) {
    Skyline.FactorisationPath = path;
    for (int64_t blockSize : {static_cast<int64_t>(t.a.size()) + 1, static_cast<int64_t>(t.a.size()) / 5}) {
      EXPECT_TRUE(Solve(t, std::vector<double>(t.neq, 1.0), 1, blockSize).empty());
      EXPECT_EQ(Skyline.FailedEquation, 151);
      EXPECT_LT(Skyline.FailedPivot, 0.0);
    }
  }
  Skyline.FactorisationPath = 0;
}

TEST_F(SkylineSolverTest, EveryThreadCountGivesTheSameNumbersAndStopsAtTheFirstBadPivot) {
  // Ragged tops (panels reduced by a few earlier panels each) and a wide band (by many), in
  // one block and in several; then two bad diagonals, of which the earlier must be reported
  // however far other threads have gone on.
  BoxAnswerer boxes;
  struct Row {
    const char* name;
    SkylineCase s;
  };
  std::vector<Row> rows;
  rows.push_back({"random", MakeCase(700, 90, 61)});
  rows.push_back({"wide plate", MakePlateCase(60, 12, 62)});
  rows.push_back({"narrow", MakeCase(400, 20, 63)});
  Skyline.FactorisationPath = 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SkylineCase& s = row.s;
    std::vector<double> b(s.neq);
    for (int i = 0; i < s.neq; ++i) b[i] = std::cos(0.11 * i) + 0.3;
    for (int64_t blockSize : {static_cast<int64_t>(s.a.size()) + 1, static_cast<int64_t>(s.a.size()) / 6}) {
      SCOPED_TRACE("block " + std::to_string(blockSize));
      SetEngineThreadCount(1);
      const std::vector<double> one = Solve(s, b, 1, blockSize);
      ASSERT_FALSE(one.empty());
      for (int threads : {2, 3, 8}) {
        SetEngineThreadCount(threads);
        const std::vector<double> many = Solve(s, b, 1, blockSize);
        ASSERT_EQ(one.size(), many.size()) << threads << " threads";
        for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], many[i]) << threads << " threads, equation " << i + 1;
      }
    }
  }
  SkylineCase t = MakePlateCase(40, 10, 64);
  t.a[t.dp[300] - 1] = -1.0e3;  // diagonal of column 301
  t.a[t.dp[620] - 1] = -1.0e3;  // and of column 621
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    SetEngineThreadCount(threads);
    for (int64_t blockSize : {static_cast<int64_t>(t.a.size()) + 1, static_cast<int64_t>(t.a.size()) / 5}) {
      EXPECT_TRUE(Solve(t, std::vector<double>(t.neq, 1.0), 1, blockSize).empty());
      EXPECT_EQ(Skyline.FailedEquation, 301);
      EXPECT_LT(Skyline.FailedPivot, 0.0);
    }
  }
  SetEngineThreadCount(0);
  Skyline.FactorisationPath = 0;
}

TEST(EngineThreads, CountComesFromAWholeNumberOnly) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {{"1", 1}, {"8", 8}, {" 3", 3}, {"256", 256}, {"0", 0}, {"-2", 0}, {"257", 0},
               {"4x", 0}, {"", 0}, {"two", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseThreadCount(c.text), c.count) << (c.text ? c.text : "(none)");
  SetEngineThreadCount(3);
  EXPECT_EQ(EngineThreadCount(), 3);
  std::vector<int> hits(50, 0);
  ParallelFor(50, [&](int i) { hits[i] += 1; });
  for (int h : hits) EXPECT_EQ(h, 1);
  SetEngineThreadCount(0);
}

TEST_F(SkylineSolverTest, FirstBlockNeededFindsAColumnTwoBlocksBack) {
  // Columns 1..9 with height 0 except column 9, which reaches row 1.
  std::vector<int> h(9, 0);
  h[8] = 8;
  std::vector<int> dp(10);
  BuildDiagonalPointers(h.data(), 9, dp.data());
  Skyline.NEQ = 9;
  Skyline.EquationLimit = 9;
  ASSERT_EQ(PartitionStiffnessBlocks(dp.data(), 9, 10), 1);
  ASSERT_EQ(Skyline.NBK, 2);
  EXPECT_EQ(FirstBlockNeeded(2, dp.data()), 1);
  ASSERT_EQ(PartitionStiffnessBlocks(dp.data(), 9, 3), 0);  // column 9 is taller than a block
  h[8] = 2;
  BuildDiagonalPointers(h.data(), 9, dp.data());
  ASSERT_EQ(PartitionStiffnessBlocks(dp.data(), 9, 4), 1);
  ASSERT_GE(Skyline.NBK, 3);
  int kLast = Skyline.NBK;
  // Column 9 reaches row 7, which lies in an earlier block.
  int expect = 1;
  for (int j = 1; j <= kLast; ++j)
    if (Skyline.BlockFirstColumn[j] <= 7) expect = j;
  EXPECT_EQ(FirstBlockNeeded(kLast, dp.data()), std::min(expect, kLast - 1));
}

}  // namespace
