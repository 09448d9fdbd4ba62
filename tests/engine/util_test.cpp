// Engine vector utilities and listing number fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// Preset outputs show which elements a utility wrote. The quotient array starts at -1, so the
// elements whose divisors are 0 and 1e-30 must still read -1 after the call, while 4/2 replaces
// the first.
TEST(VectorUtilities, GuardedDivisionDotProductAndVonMises) {
  double q[3] = {-1.0, -1.0, -1.0};
  const double a[3] = {4.0, 5.0, 6.0};
  const double b[3] = {2.0, 0.0, 1.0e-30};
  DivideVectorsGuarded(q, a, b, 3);
  EXPECT_EQ(q[0], 2.0);
  EXPECT_EQ(q[1], -1.0);
  EXPECT_EQ(q[2], -1.0);
  // The guard is the single-precision 1.0E-20, compared strictly.
  const double atGuard[1] = {static_cast<double>(1.0e-20f)};
  double q1[1] = {9.0};
  DivideVectorsGuarded(q1, a, atGuard, 1);
  EXPECT_EQ(q1[0], 9.0);

  // Starting r at 5 shows that a zero count still assigns the result 0, unlike the copy routine,
  // which leaves its target alone. The next call gives 16 + 25 + 36 = 77.
  double r = 5.0;
  DotProduct(r, a, b, 0);
  EXPECT_EQ(r, 0.0);
  DotProduct(r, a, a, 3);
  EXPECT_EQ(r, 77.0);

  double vm = 0.0;
  // One normal stress gives its magnitude, so the sign is lost. A single shear stress enters under
  // the root with factor 3: sqrt(3 * 10 * 10) = sqrt(3) * 10. The root may round, hence the
  // comparison within a few units in the last place.
  VonMises(-250.0, 0, 0, 0, 0, 0, vm);
  EXPECT_DOUBLE_EQ(vm, 250.0);
  VonMises(0, 0, 0, 10.0, 0, 0, vm);
  EXPECT_DOUBLE_EQ(vm, std::sqrt(3.0) * 10.0);
  VonMises(0, 0, 0, 0, 0, -10.0, vm);   // the three shear values alike
  EXPECT_DOUBLE_EQ(vm, std::sqrt(3.0) * 10.0);
}

TEST(VectorUtilities, CombinationsAndNonPositiveCounts) {
  double y[3] = {1, 2, 3};
  const double x[3] = {1, 1, 1};
  // The steps build on one another, so their order matters. y becomes {3, 4, 5}, z becomes half of
  // that, {1.5, 2, 2.5}, and the product over two elements then makes z {9, 16, 2.5}.
  AddScaledVector(y, x, 2.0, 3);
  EXPECT_EQ(y[2], 5.0);
  double z[3] = {};
  ScaleVector(y, z, 0.5, 3);
  EXPECT_EQ(z[0], 1.5);
  MultiplyVectors(z, y, y, 2);
  EXPECT_EQ(z[1], 16.0);
  // z[0] still holds 9 from the product; a copy that ignored the negative count would have put 1
  // there.
  CopyReals(z, x, -1);   // n <= 0 does nothing
  EXPECT_EQ(z[0], 9.0);
  ZeroReals(z, 3);
  EXPECT_EQ(z[2], 0.0);
  int32_t k[2] = {5, 6};
  // The count is one less than the array length, so the untouched 6 shows that clearing stops at
  // the count.
  ZeroIntegers(k, 1);
  EXPECT_EQ(k[0], 0);
  EXPECT_EQ(k[1], 6);
}

