#include "cisax.h"

#include <algorithm>
#include <vector>

#include "cisao.h"
#include "cisdag.h"
#include "tddft.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The stored route: G (alpha and beta N x N squares of each vector in turn)
// = J(Da + Db) - K(D) of the spin, from the AO matrices D of the vectors X
// (alpha and beta of each in turn).  An unrestricted reference goes through
// CISAO2.  A closed shell (the same orbitals for both spins) goes through
// CISAO1: a vector whose beta part is its alpha part is a singlet (2J - K of
// Da), one whose beta part is minus the alpha part a triplet (-K of Da), and
// any other is taken as its singlet half (Da + Db)/2 plus its triplet half
// (Da - Db)/2, G alpha their sum and G beta their difference.
void stofk(const CISOrb& O, const IBFRec& IbfIn, int NVec, const real8* X, const real8* D, real8* G) {
  const long n = O.N, nsq = n * n, nova = long(O.NOccA) * O.NVirA, novb = long(O.NOccB) * O.NVirB;
  const long nov = nova + novb;
  IBFRec ibf = IbfIn;  // a pass counts in it
  std::vector<int4> buf(2 * static_cast<std::size_t>(std::max<int4>(ibf(29), 1)));
  const bool closed = O.NOccA == O.NOccB && O.NVirA == O.NVirB &&
                      std::equal(O.CA, O.CA + n * (O.NOccA + O.NVirA), O.CB) &&
                      std::equal(O.EA, O.EA + O.NOccA + O.NVirA, O.EB);
  // Matrix-index-fastest batches: element (k; mu, nu) at k + NMat (mu + N nu).
  auto put = [nsq](long NMat, long K, const real8* Sq, std::vector<real8>& B) {
    for (long e = 0; e < nsq; ++e) B[K + NMat * e] = Sq[e];
  };
  if (!closed) {
    std::vector<real8> da(NVec * nsq), db(NVec * nsq), fa(NVec * nsq), fb(NVec * nsq);
    for (int v = 0; v < NVec; ++v) {
      put(NVec, v, D + (2 * v) * nsq, da);
      put(NVec, v, D + (2 * v + 1) * nsq, db);
    }
    CISAO2(6, O.N, NVec, da.data(), db.data(), fa.data(), fb.data(), ibf, buf.data());
    for (int v = 0; v < NVec; ++v)
      for (long e = 0; e < nsq; ++e) {
        G[(2 * v) * nsq + e] = fa[v + NVec * e];
        G[(2 * v + 1) * nsq + e] = fb[v + NVec * e];
      }
    return;
  }
  // Each vector's singlet and triplet matrices (-1: none).
  std::vector<long> sm(NVec, -1), tm(NVec, -1);
  long ns = 0, nt = 0;
  std::vector<int> kind(NVec);  // 1 singlet, 3 triplet, 0 both halves
  for (int v = 0; v < NVec; ++v) {
    const real8 *xa = X + v * nov, *xb = xa + nova;
    bool same = true, opp = true;
    for (long p = 0; p < nova && (same || opp); ++p) {
      same = same && xb[p] == xa[p];
      opp = opp && xb[p] == -xa[p];
    }
    kind[v] = same ? 1 : (opp ? 3 : 0);
    if (kind[v] != 3) sm[v] = ns++;
  }
  for (int v = 0; v < NVec; ++v)
    if (kind[v] != 1) tm[v] = ns + nt++;
  const long nmat = ns + nt;
  std::vector<real8> dm(nmat * nsq), fm(nmat * nsq), h(nsq);
  for (int v = 0; v < NVec; ++v) {
    const real8 *a = D + (2 * v) * nsq, *b = a + nsq;
    if (kind[v] != 0) {
      put(nmat, kind[v] == 1 ? sm[v] : tm[v], a, dm);
      continue;
    }
    for (long e = 0; e < nsq; ++e) h[e] = 0.5 * (a[e] + b[e]);
    put(nmat, sm[v], h.data(), dm);
    for (long e = 0; e < nsq; ++e) h[e] = 0.5 * (a[e] - b[e]);
    put(nmat, tm[v], h.data(), dm);
  }
  CISAO1(6, O.N, int4(nmat), int4(ns), dm.data(), fm.data(), ibf, buf.data());
  for (int v = 0; v < NVec; ++v)
    for (long e = 0; e < nsq; ++e) {
      const real8 fs = sm[v] >= 0 ? fm[sm[v] + nmat * e] : 0.0, ft = tm[v] >= 0 ? fm[tm[v] + nmat * e] : 0.0;
      G[(2 * v) * nsq + e] = fs + ft;
      G[(2 * v + 1) * nsq + e] = fs - ft;
    }
}

}  // namespace

