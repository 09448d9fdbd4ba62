// The BC/load and initial-condition record adders.
#include "properties/BcAdders.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/ui.h"
#include "properties/LoadCases.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

// Creates and updates rows of two tables: boundary conditions and loads in BcLoadTable, initial
// conditions in InitialConditionTable. An adder looks for a row with its kind and key through
// FindBcRecord and overwrites some of its fields; if there is none, it gets a zeroed row from
// AppendBcRecord and fills it. AddMultipleConstraintRecord skips the search, and initial
// conditions go through InitialEntry, which does both steps. Load case, time curve, coordinate
// system, area id and beam face are read from globals, so callers set them before the call. The
// lists here must be filled before AddSurfaceRadiationRecord copies them.
int32_t RadiationSurfaceList[SurfaceRadiationSlots];
// Parallel to RadiationSurfaceList: slot k holds the emissivity for the surface in slot k, and
// both are copied with the same index.
float RadiationEmissivityList[SurfaceRadiationSlots];

namespace {

float F(double v) { return static_cast<float>(v); }
// Keeps the low eight bits, so 128 stays 128 but 300 becomes 44. Keys must be compared through the
// same cast, or a value above 255 would never match its stored byte.
uint8_t B(int v) { return static_cast<uint8_t>(v); }

int LimitBox(int32_t limit)
{
    std::snprintf(MessageBuffer, sizeof MessageBuffer, "The BC/Load is over the limitation %d.",
                  static_cast<int>(limit));
    ui::ShowMessageBox(MainWindow, "NOTE: Limitation", MessageBuffer, ui::BoxOk, ui::IconQuestion);
    return 1;
}

// The first record of `kind` whose key fields match, -1 when none.
template <typename Match> int32_t FindBcRecord(uint8_t kind, Match matches)
{
    // With no table the answer is the same as for no match; the adder then goes on to
    // AppendBcRecord, which refuses.
    if (!BcLoadTable) return -1;
    // The scan runs in index order and stops at the first hit, so if two records share a key the
    // one with the lower index is updated.
    for (int32_t i = 0; i < BcLoadCount; ++i)
        if (BcLoadTable[i].Kind == kind && matches(BcLoadTable[i])) return i;
    return -1;
}

// A new zeroed record at the end of the table with its own index, kind and entity; null when
// the table is full (the limit box was shown).
BcLoadRecord* AppendBcRecord(uint8_t kind, int entityType, int32_t entity, int32_t* index)
{
    // A missing table and a full one are refused alike. Indices of stored records thus run from 0
    // to BcLoadCapacity - 1.
    if (!BcLoadTable || BcLoadCount >= BcLoadCapacity) {
        LimitBox(BcLoadCapacity);
        *index = BcAddRefused;
        return nullptr;
    }
    *index = BcLoadCount;
    // The count goes up before the caller fills the record. With BcLoadCount at 12, the new record
    // gets index 12 and the count becomes 13.
    BcLoadRecord& r = BcLoadTable[BcLoadCount++];
    // Whatever the slot held before is wiped, so an adder sets just the fields it needs and the
    // rest read as 0.
    std::memset(&r, 0, sizeof r);
    r.OwnIndex = *index;
    r.Kind = kind;
    r.EntityType = B(entityType);
    r.EntityIndex = entity;
    return &r;
}

// Key of the entity-only adders: same kind, entity type and index.
auto SameEntity(int entityType, int32_t entity)
{
    // The captures are copies, so the predicate stays valid after this function has returned. The
    // stored entity type is a byte, hence the cast on the argument.
    return [entityType, entity](const BcLoadRecord& r) {
        return r.EntityType == B(entityType) && r.EntityIndex == entity;
    };
}

// Key with the load case and the direction code.
auto SameCaseEntityDirection(int entityType, int32_t entity, int mask)
{
    // A global is not captured by [=]; the local copy fixes the load case at the time the key is
    // built.
    const int32_t lc = CurrentLoadCase;
    return [=](const BcLoadRecord& r) {
        return r.LoadCase == lc && r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.DirectionCode == B(mask);
    };
}

// Kinds 15 to 22: value only, load case 1, no time curve.
int32_t AddFieldValueRecord(uint8_t kind, int entityType, int32_t entity, double value)
{
    int32_t i = FindBcRecord(kind, SameEntity(entityType, entity));
    if (i >= 0) {
        BcLoadTable[i].Value = F(value);
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(kind, entityType, entity, &i);
    // AppendBcRecord has already put BcAddRefused into i, so the refusal passes straight to the
    // caller.
    if (!r) return i;
    r->LoadCase = 1;
    r->Value = F(value);
    r->CoordinateSystem = 0;
    return i;
}

// Kinds 12 to 14 and 9: value and time curve overwritten, load case 1.
int32_t AddThermalValueRecord(uint8_t kind, int entityType, int32_t entity, double value,
                              int32_t areaId, int withArea)
{
    // The load case is no part of this key, so a change of CurrentLoadCase does not lead to a
    // second record for the same entity.
    int32_t i = FindBcRecord(kind, SameEntity(entityType, entity));
    if (i >= 0) {
        BcLoadTable[i].Value = F(value);
        // The time curve follows the latest add. The area id is not touched here and stays as the
        // first add stored it.
        BcLoadTable[i].TimeCurve = CurrentTimeCurve;
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(kind, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = 1;
    r->TimeCurve = CurrentTimeCurve;
    r->Value = F(value);
    r->CoordinateSystem = 0;
    // Of the adders that come through here, AddNodalHeatRecord alone passes withArea; for the
    // others AreaId stays at the 0 left by the zeroing.
    if (withArea) r->AreaId = areaId;
    return i;
}

// Initial conditions: key kind, entity type and index.
InitialConditionRecord* InitialEntry(int32_t kind, int entityType, int32_t entity, int32_t* index)
{
    // Unlike in AppendBcRecord, a missing table is refused here without the limit box.
    if (!InitialConditionTable) {
        *index = BcAddRefused;
        return nullptr;
    }
    for (int32_t i = 0; i < InitialConditionCount; ++i) {
        InitialConditionRecord& e = InitialConditionTable[i];
        if (e.Kind == kind && e.EntityType == entityType && e.EntityIndex == entity) {
            *index = i;
            return &e;
        }
    }
    if (InitialConditionCount >= InitialConditionCapacity) {
        LimitBox(InitialConditionCapacity);
        *index = BcAddRefused;
        return nullptr;
    }
    *index = InitialConditionCount;
    InitialConditionRecord& e = InitialConditionTable[InitialConditionCount++];
    // A reused slot, such as one left after ExecDelinit has reset the count, starts from zeros
    // rather than from its old contents.
    std::memset(&e, 0, sizeof e);
    e.OwnIndex = *index;
    e.Kind = kind;
    e.EntityIndex = entity;
    e.EntityType = entityType;
    return &e;
}

} // namespace

int32_t AddConstraintRecord(int entityType, int32_t entity, int mask, double value)
{
    // The key leaves out the load case. Node 7 constrained in direction 1 with value 0, then again
    // with 0.5, ends as one record with 0.5, even if CurrentLoadCase changed in between.
    int32_t i = FindBcRecord(BcKindConstraint, [=](const BcLoadRecord& r) {
        return r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.DirectionCode == B(mask);
    });
    if (i >= 0) {
        BcLoadTable[i].Value = F(value);
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindConstraint, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = 1;
    r->TimeCurve = CurrentTimeCurve;
    r->DirectionCode = B(mask);
    r->Value = F(value);
    r->CoordinateSystem = B(CurrentCoordinateSystem);
    r->AreaId = CurrentAreaId;
    return i;
}

int32_t AddMultipleConstraintRecord(int entityType, int32_t entity, int mask, int setNumber)
{
    int32_t i = 0;
    // There is no search here: two identical calls give two records that differ in index alone.
    // AppendBcRecord sets i on both outcomes.
    BcLoadRecord* r = AppendBcRecord(BcKindMultipleConstraint, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = 1;
    r->SetNumber = setNumber;
    r->DirectionCode = B(mask);
    r->CoordinateSystem = 0;
    return i;
}

int32_t AddDisplacementRecord(int entityType, int32_t entity, int mask, double value)
{
    // The load case is part of the key, so the same entity and direction can have one record in
    // load case 1 and another in load case 2.
    int32_t i = FindBcRecord(BcKindDisplacement, SameCaseEntityDirection(entityType, entity, mask));
    if (i >= 0) {
        // Just the value changes; AddForceRecord and AddDynamicDisplacementRecord also refresh the
        // time curve at this point.
        BcLoadTable[i].Value = F(value);
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindDisplacement, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = CurrentLoadCase;
    r->TimeCurve = CurrentTimeCurve;
    r->DirectionCode = B(mask);
    r->Value = F(value);
    r->CoordinateSystem = B(CurrentCoordinateSystem);
    return i;
}

int32_t AddForceRecord(int entityType, int32_t entity, int mask, double value)
{
    int32_t i = FindBcRecord(BcKindForce, SameCaseEntityDirection(entityType, entity, mask));
    if (i >= 0) {
        BcLoadTable[i].Value = F(value);
        BcLoadTable[i].TimeCurve = CurrentTimeCurve;
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindForce, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = CurrentLoadCase;
    r->TimeCurve = CurrentTimeCurve;
    r->DirectionCode = B(mask);
    r->Value = F(value);
    r->CoordinateSystem = B(CurrentCoordinateSystem);
    r->AreaId = CurrentAreaId;
    return i;
}

int32_t AddPressureRecord(int entityType, int32_t entity, double pressure, int direction,
                          int topBottom)
{
    const int32_t lc = CurrentLoadCase;
    // The top/bottom flag and the beam face are outside the key. A second pressure on the same
    // entity, load case and direction overwrites the first even with another topBottom, and the
    // stored flag and face stay as they were.
    int32_t i = FindBcRecord(BcKindPressure, [=](const BcLoadRecord& r) {
        return r.LoadCase == lc && r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.PressureDirection == B(direction);
    });
    if (i >= 0) {
        BcLoadTable[i].Value = F(pressure);
        BcLoadTable[i].TimeCurve = CurrentTimeCurve;
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindPressure, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = lc;
    r->TimeCurve = CurrentTimeCurve;
    r->Value = F(pressure);
    r->CoordinateSystem = 0;
    r->BeamFace = B(CurrentBeamFace);
    r->PressureDirection = B(direction);
    r->PressureTopBottom = topBottom;
    return i;
}

int32_t AddStructuralTemperatureRecord(int entityType, int32_t entity, double temperature)
{
    const int32_t lc = CurrentLoadCase;
    // No direction takes part in this key, so an entity has one temperature per load case; a
    // repeat changes the value and keeps the time curve.
    int32_t i = FindBcRecord(BcKindStructuralTemperature, [=](const BcLoadRecord& r) {
        return r.LoadCase == lc && r.EntityType == B(entityType) && r.EntityIndex == entity;
    });
    if (i >= 0) {
        BcLoadTable[i].Value = F(temperature);
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindStructuralTemperature, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = lc;
    r->TimeCurve = CurrentTimeCurve;
    r->Value = F(temperature);
    r->CoordinateSystem = 0;
    return i;
}

int32_t AddGravityRecord(int, int, double x, double y, double z)
{
    const int32_t lc = CurrentLoadCase;
    // The load case alone is the key, so a second call in the same load case replaces the three
    // components instead of adding to them. The entity arguments are ignored and stored as 0.
    int32_t i =
        FindBcRecord(BcKindGravity, [=](const BcLoadRecord& r) { return r.LoadCase == lc; });
    BcLoadRecord* r = nullptr;
    if (i >= 0) {
        r = &BcLoadTable[i];
    } else {
        r = AppendBcRecord(BcKindGravity, 0, 0, &i);
        if (!r) return i;
        r->LoadCase = lc;
        // Set at creation: a later call in this load case changes the components but not the time
        // curve or the coordinate system.
        r->TimeCurve = CurrentTimeCurve;
        r->CoordinateSystem = B(CurrentCoordinateSystem);
    }
    r->Values[0] = F(x);
    r->Values[1] = F(y);
    r->Values[2] = F(z);
    return i;
}

int32_t AddCentrifugalRecord(const double values[6])
{
    const int32_t lc = CurrentLoadCase;
    // One record per load case, as for gravity. The time curve and the coordinate system are not
    // set, so they keep the 0 from AppendBcRecord.
    int32_t i =
        FindBcRecord(BcKindCentrifugal, [=](const BcLoadRecord& r) { return r.LoadCase == lc; });
    BcLoadRecord* r = nullptr;
    if (i >= 0) {
        r = &BcLoadTable[i];
    } else {
        r = AppendBcRecord(BcKindCentrifugal, 0, 0, &i);
        if (!r) return i;
        r->LoadCase = lc;
    }
    for (int k = 0; k < 6; ++k) r->Values[k] = F(values[k]);
    return i;
}

int32_t AddThermalTemperatureRecord(int entityType, int32_t entity, double temperature)
{
    return AddThermalValueRecord(BcKindThermalTemperature, entityType, entity, temperature, 0, 0);
}

int32_t AddConvectionRecord(int entityType, int32_t entity, const double values[5])
{
    const int32_t tb = static_cast<int32_t>(values[4]);
    // The flag is in the key, so one entity can hold several convection records, one for each flag
    // value.
    int32_t i = FindBcRecord(BcKindConvection, [=](const BcLoadRecord& r) {
        return r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.ConvectionTopBottom == tb;
    });
    BcLoadRecord* r = nullptr;
    if (i >= 0) {
        r = &BcLoadTable[i];
    } else {
        r = AppendBcRecord(BcKindConvection, entityType, entity, &i);
        if (!r) return i;
        r->LoadCase = 1;
        r->ConvectionTopBottom = tb;
        r->CoordinateSystem = 0;
    }
    r->Values[0] = F(values[0]);
    r->Values[1] = F(values[1]);
    r->AmbientTimeCurve = static_cast<int32_t>(values[2]);
    r->CoefficientTimeCurve = static_cast<int32_t>(values[3]);
    return i;
}

int32_t AddRadiationRecord(int entityType, int32_t entity, const double values[5], int topBottom)
{
    int32_t i = FindBcRecord(BcKindRadiation, [=](const BcLoadRecord& r) {
        return r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.RadiationTopBottom == topBottom;
    });
    BcLoadRecord* r = nullptr;
    if (i >= 0) {
        r = &BcLoadTable[i];
    } else {
        r = AppendBcRecord(BcKindRadiation, entityType, entity, &i);
        if (!r) return i;
        r->LoadCase = 1;
        r->RadiationTopBottom = topBottom;
        r->CoordinateSystem = 0;
    }
    // The constant in values[0] is stored as given, whereas AddSurfaceRadiationRecord writes
    // StefanBoltzmannConstant.
    r->Values[0] = F(values[0]);
    r->Values[1] = F(values[1]);
    r->Values[2] = F(values[2]);
    r->AmbientTimeCurve = static_cast<int32_t>(values[3]);
    r->EmissivityTimeCurve = static_cast<int32_t>(values[4]);
    return i;
}

int32_t AddNodalHeatRecord(int entityType, int32_t entity, double heat)
{
    return AddThermalValueRecord(BcKindNodalHeat, entityType, entity, heat, CurrentAreaId, 1);
}

int32_t AddHeatFlowRecord(int entityType, int32_t entity, double heatFlow)
{
    return AddThermalValueRecord(BcKindHeatFlow, entityType, entity, heatFlow, 0, 0);
}

int32_t AddHeatGenerationRecord(int entityType, int32_t entity, double heatGeneration)
{
    return AddThermalValueRecord(BcKindHeatGeneration, entityType, entity, heatGeneration, 0, 0);
}

int32_t AddSeepageHeadRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindSeepageHead, entityType, entity, value);
}
int32_t AddNodalFlowRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindNodalFlow, entityType, entity, value);
}
int32_t AddRechargeRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindRecharge, entityType, entity, value);
}
int32_t AddFlowGenerationRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindFlowGeneration, entityType, entity, value);
}
int32_t AddVoltageRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindVoltage, entityType, entity, value);
}
int32_t AddNodalCurrentRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindNodalCurrent, entityType, entity, value);
}
int32_t AddCurrentRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindCurrent, entityType, entity, value);
}
int32_t AddCurrentGenerationRecord(int entityType, int32_t entity, double value)
{
    return AddFieldValueRecord(BcKindCurrentGeneration, entityType, entity, value);
}

