// Entry point of qzana, the analysis engine.
#include <cstdio>

int main(int, char**) {
  std::printf("qzana: the analysis engine is not built yet.\n");
  return 0;
}
