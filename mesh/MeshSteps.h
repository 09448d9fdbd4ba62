// Mesh steps, mesh undo and mesh deletion. Every mesh command notes, before it meshes, how
// far the node, element, element group and list tables had grown (a mesh step); MESHUNDO cuts
// the tables back to the last step, resets the geometry that step meshed and removes the
// boundary conditions and property groups that hung on the removed nodes. DMESH deletes the
// whole mesh at once.
#pragma once

#include <cstdint>
#include <type_traits>

#include "shell/Tables.h"

// 1 after a command modified the mesh by hand, 0 once the mesh is deleted or generated again
// (the MESH panel greys "Undo" while it is 1).
extern int32_t MeshModifiedFlag;

// Step kinds (word 0) and regions (word 1).
inline constexpr int32_t MeshStepSurface = 2;  // MPLATE, SMPLATE, MSHELL
inline constexpr int32_t MeshStepCurve = 4;    // MTRUSS, MBEAM
inline constexpr int32_t MeshStepSolid = 5;    // MSOLID
inline constexpr int32_t MeshStepSpring = 6;   // SPRING
inline constexpr int32_t MeshStepGap = 7;      // GAP
inline constexpr int32_t MeshStepMass = 8;     // MASS
inline constexpr int32_t MeshRegionWhole = 1;
inline constexpr int32_t MeshRegionSurface = 2;
inline constexpr int32_t MeshRegionCurve = 4;
inline constexpr int32_t MeshRegionSolid = 5;

// One mesh step: how far the tables had grown before it (seven 32-bit words).
struct MeshStepRecord {
    int32_t Kind;         // MeshStepSurface ... MeshStepMass
    int32_t Region;       // MeshRegion*; for springs, gaps and masses the kind again
    int32_t PoolUsed;     // ListPool used size before the step
    int32_t NodeCount;    // node count before the step
    int32_t ElementCount; // element count before the step
    int32_t GroupCount;   // element group count before (springs and gaps: after) the step
    int32_t Entity;       // surface or curve, -1 whole part, 0 SMPLATE/MSOLID/SPRING/GAP,
                          // the new geometric property group of a mass
};
static_assert(sizeof(MeshStepRecord) == MeshStepRecordSize
              && std::is_trivially_copyable_v<MeshStepRecord>);

// Writes the next step's record from the tables as they are now (the count is not raised).
// When the log is full its oldest step is dropped first, so the latest steps stay undoable.
// Returns 1 (0 when the log is not allocated).
int LogMeshStep(int32_t kind, int32_t region, int32_t entity);
// Writes a record with every word given (springs, gaps and masses).
int LogMeshStepRecord(const MeshStepRecord& record);
// Counts the record written last: the step is complete. Returns 1.
int CountMeshStep();
// The record MeshStepLog[index], null outside the log's capacity.
MeshStepRecord* MeshStepAt(int index);

// MESH panel "Undo": runs "MESHUNDO" when there are nodes and a step. 1 issued, 0 nothing.
int MeshUndoMenu(const char* label);
// Executor of MESHUNDO: undoes the last step. 1 done, 0 when there is no step.
int MeshUndo();
// Executor of DMESH: DeleteMesh. Returns 1.
int ExecDmesh();
// The "DeleteAll" item of the mesh deletion menu: runs "DMESH". Returns 1.
int DeleteAllMeshItem(const char* label);
// Deletes the whole mesh: the node, element, group and step tables emptied, the geometry's
// links to the mesh cleared, the node boundary conditions and mesh-tied property groups
// removed. Returns 1 (0 when the mesh tables could not be allocated again).
int DeleteMesh();
// Before the grid or unit settings change: with an automatic meshing mode the mesh is deleted
// at once; with elements the user is asked ("NOTE:", Yes/No). No gives 0. Then every
// boundary-condition and load record is released; result 1.
int AskDeleteMesh();
// Clears the curves meshed by an undone surface step (region 1 whole part, 2 one surface),
// the step being `step`. Returns 1.
int ResetCurvesOfUndoneStep(int region, int surface, const MeshStepRecord& step);

// Removes the geometric property groups tied to nodes from `firstNode` on (lumped masses and
// groups of sub-type 21, by their node word), closing up the table and renumbering the
// references of the groups that move. Stand-in for the group removal of the property area.
int RemoveNodeTiedPropertyGroups(int32_t firstNode);
// Removes the groups owned by an element (owner element word positive), closing up the table.
int RemoveElementOwnedPropertyGroups();
