// The used part of the Z-matrix records 507 (/ZMat/) and 570 (/ZSubst/).
//
// The records keep their fixed, maximal layout on the file (column by
// column, 3 MB together); a Z-matrix uses the cards 1..NZ of each column of
// 507, the variables 1..NVar of each column of 570 and the names up to the
// end of their text.  These routines read and write that part alone, at its
// place within each record, so the rest of the stored records is left as it
// is.  Records of another length, or with counts out of range, are read and
// written whole as before.
#pragma once

#include "morvane/zmat.h"

namespace mrv {

// What rdzrec filled of its buffers.
struct ZUsed {
  int NZ = 0;          // cards of each column of /ZMat/
  int NVar = 0;        // variables of each column of /ZSubst/
  long Names = 0;      // bytes of the names from their start
  bool Whole = false;  // the records were read whole (of another length)
};

// Reads the used part of 507 and 570 into Z and S and says what it filled;
// the rest of Z and S is left untouched.  Records of another length, or
// counts out of range, are read whole (a short one ends the link in xread).
ZUsed rdzrec(ZMatRec& Z, ZSubstRec& S);

// Clears in Z and S what a read that returned U filled.
void clzrec(ZMatRec& Z, ZSubstRec& S, const ZUsed& U);

// Writes the values of Z and S that a new set of variables changes: 570's
// values 1..NVar and the bond lengths and angles of 507's cards 1..NZ, at
// their places; every other word of the stored records stays as it is.
// Records read whole (U.Whole) are written whole.
void wrzval(const ZMatRec& Z, const ZSubstRec& S, const ZUsed& U);

}  // namespace mrv
