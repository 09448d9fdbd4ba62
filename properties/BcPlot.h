// Showing, clearing and deleting the symbols and records of the boundary conditions and loads:
// the plot routines per physics, the redraw of the shown records, the clear handlers, the
// delete executors and their picking menus, INIUNDO and the top/bottom choice of a shell side.
#pragma once

#include <cstdint>

// The BcKind of the last plot or picking delete (99 all kinds of a menu). Kept in the display
// state of the project's STA file.
extern int32_t& BcPlotKind;
// Running number of the areas whose records were made together (the STA file's word).
extern int32_t& AreaIdCounter;

// Plot routines: draw over what the window shows the records of the physics' kinds equal to
// `kind` (99 every kind of the list), then the matching entries of QelLoadTable while
// InputFileMode is 2. BcPlotKind := kind. Return 1.
int PlotStructuralLoads(int window, int kind);   // 4, 5, 23, 6
int PlotThermalBcs(int window, int kind);        // 9 to 14
int PlotSeepageBcs(int window, int kind);        // 15, 17, 18, 16
int PlotElectricBcs(int window, int kind);       // 19, 20, 22, 21
int PlotConstraintKinds(int window, int kind);   // 1 and 2
int PlotDynamicKind(int window, int kind);       // 39

// Clears the current window and draws the surfaces, then every record and initial condition
// whose shown flag is set. Returns 1.
int RedrawBcLoads();
// Shown flag of every BC/load record to 0. Returns 1.
int ClearAllBcShownFlags();

// PROCESS panel handlers (the label is not used). Plots: 1, 0 when the menu is quit.
int PlotConstraints(const char* label);
int PlotMultiConstraints(const char* label);
int PlotDynamicLoads(const char* label);
int PlotStructuralLoadsMenu(const char* label);
int PlotThermalBcsMenu(const char* label);
int PlotSeepageBcsMenu(const char* label);
int PlotElectricBcsMenu(const char* label);
int PlotInitialConditionsMenu(const char* label);
// Clears: the shown flags of the handler's kinds go to 0, the other shown records are drawn
// again over the redrawn mesh. Return 1.
int ClearShownConstraints(const char* label);
int ClearShownMultiConstraints(const char* label);
int ClearShownDynamicLoads(const char* label);
int ClearShownStructuralLoads(const char* label);
int ClearShownThermalBcs(const char* label);
int ClearShownSeepageBcs(const char* label);
int ClearShownElectricBcs(const char* label);
int ClearShownInitialConditions(const char* label);
// ("INITIAL", "Undo"): INIUNDO; 0 without initial conditions.
int UndoInitialCondition(const char* label);

// Keyword executors: CNSTCLR, LOADCLR, INIUNDO.
int ExecCnstclr();
int ExecLoadclr();
int ExecIniundo();

// Which side of a shell surface a pressure, convection or radiation acts on: side 0 when the
// surface's mesh is not a whole-part shell mesh (no dialog), else 5 "Top" or 4 "Bottom" from
// the dialog. 0 when the dialog is cancelled, else 1.
int TopBottomDialog(int surface, int* side);

// ---------------------------------------------------------------------------------------------
// Deleting

// RemoveBcRecord, then RedrawBcLoads. Returns 0.
int RemoveBcRecordAndRedraw(int32_t index);
// 1 when a record of the kind exists; else "This type of BC/Load doesn't exist", the redraw, 0.
int HasBcKind(int kind);
// 1 when a record with the kind, entity type and index exists; else message 20 and 0.
int HasEntityRecord(int kind, int entityType, int32_t entityIndex);
// DLCASE: every force, pressure, structural temperature and gravity of the load case goes in
// one pass that keeps the order of the others. Returns the number removed.
int DeleteLoadCaseRecords(int loadCase);

// Panel handlers of the deletes.
int DeleteStructuralLoadsMenu(const char* label);
int DeleteThermalBcsMenu(const char* label);
int DeleteSeepageBcsMenu(const char* label);
int DeleteElectricBcsMenu(const char* label);
int DeleteConstraintsMenu(const char* label);
int DeleteDynamicLoadsMenu(const char* label);
int DeleteMultiConstraintsMenu(const char* label);

// Binds the keywords, the panel handlers and the service slots of this file set. Returns 1.
int RegisterBcPlotActions();
