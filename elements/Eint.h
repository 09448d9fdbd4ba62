// Private helpers of the element library (not for the rest of the program).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "elements/elements.h"

// Column-major 1-based access: A(i, j) of leading dimension ld.
inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

// Byte helpers for raw little-endian records. On a little-endian host the bytes are the value's
// own, so they are copied as they are; elsewhere they are put together byte by byte.
inline void PutI32(unsigned char* p, int32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    for (int i = 0; i < 4; i++) p[i] = (unsigned char)((uint32_t)v >> (8 * i));
  }
}
inline void PutF64(unsigned char* p, double v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 8);
  } else {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    for (int i = 0; i < 8; i++) p[i] = (unsigned char)(b >> (8 * i));
  }
}
inline int32_t GetI32(const unsigned char* p) {
  uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 4);
  } else {
    for (int i = 0; i < 4; i++) v |= (uint32_t)p[i] << (8 * i);
  }
  return (int32_t)v;
}
inline double GetF64(const unsigned char* p) {
  uint64_t b = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&b, p, 8);
  } else {
    for (int i = 0; i < 8; i++) b |= (uint64_t)p[i] << (8 * i);
  }
  double v;
  std::memcpy(&v, &b, 8);
  return v;
}

// Shared warnings of the element routines.
void WarnZeroStiffness(int nel);
void WarnZeroJacobian(int nel);

// Whether a case slot has temperatures / whether masses are asked for.
inline int CaseHasTemperature(int lc) {
  return lc >= 1 && lc <= MaxElementLoadCases && ElementControl.CaseTemperature[lc] != 0;
}
inline int MassesWanted() {
  int m = ElementControl.Modex;
  return m == 1 || m == 3 || m == 4 || ElementControl.BodyLoads != 0;
}
inline int ReformulatedPass() { return ElementControl.Ipstf == 1 && ElementControl.FirstCaseIndex == 2; }

// Writes only the element number and the type of the element's ".EIN" record (8 bytes).
void WriteElementInfoHead(int nel, int type);

// Adds CurrentElement.Force[1..nd] (global directions) to F at the element's equations, turned
// to the nodal systems of its nodes.
void AddInternalForce(double* F, int nd);

// The nine axis values of the element's ".EIN" record (T by columns): 1 when the record is the
// element's own.
int ReadElementInfoAxes(int nel, double* T);

// The eight section stresses of each beam end from the end forces CurrentElement.Force[1..12]
// (element axes) into NodalStress[1..16], and, with the print flag, the beam's three tables.
void BeamSectionStresses(int shape);

// Writes the record of one element's internal-mode columns to "TMP.QM6", and reads it back.
void WriteModeRecord(int nel, const double* values, int count);
int ReadModeRecord(int nel, double* values, int count);

// The beam's member-load record of a case slot (".PRE"): 1 when it exists and is flagged.
int ReadBeamMemberLoads(int nel, int lc, int codes[2], double p[4]);
