// What the mesh commands, mesh steps and node merging use of areas that are built elsewhere
// (drawing, the free-mesh and mapped meshers, the brick mesher, the automatic mesher's
// tables, the automatic settings, the IGES import), each behind one narrow function.
// Services of areas that have not landed point at the stand-ins of MeshServices.cpp; the
// integration points each at the real routine named in its comment. Tests install their own
// and put the defaults back with ResetMeshServices.
#pragma once

struct MeshServiceTable {
    // Reads IgesCurveCount (curves of an IGES model in the mesher tables). Stand-in: the
    // count of the loaded project header.
    int (*IgesCurveCount)();
    // Reads FreeMeshFlag (merge coincident surface nodes after meshing).
    int (*FreeMeshFlag)();
    // Reads GridUnit, the grid spacing offered as the default mesh length. Stand-in: the
    // loaded grid units, 1.0 when not positive.
    double (*GridUnit)();
    // The automatic settings AutoElementNode and AutoMeshLength.
    int (*AutoElementNode)();
    double (*AutoMeshLength)();
    // FreeMeshSurface(surface number (1-based), kind): the free mesher of IGES surfaces;
    // -1 meshed already or nothing made, 1 meshed, 2 done elsewhere, 0 failed.
    int (*FreeMeshSurface)(int surfaceNumber, int kind);
    // MeshBeamCurve(curve number (1-based), nodes per element): line elements on an IGES
    // curve; -1 meshed already, 1 done, 0 no node made.
    int (*MeshBeamCurve)(int curveNumber, int nodesPerElement);
    // MapMeshSurface8 / MapMeshSurface16(surface, kind): the mapped meshers of curved (kind
    // 29) and super (kind 25) surfaces (mesh/MappedMesh.h).
    int (*MapMeshSurface8)(int surface, int kind);
    int (*MapMeshSurface16)(int surface, int kind);
    // The brick mesher's driver for every volume with the element kind (4 or 8): 1 done,
    // 0 failed (BrickMesh).
    int (*MeshVolumes)(int kind);
    // Shading colour of solid elements from the display settings. Stand-in: nothing.
    int (*SetSolidShadingColour)();
    // SelectGraphicsWindow(CurrentWindowIndex).
    int (*SelectCurrentWindow)();
    // Clears the element display (ClearElementDisplay) and draws the whole mesh (DrawMesh), one
    // surface's elements (DrawSurfaceElements), the springs and the gaps. The defaults draw
    // straight through the graphics area (ClearElementDisplay: nothing); RegisterMeshDisplay
    // points them, and RefreshWireFrame, at the mesh display's routines at start-up.
    int (*ClearElementDisplay)();
    int (*DrawMesh)();
    int (*DrawSurfaceElements)(int surface);
    int (*DrawSprings)();
    int (*DrawGaps)();
    // Clears the current graphics window and redraws the wire frame (RefreshWireFrame).
    int (*RefreshWireFrame)();
    // The automatic mesher: reloads its tables from the geometry (LoadMesherTables) and
    // resets its state words (MesherReset). The progress bar is the graphics area's.
    int (*ReloadMesherTables)();
    int (*ResetMesherState)();
    // The progress bar (ProgressStart, ProgressStep, ProgressEnd). Bound to the graphics area's bar.
    int (*ProgressStart)(int total, int mode);
    int (*ProgressStep)();
    int (*ProgressEnd)();
};
extern MeshServiceTable MeshServices;
void ResetMeshServices();
