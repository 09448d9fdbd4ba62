// The engine's side of the engine start tests, kept apart from the main program's headers (the
// two programs share no declarations): one whole engine run in a program folder.
#pragma once

#include <string>

namespace analysistest {

// Runs the engine with its full analysis driver on the hand-off files of `folder`, as the
// started program would. Returns the engine's exit status (0 "ANALYSIS Success.").
int RunEngineInFolder(const std::string& folder, std::string* capture);

}  // namespace analysistest
