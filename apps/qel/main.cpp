// Entry point of Qel, the interactive pre- and post-processor.
#include "shell/shell.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
