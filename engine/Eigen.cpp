// Subspace iteration with the generalized Jacobi method, the response spectrum, and the
// inverse iteration of the buckling analysis.
#include "engine/Eigen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Dynamc.h"
#include "engine/Input.h"
#include "engine/Results.h"
#include "engine/StaticOutput.h"
#include "engine/Window.h"
#include "engine/fmain.h"
#include "engine/util.h"

// Solves the vibration and buckling eigenproblems with a stiffness that has already been
// factorised, so the blocks and their pivots must be ready before either solver starts.
// SubspaceIteration repeatedly solves for a group of vectors, projects stiffness and mass onto
// them, lets JacobiGeneralized solve the small problem and recombines the vectors. In a spectrum
// run it then hands the finished modes to ResponseSpectrum. InverseIteration works on a single
// vector, alternating a solve with RayleighQuotientStep, which multiplies by the geometric
// stiffness. Both solvers overwrite their vectors in place and leave their timings in a shared
// record.
SpectrumModeTable SpectrumModes;
// SubspaceIteration clears the whole record at its start, while InverseIteration resets only its
// own two fields.
EigenTimesRecord EigenTimes;

namespace {

constexpr int kStatusRow = 3 + 7;

// The steady clock has an arbitrary origin but never runs backwards, so only differences of two
// readings mean anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }

void ShowIteration(int nite) {
  const char* label = "(ITERATION NO.";
  ShowStatusLine(label, static_cast<int>(std::strlen(label)), kStatusRow, 28, 0, 0);
  char n[8];
  // The clamp keeps the number within the three characters that are shown; a count above 999 stays
  // at 999.
  std::snprintf(n, sizeof n, "%3d", std::clamp(nite, 0, 999));
  ShowStatusLine(n, 3, kStatusRow, 43, 0, 0);
}

// Unit Euclidean length; a vector whose squared length is 1.0E-30 or less is left as it is.
void Normalize(double* v, int64_t n) {
  double sum = 0.0;
  for (int64_t i = 0; i < n; ++i) sum += v[i] * v[i];
  if (sum <= 1.0e-30) return;
  const double s = 1.0 / std::sqrt(sum);
  for (int64_t i = 0; i < n; ++i) v[i] *= s;
}

// Four independent partial sums, so the loop vectorises without reordering licence.
double Dot(const double* x, const double* y, int64_t n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += x[i] * y[i];
    s1 += x[i + 1] * y[i + 1];
    s2 += x[i + 2] * y[i + 2];
    s3 += x[i + 3] * y[i + 3];
  }
  // The up to three entries left over after the groups of four go into the first partial sum.
  for (; i < n; ++i) s0 += x[i] * y[i];
  return (s0 + s1) + (s2 + s3);
}

// X := X VEC (NEQ x NC times NC x NC) in chunks of rows: each chunk's products are formed
// column by column over contiguous rows, then copied back.
void MultiplyByVectors(double* X, const double* VEC, int64_t n, int nc, std::vector<double>& chunk) {
  // X can be overwritten in place because all nc result columns of a chunk are finished in the
  // buffer before any of its rows are copied back; other chunks never read those rows.
  constexpr int64_t kRows = 256;
  chunk.assign(static_cast<size_t>(kRows) * nc, 0.0);
  for (int64_t r0 = 0; r0 < n; r0 += kRows) {
    const int64_t rows = std::min(kRows, n - r0);
    std::fill(chunk.begin(), chunk.end(), 0.0);
    for (int k = 0; k < nc; ++k) {
      double* out = chunk.data() + static_cast<int64_t>(k) * kRows;
      for (int j = 0; j < nc; ++j) {
        const double f = VEC[static_cast<int64_t>(k) * nc + j];
        if (f == 0.0) continue;
        const double* x = X + static_cast<int64_t>(j) * n + r0;
        for (int64_t i = 0; i < rows; ++i) out[i] += x[i] * f;
      }
    }
    for (int k = 0; k < nc; ++k)
      std::copy(chunk.data() + static_cast<int64_t>(k) * kRows, chunk.data() + static_cast<int64_t>(k) * kRows + rows,
                X + static_cast<int64_t>(k) * n + r0);
  }
}

// Position of entry (j, k), j <= k, 1-based, of a packed upper triangle by rows (0-based index).
inline int64_t Packed(int j, int k, int n) {
  // Swapping makes (j, k) and (k, j) address the same stored entry. With n = 4, row 1 takes
  // indices 0 to 3 and entry (2, 3) gives 1*4 - 1 + 2 = 5.
  if (j > k) std::swap(j, k);
  return static_cast<int64_t>(j - 1) * n - static_cast<int64_t>(j - 1) * j / 2 + k - 1;
}

