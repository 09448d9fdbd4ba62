// Stand-ins for services of areas that have not landed yet (see Pending.h).
#include "shell/Pending.h"

#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"



int Pause(int milliseconds) {
  os::SleepMillis(milliseconds);
  return 1;
}


int ResetGeometryCounts() {
  KeyPointCount = 0;
  CurveCount = 0;
  LoopCount = 0;
  SurfaceCount = 0;
  SolidCount = 0;
  FeatureCount = 0;
  VolumeCount = 0;
  return 1;
}
