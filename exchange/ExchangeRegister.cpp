// Connects the data exchange to the services of the shell.
#include "exchange/Exchange.h"
#include "geometry/History.h"
#include "properties/BcMenus.h"
#include "properties/MaterialServices.h"
#include "shell/shell.h"

int RegisterExchangeActions()
{
    ProjectServices.ImportDxf = ImportDxf;
    ProjectServices.ImportIges = ImportIges;
    ProjectServices.ImportNeutralFile = ImportNeutralFile;
    ProjectServices.CloseImportedModel = CloseFemapModel;
    // The editing commands of a FEMAP model answer with the notice.
    HistoryServices.FemapModeNotice = FemapModeNotice;
    MaterialServices.FemapModeNotice = FemapModeNotice;
    return RegisterFemapProjectFiles();
}
