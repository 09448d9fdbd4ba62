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

// The "Select AISC" and "AdvancedOpt" items of "BEAM TYPE": the AISC family menu and the beam
// attribute menu. Until those menus are in they answer "not available" and return 0.
int AiscBeamMenu();
int BeamAttributeMenu();

// Binds the section keywords and the section pictures of the dialogs. Returns 1.
int RegisterBeamSectionActions();
