#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "properties/Material.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterAnalysisCommands();
  RegisterMaterialActions();
  return 1;
}
