#include "shell/Registration.h"

#include "geometry/History.h"
#include "graphics/GraphicsServices.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterGraphicsActions();
  return 1;
}
