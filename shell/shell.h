// What the rest of the program uses of the application shell.
#pragma once

#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/StartupLog.h"
#include "shell/Tables.h"
#include "shell/Registration.h"
