/*
 * Computes S, T and the attraction V one shell pair at a time through stvshp, over the same centre
 * list that gtcen builds for STVInt. In dense mode each block is scattered into packed lower
 * triangles, printed, and S, the core Hamiltonian T - V and T are written. In sparse mode nothing
 * is written; the significant elements come back as 4-word items in Items, with NItems as their
 * count.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "morvane/basis.h"
#include "oneints.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/basis/basisset.h"
#include "util/ints/stvshp.h"
#include "util/print/matout.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void STVOld(bool NoNuc, int4 IOp40, int4 NBasis, int4 NAtoms, const real8* AtmChg, const real8* C, real8* S, real8* T,
            real8* V, int4 IPrint, int4 IFS, int4 IFH, int4 IFT, int4 LChg, int4 NChg, const real8* ChgDat, real8* CenQ,
            real8* CenXYZ, bool Sparse, real8 ZThr, long& NItems, long MaxItems, real8* Items) {
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in STVOld.");
  NItems = 0;
  // Every centre is taken for every pair of shells: IOp(40) chooses the
  // path and filters no centre.
  (void)IOp40;
  // The pure-d and pure-f choices are read from switches 2 and 16, where the basis step leaves
  // them.
  int4 purd = 0, purf = 0;
  ilsw(2, 2, purd);
  ilsw(2, 16, purf);

  // The centres: the nuclei (unless left out), then the point charges.
  const int4 ncen = gtcen(NoNuc, NAtoms, AtmChg, C, LChg, NChg, ChgDat, CenQ, CenXYZ);

  // In sparse mode ntt is 0, so the three fills touch nothing and S, T and V are never used.
  const long ntt = Sparse ? 0 : static_cast<long>(NBasis) * (NBasis + 1) / 2;
  std::fill(S, S + ntt, 0.0);
  std::fill(T, T + ntt, 0.0);
  std::fill(V, V + ntt, 0.0);
  real8 s[ShpMax * ShpMax], t[ShpMax * ShpMax], v[ShpMax * ShpMax];
  for (int4 i = 1; i <= B.NShell; ++i)
    for (int4 j = 1; j <= i; ++j) {
      if (Sparse) {
        const real8 dx = B.ShellX(i) - B.ShellX(j), dy = B.ShellY(i) - B.ShellY(j), dz = B.ShellZ(i) - B.ShellZ(j);
        // In sparse mode only, a pair whose shell centres lie more than sqrt(280), about 16.7
        // bohr, apart is skipped.
        if (dx * dx + dy * dy + dz * dz > 280.0) continue;
      }
      stvshp(i, j, purd, purf, ncen, CenQ, CenXYZ, s, t, v);
      if (!Sparse) {
        scatr(i, j, purd, purf, s, S);
        scatr(i, j, purd, purf, t, T);
        scatr(i, j, purd, purf, v, V);
        continue;
      }
      // The significant elements of the lower triangle, one 4-word item
      // each: the row and column (two 4-byte integers), S, T and V.
      const int4 fa = shlfun(B.ShellT(i), purd, purf), fb = shlfun(B.ShellT(j), purd, purf);
      for (int4 a = 0; a < fa; ++a)
        for (int4 b = 0; b < fb; ++b) {
          const int4 row = B.AOS(i) + a, col = B.AOS(j) + b;
          const real8 es = s[a * fb + b], et = t[a * fb + b], ev = v[a * fb + b];
          // Only row >= col is kept, which drops the upper half of a diagonal block (i = j); an
          // element survives when S, T or V exceeds ZThr in magnitude.
          if (row < col || !(std::abs(es) > ZThr || std::abs(et) > ZThr || std::abs(ev) > ZThr)) continue;
          // tstcor is given the words needed, 4*(NItems+1), and the words available, 4*MaxItems.
          if (NItems >= MaxItems) tstcor(4 * (NItems + 1), 4 * MaxItems, "STVOld");
          real8* it = Items + 4 * NItems;
          const int4 rc[2] = {row, col};
          // The two 4-byte indices share the item's first 8-byte word; S, T and V fill words 1 to
          // 3.
          std::memcpy(it, rc, sizeof rc);
          it[1] = es, it[2] = et, it[3] = ev;
          ++NItems;
        }
    }
  if (Sparse) return;

  if (IPrint > 0) {
    ltouts(IO.IOut, "****** Overlap ******", 0, NBasis, S, 0);
    ltouts(IO.IOut, "****** Kinetic Energy ******", 0, NBasis, T, 0);
    ltouts(IO.IOut, "****** Potential Energy ******", 0, NBasis, V, 0);
  }
  puttri(IFS, NBasis, S);
  // V has already been printed above; here it is overwritten by T - V, which then goes to IFH.
  for (long k = 0; k < ntt; ++k) V[k] = T[k] - V[k];
  puttri(IFH, NBasis, V);
  fileio(1, IFH, ntt, V, 0);
  puttri(IFT, NBasis, T);
  if (IPrint > 0) ltouts(IO.IOut, "****** Core Hamiltonian ******", 0, NBasis, V, 0);
}

}  // namespace mrv
