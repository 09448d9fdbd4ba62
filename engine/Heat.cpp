// Field analyses (heat transfer, electric conduction, seepage): one unknown per node,
// K T = R assembled from line, surface and solid conduction elements, steady or marched in
// time by the backward difference with a lumped capacity, iterated for temperature-dependent
// conductivity and radiation. Results: the nodal result file (unit 22) and the gradient file
// (unit 30), and, for a following structural run, the temperatures in ".LDS".
#include "engine/Heat.h"
#include "engine/fmain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "elements/elements.h"
#include "engine/Colsol.h"
#include "engine/Dynamc.h"
#include "engine/Equations.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/solver_services.h"

// Turns nodal and element input into nodal field values step by step, then derives gradients from
// them. FieldAnalysis drives the run: it numbers the equations, sizes the profile and, within a
// step, sets the right-hand side, lets the element loop form matrix and loads, factorises, solves
// in place and writes the values. Nearly everything is shared through the single Run record, which
// is reset at entry, so two analyses cannot overlap. One element loop serves the matrix, load-only
// and gradient passes, told apart by a phase number. Equation numbers must exist before column
// heights, factors before a solve, and the final nodal output before the gradient pass that reads
// it.
FieldTimingRecord FieldTiming;

namespace {

// Offset that Status adds to its row argument, so the row numbers in the calls below are relative
// to it.
constexpr int kBase = 3;
const double kSqrt3 = std::sqrt(3.0);
const double kGauss2 = 1.0 / std::sqrt(3.0);

void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }
void Status(const std::string& text, int row, int column = 8) {
  ShowStatusLine(text.c_str(), static_cast<int>(text.size()), kBase + row, column, 0, 0);
}
void StatusCount(const char* label, long long value, int row) {
  Status(label, row);
  Status(FieldI(value, 7), row, 20);
}
// Seconds from a monotonic clock: a single value has no meaning, but differences stay correct when
// the system time is changed during a run.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Factor of time curve c at t: curves outside 1..30, or that cannot be evaluated, leave the
// value unscaled.
double CurveAt(int c, double t) {
  if (c < 1 || c > MaxTimeCurves) return 1.0;
  double f = 1.0;
  return TimeCurveFactor(c, t, f) ? f : 1.0;
}

// ---- state of one field analysis ---------------------------------------------------

struct FieldRunState {
  // Modex chooses the conductivity set, the file extension and the headings: 5 is heat, 6 is
  // electric conduction, and other values are handled as seepage.
  int N = 0, E = 0, NEQ = 0, Modex = 5;
  // Mode says what varies with time, from 0 (nothing) to 4 (radiation), and so how much must be
  // rebuilt in a step. MITU is the iteration limit, where 1 means a linear solve. Iteration is the
  // current pass, which FieldElementSetup consults before it applies the conductivity curves.
  int Transient = 0, Mode = 0, MITU = 1, Iteration = 1;
  double Time = 0.0, Tolerance = 1e-5;
  std::vector<int32_t> Eq;            // [node 1..N]: > 0 equation, -k prescribed entry k, 0 none
  std::vector<double> Prescribed;     // [1..count]: values at the current time
  // One-based position of a column's diagonal in the profile; the entries above the diagonal
  // follow it, going up the column.
  std::vector<int32_t> Dp;            // NEQ + 1 diagonal positions
  // K holds the whole profile, or two block slots of BlockSize doubles when the matrix is split.
  // Factorisation works in the same storage, so the assembled matrix is gone once Factorise has
  // run.
  std::vector<double> K, Pivots, Work;
  // These vectors are in equation order and start at 0, so equation q sits at q - 1. R is the
  // right-hand side before Solve and the solution after it. Told is the previous step's solution,
  // Current the values from which element properties are taken, and Start the right-hand side
  // before element loads are added.
  std::vector<double> R, Saved, Constant, Amplitude, C, Told, Current, Start, Previous;
  std::vector<int32_t> CurveOfEquation;
  // Blocks: with two or more the matrix lives in "TMP.STK" and is formed two blocks a pass.
  int64_t DriverBlock = 0;            // block size the driver offers (doubles)
  std::vector<int32_t> ColumnBlock;   // [column 1..NEQ]: its block
  int PassHigh = 0, PassLow = 0;      // blocks in memory in this pass (slot 1, slot 2)
  std::vector<double> NodalValues;    // node order: voltages (heat with "#VOLTAGE") or final values
  std::vector<double> Output;         // node order: values of the last output
};
// Reset by FieldAnalysis at the start of a run; the helpers in this namespace read and change it
// directly instead of taking it as an argument.
FieldRunState Run;

// ---- integration rules (exact abscissae and extrapolations) -------------------------

const double kQuadSign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// The rows serve both as corner positions and, scaled by 1/sqrt(3), as integration points, so
// point p lies next to corner p. SolidExtrap relies on this shared order; reordering one use
// without the other would mix up the corner gradients.
const double kBrickSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Coordinates of the four-point tetrahedron rule, about 0.1382 and 0.5854. Three times the first
// plus the second gives 1, as the four volume coordinates of a point must.
const double kTetA = (5.0 - std::sqrt(5.0)) / 20.0, kTetB = (5.0 + 3.0 * std::sqrt(5.0)) / 20.0;

int PlanePointCount(int enod) { return enod == 3 ? 1 : enod == 6 ? 3 : 4; }
int SolidPointCount(int enod) { return enod == 4 ? 1 : enod == 10 ? 4 : 8; }

