// Stand-ins for the services the mesh commands use of other areas, and the table that
// reaches them. Each stand-in does the least that keeps meshing sound: nothing is drawn, no
// IGES mesher exists.
#include "mesh/MeshServices.h"

#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/ScreenImage.h"
#include "mesh/AutoModel.h"
#include "mesh/MappedMesh.h"
#include "mesh/automatic/Mesher.h"
#include "mesh/brick/Brick.h"
#include "shell/MainWindow.h"
#include "shell/ProjectFiles.h"

namespace {

int StandinIgesCurveCount() { return ProjectHeader.IgesCurveCount; }
int ReadFreeMeshFlag() { return FreeMeshFlag; }
double StandinGridUnit()
{
    const double g = ProjectState.GridUnits;
    return g > 0.0 ? g : 1.0;
}
int ReadAutoElementNode() { return AutoElementNode; }
double ReadAutoMeshLength() { return AutoMeshLength; }
int StandinNothing() { return 1; }

int ResetMesher()
{
    MesherReset();
    return 1;
}

int SelectCurrent() { return SelectGraphicsWindow(CurrentWindowIndex); }
int RefreshCurrentWireFrame()
{
    ClearGraphicsWindow(CurrentWindowIndex);
    return RefreshWireFrame(CurrentWindowIndex);
}

constexpr MeshServiceTable DefaultServices = {
    StandinIgesCurveCount,
    ReadFreeMeshFlag,
    StandinGridUnit,
    ReadAutoElementNode,
    ReadAutoMeshLength,
    FreeMeshSurface,
    MeshBeamCurve,
    MapMeshSurface8,
    MapMeshSurface16,
    BrickMesh,
    StandinNothing, // SetSolidShadingColour
    SelectCurrent,
    StandinNothing, // ClearElementDisplay
    DrawMesh,
    DrawSurfaceElements,
    DrawSpringsInCurrentWindow,
    DrawGapsInCurrentWindow,
    RefreshCurrentWireFrame,
    LoadMesherTables,
    ResetMesher,
    ProgressStart,
    ProgressStep,
    ProgressEnd,
};

} // namespace

MeshServiceTable MeshServices = DefaultServices;

void ResetMeshServices()
{
    MeshServices = DefaultServices;
}
