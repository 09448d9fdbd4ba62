// Material groups: the MaterialRecord stored in the MaterialTable, the target list that the
// MTGID lines fill, the material commands, the MATERIAL and GPROP panels and the services of
// the automatic modelling option.
//
// A group is addressed by its 0-based index in the tables and the references (0xFFFF, read as
// -1, for none); command lines, dialogs and messages show the 1-based group number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "shell/Tables.h"

// ---------------------------------------------------------------------------------------------
// The record (written raw into the project's MPR file: the layout is fixed, little-endian)
// ---------------------------------------------------------------------------------------------

inline constexpr int MaterialEntitySlots = 100;
inline constexpr int MaterialNameSize = 103;        // with its terminator
inline constexpr int MaterialConstantSlots = 23;
inline constexpr int MaterialCurvePairs = 300;
inline constexpr int IsotropicConstantCount = 10;
inline constexpr int OrthotropicConstantCount = 23;

// AssignmentType of a defining command.
inline constexpr int AssignWholePart = 1;
inline constexpr int AssignSurfaces = 2;
inline constexpr int AssignVolumes = 3;
inline constexpr int AssignCurves = 4;

// MaterialKind
inline constexpr int MaterialIsotropic = 0;
inline constexpr int MaterialOrthotropic = 1;

struct MaterialRecord {
    int32_t EntityCount;                      // 0: entities named by the defining command
    int32_t Entities[MaterialEntitySlots];    // 4: 0-based surfaces, volumes or curves
    uint8_t AssignmentType;                   // 404
    uint8_t ModelKind;                        // 405: ModelDimension at definition; 0 undefined
    uint8_t MaterialKind;                     // 406
    uint8_t Reserved407[2];                   // 407
    char Name[MaterialNameSize];              // 409: without blanks
    int32_t ConstantCount;                    // 512: 23 for orthotropic groups
    int32_t ConductivityPairs;                // 516
    int32_t SpecificHeatPairs;                // 520
    float Constants[MaterialConstantSlots];   // 524: by MaterialKind (constant 1 is slot 0)
    float ConductivityTemperatures[MaterialCurvePairs];   // 616
    float Conductivities[MaterialCurvePairs];             // 1816
    float SpecificHeatTemperatures[MaterialCurvePairs];   // 3016
    float SpecificHeats[MaterialCurvePairs];              // 4216
    uint8_t Reserved5416[8];                  // 5416
};
static_assert(sizeof(MaterialRecord) == MaterialRecordSize);
static_assert(std::is_trivially_copyable_v<MaterialRecord>);
static_assert(offsetof(MaterialRecord, AssignmentType) == 404);
static_assert(offsetof(MaterialRecord, Name) == 409);
static_assert(offsetof(MaterialRecord, ConstantCount) == 512);
static_assert(offsetof(MaterialRecord, Constants) == 524);
static_assert(offsetof(MaterialRecord, ConductivityTemperatures) == 616);
static_assert(offsetof(MaterialRecord, SpecificHeats) == 4216);

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// Entities collected by MTGID lines for the next property command (positions 0 to 100).
inline constexpr int PendingEntitySlots = 101;
extern int32_t PendingEntityList[PendingEntitySlots];
extern int32_t PendingEntityCount;   // collected entities, and the next MTGID position
extern int32_t PendingEntityKind;    // AssignmentType of the last MTGID line
// Name of the last composed define lines, made safe for the command line.
extern char PendingMaterialName[MaterialNameSize];

// Full name of the library file, fixed when the menus are registered.
inline constexpr int MaterialLibraryPathSize = 300;
extern char MaterialLibraryPath[MaterialLibraryPathSize];
// 1: the isotropic lines come from the define dialog; -1: from library entry ListSelection.
extern int MaterialSource;

// Empties the material state of this area (the pending list, the name, the source word).
void ResetMaterialState();

// ---------------------------------------------------------------------------------------------
// Names on command lines
// ---------------------------------------------------------------------------------------------

// Longest name that one token of a command line carries.
inline constexpr int MaterialLineNameLimit = 19;
// Replaces every character that would split or end a token (blank, tab, comma, ';', line
// ends and other control characters) by '_', in place. Returns 1.
int BlanksToUnderscores(char* name);
// Copies `name` made safe into `out` (PendingMaterialName). 1 done; 0 when the name is longer
// than MaterialLineNameLimit: a message says so and `out` is unchanged.
int MakeLineName(char* out, int outSize, const char* name);

// ---------------------------------------------------------------------------------------------
// Table rules and references
// ---------------------------------------------------------------------------------------------

int MprLimitMessage();   // message 272
// The 0-based group index of reference word w, -1 for none (0xFFFF) or outside the table.
int MaterialRefIndex(int16_t w);

// ---------------------------------------------------------------------------------------------
// Commands (operands through the getters; 1 done and journalled, 0 refused)
// ---------------------------------------------------------------------------------------------

int ExecMtgid();
int ExecMprop();
int ExecCmprop();
int ExecMc1prop();
int ExecMc2prop();
int ExecMc3prop();
int ExecMc4prop();
int ExecMmprop();
int ExecMcmprop();
int ExecMmc1prop();
int ExecMmc2prop();
int ExecMmc3prop();
int ExecMmc4prop();
int ExecTkcurve();
int ExecTccurve();
// DMPROP type, entity: removes the material reference of the target (1 the whole part,
// 2 a surface, 3 a volume and its surfaces, 4 a curve).
int ExecDmprop();
int ExecMtundo();
int ExecGpundo();

// ---------------------------------------------------------------------------------------------
// Composers and menu flows
// ---------------------------------------------------------------------------------------------

int DefineIsotropicMaterial();
int DefineOrthotropicMaterial();
int ModifyMaterial(const char* label);
int DefineTemperatureCurve();
int RemoveMaterialAssignment(const char* label);

int BuildMaterialMenu();
int DefineMaterialType(const char* label);
int SelectMaterial(const char* label);
int RemoveLibraryMaterialItem(const char* label);
int TemperatureCurveItem(const char* label);
int RestoreMaterialLibrary(const char* label);
int UndoMaterial(const char* label);
int UndoGeomProp(const char* label);
int AssignMaterialMenu();
// Field ids 100 and 102 to 124 with the defaults, or the last group's values when it has the
// kind asked for.
int PrepareMaterialDialog(int kind);
int FillMaterialDialogFromGroup(int number);

// Services of the automatic option.
int LoadMaterialLibrary();
int GetLibraryMaterialName(int n, char* out, int outSize);
int ChooseAutoMaterial();
int ApplyAutoMaterial();
int ApplyAutoGeomProp();

// The numbers i + 1 of the material groups whose first temperature curve has more than one pair
// (the value prompt's list for plotting a temperature curve); returns how many, at most `max`.
int TemperatureCurveGroups(int* out, int max);
// Display > Special Curves > Temperature curve: blanks the message area, shows the three property
// hints, then the temperature-curve plot dialog. Returns 1.
int ShowPropertyHints();

// Binds the material and geometric property keywords, the panel registrar and the library
// service of the dialogs. Returns 1.
int RegisterMaterialActions();
