#include "util/fock/fofopn.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/fock/fofmem.h"
#include "util/intfile/intfile.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void fof5(int4 N, long NTT, int4 NMat, real8* G, const real8* D, int4 Rec, real8* Buf, long LBuf) {
  if (NMat != 1 || NTT != long(N) * (N + 1) / 2) mrverr("fof5: one density of order N only.");
  std::vector<real8> own;
  if (LBuf < 1 || Buf == nullptr) {
    own.resize(65536);
    Buf = own.data();
    LBuf = long(own.size());
  }
  // The elements in a stream, row p from q = 1 to p.
  const long all = NTT * (NTT + 1) / 2;
  long p = 1, q = 1;
  for (long done = 0; done < all;) {
    const wlen len = std::min(LBuf, all - done);
    fileio(2, Rec, len, Buf, 0);
    for (long e = 0; e < len; ++e) {
      const real8 v = Buf[e];
      G[p - 1] += v * D[q - 1];
      if (q < p) G[q - 1] += v * D[p - 1];
      if (++q > p) {
        ++p;
        q = 1;
      }
    }
    done += len;
  }
}

void FoFOpn(int IOut, int4 N, IBFRec& Ibf, real8* D1, real8* D2, real8* G1, real8* G2, int4* Buf, int4 ISymM,
            int4& IRMode, int4 ISupM, const real8* S1, const real8* S2, const FoFSym& Sym, int4 IRecI) {
  (void)IOut;
  const long ntt = long(N) * (N + 1) / 2;
  std::fill(G1, G1 + ntt, 0.0);
  std::fill(G2, G2 + ntt, 0.0);
  if (Ibf(1) == 0 && Ibf(30) != 0 && ISymM == 2) {
    std::printf(" FoFOpn cannot symmetrize two-electron integrals\n except for unsorted raffenetti integrals.\n");
    lnk1e();
  }
  // How the symmetry of the file is applied: expanded over the operations
  // while contracting, or the results averaged over them (fsymm).
  const bool expand = Ibf(30) != 0 && ISymM == 2 && Sym.NOp >= 2;
  const bool symm = Ibf(30) != 0 && ISymM != 2;
  if (symm && Ibf(30) != 1)
    mrverr("FoFOpn: the integral file's symmetry mode " + std::to_string(Ibf(30)) + " (/IBF/ word 30) is not known.");
  if (symm && (Sym.Sym == nullptr || Sym.Sym->Fill.NOp < 2))
    mrverr("Logic error in FoFOpn: the integral file holds the skeleton of the integrals under symmetry, and no "
           "symmetry was given.");
  if (expand && Sym.Map == nullptr) mrverr("Logic error in FoFOpn: an expansion over the operations without their map.");
  // The forms in memory or in a record are Raffenetti forms whatever the
  // file's format.
  const bool comb = Ibf(1) > 0 || ISupM == 3 || ISupM == 4 || IRecI != 0;

  // One contraction of the densities d1, d2 into g1, g2 (cleared first),
  // the spins recombined.
  const auto pass = [&](real8* d1, real8* d2, real8* g1, real8* g2) {
    std::fill(g1, g1 + ntt, 0.0);
    std::fill(g2, g2 + ntt, 0.0);
    if (comb) rafcmb(ntt, d1, d2, N);
    if (IRecI != 0) {
      // The record from its start: R1's form, then R2's.
      real8 none = 0.0;
      fileio(2, -IRecI, wlen(0), &none, 0);
      fof5(N, ntt, 1, g1, d1, IRecI, reinterpret_cast<real8*>(Buf), Buf != nullptr ? Ibf(29) : 0);
      fof5(N, ntt, 1, g2, d2, IRecI, reinterpret_cast<real8*>(Buf), Buf != nullptr ? Ibf(29) : 0);
    } else if (ISupM == 3 || ISupM == 4) {
      const int form = ISupM == 4 ? 2 : -2;
      supmv(form, ntt, S1, 1.0, d1, g1);
      supmv(form, ntt, S2, 1.0, d2, g2);
    } else {
      I2Opt o;
      o.Skel = Ibf(30) != 0;
      o.Reg = [&](const int4* Ctl, int4 Last) {
        return raf0op(N, Last, Ibf(13), Ctl + Ibf(21), d1, d2, g1, g2);
      };
      o.Raf = [&](const int4* Ctl, int4 Last) {
        if (Ibf(2) != I2RafF || !assmok(0)) return false;
        for (int4 op = 2; expand && op <= Sym.NOp; ++op)
          if (!raf2op(g1, d1, g2, d2, Ibf(13), Ctl, Ibf, 0, true, Sym.Map + long(op - 1) * ntt)) return false;
        return raf2op(g1, d1, g2, d2, Ibf(13), Ctl, Ibf, Last, false, nullptr);
      };
      if (expand) {
        o.NOp = Sym.NOp;
        o.Map = Sym.Map;
      }
      i2fock(Ibf, Buf, IRMode, N, d1, d2, g1, g2, false, o);
    }
    if (comb) rafrec(ntt, g1, g2);
  };

  if (!symm) {
    pass(D1, D2, G1, G2);
  } else {
    // The skeleton made whole; the builds take copies of the densities,
    // which a pass overwrites.
    std::vector<real8> d1(ntt), d2(ntt);
    fskel(*Sym.Sym, N, D1, D2, G1, G2, true, [&](const real8* PA, const real8* PB, real8* GA, real8* GB) {
      std::copy(PA, PA + ntt, d1.data());
      std::copy(PB, PB + ntt, d2.data());
      pass(d1.data(), d2.data(), GA, GB);
    });
    std::copy(d1.begin(), d1.end(), D1);
    std::copy(d2.begin(), d2.end(), D2);
  }
  if (IRMode == 1) IRMode = 2;
}

}  // namespace mrv
