// Element library of the analysis engine: the element routine contract, the shared shape
// functions and integration rules, the element utilities, and the element families
// (truss and mass, beam, plane and axisymmetric, solid, spring, gap).
//
// Conventions of this library:
// - Value lists that the element data names by number (G(k), section value k, node k, element
//   value k, nodal stress value k) are 1-based arrays: index 0 is unused, so G[k] is G(k).
// - Matrices and coordinate blocks are flat, column-major, 0-based: A(i, j) of leading dimension
//   ld is A[(j - 1) * ld + (i - 1)]. S and R handed to element routines point at S(1, 1), R(1, 1).
// - Functions return 1 for done and 0 for refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/ElementTypes.h"

// ---------------------------------------------------------------------------------------------
// Element group types and their values per node
// ---------------------------------------------------------------------------------------------

// Per type 1..10: [type][0] coordinate dimension, [type][1] values per node. Type 10 (and 0) is 0/0.
extern int ElementTypeDofTable[11][2];
void ResetElementTypeDofTable();

// Phase word of the element routines: 1 stiffness, loads and lumped masses; 2 stresses of the
// current load case; 3 geometric stiffness.
extern int ElementPhase;

// ---------------------------------------------------------------------------------------------
// Run control the element routines read (the driver copies its words here before a dispatch)
// ---------------------------------------------------------------------------------------------
constexpr int MaxElementLoadCases = 51;

struct ElementRunControl {
  int Modex = 0;              // analysis type (MODEX)
  int Ipstf = 0;              // stress stiffening flag (IPSTF)
  int FirstCaseIndex = 1;     // 2 in the reformulated pass
  int Numlc = 0;              // number of load case slots (columns of R)
  int CaseTemperature[MaxElementLoadCases + 1] = {};  // per case slot 1..51: temperatures set
  int BodyLoads = 0;          // a load case has gravity or centrifugal loads
  int HeatResults = 0;        // first field-results flag
  int ElementLoadFlag = 0;    // out: set by beams with thermal or pipe loads (forces QM6 elements anew)
  int PrintFlag = 0;          // control data print flag (1 = no printing); the gather uses it
  int HighestElement = 0;     // highest element number: ".PRE" record base per case slot
  int HighestNode = 0;
  int64_t StressCaseBase = 0; // byte position of the current case block in the nodal stress file
  int ListingUnit = 11;
  int StressUnit = 14;
  int PressureUnit = 16;
  int EinUnit = 23;
  int Qm6Unit = 27;
  int Qm6RecordLength = 384;  // 2376 when the model has 8-node solids
};
extern ElementRunControl ElementControl;
// When set, the beams raise ElementLoadFlag here instead (a forming thread keeps it per element;
// the calling thread applies it in element order).
extern thread_local int* ElementLoadFlagHeld;
void ResetElementControl();

// ---------------------------------------------------------------------------------------------
// File access of the element routines. The defaults write to FILE* handles attached per unit;
// the engine may replace the hooks with its own block file layer (absolute byte positions).
// ---------------------------------------------------------------------------------------------
struct ElementIoHooks {
  int (*Write)(int unit, int64_t position, const void* data, int bytes);  // 1 done
  int (*Read)(int unit, int64_t position, void* data, int bytes);         // 1 when all bytes read
  void (*Line)(int unit, const char* text);                               // one listing line
};
extern ElementIoHooks ElementIo;
void ElementAttachUnit(int unit, FILE* file);  // default backend; nullptr detaches
void ResetElementIo();                         // default hooks, no unit attached
void ElementListingLine(const char* text);     // one line on the listing unit

// ---------------------------------------------------------------------------------------------
// CurrentElement: everything an element routine is given, rewritten for every element
// ---------------------------------------------------------------------------------------------
constexpr int MaxElementValues = 60;       // 10 nodes x 6 values
constexpr int MaxElementMatrix = 33;       // largest element matrix (8-node solid with modes)
constexpr int GeomPropValues = 155;

// Layer table of a shell element, built at element set-up from the property values and the
// material sets of the layers (1-based: layer 1 is the lowest).
constexpr int MaxShellLayers = 50;
struct ShellLayerWords {
  double EX = 0, EY = 0, VXY = 0, GXY = 0, GYZ = 0, GZX = 0, DENS = 0, ALX = 0, ALY = 0;
  // For the nonlinear shell: tangent modulus, yield stress, material type (0 isotropic,
  // 1 orthotropic) and the strengths Xt, Xc, Yt, Yc, Sp, Sn of an orthotropic set.
  double ET = 0, SIGY = 0;
  int Type = 0;
  double Strength[6] = {};
};
struct ShellLayerTable {
  int Count = 0;
  double Thickness[MaxShellLayers + 1] = {};
  int Material[MaxShellLayers + 1] = {};      // material set of the layer
  double Angle[MaxShellLayers + 1] = {};      // degrees from the element coordinate system
  double Z[MaxShellLayers + 2] = {};          // bounds z_1 .. z_(Count + 1) along e3
  double Gradient = 0.0;                      // temperature gradient through the thickness
  double SumSquares = 0.0;                    // sum of the squared layer thicknesses
  ShellLayerWords Words[MaxShellLayers + 1];
};