// Point i of an m-point rule. The weights add up to the size of the reference shape: 0.5 for the
// triangle (three times 0.5/3) and 4 for the square. The three triangle points are listed in
// corner order, the first one nearest r = s = 0, which PlaneExtrap depends on.
void PlanePoint(int i, int m, double& r, double& s, double& w) {
  if (m == 1) {
    r = s = 1.0 / 3.0;
    w = 0.5;
  } else if (m == 3) {
    const double p[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
    r = p[i - 1][0];
    s = p[i - 1][1];
    w = 0.5 / 3.0;
  } else {
    r = kQuadSign[i - 1][0] * kGauss2;
    s = kQuadSign[i - 1][1] * kGauss2;
    w = 1.0;
  }
}
// The weights add up to 1/6 for the tetrahedron and 8 for the brick. Point 1 of the four-point
// rule keeps the small coordinate three times and so lies nearest the corner at the origin; points
// 2 to 4 move towards the r, s and t corners.
void SolidPoint(int i, int m, double& r, double& s, double& t, double& w) {
  if (m == 1) {
    r = s = t = 0.25;
    w = 1.0 / 6.0;
  } else if (m == 4) {
    r = s = t = kTetA;
    if (i == 2) r = kTetB;
    if (i == 3) s = kTetB;
    if (i == 4) t = kTetB;
    w = 0.25 / 6.0;
  } else {
    r = kBrickSign[i - 1][0] * kGauss2;
    s = kBrickSign[i - 1][1] * kGauss2;
    t = kBrickSign[i - 1][2] * kGauss2;
    w = 1.0;
  }
}
// Factor from integration point p to corner k.
double PlaneExtrap(int k, int p, int m) {
  if (m == 1) return 1.0;
  // Continues a linear field from the three points out to the corners. The factors add up to 1, so
  // a constant stays constant. Point values 4, 1, 1 give 4 * 5/3 - 1/3 - 1/3 = 6 at corner 1.
  if (m == 3) return k == p ? 5.0 / 3.0 : -1.0 / 3.0;
  // One-dimensional factors, about 1.366 on the near side and -0.366 on the far side. Their
  // products give 1.866 for the point beside the corner, -0.5 for the two neighbours and 0.134 for
  // the opposite point, which together make 1.
  const double a = (1.0 + kSqrt3) / 2.0, b = (1.0 - kSqrt3) / 2.0;
  double f = 1.0;
  for (int j = 0; j < 2; ++j) f *= kQuadSign[k - 1][j] == kQuadSign[p - 1][j] ? a : b;
  return f;
}
double SolidExtrap(int k, int p, int m) {
  if (m == 1) return 1.0;
  // Linear continuation in the volume coordinates: about 1.927 for the point next to the corner
  // and -0.309 for the other three, adding up to 1.
  if (m == 4) return k == p ? (1.0 - kTetA) / (kTetB - kTetA) : -kTetA / (kTetB - kTetA);
  const double a = (1.0 + kSqrt3) / 2.0, b = (1.0 - kSqrt3) / 2.0;
  double f = 1.0;
  for (int j = 0; j < 3; ++j) f *= kBrickSign[k - 1][j] == kBrickSign[p - 1][j] ? a : b;
  return f;
}

// ---- element set-up ---------------------------------------------------------------------

struct FieldElement {
  // Node-related arrays in this record are indexed from 1 by the element's local node number, with
  // entry 0 unused, while Ke, Re and Ce start at 0. Local node i therefore belongs to row i - 1.
  int e = 0, type = 0, enod = 0, mat = 0, prop = 0;
  int op[4] = {};
  int nodes[11] = {};
  int eq[11] = {};
  double X[33] = {};        // positions 1..10, three per node (local plane axes for shells)
  double G[33] = {};        // global coordinates
  double value[11] = {};    // current values (prescribed nodes: their value)
  double nodal[11] = {};    // node-ordered values of the phase
  double mean = 0.0;
  double k1 = 0, k2 = 0, k3 = 0, rho = 0, csh = 0;
  double T[9] = {};         // shell: rows e1, e2, e3 (global components)
  double Ke[10][10] = {};
  double Re[10] = {};
  double Ce[10] = {};
  int PropFirst = 0, PropCount = 0;
  // Properties count from 1 within the element's set. A missing set or an index past its end reads
  // as 0, so callers can ask for optional entries without checking the count first.
  double Prop(int i) const { return (PropFirst > 0 && i <= PropCount) ? PropertyPool[PropFirst + i - 1] : 0.0; }
};

double Dist(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}
void Cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
// Scales a to unit length and returns 1. A vector shorter than 1e-30 is left as it is and gives 0,
// which avoids a division by zero.
int Normalise(double* a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (l < 1e-30) return 0;
  for (int k = 0; k < 3; ++k) a[k] /= l;
  return 1;
}

// 0 when the element takes no part (no conduction kind, no equations).
int FieldElementSetup(int e, FieldElement& el) {
  el = FieldElement();
  el.e = e;
  const int32_t* rec = ElementRecord(e);
  const int g = rec[ElemGroup];
  if (g < 1 || g > MaxElementGroups) return 0;
  const EngineElementGroupRecord& grp = EngineElementGroups[g];
  el.type = grp.ElementGroupType;
  if (el.type < 1 || el.type > 5) return 0;
  // Line elements have two nodes whatever the group says, and other types are capped at ten, the
  // largest number the fixed arrays of FieldElement can hold.
  el.enod = el.type <= 2 ? 2 : std::min(grp.ENOD, 10);
  for (int j = 0; j < 4; ++j) el.op[j] = grp.OP[j];
  el.mat = rec[ElemMaterial];
  el.prop = rec[ElemProperty];
  if (el.prop >= 1 && el.prop <= MaxPropertySets) {
    el.PropFirst = PropertyFirst[el.prop];
    el.PropCount = PropertyCount[el.prop];
  }
  int any = 0;
  for (int i = 1; i <= el.enod; ++i) {
    const int n = rec[ElemNode1 + i - 1];
    // A node slot outside the model keeps node 0 and equation 0. Later steps recognise a missing
    // node by this and pass over it.
    if (n < 1 || n > Run.N) continue;
    el.nodes[i] = n;
    el.eq[i] = Run.Eq[n];
    for (int k = 0; k < 3; ++k) el.G[3 * (i - 1) + k] = el.X[3 * (i - 1) + k] = NodeCoordinate(n, k);
    // The sign of the equation number picks the source: positive reads the current solution,
    // negative reads entry -eq of the prescribed list. With eq = -3, for example, the value is
    // Prescribed[3].
    if (el.eq[i] > 0) {
      any = 1;
      el.value[i] = Run.Current[el.eq[i] - 1];
    } else if (el.eq[i] < 0) {
      el.value[i] = Run.Prescribed[-el.eq[i]];
    }
    // In a matrix pass these are voltages for the Joule term, or zero when there are none.
    // FieldAnalysis swaps in the computed values for the gradient pass, so the same field serves
    // both.
    el.nodal[i] = Run.NodalValues.empty() ? 0.0 : Run.NodalValues[n];
    el.mean += el.value[i];
  }
  // An element without a free node is dropped here for every phase, so the gradient pass writes no
  // record for it either.
  if (!any) return 0;
  el.mean /= el.enod;
  const EngineMaterialRecord& m = EngineMaterials[std::clamp(el.mat, 0, MaxMaterialSets)];
  if (Run.Modex == 5) el.k1 = m.HCX, el.k2 = m.HCY, el.k3 = m.HCZ;
  else if (Run.Modex == 6) el.k1 = m.KEX, el.k2 = m.KEY, el.k3 = m.KEZ;
  else el.k1 = m.KSX, el.k2 = m.KSY, el.k3 = m.KSZ;
  // Materials other than type 1 are isotropic: the first conductivity is used in the three
  // directions.
  if (m.Type != 1) el.k2 = el.k3 = el.k1;
  el.rho = m.DENS;
  el.csh = m.CSH;
  // The first iteration works with the plain conductivity; from the second on it is scaled by the
  // curve value at the element's mean. A run limited to one iteration therefore does not use these
  // curves. If the curve gives no value, the conductivity stays unscaled.
  if (Run.Modex == 5 && Run.Iteration >= 2 && el.mat >= 1 && el.mat <= MaxTemperatureCurves &&
      ConductivityCurves[el.mat].Points != 0) {
    const EngineCurveRecord& c = ConductivityCurves[el.mat];
    double f = 1.0;
    if (CurveValue(c.X, c.Y, c.Points, el.mean, f)) el.k1 *= f, el.k2 *= f, el.k3 *= f;
  }
  // Unlike the conductivity, the specific heat follows its curve from the first iteration, at the
  // mean of the values known at that moment.
  if (Run.Modex == 5 && el.mat >= 1 && el.mat <= MaxTemperatureCurves && SpecificHeatCurves[el.mat].Points != 0) {
    const EngineCurveRecord& c = SpecificHeatCurves[el.mat];
    double f = 1.0;
    if (CurveValue(c.X, c.Y, c.Points, el.mean, f)) el.csh *= f;
  }
  if (el.type == GroupShell) {
    // Plane axes of the shell: e1 along the first side, e3 normal to the diagonals.
    double a[3], b[3], n[3];
    // Corner count. For quadrilaterals the normal comes from the two diagonals, nodes 1 to 3 and 2
    // to 4, which also works when the four corners are not in one plane; for triangles it comes
    // from the sides 1-2 and 1-3.
    const int last = (el.enod == 3 || el.enod == 6) ? 3 : 4;
    for (int k = 0; k < 3; ++k) {
      a[k] = el.G[3 + k] - el.G[k];
      b[k] = last == 3 ? el.G[6 + k] - el.G[k] : el.G[9 + k] - el.G[3 + k];
    }
    double d1[3];
    for (int k = 0; k < 3; ++k) d1[k] = last == 3 ? a[k] : el.G[6 + k] - el.G[k];
    Cross(d1, b, n);
    Normalise(n);
    Normalise(a);
    Cross(n, a, b);
    // The axes are kept as rows so that FieldElementLoop can turn in-plane gradients back into
    // global components.
    for (int k = 0; k < 3; ++k) el.T[k] = a[k], el.T[3 + k] = b[k], el.T[6 + k] = n[k];
    // X is rewritten relative to node 1 in the two plane axes, so the flat surface routines can
    // treat the shell as a plane element. G keeps the global coordinates.
    for (int i = 1; i <= el.enod; ++i) {
      double d[3];
      for (int k = 0; k < 3; ++k) d[k] = el.G[3 * (i - 1) + k] - el.G[k];
      el.X[3 * (i - 1)] = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
      el.X[3 * (i - 1) + 1] = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
      el.X[3 * (i - 1) + 2] = 0.0;
    }
  }
  return 1;
}

// Absolute temperature of the radiation formulas.
double Absolute(double t) { return t + (HeatControl.TemperatureUnit == 1 ? 273.15 : 459.67); }
// Secant coefficient that makes radiation look like convection: multiplied by the temperature
// difference it gives e (a^4 - b^4) exactly. With a = 400, b = 300 and e = 1 it is 250000 * 700 =
// 1.75e8, and times 100 this equals 400^4 - 300^4 = 1.75e10. No radiation constant is added here,
// so e must already contain it. Since it depends on the unknown temperature, it has to be updated
// by iteration.
double RadiationCoefficient(double e, double te, double tm) {
  const double a = Absolute(te), b = Absolute(tm);
  return e * (a * a + b * b) * (a + b);
}

// ---- surface and solid point data --------------------------------------------------------

struct PointData {
  double N[11] = {};
  double dx[11] = {}, dy[11] = {}, dz[11] = {};
  double det = 0.0;
};

// Fills shape values and derivatives in the element's plane at one point. The shape functions
// arrive in a shared global record that the next call overwrites, so what is needed later is
// copied into p. Returns 0 for a nearly singular Jacobian, and then the derivatives in p stay
// zero. The sign of det is kept; callers take its absolute value, so the node numbering may run
// either way round.
int PlanePointData(const FieldElement& el, double r, double s, PointData& p) {
  PlaneShapeFunctionsFor(r, s, el.enod, el.nodes);
  const double* N = ShapeFunctionValues.N;
  const double* DN = ShapeFunctionValues.DN;
  double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
  for (int k = 1; k <= el.enod; ++k) {
    p.N[k] = el.nodes[k] > 0 ? N[k] : 0.0;
    const double dr = DN[(k - 1) * 3], ds = DN[(k - 1) * 3 + 1];
    j11 += dr * el.X[3 * (k - 1)];
    j12 += dr * el.X[3 * (k - 1) + 1];
    j21 += ds * el.X[3 * (k - 1)];
    j22 += ds * el.X[3 * (k - 1) + 1];
  }
  p.det = j11 * j22 - j12 * j21;
  if (std::fabs(p.det) < ElementSmall) return 0;
  for (int k = 1; k <= el.enod; ++k) {
    const double dr = DN[(k - 1) * 3], ds = DN[(k - 1) * 3 + 1];
    p.dx[k] = (j22 * dr - j12 * ds) / p.det;
    p.dy[k] = (-j21 * dr + j11 * ds) / p.det;
  }
  return 1;
}

// Three-dimensional counterpart of PlanePointData, with the same contract: 0 means the Jacobian is
// nearly singular and the derivatives are not set. J[i][j] is the derivative of global coordinate
// j by natural coordinate i.
int SolidPointData(const FieldElement& el, double r, double s, double t, PointData& p) {
  SolidShapeFunctionsFor(r, s, t, el.enod, el.nodes);
  const double* N = ShapeFunctionValues.N;
  const double* DN = ShapeFunctionValues.DN;
  double J[3][3] = {};
  for (int k = 1; k <= el.enod; ++k) {
    p.N[k] = el.nodes[k] > 0 ? N[k] : 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) J[i][j] += DN[(k - 1) * 3 + i] * el.X[3 * (k - 1) + j];
  }
  double c[3][3];
  // Cofactors of J. The determinant is the expansion along the first row, and the transposed
  // cofactors divided by it form the inverse.
  c[0][0] = J[1][1] * J[2][2] - J[1][2] * J[2][1];
  c[0][1] = J[1][2] * J[2][0] - J[1][0] * J[2][2];
  c[0][2] = J[1][0] * J[2][1] - J[1][1] * J[2][0];
  c[1][0] = J[0][2] * J[2][1] - J[0][1] * J[2][2];
  c[1][1] = J[0][0] * J[2][2] - J[0][2] * J[2][0];
  c[1][2] = J[0][1] * J[2][0] - J[0][0] * J[2][1];
  c[2][0] = J[0][1] * J[1][2] - J[0][2] * J[1][1];
  c[2][1] = J[0][2] * J[1][0] - J[0][0] * J[1][2];
  c[2][2] = J[0][0] * J[1][1] - J[0][1] * J[1][0];
  p.det = J[0][0] * c[0][0] + J[0][1] * c[0][1] + J[0][2] * c[0][2];
  if (std::fabs(p.det) < ElementSmall) return 0;
  // Inverse(i, j) = c[j][i] / det; dN/dx_i = sum_j Inverse(i, j) dN/dr_j.
  for (int k = 1; k <= el.enod; ++k) {
    const double* d = DN + (k - 1) * 3;
    double g[3];
    for (int i = 0; i < 3; ++i) g[i] = (c[0][i] * d[0] + c[1][i] * d[1] + c[2][i] * d[2]) / p.det;
    p.dx[k] = g[0];
    p.dy[k] = g[1];
    p.dz[k] = g[2];
  }
  return 1;
}

