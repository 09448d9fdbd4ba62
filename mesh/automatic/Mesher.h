// The automatic mesher's own tables and geometry: its 1-based copies of the model's key points,
// curves, loops and surfaces, its node and element tables, the work block of one meshing run,
// the small vector routines it works with, and the evaluation of its curves and surfaces
// (lines, arcs, rational B-spline curves and surfaces of an IGES model).
#pragma once

#include <cstdint>
#include <type_traits>

// ---- entity types and records ---------------------------------------------------------------

enum MesherEntityType : int {
    MesherKeyPoints = 1,
    MesherCurves = 2,
    MesherSurfaces = 3,
    MesherVolumes = 4,
    MesherNodes = 5,
    MesherElements = 6,
    MesherContours = 7,
    MesherRegions = 8,
    MesherReserved9 = 9,
    MesherReserved10 = 10,
    MesherSuperElements = 23,
};

// MesherCurveKind
inline constexpr int32_t MesherCurveLine = 12;
inline constexpr int32_t MesherCurveArc = 13;
inline constexpr int32_t MesherCurveSpline = 16;
inline constexpr int32_t MesherSurfaceBSpline = 45;

inline constexpr int MesherContourCurveSlots = 200;
inline constexpr int MesherRegionContourSlots = 120;
inline constexpr int MesherElementNodeSlots = 10;
inline constexpr int MesherVolumeCapacity = 100;
inline constexpr int MesherSuperElementCapacity = 99;
inline constexpr int32_t CurveGeometryPoolBytes = 6400000;
inline constexpr int32_t NeighbourListBytes = 6400000;
inline constexpr int NeighbourCount = 25;

struct MesherKeyPointRecord {
    int32_t Number;
    float X, Y, Z;
};

// Geometry of one mesher curve. The spline arrays are the mesher's own copies (or, for curves
// that the IGES import enters while it reads, its pool's arrays): reversing a curve in the mesher
// never changes the model's data.
struct MesherCurveGeometry {
    int32_t Kind;          // MesherCurveKind, 0 for a curve that has no geometry here
    // line (12)
    float Start[3], End[3];
    // arc (13): point at angle a is Centre + Radius (cos a FirstAxis + sin a SecondAxis)
    float FirstAxis[3], SecondAxis[3], Centre[3];
    float StartAngle, EndAngle, Radius;
    // spline (16)
    int32_t Degree, Rational, ControlCount;
    float* Knots;          // ControlCount + Degree + 1
    float* Points;         // ControlCount x (x, y, z, w)
    float* SpanLengths;    // ControlCount - Degree + 1 cumulative lengths, the first 0
    float Length;          // every kind
    int32_t Surface;       // line and spline: mesher surface the points are carried onto, 0 none
};

struct MesherCurveRecord {
    int32_t Number;
    int32_t Kind;
    int32_t StartKeyPoint, EndKeyPoint;
    MesherCurveGeometry* Geometry;
};

// Geometry of a rational B-spline surface (kind 45).
struct MesherSurfaceGeometry {
    int32_t Kind;
    int32_t ClosedU, ClosedV;
    float UMin, VMin, UMax, VMax;
    int32_t DegreeU, DegreeV, CountU, CountV, Rational;
    const float* KnotsU;   // CountU + DegreeU + 1
    const float* KnotsV;   // CountV + DegreeV + 1
    const float* Points;   // CountU x CountV points (x, y, z, w), u running fastest
};

struct MesherSurfaceRecord {
    int32_t Number;
    int32_t Kind;
    MesherSurfaceGeometry* Geometry;
};

struct MesherContourRecord {
    int32_t Number;
    int32_t CurveCount;
    int32_t Curves[MesherContourCurveSlots];
};

struct MesherRegionRecord {
    int32_t Number;
    int32_t ContourCount;
    int32_t Contours[MesherRegionContourSlots];
    int32_t Surface;
};

struct MesherNodeRecord {
    uint8_t InUse;
    int16_t KeyPoint, Curve, Surface, Volume, Contour, Region;
    float X, Y, Z;
};

