// How the mesh is shown: outlines, nodes, shaded and hidden-line pictures, the elements of
// chosen surfaces only, the gap, mass and spring symbols and the element and node numbers; the
// whole-mesh deletion choice; and the two node pickers that take a node lying on a given curve
// or surface. The drawing itself is the graphics area's; these routines set the display state
// and call it.
#pragma once

#include <cstdint>

// MeshPlotMode: what the view redraw shows of the mesh. It is the view's content word
// (ViewContentMode), so a view change redraws the mesh display last chosen.
inline constexpr int MeshPlotElements = 4;
inline constexpr int MeshPlotShaded = 5;
inline constexpr int MeshPlotSmooth = 6;    // shaded with averaged levels
inline constexpr int MeshPlotNoEdge = 7;    // shaded without edges
inline constexpr int MeshPlotGaps = 8;
inline constexpr int MeshPlotSprings = 9;
inline constexpr int MeshPlotMasses = 10;
inline constexpr int MeshPlotCleared = 11;
extern int& MeshPlotMode;

// MeshDisplayFlags bits.
inline constexpr uint32_t MeshShadedPicture = 1;
inline constexpr uint32_t MeshShadedDepth = 8;   // shaded with edges, depth buffered
inline constexpr uint32_t MeshNodesShown = 32;
extern uint32_t MeshDisplayFlags;

extern int32_t ShadeEdgeMode;     // 1 shaded with element edges, 2 without
extern int32_t ShadePainter;      // plot mode of the shading: 51 flat lit, 58 averaged levels
extern int32_t HiddenLineFlag;    // 1 after "Hidden"
extern uint8_t DeviceDrawMode;    // 4 while a shaded picture is drawn, 0 hidden-line
// 1: element and node numbers are drawn with the mesh (the menu bar's number toggle too).
extern int& NumberLabelFlag;
// One word per surface: 1 its elements are shown, -1 hidden. The plot pipeline reads the same
// words, so a shaded picture leaves the hidden surfaces out.
extern int32_t* const SurfaceElementDisplay;
extern int32_t SurfaceElementStyle;   // 0 wireframe, 1 shaded, 2 shaded without edges
// 1 once "ElemFrame" or "PlotNode" has hidden every surface since start-up.
extern int32_t SurfaceFrameUsed;

// Back to the start-up display state (new program, tests).
void ResetMeshDisplay();

// 1 when the surface has nodes and is not deleted.
int SurfaceShownAsMeshed(int surface);

// Redraws. RedrawMesh: outlines and nodes of the whole mesh in the current window, copied into
// the back buffer. RedrawMeshInWindow: by MeshDisplayFlags; 1 for a shaded picture, else 0.
// ApplyMeshPlotMode: the display state of MeshPlotMode, then the redraw.
int RedrawMesh();
int RedrawMeshInWindow(int window);
int ApplyMeshPlotMode();

// Menu bar (Display > Elements, Nodes, Shaded Element, Clear Element; View > Shading color) and
// the MESH panel.
int ShowElements();
int ShowNodes();
int ShowShadedElements();
int ApplyShadingColour();
int ClearElementDisplay();
int ElementPlotMenu();
int ShadeColorMenu();
// The "Quit" command item of the ELEM PLOT choice: ends the choice; the plot then draws nothing.
int ElementPlotQuitItem(const char* label);

// The SURFELM panel (and the surface items of the MESH panel).
int SurfElemFrame();
int SurfPlotNode();
int SurfPickNode();
// PICK "SurfaceNode" and SURFELM "PickNode": the meshed surfaces are drawn, a surface is picked
// (none: 0), its information line, elements and node markers shown, then nodes on it are picked
// until the right button or a click on no node. Returns 1 once a surface was picked.
int PickSurfaceThenNode();
int SurfShaded();
int SurfNoEdge();
int SurfBeam();
int SurfWireframe();
int SurfClear();
// The elements of one surface and the curves in the current window. Returns 1.
int ShowSurfaceElements(int surface);

// Node pickers: wait for a button in the current graphics window. The left button takes the
// first node of the entity's node list (in list order, not the nearest) whose pixel lies within
// PickTolerance of the pointer: it is marked, its information line shown and its 0-based index
// returned; none, or an entity without nodes: -1. The right button shows "Done. Success." and
// gives -1 (CancelFlag cleared).
int PickCurveNode(int curve);
int PickSurfaceNode(int surface);

// Service-table forms in the current window (the mesh commands' drawing).
int DrawMeshHere();
int DrawSurfaceElementsHere(int surface);
int DrawSpringsHere();
int DrawGapsHere();
int ShowWireFrameAfterMesh();

// Points the mesh, graphics, material and menu-bar service slots of the mesh display at these
// routines (start-up).
int RegisterMeshDisplay();
