// The Coulomb and exchange build (fockjs, and fockjk through it): each
// density's symmetric part and, when it has one, its antisymmetric part go
// over to the Cartesian components (jkcv.h), the unique quartets that the
// screening keeps come from the suite's kernel (erios.h, the quartets of
// groups of shells that osown gives it) or from libint2 (lbint.h, the
// others), each is contracted with the densities as it
// comes (jkdig.h), and the results go back to the basis as used.
//
// Of the eight terms that an integral of a unique quartet gives an exchange
// matrix, jkdig adds four; the other four are those of the transposed
// density, transposed.  For a symmetric density they are the transpose of
// the first four, for an antisymmetric one minus that: the accumulator is
// symmetrised in the one case and antisymmetrised in the other.  The
// Coulomb matrix of an antisymmetric density vanishes.
#include "util/ints/fockjs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/eristo.h"
#include "util/ints/jkcv.h"
#include "util/ints/jkdig.h"

namespace mrv {

namespace {

// The interleaved kernels, each also made for processors with AVX2 (four
// reals to a vector instead of two; the same operations in the same order,
// no fused multiply-adds, so the same results), the better one chosen when
// the program starts.
#define MRV_DIGI(Name, J, K)                                                                                         \
  [[gnu::target_clones("avx2", "default")]] void Name(int ND, int NJ, int N6, const double* Buf, double Fac, int O1, \
                                                      int N1, int O2, int N2, int O3, int N3, int O4, int N4,        \
                                                      const double* D, double* JA, double* KA, double* W) {          \
    jkdigi<J, K>(ND, NJ, N6, Buf, Fac, O1, N1, O2, N2, O3, N3, O4, N4, D, JA, KA, W);                                \
  }
MRV_DIGI(digijk, true, true)
MRV_DIGI(digij, true, false)
MRV_DIGI(digik, false, true)
#undef MRV_DIGI

bool issym(const real8* P, long N) {
  for (long j = 0; j < N; ++j)
    for (long i = j + 1; i < N; ++i)
      if (P[j * N + i] != P[i * N + j]) return false;
  return true;
}

// The unique quartets that the screening keeps, contracted with NS symmetric
// densities followed by NA antisymmetric ones over the components (D, the
// block maxima over all of them in DM): the Coulomb accumulators of the
// symmetric ones into JA when DoJ, the exchange accumulators of all into KA
// when DoK (NA is 0 otherwise).
void quart(const CvBas& cb, EriSet& es, double Thr, int NS, int NA, bool DoJ, bool DoK, const double* D,
           const std::vector<double>& DM, double dmax, double* JA, double* KA,
           const std::vector<std::array<int, 2>>& Units, bool Inter) {
  const int nsh = cb.NSh, n6 = cb.N6;
  const long nsq6 = static_cast<long>(n6) * n6;
  LbEng& e = *es.Coul;
  // The primitive screening of the kernels: an error of precision p in an
  // integral is an error of p times the density in the result, so p may grow
  // as the density shrinks (a density change of incremental formation).
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * Thr / std::max(dmax, 1.0e-300)));