// Section value block of the beam, with what BeamLocalAxes derives from it.
struct BeamSectionBlock {
  double V[15] = {};          // section values 1..14 (8..10 unused)
  double EffArea = 0.0;       // effective area A
  double EffLength = 0.0;     // effective length L
  int OffsetFlag = 0;
  double Theta = 0.0;         // principal angle
  double Toff[144] = {};      // 12 x 12 offset transformation
  // Working values of BeamLocalAxes kept for the phases.
  double EffJ = 0.0;
  double Taper = 1.0;
  double Ctor = 0.0;
  double ShearA = 0.0, ShearB = 0.0;  // shear-centre offsets (G(20), G(21))
  double Sa = 0.0, Sb = 0.0;          // in principal axes
  double E1[3] = {}, E2[3] = {};      // rigid offsets of the two ends
  int Release1 = 0, Release2 = 0;
  double M[9] = {};                   // rotation of the offset member, rows by columns
};

struct CurrentElementData {
  // identity
  int Number = 0;
  int Group = 0;
  int GroupType = 0;
  int Enod = 0;
  int Op[5] = {};             // Op[1..4] = OP1..OP4
  int CoordDim = 0;           // ElementTypeDofTable words of the type
  int ValuesPerNode = 0;
  int MaterialSet = 0;
  int PropertySet = 0;
  int Iec = -1;               // element coordinate system option
  int Nodes[MaxElementNodes + 1] = {};        // node numbers 1..10 (0 beyond ENOD / absent)
  int Lm[MaxElementValues + 1] = {};          // equation numbers, nd entries
  // geometry
  double Coord[3 * MaxElementNodes] = {};     // x, y, z per node, flat (node k at 3(k-1))
  double X[3] = {}, Y[3] = {}, Z[3] = {};     // first three points (third made when absent)
  double T[9] = {};                           // element axes by columns, row i = local axis i
  double Area = 0.0;                          // |c|/2 of the first three points
  double Ecs[9] = {};                         // element coordinate system axes
  int Nskew = 0;                              // nodes with a local nodal system
  int SkewSystem[MaxElementNodes + 1] = {};
  double SkewRotation[MaxElementNodes + 1][9] = {};
  // properties
  double G[GeomPropValues + 1] = {};          // G(1..155)
  BeamSectionBlock Section;
  ShellLayerTable Layers;                     // shells only
  // material
  int MaterialKind = 0;                       // 0 isotropic, 1 orthotropic
  double EX = 0, EY = 0, EZ = 0, GXY = 0, GYZ = 0, GZX = 0, VXY = 0, VYZ = 0, VZX = 0;
  double DENS = 0, ALX = 0, ALY = 0, ALZ = 0;
  double ExpansionBase[7] = {};               // (ALX, ALY, ALZ, 0, 0, 0) as read
  double Expansion[7] = {};                   // working copy the element may turn (1-based)
  // loads and state
  double Temperature[MaxElementLoadCases + 1][MaxElementNodes + 1] = {};  // [case][node]
  double U[MaxElementMatrix * 2 + 1] = {};    // element displacements (1-based, room for modes)
  int PrintFlag = 0;
  // results left by the routine
  double Force[MaxElementValues + 1] = {};
  double LumpedMass[MaxElementValues + 1] = {};
  double NodalStress[8 * MaxElementNodes + 1] = {};  // value v of node i at (i - 1) * 8 + v
  double Volume = 0.0;
  double Centroid[7] = {};    // centroid stresses of the last stress pass (plane: x, y, xy, z)
};
// Each thread that forms elements has its own.
extern thread_local constinit CurrentElementData CurrentElement;
void ResetCurrentElement();

// Set-up helpers for the element gather (PrepareElement):
// X, Y, Z, the default third point and the element axes T from Coord and Nodes (T is kept when
// the three points are in line); Ecs := T. 1 when T was taken from the points, 0 when kept.
int SetElementAxes();
// Material words in the element's order, and the expansion vector.
void SetElementMaterial(int kind, double ex, double ey, double ez, double gxy, double gyz,
                        double gzx, double vxy, double vyz, double vzx, double dens,
                        double alx, double aly, double alz);
