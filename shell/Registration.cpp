#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterAnalysisCommands();
  return 1;
}
