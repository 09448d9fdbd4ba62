// The engine frame: sizes and the work array, block files, the hand-off readers, the progress
// bar and whole runs that end through the one end of run.
#include <algorithm>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/ui/ui.h"

using enginetest::EngineRun;
using enginetest::ReadText;
using enginetest::WriteText;

namespace {

struct SizingCase {
  const char* line;
  int32_t n, e, q, memory;
};

class SizingTest : public EngineRun {};

TEST_F(SizingTest, SizingFileLineOneGivesSizesAndMxdas) {
  const SizingCase cases[] = {
      {"0 10 10 512 300", 5000, 5000, 25000, 4},     // a zero size: defaults
      {"100 50 300 16 300", 100, 50, 300, 4},        // total memory below 32 MB
      {"100 50 300 512 3", 100, 50, 300, 4},         // memory at least 4
      {"100,50,300,512,64", 100, 50, 300, 64},       // commas separate too
      {"100 50", 5000, 5000, 25000, 4},              // ends early: defaults
      {"100 50 abc 512 64", 5000, 5000, 25000, 4},   // cannot be read: defaults
  };
  for (const SizingCase& c : cases) {
    SCOPED_TRACE(c.line);
    WriteText(Folder + "/SYS0001.000", std::string(c.line) + "\nx\ny\nz\n");
    EngineFolder = Folder;
    ASSERT_EQ(ReadProblemSizes(), 1);
    EXPECT_EQ(ProblemSizes.N, c.n);
    EXPECT_EQ(ProblemSizes.E, c.e);
    EXPECT_EQ(ProblemSizes.Q, c.q);
    EXPECT_EQ(ProblemSizes.Memory, c.memory);
    EXPECT_EQ(ProblemSizes.MXDAS, int64_t{c.memory} * 262144 + 14 * (int64_t{c.n} + c.e + c.q));
    CloseAllUnits();
  }
  // No sizing file: an empty one is created and the defaults are used.
  std::remove((Folder + "/SYS0001.000").c_str());
  ASSERT_EQ(ReadProblemSizes(), 1);
  EXPECT_EQ(ProblemSizes.N, 5000);
  EXPECT_TRUE(os::FileExists(Folder + "/SYS0001.000"));
  CloseAllUnits();
  // Sizes that no work array could hold are refused, not wrapped around.
  WriteText(Folder + "/SYS0001.000", "3000000000 50 300 512 64\n");
  EXPECT_EQ(ReadProblemSizes(), 0);
  CloseAllUnits();
  WriteText(Folder + "/SYS0001.000", "2000000000 2000000000 2000000000 512 64\n");
  EXPECT_EQ(ReadProblemSizes(), 0);
  CloseAllUnits();
}

TEST(WorkArray, DefaultSizesPartitionAsLaidOut) {
  ProblemSizes = ProblemSizesRecord{};
  ProblemSizes.N = 5000;
  ProblemSizes.E = 5000;
  ProblemSizes.Q = 25000;
  const int64_t mxdas = 4 * 262144 + 14 * 35000;
  WorkArrayPartitionRecord w;
  ComputeWorkArrayLayout(mxdas, w);
  const int64_t N = 5000, E = 5000, Q = 25000;
  const int64_t a = 25000, b = std::max({4 * N + 10010, 6 * Q + 5001, 21 * N + 10}), c = 87361;
  EXPECT_EQ(b, 155001);
  EXPECT_EQ(w.First[1], 1);
  EXPECT_EQ(w.First[2], a + 2);
  EXPECT_EQ(w.First[3], w.First[2] + b);
  EXPECT_EQ(w.First[4], w.First[3] + 2 * Q);
  EXPECT_EQ(w.First[5], w.First[4] + 2 * c);
  EXPECT_EQ(w.First[6], w.First[5] + 2 * Q);
  EXPECT_EQ(w.First[7], w.First[6] + 6 * N);
  EXPECT_EQ(w.First[8], w.First[7] + N);
  EXPECT_EQ(w.First[9], w.First[8] + N);
  EXPECT_EQ(w.First[10], w.First[9] + 6 * N);
  EXPECT_EQ(w.First[11], w.First[10] + 14 * E);
  EXPECT_EQ(ProblemSizes.FreeDoubles, 471825);
  EXPECT_EQ(ProblemSizes.EigenWorkSize, 87361);
  EXPECT_EQ(ProblemSizes.RenumberingSize, b);

  // The real areas: doubles aligned, in order, inside the block, A11 at least FreeDoubles.
  std::vector<int32_t> block(static_cast<size_t>(mxdas) + 2);
  int32_t* base = block.data();
  if (reinterpret_cast<uintptr_t>(base) % 8 != 0) ++base;
  PointWorkAreas(base, w);
  for (const double* p : {w.A3, w.A4, w.A5, w.A6, w.A11})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(w.A1, base);
  EXPECT_GE(reinterpret_cast<const int32_t*>(w.A3), w.A2 + b);
  EXPECT_GE(w.A11Doubles, ProblemSizes.FreeDoubles);
  EXPECT_LE(reinterpret_cast<const int32_t*>(w.A11 + w.A11Doubles), base + mxdas);
}

TEST(WorkArray, SmallProblemAreas) {
  ProblemSizes = ProblemSizesRecord{};
  ProblemSizes.N = 100;
  ProblemSizes.E = 50;
  ProblemSizes.Q = 300;
  WorkArrayPartitionRecord w;
  const int64_t mxdas = 4 * 262144 + 14 * 450;
  ComputeWorkArrayLayout(mxdas, w);
  EXPECT_EQ(w.Size[1], 301);     // a + 1, a = 300
  EXPECT_EQ(w.Size[2], 10410);   // b
  EXPECT_EQ(w.Size[4], 2 * 87361);
  EXPECT_EQ(w.First[11], w.First[10] + 14 * 50);
  EXPECT_EQ(ProblemSizes.FreeDoubles, (mxdas - w.First[11] - 200) / 2);
}

// ---- block files ----------------------------------------------------------------------

class BlockFileTest : public EngineRun {};

TEST_F(BlockFileTest, PositionsBeyondFourGiBOnASparseFile) {
  EngineFolder = Folder;
  InitBlockFiles();
  int err = -1;
  ASSERT_EQ(OpenBlockFile("qz_ana_z.DIS", UnitDisplacements, err), 1);
  EXPECT_EQ(err, 0);
  const double first[2] = {1.5, -2.25};
  WriteBlock(UnitDisplacements, first, 1, sizeof first);
  const int64_t far = (int64_t{5} << 30) + 12345;   // past 4 GiB and 2^32
  const int32_t words[3] = {7, -8, 9};
  WriteBlock(UnitDisplacements, words, far, sizeof words);
  int32_t back[3] = {};
  ReadBlock(UnitDisplacements, back, far, sizeof back);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[1], -8);
  EXPECT_EQ(back[2], 9);
  double d[2] = {};
  ReadBlock(UnitDisplacements, d, 1, sizeof d);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -2.25);
  unsigned char zero = 0xFF;
  ReadBlock(UnitDisplacements, &zero, 0, 1);   // byte 0 is never written
  EXPECT_EQ(zero, 0);
  int64_t beyond = 0x5555;
  ReadBlock(UnitDisplacements, &beyond, far + 4096, sizeof beyond);   // past the end: zeros
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(os::FileSize(Folder + "/qz_ana_z.DIS"), far + int64_t{sizeof words});
  CloseBlockFile(UnitDisplacements);
  // A closed unit does nothing.
  int32_t untouched = 42;
  ReadBlock(UnitDisplacements, &untouched, far, 4);
  EXPECT_EQ(untouched, 42);
  DeleteBlockFile("qz_ana_z.DIS");
  EXPECT_FALSE(os::FileExists(Folder + "/qz_ana_z.DIS"));
}

