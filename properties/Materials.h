// What the rest of the program uses of the material and geometric property groups: the records
// and commands, the material library, the purges and the services of other areas they call.
#pragma once

#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