void NotPositiveDefinite(const JacobiFailure& f) {
  const char* stop = " STOP - MATRICES NOT POSITIVE DEFINITE.";
  List(stop);
  WriteUnitLine(UnitSizing, stop);
  // Equation 0 marks a negative discriminant, which has no diagonal pair to print.
  if (f.Equation > 0) List(" II=" + FieldI(f.Equation, 4) + "  A(II)= " + FieldE(f.A, 20, 12) + "  B(II)=" +
                           FieldE(f.B, 20, 12));
}

}  // namespace

void ReadVectorSlot(int unit, int j, int64_t P, double* v, int neq) {
  // Slots are packed without gaps, 8 bytes per value: with neq = 100, slot 3 starts 1600 bytes
  // after P.
  ReadBlock(unit, v, P + static_cast<int64_t>(j - 1) * 8 * neq, 8LL * neq);
}

void WriteVectorSlot(int unit, int j, int64_t P, const double* v, int neq) {
  WriteBlock(unit, v, P + static_cast<int64_t>(j - 1) * 8 * neq, 8LL * neq);
}

// Column 1 must already hold the masses, because the check on the last column reads it. With nc =
// 2 there are no unit vectors and only the pattern column is filled.
void StartingVectors(double* X, double* ratio, int neq, int nc, const double* mass) {
  if (nc < 2 || neq < 1) return;
  const int64_t n = neq;
  // Equations already holding a unit vector, so an own vector never repeats one.
  std::vector<unsigned char> used(static_cast<size_t>(neq), 0);
  for (int j = 2; j <= nc - 1; ++j) {
    double* col = X + static_cast<int64_t>(j - 1) * n;
    std::fill(col, col + n, 0.0);
    int found = -1;
    double best = 0.0;
    // Even columns search from the first equation and odd ones from the last. The comparison is
    // strict, so among equal ratios they pick from opposite ends and the unit vectors spread over
    // the structure.
    if (j % 2 == 0) {
      for (int i = 0; i < neq; ++i)
        if (std::fabs(ratio[i]) > best) best = std::fabs(ratio[i]), found = i;
    } else {
      for (int i = neq - 1; i >= 0; --i)
        if (std::fabs(ratio[i]) > best) best = std::fabs(ratio[i]), found = i;
    }
    if (found < 0) {
      // No equation of non-zero ratio is left: the unused equation of largest mass, else the
      // first unused one.
      double heaviest = 0.0;
      for (int i = 0; i < neq; ++i)
        if (!used[i] && std::fabs(mass[i]) > heaviest) heaviest = std::fabs(mass[i]), found = i;
      for (int i = 0; i < neq && found < 0; ++i)
        if (!used[i]) found = i;
      // Reached only when every equation already has a unit vector, that is with more such columns
      // than equations; a repeat is then unavoidable.
      if (found < 0) found = (j - 2) % neq;
    }
    // Clearing the ratio keeps later columns from choosing this equation again by ratio; the used
    // flag does the same for the fallback choices.
    ratio[found] = 0.0;
    used[found] = 1;
    col[found] = 1.0;
  }
  double* last = X + static_cast<int64_t>(nc - 1) * n;
  // Cycles through the values 1 to nc: for nc = 4 the column reads 2, 3, 4, 1, 2 and so on.
  for (int64_t i = 1; i <= n; ++i) last[i - 1] = static_cast<double>(i % nc) + 1.0;
  // The pattern can be parallel to the masses of column 1 on the equations the unit vectors
  // leave (masses that follow the pattern): the projected mass would then be singular. Such a
  // pattern is replaced by a fixed sequence of values in [1, 2).
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Mass-weighted products of the pattern and column 1, taken only over equations that have mass
    // and no unit vector. By the Cauchy-Schwarz inequality pm * pm reaches pp * mm exactly when
    // the two are parallel there.
    double pp = 0.0, pm = 0.0, mm = 0.0;
    for (int64_t i = 0; i < n; ++i) {
      if (used[i] || mass[i] == 0.0) continue;
      const double w = std::fabs(mass[i]);
      pp += w * last[i] * last[i];
      pm += w * last[i] * X[i];
      mm += w * X[i] * X[i];
    }
    // If no equation qualifies, all three sums are zero and the test 0 >= 0 also counts as
    // parallel, so the pattern is replaced.
    if (!(pm * pm >= (1.0 - 1.0e-10) * pp * mm)) break;
    uint64_t seed = 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(attempt + 1);
    for (int64_t i = 0; i < n; ++i) {
      // Unsigned arithmetic wraps modulo 2^64, so the sequence is the same on every run. The top
      // 53 bits divided by 2^53 give a fraction below 1, and each attempt starts from a different
      // seed.
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      last[i] = 1.0 + static_cast<double>(seed >> 11) * (1.0 / 9007199254740992.0);
    }
  }
}

