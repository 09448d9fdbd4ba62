// Stand-ins for engine shell services that the solver needs before the shell lands.
// Only what the solver's tests use; replaced by the shell's own versions at merge.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/solver_services.h"
#include <cmath>
#include <cstdlib>

namespace {
// Gives the solver a small working set of engine services: numbered block files over C stdio,
// fixed-length records on top of them, listing number fields, and storage for the shared model
// tables. A unit number from 0 to 63 indexes this table of open files, so a unit must be opened
// before blocks or records move through it; a transfer on a closed unit does nothing. The record
// calls turn a record number into a byte offset and hand it to the block calls. Progress and
// status calls have empty bodies.
FILE* StandInUnits[64];
}

int OpenBlockFile(const char* name, int unit, int& errorFlag) {
  // The flag starts as failed and is cleared once the file is open, so both early returns report
  // an error.
  errorFlag = 1;
  if (unit < 0 || unit >= 64) return 0;
  // Reopening a unit closes its earlier file first; otherwise that handle would leak when the slot
  // is overwritten.
  if (StandInUnits[unit]) std::fclose(StandInUnits[unit]);
  StandInUnits[unit] = std::fopen(name, "w+b");
  if (!StandInUnits[unit]) return 0;
  errorFlag = 0;
  return 1;
}
void WriteBlock(int unit, const void* data, int64_t position, int64_t bytes) {
  if (unit < 0 || unit >= 64 || !StandInUnits[unit]) return;
  std::fseek(StandInUnits[unit], position, SEEK_SET);
  std::fwrite(data, 1, static_cast<size_t>(bytes), StandInUnits[unit]);
  std::fflush(StandInUnits[unit]);
}
void ReadBlock(int unit, void* data, int64_t position, int64_t bytes) {
  if (unit < 0 || unit >= 64 || !StandInUnits[unit]) return;
  std::fseek(StandInUnits[unit], position, SEEK_SET);
  size_t got = std::fread(data, 1, static_cast<size_t>(bytes), StandInUnits[unit]);
  // A read past the end delivers zeros for the missing tail: with 80 bytes asked and 30 present,
  // bytes 30 to 79 are cleared.
  if (got < static_cast<size_t>(bytes)) std::memset(static_cast<char*>(data) + got, 0, static_cast<size_t>(bytes) - got);
}
void CloseBlockFile(int unit) {
  if (unit < 0 || unit >= 64 || !StandInUnits[unit]) return;
  std::fclose(StandInUnits[unit]);
  StandInUnits[unit] = nullptr;
}
void DeleteBlockFile(const char* name) { std::remove(name); }
void StartProgress(int) {}
void StepProgress() {}
void ShowStatusLine(const char*, int, int, int, int, int) {}
void ReportAnalysisError() {}
void WriteUnitLine(int, const char*) {}
int ErrorFlag = 0;

// Listing fields.


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::string Fit(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}
}  // namespace

std::string FieldE(double value, int w, int d) {
  if (!std::isfinite(value)) return Fit(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"), w);
  // With d held to 1..30 the %e text is at most 36 characters and fits the 64-byte buffer.
  if (d < 1) d = 1;
  if (d > 30) d = 30;
  int exponent = 0;
  if (value != 0.0) {
    // Round to d significant digits first, so 0.99995 becomes 0.1000E+01 and not 0.10000E+00.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(value));
    // buf = "D.DDDDe+XX"
    char* e = std::strchr(buf, 'e');
    // printf puts one digit before the point and the field puts none, so the exponent grows by
    // one: 12.34 with d = 4 is printed as 1.234e+01 and becomes 0.1234E+02.
    exponent = std::atoi(e + 1) + 1;
    *e = '\0';
    std::string digits;
    for (char* p = buf; *p; ++p)
      if (*p != '.') digits += *p;
    std::string s = value < 0 ? "-0." : "0.";
    s += digits;
    char ex[16];
    if (std::abs(exponent) <= 99)
      std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    else
      std::snprintf(ex, sizeof ex, "%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    s += ex;
    return Fit(s, w);
  }
  std::string s = "0.";
  s += std::string(static_cast<size_t>(d), '0');
  s += "E+00";
  return Fit(s, w);
}

std::string FieldI(long long value, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", value);
  return Fit(buf, w);
}

std::string FieldF(double value, int w, int d) {
  char buf[512];
  if (!std::isfinite(value) || std::fabs(value) > 1e300) return std::string(static_cast<size_t>(w), '*');
  std::snprintf(buf, sizeof buf, "%.*f", d, value);
  return Fit(buf, w);
}

// Model tables and the end of the run.
#include "engine/Input.h"
AnalysisControlRecord AnalysisControl;
ModelCountsRecord ModelCounts;
EngineElementGroupRecord EngineElementGroups[MaxElementGroups + 1];
MultipointSetRecord MultipointSets[MaxMultipointSets + 1];
void ReadDiskSpace(int& a, int& b, int& free) {
  a = 1;
  b = 1;
  free = 100000;
}
// Ends the run by exception, so it does not return to its caller and a handler further up takes
// over.
void EndOfRun() { throw EngineRunEnd{}; }
LoadCaseControlRecord LoadCaseControl;
DynamicControlRecord DynamicControl;
FrequencyControlRecord FrequencyControl;
InitialConditionCountsRecord InitialConditionCounts;
LoadCaseControlRecord* StandInLoadCases = &LoadCaseControl;
LoadReaderHooksRecord LoadReaderHooks;
LoadPresenceRecord LoadPresence;
InputLineStateRecord InputLineState;
InputArraysRecord InputArrays;
namespace {
int StandInRecordLength[64];
}
int OpenDirectUnit(int unit, const char* name, int recordLength) {
  int err = 0;
  OpenBlockFile(name, unit, err);
  StandInRecordLength[unit] = recordLength;
  return err == 0;
}
int WriteRecord(int unit, int64_t record, const void* data, int64_t bytes) {
  if (unit < 0 || unit >= 64 || !StandInUnits[unit] || record < 1 || bytes > StandInRecordLength[unit]) return 0;
  // Records are numbered from 1: with length 80, record 3 starts at byte 160. A shorter write
  // leaves the rest of its slot as it was.
  WriteBlock(unit, data, (record - 1) * StandInRecordLength[unit], bytes);
  return 1;
}
int ReadRecord(int unit, int64_t record, void* data, int64_t bytes) {
  // A result of 1 means the request was valid, not that the record was ever written; past the end
  // of the file the buffer comes back as zeros.
  if (unit < 0 || unit >= 64 || !StandInUnits[unit] || record < 1 || bytes > StandInRecordLength[unit]) return 0;
  ReadBlock(unit, data, (record - 1) * StandInRecordLength[unit], bytes);
  return 1;
}
void TransformNodalVector(int, const double*, int, double* T) {
  // Indices 0, 4 and 8 are the diagonal of a 3 x 3 matrix, so T becomes the identity whatever the
  // other arguments are.
  for (int i = 0; i < 9; ++i) T[i] = (i % 4 == 0) ? 1.0 : 0.0;
}
ProblemSizesRecord ProblemSizes;
double PropertyPool[PropertyPoolSize + 1];
int32_t PropertyFirst[MaxPropertySets + 1];
int32_t PropertyCount[MaxPropertySets + 1];