// Conductivity tensors in the element's plane or in global axes.
void PlaneConductivity(const FieldElement& el, double k1, double k2, double D[2][2]) {
  if (el.type == GroupShell) {
    // A shell sums thickness times conductivity over its layers, at least one, so D is already a
    // conductance per unit width. PlaneThickness returns 1 for shells so that the thickness does
    // not enter the conduction term twice.
    const int layers = std::max(1, el.op[0]);
    D[0][0] = D[1][1] = D[0][1] = D[1][0] = 0.0;
    for (int l = 1; l <= layers; ++l) {
      const double t = el.Prop(l);
      D[0][0] += t * k1;
      D[1][1] += t * k2;
    }
    return;
  }
  // Type 1 materials are turned by the angle in property 2, given in degrees. At 90 degrees, k1 =
  // 4 and k2 = 2 give D = diag(2, 4): the axes have changed places.
  if (EngineMaterials[std::clamp(el.mat, 0, MaxMaterialSets)].Type == 1) {
    const double th = el.Prop(2) * M_PI / 180.0, c = std::cos(th), s = std::sin(th);
    D[0][0] = c * c * k1 + s * s * k2;
    D[1][1] = s * s * k1 + c * c * k2;
    D[0][1] = D[1][0] = (k1 - k2) * c * s;
  } else {
    D[0][0] = D[1][1] = k1;
    D[0][1] = D[1][0] = 0.0;
  }
}
void SolidConductivity(const FieldElement& el, double k1, double k2, double k3, double D[3][3]) {
  double T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Nine properties are three points. The first axis runs from point 1 to point 2, the third is
  // normal to the plane of the points, and the second completes the set. With fewer than nine
  // properties the global axes hold.
  if (el.PropCount >= 9) {
    double p[9];
    for (int i = 0; i < 9; ++i) p[i] = el.Prop(i + 1);
    double a[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]}, b[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]}, n[3], m[3];
    Cross(a, b, n);
    // Collinear or coinciding points: no material axes, the global ones hold.
    if (Normalise(a) && Normalise(n)) {
      Cross(n, a, m);
      for (int k = 0; k < 3; ++k) T[k] = a[k], T[3 + k] = m[k], T[6 + k] = n[k];
    }
  }
  const double kk[3] = {k1, k2, k3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      // Rotates the diagonal tensor into global axes. The rows of T are the material axes, so this
      // is the transpose of T times diag(k) times T, and the result is symmetric.
      for (int a = 0; a < 3; ++a) s += T[3 * a + i] * kk[a] * T[3 * a + j];
      D[i][j] = s;
    }
}

// Factor that turns an area into a volume. With option 2 it is the radius interpolated from the
// first coordinate, so the integrals are per radian of revolution. With option 1 it is a unit
// slice; otherwise property 1 is the thickness.
double PlaneThickness(const FieldElement& el, const double* N) {
  if (el.type == GroupShell) return 1.0;
  if (el.op[0] == 1) return 1.0;
  if (el.op[0] == 2) {
    double r = 0.0;
    for (int k = 1; k <= el.enod; ++k) r += N[k] * el.X[3 * (k - 1)];
    return r;
  }
  return el.Prop(1);
}

// ---- element loads -------------------------------------------------------------------

struct ElementLoads {
  int has = 0;
  HeatFluxRecord r{};
  double Q = 0.0;
  int generation = 0;
};

// Applies the time curves to the record just read for one element. The record is scaled in place,
// so it must come fresh from the file each time; scaling it again would apply the factors twice.
void ScaleLoads(ElementLoads& L) {
  HeatFluxRecord& r = L.r;
  const double t = Run.Time;
  const FieldLoadStateRecord& s = FieldLoadState;
  L.generation = r.Generation == 1;
  L.Q = L.generation ? r.Q : 0.0;
  if (L.generation && s.GenerationTime) L.Q *= CurveAt(r.GenerationCurve, t);
  for (int f = 0; f < 6; ++f) {
    if (r.ConvectionFlag[f] == 1 && s.ConvectionTime) {
      r.Convection[f].Value *= CurveAt(r.Convection[f].Curve, t);
      r.Convection[f].Te *= CurveAt(r.Convection[f].CurveTe, t);
    }
    // A surrounding temperature of exactly -1 is a marker for radiation between face groups. It is
    // left unscaled, because AddRadiation could not recognise it after multiplication.
    if (r.RadiationFlag[f] == 1 && s.RadiationTime && r.Radiation[f].Te != -1.0) {
      r.Radiation[f].Value *= CurveAt(r.Radiation[f].Curve, t);
      r.Radiation[f].Te *= CurveAt(r.Radiation[f].CurveTe, t);
    }
  }
}

// Lumped surface term on the element's diagonal: coefficient h towards te, weights w_i dA.
void AddLumped(FieldElement& el, const int* pos, const double* w, int count, double h, double te) {
  for (int i = 0; i < count; ++i) {
    const int p = pos[i];
    if (p < 1 || el.nodes[p] < 1) continue;
    el.Ke[p - 1][p - 1] += h * w[i];
    el.Re[p - 1] += h * te * w[i];
  }
}

// Radiation of one face (weights already hold dA): between the face and its surroundings, or
// with Te = -1 between the face and the face groups of the view factor file.
void AddRadiation(FieldElement& el, int face, const HeatFaceValues& v, const int* pos, const double* w, int count) {
  // With a given surrounding temperature the face is one convection-like term, its coefficient
  // taken at the element's mean value. The mean belongs to the previous iterate, so this is
  // refined by iteration.
  if (v.Te != -1.0) {
    AddLumped(el, pos, w, count, RadiationCoefficient(v.Value, v.Te, el.mean), v.Te);
    return;
  }
  // The face index may name as many groups as the file holds (checked when the run starts).
  static std::vector<double> factors(200000), averages(200000);
  int pairs = Run.E;
  // The group averages are formed from Run.Output, the values of the last nodal output, not from
  // the current iterate. The vector is passed from entry 1 because entry 0 is unused.
  FaceGroupAverage(el.e, face, pairs, Run.Output.data() + 1, factors.data(), averages.data());
  for (int j = 0; j < pairs && j < 5000; ++j)
    AddLumped(el, pos, w, count, RadiationCoefficient(factors[j], averages[j], el.mean), averages[j]);
}

double LineArea(const FieldElement& el);

void FaceLoads(FieldElement& el, const ElementLoads& L) {
  const HeatFluxRecord& r = L.r;
  for (int f = 1; f <= 6; ++f) {
    const int conv = r.ConvectionFlag[f - 1] == 1, rad = r.RadiationFlag[f - 1] == 1;
    if (!conv && !rad) continue;
    int pos[6] = {};
    double w[6] = {};
    int count = 0;
    if (el.type <= 2) {
      // A line element has two faces, its end nodes, and the whole section area goes to the node
      // concerned.
      if (f > 2) continue;
      pos[0] = f;
      w[0] = LineArea(el);
      count = 1;
    } else if (el.type == GroupSolid) {
      count = SolidFaceIntegrals(el.nodes, el.enod, f, pos, w);
    } else if (f <= 4) {
      const int tri = el.enod == 3 || el.enod == 6;
      if (tri && f == 4) continue;
      static const int te[3][3] = {{1, 2, 4}, {2, 3, 5}, {3, 1, 6}};
      static const int qe[4][3] = {{1, 2, 5}, {2, 3, 6}, {3, 4, 7}, {4, 1, 8}};
      // Edge tables give the two end nodes and then the midside node. The fourth edge was skipped
      // above for triangles, so the smaller table is not read past its end.
      const int* edge = tri ? te[f - 1] : qe[f - 1];
      const double* a = el.X + 3 * (edge[0] - 1);
      const double* b = el.X + 3 * (edge[1] - 1);
      const double L2 = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]));
      double t = el.type == GroupShell ? 0.0 : el.Prop(1);
      // An edge of a shell is as deep as its layers together; with option 2 the depth is the mean
      // radius of the two end nodes instead.
      if (el.type == GroupShell) {
        for (int l = 1; l <= std::max(1, el.op[0]); ++l) t += el.Prop(l);
      } else if (el.op[0] == 1) {
        t = 1.0;
      } else if (el.op[0] == 2) {
        t = 0.5 * (a[0] + b[0]);
      }
      const int mid = el.enod >= 5 && el.nodes[edge[2]] > 0;
      pos[0] = edge[0];
      pos[1] = edge[1];
      // Edge weights are 1/2, 1/2 for two nodes and 1/6, 2/3, 1/6 when a midside node exists. An
      // edge of length 6 with unit thickness is thus shared as 3, 3 or as 1, 4, 1. The length is
      // the straight distance between the end nodes.
      w[0] = w[1] = L2 * t * (mid ? 1.0 / 6.0 : 0.5);
      count = 2;
      if (mid) {
        pos[2] = edge[2];
        w[2] = L2 * t * 2.0 / 3.0;
        count = 3;
      }
    } else {
      // Sides of a surface: integrated with the plane rule, lumped on the diagonal.
      const int m = PlanePointCount(el.enod);
      count = el.enod;
      for (int i = 1; i <= el.enod; ++i) pos[i - 1] = i;
      double wl[10] = {};
      for (int p = 1; p <= m; ++p) {
        double rr, ss, ww;
        PlanePoint(p, m, rr, ss, ww);
        PointData d;
        if (!PlanePointData(el, rr, ss, d)) continue;
        for (int i = 1; i <= el.enod; ++i) wl[i - 1] += d.N[i] * ww * std::fabs(d.det);
      }
      for (int i = 0; i < el.enod && i < 10; ++i) {
        if (i < 6) w[i] = wl[i];
      }
      if (el.enod > 6) {
        // Eight-node surfaces: the two last nodes take their own weights.
        const HeatFaceValues& c = r.Convection[f - 1];
        const HeatFaceValues& v = r.Radiation[f - 1];
        int p2[2] = {7, 8};
        double w2[2] = {wl[6], wl[7]};
        if (conv) AddLumped(el, p2, w2, 2, c.Value, c.Te);
        if (rad) AddRadiation(el, f, v, p2, w2, 2);
        count = 6;
      }
    }
    if (count == 0) continue;
    if (conv) AddLumped(el, pos, w, count, r.Convection[f - 1].Value, r.Convection[f - 1].Te);
    if (rad) AddRadiation(el, f, r.Radiation[f - 1], pos, w, count);
  }
}