// Rotates away the off-diagonal entries of A and B pair by pair, in sweeps, until both are
// practically diagonal; the eigenvalues are then the quotients a(i, i) / b(i, i). A and B are
// overwritten and D keeps the quotients of the previous sweep. Using up nsmax sweeps is not
// reported as a failure: the current values are returned with 1.
int JacobiGeneralized(double* A, double* B, double* VEC, double* EIGV, double* D, int n, int, double tol, int nsmax,
                      int ifsh, JacobiFailure* failure) {
  auto a = [&](int j, int k) -> double& { return A[Packed(j, k, n)]; };
  auto b = [&](int j, int k) -> double& { return B[Packed(j, k, n)]; };
  auto v = [&](int i, int j) -> double& { return VEC[static_cast<int64_t>(j - 1) * n + (i - 1)]; };
  auto fail = [&](int i) {
    if (failure) {
      failure->Equation = i;
      failure->A = i > 0 ? a(i, i) : 0.0;
      failure->B = i > 0 ? b(i, i) : 0.0;
    }
    return 0;
  };
  // A zero B(ii) has no quotient whatever the shift says.
  auto diagonalFails = [&](int i, bool shiftPasses) { return b(i, i) == 0.0 || (!shiftPasses && a(i, i) <= 0.0); };
  for (int i = 1; i <= n; ++i) {
    if (diagonalFails(i, ifsh > 0)) return fail(i);
    D[i - 1] = EIGV[i - 1] = a(i, i) / b(i, i);
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) v(i, j) = i == j ? 1.0 : 0.0;
  if (n == 1) return 1;
  const double tol2 = tol * tol;
  for (int sweep = 1; sweep <= nsmax; ++sweep) {
    // The threshold tightens with each sweep, 1.0E-4 in the first and 1.0E-8 in the second, so
    // early sweeps spend no work on small couplings. It is compared with squared coupling ratios,
    // so 1.0E-4 corresponds to a coupling of 0.01.
    const double eps = std::pow(0.01, 2.0 * sweep);
    for (int j = 1; j <= n - 1; ++j)
      for (int k = j + 1; k <= n; ++k) {
        const double eptola = a(j, k) * a(j, k) / (a(j, j) * a(k, k));
        const double eptolb = b(j, k) * b(j, k) / (b(j, j) * b(k, k));
        if (std::fabs(eptola) < eps && std::fabs(eptolb) < eps) continue;
        // Finds ca and cg such that adding cg times column k to column j, and ca times column j to
        // column k, zeroes entry (j, k) in A and B together. For A = [2 1; 1 2] and B = I, akk =
        // ajj = -1, ab = 0 and den = 1, so ca = -1 and cg = 1. The diagonals become 6 and 2 in A
        // and 2 and 2 in B, giving the eigenvalues 3 and 1.
        const double akk = a(k, k) * b(j, k) - b(k, k) * a(j, k);
        const double ajj = a(j, j) * b(j, k) - b(j, j) * a(j, k);
        const double ab = a(j, j) * b(k, k) - a(k, k) * b(j, j);
        const double check = (ab * ab + 4.0 * akk * ajj) / 4.0;
        if (check < 0.0) return fail(0);
        const double sqch = std::sqrt(std::fabs(check));
        const double d1 = ab / 2.0 + sqch, d2 = ab / 2.0 - sqch;
        // Taking the root of larger magnitude avoids the cancellation that the other one suffers
        // when ab / 2 and sqch are nearly equal.
        const double den = std::fabs(d1) < std::fabs(d2) ? d2 : d1;
        double ca, cg;
        // Both roots vanish when the 2 x 2 parts of A and B are proportional. One elimination step
        // then clears the coupling in both matrices, so ca can stay 0.
        if (den == 0.0) {
          ca = 0.0;
          cg = -a(j, k) / a(k, k);
        } else {
          ca = akk / den;
          cg = -ajj / den;
        }
        for (int i = 1; i <= n; ++i) {
          if (i == j || i == k) continue;
          // All four old values are read first, since each new entry combines the old entries of
          // both columns.
          const double aj = a(i, j), bj = b(i, j), ak = a(i, k), bk = b(i, k);
          a(i, j) = aj + cg * ak;
          b(i, j) = bj + cg * bk;
          a(i, k) = ak + ca * aj;
          b(i, k) = bk + ca * bj;
        }
        // The order matters: a(k, k) uses the old a(j, j), a(j, j) needs the saved old a(k, k),
        // and both need a(j, k) before it is set to zero. The same holds for B.
        const double ak = a(k, k), bk = b(k, k);
        a(k, k) = ak + 2.0 * ca * a(j, k) + ca * ca * a(j, j);
        b(k, k) = bk + 2.0 * ca * b(j, k) + ca * ca * b(j, j);
        a(j, j) = a(j, j) + 2.0 * cg * a(j, k) + cg * cg * ak;
        b(j, j) = b(j, j) + 2.0 * cg * b(j, k) + cg * cg * bk;
        a(j, k) = 0.0;
        b(j, k) = 0.0;
        // The same column combination is accumulated in VEC, so its columns end as the
        // eigenvectors in terms of the original unknowns.
        for (int i = 1; i <= n; ++i) {
          const double xj = v(i, j), xk = v(i, k);
          v(i, j) = xj + cg * xk;
          v(i, k) = xk + ca * xj;
        }
      }
    for (int i = 1; i <= n; ++i) {
      if (diagonalFails(i, ifsh != 0)) return fail(i);
      EIGV[i - 1] = a(i, i) / b(i, i);
    }
    // Two conditions must hold: no eigenvalue moved by more than tol relative to the previous
    // sweep, and every coupling left in A and B is below tol. The couplings are compared squared,
    // hence tol2.
    bool converged = true;
    for (int i = 1; i <= n && converged; ++i)
      if (std::fabs(EIGV[i - 1] - D[i - 1]) > std::fabs(tol * D[i - 1])) converged = false;
    for (int j = 1; j <= n - 1 && converged; ++j)
      for (int k = j + 1; k <= n && converged; ++k) {
        const double ea = a(j, k) * a(j, k) / (a(j, j) * a(k, k));
        const double eb = b(j, k) * b(j, k) / (b(j, j) * b(k, k));
        if (!(std::fabs(ea) < tol2 && std::fabs(eb) < tol2)) converged = false;
      }
    if (converged) break;
    std::copy(EIGV, EIGV + n, D);
  }
  for (int i = 1; i <= n; ++i) {
    // Scales each vector to x'Bx of magnitude 1; the absolute value keeps the root defined for a
    // negative diagonal.
    const double s = 1.0 / std::sqrt(std::fabs(b(i, i)));
    for (int r = 1; r <= n; ++r) v(r, i) *= s;
  }
  return 1;
}

