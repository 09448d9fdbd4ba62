// What the solver parts use of the engine shell: block files, units, status and progress.
#pragma once

#include "engine/Window.h"
#include "engine/fmain.h"
#include "engine/util.h"