  // Block maxima of the densities over the groups of shells.
  const int ng = static_cast<int>(es.Grp.size());
  const std::vector<double> gdm = grpmax(es.Grp, nsh, DM);
  // The integrals of a quartet are needed when the bound times the largest
  // density element they meet reaches the cutoff: the Coulomb part meets the
  // blocks (12) and (34), the exchange part (13), (14), (23) and (24).
  auto dens = [&](const double* d, int n, int a, int b, int c, int f) {
    double x = 0.0;
    if (DoJ) x = std::max(d[a * n + b], d[c * n + f]);
    if (DoK) x = std::max({x, d[a * n + c], d[a * n + f], d[b * n + c], d[b * n + f]});
    return x;
  };
  const double* Da = D + NS * nsq6;
  double* Ka = DoK ? KA + NS * nsq6 : nullptr;
  std::vector<double> w(Inter ? NS + NA : 0);
  auto digall = [&](const double* buf, double fac, int o1, int n1, int o2, int n2, int o3, int n3, int o4, int n4) {
    if (Inter) {
      // One pass over all the parts: J of the symmetric ones, K of all.
      if (DoJ && DoK)
        digijk(NS + NA, NS, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, JA, KA, w.data());
      else if (DoJ)
        digij(NS, NS, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, JA, nullptr, w.data());
      else
        digik(NS + NA, 0, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, nullptr, KA, w.data());
      return;
    }
    if (DoJ && DoK)
      jkdig<true, true>(NS, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, JA, KA);
    else if (DoJ)
      jkdig<true, false>(NS, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, JA, nullptr);
    else
      jkdig<false, true>(NS, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D, nullptr, KA);
    if (NA > 0) jkdig<false, true>(NA, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, Da, nullptr, Ka);
  };
  const double prec = e.prec();
  std::vector<double> blk(es.MaxBlk);
  // The keys of the pairs of groups that decide which kernel takes a
  // quartet (oskey; -1: libint2 alone), in an array of their own (the pair
  // data, read for every block of the loop, lie a cache line or more apart
  // from the next).
  std::vector<int> keyp(es.GSp.size());
  for (std::size_t p = 0; p < keyp.size(); ++p) keyp[p] = oskey(es.GSp[p]);
  // The store of the significant blocks (eristo.h), when one is registered
  // for this basis: a unit it keeps is filled the first time a build meets
  // it (its flag set once all its blocks are written) and read afterwards.
  const EriSto* sto = erisget(es);

  for (const auto [g1, g2] : Units) {
    const OSGrp& G1 = es.Grp[g1];
    const OSGrp& G2 = es.Grp[g2];
    const double q12 = es.GQ[g1 * ng + g2];
    const int key12 = keyp[g1 * (g1 + 1) / 2 + g2];
    const long soff = sto != nullptr ? sto->Off[g1 * ng + g2] : -1;
    const bool kept = soff >= 0;
    const bool keepall = kept && sto->All[g1 * ng + g2] != 0;
    real8* const sflag = kept ? sto->Base + (g1 * ng + g2) : nullptr;
    const bool fill = kept && *sflag == 0.0;
    double* sblk = kept ? sto->Base + soff : nullptr;
    if (!fill && q12 * es.QMax * dmax < Thr) continue;
    for (int g3 = 0; g3 <= g1; ++g3) {
      const OSGrp& G3 = es.Grp[g3];
      const int g4max = g3 == g1 ? g2 : g3;
      for (int g4 : es.GKL[g3]) {
        if (g4 > g4max) break;
        const double q = q12 * es.GQ[g3 * ng + g4];
        const int key34 = keyp[g3 * (g3 + 1) / 2 + g4];
        const double dq = dens(gdm.data(), ng, g1, g2, g3, g4);
        if (kept && (keepall ? key12 >= 0 && key34 >= 0 : osown(key12, key34)) && q >= sto->S0) {
          // A kept block: computed into the store by the suite's kernel
          // when the unit is being filled (whichever kernel a recomputing
          // build would take: it is computed once), read from it otherwise;
          // screened by its largest element, kept in the word before it.
          double* b = sblk + 1;
          const long nw = static_cast<long>(es.GNC[g1]) * es.GNC[g2] * es.GNC[g3] * es.GNC[g4];
          sblk += 1 + nw;
          if (fill) {
            erios(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4], sto->Prec, b);
            double m = 0.0;
            for (long i = 0; i < nw; ++i) m = std::max(m, std::abs(b[i]));
            b[-1] = m;
          }
          if (b[-1] * dq < Thr) continue;
          const double fac = (g1 == g2 ? 1.0 : 2.0) * (g3 == g4 ? 1.0 : 2.0) * (g1 == g3 && g2 == g4 ? 1.0 : 2.0);
          digall(b, fac, es.GOff6[g1], es.GNC[g1], es.GOff6[g2], es.GNC[g2], es.GOff6[g3], es.GNC[g3], es.GOff6[g4],
                 es.GNC[g4]);
          continue;
        }
        if (q * dq < Thr) continue;
        const OSGrp& G4 = es.Grp[g4];
        if (osown(key12, key34)) {
          // Two pairs of the suite's kernel: the whole block of the four groups at once.
          erios(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4], prec, blk.data());
          const double fac = (g1 == g2 ? 1.0 : 2.0) * (g3 == g4 ? 1.0 : 2.0) * (g1 == g3 && g2 == g4 ? 1.0 : 2.0);
          digall(blk.data(), fac, es.GOff6[g1], es.GNC[g1], es.GOff6[g2], es.GNC[g2], es.GOff6[g3], es.GNC[g3],
                 es.GOff6[g4], es.GNC[g4]);
          continue;
        }
        // Shell by shell through libint2: each unique shell quartet of the
        // groups once (within one group, or one pair of groups, in
        // canonical order), screened on its own.
        const bool same = g1 == g3 && g2 == g4;
        for (int s1 = G1.First; s1 < G1.First + G1.NSub; ++s1)
          for (int s2 = G2.First; s2 < G2.First + G2.NSub && (g1 != g2 || s2 <= s1); ++s2) {
            const double q = es.Q[s1 * nsh + s2];
            if (q == 0.0) continue;
            for (int s3 = G3.First; s3 < G3.First + G3.NSub && (!same || s3 <= s1); ++s3)
              for (int s4 = G4.First; s4 < G4.First + G4.NSub && (g3 != g4 || s4 <= s3); ++s4) {
                if (same && s3 == s1 && s4 > s2) break;
                const double q34 = es.Q[s3 * nsh + s4];
                if (q * q34 * dens(DM.data(), nsh, s1, s2, s3, s4) < Thr) continue;
                const double* buf = e.two(s1, s2, s3, s4);
                if (buf == nullptr) continue;
                const double fac = (s1 == s2 ? 1.0 : 2.0) * (s3 == s4 ? 1.0 : 2.0) * (s1 == s3 && s2 == s4 ? 1.0 : 2.0);
                digall(buf, fac, cb.Off6[s1], cb.NC[s1], cb.Off6[s2], cb.NC[s2], cb.Off6[s3], cb.NC[s3], cb.Off6[s4],
                       cb.NC[s4]);
              }
          }
      }
    }
    if (fill) *sflag = 1.0;
  }
}

}  // namespace

