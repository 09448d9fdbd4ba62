// Keyboard geometry commands (PT, SEG, ARC, BD, SF), the coincident key point merge (MKPTS),
// the closed-profile check, and the modify commands that change the operator history after
// the fact (KEYMODIFY, OPMODIFY, OPDELETE, SECMODIFY) with the MODIFY menu and its undo log.
//
// Command arguments are 0-based table indices. The keyboard commands write a record at an
// existing index or at the next free one, so a table never counts records it does not hold.
#pragma once

#include <cstdint>
#include <type_traits>

#include "geometry/History.h"
#include "shell/Tables.h"

// ---------------------------------------------------------------------------------------------
// The modification log
// ---------------------------------------------------------------------------------------------

inline constexpr uint8_t EditKindSectionKeyPoint = 11;
inline constexpr uint8_t EditKindOperatorValue = 12;
inline constexpr uint8_t EditKindPoint3D = 21;

// One logged change (24 bytes): what was changed and the values it had before.
struct OperatorEditRecord {
    uint8_t Kind;          // EditKind...
    uint8_t Reserved1[3];
    int32_t Number;        // section or operator number (0-based)
    int32_t KeyPoint;      // section key point (kind 11)
    float OldValue[3];     // kinds 11 and 21: x, y, z; kind 12: the operator's old values
};
static_assert(sizeof(OperatorEditRecord) == OperatorEditRecordSize
              && std::is_trivially_copyable_v<OperatorEditRecord>);

// 1 while the MODIFY menu's "Undo" runs an inverse command: the executors then log nothing.
extern int32_t ModifyUndoMode;
// 1 after a feature command made a solid feature (the SKETCH panel then greys its
// section-only items), 0 when the feature mode ends.
extern int32_t FeatureModeFlag;
// 1 between a key point pick of the MODIFY "Section" loop (which pushed the view) and the
// SECMODIFY line it runs (which pops that view as well as its own).
extern int32_t SectionModifyViewPushed;

// Empties the log (count 0) and the undo mode. The log's storage belongs to the model tables.
void ResetOperatorEditLog();
// Appends a change to the log; when the log is full the oldest change is dropped.
int AppendOperatorEdit(const OperatorEditRecord& record);

// ---------------------------------------------------------------------------------------------
// Commands and menu items
// ---------------------------------------------------------------------------------------------

int ExecPt();
int ExecSeg();
int ExecArc();
int ExecBd();
int ExecSf();
int ExecMkpts();
int ExecKeymodify();
int ExecOpmodify();
int ExecOpdelete();
int ExecSecmodify();

int ModifyMenu();
int MergeKeyPointsMenu();
int UndoModification();
int SectionModify();
int ShiftKeyPoints();

// 1 when the live key points and curves chain into a closed profile (the profile surface and
// its loops are then in the live tables); else message 80 and 0.
int CheckSectionProfileClosed();

// Moves key point `keyPoint` of section `section` (its pool records) to `position`, taken
// into the section's plane and snapped, and updates the arcs that use it. *changed tells
// whether a curve of the section uses the point; *refused is 1 (message 114, nothing moved)
// for the centre of an arc whose centre comes after its second end. 0 for a bad index.
int MoveSectionPoint(int section, int keyPoint, const float position[3], int* changed,
                     int* refused);

// Binds the keywords of this file into the dispatcher, and the profile commands and replays
// (RegisterProfileActions). Returns 1.
int RegisterGeometryCommandActions();

// ---------------------------------------------------------------------------------------------
// Services of other areas (pickers, view stack, choice menus, grid...). They point at the
// stand-ins of GeometryCommands.cpp until those areas are wired in; the integration points
// each at the routine named in its comment. Tests install their own and put the defaults back
// with ResetGeometryCommandServices.
// ---------------------------------------------------------------------------------------------

struct GeometryCommandServiceTable {
    int (*ShowMessage)(int number);                          // ShowMessage
    int (*PrintMessage)(const char* text);                   // PrintMessage
    int (*ShowHint)(int number);                             // ShowHint
    // Message box; buttons and icon are ui::BoxButtons / ui::BoxIcon, result a ui::Answer.
    int (*MessageBox)(const char* caption, const char* text, int buttons, int icon);
    int (*RunCommand)(const char* line);                     // RunCommand
    int (*ChooseInMenu)(const char* title);                  // ChooseInMenu (panels)
    int (*IsMenuItemPicked)(const char* title, const char* item); // IsMenuItemPicked
    int (*PickKeyPoint)();                                   // PickKeyPoint: index or -1
    int (*PickPoint3D)();                                    // Point3D key point pick: index, -1
    int (*PickFeature)();                                    // PickFeature: operator or -1
    int (*PushViewMatrix)();                                 // PushViewMatrix
    int (*PopViewMatrix)();                                  // PopViewMatrix
    // Model box of the section's key points (construction points left out) and a view that
    // looks along its plane normal; curves and key points redrawn.
    int (*ShowSectionView)(const SectionRecord* section);
    int (*ClearScreen)();                                    // ClearScreen (message list)
    int (*ClearWindow)();                                    // clears the graphics window
    int (*RedrawPoint3DKeyPoints)();                         // draws the kind-21 key points
    int (*RedrawSurfaces)();                                 // draws the surfaces
    int (*SnapToGrid)(float* x, float* y);                   // SnapToGrid (plane coordinates)
    int (*KeyPointInfo)(int keyPoint);                       // KeyPointInfo
    int (*SuperSurfaceModify)();                             // MODIFY "SuperSurface"
    int (*DeleteAutoMesh)();                                 // DeleteAutoMesh
    int (*DrawFeatureArrow)(int surface);                    // DrawFeatureArrow
    float (*GridUnits)();                                    // reads GridUnits
    const char* (*LengthUnitName)();                         // length unit of the unit system
    int (*ThroughHoleSecondSurface)();                       // reads ThroughHoleSecondSurface
};
extern GeometryCommandServiceTable GeometryCommandServices;
void ResetGeometryCommandServices();
// The refusal of a command that needs a sketched profile and finds none: message 82 and a line
// that says where profiles come from (an outline of key points and curves is not one). 0.
int RefuseWithoutProfile();
