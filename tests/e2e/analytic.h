// Closed-form answers of the three examples, worked out apart from the program: the tip
// deflection of a cantilever, the member forces of a plane truss by the method of joints, and
// the Kirsch stress concentration at a hole.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace e2e {

// Tip deflection of a cantilever of length L under a tip load P: P L^3 / 3 E I (exact for
// Euler-Bernoulli beam elements, whose shape functions hold the cubic of the exact line).
inline double CantileverTipDeflection(double P, double L, double E, double I) {
  return P * L * L * L / (3.0 * E * I);
}

// Stress concentration factor of a small circular hole in an infinite plate under uniaxial
// tension (Kirsch): the hoop stress at the hole's edge across the load is 3 times the far
// field.
inline constexpr double KirschFactor = 3.0;

struct PlaneJoint {
  double X, Y;
  double Fx, Fy;        // applied load
  int FixX, FixY;       // 1: a support reaction in that direction
};

// Bar forces (tension positive) of a statically determinate plane truss by the method of
// joints: the two equilibrium equations of every joint, with the bar forces and the support
// reactions as unknowns, solved together. Empty when the truss is not determinate or the
// equations are singular.
inline std::vector<double> MethodOfJoints(const std::vector<PlaneJoint>& joints,
                                          const std::vector<std::pair<int, int>>& bars) {
  const int j = int(joints.size()), m = int(bars.size());
  int reactions = 0;
  for (const PlaneJoint& p : joints) reactions += p.FixX + p.FixY;
  const int n = 2 * j;
  if (m + reactions != n) return {};
  // Rows: x and y equilibrium of each joint. Columns: bars, then reactions. Right side: -load.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (int b = 0; b < m; ++b) {
    const PlaneJoint& p = joints[bars[b].first];
    const PlaneJoint& q = joints[bars[b].second];
    const double L = std::hypot(q.X - p.X, q.Y - p.Y);
    const double cx = (q.X - p.X) / L, cy = (q.Y - p.Y) / L;
    // A bar in tension pulls each of its joints towards the other one.
    a[2 * bars[b].first][b] += cx;
    a[2 * bars[b].first + 1][b] += cy;
    a[2 * bars[b].second][b] -= cx;
    a[2 * bars[b].second + 1][b] -= cy;
  }
  int col = m;
  for (int k = 0; k < j; ++k) {
    if (joints[k].FixX) a[2 * k][col++] = 1.0;
    if (joints[k].FixY) a[2 * k + 1][col++] = 1.0;
    a[2 * k][n] = -joints[k].Fx;
    a[2 * k + 1][n] = -joints[k].Fy;
  }
  // Gaussian elimination with partial pivoting.
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return {};
    std::swap(a[c], a[pivot]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> forces(m);
  for (int b = 0; b < m; ++b) forces[b] = a[b][n] / a[b][b];
  return forces;
}

}  // namespace e2e
