// Fatal signals, the error re-entry point and the worker scratch set-up.
//
// The fatal-signal handler does only async-signal-safe work: it writes
// "Received signal:<n>" to standard error with write(2), deletes the job
// files whose keep flag says to delete them (as an error end does), removes
// the shared-memory segment of the working memory when this process made
// it, and ends the process with _exit(1).  The input copy stays, so the front
// end sees the failure.  A signal that lands inside malloc or stdio cannot
// deadlock, since the handler touches neither.
#pragma once

namespace mrv {

// Installs the handler for SIGINT, SIGQUIT, SIGABRT, SIGFPE and SIGTERM.
void gtrap();
// Restores the system's default action for signal Sig.
void gignore(int Sig);
// Worker scratch-directory set-up: nothing to do.
int setscr();

// Told by the memory layer which shared segment this process holds (-1
// none); the handler removes it when this process created or attached it.
void sigmem(int SegId);
// Told by the job-file layer whether the job files are open, so that the
// handler deletes the keep-flag-0 files named in the file-name records.
void sigjob(bool Open);

}  // namespace mrv