// ---- element routines -------------------------------------------------------------------

double LineArea(const FieldElement& el) {
  // Beams with a section shape hand up to 21 dimensions to SectionProperties and take the area
  // from V[1]. Other line elements give the area directly as property 1.
  if (el.type == GroupBeam && el.op[0] > 0) {
    double G[22] = {}, V[15] = {};
    for (int i = 1; i <= 21; ++i) G[i] = el.Prop(i);
    SectionProperties(el.op[0], G, V);
    return V[1];
  }
  return el.Prop(1);
}

void LineConduction(FieldElement& el, int phase, double* gradient) {
  const double L = Dist(el.G, el.G + 3);
  if (phase == 2) {
    // Constant along the element and positive when the value falls from the first node to the
    // second: 100 and 40 over a length of 3 give 20. An element of zero length gives 0.
    gradient[0] = L > 0.0 ? (el.nodal[1] - el.nodal[2]) / L : 0.0;
    return;
  }
  if (L <= 0.0) return;
  const double A = LineArea(el);
  const double k = el.k1 * A / L;
  el.Ke[0][0] = el.Ke[1][1] = k;
  el.Ke[0][1] = el.Ke[1][0] = -k;
  if (Run.Transient && HeatControl.DLTA > 0.0) {
    // Heat capacity of the element divided by the time step, shared equally between the two nodes.
    // ElementToSystem adds it to the matrix diagonal and collects it in Run.C for the
    // old-temperature term.
    const double X = el.rho * el.csh * A * L / HeatControl.DLTA;
    el.Ce[0] = el.Ce[1] = 0.5 * X;
  }
  // Line elements carry no Joule term: their generation is the record's own.
}

// Phase 2 extrapolates gradients into grad and returns early. Otherwise it builds the conduction
// matrix, the lumped capacity and the generation loads. Point data are kept in pts and dv, because
// whether generation applies is known only after the Joule sum over the points is complete.
void PlaneConduction(FieldElement& el, int phase, const ElementLoads& L, double grad[][3]) {
  const int m = PlanePointCount(el.enod);
  double D[2][2];
  PlaneConductivity(el, el.k1, el.k2, D);
  double sig[2][2] = {};
  // Joule heat needs a thermal run with nodal voltages present. It is left out in the gradient
  // pass, where el.nodal holds computed values and not voltages.
  const bool joule = Run.Modex == 5 && LoadPresence.Voltage && phase != 2;
  if (joule) {
    const EngineMaterialRecord& mm = EngineMaterials[std::clamp(el.mat, 0, MaxMaterialSets)];
    FieldElement tmp = el;
    PlaneConductivity(tmp, mm.KEX, mm.Type == 1 ? mm.KEY : mm.KEX, sig);
  }
  double pointG[4][2] = {};
  double Xsum = 0.0, NX2 = 0.0;
  double cap[10] = {};
  double jouleSum = 0.0;
  std::vector<PointData> pts(static_cast<size_t>(m));
  std::vector<double> dv(static_cast<size_t>(m), 0.0), jouleAt(static_cast<size_t>(m), 0.0);
  for (int p = 1; p <= m; ++p) {
    double r, s, w;
    PlanePoint(p, m, r, s, w);
    PointData& d = pts[static_cast<size_t>(p - 1)];
    // A point with a singular Jacobian is skipped. Its dv stays 0, so the generation loop at the
    // end adds nothing for it either.
    if (!PlanePointData(el, r, s, d)) continue;
    const double V = w * std::fabs(d.det) * PlaneThickness(el, d.N);
    dv[static_cast<size_t>(p - 1)] = V;
    if (phase == 2) {
      for (int k = 1; k <= el.enod; ++k) {
        pointG[p - 1][0] += d.dx[k] * el.nodal[k];
        pointG[p - 1][1] += d.dy[k] * el.nodal[k];
      }
      continue;
    }
    for (int i = 1; i <= el.enod; ++i)
      for (int j = 1; j <= el.enod; ++j)
        el.Ke[i - 1][j - 1] += V * (d.dx[i] * (D[0][0] * d.dx[j] + D[0][1] * d.dy[j]) +
                                    d.dy[i] * (D[1][0] * d.dx[j] + D[1][1] * d.dy[j]));
    if (joule) {
      double gx = 0, gy = 0;
      for (int k = 1; k <= el.enod; ++k) gx += d.dx[k] * el.nodal[k], gy += d.dy[k] * el.nodal[k];
      const double q = gx * (sig[0][0] * gx + sig[0][1] * gy) + gy * (sig[1][0] * gx + sig[1][1] * gy);
      jouleAt[static_cast<size_t>(p - 1)] = q;
      jouleSum += q;
    }
    if (Run.Transient && HeatControl.DLTA > 0.0) {
      const double X = el.rho * el.csh * V / HeatControl.DLTA;
      Xsum += X;
      for (int i = 1; i <= el.enod; ++i) {
        // Eight-node elements lump with the square of the shape function, because plain row sums
        // can turn negative at their corners. These shares do not add up to the element's capacity
        // and are corrected after the point loop.
        const double c = el.enod == 8 ? d.N[i] * d.N[i] * X : d.N[i] * X;
        cap[i - 1] += c;
        if (el.enod == 8) NX2 += c;
      }
    }
  }
  if (phase == 2) {
    const int corners = (el.enod == 3 || el.enod == 6) ? 3 : 4;
    // The corners take values extrapolated from the integration points, and a midside node then
    // takes the mean of its two corners. The corners must therefore be finished first.
    for (int k = 1; k <= corners; ++k)
      for (int p = 1; p <= m; ++p)
        for (int c = 0; c < 2; ++c) grad[k][c] += PlaneExtrap(k, p, m) * pointG[p - 1][c];
    static const int triMid[3][3] = {{4, 1, 2}, {5, 2, 3}, {6, 3, 1}};
    static const int quadMid[4][3] = {{5, 1, 2}, {6, 2, 3}, {7, 3, 4}, {8, 4, 1}};
    if (el.enod == 6)
      for (const auto& t : triMid)
        if (el.nodes[t[0]] > 0)
          for (int c = 0; c < 2; ++c) grad[t[0]][c] = 0.5 * (grad[t[1]][c] + grad[t[2]][c]);
    if (el.enod == 8)
      for (const auto& t : quadMid)
        if (el.nodes[t[0]] > 0)
          for (int c = 0; c < 2; ++c) grad[t[0]][c] = 0.5 * (grad[t[1]][c] + grad[t[2]][c]);
    return;
  }
  // Rescales the squared shares so that their sum is the full capacity again. If Xsum is 8 and the
  // shares add up to 2, they are multiplied by 4.
  if (el.enod == 8 && NX2 > 0.0)
    for (double& c : cap) c *= Xsum / NX2;
  for (int i = 0; i < el.enod; ++i) el.Ce[i] = cap[i];
  // Joule heating at each integration point: sigma |grad V|^2 where it arises.
  const double Q = L.Q;
  int gen = L.generation;
  // Joule heat switches generation on even without a generation record. When the sum over the
  // points is 1e-6 or less it counts as zero and is cleared, so it cannot add to the given rate Q.
  if (joule && jouleSum > 1.0e-6) gen = 1;
  else std::fill(jouleAt.begin(), jouleAt.end(), 0.0);
  if (gen)
    for (int p = 1; p <= m; ++p)
      for (int i = 1; i <= el.enod; ++i)
        el.Re[i - 1] += pts[static_cast<size_t>(p - 1)].N[i] * (Q + jouleAt[static_cast<size_t>(p - 1)]) *
                        dv[static_cast<size_t>(p - 1)];
}

