// What the rest of the program uses of the meshing area.
#pragma once

#include "mesh/CurveMesh.h"
#include "mesh/FreeTriangulation.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MidNodes.h"
#include "mesh/SurfaceMesh.h"
