// The dimension state of the model and the reset of the shared result command state.
#include "results/ResultCommandPending.h"

#include <cmath>
#include <cstdio>

#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

int ModelDimensionStateOf()
{
    if (SolidCount > 0)
        return 4;
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
        if (std::fabs(KeyPointTable[k].Z) > 1e-5f)
            return 4;
    return 3;
}

void ResetResultCommandPending()
{
    ResetAnimation();
}