// Works like PlaneConduction with three gradient components: phase 2 returns corner gradients, the
// other phases fill Ke, Ce and Re. The conductivities are constant over the element, so the tensor
// is formed once before the point loop.
void SolidConduction(FieldElement& el, int phase, const ElementLoads& L, double grad[][3]) {
  const int m = SolidPointCount(el.enod);
  double D[3][3];
  SolidConductivity(el, el.k1, el.k2, el.k3, D);
  const bool joule = Run.Modex == 5 && LoadPresence.Voltage && phase != 2;
  double sig[3][3] = {};
  if (joule) {
    const EngineMaterialRecord& mm = EngineMaterials[std::clamp(el.mat, 0, MaxMaterialSets)];
    const bool iso = mm.Type != 1;
    // An isotropic material passes its first electric conductivity three times, the same rule
    // FieldElementSetup applies to the thermal values.
    SolidConductivity(el, mm.KEX, iso ? mm.KEX : mm.KEY, iso ? mm.KEX : mm.KEZ, sig);
  }
  double pointG[8][3] = {};
  double jouleSum = 0.0;
  std::vector<PointData> pts(static_cast<size_t>(m));
  std::vector<double> dv(static_cast<size_t>(m), 0.0), jouleAt(static_cast<size_t>(m), 0.0);
  for (int p = 1; p <= m; ++p) {
    double r, s, t, w;
    SolidPoint(p, m, r, s, t, w);
    PointData& d = pts[static_cast<size_t>(p - 1)];
    if (!SolidPointData(el, r, s, t, d)) continue;
    const double V = w * std::fabs(d.det);
    dv[static_cast<size_t>(p - 1)] = V;
    const double* B[3] = {d.dx, d.dy, d.dz};
    if (phase == 2) {
      for (int k = 1; k <= el.enod; ++k)
        for (int c = 0; c < 3; ++c) pointG[p - 1][c] += B[c][k] * el.nodal[k];
      continue;
    }
    for (int i = 1; i <= el.enod; ++i)
      for (int j = 1; j <= el.enod; ++j) {
        double s2 = 0.0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) s2 += B[a][i] * D[a][b] * B[b][j];
        el.Ke[i - 1][j - 1] += V * s2;
      }
    if (joule) {
      double g[3] = {};
      for (int k = 1; k <= el.enod; ++k)
        for (int c = 0; c < 3; ++c) g[c] += B[c][k] * el.nodal[k];
      double q = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) q += g[a] * sig[a][b] * g[b];
      jouleAt[static_cast<size_t>(p - 1)] = q;
      jouleSum += q;
    }
    if (Run.Transient && HeatControl.DLTA > 0.0) {
      const double X = el.rho * el.csh * V / HeatControl.DLTA;
      for (int i = 1; i <= el.enod; ++i) el.Ce[i - 1] += el.enod == 10 ? d.N[i] * d.N[i] * X : d.N[i] * X;
    }
  }
  if (phase == 2) {
    // Bricks extrapolate to eight corners and tetrahedra to four. The six midside nodes of a
    // ten-node tetrahedron then take the mean of the edge ends listed in the table.
    const int corners = el.enod == 8 ? 8 : 4;
    for (int k = 1; k <= corners; ++k)
      for (int p = 1; p <= m; ++p)
        for (int c = 0; c < 3; ++c) grad[k][c] += SolidExtrap(k, p, m) * pointG[p - 1][c];
    static const int mid[6][3] = {{5, 1, 2}, {6, 2, 3}, {7, 1, 3}, {8, 1, 4}, {9, 2, 4}, {10, 3, 4}};
    if (el.enod == 10)
      for (const auto& t : mid)
        if (el.nodes[t[0]] > 0)
          for (int c = 0; c < 3; ++c) grad[t[0]][c] = 0.5 * (grad[t[1]][c] + grad[t[2]][c]);
    return;
  }
  const double Q = L.has ? L.Q : 0.0;
  int gen = L.has && L.generation;
  if (joule && jouleSum > 1.0e-6) gen = 1;
  else std::fill(jouleAt.begin(), jouleAt.end(), 0.0);
  if (gen)
    for (int p = 1; p <= m; ++p)
      for (int i = 1; i <= el.enod; ++i)
        el.Re[i - 1] += pts[static_cast<size_t>(p - 1)].N[i] * (Q + jouleAt[static_cast<size_t>(p - 1)]) *
                        dv[static_cast<size_t>(p - 1)];
}

// ---- assembly ------------------------------------------------------------------------------

void AddToProfile(int row, int col, double v) {
  // The matrix is symmetric and stored as its upper triangle, so a lower entry is mirrored to the
  // upper one.
  if (row > col) std::swap(row, col);
  if (Skyline.NBK <= 1) {
    // Counts upwards from the diagonal of the column. If the diagonal of column 5 is at position
    // 9, entry (3, 5) is at position 11, which is K[10].
    const int64_t pos = Run.Dp[static_cast<size_t>(col - 1)] + (col - row);
    Run.K[static_cast<size_t>(pos - 1)] += v;
    return;
  }
  // Only the columns of the two blocks in memory are formed in this pass.
  const int k = Run.ColumnBlock[static_cast<size_t>(col)];
  double* base = nullptr;
  if (k == Run.PassHigh) base = Run.K.data();
  else if (k == Run.PassLow) base = Run.K.data() + Skyline.BlockSize;
  else return;
  const int first = Skyline.BlockFirstColumn[static_cast<size_t>(k)];
  // The same position measured from the start of the block. The difference of two diagonal
  // positions is already zero-based, so no 1 is subtracted here. The entry must lie within the
  // column height found by FieldColumnHeights, since the index is not checked.
  const int64_t offset = static_cast<int64_t>(Run.Dp[static_cast<size_t>(col - 1)]) - Run.Dp[static_cast<size_t>(first - 1)] + (col - row);
  base[offset] += v;
}

// In a blocked formation an element adds its loads and capacity once: in the pass whose
// blocks hold its highest equation.
bool LoadsInThisPass(const FieldElement& el, int phase) {
  if (phase != 1 || Skyline.NBK <= 1) return true;
  int top = 0;
  for (int i = 1; i <= el.enod; ++i) top = std::max(top, el.eq[i]);
  if (top < 1) return false;
  const int k = Run.ColumnBlock[static_cast<size_t>(top)];
  return k == Run.PassHigh || k == Run.PassLow;
}

void ElementToSystem(FieldElement& el, int phase) {
  const int n = el.enod;
  // The backward difference adds C / dt to the diagonal; Ce already contains the division by the
  // time step.
  if (Run.Transient)
    for (int i = 0; i < n; ++i) el.Ke[i][i] += el.Ce[i];
  // Prescribed values move to the right-hand side.
  for (int j = 1; j <= n; ++j) {
    if (el.eq[j] >= 0 || el.nodes[j] < 1) continue;
    // The known value times its matrix column is taken from the rows of the other nodes. Row j
    // itself has no equation, so it is left out. This uses the element matrix, which is why a
    // load-only pass must still form Ke.
    const double v = Run.Prescribed[-el.eq[j]];
    for (int i = 1; i <= n; ++i)
      if (i != j) el.Re[i - 1] -= v * el.Ke[i - 1][j - 1];
  }
  const bool loads = LoadsInThisPass(el, phase);
  for (int i = 1; i <= n; ++i) {
    const int e = el.eq[i];
    if (e <= 0) continue;
    if (loads) {
      Run.R[static_cast<size_t>(e - 1)] += el.Re[i - 1];
      if (Run.Transient) Run.C[static_cast<size_t>(e - 1)] += el.Ce[i - 1];
    }
    // In phase 3 the factors of an earlier step are still in K, so the right-hand side and
    // capacity are updated and the matrix is left untouched.
    if (phase != 1) continue;
    for (int j = 1; j <= n; ++j) {
      const int f = el.eq[j];
      if (f < e) continue;   // upper triangle once (f >= e), prescribed and missing skipped
      AddToProfile(e, f, el.Ke[i - 1][j - 1]);
    }
  }
}

bool InPrintRanges(int e) {
  // Without stored ranges, the gradients of every element are printed.
  if (PrintRanges.ElementCount <= 0) return true;
  for (int i = 1; i <= PrintRanges.ElementCount; ++i)
    if (e >= PrintRanges.Element[i][0] && e <= PrintRanges.Element[i][1]) return true;
  return false;
}

// The record starts with the element number and node count in 8 bytes, followed by 28 bytes per
// node: the node number and three doubles. The doubles begin at offset 12, which is not aligned
// for them, so the fields are copied as bytes.
void WriteGradientRecord(const FieldElement& el, int step, double grad[][3]) {
  unsigned char buf[GradientRecordLength] = {};
  const int32_t e = el.e, n = el.enod;
  std::memcpy(buf, &e, 4);
  std::memcpy(buf + 4, &n, 4);
  for (int j = 1; j <= n; ++j) {
    const int32_t node = el.nodes[j];
    std::memcpy(buf + 8 + 28 * (j - 1), &node, 4);
    std::memcpy(buf + 12 + 28 * (j - 1), grad[j], 24);
  }
  // A step takes Run.E consecutive records. With 100 elements, element 7 of step 3 goes to record
  // 207.
  WriteRecord(UnitGradients, el.e + static_cast<int64_t>(step - 1) * Run.E, buf, 8 + 28 * n);
}

void PrintGradients(const FieldElement& el, double grad[][3], double lineG) {
  if (el.type <= 2) {
    List("");
    List("  ELEMENT NO." + FieldI(el.e, 5) + "     TEMPERATURE GRADIENT = " + FieldE(lineG, 13, 6));
    return;
  }
  List("");
  List("  ELEMENT NO." + FieldI(el.e, 5));
  List(el.type == GroupSolid ? "  NODE         TGX            TGY            TGZ " : "  NODE        TGX            TGY ");
  for (int j = 1; j <= el.enod; ++j) {
    if (el.nodes[j] < 1) continue;
    std::string line = FieldI(el.nodes[j], 6) + FieldE(grad[j][0], 15, 4) + FieldE(grad[j][1], 15, 4);
    if (el.type == GroupSolid) line += FieldE(grad[j][2], 15, 4);
    List(line);
  }
}

// One pass over the elements: phase 1 matrix and loads, 3 loads only, 2 gradients of `step`.
void FieldElementLoop(int phase, int step) {
  const bool elementLoads = LoadPresence.HeatGeneration || LoadPresence.Convection || LoadPresence.Radiation;
  for (int e = 1; e <= Run.E; ++e) {
    StepProgress();
    FieldElement el;
    if (!FieldElementSetup(e, el)) continue;
    ElementLoads L;
    if (phase != 2 && elementLoads) {
      // A record counts only if it was read and carries this element's number. Otherwise it is
      // cleared, so leftover data cannot act as loads.
      L.has = ReadRecord(UnitHeatFlux, e, &L.r, sizeof L.r) && L.r.Element == e;
      if (L.has) ScaleLoads(L);
      else std::memset(&L.r, 0, sizeof L.r);
    }
    double grad[11][3] = {};
    double lineG = 0.0;
    if (el.type <= 2) LineConduction(el, phase, &lineG);
    else if (el.type == GroupSolid) SolidConduction(el, phase, L, grad);
    else PlaneConduction(el, phase, L, grad);
    if (phase == 2) {
      if (el.type <= 2) {
        grad[1][0] = grad[2][0] = lineG;
      } else if (el.type == GroupShell) {
        for (int j = 1; j <= el.enod; ++j) {
          // Both in-plane components are saved before the row is overwritten with global x, y and
          // z; the loop would otherwise use values it had just changed.
          const double gx = grad[j][0], gy = grad[j][1];
          for (int k = 0; k < 3; ++k) grad[j][k] = gx * el.T[k] + gy * el.T[3 + k];
        }
      }
      const bool print = AnalysisControl.InputPrintFlag != 1 && InPrintRanges(e);
      if (print) PrintGradients(el, grad, lineG);
      WriteGradientRecord(el, step, grad);
      continue;
    }
    if (el.type <= 2) {
      if (L.has && L.generation) {
        const double A = LineArea(el), len = Dist(el.G, el.G + 3);
        // Generation in a line element goes half to each end node. It is added here because
        // LineConduction does not receive the loads.
        el.Re[0] += 0.5 * L.Q * A * len;
        el.Re[1] += 0.5 * L.Q * A * len;
      }
    }
    if (L.has) FaceLoads(el, L);
    // Must come last: the prescribed-value correction and the assembly need the finished Ke, Re
    // and Ce, including the surface terms from FaceLoads.
    ElementToSystem(el, phase);
  }
}

