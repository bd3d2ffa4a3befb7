/*
 * Builds, once on first use, the component table for each shell type from s to f. Each entry holds
 * the exponents and normalising factor of every component, in the order from cmpfst to cmplst.
 */
#include "util/ints/cmpnrm.h"

#include <vector>

#include "util/basis/purtab.h"

namespace mrv {

const Cmp& cmps(int L) {
  static const auto tab = [] {
    std::vector<Cmp> t(4);
    for (int l = 0; l <= 3; ++l) {
      Cmp& c = t[l];
      for (int k = cmpfst(l); k <= cmplst(l); ++k, ++c.n) {
        c.e[c.n][0] = ipowx(k), c.e[c.n][1] = ipowy(k), c.e[c.n][2] = ipowz(k);
        c.f[c.n] = cmpnrm(k);
      }
    }
    return t;
  }();
  return tab[L];
}

}  // namespace mrv
