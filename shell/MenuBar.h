// The main window's menu bar: the two bars "MAIN" and "MAIN2", the dispatcher of each menu,
// check marks and greying, the tool bar and status bar toggles, and the small commands the
// menus carry themselves (node limit, beam/truss factor, coordinate viewer, colour menus).
#pragma once

// Top-level menus of the bar by position.
enum MenuBarPosition : int {
  MenuBarFile = 0,
  MenuBarEdit,
  MenuBarView,
  MenuBarUnitSystem,
  MenuBarAutomatic,
  MenuBarDisplay,
  MenuBarAnalysis,
  MenuBarList,
  MenuBarHelp,
  MenuBarCount,
};

// Positions inside the Edit menu and the View menu that the check marks and the background
// code address.
constexpr int EditClosePosition = 11;
constexpr int EditOpenPosition = 12;
constexpr int EditRepeatPosition = 14;
constexpr int EditHintsPosition = 15;
constexpr int ViewBackgroundPosition = 16;

// Words kept by the menu bar.
extern int ProcessPanelToggle;      // 0 closed, 1 open (command 219)
extern int ShadingColourPosition;   // item of the shading-colour menu last chosen (0 to 3)
extern float BeamTrussFactor;       // beam/truss factor of the shaded result plots
extern float LoadSymbolSize;        // size of the load symbols of the next plot
extern int ShowMeshNumbersFlag;     // element and node numbers drawn with the mesh
extern int LoanTableRuns;           // runs of the loan table since the program started
extern int LoanTableOnPrint;        // 1: File > Print writes the loan table when its input exists

// Commands of other areas the menus call. Each is null until its area binds it; a command
// whose service is null answers message 249 ("This command is not available.").
struct MenuBarServiceTable {
  // Edit menu (screen pictures, outside programs).
  int (*SaveScreenBitmap)();
  int (*SaveScreenCommand)();
  int (*ShowPictureFile)();
  int (*WriteScreenText)();
  int (*OpenOutputFile)();
  int (*RunCalculator)();
  int (*RunPaintProgram)();
  int (*StartPrintThread)();
  // Display menu.
  int (*DrawRotatingAxes)();
  int (*ShowElements)();
  int (*ShowShadedElements)();
  int (*ClearElementDisplay)();
  int (*ShowNodes)();
  int (*PlotConstraints)();
  int (*PlotStructuralLoads)(int kind);  // 0 all kinds
  int (*PlotThermalBcs)(int kind);
  int (*PlotSeepageBcs)(int kind);
  int (*PlotElectricBcs)(int kind);
  int (*PlotDynamicLoads)();
  int (*PlotSpectrumCurveCommand)();
  int (*PlotTimeCurveCommand)();
  int (*ShowPropertyHints)();
  int (*RunPresentation)();
  int (*MaterialGroupPlot)();
  int (*ShowOneMaterialGroup)();
  // List menu reports, ids 401 to 416 in order.
  int (*ListReports[16])();
  // View menu and unit system.
  int (*ApplyShadingColour)();           // null: the scheme words change, nothing is redrawn
  int (*RepaintSketchView)();            // null: nothing to repaint
  int (*SetSketchShowCoordinates)(int on);
};
extern MenuBarServiceTable MenuBarServices;
void ResetMenuBarServices();
// Words of the menu bar back to their start values (tests, a new start).
void ResetMenuBar();

// Defines "MAIN" and "MAIN2" (the same items and ids) when they are missing; with `force`
// they are defined anew.
int DefineMainMenus(int force = 0);

// Dispatchers: 1 when the command ran or the id is not theirs, 0 when refused.
int EditMenu(int id);
int DisplayMenu(int id);
int ListMenu(int id);
int ViewMenu(int id);
int ShadingColourMenu(int id);
int ForegroundColourMenu(int id);
int ElementColourMenu(int id);
int UnitSystemMenu(int id);
int ToggleProcessMenu(int id);
int CoordinateViewerMenu(int id = 758);

int EnableMenuBar(int flag);
int InitMenuChecks();
int CheckUnitSystemMenu();
// Every check mark of the bar set from the words (after the bar was loaded anew).
int RestoreMenuChecks();
int ToggleToolBar(int id = 710);
int ToggleStatusBar(int id = 711);
int ForceResize();
int SetMaximumNode(int id = 217);
int BeamTrussFactorCommand();
// File > Print: the loan table when its input file exists, else the print of the window.
int LoanTable();
int PrintCommand();

// Binds the menu handlers and the services the menu bar gives other areas (start-up).
int RegisterMenuBarActions();
