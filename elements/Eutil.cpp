// Small numerical routines shared by the element routines, the element gather and the solvers.
#include <charconv>
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

void CrossProduct(const double* a, const double* b, double* c) {
  double x = a[1] * b[2] - a[2] * b[1];
  double y = a[2] * b[0] - a[0] * b[2];
  double z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}

void NormalizeVector(double* v, int n, double& length) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += v[i] * v[i];
  length = sum;
  if (sum > ElementSmallSquared) {
    length = std::sqrt(sum);
    for (int i = 0; i < n; i++) v[i] /= length;
  }
}

void CrossProductUnit(double* a, double* b, double& length, double& projection, double& height,
                      double& crossLength, double* T) {
  double c[3];
  CrossProduct(a, b, c);
  NormalizeVector(c, 3, crossLength);
  // Parallel or repeated points: the caller keeps the axes it had.
  if (!(crossLength > ElementSmallSquared)) return;
  NormalizeVector(a, 3, length);
  height = crossLength / length;
  projection = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  CrossProduct(c, a, b);
  for (int k = 0; k < 3; k++) {
    T[3 * k + 0] = a[k];
    T[3 * k + 1] = b[k];
    T[3 * k + 2] = c[k];
  }
}

void LocalAxisVector(const double* X, const double* Y, const double* Z, double& length,
                     double& projection, double& height, double& area, double* T) {
  double a[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  double b[3] = {X[2] - X[0], Y[2] - Y[0], Z[2] - Z[0]};
  CrossProductUnit(a, b, length, projection, height, area, T);
  area *= 0.5;
}

void SegmentDirection2D(double x1, double y1, double x2, double y2, double& c, double& s,
                        double& L) {
  double dx = x2 - x1, dy = y2 - y1;
  L = std::sqrt(dx * dx + dy * dy);
  if (L > ElementSmall) {
    c = dx / L;
    s = dy / L;
  } else {
    c = 0.0;
    s = 0.0;
  }
}

void TransformMatrix(int r, int c, int ldB, int ldD, const double* B, const double* D,
                     double* OUT, int flag) {
  // The product D*B is finished before OUT is touched, so OUT may alias D.
  static thread_local double work[MaxElementMatrix * MaxElementMatrix];
  if (r > MaxElementMatrix || c > MaxElementMatrix || r < 1 || c < 1) return;
  for (int j = 1; j <= c; j++)
    for (int i = 1; i <= r; i++) {
      double sum = 0.0;
      for (int k = 1; k <= r; k++) sum += At(D, ldD, i, k) * At(B, ldB, k, j);
      work[(j - 1) * r + (i - 1)] = sum;
    }
  for (int j = 1; j <= c; j++)
    for (int i = 1; i <= j; i++) {
      double sum = 0.0;
      for (int k = 1; k <= r; k++) sum += At(B, ldB, k, i) * work[(j - 1) * r + (k - 1)];
      if (flag == 0) {
        At(OUT, c, i, j) = sum;
        At(OUT, c, j, i) = sum;
      } else {
        // OUT is symmetric: the lower triangle is updated and mirrored.
        double v = At(OUT, c, j, i) + sum;
        At(OUT, c, j, i) = v;
        At(OUT, c, i, j) = v;
      }
    }
}

void TransformByBlocks3x3(double* S, const double* T, int n) {
  if (n < 3 || n > MaxElementMatrix) return;
  double W[MaxElementMatrix * MaxElementMatrix];
  // W = S * Tb, then S = Tb^T * W.
  for (int j = 1; j <= n; j++) {
    int bj = (j - 1) / 3, jj = (j - 1) % 3 + 1;
    for (int i = 1; i <= n; i++) {
      double sum = 0.0;
      for (int a = 1; a <= 3; a++) sum += At(S, n, i, 3 * bj + a) * At(T, 3, a, jj);
      W[(j - 1) * n + (i - 1)] = sum;
    }
  }
  for (int j = 1; j <= n; j++)
    for (int i = 1; i <= n; i++) {
      int bi = (i - 1) / 3, ii = (i - 1) % 3 + 1;
      double sum = 0.0;
      for (int a = 1; a <= 3; a++) sum += At(T, 3, a, ii) * W[(j - 1) * n + 3 * bi + a - 1];
      At(S, n, i, j) = sum;
    }
}

void RotateMatrixToNodalSystems(double* A, int n, int ld, const double* R, int m) {
  if (n < 1 || n > MaxElementMatrix * 2) return;
  int b = (m == 6) ? 3 : m;
  if (b < 1 || b > 3) return;
  static thread_local double W[2 * MaxElementMatrix * 2 * MaxElementMatrix];
  // W(c, j) = sum_a A(a, c) R_k(a - s_k, j - s_k); A := W^T-rotated.
  for (int j = 1; j <= n; j++) {
    int k = (j - 1) / b, sk = k * b;
    const double* Rk = R + 9 * k;
    for (int c = 1; c <= n; c++) {
      double sum = 0.0;
      for (int a = sk + 1; a <= sk + b && a <= n; a++)
        sum += At(A, ld, a, c) * Rk[(j - sk - 1) * 3 + (a - sk - 1)];
      W[(j - 1) * n + (c - 1)] = sum;
    }
  }
  for (int j = 1; j <= n; j++) {
    int k = (j - 1) / b, sk = k * b;
    const double* Rk = R + 9 * k;
    for (int r = 1; r <= n; r++) {
      double sum = 0.0;
      for (int a = sk + 1; a <= sk + b && a <= n; a++)
        sum += W[(r - 1) * n + (a - 1)] * Rk[(j - sk - 1) * 3 + (a - sk - 1)];
      At(A, ld, r, j) = sum;
    }
  }
}

void EliminatePivot(double* A, int n, int ld) {
  for (int k = 1; k <= n; k++) {
    double p = At(A, ld, k, k);
    if (!(p > ElementSmall)) continue;
    for (int j = 1; j <= n; j++)
      if (j != k) At(A, ld, k, j) = -At(A, ld, k, j) / p;
    for (int i = 1; i <= n; i++) {
      if (i == k) continue;
      double aik = At(A, ld, i, k);
      if (aik == 0.0) continue;
      for (int j = 1; j <= n; j++)
        if (j != k) At(A, ld, i, j) += aik * At(A, ld, k, j);
    }
    for (int i = 1; i <= n; i++)
      if (i != k) At(A, ld, i, k) /= p;
    At(A, ld, k, k) = 1.0 / p;
  }
}

void ReverseVector(double* v, int n) {
  for (int i = 0, j = n - 1; i < j; i++, j--) {
    double t = v[i];
    v[i] = v[j];
    v[j] = t;
  }
}

namespace {

// std::pow(10.0, e), looked up: the same values, computed once.
double PowerOfTen(int e) {
  constexpr int kLow = -340, kHigh = 340;
  struct Table {
    double Value[kHigh - kLow + 1];
    Table() {
      for (int k = kLow; k <= kHigh; ++k) Value[k - kLow] = std::pow(10.0, k);
    }
  };
  static const Table table;
  return e >= kLow && e <= kHigh ? table.Value[e - kLow] : std::pow(10.0, e);
}

// floor(log10(a)) + 1 for a finite a > 0. The binary exponent gives the decade within one, the
// powers of ten settle it. Within a relative 1e-12 of a power of ten the logarithm itself is
// asked, so the decade is the logarithm's there too; elsewhere the two agree, the logarithm
// being good to a few units in its last place.
int DecimalExponent(double a) {
  uint64_t bits;
  memcpy(&bits, &a, 8);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  if (biased == 0) return static_cast<int>(std::floor(std::log10(a))) + 1;  // subnormal
  // a lies in [2^(b-1), 2^b) with b = biased - 1022; 10^(k-1) <= 2^(b-1) for this k.
  int k = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120)) + 1;
  while (a >= PowerOfTen(k)) ++k;
  while (a < PowerOfTen(k - 1)) --k;
  if (a < PowerOfTen(k - 1) * (1.0 + 1.0e-12) || a > PowerOfTen(k) * (1.0 - 1.0e-12))
    return static_cast<int>(std::floor(std::log10(a))) + 1;
  return k;
}

}  // namespace

