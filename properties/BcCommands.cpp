// Executors of the constraint, load, thermal and initial-condition commands.
#include "properties/BcCommands.h"
#include "properties/BcPlot.h"

#include <cfloat>
#include <climits>
#include <cstdio>

#include "properties/BcAdders.h"
#include "properties/BcDefine.h"
#include "properties/properties.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "properties/Curves.h"
#include "properties/LoadCases.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MenuActions.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

namespace {

// Remembered defaults of the value prompts.
float LastForce = 0, LastDynamicValue = 0, LastPressure = 0, LastNodalHeat = 0, LastTemperature = 0,
      LastPrescribedTemperature = 0, LastHeatFlow = 0;

// The seepage and electric commands: keyword, value prompt, adder and the value each accepted
// last (the default of its next prompt).
struct FieldCommand {
    const char* Keyword;
    const char* Label;
    // Called with entity type, entity index and value; returns the record index or BcAddRefused,
    // which FieldValueCommand hands on to FinishBcRecord.
    int32_t (*Adder)(int, int32_t, double);
    float Last;
};
// The order is fixed by ExecHead to ExecEcurrg, which pick their row by position 0 to 7. A row
// inserted anywhere but at the end would shift the later keywords onto the wrong prompt and adder.
FieldCommand FieldCommands[] = {
    {"HEAD", "Input Head Value", AddSeepageHeadRecord, 0},
    {"NFLOW", "Input Nodal Flow Value", AddNodalFlowRecord, 0},
    {"RECHAR", "Input Recharge Value", AddRechargeRecord, 0},
    {"EFLOWG", "Input Flow Generation Value", AddFlowGenerationRecord, 0},
    {"VOLT", "Input Voltage Value", AddVoltageRecord, 0},
    {"NCURR", "Input Nodal Current Value", AddNodalCurrentRecord, 0},
    {"CURRF", "Input Current Densiity Value", AddCurrentRecord, 0},
    {"ECURRG", "Input Current Value", AddCurrentGenerationRecord, 0},
};

// Float operands are not range-tested: the getter receives the whole float range.
constexpr double FloatLow = -FLT_MAX;
// The low bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the most
// negative one.
constexpr double FloatHigh = FLT_MAX;

// Unit indices of the value prompts.
constexpr int UnitLength = 0, UnitForce = 3, UnitPressure = 4, UnitTemperature = 5,
              UnitAcceleration = 9, UnitHeat = 13, UnitHeatPerArea = 14, UnitHeatPerVolume = 15,
              UnitMoment = 31, UnitForcePerLength = 32;

int Refuse(const char* text)
{
    PrintMessage(text);
    return 0;
}

int GetFloat(float* out, double def, const char* label, int unit)
{
    // Unit and list kind reach the prompt through globals, so they are set before the getter is
    // called. A negative unit leaves PromptUnitIndex as it was.
    if (unit >= 0) PromptUnitIndex = unit;
    PromptListKind = 0;
    return GetFloatArg(out, def, FloatLow, FloatHigh, label, 0);
}

int GetFloatNoUnit(float* out, double def, const char* label)
{
    PromptListKind = 0;
    return GetFloatArg(out, def, FloatLow, FloatHigh, label, 0);
}

// Entity type (1 to typeMax, default 1) and index, the index checked against the model.
int GetEntity(int* type, int32_t* index, int typeMax)
{
    if (!GetIntArg(type, 1, 1, typeMax, "Entity type", 0)) return 0;
    int i = 0;
    // The upper bound is open; CheckBcEntity tests the index against the model's count. The index
    // counts from 0, though messages show it plus 1.
    if (!GetIntArg(&i, 0, 0, INT_MAX, "Entity index", 0)) return 0;
    // The caller's index is written after this check, so a refusal leaves it alone, while the type
    // may already have changed.
    if (!CheckBcEntity(*type, i)) return 0;
    *index = i;
    return 1;
}

int SetProgress(int code)
{
    // The hook is optional; with none installed the code is dropped and 1 is returned.
    return BcServices.SetMeshProgressCode ? BcServices.SetMeshProgressCode(code) : 1;
}

// DYDISP and FORCE note which operand was refused.
int RefuseWithProgress(int code)
{
    SetProgress(code);
    return 0;
}

// Steps 3 to 6 of a record-making executor: the limit message of a refused add, the current
// window, and the drawing.
int FinishBcRecord(int32_t index, int draw)
{
    // A refused add is recognised by its index: BcAddRefused has to stay above BcLoadCapacity,
    // while a stored record's index is at most BcLoadCapacity - 1. The adder has already shown its
    // limit box by then.
    if (index > BcLoadCapacity) LoadLimitMessage();
    SelectGraphicsWindow(CurrentWindowIndex);
    // Three things can stop the drawing: the caller's flag, a refused add and a missing hook. The
    // command still ends with 1 in all of these cases.
    if (draw && index <= BcLoadCapacity && BcServices.DrawBcLoad) BcServices.DrawBcLoad(index);
    return 1;
}

int FinishInitialCondition(int32_t index)
{
    if (index > BcLoadCapacity) LoadLimitMessage();
    SelectGraphicsWindow(CurrentWindowIndex);
    // There is no draw flag here, so an entry that was added is drawn whenever the hook is
    // installed.
    if (index <= BcLoadCapacity && BcServices.DrawInitialCondition)
        BcServices.DrawInitialCondition(index);
    return 1;
}

// Entity type, index, one remembered value: TEMP, PTEMP, HFLUX, HEATG.
using ValueAdder = int32_t (*)(int, int32_t, double);
// The remembered pointer may be null, as for HEATG: the prompt then defaults to 0 and nothing is
// kept. Operands are read in the order type, index, value, and the adder runs after the last one
// is accepted, so a refusal leaves the table unchanged.
int EntityValueCommand(int typeMax, const char* label, int unit, float* remembered,
                       ValueAdder adder)
{
    int type = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, typeMax)) return 0;
    float v = 0;
    if (!GetFloat(&v, remembered ? *remembered : 0.0, label, unit)) return 0;
    // Stored before the add, so the value becomes the next default even when the table is full.
    if (remembered) *remembered = v;
    return FinishBcRecord(adder(type, index, v), 1);
}

