#include "dgaabb.h"

#include <cstdio>
#include <vector>

#include "cismat.h"
#include "cisrst.h"
#include "diskd.h"
#include "incore.h"
#include "mkcigs.h"
#include "morvane/recnums.h"
#include "util/base/ipsave.h"
#include "util/fock/jk.h"
#include "util/rwf/rwfile.h"

namespace mrv {

bool DavGo(int4 IOp47, real8 Thresh) {
  if (IOp47 == 1) {
    std::printf(" ***WARNING States NOT converged!! Guess Only.\n");
    return false;
  }
  if (ipsave(0) <= 1) std::printf(" Convergence on wavefunction: %20.15f\n", Thresh);
  return true;
}

void DavCom(DavArgs& D, const DavSet& S) {
  D.EFac = S.EFac;
  D.MaxMI = S.IOp6;
  D.ConvIn = S.Thresh;
  D.PrtThr = S.PrtThr;
  D.UseDav = S.UseDav;
  D.RIter = S.IOp43;
  D.NFac = S.NFac;
  D.MaxDav = S.MaxDav;
  D.MapOn = S.MapOn;
  D.EnergyOn = S.EnergyOn;
  D.ConvE = S.Thresh / 100.0;
}

void AABBAX(const AABBArgs& A, int Kind, int NVec, const real8* X, real8* AX, real8* V, wlen LenV) {
  const CISOrb& o = *A.Orb;
  if (A.IntMod <= 0 && A.Mat != nullptr) {  // from the stored MO-integral blocks
    std::vector<real8> dg(o.NOccA * o.NVirA + o.NOccB * o.NVirB);
    fileio(2, -A.F.DiagAABB, wlen(dg.size()), dg.data(), 0);
    CISMOP(*A.Mat, dg.data(), NVec, X, AX, V, LenV);
    return;
  }
  JkReq jk = A.Jk;
  jk.X = V;
  jk.MDV = LenV;
  CISAX(o, jk, NVec, X, AX, 0, nullptr, Kind);
}

void DgAABB(const AABBArgs& A, int4& NRoots, int4 NWant, int4 RestCnt, CISHead& H, real8* W, wlen LenW) {
  if (A.NAABB == 2) {
    DgInC(A, NRoots, H, W, LenW);
    return;
  }
  const CISOrb& o = *A.Orb;
  const wlen n = H(2);
  // Guesses on the pairs of the lowest orbital-energy differences.
  const bool fresh = A.IRest == 0;
  if (fresh) {
    std::vector<real8> diff(n), vecs;
    xread(A.F.GuesAABB, diff.data(), n);
    const int4 made =
        MkCIGS(A.IUHF, A.ISpin, o.NFrzO, o.NFrzV, o.NOccA, o.NOccB, o.NVirA, o.NVirB, H(1), diff, nullptr, vecs);
    H(1) = made;
    fileio(1, -A.F.Vec1, wlen(made) * n, vecs.data(), 0);
  }
  if (fresh) trsfr(n * H(1), A.F.Vec1, A.F.PrevAABB, W, LenW);
  CISHdW(H);
  NRoots = H(1);
  if (!DavGo(A.IOp47, A.Thresh)) return;
  DavArgs d;
  DavCom(d, A);
  d.Mode = 1;
  d.N = n;
  d.MatDiag = A.F.DiagAABB;
  // The products of A (CI singles), or of A+B and A-B (TDHF).
  auto product = [&o, &A](int Kind) {
    return [&o, &A, Kind](int4 NOld, int4 NNew, int Basis, int Prod, real8* V, wlen LenV) {
      const wlen len = wlen(NNew) * (o.NOccA * o.NVirA + o.NOccB * o.NVirB);
      std::vector<real8> x(len), ax(len);
      fileio(2, -Basis, len, x.data(), wlen(NOld) * (len / NNew));
      AABBAX(A, Kind, NNew, x.data(), ax.data(), V, LenV);
      fileio(1, -Prod, len, ax.data(), wlen(NOld) * (len / NNew));
    };
  };
  d.NonHer = A.NonHer;
  d.Product = product(A.NonHer || A.DoStab ? 1 : 0);
  if (A.NonHer) d.ProductAmB = product(-1);
  d.VecF = A.F.Vec1;
  if (!fresh) {
    d.ExtraF = A.F.Vec2;
    d.S = RestCnt;
  }
  d.PrevF = A.F.PrevAABB;
  d.EigF = A.F.Eig;
  d.MSek = NRoots;
  d.ISpin = A.ISpin;
  d.Closed = A.IUHF == 0;
  d.NOcc = o.NOccA;
  d.NVir = o.NVirA;
  d.Head = H.w;
  d.HIdx = 1;
  d.HeadRec = IRwCIS;
  d.Res1 = A.F.Vec1;
  d.Res2 = A.F.Vec2;
  d.ResE = A.F.Eig;
  d.OnePass = A.IOp47 == 2;
  d.StabStop = A.StabStop;
  d.Followed = A.IRoot;
  d.Follow = A.IRest != 0;
  d.NWant = NWant;
  d.FinalIt = A.FinalIt;
  std::vector<real8> eig(NRoots);
  {
    // The processes of the products live over the iterations.
    JkKeep keep;
    DiskD(d, eig.data(), W, LenW);
  }
  // A followed state that moved goes back under the index it had, with
  // its vector of both sets and its eigenvalue.
  const int4 from = d.Followed, to = A.IRoot;
  if (d.Follow && from != to && from >= 1 && to >= 1 && from <= d.MSek && to <= d.MSek) {
    std::vector<real8> u(n), v(n);
    for (int f : {A.F.Vec1, A.F.Vec2}) {
      fileio(2, -f, n, u.data(), wlen(from - 1) * n);
      fileio(2, -f, n, v.data(), wlen(to - 1) * n);
      fileio(1, -f, n, u.data(), wlen(to - 1) * n);
      fileio(1, -f, n, v.data(), wlen(from - 1) * n);
    }
    std::swap(eig[from - 1], eig[to - 1]);
    fileio(1, -A.F.Eig, wlen(d.MSek), eig.data(), 0);
  }
  NRoots = d.MSek;
  H(1) = NRoots;
}

}  // namespace mrv
