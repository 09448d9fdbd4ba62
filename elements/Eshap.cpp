// Shape functions, Jacobians, integration rules and stress extrapolation of the continuum
// elements. The rule constants are exact to double precision: patch tests then hold to round-off.
#include <cmath>

#include "elements/Eint.h"

// Evaluates shape functions with their natural derivatives, forms and inverts Jacobians, hands out
// integration points and carries point values to the corners. The plane and solid shape routines
// leave their result in the per-thread ShapeFunctionValues, which the next evaluation on that
// thread overwrites, so a caller must read or copy it first. The Jacobian routines take such
// derivatives back as an argument, three per node even in the plane. The node sign tables serve
// shapes, points and extrapolation alike, which ties point p to corner p throughout.
thread_local constinit ShapeFunctionData ShapeFunctionValues;

namespace {
constexpr double Sqrt3 = 1.7320508075688772935;
constexpr double Sqrt5 = 2.2360679774997896964;
}  // namespace

// Filled by position, so the order must follow the members of GaussTableData. The first table
// gives the midside nodes on the three edges at each tetrahedron corner: corner 1 has 5, 7 and 8.
// The extrapolation weights of one corner sum to 1, so a constant field is reproduced: 1.866 - 2 *
// 0.5 + 0.134 = 1 for the quadrilateral, 5/3 - 2/3 = 1 for the triangle.
const GaussTableData GaussTables = {
    {{5, 7, 8}, {5, 6, 9}, {6, 7, 10}, {8, 9, 10}},
    // Corner values of the 2x2 points' bilinear interpolant: ((1 +- sqrt 3) / 2)^2 and their
    // product.
    {1.0 + Sqrt3 / 2.0, -0.5, 1.0 - Sqrt3 / 2.0},
    5.0 / 3.0,
    -1.0 / 3.0,
    // The same for the 2x2x2 points: (1 + sqrt 3)^a (1 - sqrt 3)^b / 8 with a + b = 3.
    {(10.0 + 6.0 * Sqrt3) / 8.0, -(2.0 + 2.0 * Sqrt3) / 8.0, (2.0 * Sqrt3 - 2.0) / 8.0,
     (10.0 - 6.0 * Sqrt3) / 8.0},
    // Four-point tetrahedron rule: (3 sqrt 5 + 1) / 4 at the point's own corner, (1 - sqrt 5) / 4
    // at the others.
    (3.0 * Sqrt5 + 1.0) / 4.0,
    (1.0 - Sqrt5) / 4.0,
    1.0 / Sqrt3,
};

