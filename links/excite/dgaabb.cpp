#include "dgaabb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cisdag.h"
#include "cismat.h"
#include "cisrst.h"
#include "diskd.h"
#include "incore.h"
#include "mkcigs.h"
#include "morvane/recnums.h"
#include "util/base/ipsave.h"
#include "util/dft/caldft.h"
#include "util/fock/jk.h"
#include "util/rwf/rwfile.h"

namespace mrv {

bool DavGo(int4 GuessMode, real8 Thresh) {
  if (GuessMode == 1) {
    std::printf(" ***WARNING States NOT converged!! Guess Only.\n");
    return false;
  }
  if (ipsave(0) <= 1) std::printf(" Convergence on wavefunction: %20.15f\n", Thresh);
  return true;
}

void DavCom(DavArgs& D, const DavSet& S) {
  D.EFac = S.EFac;
  D.MaxMI = S.MaxSubspace;
  D.ConvIn = S.Thresh;
  D.PrtThr = S.PrtThr;
  D.UseDav = S.UseDav;
  D.RIter = S.ReduceIter;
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

namespace {

// The Davidson iteration of D (its start vectors on D.VecF, D.MSek of
// them, of both kinds of a closed shell) run for each kind apart, the
// singlets then the triplets, each seeking its share of the roots and
// keeping NWant/2 states; the results of both merged in the order of
// their energies into D.Res1, D.Res2 and D.ResE (and D.PrevF, the current
// vectors as the one iteration leaves them), Eig and D.MSek.
void DavKinds(DavArgs& D, int4 NWant, std::vector<real8>& Eig, real8* W, wlen LenW) {
  const wlen n = D.N;
  std::vector<real8> v(n);
  std::vector<int4> kind(D.MSek);
  for (int4 k = 0; k < D.MSek; ++k) {
    fileio(2, -D.VecF, n, v.data(), wlen(k) * n);
    kind[k] = SSKind(n / 2, v.data());
  }
  struct Got {
    real8 e;
    int4 k, set;
  };
  std::vector<Got> got;
  ScrFile res1(wlen(D.MSek) * n), res2(wlen(D.MSek) * n);
  int4 done = 0;
  for (const int4 q : {1, 3}) {
    const int4 m = int4(std::count(kind.begin(), kind.end(), q));
    if (m == 0) continue;
    ScrFile vf(wlen(m) * n), pf(wlen(m) * n), ef(m), r1(wlen(m) * n), r2(wlen(m) * n), rf(m);
    for (int4 k = 0, j = 0; k < D.MSek; ++k) {
      if (kind[k] != q) continue;
      fileio(2, -D.VecF, n, v.data(), wlen(k) * n);
      fileio(1, -vf.num(), n, v.data(), wlen(j) * n);
      fileio(1, -pf.num(), n, v.data(), wlen(j) * n);
      ++j;
    }
    DavArgs a = D;
    a.VecF = vf.num(), a.PrevF = pf.num(), a.EigF = ef.num();
    a.Res1 = r1.num(), a.Res2 = r2.num(), a.ResE = rf.num();
    a.MSek = m;
    a.ISpin = q;
    a.NWant = std::min(m, NWant / 2);
    a.HeadRec = 0;
    int4 head[10] = {};
    a.Head = head;
    std::vector<real8> e(m);
    DiskD(a, e.data(), W, LenW);
    for (int4 k = 0; k < a.MSek; ++k) {
      for (const auto& [from, to] : {std::pair{r1.num(), res1.num()}, std::pair{r2.num(), res2.num()}}) {
        fileio(2, -from, n, v.data(), wlen(k) * n);
        fileio(1, -to, n, v.data(), wlen(done + k) * n);
      }
      got.push_back({e[k], done + k, q});
    }
    done += a.MSek;
  }
  std::stable_sort(got.begin(), got.end(), [](const Got& a, const Got& b) { return a.e < b.e; });
  D.MSek = int4(got.size());
  for (int4 j = 0; j < D.MSek; ++j) {
    Eig[j] = got[j].e;
    fileio(2, -res1.num(), n, v.data(), wlen(got[j].k) * n);
    if (D.Res1 > 0) fileio(1, -D.Res1, n, v.data(), wlen(j) * n);
    if (D.PrevF > 0) fileio(1, -D.PrevF, n, v.data(), wlen(j) * n);
    fileio(2, -res2.num(), n, v.data(), wlen(got[j].k) * n);
    if (D.Res2 > 0) fileio(1, -D.Res2, n, v.data(), wlen(j) * n);
  }
  if (D.ResE > 0) fileio(1, -D.ResE, wlen(D.MSek), Eig.data(), 0);
  if (D.Head) {
    D.Head[D.HIdx - 1] = D.MSek;
    if (D.HeadRec > 0) fileio(1, -D.HeadRec, intowp(10), D.Head, 0);
  }
}

}  // namespace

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
    // NFac guesses a state (the roots first sought), never fewer: the
    // iteration keeps the symmetry of its guesses, so a state of a
    // representation that no guess carries is never found.
    const int4 made =
        MkCIGS(A.IUHF, A.ISpin, o.NFrzO, o.NFrzV, o.NOccA, o.NOccB, o.NVirA, o.NVirB, H(1), diff, A.Pairs, vecs,
               A.IPrint);
    H(1) = made;
    fileio(1, -A.F.Vec1, wlen(made) * n, vecs.data(), 0);
  }
  if (fresh) trsfr(n * H(1), A.F.Vec1, A.F.PrevAABB, W, LenW);
  CISHdW(H);
  NRoots = H(1);
  if (!DavGo(A.GuessMode, A.Thresh)) return;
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
  d.Product = product(A.NonHer || A.DoStab || A.DoScal ? 1 : 0);
  if (A.NonHer) d.ProductAmB = product(-1);
  // DoScal: with no exact exchange A-B is the diagonal D of orbital-energy
  // differences, and D^1/2 (A+B) D^1/2 T = w^2 T holds the TDDFT roots in a
  // Hermitian problem (T = D^-1/2 (X+Y) up to its norm); its diagonal,
  // D^2 plus the two-electron part, preconditions with D^2.
  std::vector<real8> sd;
  ScrFile d2(A.DoScal ? n : 1);
  if (A.DoScal) {
    sd.resize(n);
    FilEAI(o.NFrzO, o.NFrzV, o.NOccA, o.NVirA, o.EA, sd.data());
    FilEAI(o.NFrzO, o.NFrzV, o.NOccB, o.NVirB, o.EB, sd.data() + wlen(o.NOccA) * o.NVirA);
    std::vector<real8> dd(n);
    for (wlen p = 0; p < n; ++p) dd[p] = sd[p] * sd[p];
    fileio(1, -d2.num(), n, dd.data(), 0);
    d.MatDiag = d2.num();
    for (real8& x : sd) x = std::sqrt(x);
    d.DoScal = true;
    const DavProduct ab = d.Product;
    d.Product = [ab, &sd, n](int4 NOld, int4 NNew, int Basis, int Prod, real8* V, wlen LenV) {
      // (A+B) of the scaled vectors D^1/2 X, then D^1/2 of the products.
      const wlen len = wlen(NNew) * n;
      std::vector<real8> x(len);
      fileio(2, -Basis, len, x.data(), wlen(NOld) * n);
      ScrFile bs(len), ps(len);
      for (wlen p = 0; p < len; ++p) x[p] *= sd[p % n];
      fileio(1, -bs.num(), len, x.data(), 0);
      ab(0, NNew, bs.num(), ps.num(), V, LenV);
      fileio(2, -ps.num(), len, x.data(), 0);
      for (wlen p = 0; p < len; ++p) x[p] *= sd[p % n];
      fileio(1, -Prod, len, x.data(), wlen(NOld) * n);
    };
    // A restart's vectors are X+Y (first set): the start vectors of the
    // scaled problem are D^-1/2 (X+Y), normalised.
    if (!fresh) {
      std::vector<real8> v(n);
      for (int f : {A.F.Vec1, A.F.PrevAABB})
        for (int4 k = 0; k < H(1); ++k) {
          fileio(2, -f, n, v.data(), wlen(k) * n);
          real8 nrm = 0.0;
          for (wlen p = 0; p < n; ++p) nrm += (v[p] /= sd[p]) * v[p];
          if (nrm > 0.0)
            for (real8& x : v) x /= std::sqrt(nrm);
          fileio(1, -f, n, v.data(), wlen(k) * n);
        }
    }
  }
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
  d.OnePass = A.GuessMode == 2;
  d.StabStop = A.StabStop;
  d.NWant = NWant;
  d.FinalIt = A.FinalIt;
  std::vector<real8> eig(NRoots);
  // Singlets and triplets of a closed shell sought together from fresh
  // guesses: each kind is its own iteration, with its own subspace and
  // convergence, as when it is asked for alone (the products keep a
  // vector's kind, so the two problems never meet).  One subspace for
  // both filled with the vectors of the slower kind and collapsed the
  // faster one's as well, which then took iterations again.  A restart
  // (its stored vectors may be of neither kind) and the stability
  // analysis solve the two together.
  const bool apart = fresh && A.ISpin == 0 && A.IUHF == 0 && !A.DoStab && !A.StabStop && NWant > 0 &&
                     NWant % 2 == 0 && A.GuessMode == 0;
  {
    // The processes of the products live over the iterations.
    JkKeep keep;
    CalDKeep xckeep;
    if (apart)
      DavKinds(d, NWant, eig, W, LenW);
    else
      DiskD(d, eig.data(), W, LenW);
  }
  // The states stay in the order of their energies, a restart's as a fresh
  // run's: the requested root is the IRoot-th lowest whether or not the
  // iteration started from stored states (the state map still says which
  // stored state each one continues).
  NRoots = d.MSek;
  H(1) = NRoots;
  if (A.DoScal) {
    // The TDDFT vectors of the scaled roots: X+Y = D^1/2 T / w^1/2 in the
    // first set and X-Y = w^1/2 D^-1/2 T in the second, so that
    // (X+Y).(X-Y) = 1 as the report takes them; a root with w^2 <= 0 keeps
    // T in both.
    std::vector<real8> t(n), r(n), l(n);
    for (int4 k = 0; k < NRoots; ++k) {
      fileio(2, -A.F.Vec1, n, t.data(), wlen(k) * n);
      const real8 w = eig[k];
      if (w <= 0.0) continue;
      for (wlen p = 0; p < n; ++p) {
        r[p] = sd[p] * t[p] / std::sqrt(w);
        l[p] = std::sqrt(w) * t[p] / sd[p];
      }
      fileio(1, -A.F.Vec1, n, r.data(), wlen(k) * n);
      fileio(1, -A.F.Vec2, n, l.data(), wlen(k) * n);
    }
  }
}

}  // namespace mrv
