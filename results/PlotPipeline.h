// The plot pipeline: every filled picture of the model (result contours, the shaded deformed
// shape, element and node plots, the smoothly shaded mesh and the material-group plot) is
// prepared for its mode, its element faces are listed and sorted far to near, each face is
// painted by the mode's painter, and the finished picture gets its legend and is copied into
// the back buffer.
#pragma once

#include <cstdint>

// PlotMode codes.
inline constexpr int PlotModeShaded = 51;     // flat lit shading of every face
inline constexpr int PlotModeElements = 53;   // outline of every face
inline constexpr int PlotModeNodes = 54;      // 5 x 5 pixel mark at every face node
inline constexpr int PlotModeSmooth = 58;     // shading averaged at the nodes
inline constexpr int PlotModeContour = 107;   // contour of ResultArrays slot ResultComponent

// 1 while the mesh display draws its hidden-line picture: mode 51 paints with
// PaintHiddenLineFace.
extern int32_t HiddenLinePicture;

// Painter of a face of three or more nodes, and drawer of a face of one or two nodes.
using FacePainterFn = int (*)(int n, const int* nodes);
extern FacePainterFn FacePainter;
extern FacePainterFn EdgeDrawer;

// One entry per surface: a negative entry keeps the surface's elements out of the face list.
extern int32_t SurfaceShowFlags[];
inline constexpr int SelectedSurfaceCapacity = 100;
struct SelectedSurfaceList {
    int32_t Count;
    int32_t Surfaces[SelectedSurfaceCapacity];
};
extern SelectedSurfaceList SelectedSurfaces;
// 1 while an At Node result is loaded: no beam boxes in the face list.
extern int32_t AtNodeMode;
// The 1-based material group the one-group plot draws (DrawMaterialGroup of the view redraw).
extern int32_t CurrentMaterialGroup;

// Why the last face list build failed: 0 none, 1 list full, 2 depth keys not numbers.
extern int32_t FaceListFailure;

// Services of other areas the pipeline calls; each points at a stand-in until its area
// lands (the comment names the routine to point it at).
struct PlotServiceTable {
    // BeamContourSetup(curve) of the beam boxes (-1 all beams, the default): appends box
    // faces; 0 when their room is missing or the face list is full.
    int (*BeamContourSetup)(int curve);
    // The surface report "OnSurface.dat" of RenderSurfacePlot (WriteSurfaceReport).
    int (*SurfaceReport)(int surface);
    // Material group name (properties area): copies at most size - 1 characters.
    int (*MaterialName)(int group, char* out, int size);
};
extern PlotServiceTable PlotServices;

int RenderPlot(int mode);
// RenderPlot of a picture of the loaded result (its shaded shape gets its legend).
int RenderResultPlot(int mode);
int RenderSurfacePlot(int mode, int surface);
int PrepareContour(int mode);
int DrawFaces(int mode);
int DrawSurfaceFaces(int mode, int surface);
int PrepareFacesAndPainter(int mode);
int PrepareSurfaceFaces(int mode, int surface);
int BuildFaceList();
int BuildSurfaceFaceList();
int ElementFaceList(int element);
int BeamBoxFaceList(int curve);
int SortFaces();
int SelectPainter(int mode);
int FinishFaces(int mode);
// Appends one face to the face list; 0 (with the "Plot is not completed" box) when the count
// reaches the list's capacity. The beam boxes append through it.
int AppendFace(int32_t element, int face);
// Faces of an element type: 6 for bricks (98), 4 for tetrahedra (97, 99), 1 otherwise.
int ElementFaceCount(int32_t typeCode);

int MaterialGroupPlot();
int DrawMaterialGroup(int group);
int ShowOneMaterialGroup();

// The picture of the loaded result for its ResultComponent (deformed shape 51, element plot
// 53, node plot 54, contour 107), without the node reload and release of PlotResult.
int RedrawResultPlot();

// Points the drawing code's services (result plot, material groups, light, component) at the
// routines here and registers the result commands (RegisterResultCommands). Called at start-up.
int RegisterPlotActions();

void ResetPlotPipeline();