// Reads a spectral ordinate for each mode, turns it into a modal factor through the participation
// and the generalised mass, and combines the scaled modes equation by equation. The intermediate
// sums stay in SpectrumModes, whose tables are used from index 1.
void ResponseSpectrum(const double* omega, const double* X, const double* m, double* u, const int32_t* id, int neq,
                      int modes) {
  const int nroot = std::clamp(modes, 0, MaxSpectrumModes);
  const int64_t n = neq;
  SpectrumModes = SpectrumModeTable{};
  SpectrumModes.Modes = nroot;
  const SpectrumControlRecord& sc = SpectrumControl;
  const double direction[3] = {sc.BaseX, sc.BaseY, sc.BaseZ};
  List("");
  List("                FREQUENCY  PARTICIPATION FACTOR");
  List("                (RAD/SEC)         (ASI)");
  const SpectrumCurveRecord& c1 = SpectrumCurves[1];
  const SpectrumCurveRecord& c2 = SpectrumCurves[2];
  const int nodes = ModelCounts.HighestNode;
  for (int i = 1; i <= nroot; ++i) {
    const double w = omega[i - 1];
    // CurveValue leaves its result untouched when it fails, so a curve that cannot be evaluated
    // gives the ordinate 0 and the mode adds nothing.
    double s = 0.0;
    CurveValue(c1.Frequency, c1.Value, c1.Points, w, s);
    // With two curves the ordinate is interpolated linearly in damping, and extended linearly
    // outside their range. Ordinates 3 at damping 0.02 and 2 at 0.05 give about 2.667 for a modal
    // damping of 0.03. If both curves have the same damping, CurveValue refuses and the ordinate
    // of the first one stands.
    if (LastSpectrumCurve >= 2) {
      double s2 = 0.0;
      CurveValue(c2.Frequency, c2.Value, c2.Points, w, s2);
      // The two curves as points (damping, value), in ascending damping whichever was read first.
      double x[3] = {0.0, c1.Damping, c2.Damping}, y[3] = {0.0, s, s2};
      if (x[2] < x[1]) std::swap(x[1], x[2]), std::swap(y[1], y[2]);
      CurveValue(x, y, 2, sc.ModalDamping, s);
    }
    List(FieldI(i, 5) + "     " + FieldE(w, 17, 7) + FieldE(s, 17, 7));
    const double* phi = X + static_cast<int64_t>(i - 1) * n;
    double L = 0.0, M = 0.0;
    for (int node = 0; node < nodes; ++node)
      for (int k = 0; k < 3; ++k) {
        // Only the first three of a node's six entries take part, paired with the X, Y and Z
        // components of the base motion. Entries of zero or less have no equation and are skipped.
        const int e = id[6 * static_cast<int64_t>(node) + k];
        if (e > 0 && e <= neq) L += phi[e - 1] * m[e - 1] * direction[k];
      }
    for (int64_t e = 0; e < n; ++e) M += phi[e] * phi[e] * m[e];
    double R = 0.0;
    // A mode without mass or frequency contributes nothing rather than a division by zero.
    if (M != 0.0) {
      // Dividing by a power of w converts the ordinate to a displacement: w squared for
      // acceleration, w for velocity, none for displacement. With L = 2, M = 1, w = 10 and s = 5
      // the factor is 0.1, 1 or 10.
      if (sc.BaseMotionType == 0 && w != 0.0) R = L / (M * w * w) * s;
      else if (sc.BaseMotionType == 1 && w != 0.0) R = L / (M * w) * s;
      else if (sc.BaseMotionType == 2) R = L / M * s;
    }
    SpectrumModes.Ordinate[i] = s;
    SpectrumModes.Participation[i] = L;
    SpectrumModes.GeneralizedMass[i] = M;
    SpectrumModes.Factor[i] = R;
  }
  // The root of the sum of squares drops the signs: contributions of 3 and -4 give 5.
  for (int64_t e = 0; e < n; ++e) {
    double sum = 0.0;
    for (int i = 1; i <= nroot; ++i) {
      const double c = X[static_cast<int64_t>(i - 1) * n + e] * SpectrumModes.Factor[i];
      sum += c * c;
    }
    u[e] = std::sqrt(sum);
  }
  // The favoured mode lends its signs to the combined response. A number outside 1 to nroot leaves
  // all values non-negative.
  const int f = sc.FavouredMode;
  if (f >= 1 && f <= nroot) {
    const double* phi = X + static_cast<int64_t>(f - 1) * n;
    for (int64_t e = 0; e < n; ++e)
      if (phi[e] < 0.0) u[e] = -u[e];
  }
}

