// Beam sections of eight shapes (the section commands, their dialogs and the pictures of the
// dialogs), and the GPROP menu flows: thickness, truss area, beam section, composite shell and
// the lumped mass of the mesh menus.
#pragma once

#include "platform/ui/ui.h"

// BeamSectionShape: the shape word of a beam group (the first argument of a section command).
inline constexpr int BeamShapeData = 0;        // area, Is, It, w, h (GBEAM, AISCBEAM)
inline constexpr int BeamShapeRectangle = 1;   // w, h
inline constexpr int BeamShapeCircle = 2;      // d
inline constexpr int BeamShapeBox = 3;         // w, h, a (vertical walls), b (horizontal walls)
inline constexpr int BeamShapePipe = 4;        // d, a (wall), p (inner pressure)
inline constexpr int BeamShapeI = 5;           // w, h, a (web), b (top flange), c (bottom)
inline constexpr int BeamShapeT = 6;           // w, h, a (web), b (flange)
inline constexpr int BeamShapeC = 7;           // w, h, a (web), b (top flange), c (bottom)
inline constexpr int BeamShapeL = 8;           // w, h, a (vertical leg), b (horizontal leg)

// Value slots of a beam group beyond the dimensions (slots 0 to 4).
inline constexpr int BeamSlotReleaseI = 5;       // end release code at the first node
inline constexpr int BeamSlotReleaseJ = 6;       // at the second node
inline constexpr int BeamSlotShearS = 7;         // shear factors s and t
inline constexpr int BeamSlotShearT = 8;
inline constexpr int BeamSlotTaper = 9;          // taper ratio applied to the element
inline constexpr int BeamSlotOffsetI = 10;       // Dx, Dy, Dz at the first node (10 to 12)
inline constexpr int BeamSlotOffsetJ = 13;       // at the second node (13 to 15)
inline constexpr int BeamSlotTorsion = 16;       // torsion constant Ir
inline constexpr int BeamSlotTorsionMax = 17;    // "Torsion constant Max" (CTOR)
inline constexpr int BeamSlotInertiaProduct = 18;   // Ist
inline constexpr int BeamSlotShearCentreS = 19;  // shear centre to centre of gravity, s and t
inline constexpr int BeamSlotShearCentreT = 20;
inline constexpr int BeamSlotTaperTyped = 21;    // taper ratio as entered
inline constexpr int BeamSlotAiscWeb = 22;       // AISC web, flange, second flange thickness
inline constexpr int BeamSlotAiscFlange = 23;
inline constexpr int BeamSlotAiscFlange2 = 24;
inline constexpr int BeamAttributeValueCount = 21;   // value count once an attribute is set

// Section commands G1BEAM, G2BEAM, GBOXBEAM, GTBEAM, GLBEAM, G4BEAM, GIBEAM, GCBEAM (1 done and
// journalled, 0 refused).
int ExecG1beam();
int ExecG2beam();
int ExecGboxbeam();
int ExecGtbeam();
int ExecGlbeam();
int ExecG4beam();
int ExecGibeam();
int ExecGcbeam();

// Section dialogs: 1 when they ran a section command.
int RectBeamDialog();
int CircleBeamDialog();
int BoxBeamDialog();
int TBeamDialog();
int LBeamDialog();
int PipeBeamDialog();
int IBeamDialog();
int CBeamDialog();

// Pictures of the section dialogs (the dialog window; each returns 1).
int DrawRectangleSection(ui::WindowId dialog);
int DrawCircleSection(ui::WindowId dialog);
int DrawBoxSection(ui::WindowId dialog);
int DrawPipeSection(ui::WindowId dialog);
int DrawISection(ui::WindowId dialog);
int DrawTSection(ui::WindowId dialog);
int DrawCSection(ui::WindowId dialog);
int DrawLSection(ui::WindowId dialog);
int DrawDataSection(ui::WindowId dialog);
// Arrow heads at a tip (two strokes of DevLine); each returns 1.
int ArrowHeadLeft(int x, int y);
int ArrowHeadRight(int x, int y);
int ArrowHeadUp(int x, int y);
int ArrowHeadDown(int x, int y);
int ArrowHeadUpLeft(int x, int y);
int ArrowHeadUpRight(int x, int y);
int ArrowHeadDownLeft(int x, int y);
int ArrowHeadDownRight(int x, int y);

// Opens a section or data dialog with the five beam fields (ids 102 to 106) and its picture
// (null: the dialog draws its own); 0 when it was cancelled.
int RunSectionFields(const char* title, const char* templ, int (*picture)(ui::WindowId dialog),
                     int (*launch)());

// The "G BEAM" choice of the section and data dialogs: the whole part (PendingEntityCount 1),
// or picked curves with one MTGID line each. 1 with *mode 1 or 4 and PendingEntityCount above
// 0; 0 for Quit, no choice or nothing picked; a model without curves shows `noCurveMessage`.
int ChooseBeamTargets(int* mode, int noCurveMessage);

// The GPROP flows.
int DefineShellThickness();
int DefineTrussSection();
int DefineCompositeShell();
int DefineBeamType();
int DefineBeamSectionData();
// The "Mass" entry of the element-type menus: picks nodes and runs a MASS line for each until a
// pick or the dialog is cancelled; returns 0.
int DefineLumpedMass();
// The GPROP items (each prints its message with the group count; 1 when the flow succeeded).
int ThicknessItem();
int TrussAreaItem();
int BeamSectionItem();
int CompositeItem();