// Beam section block: SectionProperties for OP1 >= 0, else G(1..5) copied; G(10) and G(17) fixed.
void SetBeamSection();
// Reuse flag of the current element against the previous one (and records it as the previous).
int ElementReuseFlag();
void ResetElementReuse();
// What the reuse test compares of an element, so that the flags of an element run can be found
// apart from the formation (the previous element is the thread's own).
struct ElementReuseRecord {
  int valid = 0;
  int type = 0, material = 0, property = 0, enod = 0, iec = 0;
  int op[5] = {};
  int present[MaxElementNodes + 1] = {};
  double rel[3 * MaxElementNodes] = {};
  int forceNext = 0;  // a node in a nodal system forces the next element anew
};
// The record of CurrentElement (its identity, nodes, coordinates and Nskew).
void MakeElementReuseRecord(ElementReuseRecord& now);
// 1 when `now` may take the matrix of `previous` (the test ElementReuseFlag makes).
int ElementReuseBetween(const ElementReuseRecord& previous, const ElementReuseRecord& now);

// ---------------------------------------------------------------------------------------------
// Element routines (one per type) and the dispatcher's entry
// ---------------------------------------------------------------------------------------------
// (element number, reuse flag, npack, S, nd, nd2, R, current load case, node offset table).
// The node offset table is indexed by node number: nodeOffsets[p - 1] belongs to node p.
using ElementRoutine = int (*)(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2,
                               double* R, int& lc, int* nodeOffsets);

int TrussElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets);
int MassElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                     int& lc);
int BeamElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                     int& lc, int* nodeOffsets);
int PlaneElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets);
int SolidElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets);
int ShellElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets);
int SpringElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                       int& lc, int* nodeOffsets);
// The gap forms no matrix and receives none (see the gap section below).
int GapElementGroup(int& nel, int& reuse, int& npack, int& nd, int& nd2, double* R, int& lc,
                    int* nodeOffsets);

// The routine of a type (codes above 10 name the truss as the dispatcher does; AXSHEL, RBAR
// and types without a routine in this library give nullptr).
ElementRoutine ElementRoutineOfType(int type);
// nd and nd2 of the current element (beam 12, 4-node plane 8/12, 8-node solid 24/33).
void ElementSizes(int type, int enod, int valuesPerNode, int& nd, int& nd2);

// Shared routines of the contract.
void AccumulateNodalStresses(int nel, int stressUnit, int64_t caseBase, int* nodeOffsets,
                             const double* Rcase, int nd);
// When set, AccumulateNodalStresses hands each entry to this function instead of writing it:
// the entry of the element's node at `place` (1-based) belongs at nodeOffsets[node - 1] + base
// of `unit`, and that offset then moves on by `bytes`. Each entry's place depends on every
// element before, so a thread that computes stresses for the calling thread leaves the writing
// to it.
using NodalEntrySink = void (*)(int unit, int64_t base, int node, int place, const unsigned char* entry,
                                int bytes);
extern thread_local NodalEntrySink NodalEntryHeld;
// The nodal stress values a stress routine does not set keep those of the elements before it.
// A thread that computes stresses for the calling thread marks CurrentElement's values unset
// first; the calling thread fills the unset values of each entry from the values the elements
// before left (`carried`, laid out as NodalStress), then keeps the values the element set.
void MarkNodalStressesUnset();
void FillUnsetNodalStresses(unsigned char* entry, int place, const double* carried);
void KeepSetNodalStresses(const double* values, double* carried);
void StaticCondensation(int n, int m, double* S, double* R, double* U, int nd2, int numlc,
                        int loadFlag, int recoveryFlag, int lc);
// Writes bytes of the element's ".EIN" record (record = element number, 160 bytes).
void WriteElementInfo(int nel, int type, double volume, const double* block, int blockOffset,
                      int blockDoubles);

// ---------------------------------------------------------------------------------------------
// Shape functions and integration rules
// ---------------------------------------------------------------------------------------------
struct ShapeFunctionData {
  double N[21] = {};          // N(1..20)
  double DN[3 * 20] = {};     // DN(i, k) at (k - 1) * 3 + (i - 1): d/dr, d/ds, d/dt
};
extern thread_local constinit ShapeFunctionData ShapeFunctionValues;

struct GaussTableData {
  int TetCornerMidside[4][3];
  double PlaneQuadExtrap[3];    // by sign differences 0, 1, 2
  double TriExtrapDiag, TriExtrapOff;
  double BrickExtrap[4];        // by sign differences 0..3
  double TetExtrapDiag, TetExtrapOff;
  double Gauss2;                // 2-point abscissa as stored
};
extern const GaussTableData GaussTables;