// iconv steers the loop: 0 while iterating, 1 once converged, 2 at the iteration limit. Either
// non-zero value causes one more pass, which leaves real mode shapes in X instead of right-hand
// sides for the next solve.
int SubspaceIteration(EigenArrays& a) {
  const FrequencyControlRecord& fc = FrequencyControl;
  const int modex = AnalysisControl.MODEX;
  const int neq = a.Neq, nc = a.Nc;
  const int64_t n = neq;
  const int nroot = std::min(fc.NROOT, nc);
  // The shift that is added back to the eigenvalues before the frequencies are formed.
  const double mu = fc.IFSH == 1 ? fc.EigenShift : 0.0;
  const int64_t N = ModelCounts.HighestNode;
  // The vector area follows the nc eigenvalues, which start at position 41, and a further 24 bytes
  // per node.
  const int64_t P = 41 + 8LL * nc + 24 * N;
  if (modex == 4) {
    List("");
    List("");
    List("R E S P O N S E    S P E C T R U M    A N A L Y S I S");
    List("");
    List("NUMBER OF EIGENVALUES . . . . . . . .(NROOT) = " + FieldI(fc.NROOT, 8));
    List("STRUCTURAL DAMPING  . . . . . . . . (STRDMP) = " + FieldE(SpectrumControl.ModalDamping, 12, 4));
    List("SPECTRAL QUANTITY(0:ACC,1:VEL,2:DIS) (ISAVD) = " + FieldI(SpectrumControl.BaseMotionType, 8));
    List("THE FAVORED MODE FOR STRESS CALCULATION      = " + FieldI(SpectrumControl.FavouredMode, 8));
  } else {
    List("");
    List("");
    List("F R E Q U E N C Y    A N A L Y S I S ");
    List("");
    List("NUMBER OF EIGENVALUES . . . . . . . .(NROOT) = " + FieldI(fc.NROOT, 8));
    List("NUMBER OF SUBSPACE VECTORS  . . . . . . (NC) = " + FieldI(nc, 8));
    List("MAXIMUM ITERATIONS  . . . . . . . . .(MITER) = " + FieldI(fc.MITER, 8));
    List("CONVERGENCE TOLERANCE . . . . . . . . (RTOL) = " + FieldE(fc.RTOL, 12, 4));
    List("FREQUENCY SHIFT FLAG (0:NO, 1:YES). . (IFSH) = " + FieldI(fc.IFSH, 8));
    List("FREQUENCY SHIFT VALUE . . . . . . . . (FSHT) = " + FieldE(fc.FSHT, 12, 4));
    List("MODES PRINTING FLAG (0:YES, 1:NO) . . (IPMS) = " + FieldI(fc.IPMS, 8));
    List("STRESS STIFFENING FLAG (0:NO, 1:YES).(IPSTF) = " + FieldI(AnalysisControl.IPSTF, 8));
  }
  int iconv = 0, nite = 0;
  const int nsmax = 12;
  EigenTimes = EigenTimesRecord{};
  // d(i) of the factorisation: the solver keeps them in reversed order.
  auto pivot = [&](int64_t i) { return a.Pivots[n - 1 - i]; };
  // By Sylvester's law of inertia, the number of negative pivots of the shifted stiffness equals
  // the number of eigenvalues below the shift.
  if (fc.FSHT > 0.0) {
    int below = 0;
    for (int64_t i = 0; i < n; ++i)
      if (pivot(i) < 0.0) ++below;
    List("NUMBER OF EIGENVALUES SMALLER THAN FSHT . .  = " + FieldI(below, 8));
  }
  // With zero as the previous value, each non-zero eigenvalue shows a relative change of 1 in the
  // first pass, so a tolerance below 1 cannot be met there.
  ZeroReals(a.DOld, nc);
  CopyReals(a.X, a.Mass, neq);
  {
    std::vector<double> ratio(static_cast<size_t>(neq), 0.0);
    // Equations with much mass and little stiffness get the largest ratios and so the first unit
    // vectors. A pivot of practically zero leaves the ratio at 0 instead of dividing by it.
    for (int64_t i = 0; i < n; ++i)
      if (std::fabs(pivot(i)) > 1.0e-20) ratio[i] = a.Mass[i] / pivot(i);
    StartingVectors(a.X, ratio.data(), neq, nc, a.Mass);
  }
  List("");
  List("");
  List("ITERATION  NUMBER               ERROR NORM");
  auto col = [&](int j) { return a.X + static_cast<int64_t>(j - 1) * n; };
  std::vector<double> row;
  for (;;) {
    ++nite;
    ShowIteration(nite);
    double t0 = Now();
    // The solve overwrites X, but the projection still needs the right-hand sides, so they are
    // saved first.
    for (int j = 1; j <= nc; ++j) WriteVectorSlot(UnitEigen, j, P, col(j), neq);
    ReduceAndBackSubstitute(a.Blocks, a.DiagonalPointers, a.X, a.Pivots, neq, nc, a.Unit);
    double t1 = Now();
    EigenTimes.Solve += t1 - t0;
    for (int j = 1; j <= nc; ++j) {
      ReadVectorSlot(UnitEigen, j, P, a.Work, neq);
      // The saved vector equals K times the solved one, so this product is an entry of X'KX
      // without another multiplication by the stiffness.
      for (int k = j; k <= nc; ++k) a.AR[Packed(j, k, nc)] = Dot(col(k), a.Work, n);
    }
    for (int j = 1; j <= nc; ++j) {
      double* xj = col(j);
      MultiplyVectors(a.Work, a.Mass, xj, neq);
      for (int k = j; k <= nc; ++k) a.BR[Packed(j, k, nc)] = Dot(col(k), a.Work, n);
      // While iterating, each column is replaced by its product with the mass, ready as the next
      // right-hand side. This must wait until row j of BR is complete; the columns after j are
      // still unmultiplied when they are used. In the final pass X is left alone.
      if (iconv <= 0) CopyReals(xj, a.Work, neq);
    }
    t0 = Now();
    EigenTimes.Projection += t0 - t1;
    JacobiFailure failure;
    if (!JacobiGeneralized(a.AR, a.BR, a.VEC, a.EIGV, a.JacobiWork, nc, nc * (nc + 1) / 2,
                           static_cast<double>(1.0e-12f), nsmax, fc.IFSH, &failure)) {
      NotPositiveDefinite(failure);
      return 0;
    }
    // Ascending magnitude while iterating (nearest the shift first); the NROOT wanted in
    // ascending order once converged.
    for (bool swapped = true; swapped;) {
      swapped = false;
      const int last = iconv == 0 ? nc - 1 : nroot - 1;
      for (int i = 1; i <= last; ++i) {
        const bool exchange = iconv == 0 ? std::fabs(a.EIGV[i - 1]) > std::fabs(a.EIGV[i]) : a.EIGV[i] < a.EIGV[i - 1];
        if (!exchange) continue;
        std::swap(a.EIGV[i - 1], a.EIGV[i]);
        std::swap(a.BR[Packed(i, i, nc)], a.BR[Packed(i + 1, i + 1, nc)]);
        std::swap_ranges(a.VEC + static_cast<int64_t>(i - 1) * nc, a.VEC + static_cast<int64_t>(i) * nc,
                         a.VEC + static_cast<int64_t>(i) * nc);
        swapped = true;
      }
    }
    t1 = Now();
    EigenTimes.Jacobi += t1 - t0;
    MultiplyByVectors(a.X, a.VEC, n, nc, row);
    // Scaling a column does not change the subspace it spans, but keeps its values from growing or
    // shrinking from pass to pass. After the final pass the modes therefore have unit Euclidean
    // length.
    for (int j = 1; j <= nc; ++j) Normalize(col(j), n);
    EigenTimes.Update += Now() - t1;
    EigenTimes.SubspaceIterations = nite;
    if (iconv > 0) break;
    double norm = 0.0;
    bool all = true;
    for (int i = 1; i <= nc; ++i) {
      const double e = a.EIGV[i - 1];
      // A zero eigenvalue (a free body without shift) has no relative change: it counts as
      // not converged, so the run goes on to the iteration limit.
      a.RTOLV[i - 1] = e != 0.0 ? std::fabs(e - a.DOld[i - 1]) / std::fabs(e) : 1.0;
    }
    // Only the wanted eigenvalues decide on convergence, each by itself; the norm is just for the
    // listing and the finiteness check. The negated comparison makes a NaN count as not converged.
    for (int i = 1; i <= nroot; ++i) {
      norm += a.RTOLV[i - 1] * a.RTOLV[i - 1];
      if (!(a.RTOLV[i - 1] <= fc.RTOL)) all = false;
    }
    norm = std::sqrt(norm);
    {
      char what[80];
      std::snprintf(what, sizeof what, "The error norm of subspace iteration %d", nite);
      StopUnlessFinite(&norm, 1, what);
    }
    if (all) {
      iconv = 1;
      continue;
    }
    List(FieldI(nite, 11) + std::string(19, ' ') + FieldE(norm, 12, 4));
    // The limit also triggers the closing pass, so the recorded iteration count can be MITER + 1.
    if (nite >= fc.MITER) {
      List("");
      List("WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS");
      iconv = 2;
      continue;
    }
    std::copy(a.EIGV, a.EIGV + nc, a.DOld);
  }
  List("");
  List("FREQUENCY       FREQUENCY       FREQUENCY   ");
  List(" NUMBER         (RAD/SEC)      (CYCLES/SEC) ");
  for (int i = 1; i <= nroot; ++i) {
    // From here on the first nroot entries of EIGV are circular frequencies, no longer
    // eigenvalues. An eigenvalue of 300 with a shift of 100 gives 20 rad/s, or about 3.183 cycles
    // per second.
    a.EIGV[i - 1] = std::sqrt(std::fabs(a.EIGV[i - 1] + mu));
    const double f = a.EIGV[i - 1] / (2.0 * std::numbers::pi);
    List(FieldI(i, 5) + "     " + FieldE(a.EIGV[i - 1], 17, 7) + FieldE(f, 17, 7));
  }
  StopUnlessFinite(a.EIGV, nroot, "The frequencies");
  for (int i = 1; i <= nroot; ++i) {
    char what[40];
    std::snprintf(what, sizeof what, "Mode shape %d", i);
    StopUnlessFinite(col(i), n, what);
  }
  WriteBlock(UnitEigen, a.EIGV, 41, 8LL * nc);
  for (int i = 1; i <= nroot; ++i) {
    // The modes replace the right-hand sides that the iteration kept in these slots.
    WriteVectorSlot(UnitEigen, i, P, col(i), neq);
    if (fc.IPMS == 0 && modex != 4)
      WriteDisplacements(i, col(i), a.Work, 1, 0.0, a.Coordinates, a.ConstraintSystems, a.Id, a.NodeTable);
  }
  if (modex == 4) {
    const char* text = "STRUCTURAL MAXIMUM RESPONSE CALCULATION";
    ShowStatusLine(text, static_cast<int>(std::strlen(text)), 3 + 8, 8, 0, 0);
    // Needs the frequencies in rad/s, so it must follow the conversion above; the combined
    // response is returned in Work.
    ResponseSpectrum(a.EIGV, a.X, a.Mass, a.Work, a.Id, neq, nroot);
    // The table holds at most MaxSpectrumModes factors, hence the reduced count.
    StopUnlessFinite(&SpectrumModes.Factor[1], std::min(nroot, MaxSpectrumModes), "The modal factors of the response spectrum");
    StopUnlessFinite(a.Work, n, "The displacements of the response spectrum");
    WriteDisplacements(a.SpectrumCaseIndex, a.Work, a.Work, 5, 0.0, a.Coordinates, a.ConstraintSystems, a.Id,
                       a.NodeTable);
  }
  return 1;
}