struct MesherElementRecord {
    uint8_t InUse;
    uint8_t OwnerType;
    uint8_t CornerCount;
    uint8_t NodeCount;
    int32_t Owner;
    int32_t Nodes[MesherElementNodeSlots];
};

struct MesherReserved9Record { uint8_t Bytes[4028]; };
struct MesherReserved10Record { uint8_t Bytes[44]; };
static_assert(sizeof(MesherReserved9Record) == 4028 && sizeof(MesherReserved10Record) == 44);

// One table: records 1 .. Count in use of Capacity (record n at index n - 1).
template <class R> struct MesherTable {
    R* Records;
    int32_t Count;
    int32_t Capacity;
    R& operator[](int n) { return Records[n - 1]; }
};

struct MesherTableSet {
    MesherTable<MesherKeyPointRecord> KeyPoints;
    MesherTable<MesherCurveRecord> Curves;
    MesherTable<MesherSurfaceRecord> Surfaces;
    MesherTable<MesherContourRecord> Contours;
    MesherTable<MesherRegionRecord> Regions;
    MesherTable<MesherNodeRecord> Nodes;
    MesherTable<MesherElementRecord> Elements;
    MesherTable<MesherReserved9Record> Reserved9;
    MesherTable<MesherReserved10Record> Reserved10;
    int32_t VolumeCount;
    int32_t SuperElementCount;
    MesherCurveGeometry* CurveGeometry;     // one per curve record
    MesherSurfaceGeometry* SurfaceGeometry; // one per surface record
};
extern MesherTableSet MesherTables;

// Option words of the mesher (MesherReset puts them back).
extern int32_t MesherEqualArcSpacing;  // 1: boundary nodes at equal arc length

// ---- work block ------------------------------------------------------------------------------

struct MesherSortEntry {
    int32_t Item;
    int32_t Spare[2];
    float Key;
};
static_assert(sizeof(MesherSortEntry) == 16);

struct MesherWorkBlockArrays {
    uint8_t* Block;                 // the one allocation
    int64_t Bytes;
    MesherSortEntry* MesherSortArray;   // MaxElements entries
    int32_t* NodeSearchList;            // MaxNodes (it holds nodes)
    int32_t* BoundaryNodeList;          // MaxNodes
    int32_t* NodeFrontState;            // MaxNodes
    float* NodeSurfaceParams;           // MaxNodes pairs (u, v)
    int32_t* BoundaryEdgePairs;         // MaxNodes pairs
    int32_t* NeighbourLists;            // NeighbourListBytes / 4 node numbers
    int32_t SortCapacity;               // entries of MesherSortArray
    int32_t SearchCapacity;             // entries of NodeSearchList
};
extern MesherWorkBlockArrays MesherWorkBlock;
extern int32_t MesherAllocated;         // the once-only mark of MesherAllocate

// Lays the arrays out from `block` (null: only the size) and returns the bytes they take.
int64_t MesherPartition(uint8_t* block, MesherWorkBlockArrays* out);

// ---- where the mesher takes the IGES data from -------------------------------------------

// The IGES geometry pool (spline arrays of type-16 curves, surface blocks) and surface table,
// as the import of exchange/ keeps them. Offsets in records are byte offsets into the pool.
struct MesherSourceTable {
    uint8_t* (*PoolBase)();             // null: no pool
    int32_t (*PoolUsed)();              // used bytes of the pool
    int32_t (*SurfaceCount)();          // IgesSurfaceCount
    const int32_t* (*SurfaceWords)(int index); // the eleven words of IgesSurfaceTable[index]
};
extern MesherSourceTable MesherSources;
void ResetMesherSources();