// Three values after the entity: DINITIAL, VINITIAL, AINITIAL.
using TripleAdder = int32_t (*)(int, int32_t, double, double, double);
int InitialTripleCommand(int typeMax, const char* const labels[3], TripleAdder adder)
{
    int type = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, typeMax)) return 0;
    float v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (!GetFloatNoUnit(&v[k], 0.0, labels[k])) return 0;
    return FinishInitialCondition(adder(type, index, v[0], v[1], v[2]));
}

const char* EntityWord(int type)
{
    switch (type) {
    case BcEntityKeyPoint:
        return "key point";
    case BcEntityCurve:
        return "curve";
    case BcEntitySurface:
        return "surface";
    case BcEntityNode:
        return "node";
    case BcEntityVolume:
        return "volume";
    default:
        return "entity";
    }
}

// A curve that carries truss or beam elements of its own.
int CurveHasLineElements(int32_t curve)
{
    return CurveTable && curve >= 0 && curve < CurveCount
           && CurveTable[curve].MeshMark == CurveMeshMarkLineElements;
}

// A time-curve operand: 0 (none) or a curve that is defined.
int CheckTimeCurve(int n)
{
    if (n == 0) return 1;
    // The array has as many places as the limit passed to TimeCurveIds. A curve is matched by its
    // id, not by its position in the list.
    int ids[TimeCurveCapacity];
    const int count = TimeCurveIds(ids, TimeCurveCapacity);
    for (int k = 0; k < count; ++k)
        if (ids[k] == n) return 1;
    std::snprintf(MessageBuffer, sizeof MessageBuffer, "Error: The time curve %d is not defined.", n);
    return Refuse(MessageBuffer);
}

