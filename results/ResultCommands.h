// The user's road to a result picture: the Display/Results commands of the menu bar, the
// RESULTS panel of the PROCESS menus, the pop-up menu of each result kind and its plot menu.
// A choice becomes the state words of the result store (source, component, deformation, load
// case or step), then LoadResult reads the result and PlotResult draws it.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// State

// Words of the plot request record (the 63-word plot selection block of the BC store) that
// the result commands write: 5 On Surface (2), 6 element wire frame (1), 21 picture kind,
// 22 combination count, 23..32 combination cases, 33 DeformMode, 34 ResultComponent, 35 the
// step of the last step question, 38 EdgePlotMode of an On Edge request, 39 its surface.
inline constexpr int PlotWordSurfaceRequest = 5;
inline constexpr int PlotWordElementWire = 6;
inline constexpr int PlotWordPictureKind = 21;
inline constexpr int PlotWordCombinationCount = 22;
inline constexpr int PlotWordFirstCase = 23;
inline constexpr int PlotWordDeformMode = 33;
inline constexpr int PlotWordComponent = 34;
inline constexpr int PlotWordStep = 35;
inline constexpr int PlotWordEdgeMode = 38;
inline constexpr int PlotWordSurface = 39;
// Picture kinds of word 21.
inline constexpr int PictureAtNode = 0;
inline constexpr int PictureShaded = 12;
inline constexpr int PictureAnimation = 13;
inline constexpr int PictureOnEdge = 15;
inline constexpr int PictureTimeHistory = 16;
inline constexpr int PictureOnSurface = 17;

// 1 written; 0 when the BC store (and so the record) is not allocated or the word is outside.
int SetPlotRequestWord(int word, int32_t value);
int32_t PlotRequestWord(int word);
// Words 22 and 23.. from the LoadCaseCombination.
int RecordCombinationWords();

inline constexpr int ResultUnitLabelSize = 40;
// Unit name the XY graphs print for the result (set by the RESULTS items), and the unit of
// their horizontal axis (length for On Edge, "Second" for Time History).
extern char ResultUnitLabel[ResultUnitLabelSize];
extern char XyAxisUnitLabel[ResultUnitLabelSize];
// 1 a Curve1 picture, 2 an On Edge picture is pending for PlotResult; 0 otherwise.
extern uint8_t EdgePlotMode;
// 1 while the "ShadeAnimate" item of a dynamic result runs.
extern int32_t ShadeAnimationFlag;

// ---------------------------------------------------------------------------------------------
// Commands

// Menu bar Display/Results ids 600..607, 610..626, 630..636, 640..655, 664.
int DisplayResultsCommand(int id);
// Menu bar ids 660..663 (temperature, voltage, seepage head, animation speed).
int FieldResultsCommand(int id);

// Draws the loaded result as ResultComponent asks: 1 for a contour or deformed-shape picture
// (the result stays loaded), 0 otherwise (element, node, At Node and edge pictures release it).
int PlotResult();
int AnimateCommand();

int ResultAtNode(int kind);
int AskResultSelection(int kind);
int ResultOnEdge(int kind);
int ResultTimeHistory(int kind);
int ResultOnSurface(int kind);
int PickResultSurface(int* surface);
int ContourOnSurfaceLoop(int kind, int surface);

// 1 when every element group is a beam / a truss (also with no group at all); 0 in a FEMAP
// model.
int AllBeamElements();
int AllTrussElements();
// 1 when some element group is a beam / a truss.
int HasBeamGroup();
int HasTrussGroup();
int FemapResultNotice();
int SteadyProblemNotice();

// ---------------------------------------------------------------------------------------------
// Menus

// The RESULTS panel items (and "Status" of "ANALYSIS"): registered with the menu-action registry.
int ResultsMenu();
// The pop-up of a result kind: "DISPLACEMENT", "STRESS", "FREQUENCY", "BUCKLING", "DYNAMIC",
// "TEMPERATURE", "HEAD" (seepage), "VOLTAGE" (electric).
int ResultMenuDriver(const char* title, int kind);
// The plot menu of a kind (component and deformation, then the question); 0 when the menu was
// ended without a choice or the question was refused.
int ChoosePlotMenu(int kind);
int DispPlotMenu(int kind);
int BucklingPlotMenu(int kind);
int StressPlotMenu(int kind);
int ModePlotMenu(int kind);
int DynamicPlotMenu(int kind);
int TempPlotMenu(int kind);
int HeadPlotMenu(int kind);
int ElePlotMenu(int kind);

// Binds the menu-bar handlers, the RESULTS panel registrar and the project save's node reload;
// points the view redraw at PlotResult. Called at start-up (through RegisterPlotActions).
int RegisterResultCommands();
void ResetResultCommands();