std::vector<double> jkcost(const EriSet& es, double Thr) {
  // The units in the order of quart's loop: unit u meets the ket pairs
  // k <= u, those with Q(u) Q(k) >= Thr.  With the units ranked by their
  // bound (largest first), the kept ket pairs of u are, among those already
  // passed, the ones ranked before the first whose product with Q(u) falls
  // below Thr: prefix sums over the ranks (a Fenwick tree filled as the loop
  // goes) give their count, components and primitive pairs, in
  // O(units log units).
  const int ng = static_cast<int>(es.Grp.size());
  std::vector<double> q, w, np;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : es.GKL[g1]) {
      q.push_back(es.GQ[g1 * ng + g2]);
      w.push_back(static_cast<double>(es.GNC[g1]) * es.GNC[g2]);
      const OSPair& p = es.GSp[g1 * (g1 + 1) / 2 + g2];
      np.push_back(p.Made ? p.NP : 0.0);
    }
  const int nu = static_cast<int>(q.size());
  std::vector<int> byq(nu), rank(nu);
  for (int u = 0; u < nu; ++u) byq[u] = u;
  std::stable_sort(byq.begin(), byq.end(), [&](int a, int b) { return q[a] > q[b]; });
  std::vector<double> qs(nu);
  for (int r = 0; r < nu; ++r) rank[byq[r]] = r, qs[r] = q[byq[r]];
  struct Sums {
    double n = 0.0, w = 0.0, p = 0.0;
  };
  std::vector<Sums> tree(nu + 1);
  std::vector<double> cost(nu, 0.0);
  for (int u = 0; u < nu; ++u) {
    for (int i = rank[u] + 1; i <= nu; i += i & -i) tree[i].n += 1.0, tree[i].w += w[u], tree[i].p += np[u];
    // Ranks 0 .. kept - 1 have bounds whose product with Q(u) is at least Thr.
    const int kept = static_cast<int>(
        std::partition_point(qs.begin(), qs.end(), [&](double x) { return x * q[u] >= Thr; }) - qs.begin());
    Sums s;
    for (int i = kept; i > 0; i -= i & -i) s.n += tree[i].n, s.w += tree[i].w, s.p += tree[i].p;
    cost[u] = w[u] * s.w + 3.0 * np[u] * s.p + 10.0 * s.n;
  }
  return cost;
}