TEST_F(BlockFileTest, DeleteClearsTheRegisteredUnitOnly) {
  EngineFolder = Folder;
  InitBlockFiles();
  int err = 0;
  ASSERT_EQ(OpenBlockFile("qz_ana_z.NDR", UnitNodalStresses, err), 1);
  CloseBlockFile(UnitNodalStresses);
  EXPECT_STREQ(EngineUnits[UnitNodalStresses].Name, "qz_ana_z.NDR");
  DeleteBlockFile("qz_ana_z.NDR");
  EXPECT_STREQ(EngineUnits[UnitNodalStresses].Name, "");
  EXPECT_FALSE(os::FileExists(Folder + "/qz_ana_z.NDR"));
  // Unit 8 lies outside the block-file units: its file goes, its entry stays.
  WriteText(Folder + "/SYS0001.000", "1 2 3 4 5\n");
  ASSERT_EQ(OpenTextUnit(UnitSizing, "SYS0001.000", TextExisting), 1);
  CloseUnit(UnitSizing);
  DeleteBlockFile("SYS0001.000");
  EXPECT_STREQ(EngineUnits[UnitSizing].Name, "SYS0001.000");
  EXPECT_FALSE(os::FileExists(Folder + "/SYS0001.000"));
}

TEST_F(BlockFileTest, DirectAccessRecordsAndTheSizingFileCut) {
  EngineFolder = Folder;
  ASSERT_EQ(OpenDirectUnit(UnitLoads, "qz_ana_z.LDS", 84), 1);
  double r3[10] = {3, 3, 3};
  double r1[10] = {1};
  EXPECT_EQ(WriteRecord(UnitLoads, 3, r3, 80), 1);
  EXPECT_EQ(WriteRecord(UnitLoads, 1, r1, 80), 1);
  EXPECT_EQ(WriteRecord(UnitLoads, 1, r1, 85), 0);   // larger than a record
  EXPECT_EQ(WriteRecord(UnitLoads, 0, r1, 8), 0);
  double back[10] = {};
  EXPECT_EQ(ReadRecord(UnitLoads, 3, back, 80), 1);
  EXPECT_EQ(back[2], 3.0);
  EXPECT_EQ(os::FileSize(Folder + "/qz_ana_z.LDS"), 2 * 84 + 80);
  CloseUnit(UnitLoads);

  // A message written to the sizing file follows line 1; the old lines 2 to 4 go.
  WriteText(Folder + "/SYS0001.000", "100 50 300 512 4\nqz_ana_z.QEL\nqz_ana_z\nproj\n");
  ASSERT_EQ(ReadProblemSizes(), 1);
  WriteUnitLine(UnitSizing, " SOLUTION TIME = 1.5");
  WriteUnitLine(UnitSizing, "second");
  CloseUnit(UnitSizing);
  EXPECT_EQ(ReadText(Folder + "/SYS0001.000"), "100 50 300 512 4\n SOLUTION TIME = 1.5\nsecond\n");
}

