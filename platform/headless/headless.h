// The headless backend of the user-interface layer: no screen, scripted answers, everything
// recorded. The program reaches it only through platform/ui/ui.h (script lines, record); this
// header gives the fixed screen it pretends to have.
#pragma once

#include "platform/ui/ui.h"

namespace ui {

// The desktop work area the headless backend reports (GetScreenMetrics).
constexpr int HeadlessWorkWidth = 1280;
constexpr int HeadlessWorkHeight = 960;

}  // namespace ui
