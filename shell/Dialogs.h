// The generic data-entry dialogs. A caller (1) writes DialogTitle and DialogTemplateName,
// (2) binds the slots of DialogFieldTable it uses (control id, default text; "0"/"1" for check
// boxes), (3) sets PromptListKind, PromptUnitIndex, DialogCallback or DisableFieldOnce where the
// dialog uses them, (4) calls the launcher, (5) when CancelFlag is 1 sets it back to 0 and
// abandons its command, else (6) converts the result texts.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

constexpr int DialogTitleSize = 64;
constexpr int DialogTemplateNameSize = 40;
constexpr int DialogFieldCount = 49;
constexpr int DialogTextSize = 192;
constexpr int DialogResultLimit = 180;   // a result holds at most 179 characters

struct DialogField {
  int32_t ControlId;
  char DefaultText[DialogTextSize];
  char ResultText[DialogTextSize];
};

// The list filler of the list, material and welcome dialogs (called with the dialog; the list
// box is DialogPictureControl) or the section painter of the section dialogs (called with the
// dialog; the picture frame is DialogPictureControl).
using DialogCallbackFn = int (*)(ui::WindowId dialog);

extern char DialogTitle[DialogTitleSize];
extern char DialogTemplateName[DialogTemplateNameSize];
extern DialogField DialogFieldTable[DialogFieldCount];
// Bit s set: the text of field slot s, as read back from its control, was longer than a result
// holds and was cut (set or cleared each time the slot is read).
extern uint32_t DialogResultCut;
extern int CancelFlag;
extern int PromptListKind;
extern int PromptUnitIndex;
extern DialogCallbackFn DialogCallback;
// The picture frame (item 100) or list box (item 99) of the open dialog: the dialog window and
// the control id.
extern ui::WindowId DialogPictureWindow;
extern int DialogPictureControl;
extern int ListSelection;
extern int DisableFieldOnce;

// Remembered radio choices, kept between openings.
extern int WelcomeChoice;        // 102 to 107
extern int TopBottomChoice;      // 102 to 104
extern int BaseSurfaceChoice;    // 102 to 104
extern int AreaLoadChoice;       // 102 to 104
extern int AddElementChoice;     // 102 to 109
extern int ShellSideChoice;      // 210 to 217
extern int UnitSystemChoice;     // 102 to 107: the last choice
// The screen-text dialog's list indices of font, size and colour.
extern int ScreenTextFont, ScreenTextSize, ScreenTextColour;

// Services of other areas that some dialogs use. Each is null until its area binds it; a
// dialog whose service is missing shows the rest of its fields.
struct DialogServiceTable {
  // Unit word of a slot of the unit-name table for the current language and unit system.
  const char* (*UnitName)(int slot);
  // Value prompt lists (PromptListKind 1000 to 1013): each fills `out` (at most `max`) and
  // returns the count.
  int (*ResultLoadCases)(int* out, int max);          // 1000
  int (*FrequencyModeCount)();                        // 1001: analysis word 212
  int (*NonlinearStepCount)();                        // 1002: analysis word 199
  double (*LastMeshLength)();                         // 1006
  int (*SpectrumCurveIds)(int* out, int max);         // 1008
  int (*TimeCurveIds)(int* out, int max);             // 1009
  int (*TemperatureCurveGroups)(int* out, int max);   // 1010: material numbers i + 1
  int (*LoadCaseWords)(int* out, int max);            // 1011: distinct, ascending
  int (*LocalCoordinateUsed)(int number);             // 1013: 1 when a system uses it
  // Section painters of the circle, rectangle and pipe dialogs.
  int (*PaintCircleSection)(ui::WindowId dialog);
  int (*PaintRectSection)(ui::WindowId dialog);
  int (*PaintPipeSection)(ui::WindowId dialog);
  // Surface pick of the surface-radiation dialog: 0-based surface, -1 when picking ended.
  int (*PickSurface)();
  int (*ShowSurfaceInfo)(int surface);
  // Beam-section stress displays, buttons 90 to 96 (index 0 to 6).
  int (*BeamSectionDisplay[7])(ui::WindowId dialog);
  // Material library: entry count, name, and a property value in a unit system (-1 none).
  int (*MaterialCount)();
  const char* (*MaterialName)(int index);
  double (*MaterialValue)(int index, const char* symbol, int unitSystem);
  const char* (*UnitSystemName)(int index);
};
extern DialogServiceTable DialogServices;
// The base surface (1-based) of the next surface-radiation dialog, set by its caller.
extern int RadiationBaseSurface;

void ResetDialogFields();
// Defines every template of the table in the layer (a reset of the layer empties it);
// EnsureDialogTemplates does so only when they are missing. Returns the count defined / 1.
int DefineDialogTemplates();
int EnsureDialogTemplates();
int DialogTemplateTableSize();
const char* DialogTemplateTableName(int index);   // "" for the numbered template 110

// Centres the dialog in the work area left of the PROCESS panel column.
int CenterDialog(ui::WindowId dialog);
// Clears the picture of DialogPictureControl to light grey with an outline.
int ClearDialogPicture();

// The launchers: each opens DialogTemplateName (RunPresentationDialog: the numbered template
// 110) modally over the main window and returns 1 whatever the user did.
int RunTextFieldDialog();
int RunValuePromptDialog();
int RunPresentationDialog();
int RunCircSectionDialog();
int RunRectSectionDialog();
int RunPipeSectionDialog();
int RunBoxSectionDialog();
int RunBeamDataDialog();
int RunTwoValueDialog();
int RunConvectionDialog();
int RunRadiationDialog();
int RunSurfaceRadiationDialog();
int RunThreeValueDialog();
int RunGridDialog();
int RunFiveValueDialog();
int RunCentrifugalDialog();
int RunLumpedMassDialog();
int RunSevenValueDialog();
int RunElevenValueDialog();
int RunTwentyFourValueDialog();
int RunSuperSurfaceDialog();
int RunCoordSystemDialog();
int RunCurveTableDialog();
int RunTemperatureCurveDialog();
int RunContourColourDialog();
int RunScreenTextDialog();
int RunXyDynamicDialog();
int RunListDialog();
int RunMaterialDialog();
// One row of the material dialog's property list: the texts shown for property `row` (0 to 9)
// of library entry `entry` in unit system `system`. 0 when the row is not shown (a property
// that only shows when positive, or a row out of range).
constexpr int MaterialDialogRowCount = 10;
struct MaterialRowText {
  char Property[40];
  char Symbol[8];
  char Value[32];
  char Unit[56];
};
int MaterialDialogRow(int entry, int system, int row, MaterialRowText* out);
int RunEndReleaseDialog();
int RunBeamSectionStressDialog();
int RunTemperatureCurvePlotDialog();
int RunConstraintDialog();
int RunTopShellDialog();
int RunAreaLoadDialog();
int RunNewProjectDialog();
int RunWelcomeDialog();
int RunUnitSystemDialog();
int RunTopBottomDialog();
int RunBaseSurfaceDialog();
int RunAddElementDialog();
int RunVaryingPressureDialog();
int RunArcRadiusDialog();
int RunAutoMesh3dDialog();
int RunAutoMesh2dDialog();
int RunStaticDialog();
int RunNonlinearStaticDialog();
int RunFrequencyDialog();
int RunBucklingDialog();
int RunDynamicDialog();
int RunSpectrumDialog();
int RunThermalDialog();
int RunXyVariableDialog();
int RunXyDynamicVariableDialog();
int RunFemapOutputDialog();
