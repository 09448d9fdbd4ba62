// Defining constraints and structural loads from the BC/Load panels, the loads over an area
// dragged on a meshed surface, and the nodal heat read from a heat table file.
//
// Every handler composes one command line per picked entity and runs it with RunCommand, so
// the executors check the operands and the journal can make the same records again.
#pragma once

#include <cstdint>

// The value the FORCE menu offers in its force prompt: the last one typed (0 at start).
extern float MenuForceValue;
void ResetBcDefineState();

// A number typed in a dialog field; an empty field gives `def`. 0 with a message when the text
// is not a number.
int ReadDialogValue(const char* text, double def, float* out);

// PROCESS panel handlers (the label is not used). 1 done; 0 refused, quit or cancelled.
int DefineConstraint(const char* label);
int DefineDynamicDisplacement(const char* label);
int DefineMultipleConstraint(const char* label);
int DefineForce(const char* label);
int DefinePressure(const char* label);
int DefineVaryingPressure(const char* label);
int DefineGravity(const char* label);
int DefineCentrifugal(const char* label);
int DefineTemperatureLoad(const char* label);
// ("THERMAL", "NHeatByFile") and ("THERMAL", "PlotFlashArea").
int NodalHeatFromFile(const char* label);
int PlotFlashArea(const char* label);

// "TestDlg_VaryPress" for the picked entity: vary direction X + 2 Y + 4 Z, the starting and
// ending pressure and the reference centre. 1 OK, 0 cancelled.
int VaryingPressureDialog(int entity, int* vary, float* start, float* end, float* centre);
// Fields 102 to 107 of "TestDlg_centrif" default to "0.0".
int CentrifugalDialogDefaults();

// The surface of an area command: the only surface of the model, else the one typed in
// "Input Surface Number =". It must exist and be meshed. The 0-based surface, or -1 with the
// refusal printed (or the prompt cancelled).
int ChooseAreaSurface();
// 1 when the surface exists (not deleted) and has nodes; else its refusal text and 0.
int CheckAreaSurface(int surface);

// The area dialogs. Shape 0 rectangle, 1 circle, 2 ring. 1 OK, 0 cancelled.
int AreaForceDialog(int* shape, int* eachNode, float* value);
// Form 1 "TESTDLG_AREANHEAT" (shape, each-node box, heat); form 2 "TESTDLG_AREACNST" (shape
// only).
int AreaHeatDialog(int* shape, int* eachNode, float* value, int form);

// The area routines: the user drags a rectangle, a circle or (forces) a ring over the surface
// in the window; every surface node inside gets one FORCE, NHEAT or CNST line tagged with
// AreaIdCounter. They repeat while RepeatFlag is 1. 1 after an area, 0 when cancelled.
int ForceOnArea(int surface, int direction);
int NodalHeatOnArea(int surface);
int ConstraintOnArea(int surface, int direction, float value);

// The heat table file: the shifts, the surface number and at most HeatTableRowLimit rows.
constexpr int HeatTableRowLimit = 50;
struct HeatTableRow {
    char Label;
    float X1, Y1, X2, Y2;
    float Heat;
};
struct HeatTable {
    float ShiftX, ShiftY;
    int Surface;       // as written (1-based; below 1: pick it)
    int RowCount;
    int RowsLeftOut;   // data rows after the first HeatTableRowLimit
    HeatTableRow Rows[HeatTableRowLimit];
};
// Reads the file; 1 done, 0 with the reason in `reason` (the file cannot be opened, or a line
// that is not what its place asks for).
int ReadHeatTable(const char* path, HeatTable* table, char* reason, int reasonSize);

// Binds the handlers into the BC/Load branch (start-up). Returns 1.
int RegisterBcDefineActions();

// The SEEPAGE and ELECTRIC handlers: the entity picked, the value asked by the executor.
int DefineHead(const char* label);
int DefineNodalFlow(const char* label);
int DefineRecharge(const char* label);
int DefineFlowGeneration(const char* label);
int DefineVoltage(const char* label);
int DefineNodalCurrent(const char* label);
int DefineCurrent(const char* label);
int DefineCurrentGeneration(const char* label);
int RegisterFieldBcDefineActions();

// The INITIAL handlers; the temperature dialog offers the temperature accepted last.
int DefineInitialDisplacement(const char* label);
int DefineInitialVelocity(const char* label);
int DefineInitialAcceleration(const char* label);
int DefineInitialTemperature(const char* label);
int DeleteInitialConditions(const char* label);
void ResetInitialDefineState();
int RegisterInitialDefineActions();

// The THERMAL handlers and the values their dialogs offer again.
int DefinePrescribedTemperature(const char* label);
int DefineNodalHeat(const char* label);
int DefineConvection(const char* label);
int DefineRadiation(const char* label);
int DefineSurfaceRadiation(const char* label);
int DefineHeatFlow(const char* label);
int DefineHeatGeneration(const char* label);
void ResetThermalDefineState();
// The Stefan-Boltzmann constant the radiation dialog offers in unit system 0 to 5.
double StefanBoltzmannOfUnitSystem(int unitSystem);
int RegisterThermalDefineActions();
