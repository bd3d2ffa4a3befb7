// The route of a job step: which links run, in which order, with which
// options.
//
// The job start (link 1) stores the route once per job step; chainx reads it
// at the end of every link to find the next link and to hand it its /IOp/.
// The route is a list of entries; each names a link, its 100 options and its
// two successors: the entry that runs after chainx(0) and the one that runs
// after chainx(1).  By default both are the following entry, and the route
// ends (next link 998) after the last one.  A link that repeats a piece of
// the route (links 115 and 107 do) gets a second successor that leads back
// into the loop or out of it.
//
// Stored as internal file 990 of the read-write file (see docs/records.md).
#pragma once

#include <array>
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
};

// Stores the route of the job step and places it before its first entry (the
// job start's chainx(0) runs entry 1).  A link number or a successor out of
// range ends the link with a message that names the entry.
void putrte(const std::vector<RouteEntry>& Route);
// Reads the route back: the entries with their successors resolved (next0
// and next1 are entry numbers, or RouteEnd), and in Current the entry now
// running (0 before the first).  False when there is no route record.
bool getrte(std::vector<RouteEntry>& Route, int& Current);
// Moves the route to entry Current (0 before the first).
void setrte(int Current);

}  // namespace mrv
