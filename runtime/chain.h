// Link end.
#pragma once

namespace mrv {

// Ends the link: applies the /Kjob/ stop rule, ends the route of the job
// step when NextLink is LnkEnd, 998 (util/rwf/route.h; a further job step
// in the input copy makes the next link 1), saves 992, 993 and 999 as the
// next link needs them, reports the file lengths, checks that the log took
// every line (a link that lost one ends in error: chklog), closes the job
// files (deleting at the end of the job those whose keep flag says so), and
// then starts the next link, takes the abnormal stop (an error end: IErr or
// switch 27 at the end of the route, which prints the step's verdict, as the
// error end of a link does, " Error termination in ML115, status 1.",
// before the times and file lengths), or ends the job normally (deleting
// the input copy; exit status 0, or UncStatus when an SCF of the step did
// not converge and the job went on, util/rwf/scfunc.h).  Never returns.
[[noreturn]] void chain(int NextLink, int IErr);

// The main program's name ("ML115"), which the verdict of a route ended in
// error names; link_main sets it.
void chnnam(const char* Name);

// The end of a link that failed (an error end caught by the main program):
// the steps of chain(LnkEnd, 1) without looking for a further job step, so
// the job files are closed and deleted by their keep flags, the file lengths
// are printed and the input copy stays; then the abnormal stop (status 1).
// Job files of keep flag 0 that are not open (closed for the hand-over, or
// not yet opened by this link) are deleted by name when this job made them
// (sys/signals.h, dropjob).
[[noreturn]] void errend();

}  // namespace mrv
