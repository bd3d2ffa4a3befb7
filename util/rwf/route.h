// The route of a job step: which links run, in which order, with which
// options.
//
// The job start (link 1) stores the route once per job step; chainx reads it
// at the end of every link to find the next link and to hand it its /IOp/.
// The route is a list of entries; each names a link, its 100 options and its
// two successors: the entry that runs after chainx(0) and the one that runs
// after chainx(1).  By default both are the following entry, and the route
// ends (next link 998) after the last one.
//
// Loops.  A link that runs many times in a job step (a multi-pass link: the
// reaction path 115, the interpolation 107) is the branch of a loop: one of
// its successors leads back to the links that compute the energy of the structure it left, the other leads on.  A loop
// always ends:
//   - every entry of the route that can run must be able to reach the end
//     of the route (putrte refuses a loop with no way out);
//   - every loop passes an entry with a pass limit (maxrun), the most runs
//     that entry may have in the job step; chainx counts the runs and ends
//     the job step with an error rather than start an entry beyond its
//     limit.  The job start gives the limit the route knows; the looping
//     link, once it knows its sizes, sets the limit its own rules give
//     (rtelim).
// docs/architecture.md draws a loop.
//
// Stored as internal file 990 of the read-write file (see docs/records.md).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// As a link number (the next link that chain is given): the route of the
// job step ends.  Never the number of a link of the route.
constexpr int4 LnkEnd = 998;
// As a successor: the route ends (the next link is LnkEnd).
constexpr int4 RouteEnd = -1;

struct RouteEntry {
  int4 link = 0;                // link number, 1 to 9999 (not LnkEnd)
  std::array<int4, 100> iop{};  // IOp(1..100) of this run of the link: iop[n-1]
  int4 next0 = 0;               // entry (1-based) after chainx(0); 0 the following one; RouteEnd ends
  int4 next1 = 0;               // entry (1-based) after chainx(1); 0 the same as after chainx(0)
  int4 maxrun = 0;              // pass limit: the most runs of this entry in the job step; 0 none of its own
  int4 nrun = 0;                // runs so far (kept by chainx; putrte stores 0)
};

// Why the route cannot be run to its end, or "" when it can: a successor
// that is no entry, an entry that can run but never reach the end of the
// route (a loop with no way out), or a loop none of whose entries has a pass
// limit.  The message names the entries and their links.
std::string rtechk(const std::vector<RouteEntry>& Route);

// Stores the route of the job step and places it before its first entry (the
// job start's chainx(0) runs entry 1).  A link number out of range, or a
// route rtechk refuses, ends the link with its message.
void putrte(const std::vector<RouteEntry>& Route);
// Reads the route back: the entries with their successors resolved (next0
// and next1 are entry numbers, or RouteEnd) and their run counts, and in
// Current the entry now running (0 before the first).  False when there is
// no route record.
bool getrte(std::vector<RouteEntry>& Route, int& Current);
// Whether an entry of the job step's route satisfies Pred: any entry, or
// with After only those after the entry now running.  False when there is
// no route record.
bool rtehas(const std::function<bool(const RouteEntry&)>& Pred, bool After = false);
// The entry now running, with its runs so far (this one counted) and its
// pass limit; false when there is no route or no entry is running.
bool rtenow(RouteEntry& Entry);
// Moves the route to entry Current (0 before the first, or the end of the
// route), counting one more run of that entry.
void setrte(int Current);
// Sets the pass limit of the entry now running: it may run MaxRun times in
// all in this job step (its runs so far included).  For a multi-pass link
// that knows its sizes only once it runs.  A limit below the runs already
// made, or no entry running, ends the link.
void rtelim(int4 MaxRun);

}  // namespace mrv