// The field as printf's "%.*E" rounds it: the listing files have always been written so.
std::string PrintfFieldE(double value, int w, int d) {
  // The value must be finite and nonzero. Infinity and NaN print without an 'E' to search for, and
  // zero would come out with exponent +01 where FieldE gives +00.
  char buf[96];
  // printf puts one digit before the point, so d - 1 decimals give d significant digits. The sign
  // is taken off here and put back with the "0." prefix.
  std::snprintf(buf, sizeof buf, "%.*E", d - 1, std::fabs(value));
  const char* e = std::strchr(buf, 'E');
  // Moving the point ahead of the first digit raises the exponent by one. For 12.34 with d = 4,
  // printf gives 1.234E+01, which becomes 0.1234E+02.
  const int exponent = std::atoi(e + 1) + 1;
  std::string s = value < 0 ? "-0." : "0.";
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') s += *p;
  const int mag = std::abs(exponent);
  char x[8];
  // The exponent part is four characters either way: from magnitude 100 on, the third digit takes
  // the place of the letter E.
  std::snprintf(x, sizeof x, mag <= 99 ? "E%c%02d" : "%c%03d", exponent < 0 ? '-' : '+', mag);
  s += x;
  // A field that doesn't fit becomes w stars, otherwise it is padded on the left. w must not be
  // negative here, since it is converted to an unsigned string length.
  return static_cast<int>(s.size()) > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
}

TEST(ListingFields, ExponentFieldRoundsAsPrintfDoes) {
  // Ties of the decimal expansion (exact binary halves), values just either side of a carry,
  // the ends of the range, and random values over every magnitude, for 1 to 17 digits.
  std::vector<double> values = {0.125, 0.375, 2.5, 3.5, 1.5, 0.5, 1e-5, 9.5, 99.5, 0.9999499999999999,
                                0.99995, 9.999999999999999e22, 1e23, 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 123456789012345678.0, 0.1, 0.2, 0.3};
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    // Reinterpreting random bits spreads the values over the binary exponents, which a uniform
    // range of reals would not do. NaN, infinities and zero are dropped because PrintfFieldE can't
    // format them.
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0.0) values.push_back(v);
  }
  // A whole number plus one half, divided by a power of two up to 2^11, is exact in binary and its
  // decimal expansion ends in 5, so cutting just before that digit gives a true tie.
  for (int i = 0; i < 5000; ++i) values.push_back(std::ldexp(static_cast<double>(rng() % 100000) + 0.5, -(static_cast<int>(rng() % 12))));
  // Width 25 leaves room for the longest case, "-0." plus 17 digits plus 4 exponent characters =
  // 24, so digits are compared and not stars.
  for (double v : values)
    for (int d = 1; d <= 17; ++d)
      for (double s : {v, -v}) ASSERT_EQ(FieldE(s, 25, d), PrintfFieldE(s, 25, d)) << std::hexfloat << s << " digits " << d;
}

// The fields written in place give printf's rounding and FieldI's text, exactly w characters,
// and touch nothing past them.
std::string PutE(double value, int w, int d) {
  char buf[80];
  // '#' can't occur in a number field, so finding it just after the field shows that no terminator
  // or extra digit was written there. The buffer must stay longer than the widest w tested.
  std::memset(buf, '#', sizeof buf);
  const char* end = PutFieldE(buf, value, w, d);
  // The returned pointer is one past the field, and a negative width counts as zero. The checks
  // are EXPECT because gtest's ASSERT needs a function returning void.
  EXPECT_EQ(end - buf, std::max(w, 0));
  EXPECT_EQ(buf[end - buf], '#');
  return std::string(buf, static_cast<size_t>(end - buf));
}
std::string PutI(long long value, int w) {
  char buf[40];
  std::memset(buf, '#', sizeof buf);
  const char* end = PutFieldI(buf, value, w);
  EXPECT_EQ(end - buf, std::max(w, 0));
  EXPECT_EQ(buf[end - buf], '#');
  return std::string(buf, static_cast<size_t>(end - buf));
}

