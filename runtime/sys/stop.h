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

// The abnormal stop: flushes every output stream, closes the job files, frees
// the working memory and ends the process with status 1 (never 0: a failed
// step must not look like a success).  IErr is not read.  Runs its steps once;
// an error end inside a step does not stop the rest.
[[noreturn]] void mrvabt(int IErr = 0);

// The steps of the abnormal stop that belong to higher layers register
// themselves here, so this layer needs no link-time dependency on them:
// the job-file layer (util/rwfile) registers the closing of the job files
// when it opens the first one (the runtime may replace it by chainc), the
// working-memory layer registers the freeing of the memory (gfree).
using StopStep = void (*)();
void set_abt_close(StopStep closeFiles);
void set_abt_free(StopStep freeMemory);

}  // namespace mrv
