// What the rest of the program uses of the properties, boundary-condition and load area.
#pragma once

#include "properties/BcAdders.h"
#include "properties/BcCommands.h"
#include "properties/BcDefine.h"
#include "properties/BcMenus.h"
#include "properties/BcPlot.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "properties/Curves.h"
#include "properties/LoadCases.h"

// Binds the BC/load keywords into the dispatcher (start-up). Returns 1.
int RegisterBcLoadActions();
#include "properties/Materials.h"
