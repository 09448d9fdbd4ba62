// The "*TITLE" block of the analysis input file with its "*CONTROL" lines.
#include <cstring>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "analysis/InputFile.h"
#include "shell/Settings.h"

namespace {

// One stored text as one line: bounded by its area, and cut at a line end so that a damaged
// record read from a project can never add lines of its own.
int WriteTextLine(FILE* file, const char* area, std::size_t areaSize) {
  std::size_t n = strnlen(area, areaSize);
  for (std::size_t i = 0; i < n; ++i) {
    if (area[i] == '\n' || area[i] == '\r') {
      n = i;
      break;
    }
  }
  std::fwrite(area, 1, n, file);
  std::fputc('\n', file);
  std::fflush(file);
  return std::ferror(file) ? 0 : 1;
}

// The title goes in as its own line when the engine would see it as a title line: not blank,
// and not beginning with "*" (which would open a section).
int TitleLineWanted(const char* title, std::size_t size) {
  std::size_t n = strnlen(title, size);
  for (std::size_t i = 0; i < n; ++i) {
    char c = title[i];
    if (c == '\n' || c == '\r') return 0;
    if (c >= '#' && c <= 'z') return c != '*';
  }
  return 0;
}

}  // namespace

int WriteControlSection(FILE* file) {
  if (!file) return 0;
  int ok = WriteTextLine(file, ControlRecord.ControlText, sizeof ControlRecord.ControlText);
  switch (AnalysisType) {
    case AnalysisFrequency:
    case AnalysisBuckling:
    case AnalysisDynamic:
    case AnalysisThermal:
    case AnalysisNonlinear:
      ok &= WriteTextLine(file, ControlRecord.ContinuationText,
                          sizeof ControlRecord.ContinuationText);
      break;
    case AnalysisSpectrum:
      ok &= WriteTextLine(file, ControlRecord.SpectrumText, sizeof ControlRecord.SpectrumText);
      break;
    default:
      break;   // static, dynamic stress, seepage and electric have no continuation
  }
  return ok;
}

int WriteTitleSection(FILE* file) {
  if (!file) return 0;
  std::fprintf(file, "*TITLE\n");
  std::fflush(file);
  std::fprintf(file, "%d\n", UnitSystem);
  std::fflush(file);
  int ok = std::ferror(file) ? 0 : 1;
  if (TitleLineWanted(ControlRecord.TitleText, MaxTitleLength))
    ok &= WriteTextLine(file, ControlRecord.TitleText, MaxTitleLength);
  ok &= WriteControlSection(file);
  std::fprintf(file, "*CSYS\n0\n");
  std::fflush(file);
  return ok && !std::ferror(file) ? 1 : 0;
}