std::vector<int> jkparts(const std::vector<double>& Cost, int NPart) {
  const int nu = static_cast<int>(Cost.size());
  std::vector<int> order(nu);
  for (int u = 0; u < nu; ++u) order[u] = u;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Cost[a] > Cost[b]; });
  std::vector<double> load(std::max(NPart, 1), 0.0);
  std::vector<int> own(nu, 0);
  for (int u : order) {
    const int p = static_cast<int>(std::min_element(load.begin(), load.end()) - load.begin());
    own[u] = p;
    load[p] += Cost[u];
  }
  return own;
}

std::vector<int> jkchunks(const std::vector<double>& Cost, int NChunk) {
  const int nu = static_cast<int>(Cost.size());
  std::vector<int> chunk(nu, 0);
  double total = 0.0;
  for (double c : Cost) total += c;
  if (NChunk <= 1 || total <= 0.0) return chunk;
  // Running target sums: chunk k ends where the first k + 1 targets end.
  const double r = std::pow(20.0, -1.0 / (NChunk - 1));
  std::vector<double> end(NChunk);
  double w = 1.0, sw = 0.0;
  for (int k = 0; k < NChunk; ++k, w *= r) end[k] = sw += w;
  for (double& e : end) e *= total / sw;
  double run = 0.0;
  int k = 0;
  for (int u = nu - 1; u >= 0; --u) {
    const double mid = run + 0.5 * Cost[u];
    while (k < NChunk - 1 && mid >= end[k]) ++k;
    chunk[u] = k;
    run += Cost[u];
  }
  return chunk;
}

void fockjs(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K) {
  fockjsp(IPurD, IPurF, NDen, P, Cutoff, J, K, 0, 1);
}

void fockjsp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart) {
  fockjsx(IPurD, IPurF, NDen, P, Cutoff, J, K, jkonce(IPart, NPart), nullptr);
}

JkSets jkonce(int IPart, int NPart) {
  JkSets s;
  s.NSet = NPart;
  s.Take = [IPart, left = true]() mutable {
    const int t = left ? IPart : -1;
    left = false;
    return t;
  };
  return s;
}

JkSets jkqueue(int NChunk, std::function<int()> Take) {
  JkSets s;
  s.Chunks = true;
  s.NSet = NChunk;
  s.Take = std::move(Take);
  return s;
}

void fockjsx(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  fockjsx(cvbas(IPurD, IPurF), NDen, P, JkNon, Cutoff, J, K, S, Done);
}

