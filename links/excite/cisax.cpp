#include "cisax.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cisao.h"
#include "cisdag.h"
#include "tddft.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"

namespace mrv {

namespace {

// The largest difference of a vector's alpha and beta parts, relative to
// its largest element, that is rounding of a singlet (halves).
constexpr real8 SingTol = 1.0e-12;

// A closed shell: the same orbitals for both spins.
bool sameorb(const CISOrb& O) {
  const long n = O.N;
  return O.NOccA == O.NOccB && O.NVirA == O.NVirB && std::equal(O.CA, O.CA + n * (O.NOccA + O.NVirA), O.CB) &&
         std::equal(O.EA, O.EA + O.NOccA + O.NVirA, O.EB);
}

// The singlet and triplet halves of a closed shell's vectors: a vector whose
// beta part is its alpha part is a singlet (kind 1, one matrix Da), one whose
// beta part is minus the alpha part a triplet (kind 3, Da), any other (kind
// 0) has both halves, (Da + Db)/2 and (Da - Db)/2.  The singlet matrices are
// numbered first (0 .. NS-1), then the triplet ones; -1: none.  With Tol
// above 0, a vector of neither kind whose alpha and beta parts differ by
// at most Tol times its largest element is a singlet of rounding: its
// singlet half (Da + Db)/2 alone (kind 0, no triplet matrix), the rounding
// of an iteration over singlets alone, whose vectors come back with beta
// parts no longer equal to the alpha parts bit for bit.
struct Halves {
  std::vector<int> Kind;
  std::vector<long> SM, TM;
  long NS = 0, NT = 0;
};
Halves halves(const CISOrb& O, int NVec, const real8* X, real8 Tol = 0.0) {
  const long nova = long(O.NOccA) * O.NVirA, nov = nova + long(O.NOccB) * O.NVirB;
  Halves h;
  h.Kind.assign(NVec, 0);
  h.SM.assign(NVec, -1);
  h.TM.assign(NVec, -1);
  for (int v = 0; v < NVec; ++v) {
    const real8 *xa = X + v * nov, *xb = xa + nova;
    bool same = true, opp = true;
    for (long p = 0; p < nova && (same || opp); ++p) {
      same = same && xb[p] == xa[p];
      opp = opp && xb[p] == -xa[p];
    }
    h.Kind[v] = same ? 1 : (opp ? 3 : 0);
    if (h.Kind[v] != 3) h.SM[v] = h.NS++;
  }
  std::vector<char> near(NVec, 0);
  for (int v = 0; v < NVec && Tol > 0.0; ++v) {
    if (h.Kind[v] != 0) continue;
    const real8 *xa = X + v * nov, *xb = xa + nova;
    real8 big = 0.0, dif = 0.0;
    for (long p = 0; p < nova; ++p) {
      big = std::max({big, std::abs(xa[p]), std::abs(xb[p])});
      dif = std::max(dif, std::abs(xa[p] - xb[p]));
    }
    near[v] = dif <= Tol * big;
  }
  for (int v = 0; v < NVec; ++v)
    if (h.Kind[v] != 1 && !near[v]) h.TM[v] = h.NS + h.NT++;
  return h;
}
// Half Trip (false: singlet) of vector V into H, from its AO matrices at D
// (alpha and beta of each vector in turn, Nsq words each).
void halfmat(const Halves& Hv, int V, bool Trip, const real8* D, long Nsq, real8* H) {
  const real8 *a = D + (2 * V) * Nsq, *b = a + Nsq;
  if (Hv.Kind[V] != 0)
    std::copy(a, a + Nsq, H);
  else
    for (long e = 0; e < Nsq; ++e) H[e] = 0.5 * (Trip ? a[e] - b[e] : a[e] + b[e]);
}

// The stored route: G (alpha and beta N x N squares of each vector in turn)
// = J(Da + Db) - K(D) of the spin, from the AO matrices D of the vectors X
// (alpha and beta of each in turn).  An unrestricted reference goes through
// CISAO2.  A closed shell (the same orbitals for both spins) goes through
// CISAO1: a vector whose beta part is its alpha part is a singlet (2J - K of
// Da), one whose beta part is minus the alpha part a triplet (-K of Da), and
// any other is taken as its singlet half (Da + Db)/2 plus its triplet half
// (Da - Db)/2, G alpha their sum and G beta their difference.
void stofk(const CISOrb& O, const IBFRec& IbfIn, int NVec, const real8* X, const real8* D, real8* G) {
  const long n = O.N, nsq = n * n;
  IBFRec ibf = IbfIn;  // a pass counts in it
  std::vector<int4> buf(2 * static_cast<std::size_t>(std::max<int4>(ibf(29), 1)));
  const bool closed = sameorb(O);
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
  // Each vector's singlet and triplet matrices.
  const Halves hv = halves(O, NVec, X);
  const long nmat = hv.NS + hv.NT, ns = hv.NS;
  const std::vector<long>&sm = hv.SM, &tm = hv.TM;
  std::vector<real8> dm(nmat * nsq), fm(nmat * nsq), h(nsq);
  for (int v = 0; v < NVec; ++v)
    for (bool trip : {false, true}) {
      const long m = trip ? tm[v] : sm[v];
      if (m < 0) continue;
      halfmat(hv, v, trip, D, nsq, h.data());
      put(nmat, m, h.data(), dm);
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
  // The stored route of CIS: the Coulomb-minus-exchange matrices of each
  // vector's spins straight from one pass over the integral file (full
  // exchange: not for a functional).
  const bool stored = Base.Way == JkWay::Stored && Kind == 0 && O.FacHFX == 1.0;
  // The singlet and triplet kinds of a closed shell's vectors: only a
  // vector of neither kind needs its beta matrix (halfmat).
  const bool same = sameorb(O);
  // The forms in memory without R2 serve a closed shell's singlets alone
  // (2J - K, jk.h's G form): the iteration's vectors are singlets to its
  // rounding.
  const bool sing = Base.Way == JkWay::InMem && Base.R2 == nullptr;
  const Halves hv = same ? halves(O, NVec, X, sing ? SingTol : 0.0) : Halves{};
  // Densities: alpha and beta of every vector in turn.
  std::vector<real8> d(2 * NVec * nsq), j, k;
  for (int v = 0; v < NVec; ++v) {
    const real8* x = X + v * nov;
    CISXAO(O.N, O.NOccA, O.NVirA, O.CA, x, d.data() + (2 * v) * nsq);
    if (!same || hv.Kind[v] == 0) CISXAO(O.N, O.NOccB, O.NVirB, O.CB, x + nova, d.data() + (2 * v + 1) * nsq);
  }
  // The AO matrices P of the vectors and their two-electron results F
  // (those formed: a closed shell's singlet or triplet has its alpha one
  // alone) at print level 5 and up.
  auto show = [&O](char What, int V, int S, const real8* M) {
    if (O.IPrint > 4)
      outmts(6, std::string(1, What) + " of vector" + fmtI(V + 1, 5) + (S == 0 ? " (alpha):" : " (beta):"), M, O.N,
             O.N, O.N);
  };
  for (int v = 0; v < NVec && O.IPrint > 4; ++v)
    for (int s = 0; s < (same && hv.Kind[v] != 0 ? 1 : 2); ++s) show('P', v, s, d.data() + (2 * v + s) * nsq);
  std::vector<real8> g;
  if (stored) {
    if (Base.Ibf == nullptr) mrverr("CISAX: the stored route needs the integral file's /IBF/.");
    g.resize(2 * NVec * nsq);
    stofk(O, *Base.Ibf, NVec, X, d.data(), g.data());
  }
  // The Coulomb and exchange route: a closed shell's vectors go as their
  // singlet and triplet halves (one matrix for a singlet or a triplet, two
  // for a vector of neither symmetry), J(Da) + J(Db) being twice J of the
  // singlet half, K(Da) and K(Db) the sum and difference of the halves' K;
  // an open shell's as Da and Db.
  const bool closed = !stored && same;
  // A closed shell's singlet matrices alone under CI singles: each product
  // needs 2J - K of its matrix only, one result the service may make from
  // fewer forms of the integrals in memory (jk.h, the G form); it comes back in j.
  // So do they under the full response from those forms: A+B takes
  // 4J(D) - K(D) - K(D)^T = 2 G(S) of the symmetric part S = (D + D^T)/2
  // (J(D) = J(S)), A-B K(D)^T - K(D) = -2 K(A) = 2 G(A) of the
  // antisymmetric part A (J(A) = 0), G = 2J - aK.
  const bool jmk = closed && hv.NT == 0 && (Kind == 0 || sing);
  std::vector<real8> jab, kab;  // one vector's J(Da) + J(Db), K(Da) and K(Db)
  if (!stored) {
    const long nmat = closed ? hv.NS + hv.NT : 2L * NVec;
    std::vector<real8> hm;
    if (closed) {
      hm.resize(nmat * nsq);
      for (int v = 0; v < NVec; ++v)
        for (bool trip : {false, true}) {
          const long m = trip ? hv.TM[v] : hv.SM[v];
          if (m >= 0) halfmat(hv, v, trip, d.data(), nsq, hm.data() + m * nsq);
        }
      if (jmk && Kind != 0)
        for (long m = 0; m < nmat; ++m) {
          real8* h = hm.data() + m * nsq;
          for (long c = 0; c < n; ++c)
            for (long rr = 0; rr <= c; ++rr) {
              const real8 x = h[c * n + rr], y = h[rr * n + c];
              h[c * n + rr] = Kind > 0 ? 0.5 * (x + y) : 0.5 * (x - y);
              h[rr * n + c] = Kind > 0 ? 0.5 * (x + y) : 0.5 * (y - x);
            }
        }
    }
    j.assign(nmat * nsq, 0.0);
    k.assign(nmat * nsq, 0.0);
    JkReq r = Base;
    // A batch the forms cannot serve (J and K apart) is built directly.
    if (sing && !jmk) r.Way = JkWay::Direct;
    r.Form = jmk ? JkForm::G : JkForm::JK;
    if (jmk) r.ISpin = 0;
    r.NDen = static_cast<int>(nmat);
    r.P = closed ? hm.data() : d.data();
    r.Herm = jmk && Kind != 0 ? (Kind > 0 ? JkSym : JkAnti) : JkNon;
    r.Packed = false;
    r.ExFac = O.FacHFX;
    if (nmat > 0 && (Kind >= 0 || O.FacHFX != 0.0)) jkserve(r, j.data(), k.data());
    jab.resize(nsq);
    kab.resize(2 * nsq);
  }
  auto spins = [&](int v) {
    if (!closed) {
      const real8 *ja = j.data() + (2 * v) * nsq, *jb = ja + nsq;
      for (long m = 0; m < nsq; ++m) jab[m] = ja[m] + jb[m];
      std::copy(k.data() + (2 * v) * nsq, k.data() + (2 * v + 2) * nsq, kab.data());
      return;
    }
    const long sm = hv.SM[v], tm = hv.TM[v];
    for (long m = 0; m < nsq; ++m) {
      const real8 ks = sm >= 0 ? k[sm * nsq + m] : 0.0, kt = tm >= 0 ? k[tm * nsq + m] : 0.0;
      jab[m] = sm >= 0 ? (jmk ? j[sm * nsq + m] : 2.0 * j[sm * nsq + m]) : 0.0;
      kab[m] = ks + kt;
      kab[nsq + m] = ks - kt;
    }
  };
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
    if (!stored) spins(v);
    // A closed shell's singlet (triplet) vector without a kernel's part:
    // its beta products are its alpha ones (their negatives), as its beta
    // half is and as G beta is G alpha (its negative): copied, not made.
    const bool mirror = closed && hv.Kind[v] != 0 && xc.empty() && (v + 1 != ISave || GSave == nullptr);
    const int nspin = mirror ? 1 : 2;
    const real8* jt = jab.data();
    for (int s = 0; s < nspin; ++s) {
      const real8* ks = stored ? nullptr : kab.data() + s * nsq;
      // K(D)^T holds the exchange integrals of B: (K^T)(i,a) = sum (ib|ja) X(j,b).
      if (stored)
        std::copy(g.data() + (2 * v + s) * nsq, g.data() + (2 * v + s + 1) * nsq, f.data());
      else if (Kind == 0)
        for (long m = 0; m < nsq; ++m) f[m] = jt[m] - ks[m];
      else if (jmk)
        for (long m = 0; m < nsq; ++m) f[m] = 2.0 * jt[m];
      else
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r) {
            const long m = c * n + r, t = r * n + c;
            f[m] = Kind > 0 ? 2.0 * jt[m] - ks[m] - ks[t] : ks[t] - ks[m];
          }
      if (v + 1 == ISave && GSave != nullptr) std::copy(f.begin(), f.end(), GSave + s * nsq);
      show('F', v, s, f.data());
      const long off = v * nov + (s == 0 ? 0 : nova);
      if (s == 0)
        RdOVBk(O.N, O.NOccA, O.NVirA, O.CA, f.data(), AX + off);
      else
        RdOVBk(O.N, O.NOccB, O.NVirB, O.CB, f.data(), AX + off);
    }
    // Inside the window: (e(a) - e(i)) X + G; outside: DagOff X alone.
    for (int s = 0; s < nspin; ++s) {
      const long nocc = s == 0 ? O.NOccA : O.NOccB, nvir = s == 0 ? O.NVirA : O.NVirB, off = s == 0 ? 0 : nova;
      for (long i = 0; i < nocc; ++i)
        for (long a = 0; a < nvir; ++a) {
          const long p = off + i * nvir + a;
          const real8 x = X[v * nov + p];
          real8& y = AX[v * nov + p];
          y = (i < O.NFrzO || a >= nvir - O.NFrzV) ? DagOff * x : dg[p] * x + y + (xc.empty() ? 0.0 : xc[v * nov + p]);
        }
    }
    if (mirror) {
      const real8* ya = AX + v * nov;
      real8* yb = AX + v * nov + nova;
      for (long p = 0; p < nova; ++p) yb[p] = hv.Kind[v] == 1 ? ya[p] : -ya[p];
    }
  }
}

}  // namespace mrv
