// Grid points of the layered model: the results of one layer calculation
// (the records of IRwGrdL, morvane/recnums.h) kept in internal file
// IRwLay + K, K = 1 to 9.
#pragma once

#include "morvane/recnums.h"

namespace mrv {

// Mode 1 saves grid point K (the switches stored into 998 first), mode 2
// restores it (a record absent at the save is deleted; the switches reloaded
// from 998 after).  Lengths receives the NGrdRec record lengths of the grid
// point (words; 0 for a record it does not hold).  The file: intowp(NGrdRec)
// words of lengths (4-byte integers in list order), then each record held,
// whole, in list order.
void GridPt(int Mode, int K, int4* Lengths);

// The lengths at the head of grid point K (0 for all when it is absent).
void gplens(int K, int4* Lengths);

}  // namespace mrv
