// The main program's side of the read-back tests, kept apart from the engine's headers (the
// two programs share no declarations): the "*TITLE" block that a typed analysis line leaves.
#pragma once

#include <string>

namespace analysistest {

// Runs the typed lines (after a reset of the command state and the control record, with the
// given unit system) and returns the "*TITLE" block that WriteTitleSection writes for them;
// empty when a line was refused.
std::string TitleBlockOfLines(const std::string& folder, const char* const* lines, int count,
                              int unitSystem);

}  // namespace analysistest
