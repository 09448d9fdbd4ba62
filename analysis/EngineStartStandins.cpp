// Stand-ins for the constraint writer's counts and the model check's choices: the sizing
// file reads the first two and the engine start clears the other two. Each owner deletes its
// own here when the real one lands.
#include "analysis/EngineStart.h"

int32_t DofPerNode = 0;
int32_t ConstrainedDofCount = 0;
int32_t ModelCheckStage = 0;
int32_t SoftSpringChosen = 0;
