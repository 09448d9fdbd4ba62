// Stand-ins for counts that the section writers and the model check own: the sizing file
// reads them and the engine start clears the check's two. Each owner deletes its own here
// when the real one lands.
#include "analysis/EngineStart.h"

int32_t DofPerNode = 0;
int32_t ConstrainedDofCount = 0;
int32_t SpringElementCount = 0;
int32_t MassElementCount = 0;
int32_t GapGroupCount = 0;
int32_t ModelCheckStage = 0;
int32_t SoftSpringChosen = 0;
