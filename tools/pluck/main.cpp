// pluck file [file ...]: the marked blocks of each file, in order, on
// standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pluck.h"
#include "util/input/cmdline.h"

int main(int argc, char** argv) {
  mrv::setcmd(argc, argv);
  if (argc < 2) {
    std::fputs(" Usage: pluck file [file ...]\n", stderr);
    return 1;
  }
  for (int k = 1; k < argc; ++k) {
    // The whole name: a name cut to a fixed length could open another file.
    std::string name = mrv::getcmc(k);
    std::FILE* in = std::fopen(name.c_str(), "r");
    if (in == nullptr) {
      std::fprintf(stderr, "pluck: cannot open file %s: %s\n", name.c_str(), std::strerror(errno));
      return 1;
    }
    std::fprintf(stderr, "Processing file %s\n", name.c_str());
    mrv::pluck(in, stdout);
    bool bad = std::ferror(in) != 0;
    std::fclose(in);
    if (bad) {
      std::fprintf(stderr, "pluck: error reading file %s\n", name.c_str());
      return 1;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
