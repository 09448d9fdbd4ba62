// Picking at nodes and key points: the XOR pick markers that every picking command shares, the
// echo lines of a picked node or key point, the "At Node" loops of the result pictures with the
// result lines of one node per result kind, and the loops of the "PICK" items that describe a
// picked key point, curve, surface, volume or node.
//
// Node, key point, surface and volume arguments are 0-based table indices; the numbers shown
// are index + 1. Every index is checked against its table before anything is drawn or written.
#pragma once

#include <cstdint>

// ---- Pick markers ----

// Index + 1 of the node (key point) whose marker is on the picture now, 0 none.
extern int32_t LastMarkedNode;
extern int32_t LastMarkedKeyPoint;

// Mode 0 moves the marker (a circle of 3 pixels XOR-drawn in the window and the back buffer)
// to the node: the marker drawn before is erased first by drawing it again. Mode 1 only
// erases the marker on the picture (`node` unused). A remembered marker that the picture no
// longer holds (the window was cleared since) or whose node is gone is forgotten, not drawn.
// A node outside the table moves nothing and erases nothing. Returns 1.
int MarkPickedNode(int node, int mode);
// The same for key points, at the key point's coordinates.
int MarkPickedKeyPoint(int keyPoint, int mode);

// ---- Echo lines (through PrintMessage; each returns 1, a bad index prints nothing) ----

// "Node <%d> x=%g, y=%g, z=%g [%s]. (Pick next node or click the right button to finish.)"
// with the node table coordinates as they stand and the length unit.
int NodeEcho(int node);
// "Keypoint <%d> x=%g, y=%g,  z=%g [%s]. (Pick next point or click the right button to
// finish.)" with the key point's coordinates and the length unit.
int KeyPointEcho(int keyPoint);

// ---- Result lines of one node ----
// Node lines of the displacement, stress and dynamic results show the undeformed coordinates
// while the picture shows a deformed shape; the field results show the node table as it is.

int DisplacementNodeText(int node);
int StressNodeText(int node);
int ThermalNodeText(int node);
int DynamicNodeText(int node);
int SeepageNodeText(int node);
int ElectricNodeText(int node);
// The writer of a kind code (ResultComponent 43 to 50); other codes write nothing. Returns 1.
int NodeResultText(int kind, int node);

// ---- "At Node" loops (each returns 0) ----

// Over all nodes: status 299, then every left click on a node marks it and prints its lines;
// the right button erases the marker ("Done. Success."); a click on no node ends with
// "Done. Success." after a shown node, else message 0.
int PickNodeResults(int kind);
// The same over the nodes listed by one surface (the undeformed picture; the right button
// ends with message 0 when nothing was shown).
int PickSurfaceNodeResults(int kind, int surface);

// ---- The "PICK" items ----

// The volume last shown by ShowPickedVolume, -1 none.
extern int32_t LastPickedVolume;

int PickKeyPointInfo();
int PickCurveInfo();
int PickSurfaceInfo();
int PickVolumeInfo();   // 1 at once in a planar model
int PickNodeInfo();
// The first volume that lists the surface is drawn highlighted, the volume shown before is
// drawn plain, "The volume %d is picked."; 1 found, 0 none (nothing drawn).
int ShowPickedVolume(int surface);

// Connects the echo lines and the "PICK" loops to the graphics services (start-up). The items
// "SurfaceNode" and "SurfaceNorm" go on to the loop the slot held before.
int RegisterNodePicking();
// Markers and the last picked volume forgotten (new and close project, and tests).
void ResetNodePicking();
