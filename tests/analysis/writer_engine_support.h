// The engine's side of the tests of the written input file, kept apart from the main program's
// headers (the two programs share no declarations): runs the engine on a written file.
#pragma once

#include <string>
#include <vector>

namespace writertest {

struct EngineRunResult {
  int Status = -1;
  std::string Capture, Listing;
  std::vector<unsigned char> Dis;
  // Global displacement component j (0..5) of node n in the first load case.
  double Displacement(int n, int j) const;
};

// Copies the input file `input` into `folder` as the engine's input, writes the hand-off
// files with the sizes line `sizes` (nodes, elements, equations, work array, blocks) and runs
// the engine there in-process with its full analysis driver (readOnly: the input reader
// alone, which lists the tables it read).
EngineRunResult RunEngineOnFile(const std::string& folder, const std::string& input,
                                const std::string& sizes, bool readOnly = false);

}  // namespace writertest