// The bytes a file must hold after positioned transfers: what every write put there, zeros
// in the gaps, as long as the furthest write.
struct FileImage {
  std::vector<unsigned char> bytes;
  void Write(int64_t at, const unsigned char* data, int64_t n) {
    if (static_cast<int64_t>(bytes.size()) < at + n) bytes.resize(static_cast<size_t>(at + n), 0);
    std::memcpy(bytes.data() + at, data, static_cast<size_t>(n));
  }
  std::vector<unsigned char> Read(int64_t at, int64_t n) const {
    std::vector<unsigned char> out(static_cast<size_t>(n), 0);
    for (int64_t i = 0; i < n; ++i)
      if (at + i < static_cast<int64_t>(bytes.size())) out[static_cast<size_t>(i)] = bytes[static_cast<size_t>(at + i)];
    return out;
  }
};

TEST_F(BlockFileTest, BufferedTransfersWriteTheBytesOfPositionedOnes) {
  // Runs of records that follow each other, jumps back and forth, reads between writes and
  // beyond the end, and a caller that moves the stream itself: the files end up byte for byte
  // as positioned, flushed transfers would leave them, and every read sees what was written.
  EngineFolder = Folder;
  InitBlockFiles();
  int err = 1;
  ASSERT_EQ(OpenBlockFile("qz_ana_z.NDR", UnitNodalStresses, err), 1);
  ASSERT_EQ(OpenDirectUnit(UnitLoads, "qz_ana_z.LDS", 84), 1);
  ASSERT_EQ(OpenTextUnit(UnitListing, "qz_ana_z.OUT", TextNew), 1);
  FileImage block, direct;
  std::string listing;
  std::mt19937 rng(2024);
  int64_t next = 1, nextRecord = 1;
  for (int op = 0; op < 6000; ++op) {
    SCOPED_TRACE(op);
    const int kind = static_cast<int>(rng() % 100);
    std::vector<unsigned char> data(1 + rng() % 300);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    if (kind < 35) {  // block write, mostly following on
      const int64_t at = rng() % 4 ? next : static_cast<int64_t>(rng() % 200000);
      WriteBlock(UnitNodalStresses, data.data(), at, static_cast<int64_t>(data.size()));
      block.Write(at, data.data(), static_cast<int64_t>(data.size()));
      next = at + static_cast<int64_t>(data.size());
    } else if (kind < 55) {  // block read, following on or anywhere (past the end too)
      const int64_t at = rng() % 2 ? next : static_cast<int64_t>(rng() % 260000);
      std::vector<unsigned char> got(data.size(), 0xAB);
      ReadBlock(UnitNodalStresses, got.data(), at, static_cast<int64_t>(got.size()));
      ASSERT_EQ(got, block.Read(at, static_cast<int64_t>(got.size())));
      next = at + static_cast<int64_t>(got.size());
    } else if (kind < 75) {  // record write
      const int64_t record = rng() % 3 ? nextRecord : 1 + static_cast<int64_t>(rng() % 3000);
      // At most the bytes there are to write.
      const int64_t n = std::min<int64_t>(1 + static_cast<int64_t>(rng() % 84), static_cast<int64_t>(data.size()));
      ASSERT_EQ(WriteRecord(UnitLoads, record, data.data(), n), 1);
      direct.Write((record - 1) * 84, data.data(), n);
      nextRecord = record + 1;
    } else if (kind < 90) {  // record read
      const int64_t record = rng() % 2 ? nextRecord : 1 + static_cast<int64_t>(rng() % 3200);
      std::vector<unsigned char> got(84, 0xCD);
      const int whole = ReadRecord(UnitLoads, record, got.data(), 84);
      const std::vector<unsigned char> expect = direct.Read((record - 1) * 84, 84);
      ASSERT_EQ(got, expect);
      EXPECT_EQ(whole, (record - 1) * 84 + 84 <= static_cast<int64_t>(direct.bytes.size()) ? 1 : 0);
      nextRecord = record + 1;
    } else if (kind < 97) {  // listing lines
      const std::string line = "line " + std::to_string(op);
      if (rng() % 2) {
        WriteUnitLine(UnitListing, line.c_str());
      } else {
        UnitPrintf(UnitListing, "%s\n", line.c_str());
      }
      listing += line + "\n";
    } else {  // someone moves the streams behind the units' backs
      std::fseek(UnitFile(UnitNodalStresses), static_cast<long>(rng() % 1000), SEEK_SET);
      std::fseek(UnitFile(UnitLoads), 0, SEEK_END);
      std::fseek(UnitFile(UnitListing), 0, SEEK_SET);
    }
  }
  CloseBlockFile(UnitNodalStresses);
  CloseUnit(UnitLoads);
  CloseUnit(UnitListing);
  auto onDisk = [&](const char* name) {
    const std::string text = ReadText(Folder + "/" + name);
    return std::vector<unsigned char>(text.begin(), text.end());
  };
  EXPECT_TRUE(onDisk("qz_ana_z.NDR") == block.bytes);
  EXPECT_TRUE(onDisk("qz_ana_z.LDS") == direct.bytes);
  EXPECT_EQ(ReadText(Folder + "/qz_ana_z.OUT"), listing);
}

