// The desktop backend of the user-interface layer on Qt 6 Widgets. The program reaches it only
// through platform/ui/ui.h: StartUi chooses it when a display is available. Nothing outside
// platform/qt includes Qt; this header is free of Qt types.
#pragma once

#include "platform/qt/qt_testing.h"
#include "platform/ui/backend.h"

namespace ui {

// The one instance of the Qt backend.
Backend* QtDesktopBackend();
// Registers the Qt backend with the layer (StartUi then uses it when a display is available).
// Linking the library in whole registers it too; calling this makes sure of it.
int UseQtBackend();

}  // namespace ui