namespace {

// The layout of a build's accumulators: the densities taken with their
// symmetric parts (ns) and those whose antisymmetric parts go too (anti),
// the accumulators J (ns squares of the components, when J is formed) and
// K (nt = ns + na), interleaved (density fastest) from three parts up.
struct JkLay {
  std::vector<int> anti;
  int ns = 0, na = 0, nt = 0;
  bool doj = false, dok = false, inter = false;
  long nj = 0, nk = 0;
};
JkLay jklay(const CvBas& cb, int NDen, const real8* P, int Herm, bool DoJ, bool DoK) {
  const long n = cb.N, nsq = n * n, nsq6 = static_cast<long>(cb.N6) * cb.N6;
  JkLay l;
  l.ns = Herm == JkAnti ? 0 : NDen;
  if (Herm == JkAnti)
    for (int d = 0; d < NDen; ++d) l.anti.push_back(d);
  else if (Herm == JkNon && DoK)
    for (int d = 0; d < NDen; ++d)
      if (!issym(P + d * nsq, n)) l.anti.push_back(d);
  l.na = static_cast<int>(l.anti.size());
  l.nt = l.ns + l.na;
  l.doj = DoJ && l.ns > 0;
  l.dok = DoK;
  l.nj = l.doj ? l.ns * nsq6 : 0;
  l.nk = l.dok ? l.nt * nsq6 : 0;
  l.inter = l.nt >= 3;
  return l;
}

// Squares First to First + Cnt - 1 of A (nsq6 apart) to and from elements
// First to First + Cnt - 1 of each group of Stride in I.
void weave(long Nsq6, double* A, double* I, int First, int Cnt, int Stride, bool In) {
  for (int d = 0; d < Cnt; ++d)
    for (long e = 0; e < Nsq6; ++e) {
      if (In)
        I[e * Stride + First + d] = A[(First + d) * Nsq6 + e];
      else
        A[(First + d) * Nsq6 + e] = I[e * Stride + First + d];
    }
}

// The accumulators JA and KA (not interleaved) symmetrised, antisymmetrised
// and taken back to the basis as used into J and K (either may be null);
// Q is scratch of N*N words.
void jkfinish(const CvBas& cb, const JkLay& L, int NDen, double* JA, double* KA, double* Q, real8* J, real8* K) {
  const long n = cb.N, nsq = n * n, nsq6 = static_cast<long>(cb.N6) * cb.N6;
  if (J != nullptr) {
    if (L.doj)
      jkout(cb, NDen, JA, 0.25, 1.0, J);
    else
      std::fill(J, J + NDen * nsq, 0.0);  // the Coulomb matrices of antisymmetric densities vanish
  }
  if (K != nullptr) {
    if (L.ns > 0) jkout(cb, L.ns, KA, 0.125, 1.0, K);
    for (int a = 0; a < L.na; ++a) {
      real8* k = K + L.anti[a] * nsq;
      if (L.ns == 0) {
        jkout(cb, 1, KA + a * nsq6, 0.125, -1.0, k);
        continue;
      }
      jkout(cb, 1, KA + (L.ns + a) * nsq6, 0.125, -1.0, Q);
      for (long i = 0; i < nsq; ++i) k[i] += Q[i];
    }
  }
}

}  // namespace

long fockjsraw(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK) {
  if (NDen < 1 || (!DoJ && !DoK)) return 0;
  const JkLay l = jklay(C, NDen, P, Herm, DoJ, DoK);
  return l.nj + l.nk;
}

void fockjsfin(const CvBas& C, int NDen, const real8* P, int Herm, real8* Raw, real8* J, real8* K) {
  const real8* raw = Raw;
  fockjssum(C, NDen, P, Herm, &raw, 1, 0, NDen, J, K);
}