int SurfaceExists(int32_t s)
{
    // A deleted surface keeps its place below SurfaceCount, so the range test alone is not enough.
    return SurfaceTable && s >= 0 && s < SurfaceCount
           && SurfaceTable[s].Status != SurfaceStatusDeleted;
}

} // namespace

// Returns 1, so a command refused for lack of room still counts as handled; the message is what
// tells the user.
int LoadLimitMessage()
{
    TraceMessage("Number of Loads is over the limitation !");
    ShowMessage(270);
    return 1;
}

int CheckBcEntity(int entityType, int32_t index)
{
    int32_t count = -1;
    int deleted = 0;
    switch (entityType) {
    case BcEntityKeyPoint:
        count = KeyPointCount;
        break;
    case BcEntityCurve:
        count = CurveCount;
        // The deleted flag is read only for an index in range, since the table is accessed at that
        // index. An index out of range is left to the common test below.
        deleted = CurveTable && index >= 0 && index < count
                  && CurveTable[index].State == CurveStateDeleted;
        break;
    case BcEntitySurface:
        count = SurfaceCount;
        deleted = SurfaceTable && index >= 0 && index < count
                  && SurfaceTable[index].Status == SurfaceStatusDeleted;
        break;
    case BcEntityNode:
        count = NodeTable ? NodeCount : 0;
        deleted = NodeFlagTable && index >= 0 && index < count && NodeFlagTable[index].Deleted == 1;
        break;
    case BcEntityVolume:
        count = VolumeCount;
        break;
    case BcEntityWholePart:
        // The whole part has no count to test against; index 0 stands for it and returns before
        // the common test.
        if (index == 0) return 1;
        return Refuse("Error: The entity index of the whole part must be 0!");
    default:
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "Error: The entity type %d is not defined.", entityType);
        return Refuse(MessageBuffer);
    }
    if (index < 0 || index >= count || deleted) {
        // The text shows the index plus 1, so index 4 reads as 5. The widening comes before the
        // addition: INT_MAX, which the prompt lets through, gives 2147483648 instead of an int
        // overflow.
        std::snprintf(MessageBuffer, sizeof MessageBuffer, "Error: The %s %lld does not exist.",
                      EntityWord(entityType), static_cast<long long>(index) + 1);
        return Refuse(MessageBuffer);
    }
    return 1;
}

// Puts the remembered prompt defaults back to 0, including those in the rows of FieldCommands, and
// clears the shared area id and the radiation lists.
void ResetBcCommandDefaults()
{
    LastForce = LastDynamicValue = LastPressure = LastNodalHeat = 0;
    LastTemperature = LastPrescribedTemperature = LastHeatFlow = 0;
    CurrentAreaId = 0;
    for (FieldCommand& f : FieldCommands) f.Last = 0;
    ResetInitialDefineState();
    ResetThermalDefineState();
    // After this the lists name surface 0 in all slots, which SurfaceExists accepts if that
    // surface is there, so RSFTOSF needs its RADSFS commands again.
    for (int k = 0; k < SurfaceRadiationSlots; ++k) {
        RadiationSurfaceList[k] = 0;
        RadiationEmissivityList[k] = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Constraints and structural loads
// ---------------------------------------------------------------------------------------------

int ExecCnst()
{
    int type = 0, mask = 0, area = 0;
    int32_t index = 0;
    float v = 0;
    // The 110 just bounds the prompt; CheckBcEntity refuses the numbers in that range that stand
    // for no entity type.
    if (!GetEntity(&type, &index, 110)) return 0;
    if (!GetIntArg(&mask, 0, 1, 128, "Displacement direction", 0)) return 0;
    if (!GetFloat(&v, 0.0, "Prescribed displacement ", UnitLength)) return 0;
    if (!GetIntArg(&area, 0, 0, 5000, "Area id", 0)) return 0;
    // AddConstraintRecord reads the area id from this global, so the assignment must precede the
    // call.
    CurrentAreaId = area;
    // A constraint with a nonzero area id is stored but not drawn here; with id 0 it is drawn.
    return FinishBcRecord(AddConstraintRecord(type, index, mask, v), area == 0);
}

int ExecMcnst()
{
    int type = 0, mask = 0, set = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 110)) return 0;
    if (!GetIntArg(&mask, 0, 1, 128, "Displacement direction", 0)) return 0;
    // Set numbers start at 1. The adder appends on each call, so running the same command twice
    // gives two records.
    if (!GetIntArg(&set, 1, 1, 99, "Multiple Constraint Set Number", 0)) return 0;
    return FinishBcRecord(AddMultipleConstraintRecord(type, index, mask, set), 1);
}

