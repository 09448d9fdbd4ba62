// What the rest of the program uses of the analysis set-up.
#pragma once

#include "analysis/AnalysisCommands.h"
#include "analysis/AnalysisDialogs.h"
#include "analysis/ControlRecord.h"
#include "analysis/EngineStart.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "analysis/ModelCheck.h"
#include "analysis/QelReader.h"