int FormatExponent(char* out, int outSize, int w, int d, double v) {
  if (outSize < 1) return 0;
  char body[64];
  int len = -1;  // the length of body, where it is known without counting
  if (!std::isfinite(v)) {
    snprintf(body, sizeof body, "%s", std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity"));
  } else {
    // 0.dddd form: mantissa in [0.1, 1) with d digits, rounding may carry into the exponent.
    double a = std::fabs(v);
    int e = 0;
    long long digits = 0;
    long long limit = 1;
    for (int i = 0; i < d; i++) limit *= 10;
    if (a > 0.0) {
      e = DecimalExponent(a);
      double m = a / PowerOfTen(e);
      digits = std::llround(m * (double)limit);
      if (digits >= limit) {
        digits /= 10;
        e += 1;
      } else if (digits < limit / 10) {
        e -= 1;
        digits = std::llround(a / PowerOfTen(e) * (double)limit);
      }
    }
    int ae = e < 0 ? -e : e;
    if (d < 1 || d > 18 || ae > 999) {
      char frac[32];
      snprintf(frac, sizeof frac, "%0*lld", d, digits);
      if (ae < 100)
        snprintf(body, sizeof body, "%s0.%sE%c%02d", v < 0 ? "-" : "", frac, e < 0 ? '-' : '+', ae);
      else
        snprintf(body, sizeof body, "%s0.%s%c%03d", v < 0 ? "-" : "", frac, e < 0 ? '-' : '+', ae);
    } else {
      // The same text put together by hand: stress listings print millions of these.
      char frac[24];
      const auto r = std::to_chars(frac, frac + sizeof frac, digits);
      const int nd = static_cast<int>(r.ptr - frac);
      int n = 0;
      if (v < 0) body[n++] = '-';
      body[n++] = '0';
      body[n++] = '.';
      for (int k = nd; k < d; ++k) body[n++] = '0';
      for (int k = 0; k < nd; ++k) body[n++] = frac[k];
      if (ae < 100) body[n++] = 'E';
      body[n++] = e < 0 ? '-' : '+';
      if (ae >= 100) body[n++] = static_cast<char>('0' + ae / 100);
      body[n++] = static_cast<char>('0' + ae / 10 % 10);
      body[n++] = static_cast<char>('0' + ae % 10);
      body[n] = 0;
      len = n;
    }
  }
  if (len < 0) len = (int)strlen(body);
  if (len > w) {
    // Too wide for its field: asterisks, as a fixed-column listing shows an overflow.
    int n = w < outSize - 1 ? w : outSize - 1;
    if (n < 0) n = 0;
    memset(out, '*', n);
    out[n] = 0;
    return n;
  }
  // Right-aligned in w columns, cut to the room of out.
  int n = 0;
  for (int k = len; k < w && n < outSize - 1; ++k) out[n++] = ' ';
  for (int k = 0; k < len && n < outSize - 1; ++k) out[n++] = body[k];
  out[n] = 0;
  return n;
}

int AppendInteger(char* line, int len, int size, int w, long long v) {
  if (len < 0 || len >= size) return len;
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  const int nd = static_cast<int>(r.ptr - digits);
  // As printf's %*lld: right-aligned in w columns, wider when the number needs it; cut to the
  // room of the line.
  for (int k = nd; k < w && len < size - 1; ++k) line[len++] = ' ';
  for (int k = 0; k < nd && len < size - 1; ++k) line[len++] = digits[k];
  line[len] = 0;
  return len;
}

int AppendExponent(char* line, int len, int size, int w, int d, double v) {
  if (len < 0 || len >= size) return len;
  return len + FormatExponent(line + len, size - len, w, d, v);
}
