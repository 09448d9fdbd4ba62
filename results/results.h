// What the rest of the program uses of the result display.
#pragma once

#include "results/ResultPending.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
