// Node and element primitives: the adders every mesher appends through, the strip and grid
// builders of the structured meshers, node rings of loops and surfaces, and the faces and
// edges of every element kind. Also the codes all of meshing shares: ElementTypeCode and the
// values of MeshErrorCode (the word itself lives with the model tables).
#pragma once

#include <cstdint>

#include "shell/Tables.h"

// ---------------------------------------------------------------------------------------------
// ElementTypeCode (word 2 of an ElementRecord)
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t ElementTypeImported = 1;     // written by the neutral-file import
inline constexpr int32_t ElementTypeTruss = 32;       // 2 nodes
inline constexpr int32_t ElementTypeBeam = 33;        // 2 nodes
inline constexpr int32_t ElementTypeBeam3 = 34;       // 2 nodes and an orientation word
inline constexpr int32_t ElementTypeTri3 = 61;        // plane stress/strain or shell
inline constexpr int32_t ElementTypeQuad4 = 62;       // plane stress/strain or shell
inline constexpr int32_t ElementTypeTri6 = 63;        // plane stress/strain
inline constexpr int32_t ElementTypeQuad8 = 64;       // plane stress/strain
inline constexpr int32_t ElementTypeAxiTri3 = 65;
inline constexpr int32_t ElementTypeAxiTri6 = 66;     // note: six-node triangle before the quad
inline constexpr int32_t ElementTypeAxiQuad4 = 67;
inline constexpr int32_t ElementTypeAxiQuad8 = 68;
inline constexpr int32_t ElementTypeFurtherTri3 = 69; // 69 to 72: the neutral-file import only
inline constexpr int32_t ElementTypeFurtherTri6 = 70;
inline constexpr int32_t ElementTypeFurtherQuad4 = 71;
inline constexpr int32_t ElementTypeFurtherQuad8 = 72;
inline constexpr int32_t ElementTypeFileShell = 81;   // element file line or neutral import
inline constexpr int32_t ElementTypeTetra = 97;       // 4 or 10 nodes (the node count tells)
inline constexpr int32_t ElementTypeBrick = 98;       // 8 nodes
inline constexpr int32_t ElementTypeSolid10 = 99;     // ten-node solid from an element file

// 1 for the line elements 32 to 34, which the mesh drawing draws as lines.
int IsLineElementType(int32_t code);
// 1 for 97 to 99, drawn with the solid edge tables.
int IsSolidElementType(int32_t code);

// ---------------------------------------------------------------------------------------------
// MeshErrorCode values (401, 402, 405 and 412 are named beside the arena and pool in Tables.h)
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t MeshErrorSurfaceNodeRoom = 335;   // no pool room for a node list
inline constexpr int32_t MeshErrorSurfaceListOverrun = 336; // a surface list past the pool
inline constexpr int32_t MeshErrorRuledRows = 413;         // arena cannot hold ruled rows
inline constexpr int32_t MeshErrorCurveElementList = 414;  // pool cannot hold a line-element list
inline constexpr int32_t MeshErrorCurveMidList = 505;      // arena cannot hold a curve's new list
inline constexpr int32_t MeshErrorCurveMidPool = 506;      // pool cannot hold a mid-noded list
inline constexpr int32_t MeshErrorEdgeTableStart = 507;    // arena cannot place the edge table
inline constexpr int32_t MeshErrorEdgeTableEnd = 508;      // arena cannot hold the edge table
inline constexpr int32_t MeshErrorBrick = 900;             // set by the brick mesher
inline constexpr int32_t MeshErrorGroupTable = 901;        // 3000 element groups reached
inline constexpr int32_t MeshErrorElementTable = 902;      // element table full
inline constexpr int32_t MeshErrorNodeTable = 903;         // node table full (AddNode)
inline constexpr int32_t MeshErrorCapacity = 999;          // node or element capacity reached

// ---------------------------------------------------------------------------------------------
// Mesh settings shared by every mesher
// ---------------------------------------------------------------------------------------------

// Element size of every mesher; set by each mesh command from its "Mesh length" operand.
extern float MeshLength;
// Largest squared diagonal for which MeshGrid still makes a quadrilateral (4.5 h squared, set
// with the triangulator's sizes before a surface is meshed).
extern float QuadDiagonalLimit;
// Puts MeshLength back to 1.0 and QuadDiagonalLimit to 4.5 (new and closed projects, tests).
int ResetMeshSettings();