int ExecDydisp()
{
    // The progress code starts at 0; 4001, 4002 or 4003 afterwards marks the type, the index or
    // the attribute as the refused operand. A refused value sets no code of its own.
    SetProgress(0);
    int type = 0, mask = 0;
    int32_t index = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)) return RefuseWithProgress(4001);
    int i = 0;
    if (!GetIntArg(&i, 0, 0, INT_MAX, "Entity index", 0) || !CheckBcEntity(type, i))
        return RefuseWithProgress(4002);
    index = i;
    if (!GetIntArg(&mask, 0, 1, 128, "Displacement and acceleration attribute", 0))
        return RefuseWithProgress(4003);
    float v = 0;
    // The unit depends on the mask: mask 4 still takes the length unit, mask 8 the acceleration
    // unit.
    if (!GetFloat(&v, LastDynamicValue, "Value", mask <= 4 ? UnitLength : UnitAcceleration))
        return 0;
    LastDynamicValue = v;
    return FinishBcRecord(AddDynamicDisplacementRecord(type, index, mask, v), 1);
}

int ExecDisp()
{
    int type = 0, mask = 0;
    int32_t index = 0;
    float v = 0;
    if (!GetEntity(&type, &index, 110)) return 0;
    if (!GetIntArg(&mask, 0, 1, 128, "Displacement direction", 0)) return 0;
    if (!GetFloat(&v, 0.0, "Displacement value", UnitLength)) return 0;
    return FinishBcRecord(AddDisplacementRecord(type, index, mask, v), 1);
}

int ExecForce()
{
    SetProgress(0);
    int type = 0, mask = 0, area = 0;
    int32_t index = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)) return RefuseWithProgress(4001);
    int i = 0;
    if (!GetIntArg(&i, 0, 0, INT_MAX, "Entity index", 0) || !CheckBcEntity(type, i))
        return RefuseWithProgress(4002);
    index = i;
    if (!GetIntArg(&mask, 0, 1, 128, "Force and moment attribute", 0))
        return RefuseWithProgress(4003);
    float v = 0;
    if (!GetFloat(&v, LastForce, "Force", mask <= 4 ? UnitForce : UnitMoment)) return 0;
    if (!GetIntArg(&area, 0, 0, 5000, "Area id", 0)) return 0;
    // AddForceRecord copies this global into a new record, so it is set before the call. LastForce
    // is also set after the area id is accepted, so a refused area id leaves the old default in
    // place.
    CurrentAreaId = area;
    LastForce = v;
    return FinishBcRecord(AddForceRecord(type, index, mask, v), area == 0);
}

int ExecPress()
{
    int type = 0, direction = 0, topBottom = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 10)) return 0;
    if (!GetIntArg(&direction, 0, 0, 4, "Pressure direction ", 0)) return 0;
    if (!GetIntArg(&topBottom, 0, 0, 10, "The flag of top/bottom ", 0)) return 0;
    // A pressure on a curve with line elements is a force per length, otherwise the pressure unit
    // applies. GetEntity has already checked that the curve exists.
    const int unit =
        type == BcEntityCurve && CurveHasLineElements(index) ? UnitForcePerLength : UnitPressure;
    float v = 0;
    if (!GetFloat(&v, LastPressure, "Pressure", unit)) return 0;
    LastPressure = v;
    return FinishBcRecord(AddPressureRecord(type, index, v, direction, topBottom), 1);
}

