// Symbols of constraints, loads, field boundary conditions and initial conditions on the
// mesh: support wedges and rotation triangles, force, moment and pressure arrows, and the
// squares, circles, triangles and diamonds of the thermal, seepage and electric kinds. They
// are drawn at mesh nodes and element faces only; a model without nodes shows nothing.
//
// LoadSymbolSize (shell/MenuBar.h) is the size of every symbol: a length in model units to
// find where an axis points on the screen, and a length in pixels for the symbol.
#pragma once

#include <cstdint>
#include <type_traits>

#include "properties/BcStore.h"

// Drawing state the record dispatchers set before each symbol.
extern float LoadValueSign;     // sign: direction of force and beam-load arrows
extern float PressureSideSign;  // -1 or +1 from a pressure record's side word (4 or 5)
extern int EdgeLoadSign;        // -1 when a pressure's first value is negative, else +1

// Per-node constraint record of a model read from a neutral file (record n: node n).
struct NeutralConstraintRecord {
  uint8_t Bytes0[12];
  char Dofs[6];         // bytes 12-17: '1' for each constrained x, y, z, rx, ry, rz
  uint8_t Bytes18[2];
};
static_assert(sizeof(NeutralConstraintRecord) == 20);

// A load record of a model read from a neutral file.
struct NeutralLoadRecord {
  int32_t Word0;
  int32_t Target;       // word 1: 1-based node or element
  int32_t Kind;         // word 2: 1 force, 2 moment, 3, 4 constraints, 42 pressure, 44, 45, 47
  int32_t Words3[5];
  int32_t Face;         // word 8
  uint8_t Bytes36[60];
  double Components[3]; // bytes 96, 104, 112
  uint8_t Bytes120[16];
};
static_assert(sizeof(NeutralLoadRecord) == 136 && std::is_trivially_copyable_v<NeutralLoadRecord>);

// The tables these symbols read of the imported models (the rebuilt model's QelLoadTable is
// the BC store's). Their owner, the neutral-file import, points them at its records; null or
// a count of 0 draws nothing.
extern NeutralConstraintRecord* NeutralConstraintTable;
extern int32_t NeutralConstraintCount;
extern NeutralLoadRecord* NeutralLoadTable;
extern int32_t NeutralLoadCount;

// One BcLoadTable record: 0 and message 76 when the model has no nodes, else 1 (its shown
// flag set, the window copied into the back buffer).
int DrawBcLoad(int record, int ignored);
int DrawBcLoadRecord(int record);   // the service form
// One initial condition (kinds 31 to 34): 0 and message 76 without nodes, else 1.
int DrawInitialCondition(int entry);
// Every force, pressure and structural-temperature record of the load case, shown flags left
// as they are. Returns 1.
int DrawLoadCaseLoads(int loadCase);
// One QelLoadTable record. Returns 1.
int DrawBcLoad2(int record, int ignored);
// The constraints and the loads of a model read from a neutral file. Return 1.
int DrawNodeConstraints();
int DrawImportedBcLoads();
// View > "Larger  BC Symbol": LoadSymbolSize 36. Returns 1.
int LargerBcSymbols();
int LargerBcSymbolsMenu(int id);

// 1 when the curve's nodes were made by the curve mesher as line elements.
int CurveIsMeshed(int curve);
// The face (0 to 3) of a tetrahedron that lies on the surface: the face opposite the first
// corner not in the surface's node list (face 0 when all four are). Returns 1.
int TetFaceOnSurface(int* face, int surface, int32_t element);
// The first brick face (0 to 5) whose four corners lie on the surface; no match leaves *face
// as it was. Returns 0.
int HexFaceOnSurface(int* face, int surface, int32_t element);
