// Stand-ins for engine shell services that the solver needs before the shell lands.
// Only what the solver's tests use; replaced by the shell's own versions at merge.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/solver_services.h"

namespace {
FILE* StandInUnits[64];
}

int OpenBlockFile(const char* name, int unit, int& errorFlag) {
  errorFlag = 1;
  if (unit < 0 || unit >= 64) return 0;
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
