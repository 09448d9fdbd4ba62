#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "shell/MenuBar.h"
#include "shell/ProjectCommands.h"
#include "shell/UnitSystems.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  RegisterUnitSystems();
  RegisterMenuBarActions();   // after the graphics area: the View menu ids are taken over
  return 1;
}