// A surface block in the pool, as LoadMesherTables reads it (offsets into the pool).
struct IgesSurfaceBlock {
    int32_t Kind;                       // 45
    int32_t ClosedU, ClosedV;
    float UMin, VMin, UMax, VMax;       // bytes 12 to 27
    int32_t Reserved28[7];
    int32_t Data;                       // word 14: offset of its IgesSurfaceData
};
struct IgesSurfaceData {
    int32_t DegreeU, DegreeV;
    int32_t Rational;                   // IGES PROP3 (1 polynomial, 0 rational)
    int32_t CountU, CountV;             // control points in u and v
    int32_t KnotsU, KnotsV, Points;     // offsets of the f32 arrays
};
static_assert(sizeof(IgesSurfaceBlock) == 60 && std::is_trivially_copyable_v<IgesSurfaceBlock>);
static_assert(sizeof(IgesSurfaceData) == 32 && std::is_trivially_copyable_v<IgesSurfaceData>);

// ---- tables (MesherTables.cpp) ---------------------------------------------------------------

int MesherAllocate();
void MesherReset();
int LoadMesherTables();
// MesherAllocate, then LoadMesherTables (a project with IGES curves was opened).
int OpenMesherTables();
int LoadLineCurve(int curve);
int LoadArcCurve(int curve);
int LoadSplineCurve(int curve);
int MesherEntityName(int type, char* name, char* beginning, char* ending, int size);
int MesherEntityCount(int type, int* count, int* capacity);
int MesherEntityExists(int type, int n);
int CreateMesherNode(const float* point, int n, int keyPoint, int curve, int surface, int volume,
                     int contour, int region);
int CreateMesherElement(int ownerType, const int32_t* nodes, int n, int nodeCount, int owner);
int DiscardMesherItems(int firstNode, int lastNode, int firstElement, int lastElement);
// Frees everything (tests, program end); the next MesherAllocate starts afresh.
void MesherFree();
extern int32_t MesherAllocFailAt;       // test hook: the n-th allocation from now fails (-1 never)

// ---- vector and geometry routines (MesherVectors.cpp) ----------------------------------------

int VecFill(float* out, double value, int n);
int VecCopy(float* out, const float* in, int n);
int VecScale(float* out, const float* in, double s, int n);
int VecCombine(float* out, const float* u, const float* w, double a, double b, int n);
int VecDot(float* out, const float* u, const float* w, int n);
int VecCross(float* out, const float* u, const float* w);
int VecLength(float* out, const float* u, int n);
int VecNormalise(float* out, const float* in, int n);
int VecDistance(float* out, const float* p, const float* q, int n);
int VecDistanceSquared(float* out, const float* p, const float* q, int n);
int VecAngle(float* out, const float* u, const float* w, int n);
int MaskDigits(uint16_t mask, int32_t* out);
int TriangleArea(float* out, const float* p1, const float* p2, const float* p3);
int TriangleQuality(float* out, const float* p1, const float* p2, const float* p3);
int TriangleCentroid(float* out, int a, int b, int c);
int FarthestCornerSquared(float* out, const float* point, int a, int b, int c);
int HermiteBasis(float* out, double t);
int HermitePoint(float* out, const float* weights, const float rows[4][4]);
int PatchPoint(float* out, const float* a, const float net[4][4][4], const float* b, int n);
int TransformPoint(float* out, const float* point, const double m[4][4]);
int InvertRigidTransform(double m[4][4]);
int FillDoubles(double* out, double value, int n);
int ElementEdgeCurves(int element, int32_t* out);
int KeyPointOfPoint(int32_t* out, int, int, const float* point);
int MesherQuickSort(int count);
// The model key point at a point: exchange/ binds FindOrAddKeyPoint here. Stand-in: -1.
extern int (*MesherFindOrAddKeyPoint)(const float* point);

// ---- curves (MesherCurves.cpp) ---------------------------------------------------------------

int SplineBasis(double* sum, int i, int k, double c, double u, const float* knots, int first,
                int j, int offset);
int SplineBasisDerivative(double* sum, int i, int k, double c, double u, const float* knots,
                          int first, int j, int offset);
int SplineBasisSecondDerivative(double* sum, int i, int k, double c, double u,
                                const float* knots, int first, int j, int offset);
int EvalMesherCurve(const MesherCurveGeometry* g, int mode, double t, float* p, float* tangent,
                    int second);
int EvalNurbsCurve(const MesherCurveGeometry* g, int mode, double t, int span, float* p,
                   float* d1, float* d2);