namespace {

constexpr double Third = 1.0 / 3.0;
constexpr double Sixth = 1.0 / 6.0;
constexpr double TwoThirds = 2.0 / 3.0;
// The four-point tetrahedron rule: (5 - sqrt 5) / 20 and (5 + 3 sqrt 5) / 20.
constexpr double TetA = (5.0 - Sqrt5) / 20.0;
// Three times TetA plus TetB is 1 (3 * 0.1382 + 0.5854), so each point has one coordinate TetB and
// three TetA, the fourth coordinate being 1 - r - s - t.
constexpr double TetB = (5.0 + 3.0 * Sqrt5) / 20.0;

// Signs of the quadrilateral corners and of the brick nodes (also the order of the 2x2 and
// 2x2x2 points).
const int QuadSign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const int BrickSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Direction i and node k count from 1, with a stride of 3 per node for plane elements too: Dn(2,
// 4) is DN[10].
inline double& Dn(int i, int k) { return ShapeFunctionValues.DN[(k - 1) * 3 + (i - 1)]; }

// Clears all three derivatives, so plane elements leave d/dt at 0, and absent midside nodes up to
// n read as zero functions.
void ClearShapes(int n) {
  if (n > 20) n = 20;
  for (int k = 1; k <= n; k++) {
    ShapeFunctionValues.N[k] = 0.0;
    Dn(1, k) = Dn(2, k) = Dn(3, k) = 0.0;
  }
}

// Node lists are indexed from 1. A null list means every node exists; a zero entry marks an absent
// one.
inline int Present(const int* nodes, int k) { return nodes == nullptr || nodes[k] != 0; }

// Corner c loses half of midside function m (values and derivatives).
void Correct(int c, int m, int dims) {
  // The midside function must be in place before this runs. At the middle of edge 1-2 the bilinear
  // N1 is 0.5 and N5 is 1, so the corrected N1 becomes 0 there, as a nodal function must.
  ShapeFunctionValues.N[c] -= 0.5 * ShapeFunctionValues.N[m];
  for (int i = 1; i <= dims; i++) Dn(i, c) -= 0.5 * Dn(i, m);
}

}  // namespace

// xi runs from -1 to 1 with the nodes at -1, 1 and, for n = 3, 0. The arrays count from 0, unlike
// ShapeFunctionValues. For n = 2 the third places are zeroed; for other n nothing is written.
void LineShapeFunctions(int n, double xi, double* N, double* DN) {
  if (n == 2) {
    N[0] = (1.0 - xi) / 2.0;
    N[1] = (1.0 + xi) / 2.0;
    N[2] = 0.0;
    DN[0] = -0.5;
    DN[1] = 0.5;
    DN[2] = 0.0;
  } else if (n == 3) {
    N[0] = xi * (xi - 1.0) / 2.0;
    N[1] = xi * (xi + 1.0) / 2.0;
    N[2] = 1.0 - xi * xi;
    DN[0] = (2.0 * xi - 1.0) / 2.0;
    DN[1] = (2.0 * xi + 1.0) / 2.0;
    DN[2] = -2.0 * xi;
  }
}

// Four or eight nodes mean a quadrilateral with r and s in -1..1; other counts are treated as a
// triangle with corners at (0, 0), (1, 0) and (0, 1). Corner functions come first, then the
// midside functions, and the corners are corrected last because they need the midsides.
void PlaneShapeFunctionsFor(double r, double s, int n, const int* nodes) {
  double* N = ShapeFunctionValues.N;
  if (n == 4 || n == 8) {
    ClearShapes(n);
    for (int k = 1; k <= 4; k++) {
      double a = QuadSign[k - 1][0], b = QuadSign[k - 1][1];
      N[k] = (1.0 + a * r) * (1.0 + b * s) / 4.0;
      Dn(1, k) = a * (1.0 + b * s) / 4.0;
      Dn(2, k) = b * (1.0 + a * r) / 4.0;
    }
    if (n == 4) {
      // The bubbles of the incompatible modes ride along in places 5 and 6.
      N[5] = 1.0 - r * r;
      N[6] = 1.0 - s * s;
      return;
    }
    // Nodes 5 to 8 lie on edges 1-2, 2-3, 3-4 and 4-1. Each function is quadratic along its edge
    // and falls linearly to the opposite one: at (0, -1) N5 is 2 * 1 / 2 = 1.
    if (Present(nodes, 5)) {
      N[5] = (1.0 - s) * (1.0 - r * r) / 2.0;
      Dn(1, 5) = -r * (1.0 - s);
      Dn(2, 5) = -(1.0 - r * r) / 2.0;
    }
    if (Present(nodes, 6)) {
      N[6] = (1.0 + r) * (1.0 - s * s) / 2.0;
      Dn(1, 6) = (1.0 - s * s) / 2.0;
      Dn(2, 6) = -s * (1.0 + r);
    }
    if (Present(nodes, 7)) {
      N[7] = (1.0 + s) * (1.0 - r * r) / 2.0;
      Dn(1, 7) = -r * (1.0 + s);
      Dn(2, 7) = (1.0 - r * r) / 2.0;
    }
    if (Present(nodes, 8)) {
      N[8] = (1.0 - r) * (1.0 - s * s) / 2.0;
      Dn(1, 8) = -(1.0 - s * s) / 2.0;
      Dn(2, 8) = -s * (1.0 - r);
    }
    // Absent midside functions are 0, so correcting by them changes nothing.
    Correct(1, 8, 2), Correct(1, 5, 2);
    Correct(2, 5, 2), Correct(2, 6, 2);
    Correct(3, 6, 2), Correct(3, 7, 2);
    Correct(4, 7, 2), Correct(4, 8, 2);
    return;
  }
  int m = n < 3 ? 3 : (n > 6 ? 6 : n);
  ClearShapes(m);
  double L1 = 1.0 - r - s;
  N[1] = L1, Dn(1, 1) = -1.0, Dn(2, 1) = -1.0;
  N[2] = r, Dn(1, 2) = 1.0, Dn(2, 2) = 0.0;
  N[3] = s, Dn(1, 3) = 0.0, Dn(2, 3) = 1.0;
  if (n == 3) return;
  if (Present(nodes, 4) && m >= 4) {
    // L1 = 1 - r - s falls with both r and s, hence the extra terms in the derivatives. At the
    // middle of edge 1-2, r = 0.5 and s = 0 give 4 * 0.5 * 0.5 = 1.
    N[4] = 4.0 * r * L1;
    Dn(1, 4) = 4.0 * (1.0 - 2.0 * r - s);
    Dn(2, 4) = -4.0 * r;
  }
  if (Present(nodes, 5) && m >= 5) {
    N[5] = 4.0 * r * s;
    Dn(1, 5) = 4.0 * s;
    Dn(2, 5) = 4.0 * r;
  }
  if (Present(nodes, 6) && m >= 6) {
    N[6] = 4.0 * s * L1;
    Dn(1, 6) = -4.0 * s;
    Dn(2, 6) = 4.0 * (1.0 - r - 2.0 * s);
  }
  Correct(1, 4, 2), Correct(1, 6, 2);
  Correct(2, 4, 2), Correct(2, 5, 2);
  Correct(3, 5, 2), Correct(3, 6, 2);
}

// Takes the absent midside nodes from CurrentElement, which must therefore already describe the
// element being evaluated.
void PlaneShapeFunctions(double r, double s, int n) {
  PlaneShapeFunctionsFor(r, s, n, CurrentElement.Nodes);
}

void SolidShapeFunctionsFor(double r, double s, double t, int n, const int* nodes) {
  double* N = ShapeFunctionValues.N;
  if (n == 8 || n == 20) {
    ClearShapes(n);
    for (int k = 1; k <= 8; k++) {
      double a = BrickSign[k - 1][0], b = BrickSign[k - 1][1], c = BrickSign[k - 1][2];
      N[k] = (1.0 + a * r) * (1.0 + b * s) * (1.0 + c * t) / 8.0;
      Dn(1, k) = a * (1.0 + b * s) * (1.0 + c * t) / 8.0;
      Dn(2, k) = b * (1.0 + a * r) * (1.0 + c * t) / 8.0;
      Dn(3, k) = c * (1.0 + a * r) * (1.0 + b * s) / 8.0;
    }
    return;
  }
  // Anything that is not a brick is treated as a tetrahedron with 4 to 10 nodes, node 1 at the
  // origin of r, s, t.
  int m = n < 4 ? 4 : (n > 10 ? 10 : n);
  ClearShapes(m);
  double L1 = 1.0 - r - s - t;
  N[1] = L1, Dn(1, 1) = -1.0, Dn(2, 1) = -1.0, Dn(3, 1) = -1.0;
  N[2] = r, Dn(1, 2) = 1.0;
  N[3] = s, Dn(2, 3) = 1.0;
  N[4] = t, Dn(3, 4) = 1.0;
  if (m == 4) return;
  // Midside functions with their derivatives (d/dr, d/ds, d/dt).
  struct Mid { double n, dr, ds, dt; };
  Mid mids[6] = {
      {4 * r * L1, 4 * (L1 - r), -4 * r, -4 * r},  // 5: edge 1-2
      {4 * r * s, 4 * s, 4 * r, 0.0},              // 6: edge 2-3
      {4 * s * L1, -4 * s, 4 * (L1 - s), -4 * s},  // 7: edge 3-1
      {4 * t * L1, -4 * t, -4 * t, 4 * (L1 - t)},  // 8: edge 1-4
      {4 * r * t, 4 * t, 0.0, 4 * r},              // 9: edge 2-4
      {4 * s * t, 0.0, 4 * t, 4 * s},              // 10: edge 3-4
  };
  for (int k = 5; k <= m; k++) {
    if (!Present(nodes, k)) continue;
    const Mid& q = mids[k - 5];
    N[k] = q.n, Dn(1, k) = q.dr, Dn(2, k) = q.ds, Dn(3, k) = q.dt;
  }
  for (int c = 1; c <= 4; c++)
    for (int j = 0; j < 3; j++) {
      int k = GaussTables.TetCornerMidside[c - 1][j];
      // Functions above m were neither cleared nor set in this call and may hold values of an
      // earlier element, so they must not enter the correction.
      if (k <= m) Correct(c, k, 3);
    }
}

void SolidShapeFunctions(double r, double s, double t, int n) {
  SolidShapeFunctionsFor(r, s, t, n, CurrentElement.Nodes);
}

// J(i, j) is the derivative of coordinate j along natural direction i; X and DN both hold three
// values per node. The determinant keeps its sign. When its size is below ElementSmall, Jinv is
// left untouched, so the caller has to test det before using the inverse.
void PlaneJacobianMatrix(const double* X, const double* DN, int n, double& det, double* J,
                         double* Jinv) {
  for (int i = 1; i <= 2; i++)
    for (int j = 1; j <= 2; j++) {
      double sum = 0.0;
      for (int k = 1; k <= n; k++) sum += DN[(k - 1) * 3 + (i - 1)] * X[(k - 1) * 3 + (j - 1)];
      At(J, 2, i, j) = sum;
    }
  det = At(J, 2, 1, 1) * At(J, 2, 2, 2) - At(J, 2, 2, 1) * At(J, 2, 1, 2);
  if (std::fabs(det) < ElementSmall) return;
  At(Jinv, 2, 1, 1) = At(J, 2, 2, 2) / det;
  At(Jinv, 2, 2, 2) = At(J, 2, 1, 1) / det;
  At(Jinv, 2, 1, 2) = -At(J, 2, 1, 2) / det;
  At(Jinv, 2, 2, 1) = -At(J, 2, 2, 1) / det;
}

void SolidJacobianMatrix(const double* X, const double* DN, int n, double& det, double* J,
                         double* Jinv) {
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double sum = 0.0;
      for (int k = 1; k <= n; k++) sum += DN[(k - 1) * 3 + (i - 1)] * X[(k - 1) * 3 + (j - 1)];
      At(J, 3, i, j) = sum;
    }
  auto j = [&](int a, int b) { return At(J, 3, a, b); };
  // Cofactors of the first row, used twice: they expand the determinant and, divided by it, form
  // the first column of the inverse.
  double c11 = j(2, 2) * j(3, 3) - j(2, 3) * j(3, 2);
  double c12 = j(2, 3) * j(3, 1) - j(2, 1) * j(3, 3);
  double c13 = j(2, 1) * j(3, 2) - j(2, 2) * j(3, 1);
  det = j(1, 1) * c11 + j(1, 2) * c12 + j(1, 3) * c13;
  if (std::fabs(det) < ElementSmall) return;
  // Inverse = adjugate / det (adjugate = transposed cofactors).
  At(Jinv, 3, 1, 1) = c11 / det;
  At(Jinv, 3, 2, 1) = c12 / det;
  At(Jinv, 3, 3, 1) = c13 / det;
  At(Jinv, 3, 1, 2) = (j(1, 3) * j(3, 2) - j(1, 2) * j(3, 3)) / det;
  At(Jinv, 3, 2, 2) = (j(1, 1) * j(3, 3) - j(1, 3) * j(3, 1)) / det;
  At(Jinv, 3, 3, 2) = (j(1, 2) * j(3, 1) - j(1, 1) * j(3, 2)) / det;
  At(Jinv, 3, 1, 3) = (j(1, 2) * j(2, 3) - j(1, 3) * j(2, 2)) / det;
  At(Jinv, 3, 2, 3) = (j(1, 3) * j(2, 1) - j(1, 1) * j(2, 3)) / det;
  At(Jinv, 3, 3, 3) = (j(1, 1) * j(2, 2) - j(1, 2) * j(2, 1)) / det;
}