// ---- equations and profile -------------------------------------------------------------

void FieldEquationNumbers(const int32_t* order) {
  const int N = Run.N;
  Run.Eq.assign(static_cast<size_t>(N) + 1, 0);
  // A node is in use when a conduction element holds it; a node of no element has no equation
  // (its row would be empty and the factorisation would stop on it).
  std::vector<char> used(static_cast<size_t>(N) + 1, 0);
  for (int e = 1; e <= Run.E; ++e) {
    const int32_t* rec = ElementRecord(e);
    const int g = rec[ElemGroup];
    if (g < 1 || g > MaxElementGroups) continue;
    const int type = EngineElementGroups[g].ElementGroupType;
    if (type < 1 || type > 5) continue;
    const int enod = type <= 2 ? 2 : std::min(EngineElementGroups[g].ENOD, 10);
    for (int i = 0; i < enod; ++i) {
      const int n = rec[ElemNode1 + i];
      if (n >= 1 && n <= N) used[static_cast<size_t>(n)] = 1;
    }
  }
  int neq = 0;
  std::vector<char> seen(static_cast<size_t>(N) + 1, 0);
  for (int k = 1; k <= N; ++k) {
    // With renumbering on and an order supplied, equations are numbered in that order, which
    // shapes the profile. Entries out of range or repeated are skipped, so a node gets at most one
    // equation.
    const int n = AnalysisControl.IRENM == 0 && order ? order[k - 1] : k;
    if (n < 1 || n > N || seen[static_cast<size_t>(n)]) continue;
    seen[static_cast<size_t>(n)] = 1;
    if (NodeExistence(n) < 0 || !used[static_cast<size_t>(n)]) continue;
    // The marker has two meanings: a negative value -k points to entry k of the prescribed list,
    // and a positive value is the time curve of the nodal flux. A negative value beyond the list
    // leaves the node free, with no curve.
    const int32_t code = InputArrays.FieldLoadMarker[n - 1];
    if (code < 0 && -code <= FieldLoadState.Count) {
      Run.Eq[static_cast<size_t>(n)] = code;
      continue;
    }
    Run.Eq[static_cast<size_t>(n)] = ++neq;
  }
  Run.NEQ = neq;
  const size_t q = static_cast<size_t>(neq);
  Run.Constant.assign(q, 0.0);
  Run.Amplitude.assign(q, 0.0);
  Run.CurveOfEquation.assign(q, 0);
  Run.Told.assign(q, 0.0);
  for (int n = 1; n <= N; ++n) {
    const int e = Run.Eq[static_cast<size_t>(n)];
    if (e <= 0) continue;
    Run.Constant[static_cast<size_t>(e - 1)] = InputArrays.NodalFlux[n - 1];
    Run.Amplitude[static_cast<size_t>(e - 1)] = InputArrays.NodalFlux[n - 1];
    Run.CurveOfEquation[static_cast<size_t>(e - 1)] = std::max(0, InputArrays.FieldLoadMarker[n - 1]);
    // Initial values are moved from node order to equation order. Prescribed nodes have no place
    // here, since their values come from Run.Prescribed.
    Run.Told[static_cast<size_t>(e - 1)] = InputArrays.InitialFieldValues[n - 1];
  }
}

int FieldColumnHeights() {
  const int neq = Run.NEQ;
  std::vector<int> heights(static_cast<size_t>(neq), 0);
  for (int e = 1; e <= Run.E; ++e) {
    const int32_t* rec = ElementRecord(e);
    const int g = rec[ElemGroup];
    if (g < 1 || g > MaxElementGroups) continue;
    const int type = EngineElementGroups[g].ElementGroupType;
    if (type == 0 || type == GroupMass) continue;
    const int enod = (type <= 2) ? 2 : std::min(EngineElementGroups[g].ENOD, 10);
    // Starts above the highest equation, so the first free node found lowers it.
    int low = neq + 1;
    for (int i = 0; i < enod; ++i) {
      const int n = rec[ElemNode1 + i];
      if (n >= 1 && n <= Run.N && Run.Eq[static_cast<size_t>(n)] > 0) low = std::min(low, Run.Eq[static_cast<size_t>(n)]);
    }
    for (int i = 0; i < enod; ++i) {
      const int n = rec[ElemNode1 + i];
      if (n < 1 || n > Run.N) continue;
      const int q = Run.Eq[static_cast<size_t>(n)];
      // A column must reach up to the lowest equation it shares an element with. Equations 4, 9
      // and 12 in one element need heights of at least 0, 5 and 8; the largest need over the
      // elements wins.
      if (q > 0) heights[static_cast<size_t>(q - 1)] = std::max(heights[static_cast<size_t>(q - 1)], q - low);
    }
  }
  Run.Dp.assign(static_cast<size_t>(neq) + 1, 0);
  BuildDiagonalPointers(heights.data(), neq, Run.Dp.data());
  Skyline.NEQ = neq;
  Run.Pivots.assign(static_cast<size_t>(neq), 0.0);
  Run.Work.assign(static_cast<size_t>(neq), 0.0);
  ClearBlockCache();
  const int64_t B = Run.DriverBlock;
  if (B <= 0 || Skyline.NWK <= B) {
    // The whole profile fits one block: it stays in memory.
    Skyline.NBK = 1;
    Skyline.BlockSize = std::max<int64_t>(Skyline.NWK, 1);
    Skyline.BlockFirstColumn.assign(3, 0);
    Skyline.BlockFirstColumn[1] = 1;
    // One past the last column, so that the end of block k can be read as the first column of
    // block k + 1.
    Skyline.BlockFirstColumn[2] = neq + 1;
    Run.K.assign(static_cast<size_t>(Skyline.NWK), 0.0);
    return 1;
  }
  if (!PartitionStiffnessBlocks(Run.Dp.data(), neq, B)) return 0;
  Skyline.BlockSize = B;
  Run.ColumnBlock.assign(static_cast<size_t>(neq) + 1, 0);
  for (int k = 1; k <= Skyline.NBK; ++k)
    for (int c = Skyline.BlockFirstColumn[static_cast<size_t>(k)]; c < Skyline.BlockFirstColumn[static_cast<size_t>(k + 1)]; ++c)
      Run.ColumnBlock[static_cast<size_t>(c)] = k;
  // Two slots side by side, the higher block of a pass in the first and the lower block in the
  // second.
  Run.K.assign(static_cast<size_t>(2 * B), 0.0);
  return 1;
}

// ---- output ----------------------------------------------------------------------------------

void PrintControlBlock() {
  const HeatControlRecord& h = HeatControl;
  List("");
  List("HEAT TRANSFER CONTROL INFORMATION ");
  List("NUMBER OF TIME STEPS (NHTS) . . . . . . . . . = " + FieldI(h.NHTS, 9));
  List("TIME INCREMENT (DLTA) . . . . . . . . . . . . = " + FieldE(h.DLTA, 12, 4));
  List("TEMPERATURE DEPENDENT MATERIAL (ITMNL). . . . = " + FieldI(h.ITMNL, 9));
  List("NONLINEAR RADIATION (IRDNL) . . . . . . . . . = " + FieldI(h.IRDNL, 9));
  List("MAXIMUM NUMBER OF ITERATIONS (MTITER) . . . . = " + FieldI(h.MTITER, 9));
  List("CONVERGENCE TOLERANCE (CTOL). . . . . . . . . = " + FieldE(h.CTOL, 12, 4));
  List("UNIT OF TEMPERATURE FOR RADIATION (0:F;1:C) . = " + FieldI(h.TemperatureUnit, 9));
}

void PrintSystemData() {
  List("");
  List("");
  List("");
  List("T O T A L    S Y S T E M    D A T A  ");
  List("");
  List("NUMBER OF EQUATIONS . . . . . . . . . . . . .(NEQ) =" + FieldI(Skyline.NEQ, 9));
  List("NUMBER OF MATRIX ELEMENTS . . . . . . . . . .(NWK) =" + FieldI(Skyline.NWK, 9));
  List("MAXIMUM HALF BANDWIDTH  . . . . . . . . . . .(MK ) =" + FieldI(Skyline.MK, 9));
  List("MEAN HALF BANDWIDTH . . . . . . . . . . . . .(MM ) =" + FieldI(Skyline.NEQ > 0 ? Skyline.NWK / Skyline.NEQ : 0, 9));
  List("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =" + FieldI(Skyline.NBK, 9));
}

bool NodeInPrintRanges(int n) {
  if (PrintRanges.NodeCount <= 0) return true;
  for (int i = 1; i <= PrintRanges.NodeCount; ++i)
    if (n >= PrintRanges.Node[i][0] && n <= PrintRanges.Node[i][1]) return true;
  return false;
}

void PrintValuesHeading(int step, int a) {
  const bool tr = Run.Transient;
  const int m = Run.Modex;
  List("");
  List("");
  if (m == 5) {
    List(" H E A T    T R A N S F E R    A N A L Y S I S");
    List("");
    // The caller passes a as the iteration count plus one, so a - 1 is the number shown. The line
    // is left out for a linear run and for output after a single iteration.
    if (a > 2) List("      NONLINEAR ITERATION NUMBER =" + FieldI(a - 1, 9));
  } else {
    List(m == 6 ? " E L E C T R I C A L        A N A L Y S I S   " : " S E A P A G E     A N A L Y S I S");
  }
  if (tr) List("      TIME STEP = " + FieldI(step, 6) + ",    TIME = " + FieldE(step * HeatControl.DLTA, 13, 4));
  if (m == 5) {
    List(tr ? "      N O D A L     T E M P E R A T U R E S (TRANSIENT)" : "      N O D A L     T E M P E R A T U R E S (STEADY STATE)");
    List(tr ? "  NODE       TEMP        NODE       TEMP        NODE       TEMP" : "  NODE      TEMP        NODE      TEMP        NODE      TEMP");
  } else if (m == 6) {
    List(tr ? "      N O D A L     V O L T A G E (TRANSIENT)          " : "      N O D A L     V O L T A G E (STEADY STATE)          ");
    List("  NODE      VOLT         NODE      VOLT         NODE      VOLT");
  } else {
    List(tr ? "      N O D A L     H E A D (TRANSIENT)" : "      N O D A L     H E A D (STEADY STATE)");
    List(tr ? "  NODE       HEAD        NODE       HEAD        NODE       HEAD" : "  NODE      HEAD        NODE      HEAD        NODE      HEAD");
  }
}

