// The results of a FEMAP model written back as neutral output blocks: File > "Save as FEM&AP
// file" on a model imported from a neutral file and solved by the engine.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/EngineStart.h"
#include "femap_engine_support.h"
#include "neutral_fixture.h"
#include "platform/os/os.h"
#include "results/ResultStore.h"

namespace neutraltest {
namespace {

class FemapExport : public NeutralImport {
 protected:
  static std::string RecordDump() {
    std::string all;
    for (const std::string& l : ui::RecordLines()) all += l + "\n";
    return all;
  }
  static std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::string Exported() const { return graphicstest::ReadFile(std::string(ProjectName) + ".neu"); }
  std::string WorkFile() const { return os::JoinPath(HandOffFolder(), "sys0002.neu"); }

  // One unit brick, FEMAP node ids 101 to 108, the bottom face fixed and the top face pulled
  // up with 1000 at each corner; solved by the engine under the project's name.
  std::string ImportAndSolveBrick() {
    std::vector<std::string> nodes;
    const double xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) nodes.push_back(Node(101 + i, xyz[i][0], xyz[i][1], xyz[i][2]));
    std::vector<std::string> fixed;
    for (int i = 0; i < 4; ++i) fixed.push_back(std::to_string(101 + i) + ",1,0,1,1,1,1,1,1,0,");
    std::vector<std::string> set(21, "0,0,0,");
    set[0] = "1,";
    set[1] = "PULL";
    set[2] = "0,0.,0,0,0,";
    for (int i = 4; i < 8; ++i) {
      const std::vector<std::string> entry = {std::to_string(101 + i) + ",1,0,0,0,0,0,", "1,1,1,",
                                              "0.,0.,1000.,0.,0.,", "0,0,0,0,0,", "0,0,0,",
                                              "0,0,0,", "0.,0.,0.,"};
      Append(&set, entry);
    }
    for (int i = 0; i < 4; ++i) set.push_back("-1,0,0,0,0,0,0,");
    const std::string model = Header() + Block(401, Material401(1, 2.0e5, 0.3, 32)) +
                              Block(402, Property(1, 1, 25, {1.0})) + Block(403, nodes) +
                              Block(404, Element(1, 1, 25, 8, {101, 102, 103, 104, 105, 106, 107, 108})) +
                              Block(506, ConstraintSet(1, fixed)) + Block(507, set);
    const std::string path = Import(model, "job");
    std::istringstream run(graphicstest::ReadFile(Path("SYS0001.000")));
    int n = 0, e = 0, eq = 0;
    run >> n >> e >> eq;
    const std::string sizes =
        std::to_string(n) + "," + std::to_string(e) + "," + std::to_string(eq) + ",400000,8";
    const FemapEngineRun r = RunEngineOnFemapInput(
        Path("engine"), graphicstest::ReadFile(Path("qz_ana_z.QEL")), sizes);
    EXPECT_EQ(r.Status, 0) << r.Capture;
    // The engine wrote its results beside its own folder's project: they go to the project.
    for (const auto& f : std::filesystem::directory_iterator(Path("engine"))) {
      const std::string name = f.path().filename().string();
      if (name.rfind("model.", 0) == 0)
        std::filesystem::copy_file(f.path(), std::string(ProjectName) + name.substr(5),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return graphicstest::ReadFile(path);
  }
  void Export(const std::string& answer) {
    Script("menu 112");
    Script(answer);
    ui::RunScriptToEnd();
  }
};

TEST_F(FemapExport, StaticResultsOfASolidFollowTheImportedFile) {
  const std::string imported = ImportAndSolveBrick();
  Export("answer TESTDLG_FEMAPOUT OK 211=1 102=1 112=1 \"110=Brick pull\"");
  const std::string text = Exported();
  ASSERT_FALSE(text.empty()) << RecordDump();
  // The imported file, byte for byte, then the output set.
  ASSERT_EQ(text.compare(0, imported.size(), imported), 0);
  const std::vector<std::string> tail = LinesOf(text.substr(imported.size()));
  const std::vector<std::string> set = {"   -1", "   450", "1,", "Brick pull", "9,1,", "0,", "1,",
                                        "<NULL>", "   -1", "   -1", "   451"};
  ASSERT_GE(tail.size(), set.size());
  EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + long(set.size())), set);
  EXPECT_EQ(tail.back(), "   -1");
  // Total translation and the solid's Von Mises id; nothing else was checked.
  const std::vector<std::string> total = OutputVector(tail, 1);
  ASSERT_EQ(total.size(), 7u + 8u + 1u) << text;
  EXPECT_EQ(total[1], "Total Translation");
  EXPECT_EQ(total[3], "2,3,4,0,0,0,0,0,0,0,");
  EXPECT_EQ(total[6], "1,1,1,");
  // The data lines carry the FEMAP ids; the fixed nodes do not move, the top ones do.
  for (int i = 0; i < 8; ++i) {
    const std::string& line = total[7 + std::size_t(i)];
    EXPECT_EQ(line.rfind(std::to_string(101 + i) + ",", 0), 0u) << line;
    const double v = std::stod(line.substr(line.find(',') + 1));
    if (i < 4)
      EXPECT_EQ(v, 0.0) << line;
    else
      EXPECT_GT(v, 0.0) << line;
  }
  // The extremes: the first fixed node holds the minimum (0), a top node the maximum.
  int lo = 0, hi = 0, kind = 0, seven = 0;
  ASSERT_EQ(std::sscanf(total[5].c_str(), "%d,%d,%d,%d,", &lo, &hi, &kind, &seven), 4);
  EXPECT_EQ(lo, 101);
  EXPECT_GE(hi, 105);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(seven, 7);
  const std::vector<std::string> vonMises = OutputVector(tail, 60031);
  ASSERT_FALSE(vonMises.empty()) << text;
  EXPECT_EQ(vonMises[1], "Von Mises Stress");
  EXPECT_EQ(vonMises[5], "101,105,4,7,");   // lowest at the bottom, highest at the top
  EXPECT_TRUE(OutputVector(tail, 2).empty());
  EXPECT_TRUE(OutputVector(tail, 11).empty());   // the small stress ids are for models not solid
  // The work file is gone and the user was told where the results are.
  EXPECT_FALSE(std::filesystem::exists(WorkFile()));
  EXPECT_TRUE(BoxShown("String_test|The results are saved into FEMAP neutral file " +
                       std::string(ProjectName) + ".neu"))
      << RecordDump();
}

// A project named after the neutral file it came from: the export writes a new file beside
// the imported one, which stays as it was, and the box names the file written.
TEST_F(FemapExport, TheImportedFileIsNeverOverwritten) {
  ImportAndSolveBrick();
  const std::string imported = graphicstest::ReadFile(Path("model.neu"));
  // The project takes the neutral file's own name.
  const std::string job = std::filesystem::path(ProjectName).filename().string() + ".";
  for (const auto& f : std::filesystem::directory_iterator(Path(""))) {
    const std::string name = f.path().filename().string();
    if (name.rfind(job, 0) == 0) std::filesystem::rename(f.path(), Path(("model." + name.substr(job.size())).c_str()));
  }
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("model").c_str());
  Export("answer TESTDLG_FEMAPOUT OK 211=1 102=1 \"110=Brick pull\"");
  EXPECT_EQ(graphicstest::ReadFile(Path("model.neu")), imported);
  const std::string written = graphicstest::ReadFile(Path("model-results.neu"));
  ASSERT_GT(written.size(), imported.size()) << RecordDump();
  EXPECT_EQ(written.compare(0, imported.size(), imported), 0);
  EXPECT_TRUE(BoxShown("String_test|The results are saved into FEMAP neutral file " + Path("model-results.neu")))
      << RecordDump();
}

