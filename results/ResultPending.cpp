// Stand-ins for the readers that later work builds (see ResultPending.h): the stress and field
// readers refuse, so no half-built result is ever shown; the reactions say they are not read.
#include "results/ResultPending.h"

#include "results/ResultServices.h"

int ReadThermal() { return 0; }
int ReadSeepage() { return 0; }
int ReadElectric() { return 0; }
int ReadForceBalance(int)
{
    // The listing's reactions are not read yet: slots 11 to 16 stay empty, and the user is told
    // so rather than shown zero reactions as if they had been read.
    ResultPrint("The reactions are not available.");
    return 0;
}
