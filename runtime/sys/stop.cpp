#include "stop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  int err = errno;
  gprint(msg);
  std::fprintf(stderr, "%s: %s\n", msg, std::strerror(err));
  std::fflush(stdout);
  throw ErrorEnd{1, msg};
}

}  // namespace mrv
