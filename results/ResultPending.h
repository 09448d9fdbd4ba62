// Readers of the result display that later work builds (stress, shell layers, field results,
// reactions from the listing). LoadResult and the displacement reader already call them;
// ResultPending.cpp holds refusing stand-ins until the real readers replace them.
#pragma once

#include "results/StressReader.h" // ChooseShellLayer, ReadStress

// Thermal, seepage and electric readers; 1 read, 0 refused.
int ReadThermal();
int ReadSeepage();
int ReadElectric();
// Reads the reactions of the 0-based load case from the listing into slots 11 to 16.
int ReadForceBalance(int loadCase);
