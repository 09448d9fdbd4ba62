#include "shell/Registration.h"

#include "analysis/analysis.h"
#include "exchange/Exchange.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "listings/Listings.h"
#include "mesh/mesh.h"
#include "results/PlotPipeline.h"
#include "shell/MenuBar.h"
#include "shell/ProjectCommands.h"
#include "shell/UnitSystems.h"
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
  RegisterUnitSystems();
  RegisterExchangeActions();
  RegisterMenuBarActions();   // after the graphics area: the View menu ids are taken over
  RegisterListingActions();
  return 1;
}
