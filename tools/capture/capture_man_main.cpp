// Writes the manual page quenvarra-capture(1) to the file named by its first argument; the
// build runs it, so the installed page always matches the tool's option table.
#include <cstdio>
#include <fstream>

#include "capture_man.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT VERSION\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << capture_man_page(argv[2]);
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
