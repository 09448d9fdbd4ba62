// The stand-ins of the result displays that later work builds (see ResultCommandPending.h).
#include "results/ResultCommandPending.h"

#include <cmath>
#include <cstdio>

#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

namespace {

int NotAvailable(const char* what)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s is not available in this version.", what);
    ResultPrint(line);
    return 0;
}

} // namespace

int ModelDimensionStateOf()
{
    if (SolidCount > 0)
        return 4;
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
        if (std::fabs(KeyPointTable[k].Z) > 1e-5f)
            return 4;
    return 3;
}

int ListResultsCommand() { return NotAvailable("The result list"); }

void ResetResultCommandPending()
{
    ResetAnimation();
}
