// The steps the start-up has taken, in order (what tests and the record compare).
#pragma once

#include <string>
#include <vector>

void ResetStartupLog();
void LogStartupStep(const char* step);
const std::vector<std::string>& StartupLog();
