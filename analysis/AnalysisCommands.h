// The analysis commands (TITLE, STATIC, NSTATIC, STRESS, FREQUENCY, BUCKLING, DYNAMIC, SPEC,
// THERMAL, SEEPAGE, ELECTRIC), the Analysis menus and their handlers.
#pragma once

#include "platform/ui/ui.h"

// Executors of the command language: each reads its arguments through the getters and returns
// 1 when it stored the analysis, 0 when an argument was refused or a prompt cancelled. A
// refused command changes nothing: not the record, not AnalysisType (and the dispatcher then
// journals nothing).
int ExecTitle();
int ExecStatic();
int ExecNstatic();
int ExecStress();
int ExecFrequency();
int ExecBuckling();
int ExecDynamic();
int ExecSpec();
int ExecThermal();
int ExecSeepage();
int ExecElectric();

// Longest problem title kept; the engine prints 80 columns of a title line.
constexpr int MaxTitleLength = 80;

// Handlers of the analysis entries (PROCESS panel "ANALYSIS" and menu bar ids 501 to 510):
// the model check, the analysis dialog, its command line and the engine start
// (AnalysisDialogs.cpp). 1 once the engine start was called, 0 when the handler stopped before
// (a failed check, Cancel, or a command line its executor refused).
int TitleDialog();   // AnalysisType 12, then "TITLE"; a refused title restores AnalysisType
int StaticAnalysisDialog();
int NonlinearAnalysisDialog();
int DynaStressDialog();
int FrequencyAnalysisDialog();
int BucklingAnalysisDialog();
int DynamicAnalysisDialog();
int SpectrumAnalysisDialog();
int ThermalAnalysisDialog();
int SeepageAnalysisDialog();
int ElectricAnalysisDialog();

// Menu bar ids 501 to 510 to their handlers (500, the status report, is the listings').
int AnalysisMenuCommand(int id);
// A PROCESS panel click on an item of "ANALYSIS", by its label.
int AnalysisMenuAction(const char* itemLabel);
// Registers the eleven items of the PROCESS menu "ANALYSIS", in the panel's order. 1.
int BuildAnalysisMenu();
// Binds the executors to their keywords and the handlers to the menu-bar routes. 1.
int RegisterAnalysisCommands();

// The "Analysis" pop-up of the menu bars "MAIN" and "MAIN2" (ids 500 to 510), for whoever
// defines the bars.
extern const ui::MenuItemSpec AnalysisMenuBarItems[];
extern const int AnalysisMenuBarItemCount;