// Stores a beam group as the section commands do: mode 1 the whole part (after the line
// groups are purged), 4 the first n curves of PendingEntityList, another mode nothing (1).
// `count` values fill slots 0 on. 1 done, 0 refused (with its message).
int StoreBeamSectionGroup(int mode, int n, const char* name, int shape, int valueCount,
                          const float* v, int count);

// ---- Beam attributes: end releases, shear data, offsets, taper ----------------------------

// The end slot (5 first node, 6 second node), the section group and the curve of beam
// element `element` whose end is `node` (0-based). 0 when the node is no end of it, the
// element is on no curve, or that curve has no section group.
int FindBeamElementCurve(int element, int node, int* endSlot, int* group, int* curve);
// Commands BERLS, BSHEAR, B2SHEAR, BOFFS, TAPER (1 done and journalled, 0 refused).
int ExecBerls();
int ExecBshear();
int ExecB2shear();
int ExecBoffs();
int ExecTaper();
// Gives the attribute dialogs' controls ids 102 to 109 ("0.0" for 102 to 108, "0" for 109).
int SetBeamAttributeDialogIds();
// Picks a beam element by its two end nodes: 1 with the element and the first node picked
// (0-based), 0 cancelled. Null until the result display binds its picker; the dialogs then
// say the beam cannot be picked.
extern int (*BeamElementPicker)(int* element, int* node);
// The dialogs of "BEAM ADV": pick the beam, fill the dialog, run one command line. 1 when the
// dialog was answered with OK.
int EndReleaseDialog();
int BeamShearDialog();
int BeamOffsetDialog();
int TaperRatioDialog();
// "BEAM ADV": 0 when quit, else 1. BeamAttributeMenu is the "AdvancedOpt" item.
int BeamAdvancedMenu();
int BeamAttributeMenu();
int RegisterBeamAttributeActions();

// ---- AISC section tables ------------------------------------------------------------------

inline constexpr int AiscRowLimit = 200;
inline constexpr int AiscFieldCount = 20;
inline constexpr int AiscTokenLimit = 20;     // tokens read from a line
inline constexpr int AiscTokenChars = 39;     // characters kept of a token
inline constexpr int AiscLineChars = 199;     // characters read of a line
inline constexpr int AiscFamilyFirst = 11;
inline constexpr int AiscFamilyLast = 20;

// One section of a table: the designation (token 1) and tokens 2 to 21 as text.
struct AiscRow {
    char Designation[102];
    char Fields[AiscFieldCount][100];
};
static_assert(sizeof(AiscRow) == 2102);

extern int AiscFamily;           // 11 to 20: the family chosen last
extern char AiscFamilyWord[16];  // its menu item
extern int AiscTableFamily;      // the family of the rows held
extern AiscRow* AiscRowTable;    // AiscRowLimit rows while a section is being chosen
extern int AiscRowCount;
void ResetAiscState();

// The table file and the name format of a family code ("" outside 11 to 20).
const char* AiscTableFile(int family);
// Replaces `text` by the family's name of that designation ("WBEAM-W8X10"); 0 outside 11..20.
int AiscSectionName(int family, char* text, int size);
// Fills AiscRowTable from the program folder's table of AiscFamily and lists the designations
// in the list box of `dialog` (0: no list). 1 read, 0 when the file cannot be opened (240).
int ReadAiscTable(ui::WindowId dialog);
// Composes the section command of row `row` with the mode and curve count. 1 done, 0 when the
// row or its title cannot be used (with a message).
int ComposeAiscCommand(int row, int mode, int count, char* line, int size);
// The list of sections: 1 with a row chosen (ListSelection), 0 cancelled or no row chosen.
int SelectAiscSection();
// Assigns the chosen row: picked targets (AssignAiscSection) or the automatic option's whole
// part, keeping the line in "g_bm" (AiscSectionCommand). 1 when the section command ran.
int AssignAiscSection();
int AiscSectionCommand();
// Rows, choice, message and assignment of the family in AiscFamily.
int AiscSelectedMessage();
// "AISC BEAM": 1 when a family's section was assigned, 0 otherwise.
int AiscBeamMenu();
// Commands AISCBEAM and AISCEXT.
int ExecAiscbeam();
int ExecAiscext();
int RegisterAiscActions();

// ---- Section choice of the automatic option ------------------------------------------------

// The one truss group, or the section of the chosen AutoSectionKind, for the whole part under
// the automatic option: 0 when the option is off, else 1 (the property table is emptied first).
int ApplyAutoTrussSection();
int ApplyAutoBeamSection();
// "g_bm" in the program folder: the last automatic section line. 1 done, 0 with the box.
int WriteAutoSectionName(const char* line);
int ReadAutoSectionName(char* buffer, int size);
// The automatic section dialogs: the section dialogs without zero checks and picking; the line
// goes to "g_bm" and is run. 0 cancelled, else 1.
int AutoSectionDataDialog();
int AutoRectSectionDialog();
int AutoCircleSectionDialog();
int AutoBoxSectionDialog();
int AutoPipeSectionDialog();
int AutoISectionDialog();
int AutoTSectionDialog();
int AutoCSectionDialog();
int AutoLSectionDialog();

// Binds the section keywords and the section pictures of the dialogs. Returns 1.
int RegisterBeamSectionActions();