int ExecVpress()
{
    int type = 0, direction = 0, vary = 0, topBottom = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 100)) return 0;
    if (!GetIntArg(&direction, 0, 0, 10, "Pressure direction ", 0)) return 0;
    if (!GetIntArg(&vary, 0, 0, 10, "Pressure vary direction", 0)) return 0;
    const int unit =
        type == BcEntityCurve && CurveHasLineElements(index) ? UnitForcePerLength : UnitPressure;
    static const char* const labels[5] = {"Starting Pressure", "Ending Pressure",
                                          "Reference center X", "Reference center Y",
                                          "Reference center Z"};
    float v[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 5; ++k)
        if (!GetFloat(&v[k], 0.0, labels[k], unit)) return 0;
    if (!GetIntArg(&topBottom, 0, 0, 10, "The flag of top/bottom", 0)) return 0;
    // Splits the five prompts: v[0] and v[1] are the end pressures, v[2] to v[4] the centre, as
    // doubles for the adder.
    const double centre[3] = {v[2], v[3], v[4]};
    return FinishBcRecord(
        AddVaryingPressureRecord(type, index, vary, v[0], v[1], direction, centre, topBottom), 1);
}

int ExecGravity()
{
    static const char* const labels[3] = {"X_Gravity = ", "Y_Gravity = ", "Z_Gravity = "};
    float g[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (!GetFloatNoUnit(&g[k], 0.0, labels[k])) return 0;
    // The 9 and the 0 have no effect, as the adder leaves both parameters unnamed. The draw flag
    // is 0, so the record is stored without a drawing.
    return FinishBcRecord(AddGravityRecord(9, 0, g[0], g[1], g[2]), 0);
}

int ExecCent()
{
    static const char* const labels[6] = {"Angular velocity X",     "Angular velocity Y",
                                          "Angular velocity Z",     "Angular acceleration X",
                                          "Angular acceleration Y", "Angular acceleration Z"};
    double v[6];
    for (int k = 0; k < 6; ++k) {
        float f = 0;
        if (!GetFloatNoUnit(&f, 0.0, labels[k])) return 0;
        v[k] = f;
    }
    return FinishBcRecord(AddCentrifugalRecord(v), 0);
}

int ExecTemp()
{
    // TEMP and PTEMP share prompt text and unit but keep separate defaults and records: this one
    // is tied to the current load case, that of PTEMP to load case 1.
    return EntityValueCommand(10, "Temperature", UnitTemperature, &LastTemperature,
                              AddStructuralTemperatureRecord);
}

// ---------------------------------------------------------------------------------------------
// Thermal boundary conditions
// ---------------------------------------------------------------------------------------------

int ExecPtemp()
{
    return EntityValueCommand(10, "Temperature", UnitTemperature, &LastPrescribedTemperature,
                              AddThermalTemperatureRecord);
}

int ExecNheat()
{
    int type = 0, area = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 10)) return 0;
    float v = 0;
    if (!GetFloat(&v, LastNodalHeat, "Nodal Heat", UnitHeat)) return 0;
    if (!GetIntArg(&area, 0, 0, 5000, "Area id", 0)) return 0;
    // AddNodalHeatRecord passes this global on as the area id. As with FORCE, a nonzero id
    // suppresses the drawing.
    CurrentAreaId = area;
    LastNodalHeat = v;
    return FinishBcRecord(AddNodalHeatRecord(type, index, v), area == 0);
}

int ExecHflux()
{
    return EntityValueCommand(10, "Heat Flow", UnitHeatPerArea, &LastHeatFlow, AddHeatFlowRecord);
}

int ExecHeatg()
{
    return EntityValueCommand(10, "Heat Generation", UnitHeatPerVolume, nullptr,
                              AddHeatGenerationRecord);
}

