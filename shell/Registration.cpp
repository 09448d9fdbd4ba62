#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "results/PlotPipeline.h"
#include "shell/ProjectCommands.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  RegisterPlotActions();
  return 1;
}