void LineShapeFunctions(int n, double xi, double* N, double* DN);  // N[0..2], DN[0..2]
void PlaneShapeFunctions(double r, double s, int n);               // midsides from CurrentElement
void PlaneShapeFunctionsFor(double r, double s, int n, const int* nodes);  // nodes 1-based
void SolidShapeFunctions(double r, double s, double t, int n);
void SolidShapeFunctionsFor(double r, double s, double t, int n, const int* nodes);
void PlaneJacobianMatrix(const double* X, const double* DN, int n, double& det, double* J,
                         double* Jinv);
void SolidJacobianMatrix(const double* X, const double* DN, int n, double& det, double* J,
                         double* Jinv);
void PlaneIntegrationPoint(int i, int m, double& r, double& s, double& w);
void SolidIntegrationPoint(int i, int m, double& r, double& s, double& t, double& w);
// Extrapolation factor from integration point p to corner k for a rule of m points
// (plane 3 or 4, solid 4 or 8).
double PlaneExtrapolation(int k, int p, int m);
double SolidExtrapolation(int k, int p, int m);

// ---------------------------------------------------------------------------------------------
// Element utilities
// ---------------------------------------------------------------------------------------------
constexpr double ElementSmall = 9.999999682655225e-21;       // 1.0e-20 in single precision
constexpr double ElementSmallSquared = 1.0000000031710769e-30;  // 1.0e-30 in single precision

void LocalAxisVector(const double* X, const double* Y, const double* Z, double& length,
                     double& projection, double& height, double& area, double* T);
void CrossProductUnit(double* a, double* b, double& length, double& projection, double& height,
                      double& crossLength, double* T);
void CrossProduct(const double* a, const double* b, double* c);
void NormalizeVector(double* v, int n, double& length);
void SegmentDirection2D(double x1, double y1, double x2, double y2, double& c, double& s,
                        double& L);
void TransformMatrix(int r, int c, int ldB, int ldD, const double* B, const double* D,
                     double* OUT, int flag);
void TransformByBlocks3x3(double* S, const double* T, int n);
void RotateMatrixToNodalSystems(double* A, int n, int ld, const double* R, int m);
void EliminatePivot(double* A, int n, int ld);
void ReverseVector(double* v, int n);

// ---------------------------------------------------------------------------------------------
// Truss
// ---------------------------------------------------------------------------------------------
void TrussStiffness(int nel, double* S, int nd2, double* R);
void TrussStresses(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets);
void TrussGeometricStiffness(double* S, int nd2, int lc);

// ---------------------------------------------------------------------------------------------
// Beam
// ---------------------------------------------------------------------------------------------
enum BeamSectionShape {
  BeamGiven = 0, BeamRectangle = 1, BeamCircle = 2, BeamBox = 3, BeamPipe = 4,
  BeamI = 5, BeamT = 6, BeamChannel = 7, BeamAngle = 8
};
// G is 1-based (G[1..21] used); section values 1-based (V[1..14]).
void SectionProperties(int shape, double* G, double* sectionValues);
// SectionProperties traces the section it computes on the standard output; when set, the trace
// goes to this function instead (a thread that sets elements up for the calling thread).
using SectionTraceSink = void (*)(const char* text);
extern thread_local SectionTraceSink SectionTraceHeld;
void BeamLocalAxes();
void BeamLocalStiffness(int nd2, double* S);
void CondenseBeamReleases(double* S, int code1, int code2);
// The same condensation applied also to a 12-vector of end loads F (nullptr: none).
void CondenseReleasesWithLoads(double* S, double* F, int code1, int code2);
void BeamPressureLoads(int lc, const int* codes, const double* p, double L, const double* T,
                       double* F);  // codes[2], p[4] = (p1, p2) of slot 1 then slot 2, F[12]
void BeamStiffness(int nel, int reuse, double* S, int nd2, double* R, int shape);
void BeamStresses(int nel, double* S, int nd2, double* R, int lc, int shape, int* nodeOffsets);
void BeamGeometricStiffness(double* S, int nd2, int lc);

// ---------------------------------------------------------------------------------------------
// Plane and axisymmetric element (formulation: 0 plane stress, 1 plane strain, 2 axisymmetric)
// ---------------------------------------------------------------------------------------------
void PlaneMaterialMatrix(int nel, int formulation, double theta, int kind, double* D);  // 4 x 4
int PlaneJacobian(int nel, const double* X, const double* N, const double* DN, int formulation,
                  int n, double& det, double& radius, double r, double s, double* B);  // B 6 x 16
