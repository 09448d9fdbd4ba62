// The engine's side of the end-to-end tests of the input file sections, kept apart from the
// main program's headers (the two programs share no declarations): runs the engine on one
// input file in a folder and hands back its listing and displacement file.
#pragma once

#include <string>
#include <vector>

namespace analysistest {

struct EngineRunOutcome {
  int Status = -1;
  std::string Capture, Listing;
  std::vector<unsigned char> Dis;
  std::vector<unsigned char> Dys;   // the dynamic result file, when the run made one
  // Global displacement component j (0..5) of node n in the block of case index k (1-based).
  double Displacement(int k, int n, int j) const;
};

// Writes the hand-off files and `input` as "qz_ana_z.QEL" into `folder` (made when missing)
// and runs the engine there in-process with the sizes line `sizes` (nodes, elements, ...) and
// its full analysis driver (readOnly: the input reader alone, which lists the tables it read).
EngineRunOutcome RunEngineOnInput(const std::string& folder, const std::string& input,
                                  const std::string& sizes, bool readOnly = false);

// What the engine's input reader made of the curve and initial-condition sections.
struct EngineCurveReadBack {
  int Status = -1;
  std::string Capture;
  // Per time curve 1..30: its point count (-7 harmonic) and its values Y (X for harmonic),
  // 1-based places.
  std::vector<int> TimePoints;
  std::vector<std::vector<double>> TimeValues, TimeX;
  std::vector<int> SpectrumPoints;   // 1..2
  std::vector<double> SpectrumDamping;
  std::vector<std::vector<double>> SpectrumValues;
  std::vector<int> ConductivityPoints, SpecificHeatPoints;   // materials 1..99
  std::vector<std::vector<double>> SpecificHeatValues;
  std::vector<double> InitialDisplacements, InitialVelocities;   // three per node
};

// Runs only the engine's input reader on `input` in `folder`.
EngineCurveReadBack ReadCurvesBack(const std::string& folder, const std::string& input,
                                   const std::string& sizes);

// The numbers that follow `label` on every listing line that holds it.
std::vector<std::vector<double>> ListingRows(const std::string& listing, const std::string& label);

}  // namespace analysistest
