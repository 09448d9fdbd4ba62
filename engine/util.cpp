// Engine vector and matrix utilities, the listing banner and the listing number fields.
#include "engine/util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/fmain.h"

void VonMises(double s1, double s2, double s3, double t1, double t2, double t3, double& result) {
  result = std::sqrt(3.0 * (t1 * t1 + t2 * t2 + t3 * t3) +
                     0.5 * ((s3 - s1) * (s3 - s1) + (s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3)));
}

void ZeroIntegers(int32_t* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0;
}

void ZeroReals(double* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0.0;
}

void AddScaledVector(double* y, const double* x, double s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) y[i] += x[i] * s;
}

void ScaleVector(const double* x, double* y, double s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) y[i] = x[i] * s;
}

void CopyReals(double* destination, const double* source, int32_t n) {
  // Copies upward, so overlapping ranges come out right when the destination starts at or below
  // the source.
  for (int32_t i = 0; i < n; ++i) destination[i] = source[i];
}

void DotProduct(double& result, const double* x, const double* y, int32_t n) {
  // Summing in a local keeps the inputs intact even if result refers to one of their elements; n
  // of zero or less gives 0.
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum += x[i] * y[i];
  result = sum;
}

void DivideVectorsGuarded(double* q, const double* a, const double* b, int32_t n) {
  // Entries with a zero, tiny or NaN divisor keep what q held before, so the caller must preset q
  // if it reads them.
  for (int32_t i = 0; i < n; ++i)
    if (std::fabs(b[i]) > SmallLimit) q[i] = a[i] / b[i];
}

void MultiplyVectors(double* c, const double* a, const double* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) c[i] = a[i] * b[i];
}

namespace {

// One framed banner line: "C", the text from column 2 (after `lead` blanks), "C" in column 57.
void BannerLine(int unit, const char* text, int lead) {
  char line[80];
  std::memset(line, ' ', sizeof line);
  line[0] = 'C';
  int len = static_cast<int>(std::strlen(text));
  // Columns 2 to 56 hold 55 characters, so longer text is cut before the closing C: with lead 20
  // at most 35 characters remain.
  if (lead + len > 55) len = 55 - lead;
  if (len > 0) std::memcpy(line + 1 + lead, text, static_cast<size_t>(len));
  line[56] = 'C';
  line[57] = '\0';
  UnitPrintf(unit, "          %s\n", line);
}

}  // namespace

void PrintBanner(int listingUnit) {
  static const char* const kinds[9] = {
      "1. LINEAR & NONLINEAR STATIC ANALYSIS", "2. BUCKLING ANALYSIS", "3. FREQUENCY ANALYSIS",
      "4. DYNAMIC ANALYSIS", "5. RESPONSE SPECTRUM ANALYSIS",
      "6. LINEAR & NONLINEAR THERMAL ANALYSIS", "7. ELECTRICAL ANALYSIS", "8. SEEPAGE ANALYSIS",
      "9. GEOMETRY AND MATERIAL STATIC NONLINEAR"};
  char frame[58];
  // The frame width of 57 matches the closing C placed by BannerLine; the two must change
  // together.
  std::memset(frame, 'C', 57);
  frame[57] = '\0';
  UnitPrintf(listingUnit, "          %s\n", frame);
  BannerLine(listingUnit, "", 0);
  BannerLine(listingUnit, "QZ ANALYZER", 20);
  BannerLine(listingUnit, "FINITE ELEMENT ANALYSIS ENGINE", 12);
  BannerLine(listingUnit, "", 0);
  for (const char* kind : kinds) BannerLine(listingUnit, kind, 5);
  BannerLine(listingUnit, "", 0);
  UnitPrintf(listingUnit, "          %s\n", frame);
  UnitPrintf(listingUnit, "\n");
}

