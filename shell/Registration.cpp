#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "properties/properties.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterAnalysisCommands();
  RegisterBcLoadActions();
  return 1;
}