void NodalFieldOutput(const std::vector<double>& T, int step, int a, bool final) {
  const int N = Run.N;
  std::fill(Run.Output.begin(), Run.Output.end(), 0.0);
  const bool write = a == 1 || final;
  if (write) PrintValuesHeading(step, a);
  int ithsp = AnalysisControl.ITHSP;
  // Chooses the step whose temperatures go to the structural run: step 1 for steady runs or when
  // none is given, and the last step when the request lies beyond it.
  if (!Run.Transient || ithsp < 1) ithsp = 1;
  if (Run.Transient && ithsp > HeatControl.NHTS) ithsp = HeatControl.NHTS;
  const bool handOver = final && step == ithsp && AnalysisControl.MODEX == 5;
  std::string line;
  int inLine = 0;
  for (int h = 1; h <= N; ++h) {
    if (NodeExistence(h) < 0) continue;
    const int e = Run.Eq[static_cast<size_t>(h)];
    double v = 0.0;
    if (e > 0) v = T[static_cast<size_t>(e - 1)];
    else if (e < 0) v = Run.Prescribed[-e];
    // Filled even for nodes outside the print ranges, because the gradient pass and the group
    // radiation read it.
    Run.Output[static_cast<size_t>(h)] = v;
    if (e > 0 && handOver) {
      LoadRecord r;
      // The existing record is read first so that its other fields survive; if there is none, it
      // starts from zeros.
      if (!ReadLoadRecord(1, h, r)) std::memset(&r, 0, sizeof r);
      r.Node = h;
      r.Temperature = v;
      WriteLoadRecord(1, h, r);
    }
    if (write && NodeInPrintRanges(h)) {
      line += FieldI(h, 6) + " " + FieldE(v, 13, 5) + "   ";
      if (++inLine == 3) {
        List(line);
        line.clear();
        inLine = 0;
      }
    }
  }
  if (!write) return;
  if (inLine > 0) List(line);
  // The file starts with an 8-byte header, followed by N doubles per step. With 100 nodes, step 3
  // begins at byte 8 + 2 * 800 = 1608. In a steady iterative run the first iterate is written to
  // the same place as the final values, which then replace it.
  WriteBlock(UnitFieldResults, Run.Output.data() + 1, 8 + static_cast<int64_t>(step - 1) * 8 * N, 8 * static_cast<int64_t>(N));
}

int Factorise() {
  const double t0 = Now();
  Status("STIFFNESS MATRIX DECOMPOSITION", 8);
  ClearBlockCache();
  // With a single block there is no second slot, so both arguments point to the same storage.
  double* second = Skyline.NBK >= 2 ? Run.K.data() + Skyline.BlockSize : Run.K.data();
  const int failed = SolveSkyline(Run.K.data(), second, Run.Dp.data(), Run.Work.data(), Run.Pivots.data(), UnitStiffness);
  FieldTiming.Factorisation += Now() - t0;
  FieldTiming.Factorisations += 1;
  return failed ? 0 : 1;
}

// Replaces the right-hand side in v with the solution, using the factors left by the last
// Factorise. They may stem from an earlier step when the matrix has not changed.
void Solve(std::vector<double>& v) {
  const double t0 = Now();
  ReduceAndBackSubstitute(Run.K.data(), Run.Dp.data(), v.data(), Run.Pivots.data(), Run.NEQ, 1, UnitStiffness);
  FieldTiming.Solution += Now() - t0;
}

void FieldMatrixBlocks(int phase) {
  const double t0 = Now();
  Status("CONDUCTIVITY AND CONVECTION MATRIX   (BLOCK NO.", 8);
  StartProgress(Run.E);
  if (phase != 1 || Skyline.NBK <= 1) {
    // Cleared only for a new matrix; in phase 3 K holds factors that the next solve still needs.
    if (phase == 1) std::fill(Run.K.begin(), Run.K.end(), 0.0);
    FieldElementLoop(phase, 0);
  } else {
    // Two blocks a pass from the last one; an odd count leaves block 1 alone in the last pass.
    const int64_t B = Skyline.BlockSize;
    // Five blocks are formed in the passes 5 and 4, 3 and 2, then 1. In that last pass PassLow is
    // 0, which matches no column, so the second slot stays empty and is not written.
    for (int high = Skyline.NBK; high >= 1; high -= 2) {
      Run.PassHigh = high;
      Run.PassLow = high - 1;
      ClearBlockCache();
      std::fill(Run.K.begin(), Run.K.end(), 0.0);
      Status("CONDUCTIVITY AND CONVECTION MATRIX   (BLOCK NO." + FieldI(high, 5) + ")", 8);
      FieldElementLoop(phase, 0);
      WriteStiffnessBlock(Run.K.data(), high, B, UnitStiffness, 1);
      if (Run.PassLow >= 1) WriteStiffnessBlock(Run.K.data() + B, Run.PassLow, B, UnitStiffness, 2);
    }
    Run.PassHigh = Run.PassLow = 0;
    ClearBlockCache();
  }
  FieldTiming.Formation += Now() - t0;
}

void PrescribedAt(double t) {
  const FieldLoadStateRecord& s = FieldLoadState;
  // Entry 0 is unused, so equation number -k can be turned straight into index k.
  Run.Prescribed.assign(static_cast<size_t>(s.Count) + 1, 0.0);
  for (int k = 1; k <= s.Count; ++k)
    Run.Prescribed[static_cast<size_t>(k)] = s.Value[k] * (s.PrescribedTime ? CurveAt(s.Curve[k], t) : 1.0);
}

// R(i) := R(i) + c(i) T_old(i).
void AddCapacityTerm(std::vector<double>& R, const std::vector<double>& c, const std::vector<double>& told) {
  for (size_t i = 0; i < R.size(); ++i) R[i] += c[i] * told[i];
}

void CurveLoads(std::vector<double>& R) {
  // Neighbouring equations often share a curve, so its value is kept until the number changes. The
  // time is the same throughout the call, and -1 cannot match a valid curve, so the first one is
  // evaluated.
  int lastCurve = -1;
  double value = 0.0;
  for (int i = 0; i < Run.NEQ; ++i) {
    const int c = Run.CurveOfEquation[static_cast<size_t>(i)];
    if (c < 1) {
      // A flux without a curve stays constant (it is not dropped when other fluxes follow curves).
      R[static_cast<size_t>(i)] = Run.Amplitude[static_cast<size_t>(i)];
      continue;
    }
    if (c != lastCurve) {
      value = CurveAt(c, Run.Time);
      lastCurve = c;
    }
    R[static_cast<size_t>(i)] = Run.Amplitude[static_cast<size_t>(i)] * value;
  }
}

// The view factor file, when there is one, must fit the model before any face uses it: its
// counts, its face groups (at most four nodes of the model each) and every element's face index
// (groups inside the file). 1 when it fits or is absent; 0 with the stop shown.
int CheckViewFactorFile() {
  if (!EngineFileExists(ViewFactorFileName)) return 1;
  std::FILE* f = std::fopen(ExistingEnginePath(ViewFactorFileName).c_str(), "rb");
  int ok = f != nullptr;
  int32_t pairs = 0, elements = 0;
  ok = ok && std::fread(&pairs, 4, 1, f) == 1 && std::fread(&elements, 4, 1, f) == 1;
  // The limit of 200000 groups matches the size of the buffers in AddRadiation; raising one
  // requires raising the other.
  ok = ok && pairs >= 0 && pairs <= 200000 && elements >= 0 && elements <= Run.E;
  for (int32_t j = 0; ok && j < pairs; ++j) {
    unsigned char rec[24];
    ok = std::fread(rec, 24, 1, f) == 1 && rec[0] <= 4;
    for (int i = 0; ok && i < rec[0]; ++i) {
      int32_t node = 0;
      std::memcpy(&node, rec + 4 + 4 * i, 4);
      // Node numbers in this file count from 0, so the highest valid one is Run.N - 1.
      ok = node >= 0 && node < Run.N;
    }
  }
  for (int32_t e = 0; ok && e < elements; ++e) {
    int32_t index[12];
    ok = std::fread(index, 48, 1, f) == 1;
    // The first six integers are a face's starting group and the next six its group count. A start
    // of 10 with 5 groups needs at least 15 groups in the file. The sum is formed in 64 bits so
    // that large damaged values cannot wrap round and pass.
    for (int k = 0; ok && k < 6; ++k)
      ok = index[k] >= 0 && index[6 + k] >= 0 && static_cast<int64_t>(index[k]) + index[6 + k] <= pairs;
  }
  if (f) std::fclose(f);
  if (ok) return 1;
  const std::string text = std::string(" STOP - The view factor file ") + ViewFactorFileName +
                           " does not fit the model (counts, nodes or face groups)";
  Status(text, 8);
  WriteUnitLine(UnitSizing, text.c_str());
  List(text);
  return 0;
}

}  // namespace

double ChangeMeasure(const double* a, const double* b, int n) {
  double s = 0.0, d = 0.0;
  for (int i = 0; i < n; ++i) {
    s += b[i] * b[i];
    d += (a[i] - b[i]) * (a[i] - b[i]);
  }
  // A reference vector that is practically zero gives 0 instead of a division by almost nothing.
  // FieldAnalysis takes this result as converged.
  if (s < 1.0e-12) return 0.0;
  return std::sqrt(d) / s;
}

