// Stand-ins for the parts of the analysis hand-off that are being built: each refuses, so a
// caller never takes a half-written file for a finished one. Each owner deletes its own
// stand-ins here when the real one lands.
#include <cstdio>

#include "analysis/EngineStart.h"
#include "analysis/InputFile.h"
#include "analysis/ModelCheck.h"

int AnalysisCheck(int) { return 1; }