// Uses each stored column twice, once as a column of the upper triangle and once as the matching
// row of the lower one. x is reversed during the work and restored before returning, so it must be
// writable and must not share storage with y.
void SkylineMatrixProduct(double* blocks, double* x, double* y, const int32_t* dp, int neq, int unit) {
  const int64_t n = neq;
  std::fill(y, y + n, 0.0);
  if (neq <= 0) return;
  std::reverse(x, x + n);
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  for (int k = 1; k <= nbk; ++k) {
    // A single block is already in memory; several are read one after another into the same space.
    if (nbk >= 2) ReadStiffnessBlock(blocks, k, B, unit, 2);
    // Diagonal pointers count through the whole matrix, so the pointer of the block's first column
    // is subtracted to get a position inside the block.
    const int64_t base = dp[first[k] - 1];
    for (int c = first[k]; c < first[k + 1]; ++c) {
      const int hc = ColumnHeight(dp, c);
      const double* cc = blocks + (dp[c - 1] - base);
      // Column c runs from the diagonal upwards; with the vectors reversed, its rows follow
      // position NEQ - c in memory.
      const int64_t at = n - c;
      // Adds column c times x(c), diagonal included. For neq = 3 and a column 3 of height 2, at is
      // 0 and the run covers equations 3, 2 and 1.
      AddScaledVector(y + at, cc, x[at], hc + 1);
      if (hc >= 1) {
        // The mirrored row starts one past the diagonal, which would otherwise be counted twice.
        double s = 0.0;
        DotProduct(s, cc + 1, x + at + 1, hc);
        y[at] += s;
      }
    }
  }
  std::reverse(y, y + n);
  std::reverse(x, x + n);
}