void CISAX(const CISOrb& O, const JkReq& Base, int NVec, const real8* X, real8* AX, int ISave, real8* GSave,
           int Kind) {
  if (NVec <= 0) return;
  const long n = O.N, nsq = n * n, nova = long(O.NOccA) * O.NVirA, novb = long(O.NOccB) * O.NVirB;
  const long nov = nova + novb;
  // Densities: alpha and beta of every vector in turn.
  std::vector<real8> d(2 * NVec * nsq), j, k;
  for (int v = 0; v < NVec; ++v) {
    const real8* x = X + v * nov;
    CISXAO(O.N, O.NOccA, O.NVirA, O.CA, x, d.data() + (2 * v) * nsq);
    CISXAO(O.N, O.NOccB, O.NVirB, O.CB, x + nova, d.data() + (2 * v + 1) * nsq);
  }
  // The stored route of CIS: the Coulomb-minus-exchange matrices of each
  // vector's spins straight from one pass over the integral file (full
  // exchange: not for a functional).
  const bool stored = Base.Way == JkWay::Stored && Kind == 0 && O.FacHFX == 1.0;
  std::vector<real8> g;
  if (stored) {
    if (Base.Ibf == nullptr) mrverr("CISAX: the stored route needs the integral file's /IBF/.");
    g.resize(2 * NVec * nsq);
    stofk(O, *Base.Ibf, NVec, X, d.data(), g.data());
  } else {
    j.assign(2 * NVec * nsq, 0.0);
    k.assign(2 * NVec * nsq, 0.0);
    JkReq r = Base;
    r.Form = JkForm::JK;
    r.NDen = 2 * NVec;
    r.P = d.data();
    r.Herm = JkNon;
    r.Packed = false;
    r.ExFac = O.FacHFX;
    if (Kind >= 0 || O.FacHFX != 0.0) jkserve(r, j.data(), k.data());
  }
  // The kernel's part of a Kohn-Sham reference (not in A-B).
  std::vector<real8> xc;
  if (O.Xc != nullptr && Kind >= 0) {
    xc.assign(NVec * nov, 0.0);
    tdxcax(*O.Xc, O, NVec, X, Kind > 0 ? 2.0 : 1.0, xc.data(), Base.X, Base.MDV);
  }
  // The diagonals of the two spins (orbital-energy differences, DagOff
  // outside the excitation window).
  std::vector<real8> dg(nov);
  FilEAI(O.NFrzO, O.NFrzV, O.NOccA, O.NVirA, O.EA, dg.data());
  FilEAI(O.NFrzO, O.NFrzV, O.NOccB, O.NVirB, O.EB, dg.data() + nova);
  std::vector<real8> f(nsq);
  for (int v = 0; v < NVec; ++v) {
    const real8* ja = stored ? nullptr : j.data() + (2 * v) * nsq;
    const real8* jb = stored ? nullptr : ja + nsq;
    for (int s = 0; s < 2; ++s) {
      const real8* ks = stored ? nullptr : k.data() + (2 * v + s) * nsq;
      // K(D)^T holds the exchange integrals of B: (K^T)(i,a) = sum (ib|ja) X(j,b).
      if (stored)
        std::copy(g.data() + (2 * v + s) * nsq, g.data() + (2 * v + s + 1) * nsq, f.data());
      else if (Kind == 0)
        for (long m = 0; m < nsq; ++m) f[m] = ja[m] + jb[m] - ks[m];
      else
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r) {
            const long m = c * n + r, t = r * n + c;
            f[m] = Kind > 0 ? 2.0 * (ja[m] + jb[m]) - ks[m] - ks[t] : ks[t] - ks[m];
          }
      if (v + 1 == ISave && GSave != nullptr) std::copy(f.begin(), f.end(), GSave + s * nsq);
      const long off = v * nov + (s == 0 ? 0 : nova);
      if (s == 0)
        RdOVBk(O.N, O.NOccA, O.NVirA, O.CA, f.data(), AX + off);
      else
        RdOVBk(O.N, O.NOccB, O.NVirB, O.CB, f.data(), AX + off);
    }
    // Inside the window: (e(a) - e(i)) X + G; outside: DagOff X alone.
    for (int s = 0; s < 2; ++s) {
      const long nocc = s == 0 ? O.NOccA : O.NOccB, nvir = s == 0 ? O.NVirA : O.NVirB, off = s == 0 ? 0 : nova;
      for (long i = 0; i < nocc; ++i)
        for (long a = 0; a < nvir; ++a) {
          const long p = off + i * nvir + a;
          const real8 x = X[v * nov + p];
          real8& y = AX[v * nov + p];
          y = (i < O.NFrzO || a >= nvir - O.NFrzV) ? DagOff * x : dg[p] * x + y + (xc.empty() ? 0.0 : xc[v * nov + p]);
        }
    }
  }
}

}  // namespace mrv