int ExecConvec()
{
    int type = 0, tcAmbient = 0, tcCoefficient = 0, topBottom = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 110)) return 0;
    float t = 0, c = 0;
    if (!GetFloatNoUnit(&t, 0.0, "Temperature value")) return 0;
    if (!GetFloatNoUnit(&c, 0.0, "Coefficient value")) return 0;
    if (!GetIntArg(&tcAmbient, 0, 0, TimeCurveCapacity, "Time curve of ambient temperature", 0))
        return 0;
    if (!GetIntArg(&tcCoefficient, 0, 0, TimeCurveCapacity, "Time curve of convection coefficient",
                   0))
        return 0;
    if (!GetIntArg(&topBottom, 0, 0, 12, "The flag of Top/Bottom", 0)) return 0;
    // The prompts check the range alone; whether the curves are defined is tested once all
    // operands are in, and before anything is stored.
    if (!CheckTimeCurve(tcAmbient) || !CheckTimeCurve(tcCoefficient)) return 0;
    // The order is the adder's: ambient curve, coefficient curve, then the flag. The whole numbers
    // survive the trip through double unchanged.
    const double values[5] = {t, c, static_cast<double>(tcAmbient),
                              static_cast<double>(tcCoefficient), static_cast<double>(topBottom)};
    return FinishBcRecord(AddConvectionRecord(type, index, values), 1);
}

int ExecRadia()
{
    int type = 0, tcEmissivity = 0, tcAmbient = 0, topBottom = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 100)) return 0;
    float sb = 0, e = 0, t = 0;
    if (!GetFloatNoUnit(&sb, 0.0, "Stefan-Boltzmann")) return 0;
    if (!GetFloatNoUnit(&e, 0.0, "Emissivity")) return 0;
    if (!GetFloatNoUnit(&t, 0.0, "Ambient Temperature")) return 0;
    if (!GetIntArg(&tcEmissivity, 0, 0, TimeCurveCapacity, "Time curve of radiation emissivity", 0))
        return 0;
    if (!GetIntArg(&tcAmbient, 0, 0, TimeCurveCapacity, "Time curve of ambient temperature", 0))
        return 0;
    if (!GetIntArg(&topBottom, 0, 0, 12, "The flag of Top/Bottom", 0)) return 0;
    if (!CheckTimeCurve(tcEmissivity) || !CheckTimeCurve(tcAmbient)) return 0;
    // The curves swap places: the emissivity curve is asked for first, but the adder expects the
    // ambient curve in values[3] and the emissivity curve in values[4].
    const double values[5] = {sb, e, t, static_cast<double>(tcAmbient),
                              static_cast<double>(tcEmissivity)};
    return FinishBcRecord(AddRadiationRecord(type, index, values, topBottom), 1);
}

// Fills one scratch slot and makes no record. Three commands for slots 0, 1 and 2, followed by
// RSFTOSF with a total of 3, give one record with three emitters.
int ExecRadsfs()
{
    int surface = 0, slot = 0;
    float e = 0;
    if (!GetIntArg(&surface, 0, 0, 1000, "Surface id", 0)) return 0;
    if (!CheckBcEntity(BcEntitySurface, surface)) return 0;
    if (!GetFloatNoUnit(&e, 0.0, "Emissivity")) return 0;
    // The upper bound SurfaceRadiationSlots - 1 keeps the two writes below inside the lists.
    if (!GetIntArg(&slot, 0, 0, SurfaceRadiationSlots - 1, "index", 0)) return 0;
    RadiationSurfaceList[slot] = surface;
    RadiationEmissivityList[slot] = e;
    return 1;
}

