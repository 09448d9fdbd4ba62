#include "shell/Registration.h"

#include "geometry/History.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  return 1;
}
