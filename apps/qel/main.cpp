// Entry point of Qel, the interactive pre- and post-processor.
#include <cstdio>

int main(int, char**) {
  std::printf("Qel: the start-up of the main window is not built yet.\n");
  return 0;
}
