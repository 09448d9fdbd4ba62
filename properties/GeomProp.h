// Geometric property groups: plate and shell thicknesses, layered composite shells, truss areas,
// beam sections and lumped masses, one GeomPropRecord each in the GeomPropTable, and their
// commands. Curves and surfaces refer to a group by its 0-based index (-1 none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "shell/Tables.h"

inline constexpr int GeomPropNameSize = 40;
inline constexpr int GeomPropEntitySlots = 200;
inline constexpr int GeomPropValueSlots = 152;
inline constexpr int CompositeLayerLimit = 50;

// GeomPropKind
inline constexpr int GeomPropCleared = 0;
inline constexpr int GeomPropTruss = 1;
inline constexpr int GeomPropBeam = 2;
inline constexpr int GeomPropPlane = 3;
inline constexpr int GeomPropShell = 5;
inline constexpr int GeomPropLumpedMass = 8;

// GeomPropLayout
inline constexpr int GeomPropPlainLayout = 0;
inline constexpr int GeomPropLayered = 1;

struct GeomPropRecord {
    char Name[GeomPropNameSize];                // 0
    int32_t EntityCount;                        // 40
    int32_t Entities[GeomPropEntitySlots];      // 44: 0-based surfaces or curves
    int32_t AssignmentType;                     // 844: 1 whole part, 2 surfaces, 4 curves
    int32_t ElementKind;                        // 848: GeomPropKind
    int32_t Shape;                              // 852: BeamSectionShape; 1 thickness groups
    int32_t CompositeMaterial;                  // 856: 1-based material of the last layer
    int32_t ValueCount;                         // 860: slots written to the input file
    int32_t Layout;                             // 864: GeomPropLayout
    int32_t LayerCount;                         // 868
    int32_t LayerIndex;                         // 872
    int32_t OwnerElement;                       // 876: beam attributes
    int32_t OwnerCurve;                         // 880
    int32_t MassNode;                           // 884: 0-based node of a lumped mass
    uint8_t Reserved888[8];                     // 888
    float Values[GeomPropValueSlots];           // 896
};
static_assert(sizeof(GeomPropRecord) == GeomPropRecordSize);
static_assert(std::is_trivially_copyable_v<GeomPropRecord>);
static_assert(offsetof(GeomPropRecord, AssignmentType) == 844);
static_assert(offsetof(GeomPropRecord, MassNode) == 884);
static_assert(offsetof(GeomPropRecord, Values) == 896);

// The thickness last entered for GPLANE or GSHELL (default of the next thickness prompt).
extern float LastShellThickness;
// 2 after a whole-part shell group, 4 after a whole-part truss or beam group.
extern int32_t WholePartPropFamily;
void ResetGeomPropState();

int GpropLimitMessage();   // message 273
// The 0-based group index of reference word w, -1 for none or outside the table.
int GeomPropRefIndex(int16_t w);
// Gives the five edit fields of the beam section dialogs ids 102 to 106 and "0.0".
int SetBeamDialogIds();

// Commands (1 done and journalled, 0 refused).
int ExecGplane();
int ExecGshell();
int ExecCgshell();
int ExecMass();
int ExecGtruss();
int ExecGbeam();
int ExecDgplane();
int ExecDgshell();
int ExecDgtruss();
int ExecDgbeam();
