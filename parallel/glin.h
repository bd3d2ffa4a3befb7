// Array transfers of the parallel work distribution: an integer, logical or
// real array moved under a 40-character tuple name with a checksum, through
// the tuple space, or written and read on a transfer unit instead.
//
//   GLinRe(1, 6, 0, 0, 0, "Didar -- RelAry", rel, 3);   // master: put
//   GLinRe(2, 6, 0, IPart, 0, "Didar -- RelAry", rel, 3);  // worker: read
//
// IAct: 1 put, 2 read (the tuple stays), 3 take, 4 remove without waiting
// (nothing is received).  IPrint bit 0 prints a trace line.  IUnit 0 is the
// tuple space; a positive unit is a formatted transfer unit (the name as
// one line, then the values separated by blanks), a negative one is
// unformatted on unit -IUnit (two records: the name, the values); no
// checksum travels on a unit.  N at most 0 does nothing at all.
//
// A received array must have the length the receiver expects (tplerr) and
// the checksum it was put with (TplChk); either fault ends the link.  Only
// the first N elements are ever stored, whatever arrived.
#pragma once

#include <string_view>

#include "morvane/types.h"

namespace mrv {

// Integers per 8-byte word.
inline int intpwp(int) { return 2; }
// The checksum of N 4-byte integers: the same function on both sides of a
// transfer (FNV-1a over the words); any one changed word changes it.
int4 cksum(int N, const int4* IA);
// The received element count Got of tuple Name40 must be N; otherwise
// " Tuple length error for IPart=" ... and the error end.
void tplerr(int IOut, int IPart, std::string_view Name40, int N, int Got);
// Compares the checksum of N integers of IA with CkIn; a mismatch prints
// " Tuple checksum error for IPart=" ... and ends the link.
void TplChk(int IOut, int IPart, std::string_view Name, int4 CkIn, int N, const int4* IA);

void GLinIn(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, int4* IA, int N);
void GLinLo(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, int4* LA, int N);
void GLinRe(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, real8* A, int N);

// The first 40 characters of Name, blank-padded: the tuple name.
std::string name40(std::string_view Name);

}  // namespace mrv
