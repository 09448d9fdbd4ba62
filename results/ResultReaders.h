// Readers of the engine's nodal result files: static and nonlinear displacements summed over
// the load-case combination, frequency and buckling mode shapes, dynamic time steps, and the
// time histories of chosen nodes for the XY graphs. Each returns 1 read (2 for the
// alternative displacement file), 0 refused; a refusal has been reported (or is silent where
// a missing file is expected) and leaves no result block behind.
#pragma once

#include <cstdint>

inline constexpr int HistoryNodeCapacity = 5;
inline constexpr double RadiansToHertz = 0.15915494;

// ResultKind 1: ".dis" (ResultSource 0) or ".nlu" (2), or "%s.VFD" when VfdResultFlag is 1.
int ReadDisplacement();
// Sums the combination's translations (rotations too in a FEMAP model) into the stress arrays
// that ReadStress has allocated; allocates nothing.
int ReadDisplacementForStress();
// History of one node (0-based) over every stored nonlinear step: slots 0..7 of stepCount.
int ReadNonlinearDisplacementSteps(int32_t node, int* stepCount);
// ResultKind 3: mode CurrentResultStep of ".eig".
int ReadFrequencyMode();
// The frequencies (Hz) of the stored modes, at most `capacity`; *count receives how many.
int ReadFrequencies(float* values, int capacity, int* count);
// ResultKind 4: case CurrentResultStep of ".buk".
int ReadBuckling();
// Critical load factors of cases 0..49 (0 for cases without a result).
int ReadBucklingFactors(float factors[50]);
// ResultKind 5: step CurrentResultStep of ".dys": displacement, velocity, acceleration X, Y, Z.
int ReadDynamic();
// The displacements of the dynamic stress step into slots 0..2 of the stress arrays.
int ReadDynamicStepDisplacement();
// One animation frame: the displacements X, Y, Z of step CurrentResultStep in slots 0..2.
int ReadDynamicFrames();
// Histories of up to 5 nodes (0-based) of variable 0..8 into HistoryArrays, time axis at 5.
int ReadDynamicNodeHistory(int startStep, int stepCount, int nodeCount, const int32_t* nodes,
                           int variable, float dt);
