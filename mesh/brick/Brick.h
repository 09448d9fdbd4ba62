// The brick mesher: turns the extruded and revolved volumes of the volume table into solid
// elements by sweeping a two-dimensional mesh of each volume's base face through it, layer by
// layer along a straight step or step by step about the solid's axis. A node column grows
// above every base node; every base element becomes the stack of solids between its columns
// and is itself removed. The nodes and element faces on the side faces, the top face and the
// curves of the volume are recorded there, so loads can be put on a meshed volume.
//
// The work area lives for one BrickMesh call. Every fixed list is bounded: an overflow ends
// the run with MeshErrorCode 900 and nothing is written past the end.
#pragma once

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Limits of the work area
// ---------------------------------------------------------------------------------------------

inline constexpr int BrickLoopCurveSlots = 800; // base-loop curves and side surfaces of a volume
inline constexpr int BrickHoleSlots = 40;       // holes, pieces, pass-throughs, sub-surfaces
inline constexpr int BrickSurfaceListSlots = 40; // loop curves and sides kept per surface
inline constexpr int BrickCurveNodeSlots = 800; // nodes of a CurveSweepRecord
inline constexpr int BrickSweepWordSlots = 2000; // per-sweep lists of curves and side surfaces
inline constexpr int BrickSweptWords = 11;      // node count and up to 10 nodes

// BrickMeshRecord statuses below 0: the volume is not swept.
inline constexpr int32_t HoleStatusOnSide = -40;   // a hole where the sweep of its host cannot cut it
inline constexpr int32_t VolumeStatusRefused = -41; // a volume this mesher cannot sweep
inline constexpr int32_t HoleStatusThrough = -42;  // a hole whose depth reaches through its hosts
inline constexpr int32_t HoleStatusNoHost = -43;   // a hole that stands on no volume
inline constexpr int32_t HoleStatusOnEnd = -44;    // on the face where its host's sweep ends

// The revolution angle above which a revolved volume is not meshed with bricks (as stored).
inline constexpr float BrickRightAngleLimit = 1.57079635f;

// ---------------------------------------------------------------------------------------------
// Work records
// ---------------------------------------------------------------------------------------------

// One list in BrickListPool: a count and the word offset of its first entry (-1 none).
struct BrickList {
    int32_t Count;
    int32_t Offset;
};

struct BrickHoleEntry {
    int32_t DepthLayers;     // layers inside the hole depth
    int32_t Volume;          // the hole volume
    float StepLength;
    float DepthStep[3];      // step vector inside the hole depth
    float BelowStep[3];      // step vector below the hole bottom
};

struct BrickMeshRecord {
    int32_t Kind;            // copy of the volume's kind
    int32_t Status;          // 0, or -40 for a hole volume that is not swept
    BrickList NewNodes;      // nodes the sweep of this volume created
    BrickList NewElements;
    int32_t Solid;           // index into the solid table
    int32_t Layers;          // layer count n
    int32_t BaseSurface;
    int32_t TopSurface;
    int32_t BaseCurveCount;
    int32_t BaseCurves[BrickLoopCurveSlots];
    int32_t SideCount;
    int32_t Sides[BrickLoopCurveSlots];
    float StepLength;        // signed
    float Step[3];
    int32_t HoleCount;
    BrickHoleEntry Holes[BrickHoleSlots];
    int32_t RebasedBase;     // -1 none
    int32_t HostLink;        // host volume + 1 of a hole, -1 once collected
    int32_t PassCount;
    int32_t Pass[BrickHoleSlots];
    int32_t BlendFlag;       // a kind-26 volume set up on its own base face
    int32_t StackedFlag;     // a later kind-26 volume continues from this one
    float OwnLength, PartnerLength, KeyPointDistance;
    int32_t RebasedFlag;
    int32_t Collected;       // gathered into a volume's lists by BrickFinish
    int32_t Partner;         // the volume a re-based blend stands on the side of, -1 none
};

