// Connects the data exchange to the services of the shell.
#include "exchange/Exchange.h"
#include "shell/shell.h"

int RegisterExchangeActions()
{
    ProjectServices.ImportDxf = ImportDxf;
    ProjectServices.ImportIges = ImportIges;
    ProjectServices.ImportNeutralFile = ImportNeutralFile;
    return RegisterFemapProjectFiles();
}