char* PutFieldE(char* at, double value, int w, int d) {
  if (w < 1) return at;
  if (d < 1) d = 1;
  // The cap bounds the longest field at 37 characters (sign, "0.", 30 digits, exponent), which
  // fits in out.
  if (d > 30) d = 30;
  // Even a failed field fills all w columns and returns the same end, so the fields after it stay
  // aligned.
  const auto stars = [&] {
    std::memset(at, '*', static_cast<size_t>(w));
    return at + w;
  };
  if (!std::isfinite(value)) return stars();
  // Listings print millions of these: one conversion, no temporaries.
  char out[48];
  int n = 0;
  // Zero cannot be normalised to a leading nonzero digit, so it is written directly; negative zero
  // also lands here and prints without a sign.
  if (value == 0.0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int k = 0; k < d; ++k) out[n++] = '0';
    for (char c : {'E', '+', '0', '0'}) out[n++] = c;
  } else {
    // d.ddd e x  becomes  0.dddd E x+1, with the same rounding. The shortest exact
    // conversion, correctly rounded as printf's "%.*E" is, at a fraction of its cost.
    char buf[96];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, d - 1);
    // A failed conversion counts as length 0, which leaves no 'e' to find and ends in asterisks.
    const int len = r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : 0;
    buf[len] = '\0';  // the exponent is read up to here
    const char* e = len > 0 ? static_cast<const char*>(std::memchr(buf, 'e', static_cast<size_t>(len))) : nullptr;
    if (!e) return stars();
    // For -0.0005 with d = 2 the text is 5.0e-04; moving the point one place left gives -0.50E-03.
    const int exponent = std::atoi(e + 1) + 1;
    if (value < 0) out[n++] = '-';
    out[n++] = '0';
    out[n++] = '.';
    for (const char* p = buf; p < e; ++p)
      if (*p >= '0' && *p <= '9') out[n++] = *p;
    const int mag = exponent < 0 ? -exponent : exponent;
    if (mag <= 99) out[n++] = 'E';   // three exponent digits take the letter's place
    out[n++] = exponent < 0 ? '-' : '+';
    if (mag > 99) out[n++] = static_cast<char>('0' + mag / 100);
    out[n++] = static_cast<char>('0' + mag / 10 % 10);
    out[n++] = static_cast<char>('0' + mag % 10);
  }
  // A field needs d + 6 columns, or d + 7 when negative; the test comes before the copy so nothing
  // is written beyond w.
  if (n > w) return stars();
  std::memset(at, ' ', static_cast<size_t>(w - n));
  std::memcpy(at + (w - n), out, static_cast<size_t>(n));
  return at + w;
}

char* PutFieldI(char* at, long long value, int w) {
  if (w < 1) return at;
  char buf[24];
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room and its error code needs no test.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const int n = static_cast<int>(r.ptr - buf);
  if (n > w) {
    std::memset(at, '*', static_cast<size_t>(w));
    return at + w;
  }
  std::memset(at, ' ', static_cast<size_t>(w - n));
  std::memcpy(at + (w - n), buf, static_cast<size_t>(n));
  return at + w;
}

std::string FieldE(double value, int w, int d) {
  if (w < 1) return std::string();
  std::string s(static_cast<size_t>(w), ' ');
  PutFieldE(s.data(), value, w, d);
  return s;
}

std::string FieldI(long long value, int w) {
  if (w < 1) return std::string();
  std::string s(static_cast<size_t>(w), ' ');
  PutFieldI(s.data(), value, w);
  return s;
}

std::string FieldF(double value, int w, int d) {
  if (w < 1) return std::string();
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(w), '*');
  if (d < 0) d = 0;
  if (d > 30) d = 30;
  // The largest double has 309 digits before the point; with sign, point and 30 decimals that
  // makes 341 characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, value);
  std::string s(buf);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

int NextSeriesMember(int32_t k, int32_t k2, int32_t inc, int32_t* next) {
  // Direction and increment must agree. This also turns away a zero increment, which would divide
  // by zero in the next step, and k equal to k2.
  if (!((k2 > k && inc > 0) || (k2 < k && inc < 0))) return 0;
  // For the series 1, 10, 4 the members are 1, 5 and 9: from 9, (10 - 9) / 4 is 0, so the series
  // ends without reaching 10.
  const int64_t steps = (int64_t(k2) - k) / inc;   // same signs: never negative
  const int64_t member = int64_t(k) + inc;
  if (steps < 1 || member < 1 || member > INT32_MAX) return 0;
  *next = static_cast<int32_t>(member);
  return 1;
}
