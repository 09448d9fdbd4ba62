// MODIFYMESH items driven as a user's session drives them: panel clicks and file answers.
#include <fstream>
#include <string>

#include "e2e_fixture.h"
#include "mesh/mesh.h"
#include "shell/Journal.h"

namespace e2e {
namespace {

class MeshEditPanelRun : public ExampleRun {
 protected:
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  std::string JournalText() {
    // The journal is still open in this process, so its buffered lines are flushed before the file
    // is read back; otherwise the latest commands could be missing.
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }
};

TEST_F(MeshEditPanelRun, GapAndNodeFilesThroughThePanelAreJournalled) {
  StartInProcess();
  for (int k = 0; k < 3; ++k) ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
  GapCount = 0;
  // The gap file numbers nodes from 1, the journal from 0: the pair "1 2" here comes back as "0,1"
  // in the GAP line checked below.
  std::ofstream(Path("gaps.txt")) << "# gaps\n1 1 2 0 0.5 0 0 0\n";
  std::ofstream(Path("nodes.txt")) << "#\n#The nodes in the project x saved.\n#\n3 1 2 3\n";
  Script("panel MODIFYMESH AddGapByFile\nfile " + Path("gaps.txt") +
         "\npanel MODIFYMESH AddNodeByFile\nfile " + Path("nodes.txt") + "\n");
  ASSERT_EQ(ElementGroupCount, 1);
  EXPECT_EQ(ElementGroupTable[0].ElementKind, 7);
  EXPECT_FLOAT_EQ(ElementGroupTable[0].Value2, 0.5f);
  // Three typed nodes and one from the file, which lands at index 3 with the last number of "3 1 2
  // 3" as its Z.
  ASSERT_EQ(NodeCount, 4);
  EXPECT_FLOAT_EQ(NodeTable[3].Z, 3.0f);
  const std::string j = JournalText();
  EXPECT_NE(j.find("GAP,1,0,1,0,0.5,0,0,0,"), std::string::npos) << j;
  EXPECT_NE(j.find("ANODE,1,2,3,"), std::string::npos) << j;
}

}  // namespace
}  // namespace e2e