// Points count from 1. An index or point count outside the rule leaves r, s and w unchanged.
// Triangle weights sum to 1, so the factor 1/2 of the natural triangle is left to the caller,
// while the quadrilateral's sum to 4, the area of its natural square.
void PlaneIntegrationPoint(int i, int m, double& r, double& s, double& w) {
  if (m == 1) {
    r = s = Third;
    w = 1.0;
  } else if (m == 3) {
    if (i < 1 || i > 3) return;
    // Point i lies nearest corner i, as PlaneExtrapolation assumes: the first has L1 = 1 - 1/6 -
    // 1/6 = 2/3.
    const double pts[3][2] = {{Sixth, Sixth}, {TwoThirds, Sixth}, {Sixth, TwoThirds}};
    r = pts[i - 1][0];
    s = pts[i - 1][1];
    w = Third;
  } else if (m == 4) {
    if (i < 1 || i > 4) return;
    r = QuadSign[i - 1][0] * GaussTables.Gauss2;
    s = QuadSign[i - 1][1] * GaussTables.Gauss2;
    w = 1.0;
  }
}

// Tetrahedron weights sum to 1, leaving the factor 1/6 of the natural volume to the caller; brick
// weights sum to 8.
void SolidIntegrationPoint(int i, int m, double& r, double& s, double& t, double& w) {
  if (m == 1) {
    r = s = t = 0.25;
    w = 1.0;
  } else if (m == 4) {
    if (i < 1 || i > 4) return;
    // Point 1 keeps all three at TetA, which makes its fourth coordinate 1 - 3 TetA = TetB and
    // puts it nearest corner 1.
    r = s = t = TetA;
    if (i == 2) r = TetB;
    if (i == 3) s = TetB;
    if (i == 4) t = TetB;
    w = 0.25;
  } else if (m == 8) {
    if (i < 1 || i > 8) return;
    r = BrickSign[i - 1][0] * GaussTables.Gauss2;
    s = BrickSign[i - 1][1] * GaussTables.Gauss2;
    t = BrickSign[i - 1][2] * GaussTables.Gauss2;
    w = 1.0;
  }
}

