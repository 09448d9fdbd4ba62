// Stand-ins for the services of areas that build on the shell and have not landed yet. Each is
// the smallest form the shell's start-up, exit, journal and dispatcher need, under the name
// its owner will use; the owner replaces the definition in Pending.cpp (and the declaration
// here) with the real one. Services of the model tables, which are built beside the shell,
// carry a "Standin" prefix instead, so both can be linked until the calls are switched.
#pragma once

#include <cstdio>

#include "analysis/ControlRecord.h"   // AnalysisType, InputFileMode
// Mouse input, the menu actions and the PROCESS panels have their own headers now; sources that
// found them here keep compiling.
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"

// --- Projects and recent lists: shell/ProjectCommands.h ----------------------------------
#include "shell/ProjectCommands.h"

// --- Graphics: device, palette, back buffer, view --------------------------------------
// The real ones (CreateBackBuffer, PaintFromBackBuffer, RedrawView, ExecClear, UserViewFlag...).
#include "graphics/graphics.h"

// --- Menu bar commands and unit systems: shell/MenuBar.h, shell/UnitSystems.h ------------
#include "shell/MenuBar.h"
#include "shell/UnitSystems.h"

// --- Geometry history --------------------------------------------------------------------

// --- Sketch: geometry/Sketch.h (SketchMode, PickState, SketchCommandFilter) ---------------
#include "geometry/Sketch.h"

// --- Meshing, loads, analysis ------------------------------------------------------------
#include "mesh/AutoModel.h"   // AutoMeshMode and the other automatic settings
int FreeMeshTables();         // mesh/CurveMesh.cpp
int FreeQelLoadTable();        // analysis/QelReader.cpp
int Pause(int milliseconds);

// --- Help --------------------------------------------------------------------------------

// --- Model tables (built beside the shell: distinct names) ------------------------------
int ResetGeometryCounts();         // key point, curve, loop, surface, solid and feature counts