// On entry X is the solution of K X = Y, so Y'X equals X'KX and the stiffness itself is not
// needed. Y must therefore still hold the right-hand side that was solved for.
void RayleighQuotientStep(double* kgBlocks, double* Y, double* X, int neq, double eigOld, double& eig, int& last,
                          double rtol, const int32_t* dp, double& err, int unit) {
  const int64_t n = neq;
  const double t1 = Dot(Y, X, n);
  SkylineMatrixProduct(kgBlocks, X, Y, dp, neq, unit);
  const double t2 = Dot(X, Y, n);
  // With practically no geometric stiffness along X there is no quotient; eig, err and last keep
  // the caller's values.
  if (std::fabs(t2) < 1.0e-30) return;
  eig = t1 / t2;
  const double s = 1.0 / std::sqrt(std::fabs(t2));
  err = std::fabs((eig - eigOld) / eig);
  if (err <= rtol) last = 1;
  // In the last step X stays the mode itself, scaled so that X'KgX has magnitude 1, and is not
  // replaced by a new right-hand side.
  if (last == 1) {
    for (int64_t i = 0; i < n; ++i) X[i] *= s;
    return;
  }
  // Otherwise Kg X, at unit length, becomes the next right-hand side. It goes into both vectors
  // because the solve overwrites X while the next quotient needs it in Y.
  for (int64_t i = 0; i < n; ++i) Y[i] *= s;
  Normalize(Y, n);
  std::copy(Y, Y + n, X);
}

