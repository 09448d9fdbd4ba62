#include "shell/Registration.h"

#include "geometry/History.h"
#include "shell/ProjectCommands.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterProjectActions();
  return 1;
}
