// Stand-ins for the readers that later work builds (see ResultPending.h): the stress and field
// readers refuse, so no half-built result is ever shown; the reactions stay 0.
#include "results/ResultPending.h"

int ReadThermal() { return 0; }
int ReadSeepage() { return 0; }
int ReadElectric() { return 0; }
int ReadForceBalance(int) { return 1; }