TEST(ListingFields, FieldsWrittenInPlaceAreTheStringFields) {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 12.34, -0.0005, 0.99995, 0.9999499999999999, 9.5,
                                99.5, 0.125, 12345.5, 1e-5, 1e23, 9.999999999999999e22, 1e-99, 1e-100,
                                9.9999e98, 9.99995e99, 1e100, 1e-120, -2.5e200, 4.9e-324,
                                2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 123456789012345678.0, 298.0, 90601.0};
  // Whole numbers, whose digits round exactly: halves to even, carries into the exponent.
  for (double v : {12345.0, 12355.0, 99995.0, 99985.0, 999950.0, 9999.0, 10000.0, 100000000000005.0,
                   999999999999999.0, 1e15, 1e15 + 2.0, 4503599627370497.0})
    values.push_back(v);
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN and infinities are kept this time, because the expected text below has a case for them.
    values.push_back(v);
    // The numerator is a whole number within 1e15 either way, which a double holds exactly, and
    // dividing by a power of two up to 2^49 keeps it exact.
    values.push_back(static_cast<double>(static_cast<int64_t>(rng() % 2000000000000000ULL) - 1000000000000000LL) /
                     static_cast<double>(uint64_t(1) << (rng() % 50)));
  }
  for (double v : values)
    for (int d : {1, 2, 3, 4, 5, 12, 15, 16, 30})
      for (int w : {-1, 0, 1, 8, 10, 11, 12, 13, 20, 45})
        ASSERT_EQ(PutE(v, w, d), w < 1              ? std::string()
                                 : v == 0.0 ? FieldE(v, w, d) : std::isfinite(v) ? PrintfFieldE(v, w, d)
                                                    : std::string(w, '*'))
            << std::hexfloat << v << " E" << w << "." << d;
  EXPECT_EQ(PutE(1.0e-120, 12, 4), "  0.1000-119");   // three exponent digits, no letter
  // The text would be -0.2500+201, 11 characters, one more than the width.
  EXPECT_EQ(PutE(-2.5e200, 10, 4), "**********");
  EXPECT_EQ(PutE(0.99995, 12, 4), "  0.1000E+01");
  // The lowest values are written as a subtraction because the positive literal
  // 9223372036854775808 doesn't fit in long long.
  const long long integers[] = {0, 1, -1, 9, 10, -9, -10, 99999, 100000, -9999, -10000, 2147483647,
                                -2147483647LL - 1, 9223372036854775807LL, -9223372036854775807LL - 1};
  // The widths fall on both sides of the text lengths: 99999 and -9999 fill 5 columns, while
  // 100000 and -10000 need 6. The largest value needs 19 and the lowest 20.
  for (long long v : integers)
    for (int w : {-1, 0, 1, 2, 3, 5, 6, 10, 11, 19, 20, 25})
      ASSERT_EQ(PutI(v, w), FieldI(v, w)) << v << " I" << w;
  EXPECT_EQ(PutI(100000, 5), "*****");
  EXPECT_EQ(PutI(-7, 3), " -7");
}

TEST(ListingFields, ExponentFixedAndIntegerForms) {
  EXPECT_EQ(FieldE(12.34, 12, 4), "  0.1234E+02");
  EXPECT_EQ(FieldE(-0.0005, 12, 4), " -0.5000E-03");
  EXPECT_EQ(FieldE(0.0, 12, 4), "  0.0000E+00");
  EXPECT_EQ(FieldE(0.99999, 12, 4), "  0.1000E+01");   // rounding carries into the exponent
  EXPECT_EQ(FieldE(1.0e-120, 12, 4), "  0.1000-119");
  EXPECT_EQ(FieldE(80769.2307, 13, 5), "  0.80769E+05");
  EXPECT_EQ(FieldE(-2.5e200, 12, 4), " -0.2500+201");
  EXPECT_EQ(FieldE(4.9e-324, 12, 4), "  0.4941-323");   // the smallest double
  EXPECT_EQ(FieldE(-12.34, 11, 4), "-0.1234E+02");
  EXPECT_EQ(FieldE(-12.34, 10, 4), "**********");       // too narrow: stars
  EXPECT_EQ(FieldE(0.0, 8, 1), " 0.0E+00");
  EXPECT_EQ(FieldE(0.051, 8, 1), " 0.5E-01");
  EXPECT_EQ(FieldI(42, 5), "   42");
  EXPECT_EQ(FieldI(123456, 5), "*****");
  EXPECT_EQ(FieldI(-7, 3), " -7");
  // The lowest value has no positive counterpart in long long, so plain negation would overflow.
  // Its text fills the 20 columns exactly.
  EXPECT_EQ(FieldI(-9223372036854775807LL - 1, 20), "-9223372036854775808");
  EXPECT_EQ(FieldF(3.14159, 12, 2), "        3.14");
}