// (v / m + 1) * m with truncating division: a positive multiple of m moves on to the next.
int32_t RoundUpToMultiple(int32_t v, int32_t m);

// ---------------------------------------------------------------------------------------------
// Face and edge tables (0-based positions within an element's node list)
// ---------------------------------------------------------------------------------------------

extern const int TetraFaceTable[4][3];
extern const int BrickFaceTable[6][4];
extern const int Tetra10FaceTable[4][6];
extern const int TriEdgeTable[3][2];
extern const int QuadEdgeTable[4][2];

// ---------------------------------------------------------------------------------------------
// Adders: append at the end of their table, never reuse a slot, test capacity first
// ---------------------------------------------------------------------------------------------

// New node at point (x, y, z): its index, or -1 with MeshErrorCode 903 when the table is full.
int AddNode(const float* point);
// AddNode that always returns 1; callers test MeshErrorCode.
int AddNodeRecord(const float* point);
// Surface elements without a type code (the command stamps it). 1, or 0 with 902.
int AddTriElement(int a, int b, int c);
int AddQuadElement(int a, int b, int c, int d);
// Solid elements with their type codes. 1, or 0 with 902.
int AddTetraElement(const int* nodes);   // 4 nodes, code 97
int AddTetra10Element(const int* nodes); // 10 nodes, code 97
int AddBrickElement(const int* nodes);   // 8 nodes, code 98

// ---------------------------------------------------------------------------------------------
// Strip and grid builders
// ---------------------------------------------------------------------------------------------

// Joins two facing rows of n nodes with quadrilaterals (kind 4) or pairs of triangles (kind 3).
// Kind 4 stops with 0 at the first error; kind 3 leaves the code for the caller to find.
int MeshStrip(int n, const int* rowA, const int* rowB, int kind);
// Joins two facing rows of different lengths, keeping the shorter diagonal. 0 when an
// addition failed or MeshErrorCode was set.
int MeshGrid(int nA, const int* rowA, int nB, const int* rowB, int kind);

// ---------------------------------------------------------------------------------------------
// Nodes, loops and surfaces
// ---------------------------------------------------------------------------------------------

int NodeDistanceSquared(float* out, int i, int j);
// Distinct nodes of a loop's ring: one curve's own count, else the sum of (count - 1).
int LoopNodeCount(int loop);
// The loop's node ring into out (room for LoopNodeCount + 1 words; for a loop of several
// curves out[count] repeats out[0]). Returns the ring's length.
int LoopNodes(int* out, int loop);
int SurfaceBoundaryNodeCount(int surface);
// The surface's loop rings one after another (room for the count + 1). Returns the count.
int SurfaceBoundaryNodes(int* out, int surface);
// How the end nodes of two meshed curves meet: 1 first-first, 2 first of c0 = last of c1,
// 3 last of c0 = first of c1, 4 last-last, else 0.
int CurveJoinKind(int c0, int c1);
// Mean of the element's nodes into words 18-20 of its record. Returns 1.
int ElementCentroid(int e);

// ---------------------------------------------------------------------------------------------
// Faces and edges of elements
// ---------------------------------------------------------------------------------------------

// Corner nodes of a face (tetrahedra and bricks by face, any other element is its own face);
// returns their number, 0 for a face the element does not have.
int FaceNodes(int* out, int e, int face);
// Corner pair of an edge (edge 4: the whole outline of corners); returns the count written.
int EdgeNodes(int* out, int e, int edge);
// Edge number of the element's side from nodeA to nodeB; -1 when either is not in it.
int ElementEdgeNumber(int e, int nodeA, int nodeB);
// Unnormalised normal of a face; 0 for tetrahedra and bricks, 1 for surface elements (whose
// record may be rewritten so that a repeated corner moves out of the first three).
int FaceNormal(float* out, int e, int face);
int FaceNormalOfElement(float* out, int e, int face);
int FaceCentre(float* out, int e, int face);
// 1-based position of the node in the element's list, 0 when absent.
int NodePositionInElement(int node, int e);
// 1 for the quadratic mesher kinds 6 and 8.
int IsQuadraticKind(int kind);
// Window pixels of the element's nodes (truncated toward zero). Returns 1.
int ProjectElementNodes(int* xs, int* ys, int e);
// Waits 100 ms; returns 0.
int Pause();

// Stand-in for the view transform of the graphics area (ViewTransformPoint): until the view
// matrix lands, a model point maps to the pixel (x, y) with depth z.
int MeshViewTransformPoint(float* out, const float* point);
