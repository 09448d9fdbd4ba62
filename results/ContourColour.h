// Contour colouring and face painters: result values mapped onto the levels of the contour
// colour ramp (ContourLevels, one float per node or per element), the light of the shaded
// pictures, the projection of nodes into window pixels, and the painters and edge drawers
// that the plot pipeline calls for every face.
//
// Levels are kept inside the ramp: a value beyond a fixed range, the maximum of a field and a
// constant field all give levels from 0 up to just below the level count, so every pixel takes
// one of the ramp's own colours (never an index past the table).
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Colour band state

// Maximum and minimum of the values of the last level computation (the legend labels them).
struct ContourRangeState {
    float Maximum, Minimum;
};
extern ContourRangeState ContourRange;

// "Set Max/Min values of contour plot": the next ValueToColour uses these two values as its
// range and clears the flag, so a fixed range holds for exactly one plot.
struct FixedContourRangeState {
    int32_t Set;
    float Maximum, Minimum;
};
extern FixedContourRangeState FixedContourRange;

// "Special Contour": every level k below the level count with k mod Count = 0 is drawn in
// ColourIndex when Count is 2 or more.
struct SpecialContourState {
    int32_t Count;
    int32_t ColourIndex;
};
extern SpecialContourState SpecialContour;

// Unit vector toward the light of the shaded pictures (SetupLight).
extern float LightDirection[3];

// Mesh display state read by the painters (outline every face when bit 0 is set; outline
// colour; 1 = outlines in the foreground colour). The mesh display owns their meaning.
extern uint8_t EdgeOutlineFlag;
extern uint8_t EdgeColourIndex;
extern int32_t ElementPlotColourMode;

inline constexpr int EdgeLineColour = 4;       // two-node faces and shaded outlines
inline constexpr int NodeMarkerHalfSize = 2;   // node plot: 5 x 5 pixel squares
inline constexpr int WindowMargin = 5;         // ClampToWindow keeps this far from the edges
inline constexpr int FaceNodeLimit = 14;       // node list of a face

// ---------------------------------------------------------------------------------------------
// Colour levels (0 when ResultComponent is negative or its array is missing, else 1)

// Levels per node from the ResultArrays slot ResultComponent, honouring FixedContourRange.
int ValueToColour();
// One level per element (the element count's first entries of the slot), no fixed range.
int ElementValueToColour();
// Only the range over the nodes, for an animation (never a zero span).
int FrameValueRange();
// Levels for animation frame `frame` of `frames` (frame 0 all at the lowest colour, the last
// one the full contour).
int FrameValueToColour(int frame, int frames);
// A level kept within the ramp: 0 .. level count, just below the count.
float ClampContourLevel(float level);
// 1 when maximum and minimum lie within single-precision round-off of each other (a relative
// span of 1e-5 of the larger size, or 1e-12 absolute): such a field is uniform, painted in the
// lowest colour and labelled with one value, not stretched over the ramp by its noise.
int UniformContourRange(float maximum, float minimum);

// Ramp preparation of the contour pictures: the special contour into the ramp builder's band
// words, BuildContourRamp, and the two spare entries past the last level given the last
// level's colour, so a pixel whose interpolated level overshoots keeps a ramp colour.
int PrepareContourRamp();

// ---------------------------------------------------------------------------------------------
// Geometry

// The node's window pixel: its coordinates through the view transform, truncated toward zero.
int NodeToScreen(int* x, int* y, int node);
// Node list (0 to 14 nodes) of FaceList entry `entry`; 0 for an entry that names no valid
// element or face, or a face with a node index outside the node table's room.
int FaceNodeList(int* nodes, int entry);
// Pixel kept 5 pixels inside the graphics area (upper limit first).
int ClampToWindow(int* x, int* y);
// Light from the view direction (see the shading pictures); called by BuildShadeRamp.
int SetupLight();
// d = N . LightDirection of a face (N from node positions 0, 1, 2, or 0, 2, 4 for five or
// more nodes); 0 for a face without area.
float FaceLightFactor(int n, const int* nodes);

// ---------------------------------------------------------------------------------------------
// Painters and drawers (all return 1)

// With the depth buffer on, the face painters test every face against its own depth plane and
// draw its edges on depth lines, so only what faces the viewer shows.
int PaintShadedFace(int n, const int* nodes);        // mode 51
// The hidden-line picture of mode 51 (HiddenLinePicture): the face in the background colour,
// its edges in the element colour.
int PaintHiddenLineFace(int n, const int* nodes);
int PaintElementFace(int n, const int* nodes);       // mode 53
int PaintNodeMarkers(int n, const int* nodes);       // mode 54
int PaintAveragedFace(int n, const int* nodes);      // mode 58
int PaintComponentContour(int n, const int* nodes);  // mode 107
int FillFacePolygon(int n, const int* nodes);        // current colour
int FillQuadByLevels(int n, const int* xs, const int* ys, const float* levels);
int OutlineFace(int n, const int* xs, const int* ys);
// A line between the two nodes of a two-node face in colour 4; a one-node face draws nothing.
int DrawProjectedEdge(int n, const int* nodes);
// Node intensities of the smooth shading (mode 58) from the face list the previous plot left.
int AverageFaceValues();

// Back to the start values (tests, new project).
void ResetContourColour();