int SplineSpanLength(float* length, int span, double t0, double t1, const MesherCurveGeometry* g);
int LineSegmentLength(float* length, double t0, double t1, const MesherCurveGeometry* g);
int MesherCurveLength(float* length, const MesherCurveGeometry* g);
int FullSpanLength(float* length, int span, const MesherCurveGeometry* g);
int ParamAtLength(float* t, double s, const MesherCurveGeometry* g);
int RefineSplineParam(float* u, int span, double target, double u0, double u1, double total,
                      const MesherCurveGeometry* g);
int RefineLineParam(float* t, double target, double total, const MesherCurveGeometry* g);
int CurveTurningAngle(float* angle, const MesherCurveGeometry* g);
int ChainRegionContours(int region);
int ChainContourCurves(int count, const int32_t* curves);
int ReverseMesherCurves(int first, int last, int step);
int ReverseCurveGeometry(MesherCurveGeometry* g);
// Recomputes a spline's cumulative span lengths and total length.
int ComputeSpanLengths(MesherCurveGeometry* g);

// ---- surfaces (MesherSurface.cpp) ------------------------------------------------------------

int EvalMesherSurface(const MesherSurfaceGeometry* s, int normalized, double u, double v, float* p,
                      float* pu, float* pv, float* puv, float* puu, float* pvv);
int NormalizeSurfaceParams(float* out, const float* in, int direction,
                           const MesherSurfaceGeometry* s);
int ProjectNodesToSurface(int count, const int32_t* nodes, double size,
                          const MesherSurfaceGeometry* s);
int SurfaceLineLengths(double* lengths, const MesherSurfaceGeometry* s);
int MapMeshRegion(int phase, int region, int count, const int32_t* nodes, double size,
                  const MesherSurfaceGeometry* s);
// 1 when the side and mid-line lengths call for FlattenDistorted, 0 for FlattenUniform.
int NeedsDistortedFlattening(const double* lengths);
// The surface geometry of mesher surface n (null when none).
const MesherSurfaceGeometry* MesherSurfaceOf(int n);

// The two flattening transforms (phase, boundary node count, node count, nodes, six lengths,
// surface): FlattenUniform and FlattenDistorted; tests may install others. MapMeshRegion hands
// its `region` argument on as the boundary node count, so its callers pass that count.
struct MesherFlattenTable {
    int (*Uniform)(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                   const MesherSurfaceGeometry* s);
    int (*Distorted)(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                     const MesherSurfaceGeometry* s);
};
extern MesherFlattenTable MesherFlatten;
void ResetMesherFlatten();

// ---- spline curves of the model (SplineDraw.cpp) ---------------------------------------------

// Splines are picked by the pickers' PickSplineCurve (graphics/Picking.h), through SplineCurvePoint.
int DrawSplineCurve(int curve, int mode);
// The point at fraction f (0 .. 1) of the arc length of model curve `curve` (the geometry
// drawing's spline service); 0 when the curve has no mesher geometry.
int SplineCurvePoint(int curve, double f, int snapshot, float* out);

// ---- advancing front (AdvancingFront.cpp) ----------------------------------------------------

// One edge of the front: live while A is non-zero. The normal is (B - A) x the region normal,
// pointing away from the side still to be meshed once the contours are oriented.
struct FrontEdgeRecord {
    int32_t A, B;
    int32_t Contour;     // contour of the first node, 0 for an edge made inside the region
    float Length;
    float Normal[3];
    float Mid[3];
};

inline constexpr int FrontCandidateLimit = 50;   // candidate nodes of one edge
inline constexpr int FrontNearbyLimit = 200;     // nearby front edges of one edge
inline constexpr int FrontRankSlots = 3;         // ranked candidates held at most
inline constexpr int FrontPasses = 15;

// The front of the region being meshed (records 1 .. FrontTotal, capacity FrontCapacity).
extern FrontEdgeRecord* FrontEdgeTable;
extern int32_t FrontCapacity;
extern int32_t FrontTotal, FrontActive;
extern float RegionNormal[3];
extern float FrontSearchRadius, FrontSearchRadiusSquared;
extern int32_t FrontRankCapacity;     // set to 3 by AutoMeshSurface
extern int32_t NeighbourListCapacity; // node numbers the NeighbourLists hold