void PlaneIncompatibleModes(const double* X, double det, int formulation, double r, double s,
                            double* B);
void PlaneThermalStress(const double* D, double* eps0, double* sig0, int lc, int formulation);
int PlaneStiffness(int nel, int reuse, double* S, int nd2, double* R);
int PlaneStresses(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets);
int PlaneGeometricStiffness(int nel, double* S, int nd2, int lc);

// ---------------------------------------------------------------------------------------------
// Solid element
// ---------------------------------------------------------------------------------------------
void SolidMaterialMatrix(int nel, int kind, double* D);  // 6 x 6
int SolidJacobian(int nel, const double* X, const double* N, const double* DN, int n,
                  double& det, double r, double s, double t, double* B);  // B 6 x 33
void SolidIncompatibleModes(const double* X, double det, double r, double s, double t,
                            double* B);
void SolidThermalStress(const double* D, double* eps0, double* sig0, int lc);
void SolidMaterialAxes(double* T);  // 6 x 6
int SolidStiffness(int nel, int reuse, double* S, int nd2, double* R);
int SolidStresses(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets);
int SolidGeometricStiffness(int nel, double* S, int nd2, int lc);

// ---------------------------------------------------------------------------------------------
// Shell element (3-node triangle and 4-node quadrilateral, layered section)
// ---------------------------------------------------------------------------------------------
// Material words of a material set for the layer table: 1 when the set is defined.
using ShellMaterialLookup = int (*)(int set, ShellLayerWords& out);
// Builds CurrentElement.Layers from G and OP1; a layer set <= 0 takes the element's own set.
// 0 (and a message) when a layer's material set is not defined or the values are too few.
int SetShellLayerTable(ShellMaterialLookup lookup, char* message, int messageSize);

struct ShellSectionData {
  double ABD[36] = {};        // 6 x 6 by columns (eps x, eps y, gamma xy, kappa x, kappa y, kappa xy)
  double S[4] = {};           // 2 x 2 transverse shear
  double NT[3] = {}, MT[3] = {}, M2T[3] = {};  // thermal vectors
  double m0 = 0.0, m2 = 0.0;  // mass per area and rotary inertia per area
};
extern thread_local constinit ShellSectionData ShellSection;

void ShellLayerMatrices(int nel, int nlay);
// Q (3 x 3), G (2 x 2) by columns and q (3) of layer L in element axes; flag 1 scales the moduli.
void ShellLayerMaterial(int nlay, int L, double* Q, double* G, double* q, int flag);
// B (6 x 6n) and Bs (2 x 6n) by columns at (r, s), in the point's local freedoms. X holds the
// node coordinates (3 per node), N and DN as ShapeFunctionValues, axes rows e1, e2, e3.
void ShellStrainMatrix(int nel, const double* X, const double* N, const double* DN,
                       const double* axes, int n, double det, double r, double s, double* B,
                       double* Bs, double a, double b, double c);
void ProjectOnShellAxes(const double* axes, double* B, double* Bs, int n);
// Row (6n local freedoms) of theta_z - (v,x - u,y) / 2 at (r, s): the rotation about the normal
// against the rotation of the membrane field.
void ShellRotationMismatch(const double* X, const double* N, const double* DN, const double* axes, int n,
                           double det, double r, double s, double a, double b, double c, double* row);
// The tie of the rotation about the normal to the membrane rotation, at the element's centre:
// the row g (global freedoms of the n nodes) of theta_z - omega and its stiffness k, from the
// section matrices in ShellSection; 0 for a degenerate element.
int ShellRotationTie(int n, double* g, double& k);
// S (nd2 x nd2 by columns) := S + k g g^T.
void AddShellRotationTie(int n, int nd2, double* S);
int ShellStiffness(int nel, int nlay, int reuse, int op2, int op4, int npack, int nd, int nd2,
                   double* S, double* R, int lc);
int ShellGeometricStiffness(int nel, int nlay, int reuse, int op2, int npack, int nd, int nd2,
                            double* S, double* W, int lc);
int ShellStresses(int nel, int nlay, int reuse, int op2, int npack, int nd, int nd2, double* S,
                  double* R, int lc, int op3, int* nodeOffsets);
void RotateLayerStresses(double* sigma, const double* T, const double* ecs);

// Listing number in the form 0.dddd E+xx right-aligned in w columns (d digits); gives the
// number of characters written.
int FormatExponent(char* out, int outSize, int w, int d, double v);
// The same field written at line + len (line holds size characters with its end); gives the
// length of the line after it.
int AppendExponent(char* line, int len, int size, int w, int d, double v);
// An integer right-aligned in w columns (as %*lld) written at line + len; gives the length of
// the line after it.
int AppendInteger(char* line, int len, int size, int w, long long v);

