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

// Drawing state the record dispatchers set before each symbol.
extern float LoadValueSign;     // sign: direction of force and beam-load arrows
extern float PressureSideSign;  // -1 or +1 from a pressure record's side word (4 or 5)
extern int EdgeLoadSign;        // -1 when a pressure's first value is negative, else +1

// One record of the second load table (a model rebuilt from its analysis input file).
struct QelLoadRecord {
  int32_t Word0;
  uint8_t Kind;         // byte 4: BcKind
  uint8_t Byte5[2];
  uint8_t Face;         // byte 7: 0-based element face (edges 0 to 3, faces 4 and up)
  uint8_t Direction;    // byte 8: pressure direction code
  uint8_t Byte9[13];
  char Dofs[6];         // bytes 22-27: '1' for each degree of freedom it holds
  uint8_t Byte28[4];
  int32_t Node;         // word 8: 0-based node
  int32_t Element;      // word 9: 0-based element
  float Values[6];      // words 10-15
};
static_assert(sizeof(QelLoadRecord) == 64 && std::is_trivially_copyable_v<QelLoadRecord>);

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

// The tables these symbols read of the rebuilt and the imported models. Their owners (the
// reader of the analysis input file and the neutral-file import) point them at their
// records; null or a count of 0 draws nothing.
extern QelLoadRecord* QelLoadTable;
extern int32_t QelLoadCount;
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
