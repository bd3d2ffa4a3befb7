#include "util/print/tstamp.h"

#include <sys/resource.h>

#include <cstdio>

#include "util/print/strout.h"

namespace mrv {

namespace {

real8 seconds(int Who) {
  struct rusage ru;
  getrusage(Who, &ru);
  return static_cast<real8>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         1e-6 * static_cast<real8>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

}  // namespace

real8 cputim(int) { return seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN); }

void tstamp(int Level, std::string_view Label) {
  if (IOp(33) < Level) return;
  int n = linend(Label);
  std::printf(" %.*s  CPU %10.2f s\n", n, Label.data(), cputim(0));
}

void prttim(std::FILE* Out, real8 CPU0) {
  real8 t = cputim(0) - CPU0;
  if (t < 0) t = 0;
  long whole = static_cast<long>(t);
  int days = static_cast<int>(whole / 86400);
  int hours = static_cast<int>(whole % 86400 / 3600);
  int minutes = static_cast<int>(whole % 3600 / 60);
  real8 seconds = t - static_cast<real8>(whole - whole % 60);
  std::fprintf(Out, " Job cpu time: %3d days %2d hours %2d minutes %4.1f seconds.\n", days, hours, minutes, seconds);
}

}  // namespace mrv
