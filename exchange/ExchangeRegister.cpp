// Connects the data exchange to the services of the shell.
#include "exchange/Exchange.h"
#include "graphics/GraphicsServices.h"
#include "shell/shell.h"

namespace {

// A project closed: the FEMAP tables and the IGES spline data of its model go.
int CloseImportedModels()
{
    CloseFemapModel();
    FreeIgesModel();
    return 1;
}

} // namespace

int RegisterExchangeActions()
{
    ProjectServices.ImportDxf = ImportDxf;
    ProjectServices.ImportIges = ImportIges;
    ProjectServices.ImportNeutralFile = ImportNeutralFile;
    ProjectServices.CloseImportedModel = CloseImportedModels;
    ProjectServices.SaveAsNeutral = SaveAsNeutral;
    // Every reader of FemapLinkMode reads the one project word.
    ProjectServices.FemapLinkMode = FemapLinkMode;
    GraphicsServices.FemapLinkMode = FemapLinkMode;
    return RegisterFemapProjectFiles() & RegisterIgesProjectFiles();
}
