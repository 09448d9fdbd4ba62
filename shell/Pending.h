// Stand-ins for the services of areas that build on the shell and have not landed yet. Each is
// the smallest form the shell's start-up, exit, journal and dispatcher need, under the name
// its owner will use; the owner replaces the definition in Pending.cpp (and the declaration
// here) with the real one. Services of the model tables, which are built beside the shell,
// carry a "Standin" prefix instead, so both can be linked until the calls are switched.
#pragma once

#include <cstdio>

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

// --- Mouse input, menu actions and PROCESS panels ---------------------------------------
struct MouseStateRecord {
  int X, Y;
  int Kind;          // 0 move, 1 left button down, 3 right button down
  int PendingChar;
  int KeyFlag;
};
extern MouseStateRecord MouseState;
extern int MenuPanelState;   // 0 normal, 100 closed state
int ConfirmExit();
int SetOperationMode(int mode);
int PrintMessageValue(const char* text, const char* value);
int OpenProcessMenu();
int LayoutMenuPanels();
int MenuPanelClick(int x, int y, int kind, int level);

// --- Graphics: device, palette, back buffer, view --------------------------------------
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
extern int InputFileMode;
extern int AnalysisType;
extern int UserViewFlag;
int FreeMeshTables();
int FreeQelLoadTable();
int ResetAutoModelling();
int Pause(int milliseconds);

// --- Help --------------------------------------------------------------------------------
int MenuSelectHelp(int id);
int ExitProcessHelpNotice();

// --- Model tables (built beside the shell: distinct names) ------------------------------
int ResetGeometryCounts();         // key point, curve, loop, surface, solid and feature counts