// Weight of point p in the value at corner k. For the 2x2 rule it depends only on how many signs
// differ: corner 1 takes 1.866 of point 1, -0.5 of points 2 and 4, and 0.134 of point 3. Other
// rules simply pair equal numbers.
double PlaneExtrapolation(int k, int p, int m) {
  if (m == 3) return k == p ? GaussTables.TriExtrapDiag : GaussTables.TriExtrapOff;
  if (m == 4) {
    int diff = (QuadSign[k - 1][0] != QuadSign[p - 1][0]) + (QuadSign[k - 1][1] != QuadSign[p - 1][1]);
    return GaussTables.PlaneQuadExtrap[diff];
  }
  return k == p ? 1.0 : 0.0;
}

// Works as PlaneExtrapolation does, with up to three differing signs: corner 1 takes 2.549 of its
// own point and -0.049 of point 7, diagonally opposite.
double SolidExtrapolation(int k, int p, int m) {
  if (m == 4) return k == p ? GaussTables.TetExtrapDiag : GaussTables.TetExtrapOff;
  if (m == 8) {
    int diff = 0;
    for (int i = 0; i < 3; i++) diff += BrickSign[k - 1][i] != BrickSign[p - 1][i];
    return GaussTables.BrickExtrap[diff];
  }
  return k == p ? 1.0 : 0.0;
}