TEST_F(BlockFileTest, DiskSpaceFile) {
  EngineFolder = Folder;
  ResetEngineWindow();
  WriteText(Folder + "/dspace.dat", "1234,5678\n");
  int a = 0, b = 0, free = 0;
  ReadDiskSpace(a, b, free);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(free, 1234);
}

// ---- progress -------------------------------------------------------------------------

TEST(Progress, LargeCountsMoveTheBarEveryDivisorSteps) {
  ResetEngineWindow();
  StartProgress(250);
  EXPECT_EQ(ProgressState.Divisor, 2);
  EXPECT_EQ(ProgressState.Range, 125);
  for (int i = 0; i < 125; ++i) StepProgress();
  EXPECT_EQ(ProgressState.Position, 62);
  EXPECT_EQ(ProgressState.LastPercent, 50);
  StartProgress(100);
  EXPECT_EQ(ProgressState.Divisor, 1);
  StepProgress();
  EXPECT_EQ(ProgressState.Position, 1);
  StartProgress(0);
  StepProgress();   // no division by zero
  DestroyProgress();
  EXPECT_EQ(ProgressState.Active, 0);
  ResetEngineWindow();
}

// ---- whole runs -----------------------------------------------------------------------

class WholeRun : public EngineRun {};

TEST_F(WholeRun, TitleOnlyInputRenamesListingAndInputAndSucceeds) {
  WriteHandOff();
  WriteInput("*TITLE\n*END\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Output.find("ANALYSIS Success."), std::string::npos);
  EXPECT_NE(Output.find("Project Name:   " + Project), std::string::npos);
  EXPECT_TRUE(os::FileExists(Project + ".OUT"));
  EXPECT_TRUE(os::FileExists(Project + ".QEL"));
  EXPECT_EQ(ReadText(Project + ".QEL"), "*TITLE\n*END\n");
  EXPECT_FALSE(os::FileExists(Folder + "/qz_ana_z.qel"));
  EXPECT_FALSE(os::FileExists(Folder + "/qz_ana_z.OUT"));
  // The scratch load files of the run are deleted, not renamed; nothing nonlinear is left.
  EXPECT_FALSE(os::FileExists(Project + ".PRE"));
  EXPECT_FALSE(os::FileExists(Project + ".HFC"));
  EXPECT_FALSE(os::FileExists(Project + ".T0"));
  const std::string listing = Listing();
  EXPECT_NE(listing.find("QZ ANALYZER"), std::string::npos);
  EXPECT_NE(listing.find("E C H O    O F    T H E    I N P U T    F I L E"), std::string::npos);
  EXPECT_NE(listing.find("T I T L E    O F   T H E    P R O B L E M"), std::string::npos);
}

TEST_F(WholeRun, MissingInputFileStopsWithAnalysisError) {
  WriteHandOff();
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Output.find("STOP: error occurs:  STOP - Input file does not exist"), std::string::npos);
  EXPECT_NE(Output.find("ANALYSIS Error"), std::string::npos);
  EXPECT_EQ(Output.find("ANALYSIS Success."), std::string::npos);
  // The stop is also the last message of the sizing file.
  EXPECT_NE(ReadText(Folder + "/SYS0001.000").find(" STOP - Input file does not exist"), std::string::npos);
}