int ExecRsftosf()
{
    int surface = 0, n = 0;
    if (!GetIntArg(&surface, 0, 0, 1000, "Surface to receive radiation", 0)) return 0;
    if (!CheckBcEntity(BcEntitySurface, surface)) return 0;
    if (!GetIntArg(&n, 0, 0, SurfaceRadiationSlots, "Total surfaces of radiation", 0)) return 0;
    // The scratch entries are kept from earlier definitions; each must still name a surface.
    for (int k = 0; k < n; ++k) {
        if (!SurfaceExists(RadiationSurfaceList[k])) {
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "Error: The radiation surface %d does not exist.",
                          RadiationSurfaceList[k] + 1);
            return Refuse(MessageBuffer);
        }
    }
    // The result does not go through FinishBcRecord, so no window is selected and nothing is
    // drawn; the printed line is the confirmation.
    const int32_t r = AddSurfaceRadiationRecord(surface, n);
    if (r > BcLoadCapacity) return LoadLimitMessage();
    std::snprintf(MessageBuffer, sizeof MessageBuffer,
                  "Surface %d from surfaces radiation defined. Success", surface + 1);
    PrintMessage(MessageBuffer);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Seepage and electric boundary conditions
// ---------------------------------------------------------------------------------------------

namespace {

// Entity type 1 to 10, the entity (checked against its table) and the value, bounded to
// +-1e16; the accepted value becomes the keyword's next default.
int FieldValueCommand(FieldCommand& f)
{
    int type = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 10)) return 0;
    float v = 0;
    // No unit index is given for these values, so -1 replaces the one an earlier prompt left
    // behind.
    PromptUnitIndex = -1;
    PromptListKind = 0;
    if (!GetFloatArg(&v, f.Last, -1e16, 1e16, f.Label, 0)) return 0;
    // The default is kept per keyword: after VOLT takes 12, the next VOLT offers 12 while HEAD
    // still offers its own last value.
    f.Last = v;
    return FinishBcRecord(f.Adder(type, index, v), 1);
}

} // namespace

// The number is the row in FieldCommands; this function and the seven after it must stay in step
// with that table.
int ExecHead() { return FieldValueCommand(FieldCommands[0]); }
int ExecNflow() { return FieldValueCommand(FieldCommands[1]); }
int ExecRechar() { return FieldValueCommand(FieldCommands[2]); }
int ExecEflowg() { return FieldValueCommand(FieldCommands[3]); }
int ExecVolt() { return FieldValueCommand(FieldCommands[4]); }
int ExecNcurr() { return FieldValueCommand(FieldCommands[5]); }
int ExecCurrf() { return FieldValueCommand(FieldCommands[6]); }
int ExecEcurrg() { return FieldValueCommand(FieldCommands[7]); }

// ---------------------------------------------------------------------------------------------
// Initial conditions
// ---------------------------------------------------------------------------------------------

int ExecDinitial()
{
    static const char* const labels[3] = {
        "Displacement Dx = ", "Displacement Dy = ", "Displacement Dz = "};
    return InitialTripleCommand(10, labels, AddInitialDisplacement);
}

int ExecVinitial()
{
    static const char* const labels[3] = {"Velocity Vx =", "Velocity Vy =", "Velocity Vz ="};
    return InitialTripleCommand(10, labels, AddInitialVelocity);
}

int ExecAinitial()
{
    static const char* const labels[3] = {
        "Acceleration Ax =", "Acceleration Ay =", "Acceleration Az ="};
    return InitialTripleCommand(110, labels, AddInitialAcceleration);
}

int ExecTinitial()
{
    int type = 0;
    int32_t index = 0;
    if (!GetEntity(&type, &index, 110)) return 0;
    float t = 0;
    if (!GetFloat(&t, 0.0, "Temperature T = ", UnitTemperature)) return 0;
    // Ends in FinishInitialCondition because the index belongs to InitialConditionTable, not to
    // BcLoadTable.
    return FinishInitialCondition(AddInitialTemperature(type, index, t));
}

