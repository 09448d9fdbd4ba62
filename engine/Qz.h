// The analysis driver: one whole analysis on the work areas, from the input file to the
// listing, the result files and the end of the run.
#pragma once

#include "engine/fmain.h"

// Runs the analysis; never returns (every run ends in EndOfRun).
[[noreturn]] void AnalysisDriver(WorkArrayPartitionRecord& areas);
// The listing's "C O N T R O L  I N F O R M A T I O N" block of the counts and flags read.
void PrintControlInformation();
// Makes AnalysisDriver the engine's driver and plugs the load reader into the input reader.
void InstallAnalysisDriver();

// Time stamps of the run (seconds), 0 when not taken: start, end of input, end of stiffness
// formation, end of factorisation, end of the solutions, end of the nonlinear analysis.
struct DriverTimesRecord {
  double Stamp[7] = {};
  int Taken[7] = {};
};
extern DriverTimesRecord DriverTimes;
