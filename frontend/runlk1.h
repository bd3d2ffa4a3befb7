// Start of link 1 for a job step, the job files of the step, and the
// signals that stop a job.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mrv {

// Directory of the running program's own executable, without a trailing
// delimiter; empty when it cannot be found.
std::string selfdir();

// The stop signals of the front end: HUP, INT, QUIT and TERM, each one the
// front end did not inherit ignored (a job started with nohup keeps ignoring
// HUP).  stpset() installs their handler and blocks them; they come through
// only while the front end waits for the job's input or a log that is a
// pipe (StopOpen: the opens, the reading) and while a link runs (runlk1).
// A stop signal that comes while a link runs is passed on to the link, and
// the front end waits for the link's end as always; one that comes while
// the front end waits ends it at once, before it has made any file: the
// line stpmsg(Sig) goes to standard output (the log when that is the log)
// and the exit status is 1.  SIGPIPE and SIGXFSZ are ignored by the front
// end itself, so that a write to a closed pipe or past a file-size limit
// fails and is reported, and the front end still deletes what it must; the
// link gets the actions the front end inherited.
void stpset();
// The first stop signal received, 0 when none.
int stpsig();
// The log's line for stop signal Sig: " Job stopped by signal 15 (Terminated)."
std::string stpmsg(int Sig);

// Lets the stop signals through while it lives.
class StopOpen {
 public:
  StopOpen();
  ~StopOpen();
  StopOpen(const StopOpen&) = delete;
  StopOpen& operator=(const StopOpen&) = delete;
};

// The record locks on the log (standard output) that name the processes
// writing it to a second job (the lock that refuses it is the log's flock,
// which every process of the job holds): byte LogByFe is the front end's,
// byte LogByLink that of the link process of the step, which keeps it
// across the exec from link to link.  loglock takes the lock on byte Byte
// of standard output; logwho returns the process holding the front end's
// lock on the file open at Fd, else the link's, else 0.
inline constexpr int LogByFe = 0, LogByLink = 1;
void loglock(int Byte);
long logwho(int Fd);

// What was at the names of a step's job files before its link started.
struct FileSeen {
  std::string name;
  bool there = false;
  dev_t dev = 0;
  ino_t ino = 0;
};
std::vector<FileSeen> seefil(const std::vector<std::string>& Names);
// True when F exists now and was not there then (or is another file now).
bool dropping(const FileSeen& F);
// Deletes each file of Before that exists now and was not there then (or is
// another file now): the files the step made, never one it found.
void dropfil(const std::vector<FileSeen>& Before);

// How a job step's link ended.
struct LinkEnd {
  int status = -1;      // wait status; -1 when no process could be started
  int link = 0;         // the link that was running at its end (0 unknown)
  bool unended = false; // an exit with 0 that left the input copy: no normal end
  bool unconv = false;  // the normal end (copy deleted) with UncStatus: results of an unconverged SCF
};

// True when the link ended without an end of its own: killed by a signal
// it does not catch, with an exit status other than the 0 of a normal
// end, the UncStatus of a normal end on results of an SCF that did not
// converge (util/rwf/scfunc.h) and the 1 of an error end (a program that could not be loaded, an
// exit of a library inside the link), or with 0 but without the step's
// normal end, which deletes the input copy (a link program that a library
// or a script ends with 0 before it hands over).  A link's own ends, its error end and
// its handler of the signals it catches, close or delete its job files by
// their keep flags and say in the log how the step ended; after any other
// end nobody did.
bool outside(const LinkEnd& End);
// The log's line for such an end: " Job step ended by signal 9 (Killed) in
// link 502." or " Job step ended with status 3 in link 101." (without " in
// link N" when the link is not known); empty for a link's own end.
std::string endhow(const LinkEnd& End);

// Runs the program Args[0] with the argument vector Args (no shell in
// between; Args[1] the step's input copy) as link 1 of a job step whose
// scratch directory is Dir (ending with the directory delimiter), and
// waits for it.  When the link ends
// without an end of its own (outside), or the front end received a stop
// signal meanwhile, the step's job files (jobnam) that the step made are
// deleted, as an ending link would.
// A process that cannot be started gives status -1, with a message on
// standard error.
LinkEnd runlk1(const std::vector<std::string>& Args, const std::string& Dir);

}  // namespace mrv
