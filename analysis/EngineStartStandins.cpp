// Stand-ins for the model check's choices, which the engine start clears. Each owner deletes its
// own here when the real one lands.
#include "analysis/EngineStart.h"

int32_t ModelCheckStage = 0;
int32_t SoftSpringChosen = 0;