// Returns 1 when the run is complete and 0 when it stops on a misfit in the input, a block that
// cannot hold a column, a scratch file error or a failed factorisation.
int FieldAnalysis(WorkArrayPartitionRecord& /*areas*/, const int32_t* order) {
  FieldTiming = FieldTimingRecord();
  Run = FieldRunState();
  Run.N = ModelCounts.HighestNode;
  Run.E = ModelCounts.HighestElement;
  Run.Modex = AnalysisControl.MODEX;
  // Saved now because FieldColumnHeights may replace Skyline.BlockSize with the size of the whole
  // profile.
  Run.DriverBlock = Skyline.BlockSize;
  const HeatControlRecord& h = HeatControl;
  // Both a step count and a positive increment are needed for a transient run; otherwise no
  // capacity term is formed.
  Run.Transient = h.NHTS >= 1 && h.DLTA > 0.0 ? 1 : 0;
  Run.Tolerance = h.CTOL < 1.0e-30 ? static_cast<double>(1.0e-5f) : h.CTOL;
  Run.Output.assign(static_cast<size_t>(Run.N) + 1, 0.0);
  if (Run.Modex == 5 && LoadPresence.Voltage) {
    Run.NodalValues.assign(static_cast<size_t>(Run.N) + 1, 0.0);
    for (int n = 1; n <= Run.N; ++n) Run.NodalValues[static_cast<size_t>(n)] = InputArrays.HeatVoltage[n - 1];
  }

  PrintControlBlock();
  if (LoadPresence.Radiation && !CheckViewFactorFile()) return 0;
  FieldEquationNumbers(order);
  const int neq = Run.NEQ;
  StatusCount("NUMBER OF EQUATIONS", neq, 3);
  if (neq == 0)
    StopRun(Run.N < 1 ? " STOP - The model has no nodes: there is nothing to solve"
                      : " STOP - The model has no free equation: every value is prescribed");
  CheckSpaceFor(ResultSpaceEstimate(neq), true);
  // These 8 bytes are the header that NodalFieldOutput allows for when it places the values of a
  // step.
  const int32_t header[2] = {Run.N, h.NHTS};
  WriteBlock(UnitFieldResults, header, 0, 8);

  if (!FieldColumnHeights()) {
    const std::string text = " STOP - A column of the conduction matrix does not fit a stiffness block";
    Status(text, 8);
    WriteUnitLine(UnitSizing, text.c_str());
    List(text);
    return 0;
  }
  StatusCount("NUMBER OF STIFFNESS BLOCKS", Skyline.NBK, 4);
  PrintSystemData();
  if (Skyline.NBK >= 2) {
    // The blocks go to a fresh scratch file.
    DeleteEngineFile("TMP.STK");
    int err = 0;
    if (!OpenBlockFile("TMP.STK", UnitStiffness, err) || err) {
      std::string name("TMP.STK");
      name.resize(40, ' ');
      const std::string text = " STOP - ERROR OPEN FILE " + name;
      WriteUnitLine(UnitSizing, text.c_str());
      List(text);
      return 0;
    }
  }

  // Rebuild mode and iteration limit.
  const FieldLoadStateRecord& s = FieldLoadState;
  int anyCurve = 0;
  for (int c = 1; c <= MaxTimeCurves; ++c) anyCurve |= TimeCurves[c].Points != 0;
  int mode = 0;
  // Later tests override earlier ones, so the most demanding change decides. Flux, generation and
  // prescribed values touch the right-hand side alone, while convection and radiation also alter
  // the matrix diagonal and need a new factorisation.
  if (anyCurve) {
    if (s.FluxTime) mode = 1;
    if (s.GenerationTime || s.PrescribedTime) mode = 2;
    if (s.ConvectionTime) mode = 3;
    if (s.RadiationTime) mode = 4;
  }
  Run.Mode = mode;
  const int mtiter = h.MTITER > 0 ? h.MTITER : 15;
  int anyTable = 0;
  for (int m = 1; m <= MaxTemperatureCurves; ++m) anyTable |= ConductivityCurves[m].Points != 0;
  Run.MITU = 1;
  // More than one iteration is used for conductivity curves, for nonlinear radiation, or for a
  // transient run with time-dependent radiation. Otherwise a single solve is enough.
  if ((h.ITMNL == 1 && anyTable) || (h.IRDNL == 1 && LoadPresence.Radiation) || (Run.Transient && mode == 4))
    Run.MITU = mtiter;
  if (Run.Transient) {
    StatusCount("NUMBER OF TIME STEPS", h.NHTS, 6);
    Status("TRANSIENT HEAT TRANSFER ANALYSIS     (TIME STEP", 7);
  } else {
    // A steady run starts from zero rather than from the initial field. This vector is copied to
    // Run.Current below and sets the element means of the first iteration.
    std::fill(Run.Told.begin(), Run.Told.end(), 0.0);
  }
  if (Run.MITU > 1) Status("TEMPRATURE NONLINEAR ANALYSIS (ITERATION NO. =", 9);

  // Gradient file.
  {
    const char* ext = Run.Modex == 5 ? ".TGD" : Run.Modex == 6 ? ".VGD" : ".SGD";
    char name[64];
    MakeEngineFileName(name, sizeof name, ext);
    DeleteEngineFile(name);
    OpenDirectUnit(UnitGradients, name, GradientRecordLength);
  }

  const size_t q = static_cast<size_t>(neq);
  Run.R.assign(q, 0.0);
  Run.Saved.assign(q, 0.0);
  Run.C.assign(q, 0.0);
  Run.Start.assign(q, 0.0);
  Run.Previous.assign(q, 0.0);
  Run.Current = Run.Told;
  // Prescribed values count as element loads here, because ElementToSystem moves them to the
  // right-hand side through the element matrices.
  const bool elementLoads = LoadPresence.HeatGeneration || LoadPresence.Convection || LoadPresence.Radiation ||
                            s.Count > 0;
  const int steps = std::max(h.NHTS, 1);
  for (int step = 1; step <= steps; ++step) {
    FieldTiming.Steps = step;
    bool skipAssembly = false;
    if (Run.Transient) {
      Run.Time += h.DLTA;
      Status(FieldI(step, 7), 7, 56);
    }
    // Must follow the time increment and precede the element loop, which reads these values for
    // the end of the step.
    PrescribedAt(Run.Time);
    if (Run.Transient) {
      if (s.FluxTime && anyCurve) {
        CurveLoads(Run.R);
        // Nodal fluxes alone change: matrix and element loads of step 1 stay valid only when
        // there are no element loads to rebuild.
        if (step >= 2 && Run.MITU == 1 && !elementLoads) skipAssembly = true;   // matrix and c of step 1 kept
      } else if (step >= 2) {
        if (Run.MITU == 1 && mode == 0) {
          // With nothing varying in time, the assembled loads, the capacity and the factors of
          // step 1 are reused, and only the old-temperature term differs from step to step.
          Run.R = Run.Saved;
          skipAssembly = true;
        } else {
          Run.R = Run.Constant;
        }
      } else {
        Run.R = Run.Constant;
      }
    } else {
      Run.R = Run.Constant;
    }
    // Assembly adds to R and Solve overwrites it, so the nodal part is kept here and restored
    // before each further iteration.
    Run.Start = Run.R;
    int k = 1;
    double change = 0.0;
    bool converged = Run.MITU == 1;
    for (k = 1; k <= Run.MITU; ++k) {
      Run.Iteration = k;
      if (!skipAssembly) {
        if (k >= 2) Run.R = Run.Start;
        std::fill(Run.C.begin(), Run.C.end(), 0.0);
        // Phase 3 refreshes the loads but keeps the factors. That is possible when just generation
        // or prescribed values, with or without fluxes, follow time and no iteration is needed.
        // Step 1 still forms the matrix.
        const int phase = (mode == 2 && step >= 2 && Run.MITU == 1) ? 3 : 1;
        FieldMatrixBlocks(phase);
        if (phase == 1 && !Factorise()) return 0;
      }
      if (Run.Transient) {
        // Saved before the capacity term is added, since that term belongs to one step and would
        // otherwise be carried into the later ones.
        if (mode == 0 && Run.MITU == 1 && step == 1) Run.Saved = Run.R;
        AddCapacityTerm(Run.R, Run.C, Run.Told);
      }
      Solve(Run.R);
      FieldTiming.Iterations += 1;
      if (Run.MITU > 1) {
        Status(FieldI(k, 7), 9, 56);
        if (k >= 2) {
          // Needs two solutions to compare, so the earliest possible stop is after the second
          // iteration.
          change = ChangeMeasure(Run.R.data(), Run.Previous.data(), neq);
          FieldTiming.LastChange = change;
          if (change <= Run.Tolerance) {
            converged = true;
            break;
          }
        }
        Run.Previous = Run.R;
        // The next pass takes its element means from here, which updates the conductivities and
        // radiation coefficients.
        Run.Current = Run.R;
        if (k == 1 && !Run.Transient) NodalFieldOutput(Run.R, step, 1, false);
      }
    }
    if (!converged) {
      char line[160];
      std::snprintf(line, sizeof line,
                    " WARNING - no convergence within %d iterations (step %d): last change measure %.4E",
                    Run.MITU, step, change);
      List(line);
    }
    {
      char what[80];
      std::snprintf(what, sizeof what, "The nodal values of field step %d", step);
      // Checked before the values become the old field, so a bad solution does not reach the
      // output or the next step.
      StopUnlessFinite(Run.R.data(), neq, what);
    }
    // Without convergence k ends one above MITU, hence the cap. Convergence in iteration 4 gives a
    // = 5, from which the heading prints 4.
    const int a = Run.MITU > 1 ? std::min(k, Run.MITU) + 1 : 1;
    Run.Told = Run.R;
    Run.Current = Run.R;
    // Fills Run.Output and so must run before the gradient pass, which takes its nodal values from
    // there.
    NodalFieldOutput(Run.R, step, a, true);
    if (AnalysisControl.ISTRS == 0) {
      Status("TEMPERATURE GRADIENT CALCULATION", 8);
      List("");
      List("");
      List(Run.Modex == 5 ? " T E M P E R A T U R E    G R A D I E N T"
           : Run.Modex == 6 ? " V O L T A G E    G R A D I E N T"
                            : " S E E P A G E H E A D    G R A D I E N T");
      StartProgress(Run.E);
      // The gradient pass reads NodalValues, so the new field is put there for its duration. The
      // old content is restored because a thermal run with voltages needs it for the Joule heat of
      // the next step.
      std::vector<double> keepNodal = Run.NodalValues;
      Run.NodalValues = Run.Output;
      FieldElementLoop(2, step);
      Run.NodalValues = keepNodal;
    }
  }
  CloseUnit(UnitGradients);
  if (Skyline.NBK >= 2) CloseBlockFile(UnitStiffness);
  return 1;
}
