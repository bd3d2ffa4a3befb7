// The normal end of a link's driver.
#pragma once

namespace mrv {

// The program's chain(NextLink, IErr) (runtime/chain.h); the main-program
// template registers it, so that the library reaches the program's version.
using ChainFn = void (*)(int NextLink, int IErr);
void setchain(ChainFn Fn);

// Ends the link normally: finds the next link in the route (J = 0 the
// entry's ordinary successor, J = 1 its second successor), stores /Mol/
// (997), /Info/ (993) and the switches (998), writes the next link's /IOp/
// (996) and calls chain.  At the end of the route the next link is 998 and
// 996 is cleared.  An entry that has run as many times as its pass limit
// allows (util/rwf/route.h) is not started again: the link ends with an
// error instead.  Never returns.
[[noreturn]] void chainx(int J);

}  // namespace mrv