// ---------------------------------------------------------------------------------------------
// Spring (axial and torsional spring along the line from node 1 to node 2, nd = 12)
// ---------------------------------------------------------------------------------------------
void SpringStiffness(int nel, int reuse, double kA, double kT, int npack, int nd, int nd2,
                     double* S);
void SpringForces(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets);
void SpringGeometricStiffness(double* S, int nd2);

// ---------------------------------------------------------------------------------------------
// Gap (one-sided contact between two nodes, settled after the solution by the contact iteration)
// ---------------------------------------------------------------------------------------------
constexpr int MaxGaps = 200;
constexpr int MaxGapEntries = 3 * MaxGaps;   // a frictional gap needs up to three list entries
constexpr double GapFrictionless = 9.999999747378752e-05;  // 1.0e-4 in single precision

struct GapRecord {
  int32_t Element = 0;        // negated for a frictionless (or sliding) gap
  int32_t SecondNode = 0;
  int32_t Eq1[3] = {};        // equations of the first node's translations
  double Points[6] = {};      // first node, then second node (mirrored for a negative distance)
  double Distance = 0.0;      // never negative
  double Friction = 0.0;      // 0.0 for a frictionless gap
  double Force[3] = {};       // contact force on the first node, global axes
};
struct GapTableRecord {
  GapRecord Row[MaxGaps + 1];   // rows 1..MaxGaps
};
extern GapTableRecord GapTable;
// Gap elements met in the current element pass (the element routines count it up).
extern int GapCount;
// Rows recorded by the last stiffness formation (what the contact iteration works on).
extern int GapTableCount;
// Gaps in the contact list at the last tension check of the contact iteration.
extern int GapClosedCount;
void ResetGapTable();
// When set, the gap routines take the row given here (0: the gap takes none) instead of counting
// GapCount, and the stiffness phase records the gap here instead of in the table: a thread that
// runs gaps for the calling thread, which numbers the rows and enters them in element order.
struct GapRowHold {
  int Row = 0;
  int Recorded = 0;
  GapRecord Record;
};
extern thread_local GapRowHold* GapRowHeld;

// Work tables of the contact iteration, sized for MaxGaps gaps and MaxGapEntries entries.
struct GapWorkTables {
  int32_t ListEq1[MaxGapEntries + 1] = {};     // node-1 equation, or -g for a normal entry
  int32_t ListEq2[MaxGapEntries + 1] = {};
  double ListForce[MaxGapEntries + 1] = {};
  double ListRequired[MaxGapEntries + 1] = {};
  int32_t Contact[MaxGaps + 1] = {};           // 1 closed, 0 open
  int32_t Eq2[MaxGaps + 1][3] = {};            // second node's translation entries of the ID table
  double Penetration[MaxGaps + 1][3] = {};
  double Normal[MaxGaps + 1][3] = {};
  // Forces of the last solve per gap: frictional components, or the normal force in [0].
  double Solved[MaxGaps + 1][3] = {};
  int32_t SolvedKind[MaxGaps + 1] = {};        // 0 none, 1 frictional, 2 normal only
  std::vector<double> Flexibility;             // MaxGapEntries x MaxGapEntries by columns
  std::vector<double> V;                       // unit patterns and their solutions, NEQ each
};

// The factorised stiffness the contact iteration solves with.
struct GapFactorisedStiffness {
  double* Slot = nullptr;                 // block slot memory
  const int* DiagonalPointers = nullptr;
  const double* Pivots = nullptr;
  int Neq = 0;
  int Unit = 18;                          // block file of the matrix (NBK >= 2)
  int64_t MaxPatternDoubles = 8 << 20;    // room for the right-hand sides solved together
};

// Settles the contact of the recorded gaps for the solved displacements U (NEQ, corrected in
// place); id holds six equation numbers per node. Cycle counts of the last call in *cycles and
// *solves when given. Returns 1 when the iteration ended within its cycle limits.
int GapContactIteration(const GapFactorisedStiffness& k, double* U, GapWorkTables& w,
                        const int32_t* id, int highestNode, int* cycles = nullptr,
                        int* solves = nullptr);
void GapGeometry(const double* P1, const double* Pc, const double* P2, double* p, double& g0,
                 int& status, int nel, double* n);
void AppendGapEntries(double* listRequired, int32_t* listEq1, const int32_t* eq1, int nel,
                      const double* penetration, int& count, int g, const int32_t* eq2,
                      int32_t* listEq2);
