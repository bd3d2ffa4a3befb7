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
// Stop with a message that says it all: Msg as a line on standard output
// and on standard error, then the error end.
[[noreturn]] void gfail(const std::string& msg);
// Stop with the system's error text: Msg on standard output, "Msg: <errno
// text>" on standard error, then the error end.
[[noreturn]] void gperror(const char* msg);

// Makes standard output the log stream of a link: line-buffered, so that
// each line reaches the log as it ends, and keeping the reason of a failed
// write (the system's own stream drops it with the line) for logok.
void logstream();
// True while everything written to standard output, the log, has reached
// it: flushes standard output and looks at its error flag, which stays set
// after any failed write.  The first time it finds a write failed it says so
// once on standard error, naming the log and the reason:
//   " Unable to write the log /scratch/job.log: No space left on device."
bool logok();
// Ends the link in error (ErrorEnd) when the log could not be written, so
// that a link never hands over or ends normally after losing a line.
void chklog();

// The abnormal stop: flushes every output stream (reporting a log that
// could not be written), closes the job files, frees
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