TEST_F(WholeRun, TheProgramExitsWithStatusOneOnAStop) {
  // The real program, started as the main program starts it, in its folder.
  WriteHandOff();
  const std::string program = std::string(QEL_PROGRAM_DIR) + "/qzana";
  long pid = os::StartProgram({program, "--headless"}, Folder);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(os::WaitProgram(pid), 1);
  WriteHandOff();   // the stop message replaced the lines after line 1
  // A model with nothing to solve stops too; one bar pulled at its end is solved.
  WriteInput("*TITLE\nexit status\n*END\n");
  pid = os::StartProgram({program, "--headless"}, Folder);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(os::WaitProgram(pid), 1);
  WriteHandOff();
  WriteInput("*TITLE\nexit status\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
             "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n*MPROP,1,0\n100,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n"
             "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,1,0,0,0,0,0,0,0\n*END\n");
  pid = os::StartProgram({program, "--headless"}, Folder);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(os::WaitProgram(pid), 0);
  EXPECT_TRUE(os::FileExists(Project + ".OUT"));
}

TEST_F(WholeRun, MissingSizingFileClosesWithoutAnalysis) {
  WriteText(Folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + Project + "\n0\n");
  WriteInput("*TITLE\n*END\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Output.find("ANALYSIS"), std::string::npos);   // no end box
  EXPECT_FALSE(os::FileExists(Project + ".OUT"));
}

TEST_F(WholeRun, ProjectNamesThatCannotHoldResultsLeaveThemInPlace) {
  WriteHandOff();
  WriteInput("*TITLE\n*END\n");
  // A project name longer than a line of the hand-off file may hold.
  const std::string longName = Folder + "/" + std::string(240, 'p');
  WriteText(Folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + longName + "\n0\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Output.find("Project name exceeds the limit"), std::string::npos);
  EXPECT_TRUE(os::FileExists(Folder + "/qz_ana_z.OUT"));

  // No "ANINP" at the end: the results stay under "qz_ana_z", the end box still comes.
  std::remove((Folder + "/qz_ana_z.OUT").c_str());
  WriteText(Folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + Project + "\n0\n");
  WriteInput("*TITLE\n*END\n");
  AnalysisDriverEntry = [](WorkArrayPartitionRecord& areas) {
    InputArraysRecord arrays;
    InputArraysFromPartition(areas, arrays);
    ReadInputFile(arrays);
    std::remove(ExistingEnginePath("ANINP").c_str());
    EndOfRun();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Output.find("ANALYSIS Success."), std::string::npos);
  EXPECT_TRUE(os::FileExists(Folder + "/qz_ana_z.OUT"));
  EXPECT_FALSE(os::FileExists(Project + ".OUT"));
}

TEST_F(WholeRun, NonlinearRestartFileIsCopiedWithTheStepNumber) {
  WriteHandOff();
  WriteText(Folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + Project + "\n3\n");
  WriteInput("*TITLE\n*END\n");
  AnalysisDriverEntry = [](WorkArrayPartitionRecord& areas) {
    InputArraysRecord arrays;
    InputArraysFromPartition(areas, arrays);
    ReadInputFile(arrays);
    int err = 0;
    OpenBlockFile("TMP.NLD", UnitNonlinearRestart, err);
    const int32_t word = 77;
    WriteBlock(UnitNonlinearRestart, &word, 1, 4);
    EndOfRun();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(os::FileExists(Project + ".T3"));
  EXPECT_FALSE(os::FileExists(Folder + "/TMP.NLD"));
}

TEST_F(WholeRun, ReportedFactorisationFailureEndsInAnalysisError) {
  WriteHandOff();
  WriteInput("*TITLE\n*END\n");
  AnalysisDriverEntry = [](WorkArrayPartitionRecord& areas) {
    InputArraysRecord arrays;
    InputArraysFromPartition(areas, arrays);
    ReadInputFile(arrays);
    ReportAnalysisError();
    EndOfRun();
  };
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Output.find("Analysis ERROR Report"), std::string::npos);
  EXPECT_NE(Output.find("ANALYSIS Error"), std::string::npos);
}

TEST_F(WholeRun, CancelledRunEndsWithoutRenaming) {
  WriteHandOff();
  WriteInput("*TITLE\n*END\n");
  AnalysisDriverEntry = [](WorkArrayPartitionRecord& areas) {
    InputArraysRecord arrays;
    InputArraysFromPartition(areas, arrays);
    ReadInputFile(arrays);
    RequestWorkerCancel();   // as the window's Escape prompt answered Yes
    StepProgress();
    EndOfRun();
  };
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Output.find("ANALYSIS"), std::string::npos);
  EXPECT_FALSE(os::FileExists(Project + ".OUT"));
  EXPECT_TRUE(os::FileExists(Folder + "/qz_ana_z.OUT"));
}

}  // namespace

