// What the rest of the program uses of the geometry modelling area.
#pragma once

#include "geometry/Chaining.h"
#include "geometry/Features.h"
#include "geometry/History.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/GeometryCommands.h"
#include "geometry/Profile.h"
#include "geometry/Sketch.h"
