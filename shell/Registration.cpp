#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  return 1;
}