TEST(ListingFields, FieldsPutInPlaceAreTheFieldsAndStayInTheirColumns) {
  // Each field is written into a line already holding text, between guard bytes: exactly w
  // characters, the same as the string forms, and the end of the field is returned.
  struct ECase {
    double value;
    int w, d;
  };
  const ECase eCases[] = {{12.34, 12, 4},  {-0.0005, 12, 4},   {0.0, 12, 4},     {0.99999, 12, 4},
                          {1.0e-120, 12, 4}, {80769.2307, 13, 5}, {-2.5e200, 12, 4}, {-12.34, 10, 4},
                          {2.5, 15, 8},    {-1.0e300, 15, 8},   {std::nan(""), 12, 4}, {3.0, 0, 4},
                          {1234.5, 12, 4}, {-7.0e-5, 12, 4},   {0.051, 8, 1}};
  for (const ECase& c : eCases) {
    char line[64];
    std::memset(line, '#', sizeof line);
    // Starting three bytes in leaves guards before the field as well as after it, so padding that
    // runs too far left is caught too.
    char* end = PutFieldE(line + 3, c.value, c.w, c.d);
    const int w = c.w < 1 ? 0 : c.w;
    // ASSERT stops the test at a wrong end pointer, before the text is compared.
    ASSERT_EQ(end, line + 3 + w) << c.value << " w " << c.w;
    EXPECT_EQ(std::string(line + 3, static_cast<size_t>(w)), FieldE(c.value, c.w, c.d)) << c.value << " w " << c.w;
    EXPECT_EQ(std::string(line, 3), "###");
    EXPECT_EQ(line[3 + w], '#');
  }
  const long long iCases[][2] = {{42, 5}, {123456, 5}, {-7, 3}, {0, 1}, {90601, 6}, {-90601, 6}, {5, 0}};
  for (const auto& c : iCases) {
    char line[64];
    std::memset(line, '#', sizeof line);
    const int w = static_cast<int>(c[1]);
    char* end = PutFieldI(line + 3, c[0], w);
    ASSERT_EQ(end, line + 3 + std::max(w, 0)) << c[0] << " w " << w;
    EXPECT_EQ(std::string(line + 3, static_cast<size_t>(std::max(w, 0))), FieldI(c[0], w)) << c[0] << " w " << w;
    EXPECT_EQ(line[3 + std::max(w, 0)], '#');
  }
  // Fields put one after the other make the line the string forms make.
  char line[64];
  // The inner call runs first and returns column 5, where the outer one writes "   3". No
  // separator is added, so spacing comes from the widths alone.
  char* at = PutFieldI(PutFieldI(line, 90601, 5), 3, 4);
  // Three fields of 13 bring the line to 5 + 4 + 39 = 48 characters, within the 64 available. The
  // fields carry no terminator, so one must be stored at the final position before the line is
  // read as a C string.
  for (double v : {1.5, -2.25e-7, 0.0}) at = PutFieldE(at, v, 13, 5);
  *at = '\0';
  EXPECT_STREQ(line, (FieldI(90601, 5) + FieldI(3, 4) + FieldE(1.5, 13, 5) + FieldE(-2.25e-7, 13, 5) +
                      FieldE(0.0, 13, 5)).c_str());
}

}  // namespace
