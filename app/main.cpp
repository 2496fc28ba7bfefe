#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr, "usage: tov drawing...\n");
  return argc > 1 ? 0 : 2;
}
