// Services of the engine shell that the solver parts call: block files, text units, status
// lines and progress. Declared here until the engine's own headers carry them.
#pragma once

#include <cstdint>

int OpenBlockFile(const char* name, int unit, int& errorFlag);
void WriteBlock(int unit, const void* data, int64_t position, int64_t bytes);
void ReadBlock(int unit, void* data, int64_t position, int64_t bytes);
void CloseBlockFile(int unit);
void DeleteBlockFile(const char* name);

void StartProgress(int n);
void StepProgress();
void ShowStatusLine(const char* text, int length, int row, int column, int colour, int font);
void ReportAnalysisError();

// One line (without its end) to a text unit: 8 the sizing file, 11 the listing.
void WriteUnitLine(int unit, const char* text);
