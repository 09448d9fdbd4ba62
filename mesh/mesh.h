// What the rest of the program uses of the meshing area.
#pragma once

#include "mesh/AutoModel.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/CurveMesh.h"
#include "mesh/FreeTriangulation.h"
#include "mesh/MappedMesh.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "mesh/MidNodes.h"
#include "mesh/NodeMerge.h"
#include "mesh/SurfaceMesh.h"
#include "mesh/automatic/Mesher.h"
#include "mesh/brick/Brick.h"
