// Entry point of Qel, the interactive pre- and post-processor.
#include "analysis/analysis.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  RegisterAnalysisCommands();
  return WinMain(argc, argv);
}