void fockjssum(const CvBas& C, int NDen, const real8* P, int Herm, const real8* const* Raw, int NRaw, int First,
               int Cnt, real8* J, real8* K, const int* Ext) {
  if (NDen < 1 || Cnt < 1 || (J == nullptr && K == nullptr)) return;
  const JkLay l = jklay(C, NDen, P, Herm, J != nullptr, K != nullptr);
  const long n = C.N, nsq = n * n, nsq6 = static_cast<long>(C.N6) * C.N6;
  // The parts of densities First .. First + Cnt - 1: symmetric parts d0 to
  // d1 - 1 (J and K), antisymmetric ones a0 to a1 - 1 (K alone); the
  // antisymmetric parts follow the order of their densities.
  const int d0 = First, d1 = First + Cnt;
  const int a0 = static_cast<int>(std::lower_bound(l.anti.begin(), l.anti.end(), d0) - l.anti.begin());
  const int a1 = static_cast<int>(std::lower_bound(l.anti.begin(), l.anti.end(), d1) - l.anti.begin());
  const int sj = l.doj ? d1 - d0 : 0, sk = l.dok && l.ns > 0 ? d1 - d0 : 0, sa = l.dok ? a1 - a0 : 0;
  // The sums, each square apart: J parts, symmetric K parts, antisymmetric
  // K parts; every element the sum of the accumulators in their order.
  PgScr scr((sj + sk + sa) * nsq6 + nsq);
  double* const JA = scr.data();
  double* const KA = JA + sj * nsq6;
  double* const AA = KA + sk * nsq6;
  double* const Q = AA + sa * nsq6;
  // Parts t0 .. t0 + Cnt - 1 of a block of NPart parts at Off words into
  // each accumulator, into Cnt squares at Out.  Each accumulator is read
  // over its leading extent alone (the elements beyond are zero: leaving
  // them out of a sum changes no bit of it).
  // Interleaved accumulators are summed a row of elements at a time in the
  // row's own layout (which stays in the cache over the accumulators),
  // then spread out.
  const long n6 = C.N6;
  auto ext = [&](int R) { return Ext != nullptr ? std::min<long>(Ext[R], n6) : n6; };
  std::vector<double> w;
  auto sum = [&](long Off, int NPart, int T0, int Cnt2, double* Out) {
    if (Cnt2 < 1) return;
    if (l.inter) {
      w.assign(n6 * Cnt2, 0.0);
      for (long a = 0; a < n6; ++a) {
        std::fill(w.begin(), w.end(), 0.0);
        for (int r = 0; r < NRaw; ++r) {
          const long m = ext(r);
          if (a >= m) continue;
          const double* x0 = Raw[r] + Off + a * n6 * NPart + T0;
          for (long b = 0; b < m; ++b) {
            const double* x = x0 + b * NPart;
            double* y = w.data() + b * Cnt2;
            for (int t = 0; t < Cnt2; ++t) y[t] += x[t];
          }
        }
        for (long b = 0; b < n6; ++b)
          for (int t = 0; t < Cnt2; ++t) Out[t * nsq6 + a * n6 + b] = w[b * Cnt2 + t];
      }
      return;
    }
    for (int r = 0; r < NRaw; ++r) {
      const long m = ext(r);
      for (int t = 0; t < Cnt2; ++t) {
        const double* x = Raw[r] + Off + (T0 + t) * nsq6;
        double* o = Out + t * nsq6;
        for (long a = 0; a < m; ++a)
          for (long b = a * n6; b < a * n6 + m; ++b) o[b] += x[b];
      }
    }
  };
  sum(0, l.ns, d0, sj, JA);
  sum(l.nj, l.nt, d0, sk, KA);
  sum(l.nj, l.nt, l.ns + a0, sa, AA);
  // Symmetrised, antisymmetrised and taken back to the basis as used.
  for (int d = d0; d < d1; ++d) {
    if (J != nullptr) {
      if (l.doj)
        jkout(C, 1, JA + (d - d0) * nsq6, 0.25, 1.0, J + d * nsq);
      else
        std::fill(J + d * nsq, J + (d + 1) * nsq, 0.0);  // the Coulomb matrices of antisymmetric densities vanish
    }
  }
  if (K == nullptr) return;
  if (l.ns > 0)
    for (int d = d0; d < d1; ++d) jkout(C, 1, KA + (d - d0) * nsq6, 0.125, 1.0, K + d * nsq);
  for (int a = a0; a < a1; ++a) {
    real8* k = K + l.anti[a] * nsq;
    if (l.ns == 0) {
      jkout(C, 1, AA + (a - a0) * nsq6, 0.125, -1.0, k);
      continue;
    }
    jkout(C, 1, AA + (a - a0) * nsq6, 0.125, -1.0, Q);
    for (long i = 0; i < nsq; ++i) k[i] += Q[i];
  }
}

void fockjsx(const CvBas& cb, int NDen, const real8* P, int Herm, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done) {
  fockjsx(cb, NDen, P, Herm, Cutoff, J, K, S, Done, nullptr, nullptr);
}

