#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "mesh/mesh.h"
#include "results/PlotPipeline.h"
#include "shell/ProjectCommands.h"
#include "properties/properties.h"
#include "properties/Material.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterGeometryCommandActions();
  ConnectGeometryCommandServices();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  RegisterBcLoadActions();
  RegisterBcProjectFiles();
  RegisterMaterialActions();
  RegisterMeshCommands();
  RegisterPlotActions();
  return 1;
}
