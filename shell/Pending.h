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

// --- Projects and recent lists -----------------------------------------------------------
constexpr int ProjectNameSize = 200;
extern char ProjectName[ProjectNameSize];
extern char ProjectDialogFolder[260];   // initial folder of the project file dialogs
int AskSaveOnExit();
int StartupProject();
int WelcomeDialog();
int ReadRecentLists();
int AddToProjectList();
int SaveProject();
// Asks for a session file; fills `out` with the chosen path (and slot 2's result text).
int SessionFileDialog(char* out, int size);

// --- Graphics: device, palette, back buffer, view --------------------------------------
extern int ShadingScheme;   // 211 to 214; the constraint and curve-plot dialogs report to it
int CreateBackBuffer();
int DeleteBackBuffer();
int PaintFromBackBuffer();
int CreateLogicalPalette();
int LoadPaletteFile();
int UseScreenDevice();
int DrawBackground();
int ApplyColourScheme();
int RedrawView();
int SelectGraphicsWindow(int index);
int CloseTraceFiles();
int ExecClear();
int DeletePenTable();

// --- Menu bar commands and unit systems --------------------------------------------------
int InitMenuChecks();
int EditMenu(int id);
int UnitSystemMenu(int id);
int ShowUnitSystem();
int ShowUnitSystemName();
int WriteUnitSystemLine();
// Defines the menu bars "MAIN" and "MAIN2" when nobody has defined them.
int DefineMainMenus();

// --- Geometry history --------------------------------------------------------------------

// --- Sketch ------------------------------------------------------------------------------
extern int SketchMode;
extern int PickState;
int SketchCommandFilter(int id);

// --- Meshing, loads, analysis ------------------------------------------------------------
extern int AutoMeshMode;
extern int UserViewFlag;
int FreeMeshTables();         // mesh/CurveMesh.cpp
int FreeQelLoadTable();
int ResetAutoModelling();
int Pause(int milliseconds);

// --- Help --------------------------------------------------------------------------------
int MenuSelectHelp(int id);
int ExitProcessHelpNotice();

// --- Model tables (built beside the shell: distinct names) ------------------------------
int ResetGeometryCounts();         // key point, curve, loop, surface, solid and feature counts
