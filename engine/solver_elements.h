// The element library and the engine's input tables in one translation unit. Both headers
// name an enum ElementGroupTypeCode and a constant MaxElementNodes (10 in both); the
// engine's are renamed while its header is read. Include this header first.
#pragma once

#include "elements/elements.h"
#define ElementGroupTypeCode EngineElementGroupTypeCode
#define MaxElementNodes EngineMaxElementNodes
#include "engine/Input.h"
#undef ElementGroupTypeCode
#undef MaxElementNodes
