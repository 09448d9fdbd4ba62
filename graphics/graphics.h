// What the rest of the program uses of the graphics area.
#pragma once

#include "graphics/BcSymbols.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "graphics/ScreenImage.h"
#include "graphics/ShadedDraw.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
