// The unique two-electron integrals over the functions of the basis as used
// (eriuni), group of shells by group of shells.
#include "util/ints/eriuni.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "util/base/errend.h"
#include "util/ints/cvbas.h"
#include "util/ints/erican.h"
#include "util/ints/eriset.h"

namespace mrv {

namespace {

inline long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// The integrals of one unique shell quartet (Buf: its Cartesian components,
// libint2's order, s4 fastest) taken to the functions and handed to Put,
// each unique integral once and in canonical order.
template <class P>
void shlput(const CvBas& Cb, const std::vector<CvSparse>& X, int S1, int S2, int S3, int S4, const double* Buf,
            double Thr, std::vector<double>& T1, std::vector<double>& T2, P&& Put) {
  const CvSparse* x[4] = {&X[S1], &X[S2], &X[S3], &X[S4]};
  const double* v = tofun(Buf, x, T1, T2);
  const bool same12 = S1 == S2, same34 = S3 == S4, samep = S1 == S3 && S2 == S4;
  for (int a = 0; a < Cb.NF[S1]; ++a) {
    const long i = Cb.Off[S1] + a + 1;
    for (int b = 0; b < Cb.NF[S2]; ++b) {
      const long j = Cb.Off[S2] + b + 1;
      if (same12 && i < j) {
        v += Cb.NF[S3] * Cb.NF[S4];
        continue;
      }
      for (int c = 0; c < Cb.NF[S3]; ++c) {
        const long k = Cb.Off[S3] + c + 1;
        for (int d = 0; d < Cb.NF[S4]; ++d, ++v) {
          const long l = Cb.Off[S4] + d + 1;
          if ((same34 && k < l) || (samep && pr(i, j) < pr(k, l))) continue;
          if (std::abs(*v) < Thr) continue;
          long p = std::max(i, j), q = std::min(i, j), r = std::max(k, l), t = std::min(k, l);
          if (pr(p, q) < pr(r, t)) {
            std::swap(p, r);
            std::swap(q, t);
          }
          Put(static_cast<int>(p), static_cast<int>(q), static_cast<int>(r), static_cast<int>(t), *v);
        }
      }
    }
  }
}

}  // namespace

void eriuni(int IPurD, int IPurF, real8 Cutoff, const std::function<void(int, int, int, int, real8)>& Put,
            const EriSym* Sym) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  EriSet& es = eriset(cb);
  const int nsh = cb.NSh, ng = static_cast<int>(es.Grp.size());
  const bool sym = Sym != nullptr && Sym->NOp > 1;
  if (sym && Sym->NG != ng) mrverr("eriuni: the symmetry maps are of another basis.");
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  LbEng& e = *es.Coul;
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * thr));
  const double prec = e.prec();
  std::vector<CvSparse> xs;
  for (int s = 0; s < nsh; ++s) xs.push_back(cvsparse(cb.Cv[s], cb.NC[s], cb.NF[s]));
  std::vector<double> t1(CvMax * CvMax * CvMax * CvMax), t2(t1.size()), blk(es.MaxBlk), sub(t1.size());
  // Each unique quartet of groups (as erican takes them); within it each
  // unique shell quartet whose Schwarz bound reaches Thr.  The quartets osown
  // gives the suite's own kernel come from it as one block, the rest from
  // libint2 shell quartet by shell quartet.
  for (int g1 = 0; g1 < ng; ++g1) {
    eachgq(g1, [&](int g2, int g3, int g4) {
      if (es.GQ[g1 * ng + g2] * es.GQ[g3 * ng + g4] < thr) return;
      // The skeleton's factor of the quartet (0: represented by another).
      const int w = sym ? eriswt(*Sym, g1, g2, g3, g4) : 1;
      if (w == 0) return;
      const auto put = [&Put, w](int i, int j, int k, int l, real8 v) { Put(i, j, k, l, w * v); };
      const bool own = osown(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4]);
      const int n2 = es.GNC[g2], n3 = es.GNC[g3], n4 = es.GNC[g4];
      bool done = false;  // the group block computed (on the first shell quartet that needs it)
      eachsq(es, g1, g2, g3, g4, [&](int s1, int s2, int s3, int s4) {
        const double qs = es.Q[s1 * nsh + s2], q34 = es.Q[s3 * nsh + s4];
        if (qs == 0.0 || q34 == 0.0 || qs * q34 < thr) return;
        if (!own) {
          const double* buf = e.two(s1, s2, s3, s4);
          if (buf != nullptr) shlput(cb, xs, s1, s2, s3, s4, buf, thr, t1, t2, put);
          return;
        }
        if (!done) {
          erios(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4], prec, blk.data());
          done = true;
        }
        // The shells' block out of the groups' (the components of a group's
        // shells one after another).
        const int o1 = cb.Off6[s1] - es.GOff6[g1], o2 = cb.Off6[s2] - es.GOff6[g2];
        const int o3 = cb.Off6[s3] - es.GOff6[g3], o4 = cb.Off6[s4] - es.GOff6[g4];
        const int c1 = cb.NC[s1], c2 = cb.NC[s2], c3 = cb.NC[s3], c4 = cb.NC[s4];
        double* o = sub.data();
        for (int a = 0; a < c1; ++a)
          for (int b = 0; b < c2; ++b)
            for (int c = 0; c < c3; ++c) {
              const double* x = blk.data() + ((long(o1 + a) * n2 + o2 + b) * n3 + o3 + c) * n4 + o4;
              o = std::copy(x, x + c4, o);
            }
        shlput(cb, xs, s1, s2, s3, s4, sub.data(), thr, t1, t2, put);
      });
    });
  }
}

}  // namespace mrv
