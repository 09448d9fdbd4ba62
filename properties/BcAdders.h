// The record adders: one per BcKind and one per initial-condition kind. Each overwrites the
// record of the same key, or appends a new one. They return the record's index, or
// BcAddRefused (5001) when the table is full (after the "NOTE: Limitation" box). They draw and
// journal nothing; only the command executors call them.
#pragma once

#include <cstdint>

#include "properties/BcStore.h"

int32_t AddConstraintRecord(int entityType, int32_t entity, int mask, double value);
int32_t AddMultipleConstraintRecord(int entityType, int32_t entity, int mask, int setNumber);
int32_t AddDisplacementRecord(int entityType, int32_t entity, int mask, double value);
int32_t AddForceRecord(int entityType, int32_t entity, int mask, double value);
int32_t AddPressureRecord(int entityType, int32_t entity, double pressure, int direction,
                          int topBottom);
int32_t AddStructuralTemperatureRecord(int entityType, int32_t entity, double temperature);
int32_t AddGravityRecord(int ignored1, int ignored2, double x, double y, double z);
int32_t AddCentrifugalRecord(const double values[6]);
int32_t AddThermalTemperatureRecord(int entityType, int32_t entity, double temperature);
// values: ambient temperature, coefficient, time curve of the ambient temperature, time curve
// of the coefficient, top/bottom flag (the last three whole numbers).
int32_t AddConvectionRecord(int entityType, int32_t entity, const double values[5]);
// values: Stefan-Boltzmann constant, emissivity, ambient temperature, time curve of the
// ambient temperature, time curve of the emissivity.
int32_t AddRadiationRecord(int entityType, int32_t entity, const double values[5], int topBottom);
int32_t AddNodalHeatRecord(int entityType, int32_t entity, double heat);
int32_t AddHeatFlowRecord(int entityType, int32_t entity, double heatFlow);
int32_t AddHeatGenerationRecord(int entityType, int32_t entity, double heatGeneration);
int32_t AddSeepageHeadRecord(int entityType, int32_t entity, double value);
int32_t AddNodalFlowRecord(int entityType, int32_t entity, double value);
int32_t AddRechargeRecord(int entityType, int32_t entity, double value);
int32_t AddFlowGenerationRecord(int entityType, int32_t entity, double value);
int32_t AddVoltageRecord(int entityType, int32_t entity, double value);
int32_t AddNodalCurrentRecord(int entityType, int32_t entity, double value);
int32_t AddCurrentRecord(int entityType, int32_t entity, double value);
int32_t AddCurrentGenerationRecord(int entityType, int32_t entity, double value);
int32_t AddVaryingPressureRecord(int entityType, int32_t entity, int varyDirection,
                                 double startPressure, double endPressure, int direction,
                                 const double centre[3], int topBottom);
// Takes the first n entries of the surface-radiation scratch lists (n 0 to 20).
int32_t AddSurfaceRadiationRecord(int32_t receivingSurface, int n);
int32_t AddDynamicDisplacementRecord(int entityType, int32_t entity, int mask, double value);

int32_t AddInitialDisplacement(int entityType, int32_t entity, double x, double y, double z);
int32_t AddInitialVelocity(int entityType, int32_t entity, double x, double y, double z);
int32_t AddInitialAcceleration(int entityType, int32_t entity, double x, double y, double z);
int32_t AddInitialTemperature(int entityType, int32_t entity, double t);

// The surface-radiation scratch lists that RADSFS fills entry by entry (not saved, not
// cleared between definitions).
extern int32_t RadiationSurfaceList[SurfaceRadiationSlots];
extern float RadiationEmissivityList[SurfaceRadiationSlots];

inline constexpr float StefanBoltzmannConstant = 5.67e-8f;
