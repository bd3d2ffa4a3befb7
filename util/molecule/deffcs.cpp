#include "util/molecule/deffcs.h"

namespace mrv {

real8 deffcs(int K) {
  // Published harmonic-frequency scale factors of common levels:
  // 1 HF/3-21G, 2 HF/6-31G*, 3 MP2/6-31G*, 4 B3LYP/6-31G*.
  static const real8 tab[] = {1.0, 0.9085, 0.8929, 0.9427, 0.9614};
  return K >= 1 && K < static_cast<int>(sizeof tab / sizeof tab[0]) ? tab[K] : 1.0;
}

}  // namespace mrv
