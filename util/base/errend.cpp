/*
 * Both error ends call logok and then throw ErrorEnd with status 1; mrverr prints the message
 * first and keeps it in the exception.
 */
#include "util/base/errend.h"

#include <cstdio>
#include <string>

#include "sys/stop.h"

namespace mrv {

void mrverr(std::string_view msg) {
  std::printf(" %.*s\n", static_cast<int>(msg.size()), msg.data());
  logok();
  throw ErrorEnd{1, std::string(msg)};
}

void lnk1e(int) {
  logok();
  throw ErrorEnd{1, {}};
}

}  // namespace mrv
