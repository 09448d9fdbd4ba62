#include "shell/Registration.h"

#include "geometry/History.h"
#include "properties/properties.h"

int RegisterProgramActions() {
  RegisterHistoryActions();
  RegisterBcLoadActions();
  return 1;
}
