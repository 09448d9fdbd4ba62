// What the rest of the program uses of the application shell.
#pragma once

#include "shell/CommandLine.h"
#include "shell/DialogStandin.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/StartupLog.h"
#include "shell/Tables.h"
#include "shell/Registration.h"