// The window shell on the window layer (its headless backend records what is shown).
namespace {

class WindowRun : public EngineRun {};

TEST_F(WindowRun, StatusLinesGoToTheListAndBoxesAreShown) {
  ui::ResetUi();
  ui::StartOptions start;
  start.headless = 1;
  ASSERT_EQ(ui::StartUi(start), 1);
  WriteHandOff();
  WriteInput("*TITLE\nwindow\n*END\n");
  EngineRunOptions options;
  options.Folder = Folder;
  options.Headless = 0;
  EXPECT_EQ(RunEngine(options), 0);
  EXPECT_GE(ui::FindRecord("PREPARING ANALYSIS DATA"), 0);
  EXPECT_GE(ui::FindRecord("ANALYSIS Success."), 0);
  // A stop shows its box and ends in "ANALYSIS Error".
  ui::ClearRecord();
  std::remove((Folder + "/qz_ana_z.qel").c_str());
  std::remove((Project + ".QEL").c_str());
  WriteHandOff();
  EXPECT_EQ(RunEngine(options), 1);
  EXPECT_GE(ui::FindRecord("STOP: error occurs"), 0);
  EXPECT_GE(ui::FindRecord("ANALYSIS Error"), 0);
  ui::StopUi();
  ui::ResetUi();
}

}  // namespace
