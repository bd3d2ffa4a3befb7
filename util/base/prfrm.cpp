#include "util/base/prfrm.h"

#include <cstdio>
#include <string>

#include "runtime/sys/env.h"
#include "runtime/sys/memory.h"
#include "util/base/errend.h"
#include "util/base/mdfork.h"

namespace mrv {

void prfrm(const PrFrame& F, real8* X, long MDV, real8* FA, real8* FB, const PartFn& Part) {
  if (F.NProc < 1) mrverr(std::string("Logic error in ") + F.Name + ".");
  // A child's region: the status word, FA, FB; 16 spare words after each.
  const long reg = 1 + F.NFoc * (F.DoBeta ? 2 : 1), step = reg + 16;
  int n = F.NProc;
  while (n > 1 && (n - 1) * step > MDV) --n;
  if (n < F.NProc) std::printf(" %s:  requested number of processors reduced to:%4d ShMem%4d Tuples.\n", F.Name, n, 1);
  auto base = [&](int k) { return X + static_cast<long>(k - 1) * step; };
  // Every status word is set before any part starts: a part that never
  // reaches its end must not find the completion of an earlier run there.
  for (int k = 1; k < n; ++k) *base(k) = -1.0;
  real8 st = -1.0;
  int started = 0;
  try {
    for (int p = n - 1; p >= 1; --p) {
      const int r = mdfork();
      if (r > 0) {
        ++started;
        continue;
      }
      real8* b = base(p);
      for (long i = 1; i < reg; ++i) b[i] = 0.0;
      try {
        Part(p, n, b + 1, F.DoBeta ? b + 1 + F.NFoc : nullptr, b);
      } catch (...) {
        if (r == 0) mdexit(1);
        throw;
      }
      if (r == 0) mdexit(0);
    }
    Part(0, n, FA, FB, &st);
    if (st != DidDone) mrverr(F.MainFail);
  } catch (...) {
    mdkill();
    throw;
  }
  mdjoin(started);
  for (int p = 1; p < n; ++p) {
    const real8* b = base(p);
    if (*b != DidDone) {
      const std::string num = std::to_string(p);
      std::printf(" Process number%s did not complete successfully.\n",
                  static_cast<int>(num.size()) > F.Width ? std::string(F.Width, '*').c_str()
                                                         : (std::string(F.Width - num.size(), ' ') + num).c_str());
      lnk1e(0);
    }
    if (!F.Sum) continue;
    for (long i = 0; i < F.NFoc; ++i) FA[i] += b[1 + i];
    if (F.DoBeta)
      for (long i = 0; i < F.NFoc; ++i) FB[i] += b[1 + F.NFoc + i];
  }
}

int shmproc(const real8* X) {
  const long np = get_envint("MORVA_NPROC");
  if (np <= 1 || memsegid() < 0) return 1;
  const real8* m = membase();
  if (m == nullptr || X < m || X >= m + memwords()) return 1;
  return static_cast<int>(np);
}

}  // namespace mrv