// A x = b by Gaussian elimination with partial pivoting; A (leading dimension ld) and b are
// overwritten. Returns 0 when a pivot vanished (its unknown is set to 0).
int SolveDenseSystem(double* A, double* x, double* b, int n, int ld);
// The gap's recording (phase 1) and printing (phase 2) for the nonlinear element loop;
// `previousPoints` holds the previous-iterate coordinates of the two nodes (x, y, z of node 1,
// then of node 2), nullptr for the input coordinates.
int NonlinearGapElement(int& nel, int& nd, const double* previousPoints);

// ---------------------------------------------------------------------------------------------
// Nonlinear static analysis: the words the nonlinear element loop hands to its element routines,
// the integration-point states of the elasto-plastic laws and the element state records
// ---------------------------------------------------------------------------------------------
constexpr int ElementStateBytes = 952;        // one "TMP.NST" record
constexpr int MaxStatePoints = 8;             // 2 x 2 x 2 points of an 8-node solid
constexpr double PlasticSmall = 1.000000004e-15;  // 1.0e-15 in single precision
constexpr double PlasticYieldTest = 9.999999717e-10;  // 1.0e-9 in single precision

// State of one integration point (components: solid x, y, z, xy, yz, zx; plane x, y, xy, z;
// truss the first only).
struct PlasticPointState {
  double Stress[6] = {};
  double Strain[6] = {};
  int32_t Flag = 0;           // 0 no update yet, 1 elastic, 2 plastic at the last update
  double Yield = 0.0;         // current yield stress
};

struct NonlinearElementWords {
  int MaterialNonlinear = 0;
  int GeometricNonlinear = 0;
  int IterationNumber = 0;    // iteration within the step (1 after a predictor)
  int RefinementFlag = 0;     // 1 while a refined step is restarted
  int NAUTO = 0;              // refinement levels allowed (0: no step-start copies in the records)
  double LoadFactor = 0.0;
  double ET = 0.0;            // tangent modulus after yield (ETAN)
  double SIGY = 0.0;          // initial yield stress (YDS)
  // Nodal temperatures of load case 1 times the load factor, and their mean.
  double Temperature[MaxElementNodes + 1] = {};
  double MeanTemperature = 0.0;
  double InputCoord[3 * MaxElementNodes] = {};     // the input coordinates of the nodes
  double PreviousCoord[3 * MaxElementNodes] = {};  // coordinates of the previous iterate
  double DU[MaxElementMatrix * 2 + 1] = {};         // element share of the last correction
  // The points of the element being processed and its yield flag (from its state record).
  PlasticPointState Point[MaxStatePoints + 1];      // [1..NIP]
  int ElementYield = 0;
  // 1 in the block pass that holds the element's lowest equation, its last pass of the
  // formulation: only then are its condensation rows kept for the next formulation.
  int ModeRecordPass = 1;
  // Where the stress pass records the elements: ".NLS" unit and the current step area.
  int StressUnit = 26;
  int64_t StressAreaBase = 0;
  // Element state records (ElementStateBytes each, by element number): read gives 1 when the
  // record was read, write gives 1 when it was kept. nullptr: no state is kept.
  int (*ReadState)(int nel, unsigned char* record) = nullptr;
  int (*WriteState)(int nel, const unsigned char* record) = nullptr;
  // Layer states of layered shell points (`count` values by element number), kept beside the
  // records and copied with them: read gives 1 when `count` values were kept for the element.
  int (*ReadLayerState)(int nel, double* values, int count) = nullptr;
  int (*WriteLayerState)(int nel, const double* values, int count) = nullptr;
};
// Per thread that runs elements: the run's words are set by the calling thread, and a thread
// that runs elements for it starts from a copy of them.
extern thread_local constinit NonlinearElementWords NonlinearElement;
void ResetNonlinearElement();
// Listing warnings given once per element and run (by element number: bit 1 an unusable beam
// section, bit 2 a singular shell section). Sized by the loop before the elements run, so each
// element touches only its own byte.
extern std::vector<unsigned char> NonlinearWarned;
// When set, AddInternalForce hands the element's internal force (nodal systems, f[1..nd]) to
// this function instead of adding it to F: F is summed by the calling thread, in element order,
// so the sums are the one-thread loop's.
using InternalForceSink = void (*)(const double* f, int nd);
extern thread_local InternalForceSink InternalForceHeld;

// The elasto-plastic laws. Each point state is NonlinearElement.Point[p]; `yieldFlag` is set to 1
// by a law that finds the point beyond yield. The material is CurrentElement's (EX, VXY, the
// expansion coefficients) with NonlinearElement.ET and SIGY.
// Bilinear law of a bar: `strain` is the elongation over the length (the thermal strain of the
// mean temperature is taken off it in place); gives the stress (thermal part included) and the
// tangent modulus.
void UniaxialPlasticity(int nel, int materialNonlinear, int geometricNonlinear, int points,
                        double& tangent, double& strain, double& stress, int& yieldFlag);
