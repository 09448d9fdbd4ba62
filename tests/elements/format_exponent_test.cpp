// The element listings' exponent fields: the text put together by hand is the text the
// printf formats give, for random values of every size, digit counts and field widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "elements/elements.h"

namespace {

// The field as printf formats it from the same digits and exponent.
std::string ByPrintf(int w, int d, double v) {
  double a = std::fabs(v);
  int e = 0;
  long long digits = 0, limit = 1;
  for (int i = 0; i < d; i++) limit *= 10;
  if (a > 0.0) {
    e = static_cast<int>(std::floor(std::log10(a))) + 1;
    digits = std::llround(a / std::pow(10.0, e) * static_cast<double>(limit));
    if (digits >= limit) {
      digits /= 10;
      e += 1;
    } else if (digits < limit / 10) {
      e -= 1;
      digits = std::llround(a / std::pow(10.0, e) * static_cast<double>(limit));
    }
  }
  char frac[32], body[64], out[96];
  std::snprintf(frac, sizeof frac, "%0*lld", d, digits);
  const int ae = e < 0 ? -e : e;
  if (ae < 100)
    std::snprintf(body, sizeof body, "%s0.%sE%c%02d", v < 0 ? "-" : "", frac, e < 0 ? '-' : '+', ae);
  else
    std::snprintf(body, sizeof body, "%s0.%s%c%03d", v < 0 ? "-" : "", frac, e < 0 ? '-' : '+', ae);
  if (static_cast<int>(std::strlen(body)) > w) return std::string(static_cast<size_t>(w), '*');
  std::snprintf(out, sizeof out, "%*s", w, body);
  return out;
}

TEST(FormatExponent, SameTextAsThePrintfFormats) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-320, 305);
  const int widths[][2] = {{12, 4}, {11, 3}, {13, 5}, {14, 5}, {15, 8}, {8, 4}, {10, 1}};
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    if (i % 50 == 0) v = std::round(mantissa(rng) * 1000.0) / 1000.0;   // round values and ties
    if (i % 997 == 0) v = 0.0;
    for (const auto& wd : widths) {
      const int n = FormatExponent(buf, sizeof buf, wd[0], wd[1], v);
      ASSERT_EQ(std::string(buf), ByPrintf(wd[0], wd[1], v)) << v << " w " << wd[0] << " d " << wd[1];
      ASSERT_EQ(n, static_cast<int>(std::strlen(buf)));
    }
  }
  // A field cut to the room of the buffer, as snprintf cuts it.
  char small[6];
  EXPECT_EQ(FormatExponent(small, sizeof small, 12, 4, 12.34), 5);
  EXPECT_STREQ(small, "  0.1");
  // Not finite, and too wide: the length is still the text's.
  EXPECT_EQ(FormatExponent(buf, sizeof buf, 12, 4, std::nan("")), 12);
  EXPECT_STREQ(buf, "         NaN");
  EXPECT_EQ(FormatExponent(buf, sizeof buf, 8, 4, -1.0e200), 8);
  EXPECT_STREQ(buf, "********");
}

TEST(FormatExponent, ValuesAtTheEdgesOfEveryDecade) {
  // The decade of a value is found without the logarithm except close to a power of ten: at
  // every power the double nearest it, a few units either side of it in the last place, and
  // the values about a relative 1e-12 away, where the one way of finding it hands over to the
  // other. Both signs, the listing widths, and 1 to 15 digits.
  char buf[64];
  for (int k = -307; k <= 308; ++k) {
    const double p = std::pow(10.0, k);
    std::vector<double> values;
    double up = p, down = p;
    values.push_back(p);
    for (int i = 0; i < 4; ++i) {
      up = std::nextafter(up, HUGE_VAL);
      down = std::nextafter(down, 0.0);
      values.push_back(up);
      values.push_back(down);
    }
    for (double r : {1e-12, 1.0000001e-12, 0.9999999e-12, 1e-11, 1e-6, 5e-5, 4.9999e-5, 5.0001e-5})
      for (double x : {p * (1.0 + r), p * (1.0 - r)}) {
        values.push_back(x);
        values.push_back(std::nextafter(x, HUGE_VAL));
        values.push_back(std::nextafter(x, 0.0));
      }
    for (double a : values)
      for (double v : {a, -a})
        for (int d = 1; d <= 15; ++d) {
          const int w = d + 8;
          FormatExponent(buf, sizeof buf, w, d, v);
          ASSERT_EQ(std::string(buf), ByPrintf(w, d, v)) << std::hexfloat << v << " d " << d;
        }
  }
  // Subnormal values and the ends of the range.
  for (double v : {4.9e-324, 1.0e-320, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308})
    for (int d : {4, 5, 8}) {
      FormatExponent(buf, sizeof buf, 20, d, v);
      ASSERT_EQ(std::string(buf), ByPrintf(20, d, v)) << std::hexfloat << v << " d " << d;
    }
}

TEST(FormatExponent, IntegerFieldsAsPrintfWritesThem) {
  // A line already holding text, numbers that fit, fill and overflow their width, and a line
  // too short for the field: each as %*lld appended, cut as snprintf cuts.
  const long long values[] = {0, 7, -7, 42, 123456, -123456, 999999, 1000000, 90601,
                              -9223372036854775807LL - 1, 9223372036854775807LL};
  for (int size : {8, 16, 40})
    for (int w : {1, 6, 8, 12})
      for (long long v : values) {
        char line[40] = "ab";
        const int len = AppendInteger(line, 2, size, w, v);
        char want[80];
        std::snprintf(want, sizeof want, "ab%*lld", w, v);
        want[size - 1] = 0;
        ASSERT_STREQ(line, want) << v << " w " << w << " size " << size;
        ASSERT_EQ(len, static_cast<int>(std::strlen(want)));
      }
}

}  // namespace
