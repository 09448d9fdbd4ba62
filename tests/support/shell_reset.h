// The shell's services back to their start: command line, dialog fields, messages, settings,
// the dispatcher's executors and menu handlers, message tables, PROCESS panels and menu actions.
// For fixtures that start the program, or parts of it, afresh in one test process.
#pragma once

#include "shell/shell.h"

namespace testsupport {

inline void ResetShellServices() {
  ResetCommandLine();
  ResetDialogFields();
  ResetMessageList();
  ResetSettings();
  ResetKeywordExecutors();
  ResetMenuHandlers();
  ResetMessageTables();
  ResetProcessPanels();
  ResetMenuActions();
}

}  // namespace testsupport
