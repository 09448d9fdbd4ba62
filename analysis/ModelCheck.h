// The model check before an analysis runs.
#pragma once

// 1 when the analysis of the given AnalysisType code may go on, 0 after a hint box.
int AnalysisCheck(int code);
