// What the rest of the program uses of the result display.
#pragma once

#include "results/Animation.h"
#include "results/BeamBoxes.h"
#include "results/ContourColour.h"
#include "results/Legend.h"
#include "results/NodePicking.h"
#include "results/PlotPipeline.h"
#include "results/Presentation.h"
#include "results/ResultCommandPending.h"
#include "results/ResultCommands.h"
#include "results/FieldResults.h"
#include "results/ResultQuestions.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"
#include "results/XyGraphs.h"
