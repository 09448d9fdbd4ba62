// The main program's half of the read-back tests.
#include "readback_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/analysis.h"
#include "shell/shell.h"

namespace analysistest {

// The typed lines act on shared program state, so the resets run first and nothing from an earlier
// test reaches the block. WriteTitleSection prints to a FILE*, so the text goes through
// title_block.txt in the folder; a failed open or write also gives an empty string.
std::string TitleBlockOfLines(const std::string& folder, const char* const* lines, int count,
                              int unitSystem) {
  ResetCommandLine();
  ResetMessageList();
  ResetSettings();
  UnitSystem = unitSystem;
  ResetKeywordExecutors();
  ResetControlRecord();
  RegisterAnalysisCommands();
  for (int i = 0; i < count; ++i)
    if (!RunCommand(lines[i])) return "";
  const std::string path = folder + "/title_block.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return "";
  int ok = WriteTitleSection(f);
  std::fclose(f);
  ResetKeywordExecutors();
  if (!ok) return "";
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace analysistest