JkPre fockjspre(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK) {
  JkPre r;
  if (NDen < 1 || (!DoJ && !DoK)) return r;
  const JkLay l = jklay(C, NDen, P, Herm, DoJ, DoK);
  r.NPart = l.nt;
  r.Inter = l.inter;
  r.Words = static_cast<long>(l.nt) * C.N6 * C.N6;
  return r;
}

void fockjsprep(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK, int First, int Cnt, double* D,
                double* DM) {
  if (NDen < 1 || Cnt < 1 || (!DoJ && !DoK)) return;
  const JkLay l = jklay(C, NDen, P, Herm, DoJ, DoK);
  const long n = C.N, nsq = n * n, nsq6 = static_cast<long>(C.N6) * C.N6;
  std::vector<double> q(nsq);
  for (int t = First; t < First + Cnt; ++t) {
    const real8* p = P + (t < l.ns ? t : l.anti[t - l.ns]) * nsq;
    const double sg = t < l.ns ? 1.0 : -1.0;
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) q[j * n + i] = 0.5 * (p[j * n + i] + sg * p[i * n + j]);
    jkin(C, 1, q.data(), D + t * nsq6, DM);
  }
}

void fockjsweave(const CvBas& C, const JkPre& Pre, long First, long Cnt, const double* D, double* DI) {
  const long nsq6 = static_cast<long>(C.N6) * C.N6, nt = Pre.NPart;
  for (long e = First; e < First + Cnt; ++e)
    for (long t = 0; t < nt; ++t) DI[e * nt + t] = D[t * nsq6 + e];
}