void InverseIteration(BucklingArrays& a) {
  const FrequencyControlRecord& fc = FrequencyControl;
  const int neq = a.Neq;
  const int64_t n = neq;
  List("");
  List("");
  List("B U C K L I N G    A N A L Y S I S ");
  List("");
  List("MAXIMUM INVERSE ITERATIONS  . . . . .(MITER) = " + FieldI(fc.MITER, 8));
  List("CONVERGENCE TOLERANCE . . . . . . . . (RTOL) = " + FieldE(fc.RTOL, 12, 4));
  List("MODES PRINTING FLAG (0:YES, 1:NO) . . (IPMS) = " + FieldI(fc.IPMS, 8));
  double eig = 0.0, eigOld = 0.0, err = 0.0;
  int nite = 0, last = 0;
  // Starts from the repeating values 2, 3, 4, 5, 1, then multiplies by Kg so that X and Y both
  // hold the first right-hand side.
  for (int64_t i = 1; i <= n; ++i) a.X[i - 1] = 1.0 + static_cast<double>(i % 5);
  SkylineMatrixProduct(a.GeometricBlocks, a.X, a.Y, a.DiagonalPointers, neq, a.GeometricUnit);
  std::copy(a.Y, a.Y + n, a.X);
  List("");
  List("");
  List(" ITERATION NUMBER" + std::string(6, ' ') + "EIGENVALUE" + std::string(8, ' ') + "ERROR NORM");
  EigenTimes.Inverse = 0.0;
  EigenTimes.InverseIterations = 0;
  const double start = Now();
  do {
    eigOld = eig;
    // Cleared so that a step which finds no quotient leaves an eigenvalue of 0 rather than the
    // previous one.
    eig = 0.0;
    ++nite;
    ShowIteration(nite);
    // Must be set before the step, so that the pass at the limit also ends with the mode in X.
    if (nite == fc.MITER) last = 1;
    ReduceAndBackSubstitute(a.Blocks, a.DiagonalPointers, a.X, a.Pivots, neq, 1, a.StiffnessUnit);
    RayleighQuotientStep(a.GeometricBlocks, a.Y, a.X, neq, eigOld, eig, last, fc.RTOL, a.DiagonalPointers, err,
                         a.GeometricUnit);
    List(FieldI(nite, 10) + std::string(11, ' ') + FieldE(-eig, 13, 6) + std::string(5, ' ') + FieldE(err, 12, 4));
    char what[80];
    std::snprintf(what, sizeof what, "The buckling eigenvalue of inverse iteration %d", nite);
    StopUnlessFinite(&eig, 1, what);
  } while (last != 1);
  StopUnlessFinite(a.X, n, "The buckling mode");
  EigenTimes.Inverse = Now() - start;
  EigenTimes.InverseIterations = nite;
  // Replaces the scaling from the last step by unit Euclidean length, as for the vibration modes.
  Normalize(a.X, n);
  if (nite == fc.MITER) {
    List("");
    List("WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS");
  }
  // A structure without stresses has no factor: stored as 0, not as -0.
  const double factor = eig == 0.0 ? 0.0 : -eig;
  a.Factor = factor;
  a.Iterations = nite;
  List("");
  List("BUCKLING EIGENVALUE  =   " + FieldE(factor, 15, 7));
  List("");
  WriteBlock(UnitBuckling, &factor, DisplacementBlockPosition(a.CaseIndex), 8);
  WriteDisplacements(a.CaseIndex, a.X, a.Y, 1, 0.0, a.Coordinates, a.ConstraintSystems, a.Id, a.NodeTable);
}