TEST_F(FemapExport, RefusalsWriteNothing) {
  // Not a FEMAP model: message 135, no file.
  Script("menu 112");
  ui::RunScriptToEnd();
  EXPECT_NE(RecordDump().find("not in FEMAP format"), std::string::npos) << RecordDump();

  ImportAndSolveBrick();
  const std::string neu = std::string(ProjectName) + ".neu";
  struct Case {
    const char* name;
    const char* answer;
    const char* box;   // the box shown, "" none
  };
  const std::vector<Case> cases = {
      {"cancelled", "answer TESTDLG_FEMAPOUT Cancel", ""},
      {"no analysis type", "answer TESTDLG_FEMAPOUT OK 211=0 102=1", "String_test|Analysis type doesn't define!"},
      // A frequency export of a model that was not solved for frequencies: nothing loads.
      {"no such result", "answer TESTDLG_FEMAPOUT OK 213=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ClearRecord();
    Export(c.answer);
    EXPECT_FALSE(std::filesystem::exists(neu));
    EXPECT_FALSE(std::filesystem::exists(WorkFile()));
    if (*c.box) {
      EXPECT_TRUE(BoxShown(c.box)) << RecordDump();
    }
  }
  // An older export stays whole when the echo of the import is gone.
  std::ofstream(neu) << "older\n";
  std::filesystem::remove(std::string(ProjectName) + ".ech");
  Export("answer TESTDLG_FEMAPOUT OK 211=1 102=1");
  EXPECT_EQ(graphicstest::ReadFile(neu), "older\n");
  EXPECT_FALSE(std::filesystem::exists(WorkFile()));
  EXPECT_TRUE(PrintedPart("echo of the imported neutral file")) << RecordDump();
}

}  // namespace
}  // namespace neutraltest
