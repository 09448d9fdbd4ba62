// Stand-ins for the constraint writer's counts, which the sizing file reads. The owner deletes
// them here when the real ones land.
#include "analysis/EngineStart.h"

int32_t DofPerNode = 0;
int32_t ConstrainedDofCount = 0;
