// What the result commands share beside the displays: the dimension state of the model and the
// reset of the animation state. (The deformed shape, ClearScreen and the animation are in
// Animation.h.)
#pragma once

#include <cstdint>

#include "results/Animation.h"

// ModelDimensionState of the geometry: 3 for a plane model (no key point off z = 0 by more
// than 1e-5 and no solid), else 4.
int ModelDimensionStateOf();

void ResetResultCommandPending();
