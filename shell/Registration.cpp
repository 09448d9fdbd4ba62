#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "mesh/mesh.h"
#include "shell/ProjectCommands.h"
#include "properties/properties.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  RegisterBcLoadActions();
  RegisterMeshCommands();
  return 1;
}
