// The analysis control record and the chosen analysis.
#include "analysis/ControlRecord.h"

#include <cstdio>
#include <cstring>

// Holds the shared state of the chosen analysis and reads the record's numeric part by word
// number, with both readers relying on one range check.
ControlRecordData ControlRecord;
int16_t AnalysisType = AnalysisNone;
int InputFileMode = 0;

void ResetControlRecord() {
  std::memset(&ControlRecord, 0, sizeof ControlRecord);
  // Needs its own reset, because a zero here would mean AnalysisStatic.
  AnalysisType = AnalysisNone;
}

namespace {

// Word 176 starts at byte 704 and word 229 at 916, the last four of the 920 bytes; the texts
// before them stay out of reach.
const unsigned char* WordBytes(int n) {
  if (n < FirstControlWord || n > LastControlWord) return nullptr;
  return reinterpret_cast<const unsigned char*>(&ControlRecord) + 4 * n;
}

}  // namespace

int32_t ControlWord(int n) {
  const unsigned char* p = WordBytes(n);
  int32_t v = 0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

// Copies the bits without converting, so the caller must know which words are f32.
float ControlWordFloat(int n) {
  const unsigned char* p = WordBytes(n);
  float v = 0.0f;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

// A name too long for `size` is cut but still terminated.
int AnalysisTypeName(int code, char* text, int size) {
  const char* name = "";
  switch (code) {
    case AnalysisStatic: name = "Static"; break;
    case AnalysisFrequency: name = "Frequency"; break;
    case AnalysisBuckling: name = "Buckling"; break;
    case AnalysisDynamic: name = "Dynamic"; break;
    case AnalysisSpectrum: name = "Spectrum"; break;
    case AnalysisThermal: name = "Thermal"; break;
    case AnalysisElectric: name = "Electric"; break;
    case AnalysisSeepage: name = "Seepage"; break;
    case AnalysisDynaStress: name = "Stress"; break;
    case AnalysisNonlinear: name = "Nonlinear"; break;
    default: break;
  }
  if (text && size > 0) std::snprintf(text, static_cast<std::size_t>(size), "%s", name);
  return 1;
}
