// The journalled mesh commands MTRUSS, MBEAM, MPLATE, SMPLATE, MSHELL, MWSHELL, MSUPER,
// MSOLID and MBID, the globals they share and the node-limit check of the automatic meshing
// commands. Each executor reads its operands through the argument getters (so a menu, a typed
// line and a replayed journal end in the same place), logs a mesh step, meshes entity by
// entity, stamps the element type codes and records one element group per meshed entity.
#pragma once

#include <cstdint>

// Globals of the mesh commands (MeshLength lives with the primitives, SingleSurfaceMeshFlag
// with the surface driver).
extern float LastMeshLength;      // last mesh length typed; default of the next prompt
extern int32_t ModelDimension;    // 3 plane, 4 solids or out-of-plane points, 5 surfaces
extern int16_t PlaneType;         // 0 plane stress, 1 plane strain, 2 axisymmetric
extern int16_t ShearElementFlag;  // 1: "Shear Element" chosen; copied into shell groups
extern int32_t ThicknessNotNeeded; // 1 after MSOLID or a plane-strain/axisymmetric MPLATE
extern int32_t MeshProgressCode;  // where MSHELL (2001-2007) or MSOLID (2010, 2011) failed

inline constexpr int MeshExclusionCapacity = 100;
struct MeshExclusionListState {
    int32_t Entities[MeshExclusionCapacity]; // curves or surfaces a whole-part mesh skips
    int32_t Count;
};
extern MeshExclusionListState MeshExclusionList;

// Group limit and the command markers kept in byte 15 of an element group.
inline constexpr int32_t MeshGroupLimit = 3000;
inline constexpr uint8_t MeshMarkerSingle = 1;   // MTRUSS, MSHELL on one surface
inline constexpr uint8_t MeshMarkerBeam = 2;     // MBEAM
inline constexpr uint8_t MeshMarkerPlate = 3;    // MPLATE
inline constexpr uint8_t MeshMarkerShellWhole = 4; // MSHELL on the whole part

// Back to the state of a new project: lengths, flags, the exclusion list, the mesh display
// words. Returns 1.
int ResetMeshCommandState();

// Executors (1 done and journalled, 0 refused, cancelled or failed).
int ExecMtruss();
int ExecMbeam();
int ExecMplate();
int ExecSmplate();
int ExecMshell();
int ExecMwshell();
int ExecMsuper();
int ExecMsolid();
int ExecMbid();

// 1 when the node count is below MaxNodes and MeshErrorCode is not 999; otherwise the mesh is
// deleted, the "Node Limitation" box is shown and the result is 0.
int NodeLimitCheck();
// The node-limit report: the box (with the caption given) "The Node Limitation is <capacity>
// (<code> ) ..." that tells how to raise the capacity.
void ShowNodeLimitReport(const char* caption, int code);
// 1 once a mesh command that passed the capacity was undone and reported (so "Generate" shows
// no second box); "Generate" clears it before it runs.
extern int32_t NodeLimitReported;
// 1 for a spline, and for an arc or a line unless both end key points carry -2.
int CurveCanCarryLineElements(int curve);
// 1 when every key point defining the curves of every loop of the surface has z exactly.
int SurfaceInPlaneZ(int surface, float z);
// 1 when the entity index is in the exclusion list.
int IsMeshExcluded(int entity);

// The MESH panel: its registration function (bound as "BuildMeshMenu"), "Merge" (MERGE with the
// tolerance asked), "Delete" (the "DELT MESH" choice) and the dimension of the model: 4 with a
// solid or a key point off z = 0, else 3 (kept in ModelDimension); "Generate" makes it 5 for a
// model of curved or super surfaces.
int BuildMeshMenu();
// MESH "Generate": the element-type and element menus by ModelDimension, then the totals of a
// good mesh (1), or the report of an incomplete one, which is deleted whole (0).
int MeshMenu();
int MergeNodesMenu();
int DeleteMeshMenu();
int ClassifyModelDimension();
// The dimension the property commands record: 5 once a mesh has said the model is made of
// surfaces, else ClassifyModelDimension of the geometry as it stands.
int CurrentModelDimension();

// Binds the mesh keywords into the dispatcher and points the history's mesh deletion at
// DeleteMesh.
int RegisterMeshCommands();
