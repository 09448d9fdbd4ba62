// The analysis control record, the chosen analysis and the input-file mode: the state that the
// analysis commands fill and the input file writer reads.
#pragma once

#include <cstddef>
#include <cstdint>

// Codes of `AnalysisType` (the engine's MODEX uses 0 to 8 with the same meanings).
enum AnalysisCode : int16_t {
  AnalysisNone = -1,
  AnalysisStatic = 0,
  AnalysisFrequency = 1,
  AnalysisBuckling = 2,
  AnalysisDynamic = 3,
  AnalysisSpectrum = 4,
  AnalysisThermal = 5,
  AnalysisElectric = 6,
  AnalysisSeepage = 7,
  AnalysisDynaStress = 8,
  AnalysisTitleOnly = 12,
  AnalysisNonlinear = 13,
};

constexpr int ControlTextSize = 200;
constexpr int TitleTextSize = 100;
constexpr int FirstControlWord = 176;
constexpr int LastControlWord = 229;

// 920 bytes, saved raw with the project, so the field order is the file's. Word n lies at byte
// 4n; words marked f32 hold single-precision values, the rest signed 32-bit integers.
struct ControlRecordData {
  char ControlText[ControlTextSize];        // 0-199: the "*CONTROL" line of the last command
  char ContinuationText[ControlTextSize];   // 200-399: frequency, buckling, dynamic, thermal,
                                            //          nonlinear static
  // 400-499: no analysis command writes here, so the problem title lives here: it survives the
  // next analysis command and is saved with the project.
  char TitleText[TitleTextSize];
  char SpectrumText[ControlTextSize];       // 500-699: response spectrum continuation
  int32_t Reserved175;                      // 700-703
  int32_t StaticSetUp;                      // 176
  int32_t NonlinearSetUp;                   // 177
  int32_t BucklingSetUp;                    // 178
  int32_t FrequencySetUp;                   // 179
  int32_t DynamicSetUp;                     // 180
  int32_t DynaStressSetUp;                  // 181
  int32_t SpectrumSetUp;                    // 182
  int32_t ThermalSetUp;                     // 183
  int32_t ElectricSetUp;                    // 184
  int32_t SeepageSetUp;                     // 185
  int32_t Unused186;                        // 186
  int32_t AnalysisWord;                     // 187: as AnalysisType
  int32_t StressFlag;                       // 188: 1 compute stresses
  int32_t PrintFlag;                        // 189: 1 print details
  int32_t PDeltaFlag;                       // 190
  int32_t StiffeningFlag;                   // 191
  int32_t HeatCoupling;                     // 192
  int32_t HeatStep;                         // 193
  int32_t OutsideFlag;                      // 194: always 0 in the program's own flow
  int32_t SoftSpring;                       // 195
  float SoftSpringValue;                    // 196 f32
  int32_t MaterialNonlinear;                // 197
  int32_t GeometricNonlinear;               // 198
  int32_t LoadSteps;                        // 199
  int32_t Refinements;                      // 200
  int32_t NonlinearIterations;              // 201
  float NonlinearTolerance;                 // 202 f32
  float NonlinearStartTime;                 // 203 f32
  float NonlinearEndTime;                   // 204 f32
  int32_t HeatTimeSteps;                    // 205
  int32_t VoltageCombine;                   // 206
  int32_t TemperatureCurve;                 // 207
  int32_t RadiationFlag;                    // 208
  int32_t HeatIterations;                   // 209
  float HeatTolerance;                      // 210 f32
  float HeatTimeIncrement;                  // 211 f32
  int32_t Eigenvalues;                      // 212
  int32_t EigenIterations;                  // 213: frequency and buckling
  float EigenTolerance;                     // 214 f32: frequency and buckling
  int32_t ShiftFlag;                        // 215
  float ShiftValue;                         // 216 f32
  int32_t ModePrint;                        // 217: 1 print mode shapes
  float DynamicStartTime;                   // 218 f32
  float DynamicEndTime;                     // 219 f32
  int32_t DynamicSteps;                     // 220
  float DampingAlpha;                       // 221 f32
  float DampingBeta;                        // 222 f32
  int32_t StressStep;                       // 223
  int32_t SpectrumModes;                    // 224
  float ModalDamping;                       // 225 f32
  float BaseFactorX;                        // 226 f32
  float BaseFactorY;                        // 227 f32
  float BaseFactorZ;                        // 228 f32
  int32_t BaseMotionType;                   // 229: 0 acceleration, 1 velocity, 2 displacement
};
static_assert(sizeof(ControlRecordData) == 920, "ControlRecord is 920 bytes on file");
static_assert(offsetof(ControlRecordData, TitleText) == 400);
static_assert(offsetof(ControlRecordData, SpectrumText) == 500);
static_assert(offsetof(ControlRecordData, StaticSetUp) == 4 * 176);
static_assert(offsetof(ControlRecordData, SoftSpringValue) == 4 * 196);
static_assert(offsetof(ControlRecordData, ModePrint) == 4 * 217);
static_assert(offsetof(ControlRecordData, BaseMotionType) == 4 * 229);

extern ControlRecordData ControlRecord;
extern int16_t AnalysisType;   // AnalysisCode; -1 before any analysis was chosen
// 0 write a new input file, 1 the project came from its ".QEL" file, 2 the model was rebuilt
// from it and that file is used unchanged.
extern int InputFileMode;

// New and closed projects, tests: the record zeroed and AnalysisType -1 (InputFileMode is the
// project dialog's to set).
void ResetControlRecord();

// Word n (176 to 229) of the record as an integer or as f32; 0 for a number outside the words.
int32_t ControlWord(int n);
float ControlWordFloat(int n);

// The analysis's name ("Static", ..., "Nonlinear"); an empty text for a code without one.
// Always 1.
int AnalysisTypeName(int code, char* text, int size);
