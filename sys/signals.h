// Fatal signals, the job files they delete, the error re-entry point and the
// worker scratch set-up.
//
// The fatal-signal handler does only async-signal-safe work: it writes the
// link's line for the signal (siglink) to the log with write(2), deletes the job
// files noted below whose keep flag (/SavUnx/) is 0, as an error end does,
// and ends the process with _exit(1).  The input copy stays, so the front
// end sees the failure; when the front end has ended (killed outright: the
// links get TERM from the system then, as its parent-death signal), the
// copy it made goes too, since nobody else would delete it.  A signal that lands inside malloc or stdio cannot
// deadlock, since the handler touches neither.  The shared segment of the
// working memory needs nothing: it is marked for removal when it is made
// (sys/memory.h).
//
// A job file is deleted by name only while the name still leads to the very
// file that was noted (same device and inode): a file put in its place, or
// a name spoilt in memory, is never touched.  The link that hands over holds
// the asynchronous signals back across the exec, so that the next link's
// program takes one that arrives meanwhile once it knows the job files.
#pragma once

#include <signal.h>

#include <string>

#include "morvane/types.h"

namespace mrv {

// Installs the handler for SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGFPE, SIGSEGV
// (on a stack of its own, so that a stack overflow is caught too), SIGTERM
// and SIGXFSZ.  A signal that the process was started with ignored (as
// nohup or a background start does) stays ignored.
void gtrap();
// The log's line of a job step that ended in a link without an end of its
// own: How ("by signal 15 (Terminated)", "with status 3"), then " in link
// N" unless Link is 0, and the line end.
std::string stepln(const std::string& How, int Link);
// How a process ended, in the log's words: "by signal 9 (Killed)" for one
// that a signal ended (sigby), "with status 3" for an exit, from its wait
// status.
std::string sigby(int Sig);
std::string endby(int WaitStatus);
// The link the process runs (0 not known), for the line the handler writes
// to the log, standard output, before the job files go: the front end's
// line for a link killed outright, " Job step ended by signal 15
// (Terminated) in link 502." (without " in link N" for link 0).  For XFSZ
// a second line follows, " A file of the job reached the file-size limit
// of the process (ulimit -f).", and both go to standard error as well,
// since the file at the limit may be the log itself.  The lines are made
// here, so that the handler only writes them.
void siglink(int Link);
// Registers the check of how the process exits.  An exit that does not come
// through the runtime's own normal end (sigown) - a library's exit(), a
// return from main - ends the job step as a signal does: the line " Job
// step ended with status 3 in link 101." to the log, the job files of keep
// flag 0 deleted (dropjob), the input copy kept, status 1.  The error end
// and the handler leave through _exit and are not seen; nor is a forked
// process of the link.
void sigexit();
// The process is ending through the runtime's own normal end: the exit
// check lets it go.
void sigown();
// The forked workers of the process (mdfork), which the handler kills
// (KILL) before it ends the process, so that they stop at once and not only
// once the process has ended (their parent-death signal comes after the
// system has taken the process's memory down, seconds for a large working
// memory): sigkid notes process Pid (at most SigKids at a time), sigunkid
// forgets it once it is reaped (before its number can be another's).
constexpr int SigKids = 256;
void sigkid(pid_t Pid);
void sigunkid(pid_t Pid);
// A forked worker of a link (mdfork): the fatal signals the handler takes
// get back the system's default action (those the process was started with
// ignored stay ignored), so that a worker ended by one dies by it and its
// parent can say which; no core file is written, as none was while the
// handler took them.  A worker deletes no job file and writes no log, and
// notes no worker of its parent's.
void sigworker();
// Restores the system's default action for signal Sig.
void gignore(int Sig);
// Worker scratch-directory set-up: nothing to do.
int setscr();

// The job files the handler and the error end may delete: slot Slot (0-4
// the five job files, 5 to 8 files a link makes beside them) is the file
// Path, this job's own, to be deleted when *Keep is 0 at that time.  The
// file is identified now; nothing is noted when Path does not exist (or,
// with Dev and Ino given, is not that file).  Only the process that noted
// the files deletes them (a forked worker does not).
constexpr int SigSlots = 9;
void sigfile(int Slot, const char* Path, const int4* Keep);
void sigfile(int Slot, const char* Path, const int4* Keep, unsigned long Dev, unsigned long Ino);
// The device and inode noted in Slot; false when the slot is empty.
bool sigfid(int Slot, unsigned long& Dev, unsigned long& Ino);
// Deletes the file noted in Slot whatever its keep flag (only while its
// name still leads to it) and empties the slot.
void sigdrop(int Slot);
// The input copy Path of the job step, made under its default name by the
// front end Fe: deleted with the job files (dropjob) only once the front
// end has ended (the process's parent is no longer Fe), since a front end
// that lives deletes it after a failed step itself and reads its presence
// as the failure.  Identified now, as sigfile does.
void sigcopy(const char* Path, pid_t Fe);
// Deletes every noted job file whose keep flag is 0 and whose name still
// leads to it, and the noted input copy when the front end has ended.
// Async-signal-safe.
void dropjob();

// Holds the asynchronous fatal signals (HUP, INT, QUIT, ABRT, TERM, XFSZ)
// back while it lives, as a step that must not be cut in two (a job file
// made but not yet noted, a segment made but not yet marked for removal, the
// exec of the next link) runs; the signals held before come back at its
// end.  One held across an exec stays pending for the next program.
class SigHold {
 public:
  SigHold();
  ~SigHold();
  SigHold(const SigHold&) = delete;
  SigHold& operator=(const SigHold&) = delete;

 private:
  sigset_t old_;
};
// Lets the asynchronous fatal signals in (those the link before held back
// across the hand-over): once the job files are noted.
void sigrelease();

}  // namespace mrv
