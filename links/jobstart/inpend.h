// The input a job step's route reads after its route section, followed by
// link 1 before any other link runs.
#pragma once

#include <string>
#include <vector>

#include "util/rwf/route.h"

namespace mrv {

// What the links of Route will read of the input Lines (the lines after the
// route section; the first is input line First), as they read it: link
// 101's title, charge card and molecule (cards, variables, constants), its
// edit, connectivity and model-builder cards and its further structures;
// link 502's reaction-field line (IsoSolv=Read); link 107's re-ordering
// list (LST=ReadOrder).  The number of the first line that none of them
// reads and that is not blank (0 when there is none), and its text in
// Card.  A route that holds a link, or an option of a link, whose reading
// is not followed here (the optimisation-flags card, masses and force
// constants of link 115, the restart cards of link 914, link 405, a link
// of another number) gives 0: nothing is checked.  With such a line, Empty
// (when given) gets the number of the first blank line that stood where a
// title should begin (an empty title section), else 0.
long inpend(const std::vector<RouteEntry>& Route, const std::vector<std::string>& Lines, long First, std::string& Card,
            long* Empty = nullptr);

// Link 1's check: reads the rest of the job step's input from where it
// stands and ends the link when inpend finds a line that no link reads,
// naming it (with "did you mean --Link1--?" for a misspelt step
// separator), or naming the blank line of an empty title section before
// it, which put every later section out of step; the input is put back
// where it stood.
void chkend(const std::vector<RouteEntry>& Route);

}  // namespace mrv
