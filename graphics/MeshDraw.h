// Wire drawing of the finite-element mesh: every element by its type code, the elements and
// nodes of one surface or curve, node markers with optional numbers, and the spring, gap and
// lumped-mass symbols. Everything goes through the DeviceRoutineTable into the current
// graphics window (and so into the back buffer).
//
// Element, node, surface and curve indices are 0-based. Deleted (DELEM) and de-activated
// (DEACT) elements are never drawn; while FemapLinkMode is 1 only elements whose word 4 is 1
// are. A list entry that names no existing node or element ends that one symbol only.
#pragma once

#include <cstdint>

// Colour index bounded to the palette (0 to 255) before it reaches the device.
int BoundedColourIndex(int index);
// The count words of the list pool at a byte offset, or null when they do not lie inside it.
const int32_t* ListPoolRange(int32_t offset, int32_t count);
// 1 when n names a node of the NodeTable.
int NodeIndexValid(int32_t n);
// The model point of a node into out (three floats). 0 for an index outside the table.
int NodePointOf(float* out, int32_t node);
// 1 when the element exists and is neither deleted nor de-activated nor (FemapLinkMode 1)
// inactive.
int ElementDrawable(int32_t element);

// The model point through the view matrix, x and y truncated to integer pixels. Returns 1.
int ToScreen(int* x, int* y, const float* point);

// Every element of the model in the current window. Returns 1.
int DrawMesh();
// One element: a line (32 to 34, with node markers), the edge table of a solid (97 to 99),
// or the corner outline of any other element.
int DrawLineElement(int32_t element);
int DrawSolidElementEdges(int32_t element);
int DrawPlaneElement(int32_t element);
// Makes CurrentWindow current and draws the edges of every solid element. Returns 0.
int DrawElementOutlines(int ignored);
// The elements listed by the surface; the listed face of a solid element. Returns 1.
int DrawSurfaceElements(int surface);
// Node markers at every node of the curve's or surface's node list. Returns 1.
int HighlightCurveNodes(int curve);
int HighlightSurfaceNodes(int surface);
// The line elements and node markers of a curve: 1, or 0 when the curve has no elements or
// one of them is not a line element (then without node markers).
int DrawCurveMeshNodes(int curve);
// A filled disc four pixels across at the node (black on the backgrounds 210 and 214, white
// on the others), in the window and the back buffer; its number with ShowMeshNumbersFlag.
int DrawNodeMarker(int32_t node);
// Springs and gaps in colour 6 (to the ground point without a second node) and lumped masses
// in colour 12. Each returns how many symbols it drew.
int DrawSprings(int window);
int DrawGaps(int window);
int DrawMasses(int window);
// The service-table forms (current window).
int DrawSpringsInCurrentWindow();
int DrawGapsInCurrentWindow();
int DrawMassesInCurrentWindow();
// After the whole mesh is deleted: the key point, curve, surface and volume links to the
// mesh are cleared (the lists themselves stay). Returns 1.
int ClearGeometryMeshLinks();