// Node list, element list and face bytes of one volume face lying on a surface.
struct BrickFacePiece {
    BrickList Nodes;
    BrickList Elements;
    int32_t Faces;           // word offset of the face bytes (one per element), -1 none
};

// The top mesh a swept volume left on a surface, from which a volume based there starts.
struct BrickBasePiece {
    int32_t NodeCount;
    int32_t ElementCount;
    int32_t TopStart;        // first entry in TopNodeList
    int32_t SweptStart;      // first record in SweptElementTable
    int32_t Surface;
};

struct SurfaceSweepRecord {
    int32_t Reserved;
    int32_t LoopCurveCount;
    int32_t LoopCurves[BrickSurfaceListSlots];
    int32_t SideCount;
    int32_t Sides[BrickSurfaceListSlots];
    int32_t PieceCount;
    BrickFacePiece Pieces[BrickHoleSlots];
    int32_t Target;          // the surface whose lists this record feeds, -1 none
    int32_t TopFlag;
    BrickFacePiece TargetLists;
    int32_t HoleCount;
    int32_t Holes[BrickHoleSlots];
    int32_t SubSurfaceCount;
    int32_t SubSurfaces[BrickHoleSlots];
    int32_t BasePieceCount;
    BrickBasePiece BasePieces[BrickHoleSlots];
    int32_t SweptFlag;
};

struct CurveSweepRecord {
    int32_t Count;
    int32_t Nodes[BrickCurveNodeSlots];
};

// One node column: the base node and its consecutive new nodes (last < first: none).
struct NodeColumn {
    int32_t Base;
    int32_t First;
    int32_t Last;
};

// ---------------------------------------------------------------------------------------------
// The work area (owned by the brick mesher; exists only during BrickMesh)
// ---------------------------------------------------------------------------------------------

extern int32_t BrickAllocated;
extern int32_t* TopNodeList;        // MaxNodes entries
extern int32_t TopNodeCount;
extern int32_t* TopNodeMap;         // MaxNodes entries, by base node
extern int32_t* SweptElementTable;  // MaxElements records of BrickSweptWords words
extern int32_t SweptElementCount;
extern SurfaceSweepRecord* SurfaceSweepRecords; // one per surface
extern BrickMeshRecord* BrickMeshRecords;       // one per volume
extern CurveSweepRecord* CurveSweepRecords;     // one per curve
extern int32_t* BrickListPool;      // (MaxNodes + MaxElements) * 3 words
extern int32_t BrickListPoolUsed;   // bytes
extern int32_t BrickListPoolWords;  // capacity in words
// Set when a bounded list of the work area would overflow; the run then ends with 900.
extern int32_t BrickOverflow;
// Test hook: the allocation with this number (0 = the next) fails; -1 never.
extern int32_t BrickAllocFailAt;
// By node (MaxNodes pairs): the first and last new node of a straight column that goes on
// from that node, made earlier in this run; -1 none. A later volume whose column from the same
// node runs the same way takes it instead of making nodes of its own at the same places: a
// hole volume below its host's columns at the hole bottom, a host beside a blend whose
// columns it shares on their common face.
extern int32_t* RunColumns;
// The node count when the run began: curve nodes below it were there before the run.
extern int32_t BrickRunFirstNode;

// Allocates and zeroes the work area. 1 done, 0 when an allocation failed (nothing kept).
int BrickAllocate();
// Releases the work area. Returns 1.
int BrickFree();
// Room for n words in BrickListPool: the word offset, or -1 (and the pool left alone) when
// it is full.
int32_t BrickPoolReserve(int32_t words);

// ---------------------------------------------------------------------------------------------
// Element types
// ---------------------------------------------------------------------------------------------

// Base mesh element kind of a solid element type: 4 -> 3, 8 -> 4, 10 -> 6, 20 -> 8, else 0.
int BaseCornerCount(int elementType);
// 1 for the quadratic types 10 and 20.
int IsQuadraticSolid(int elementType);

