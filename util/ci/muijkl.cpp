/*
 * Rejects a non-canonical quadruple by ending the link, then picks ICase from which indices
 * coincide: (3 1|2 1) reaches l == j and gives 11, and (4 3|2 1) has j > k and gives 12.
 */
#include "util/ci/muijkl.h"

#include <string>

#include "util/base/errend.h"

namespace mrv {

void muijkl(int i, int j, int k, int l, int& ICase) {
  if (j < 1 || l < 1 || j > i || l > k || k > i || (k == i && l > j))
    mrverr("Index quadruple (" + std::to_string(i) + " " + std::to_string(j) + "|" + std::to_string(k) + " " +
           std::to_string(l) + ") is not canonical.");
  if (i == j) {
    ICase = k == l ? (k == i ? 1 : 3) : (k == i ? 5 : 4);
  } else if (k == l) {
    ICase = k > j ? 6 : k == j ? 7 : 8;
  } else if (k == i) {
    ICase = l == j ? 2 : 10;
  } else if (k == j) {
    ICase = 9;
  } else if (l == j) {
    ICase = 11;
  } else {
    ICase = j > k ? 12 : j > l ? 13 : 14;
  }
}

}  // namespace mrv
