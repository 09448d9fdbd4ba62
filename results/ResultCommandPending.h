// What the result commands need of result display work that has not landed yet: the analysis
// status report and the result list. Each answers with a clear line saying that the display is not available yet,
// and is replaced when its work lands. (The deformed shape, ClearScreen and the animation are
// in Animation.h.)
#pragma once

#include <cstdint>

#include "results/Animation.h"

// ModelDimensionState of the geometry: 3 for a plane model (no key point off z = 0 by more
// than 1e-5 and no solid), else 4.
int ModelDimensionStateOf();

// ---- Displays of later work (each prints what is missing and returns 0) ----

int ListResultsCommand();

void ResetResultCommandPending();