int FrontEdgeGeometry(float* length, float* mid, float* normal, int a, int b);
int CollectCandidateNodes(int* count, int32_t* list, int nodeCount, const int32_t* nodes,
                          int limit, const float* mid, const float* normal);
int CollectEdgeCandidates(int* count, int32_t* list, int edge, int limit);
int NearbyFrontEdges(int* count, int32_t* edges, int skip, int capacity, int total);
int InsertSortedCandidate(int count, int capacity, int node, float distance, int32_t* nodes,
                          float* distances);
int RankCandidates(int* count, int32_t* nodes, float* qualities, int edge);
int NodeInsideTriangle(int p, int edge);
int SidesCrossFront(int p, int edge);
int ChooseFrontNode(int* node, float* quality, int edge, int lookAhead, double q);
int UpdateFront(int* active, int* total, int p, int edge, int32_t* contours);
int CompactFront(int* position, int* total, int* active, int listLength);
int OrientContourEdges(int count, const int32_t* edges, int total);
int BuildFront(int* count, int nO, int nI);
int GroupFrontByContour(int count);
int DropIdleFrontNodes(int listLength, int total);
int BuildNeighbourLists(int listLength, double radiusSquared);
int AdvanceFrontStep(int* triangles, int* active, int* total, int listLength, int selection,
                     double q, int pass, int ownerType, int owner);
int AdvanceFrontPasses(int* triangles, int listLength, int edgeCount, double h, int selection,
                       int ownerType, int owner);
// Moves the given nodes toward the mid points of their opposite sides, over the elements
// firstElement .. the element count.
int SmoothRegionNodes(int count, const int32_t* nodes, int passes, int firstElement);

// ---- region driver and interior nodes (AutoMesh.cpp) ----------------------------------------

int CurveDivisions(int count, const int32_t* curves, int totalSwitch, int unused, double size,
                   int32_t* divisions);
int PlaceBoundaryNodes(int* nO, int* nI, int region, int contourCount, const int32_t* contours,
                       double size);
int PrepareRegionBoundary(int* nO, int* nI, int ownerType, int region, double size);
int RegionFrame(int nO, int nI, float* normal, float* axis1, float* axis2, float* origin);
int MergeRegionNodes(int first, int last, double tolerance, int edgeCount);
int DropOrphanNodes(int firstNode, int lastNode, int firstElement, int lastElement);
int RegionFrontCapacity(int boundaryNodes);
int ScanLineNodes(int* count, int region, int nB, int nO, int unused, double h, const float* axis1,
                  const float* axis2, const float* origin);
int PlaceInteriorNodes(int* count, int nO, int nI, int ownerType, int region, double h,
                       int edgeCount, const float* axis1, const float* axis2, const float* origin);
int FlattenUniform(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                   const MesherSurfaceGeometry* s);
int FlattenDistorted(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                     const MesherSurfaceGeometry* s);
int AutoMeshSurface(int ownerType, int region, double h, int smoothing, int display, int minusOne,
                    double grading, int kind, double unused1, int unused2, double tolerance);
// Why the last AutoMeshSurface stopped (0 none, 903 the node table filled, 902 the element
// table filled).
extern int32_t AutoMeshFailure;

// ---- IGES drivers (FreeMesh.cpp) -------------------------------------------------------------

// 1: MSHELL merges coincident surface nodes once every surface is meshed. The same word as
// the geometry's SeamMergeFlag (owned by geometry/History.cpp): a full revolution answered
// "merge" sets it, the history saves and restores it with each operator.
extern int32_t& FreeMeshFlag;
int FreeMeshSurface(int surface, int kind);
int MeshBeamCurve(int curve, int nodesPerElement);
// Brings the mesher's node and element tables in step with the model's (edits by MNODE, ANODE,
// MERGE and the like): 1 done, 0 when the model holds more than the mesher tables can.
int SyncMesherWithModel();
