// rysgen FILE: writes the Chebyshev expansions of the Rys rules of 1 to
// RysMax roots (ryscheb) as C++ arrays of exact hexadecimal literals, which
// rpolx.cpp holds built in (RysTab[N]).  The file is written beside and
// renamed into place, so a failed run leaves no half-written table.
#include <cstdio>
#include <string>
#include <vector>

#include "util/ints/rpolx.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rysgen FILE\n");
    return 2;
  }
  const std::string out = argv[1], tmp = out + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    std::perror(tmp.c_str());
    return 1;
  }
  std::fprintf(f, "// Made by rysgen when the suite is built: the Chebyshev expansions of the\n"
                  "// N-root Rys rules (ryscheb), exact to the bit.\n");
  for (int n = 1; n <= mrv::RysMax; ++n) {
    const std::vector<double> c = mrv::ryscheb(n);
    std::fprintf(f, "static constexpr double RysTab%d[%zu] = {\n", n, c.size());
    for (std::size_t i = 0; i < c.size(); ++i) std::fprintf(f, "%a,%c", c[i], i % 4 == 3 ? '\n' : ' ');
    std::fprintf(f, "};\n");
  }
  std::fprintf(f, "static constexpr const double* RysTab[%d] = {nullptr", mrv::RysMax + 1);
  for (int n = 1; n <= mrv::RysMax; ++n) std::fprintf(f, ", RysTab%d", n);
  std::fprintf(f, "};\n");
  const bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::perror(out.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
