// Error ends and diagnostic printing of the system layer.
//
// Every error end of a process (gperror, mrverr, lnk1e, ...) unwinds to the
// program's main as an ErrorEnd exception; the main-program template catches
// it and takes the abnormal stop (mrvabt), so there is one exit path, and
// tests can run error ends in-process.  ErrorEnd deliberately does not derive
// from std::exception: a handler for library exceptions must not swallow an
// error end.
#pragma once

#include <string>

namespace mrv {

struct ErrorEnd {
  int status = 1;       // exit status the process ends with
  std::string message;  // the message already printed (for tests)
};

// Prints Msg followed by a line end on standard output.
int gprint(const char* msg);
// Prints Msg as a line on standard output and on standard error.
int gprterr(const char* msg);
// Prints the system's error text after " error message from perror:" on stderr.
int gferr();
// Stop with the system's error text: Msg on standard output, "Msg: <errno
// text>" on standard error, then the error end.
[[noreturn]] void gperror(const char* msg);

}  // namespace mrv
