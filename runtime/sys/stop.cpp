/*
 * Prints diagnostics to stdout and stderr, turns error ends into ErrorEnd exceptions, and performs
 * the abnormal stop. mrvabt runs the close and free steps registered through set_abt_close and
 * set_abt_free, once, then flushes and calls _exit(1).
 */
#include "runtime/sys/stop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace mrv {

int gprint(const char* msg) {
  std::fputs(msg, stdout);
  std::fputc('\n', stdout);
  return 0;
}

int gprterr(const char* msg) {
  gprint(msg);
  std::fputs(msg, stderr);
  std::fputc('\n', stderr);
  return 0;
}

int gferr() {
  std::fprintf(stderr, " error message from perror: %s\n", std::strerror(errno));
  return 0;
}

void gperror(const char* msg) {
  // errno is saved first, because the stdio calls in gprint may change it.
  int err = errno;
  gprint(msg);
  std::fprintf(stderr, "%s: %s\n", msg, std::strerror(err));
  std::fflush(stdout);
  throw ErrorEnd{1, msg};
}

namespace {
StopStep abt_close = nullptr;
StopStep abt_free = nullptr;

void run_step(StopStep step) {
  if (!step) return;
  try {
    step();
  } catch (const ErrorEnd&) {
    // Already reported; the stop goes on with its remaining steps.
  }
}
}  // namespace

void set_abt_close(StopStep closeFiles) { abt_close = closeFiles; }
void set_abt_free(StopStep freeMemory) { abt_free = freeMemory; }

void mrvabt(int) {
  // If a step reaches mrvabt again, the second entry skips the steps and only flushes and exits.
  static bool stopping = false;
  std::fflush(stdout);
  if (!stopping) {
    stopping = true;
    run_step(abt_close);
    run_step(abt_free);
  }
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace mrv
