// Entry point of qzana, the analysis engine.
#include "engine/engine.h"

int main(int argc, char** argv) { return QzanaMain(argc, argv); }
