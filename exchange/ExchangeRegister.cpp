// Connects the data exchange to the services of the shell.
#include "exchange/Exchange.h"
#include "graphics/GraphicsServices.h"
#include "shell/shell.h"

int RegisterExchangeActions()
{
    ProjectServices.ImportDxf = ImportDxf;
    ProjectServices.ImportIges = ImportIges;
    ProjectServices.ImportNeutralFile = ImportNeutralFile;
    ProjectServices.CloseImportedModel = CloseFemapModel;
    ProjectServices.SaveAsNeutral = SaveAsNeutral;
    // Every reader of FemapLinkMode reads the one project word.
    ProjectServices.FemapLinkMode = FemapLinkMode;
    GraphicsServices.FemapLinkMode = FemapLinkMode;
    return RegisterFemapProjectFiles();
}
