#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "shell/ProjectCommands.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  return 1;
}