// ---------------------------------------------------------------------------------------------
// Driver
// ---------------------------------------------------------------------------------------------

// 1 when bricks may be built for the element type; 0 (after the "SOLID Mesh" notice) when a
// revolved volume turns by more than a right angle.
int CheckBrickMeshable(int elementType);
// Meshes every volume with the element type (4 or 8; 10 and 20 as described in the
// header). 1 done, 0 failed (MeshErrorCode 900 where the run found the failure).
int BrickMesh(int elementType);
// Base faces, side faces and layer steps of every volume, in two passes.
int PrepareBaseFaces(int elementType);
int SetupExtrudedBase(int volume, int elementType);
int SetupBlendBase(int volume, int elementType);
// A hole with a depth (kind 13): its base-loop curves and sides, and its first host. Returns the
// host the hole passes through when the depth goes on below it (SetupHoleChain continues from
// there), else -1.
int SetupHoleBase(int volume, int elementType);
int SetupHoleChain(int volume, int from, int elementType);
// The split of a host's layers at the bottom of a hole that ends inside it: n_T layers of the
// host, n_d of them inside the hole depth, n_r below the hole bottom (the hole's own layers).
int SplitHoleLayers(int hole, int host, float hostLength, float depth, int elementType);
// A through hole (kind 14): entered in the hole list of the face it stands on and of every
// volume of the stack it passes; never swept. The base set-up returns the host, or -1 when the
// hole stands on no volume; the chain returns the next volume passed, or -1 at the stack's end.
int SetupThroughHoleBase(int volume, int elementType);
int SetupThroughHoleChain(int volume, int from);
// A kind-26 host of a through hole on its side is re-based on its partner's lengths.
int PartnerBlendSetup(int host, int elementType);
// The base of a kind-26 volume standing on a side face: one of its faces 19 to 22.
int RebaseBlendVolume(int volume, int elementType);
// The surface a volume stands on: for the volume of a feature, the surface the feature was
// placed on; otherwise the profile it was swept from (word 4).
int BrickSourceSurface(int volume);
// The curves of every loop of the surface in loop order (of its first loop only), bounded by
// the table slots; empty for an index out of range.
std::vector<int32_t> BrickSurfaceCurves(int surface, bool firstLoopOnly);
// Face `word` of the volume (17 end face, 18 base face, 19 on the sides), or -1.
int BrickVolumeFace(int volume, int word);
// Layer count n and step of a straight sweep of `length` in n layers from the record's base
// surface toward its top surface (n 0: from the length and MeshLength).
void BrickStraightStep(BrickMeshRecord& r, float length, int layers, int elementType);
// Lists of the surfaces and volumes from the sweeps' pieces, then the curves. 1 done.
int BrickFinish();
// The sweep of one volume by its kind; 0 when it failed or the node or element table is full.
int SweepOneVolume(int volume, int elementType);

// ---------------------------------------------------------------------------------------------
// Sweeps
// ---------------------------------------------------------------------------------------------

int SweepExtrudedVolume(int volume, int elementType);
int SweepRevolvedVolume(int volume, int elementType);
// The partner of a curve of a blend's source surface: the third curve of the first side face of
// the volume whose first loop starts with a matching curve, else the base-loop curve in the
// same position; -1 none.
int MatchTopCurve(int volume, int curve);
// The column of a base node in the current sweep (the first one made for it), or null.
const NodeColumn* NodeColumnOf(int node);
// Divisions of a revolution of `angle` radians at radius r: at least 2 below 126 degrees,
// 3 below 234 degrees, else 4.
int RevolveDivisions(double angle, double radius);

// Distinct nodes of face 0 to 5 of an eight-node brick into out (up to 4); their number.
int BrickFaceNodes(int* out, int element, int face);
// For an element whose first four nodes are a quadrilateral: 2, 3 or 4 when the node pair
// (1,2), (2,3) or (3,4) coincides, 5 when the fourth equals the first, -1 none (the last
// matching test wins).
int CollapsedQuadCorner(int element);
