// The job switches: small integers that links set and read, kept for the
// whole job in internal file 998 of the read-write file.
//
// There are NSwitch switches, numbered from 1.  The set lives in memory while
// a link runs; it reaches internal file 998 when it is started (op 3), on
// every change (op 1, so a link that ends in any way leaves 998 as current
// as its last change) and on an explicit store (op 5, which chainx calls
// before every hand-over and the grid-point save before it copies 998).
// Record 998 holds the NSwitch values as 4-byte integers, intowp(NSwitch)
// words; a shorter record (an older job) loads into the first switches and
// leaves the rest 0.
#pragma once

#include <cstdint>

namespace mrv {

constexpr int NSwitch = 64;

// IOper 1: switch ISw = IVal.   2: IVal = switch ISw.
//        3: start a new set (all 0) and store it in file ISw (998).
//        4: load the set from file ISw (998).
//        5: store the current set into file ISw (998).
//        6: reload the set from file ISw (998), as 4.
// Operations 3 to 6 take the file number in ISw (0 means IRwSw, 998).  A switch
// number outside 1..NSwitch or an unknown operation is an error end.
void ilsw(int IOper, int ISw, std::int32_t& IVal);
void ilsw(int IOper, int ISw, const std::int32_t& IVal);

}  // namespace mrv