int32_t AddVaryingPressureRecord(int entityType, int32_t entity, int varyDirection,
                                 double startPressure, double endPressure, int direction,
                                 const double centre[3], int topBottom)
{
    const int32_t lc = CurrentLoadCase;
    int32_t i = FindBcRecord(BcKindVaryingPressure, [=](const BcLoadRecord& r) {
        return r.LoadCase == lc && r.EntityType == B(entityType) && r.EntityIndex == entity
               && r.PressureDirection == B(direction);
    });
    if (i >= 0) {
        // A match changes the two end pressures and the time curve; the vary direction, the
        // centre, the beam face and the top/bottom flag keep their first values.
        BcLoadRecord& f = BcLoadTable[i];
        f.Values[0] = F(startPressure);
        f.Values[1] = F(endPressure);
        f.TimeCurve = CurrentTimeCurve;
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindVaryingPressure, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = lc;
    r->TimeCurve = CurrentTimeCurve;
    // DirectionCode holds the vary direction for this kind, not the direction mask that it holds
    // for forces and displacements.
    r->DirectionCode = B(varyDirection);
    r->Values[0] = F(startPressure);
    r->Values[1] = F(endPressure);
    // The centre goes into places 3 to 5; place 2 is not written and stays 0 from the zeroing.
    r->Values[3] = F(centre[0]);
    r->Values[4] = F(centre[1]);
    r->Values[5] = F(centre[2]);
    r->CoordinateSystem = 0;
    r->BeamFace = B(CurrentBeamFace);
    r->PressureDirection = B(direction);
    r->PressureTopBottom = topBottom;
    return i;
}

int32_t AddSurfaceRadiationRecord(int32_t receivingSurface, int n)
{
    // The clamp keeps the count within the fixed lists: -1 becomes 0, and a count above
    // SurfaceRadiationSlots becomes SurfaceRadiationSlots.
    if (n < 0) n = 0;
    if (n > SurfaceRadiationSlots) n = SurfaceRadiationSlots;
    int32_t i = FindBcRecord(BcKindSurfaceRadiation, [=](const BcLoadRecord& r) {
        return r.ReceivingSurface == receivingSurface;
    });
    BcLoadRecord* r = nullptr;
    if (i >= 0) {
        r = &BcLoadTable[i];
    } else {
        r = AppendBcRecord(BcKindSurfaceRadiation, BcEntitySurface, receivingSurface, &i);
        if (!r) return i;
        r->LoadCase = 1;
        r->ReceivingSurface = receivingSurface;
        r->CoordinateSystem = 0;
    }
    r->Values[0] = StefanBoltzmannConstant;
    r->EmittingCount = n;
    // All slots are rewritten, not just the first n. If a record goes from five emitters to three,
    // slots 3 and 4 are set to 0 and keep no old surface. Since 0 is also a valid surface index,
    // EmittingCount tells which slots count.
    for (int k = 0; k < SurfaceRadiationSlots; ++k) {
        r->EmittingSurfaces[k] = k < n ? RadiationSurfaceList[k] : 0;
        r->Emissivities[k] = k < n ? RadiationEmissivityList[k] : 0.0f;
    }
    return i;
}

int32_t AddDynamicDisplacementRecord(int entityType, int32_t entity, int mask, double value)
{
    int32_t i =
        FindBcRecord(BcKindDynamicDisplacement, SameCaseEntityDirection(entityType, entity, mask));
    if (i >= 0) {
        BcLoadTable[i].Value = F(value);
        BcLoadTable[i].TimeCurve = CurrentTimeCurve;
        return i;
    }
    BcLoadRecord* r = AppendBcRecord(BcKindDynamicDisplacement, entityType, entity, &i);
    if (!r) return i;
    r->LoadCase = CurrentLoadCase;
    r->TimeCurve = CurrentTimeCurve;
    r->DirectionCode = B(mask);
    r->Value = F(value);
    r->CoordinateSystem = B(CurrentCoordinateSystem);
    return i;
}

int32_t AddInitialDisplacement(int entityType, int32_t entity, double x, double y, double z)
{
    int32_t i = 0;
    InitialConditionRecord* e = InitialEntry(InitialKindDisplacement, entityType, entity, &i);
    // A null e means the entry was refused, and i then holds BcAddRefused.
    if (!e) return i;
    e->Displacement[0] = F(x);
    e->Displacement[1] = F(y);
    e->Displacement[2] = F(z);
    return i;
}

int32_t AddInitialVelocity(int entityType, int32_t entity, double x, double y, double z)
{
    int32_t i = 0;
    InitialConditionRecord* e = InitialEntry(InitialKindVelocity, entityType, entity, &i);
    if (!e) return i;
    e->Velocity[0] = F(x);
    e->Velocity[1] = F(y);
    e->Velocity[2] = F(z);
    return i;
}

int32_t AddInitialAcceleration(int entityType, int32_t entity, double x, double y, double z)
{
    int32_t i = 0;
    InitialConditionRecord* e = InitialEntry(InitialKindAcceleration, entityType, entity, &i);
    if (!e) return i;
    e->Acceleration[0] = F(x);
    e->Acceleration[1] = F(y);
    e->Acceleration[2] = F(z);
    return i;
}

int32_t AddInitialTemperature(int entityType, int32_t entity, double t)
{
    int32_t i = 0;
    InitialConditionRecord* e = InitialEntry(InitialKindTemperature, entityType, entity, &i);
    if (!e) return i;
    e->Temperature = F(t);
    return i;
}
