// The analysis input file of each example, opened alone as a project (File > Open of its
// ".QEL") in a fresh program, is written again from the rebuilt tables byte for byte; and a
// re-run from that program (Analysis > Static) writes the file from the tables, starts the
// engine on it and gets the first run's answer.
#include "analysis/EngineStart.h"
#include "analysis/InputFile.h"
#include "analysis/QelReader.h"
#include "e2e_fixture.h"
#include "shell/ProjectCommands.h"

namespace e2e {
namespace {

// The listing from the first displacement table on, without the lines that tell the run's
// time: the engine's answer.
std::string Answer(const std::string& listing) {
  const std::size_t at = listing.find("D I S P L A C E M E N T");
  if (at == std::string::npos) return std::string();
  std::string out;
  for (const std::string& line : Lines(listing.substr(at)))
    if (line.find("T I M E") == std::string::npos && line.find("TIME") == std::string::npos &&
        line.find(". . .") == std::string::npos)
      out += line + "\n";
  return out;
}

class QelRoundTrip : public ExampleRun {};

TEST_F(QelRoundTrip, ExamplesAreWrittenAgainFromTheirRebuiltTables) {
  namespace fs = std::filesystem;
  for (const char* name : ExampleNames) {
    SCOPED_TRACE(name);
    CopyExample(name);
    ASSERT_EQ(RunQel(std::string("examples/") + name + ".script"), 0) << record;
    ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
    const std::string first = ReadFile(Base(name) + ".QEL");
    const std::string firstAnswer = Answer(ReadFile(Base(name) + ".OUT"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(firstAnswer.empty());

    // The ".QEL" alone in a folder of its own: a project that is nothing but its input file.
    const std::string again = Path(std::string("again/") + name);
    fs::create_directories(again);
    fs::copy_file(Base(name) + ".QEL", again + "/" + name + ".QEL");

    // A fresh program in this process opens it through File > Open and writes the input
    // file from what it rebuilt.
    StartInProcess();
    ASSERT_EQ(ui::AddScriptLine(("file " + again + "/" + name + ".QEL").c_str()), 1);
    ASSERT_EQ(FileMenu(101), 1);
    EXPECT_EQ(InputFileMode, 2);
    ASSERT_EQ(QelModelRewritable(), 1);
    for (int i = 0; i < MessageListCount(); ++i)
      EXPECT_EQ(std::string(MessageListLine(i)).find("not read back"), std::string::npos)
          << MessageListLine(i);
    fs::remove(Path("qz_ana_z.QEL"));
    ASSERT_EQ(WriteAnalysisInput(), 1);
    EXPECT_EQ(ReadFile(Path("qz_ana_z.QEL")), first);
    StopInProcess();

    // The user's re-run: Analysis > Static on the opened file, in a program of its own.
    std::ofstream(Path("again.script")) << "menu 101\nfile again/" << name << "/" << name
                                        << ".QEL\nmenu 501\nwait-engine\nquit\n";
    ASSERT_EQ(RunQel("again.script"), 0) << record;
    EXPECT_FALSE(Recorded("list:", "does not hold every block")) << record;
    ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
    // The engine leaves its input under the project's name: the file written from the tables.
    EXPECT_EQ(ReadFile(again + "/" + name + ".QEL"), first);
    EXPECT_EQ(Answer(ReadFile(again + "/" + name + ".OUT")), firstAnswer);
    // The displacements and stresses themselves, as the result display reads them.
    for (const char* ext : {".DIS", ".NDR", ".EIN"}) {
      const std::string a = ReadFile(Base(name) + ext);
      EXPECT_FALSE(a.empty()) << ext;
      EXPECT_TRUE(a == ReadFile(again + "/" + name + ext)) << ext;
    }
  }
}

}  // namespace
}  // namespace e2e
