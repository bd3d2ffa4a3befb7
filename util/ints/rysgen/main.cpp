// rysgen RYSFILE BOYSFILE: writes the Chebyshev expansions of the Rys rules
// of 1 to RysMax roots (ryscheb), which rpolx.cpp holds built in
// (RysTab[N]), and the Boys function's table (boysmake), which erios.cpp
// holds built in (BoysTab), as C++ arrays of exact hexadecimal literals.
// Each file is written beside and renamed into place, so a failed run
// leaves no half-written table.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "util/ints/erios.h"
#include "util/ints/rpolx.h"

namespace {

// C as the array Name of exact hexadecimal literals, four to a line.
void lits(std::FILE* F, const char* Name, const std::vector<double>& C) {
  std::fprintf(F, "static constexpr double %s[%zu] = {\n", Name, C.size());
  for (std::size_t i = 0; i < C.size(); ++i) std::fprintf(F, "%a,%c", C[i], i % 4 == 3 ? '\n' : ' ');
  std::fprintf(F, "};\n");
}

// Writes File through Body; false (the reason said) when it could not.
bool table(const std::string& File, const std::function<void(std::FILE*)>& Body) {
  const std::string tmp = File + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    std::perror(tmp.c_str());
    return false;
  }
  Body(f);
  const bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad || std::rename(tmp.c_str(), File.c_str()) != 0) {
    std::perror(File.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rysgen RYSFILE BOYSFILE\n");
    return 2;
  }
  const bool rys = table(argv[1], [](std::FILE* f) {
    std::fprintf(f, "// Made by rysgen when the suite is built: the Chebyshev expansions of the\n"
                    "// N-root Rys rules (ryscheb), exact to the bit.\n");
    for (int n = 1; n <= mrv::RysMax; ++n) lits(f, ("RysTab" + std::to_string(n)).c_str(), mrv::ryscheb(n));
    std::fprintf(f, "static constexpr const double* RysTab[%d] = {nullptr", mrv::RysMax + 1);
    for (int n = 1; n <= mrv::RysMax; ++n) std::fprintf(f, ", RysTab%d", n);
    std::fprintf(f, "};\n");
  });
  const bool boys = rys && table(argv[2], [](std::FILE* f) {
    std::fprintf(f, "// Made by rysgen when the suite is built: the Boys function's table\n"
                    "// (boysmake), exact to the bit.\n");
    lits(f, "BoysTab", mrv::boysmake());
  });
  return rys && boys ? 0 : 1;
}
