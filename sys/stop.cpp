/*
 * Prints messages, ends a link in error by throwing ErrorEnd after checking the log with logok,
 * and takes the abnormal stop. logstream swaps standard output for a line-buffered cookie stream
 * whose writer keeps the first failure's errno in log_err for logok to report. mrvabt runs the
 * registered close and free steps at most once, then ends with _exit(1).
 */
#include "sys/stop.h"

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

void gfail(const std::string& msg) {
  gprterr(msg.c_str());
  logok();
  throw ErrorEnd{1, msg};
}

void gperror(const char* msg) {
  // errno is taken first, since gprint's stdio calls may change it before strerror reads it.
  int err = errno;
  gprint(msg);
  std::fprintf(stderr, "%s: %s\n", msg, std::strerror(err));
  logok();
  throw ErrorEnd{1, msg};
}

namespace {

int log_err = 0;  // the reason of the first failed write of the log stream

ssize_t log_write(void*, const char* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(1, buf + done, n - done);
    // An interrupted write is retried. A write of zero bytes sets no errno, so it is recorded as
    // EIO.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (log_err == 0) log_err = w < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<std::size_t>(w);
  }
  return static_cast<ssize_t>(n);
}

}  // namespace

void logstream() {
  static bool made = false;
  if (made) return;
  // What the system's stream could not write is a failure of the log too.
  errno = 0;
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && log_err == 0) log_err = errno != 0 ? errno : EIO;
  cookie_io_functions_t io{nullptr, log_write, nullptr, nullptr};
  if (FILE* f = fopencookie(nullptr, "w", io)) {
    stdout = f;
    made = true;
  }
  // This runs even when fopencookie failed, so the system's own stream is still made
  // line-buffered.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

bool logok() {
  static bool reported = false;
  // The caller's errno survives the check, while err keeps the reason fflush itself gave.
  const int saved = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int err = errno;
  errno = saved;
  if (flushed && !std::ferror(stdout) && log_err == 0) return true;
  if (!reported) {
    reported = true;
    // The log is whatever standard output is: name it as the system does.
    char name[1024];
    ssize_t n = ::readlink("/proc/self/fd/1", name, sizeof name - 1);
    // readlink does not terminate its result. A failure (n of -1) leaves an empty name and the
    // "(standard output)" wording.
    name[n > 0 ? n : 0] = '\0';
    std::fprintf(stderr, " Unable to write the log%s%s: %s.\n", n > 0 ? " " : " (standard output)", name,
                 log_err != 0           ? std::strerror(log_err)
                 : !flushed && err != 0 ? std::strerror(err)
                                        : "a write to it failed");
    std::fflush(stderr);
    errno = saved;
  }
  return false;
}

void chklog() {
  if (!logok()) throw ErrorEnd{1, "Unable to write the log."};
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
  // stopping keeps the close and free steps to one run, even if mrvabt is reached again from
  // inside a step.
  static bool stopping = false;
  logok();
  if (!stopping) {
    stopping = true;
    run_step(abt_close);
    run_step(abt_free);
  }
  logok();
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace mrv