int ExecDelinit()
{
    if (InitialConditionTable) {
        for (int32_t i = 0; i < InitialConditionCount; ++i) {
            InitialConditionRecord& e = InitialConditionTable[i];
            // Setting the count to 0 is what empties the table for InitialEntry; the -1 marks keep
            // old keys from being read in the slots that remain.
            e.OwnIndex = e.Kind = e.EntityIndex = e.EntityType = -1;
            for (int k = 0; k < 3; ++k) e.Displacement[k] = e.Velocity[k] = e.Acceleration[k] = 0;
            e.Temperature = 0;
        }
    }
    InitialConditionCount = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

int RegisterBcLoadCommands()
{
    static const struct {
        const char* Keyword;
        CommandExecutor Executor;
    } bindings[] = {
        {"CNST", ExecCnst},         {"MCNST", ExecMcnst},       {"DYDISP", ExecDydisp},
        {"DISP", ExecDisp},         {"FORCE", ExecForce},       {"PRESS", ExecPress},
        {"VPRESS", ExecVpress},     {"GRAVITY", ExecGravity},   {"CENT", ExecCent},
        {"TEMP", ExecTemp},         {"PTEMP", ExecPtemp},       {"NHEAT", ExecNheat},
        {"HFLUX", ExecHflux},       {"HEATG", ExecHeatg},       {"CONVEC", ExecConvec},
        {"RADIA", ExecRadia},       {"RADSFS", ExecRadsfs},     {"RSFTOSF", ExecRsftosf},
        {"DINITIAL", ExecDinitial}, {"VINITIAL", ExecVinitial}, {"AINITIAL", ExecAinitial},
        {"TINITIAL", ExecTinitial}, {"DELINIT", ExecDelinit},   {"LCASE", ExecLcase},
        {"MULSET", ExecMulset},     {"CSYSSET", ExecCsysset},   {"LCSET", ExecLcset},
        {"SCSET", ExecScset},       {"PSDIR", ExecPsdir},       {"ECSYS", ExecEcsys},
        {"LCOORD", ExecLcoord},
        {"HEAD", ExecHead},         {"NFLOW", ExecNflow},       {"RECHAR", ExecRechar},
        {"EFLOWG", ExecEflowg},     {"VOLT", ExecVolt},         {"NCURR", ExecNcurr},
        {"CURRF", ExecCurrf},       {"ECURRG", ExecEcurrg},
    };
    int n = 0;
    // Adds up what BindKeywordExecutor returns, so the result reflects the bindings rather than
    // the length of the list.
    for (const auto& b : bindings) n += BindKeywordExecutor(b.Keyword, b.Executor);
    return n;
}

int BcLoadCaseWords(int* out, int max)
{
    // Distinct load cases of the records, ascending (the value prompt's load-case list).
    uint8_t used[LoadCaseLimit + 1] = {};
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const int32_t lc = BcLoadTable[i].LoadCase;
        // The range test guards the array; a load case outside 0 to LoadCaseLimit is skipped.
        // Records with load cases 3, 1 and 3 set used[3] and used[1], so the list becomes 1, 3 and
        // the count 2.
        if (lc >= 0 && lc <= LoadCaseLimit) used[lc] = 1;
    }
    int n = 0;
    // Stops when out is full, so with more than max load cases the highest ones are left out.
    for (int lc = 0; lc <= LoadCaseLimit && n < max; ++lc)
        if (used[lc]) out[n++] = lc;
    return n;
}

int RegisterBcLoadActions()
{
    RegisterBcLoadCommands();
    RegisterBcUndoActions();
    RegisterBcPlotActions();
    RegisterBcDefineActions();
    RegisterFieldBcDefineActions();
    RegisterInitialDefineActions();
    RegisterThermalDefineActions();
    BindMenuRegistrar("BuildBcLoadMenu", BuildBcLoadMenu);
    // The value prompt's lists: user systems that exist (1013) and load cases in use (1011).
    DialogServices.LocalCoordinateUsed = IsLocalCoordinateIdFree;
    // The prompt gets a function, not a finished list, so the load cases are read from the records
    // at the time it is called.
    DialogServices.LoadCaseWords = BcLoadCaseWords;
    return 1;
}
