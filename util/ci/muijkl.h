// The coincidence case of a canonical index quadruple (ij|kl) (i >= j,
// k >= l, i >= k, l <= j when k = i), which the Gelfand route's bilinear
// coupling (links/mcsetup, bilinr) branches on:
//    1  i = j = k = l          6  i > j, k = l, k > j
//    2  i = k > j = l          7  i > j, k = l = j
//    3  i = j > k = l          8  i > j, k = l, k < j
//    4  i = j > k > l          9  i > k = j > l
//    5  i = j = k > l         10  i = k > j > l
//                             11  i > k > j = l
//   12, 13, 14  i > k > l with j not k or l: j > k, k > j > l, j < l
#pragma once

namespace mrv {

void muijkl(int i, int j, int k, int l, int& ICase);

}  // namespace mrv
