// Load vectors of the load cases and the static solution output: displacements, strain
// energy, the largest values, and the nodal force balance.
#pragma once

#include <cstdint>

struct StaticOutputStateRecord {
  double LargestLoad = 0.0;     // largest nodal load magnitude of the case assembled last
  double MaxValue[6] = {};      // DISMAX of the last static case (signed)
  int MaxNode[6] = {};
  double StrainEnergy = 0.0;
};
extern StaticOutputStateRecord StaticOutputState;
void ResetStaticOutput();

// Clears R and the curve table and fills them for case index k from ".LDS", gravity and
// centrifugal loads. mass: diagonal mass vector; coordinates: three per node.
void AssembleLoadVector(int k, double* R, int32_t* curves, const double* mass, const double* coordinates,
                        const int32_t* id);
void SetPrescribedMotion(int k, double* R, const int32_t* id, double* dispAmplitude, int32_t* dispCode,
                         double* accAmplitude, int32_t* accCode);
// Global components of a nodal element load column into the nodal systems (in place).
void RotateElementLoads(double* x);

// Keeps the nodal loads that the load file holds on supported or prescribed directions
// before element loads join them, so the force balance can show them.
void SnapshotSupportLoads(const int32_t* id);

// kind 0 static case, 1 mode, 2 displacements, 3 velocities, 4 accelerations at a time,
// 5 the spectrum case.
void WriteDisplacements(int k, const double* U, const double* applied, int kind, double time, double* coordinates,
                        const int32_t* constraintSystems, const int32_t* id, const int32_t* nodeTable);
void NodalForceBalance(int k, const double* applied, const double* coordinates, const int32_t* constraintSystems,
                       const int32_t* id, const int32_t* elementTable, int32_t* nodeTableArea);
