/*
 * Measures the process's CPU time, its wall-clock time since start and its peak resident memory,
 * and prints them. The CPU and memory figures come from getrusage for the process and for its
 * children. The wall time comes from /proc/self/stat and the boot-time clock. tstamp prints a
 * progress line only when the print level allows it; prttim formats cputim, peakmb and walltm as
 * two day, hour, minute and second lines.
 */
#include "util/print/tstamp.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "util/print/strout.h"

namespace mrv {

namespace {

// Adds user and system time; children count only once they have been waited for.
real8 seconds(int Who) {
  struct rusage ru;
  getrusage(Who, &ru);
  return static_cast<real8>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         1e-6 * static_cast<real8>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

}  // namespace

// The int argument is not used.
real8 cputim(int) { return seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN); }

void tstamp(int Level, std::string_view Label) {
  if (IOp(33) < Level) return;
  int n = linend(Label);
  std::printf(" %.*s  CPU %10.2f s\n", n, Label.data(), cputim(0));
}

real8 walltm() {
  // Field 22 of /proc/self/stat, after the command name in parentheses:
  // the process's start in clock ticks since the boot, which the boot-time
  // clock counts from too.
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (f == nullptr) return 0.0;
  char buf[1024];
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // Ends the text so that strrchr, strchr and sscanf stop at the bytes read.
  buf[n] = '\0';
  // Searches from the last ')', so spaces or parentheses inside the command name do not shift the
  // field count.
  const char* p = std::strrchr(buf, ')');
  unsigned long long start = 0;
  // The loop runs 20 times (field 2 to 21), leaving p on the blank just before field 22.
  for (int field = 2; p != nullptr && field < 22; ++field) p = std::strchr(p + 1, ' ');
  if (p == nullptr || std::sscanf(p + 1, "%llu", &start) != 1) return 0.0;
  struct timespec now {};
  const long tick = ::sysconf(_SC_CLK_TCK);
  if (tick <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0.0;
  const real8 t = static_cast<real8>(now.tv_sec) + 1e-9 * static_cast<real8>(now.tv_nsec) -
                  static_cast<real8>(start) / static_cast<real8>(tick);
  return t > 0.0 ? t : 0.0;
}

namespace {

void dhms(std::FILE* Out, const char* Label, real8 T, const char* Tail = "") {
  if (T < 0) T = 0;
  long whole = static_cast<long>(T);
  int days = static_cast<int>(whole / 86400);
  int hours = static_cast<int>(whole % 86400 / 3600);
  int minutes = static_cast<int>(whole % 3600 / 60);
  // Seconds keep the fraction: T = 3725.4 gives 1 hour, 2 minutes and 3725.4 - 3720 = 5.4 seconds.
  real8 seconds = T - static_cast<real8>(whole - whole % 60);
  std::fprintf(Out, " %s %3d days %2d hours %2d minutes %4.1f seconds.%s\n", Label, days, hours, minutes, seconds, Tail);
}

}  // namespace

long peakmb() {
  struct rusage self {}, kids {};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &kids);
  // ru_maxrss is in kilobytes, rounded up here: 1025 kB gives 2 MB.
  return (std::max(self.ru_maxrss, kids.ru_maxrss) + 1023) / 1024;  // kilobytes to MB
}

void prttim(std::FILE* Out, real8 CPU0, long MemWords) {
  char tail[96] = "";
  if (MemWords >= 0)
    std::snprintf(tail, sizeof tail, "  Peak memory: %6ld MB (working memory %6ld MB).", peakmb(),
                  MemWords / (1024 * 1024 / 8));
  dhms(Out, "Job cpu time:", cputim(0) - CPU0, tail);
  dhms(Out, "Elapsed time:", walltm());
}

}  // namespace mrv
