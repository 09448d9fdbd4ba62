// The engine run on an input file written by the main program, kept apart from the main
// program's headers (the two programs share no declarations).
#pragma once

#include <string>
#include <vector>

namespace neutraltest {

struct FemapEngineRun {
  int Status = -1;
  std::string Capture;
  std::vector<unsigned char> Dis;
  // Global displacement component j (0..5) of node n (1-based) in load case k (1-based).
  double Displacement(int k, int n, int j) const;
};

// Runs the engine in-process in `folder` (made when missing) on `input` with the sizes line.
FemapEngineRun RunEngineOnFemapInput(const std::string& folder, const std::string& input,
                                     const std::string& sizes);

}  // namespace neutraltest
