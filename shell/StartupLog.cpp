/*
 * Keeps the start-up steps in call order in one shared list and passes each to the UI record.
 */
#include "shell/StartupLog.h"

#include "platform/ui/ui.h"

namespace {
std::vector<std::string> Steps;
}

void ResetStartupLog() { Steps.clear(); }

void LogStartupStep(const char* step) {
  Steps.emplace_back(step);
  std::string note = std::string("start-up: ") + step;
  ui::RecordNote(note.c_str());
}

const std::vector<std::string>& StartupLog() { return Steps; }
