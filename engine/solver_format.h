// Listing field formats of the engine: Iw, Ew.d and Fw.d, right-aligned in w columns.
#pragma once

#include <string>

// Ew.d: "0." then d digits, "E", sign and two exponent digits (three digits without the "E"
// beyond 99); w asterisks when the value does not fit.
std::string FieldE(double value, int w, int d);
// Iw: integer right-aligned in w columns (asterisks when too wide).
std::string FieldI(long long value, int w);
// Fw.d: fixed form with d decimals (asterisks when too wide).
std::string FieldF(double value, int w, int d);
