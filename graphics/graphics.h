// What the rest of the program uses of the graphics area.
#pragma once

#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