// Deviators: solid (x, y, z, xy, yz, zx); plane (x, y, xy, z).
void SolidDeviator(const double* stress, double* s);
void PlaneDeviator(const double* stress, double* s);
// Strain of point p from B (6 x nd2 by columns) and N (1-based) of the point and the element's
// total displacements; gives the stress and replaces D (6 x 6, elastic) by the tangent.
void SolidPointStress(int nel, int materialNonlinear, int geometricNonlinear, int p, int nd2,
                      const double* B, const double* N, double* D, double* stress, int& yieldFlag);
void SolidReturnMapping(int p, int components, double* D, const double* strain, double* stress,
                        int& yieldFlag);
void SolidElastoPlasticMatrix(double* Dep, const double* strainIncrement, const double* stress,
                              double yield);
// The plane forms: formulation 0 plane stress, 1 plane strain, 2 axisymmetric; D 4 x 4; B has 6
// rows as the linear plane element forms it; radius of the point for the hoop terms.
void PlanePointStress(int nel, int materialNonlinear, int geometricNonlinear, int p, int nd2,
                      int formulation, const double* B, const double* N, double* D,
                      double* stress, int& yieldFlag);
void PlaneReturnMapping(int p, int formulation, double* D, const double* strain, double* stress,
                        int& yieldFlag);
void PlaneElastoPlasticMatrix(double* Dep, const double* strainIncrement, const double* stress,
                              double yield, int formulation);

// The element routines of the nonlinear loop: phase 1 forms the tangent S (nd2 x nd2 by columns)
// and adds the internal force to F (NEQ, by equation number) when skip is 0; phase 2 prints and
// records the stresses. skip 2: the element also has equations above the blocks in memory, so it
// neither writes its state nor adds its force. 1 done, 0 refused (a state that does not fit).
int NonlinearTrussElement(int& nel, int& npack, double* F, double* S, int& nd, int& nd2,
                          int& skip, int* nodeTable);
int NonlinearSolidElement(int& nel, int& npack, double* F, double* S, int& nd, int& nd2,
                          int& skip, int* nodeTable);
int NonlinearPlaneElement(int& nel, int& npack, double* F, double* S, int& nd, int& nd2,
                          int& skip, int* nodeTable);
// Records the element's nodal forces and nodal stress values at each of its nodes in the ".NLS"
// step area; nodeTable[p - 1] is node p's place in the area, advanced by 116.
void WriteNonlinearStressRecord(int nel, int unit, int* nodeTable);
// The beam and shell routines of the nonlinear loop (incremental: their state records keep the
// accumulated end forces or resultants). W is an nd2 x nd2 work matrix (nullptr: the routine's own).
int NonlinearBeamElement(int& nel, int& npack, double* F, double* S, int& nd, int& nd2, int& skip,
                         int* nodeTable);
int NonlinearShellElement(int& nel, int& npack, double* F, double* S, double* W, int& nd, int& nd2,
                          int& skip, int* nodeTable);
// Adds the geometric stiffness of the axial force N to the local 12 x 12 S (leading dimension n)
// in its upper triangle, then mirrors the whole upper triangle of S into the lower one.
void AddBeamGeometricStiffness(int nel, int n, double* S, double N);
// Resultant plasticity of a one-layer shell section (NX, NY, NXY, MX, MY, MXY).
void ShellYieldFunction(const double* resultants, double h, double& value);
void ShellResultantTangent(int nel, double* D, const double* resultants, double E, double ET, double h);
void ShellBlockOuterProduct(const double* M1, const double* p, const double* q, const double* M2, double* out);
// Tsai-Wu failure index of a layer stress (element axes; T turns it to the material axes).
void TsaiWuIndex(double Xt, double Xc, double Yt, double Yc, double Sp, double Sn, double& index,
                 const double* stress, const double* T);
// Plane-stress elasto-plastic matrix of a yielded isotropic layer (3 x 3 by columns) at a layer
// stress (x, y, xy) on its yield surface, from CurrentElement's E, nu and NonlinearElement's ET
// (the yield level is the stress's von Mises value, SIGY for a stress at the origin).
void LayerElastoPlasticMatrix(double* Q, const double* stress);
// Bytes of an element's state record, for NIP points of `pairs` stress components each.
inline int ElementStateSize(int points, int pairs) { return 8 + points * (16 * pairs + 12); }
