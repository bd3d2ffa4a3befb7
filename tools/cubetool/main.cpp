// cubetool: the cube-file calculator (a dialogue on standard input).
#include <cstdio>

#include "cubetool.h"
#include "sys/stop.h"

int main() {
  try {
    mrv::cubetool();
  } catch (const mrv::ErrorEnd& e) {
    std::fflush(stdout);
    return e.status;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
