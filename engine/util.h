// Engine vector and matrix utilities and the listing's number fields.
//
// Vectors are passed as a pointer to their first value (value 1 of the 1-based vector);
// n is a 32-bit count, and n <= 0 does nothing. Nothing here allocates.
#pragma once

#include <cstdint>
#include <string>

void VonMises(double s1, double s2, double s3, double t1, double t2, double t3, double& result);
void PrintBanner(int listingUnit);
void ZeroIntegers(int32_t* a, int32_t n);
void ZeroReals(double* a, int32_t n);
// y(i) := y(i) + x(i) * s
void AddScaledVector(double* y, const double* x, double s, int32_t n);
// y(i) := x(i) * s
void ScaleVector(const double* x, double* y, double s, int32_t n);
void CopyReals(double* destination, const double* source, int32_t n);
void DotProduct(double& result, const double* x, const double* y, int32_t n);
// q(i) := a(i) / b(i) where |b(i)| > 1.0E-20 (single-precision value); other q(i) unchanged.
void DivideVectorsGuarded(double* q, const double* a, const double* b, int32_t n);
void MultiplyVectors(double* c, const double* a, const double* b, int32_t n);

// The member of the input series K, K2, INC that follows k: 1 with *next set, 0 when the series
// ends at k (K2 reached, an increment of the wrong sign, or a next member below 1). The steps are
// counted wide, so no series overflows, whatever its numbers.
int NextSeriesMember(int32_t k, int32_t k2, int32_t inc, int32_t* next);

// The shared small limit 1.0E-20 as a single-precision value widened to double.
constexpr double SmallLimit = static_cast<double>(1.0e-20f);

// Listing fields. Ew.d: "0." then d digits, "E", sign and two exponent digits, right-aligned
// in w columns (E12.4 of 12.34 is "  0.1234E+02"); an exponent beyond 99 takes three digits
// without the "E". Iw: integer right-aligned. Fw.d: fixed with d decimals. A value that does
// not fit its w columns gives w asterisks.
std::string FieldE(double value, int w, int d);
std::string FieldI(long long value, int w);
std::string FieldF(double value, int w, int d);
// The same fields written at `at`, which has room for w characters: exactly w are written
// (none when w < 1) and the end of the field is returned. Nothing is allocated and no zero
// byte is added.
char* PutFieldE(char* at, double value, int w, int d);
char* PutFieldI(char* at, long long value, int w);
