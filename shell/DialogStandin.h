// Former home of the data-entry dialog globals; sources written against it keep compiling.
// New code includes shell/Dialogs.h (or shell/shell.h).
#pragma once

#include "shell/Dialogs.h"