void fockjsx(const CvBas& cb, int NDen, const real8* P, int Herm, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done, const double* In, const double* DM) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  if (Herm != JkNon && Herm != JkSym && Herm != JkAnti)
    mrverr("fockjs: illegal density symmetry " + std::to_string(Herm) + ".");
  EriSet& es = eriset(cb);
  const long n = cb.N, nsq = n * n, nsq6 = static_cast<long>(cb.N6) * cb.N6;

  // The symmetric parts of the densities (none of an antisymmetric batch),
  // then the antisymmetric parts of those that have one, for their exchange
  // matrices.
  const JkLay lay = jklay(cb, NDen, P, Herm, J != nullptr, K != nullptr);
  const int ns = lay.ns, na = lay.na, nt = lay.nt;
  const bool doj = lay.doj, dok = lay.dok;
  // One scratch for the densities and the accumulators (PgScr; none when
  // the caller gives each set's place).
  const long nj = lay.nj, nk = lay.nk;
  const bool own = !(S.Raw && S.Into);
  const bool pre = In != nullptr;  // the parts prepared by the caller
  PgScr scr((own ? nsq : 0) + (pre ? 0 : nt * nsq6) + (own ? nj + nk : 0));
  double* const Q = scr.data();
  double* const D = Q + (own ? nsq : 0);
  double* const JA = D + (pre ? 0 : nt * nsq6);
  double* const KA = JA + nj;
  // The parts over the components, full squares, and their shell-block
  // maxima.
  std::vector<double> dm(static_cast<size_t>(cb.NSh) * cb.NSh, 0.0);
  if (pre)
    std::copy(DM, DM + dm.size(), dm.begin());
  else
    fockjsprep(cb, NDen, P, Herm, J != nullptr, K != nullptr, 0, nt, D, dm.data());
  double dmax = 0.0;
  for (double x : dm) dmax = std::max(dmax, x);
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;

  // The units in the order of the loop, and those of each set.  The split
  // follows the screening of this build: every process has the same
  // densities, so every one computes the same split.
  std::vector<std::array<int, 2>> units;
  const int ng = static_cast<int>(es.Grp.size());
  if (S.From6 > 0 && std::find(es.GOff6.begin(), es.GOff6.end(), S.From6) == es.GOff6.end() && S.From6 != cb.N6)
    mrverr("Logic error in fockjs: " + std::to_string(S.From6) + " components end no group of shells.");
  // The units left out (From6): those whose first group ends within it.
  std::vector<char> out;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : es.GKL[g1]) {
      out.push_back(es.GOff6[g1] + es.GNC[g1] <= S.From6);
      if (!out.back()) units.push_back({g1, g2});
    }
  std::vector<std::vector<std::array<int, 2>>> sets(std::max(S.NSet, 1));
  if (S.NSet > 1) {
    std::vector<double> cost = jkcost(es, thr / std::max(dmax, 1.0e-300));
    if (S.From6 > 0) {
      std::size_t k = 0;
      for (std::size_t u = 0; u < cost.size(); ++u)
        if (!out[u]) cost[k++] = cost[u];
      cost.resize(k);
    }
    const std::vector<int> set = S.Chunks ? jkchunks(cost, S.NSet) : jkparts(cost, S.NSet);
    for (std::size_t u = 0; u < units.size(); ++u) sets[set[u]].push_back(units[u]);
  } else {
    sets[0] = std::move(units);
  }
  // The leading extent of each set: every quartet of a unit (g1, g2) lies
  // in groups up to g1, so its accumulators are written in the leading
  // square up to the last component of the set's largest g1.
  auto lead = [&](int Set) {
    int m = 0;
    for (const auto& u : sets[Set]) m = std::max(m, es.GOff6[u[0]] + es.GNC[u[0]]);
    return m;
  };

  // A batch of three or more parts is contracted interleaved (jkdigi): the
  // parts, then the accumulators, go over to that layout and back.
  const bool inter = lay.inter;
  std::vector<double> di, ai;
  auto weave = [nsq6](double* A, double* I, int First, int Cnt, int Stride, bool In) {
    mrv::weave(nsq6, A, I, First, Cnt, Stride, In);
  };
  if (inter && !pre) {
    di.resize(nt * nsq6);
    weave(D, di.data(), 0, nt, nt, true);
  }
  if (inter && own) ai.resize(nj + nk);
  const double* const din = pre ? In : inter ? di.data() : D;

  for (int s = S.Take(); s >= 0; s = S.Take()) {
    // Raw: the set's accumulators as they are, for the caller to add up.
    if (S.Raw) {
      double* acc = S.Into ? S.Into(s) : inter ? ai.data() : JA;
      if (S.Lead && S.Into) {
        // Only the leading square that the set writes is zeroed (and read
        // by the sum): rows of the components, the densities of each
        // element side by side when interleaved.
        const long m = lead(s), n6 = cb.N6;
        S.Lead(s, static_cast<int>(m));
        auto zero = [&](double* A, long Cnt) {
          if (inter) {
            for (long a = 0; a < m; ++a) std::fill(A + a * n6 * Cnt, A + (a * n6 + m) * Cnt, 0.0);
            return;
          }
          for (long t = 0; t < Cnt; ++t)
            for (long a = 0; a < m; ++a) std::fill(A + t * nsq6 + a * n6, A + t * nsq6 + a * n6 + m, 0.0);
        };
        if (doj) zero(acc, ns);
        if (dok) zero(acc + nj, nt);
      } else {
        std::fill(acc, acc + nj + nk, 0.0);
      }
      if (doj || dok) quart(cb, es, thr, ns, na, doj, dok, din, dm, dmax, acc, acc + nj, sets[s], inter);
      if (Done) Done(s, acc, nullptr);
      continue;
    }
    std::fill(JA, JA + nj + nk, 0.0);
    if (inter) {
      std::fill(ai.begin(), ai.end(), 0.0);
      double* ja = ai.data();
      double* ka = ai.data() + nj;
      if (doj || dok) quart(cb, es, thr, ns, na, doj, dok, din, dm, dmax, ja, ka, sets[s], true);
      if (doj) weave(JA, ja, 0, ns, ns, false);
      if (dok) weave(KA, ka, 0, nt, nt, false);
    } else if (doj || dok) {
      quart(cb, es, thr, ns, na, doj, dok, din, dm, dmax, JA, KA, sets[s], false);
    }

    // Symmetrise, antisymmetrise, and take the results back to the basis as used.
    jkfinish(cb, lay, NDen, JA, KA, Q, J, K);
    if (Done) Done(s, J, K);
  }
}

}  // namespace mrv
