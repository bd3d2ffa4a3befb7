// The unique two-electron integrals over the functions of the basis as used
// (eriuni), shell quartet by shell quartet.
#include "util/ints/eriuni.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"

namespace mrv {

namespace {

// Y(b, c, d, a') = sum over a of X(a, b, c, d) Cv(a, a'): the first index
// of X (NA components) taken to NF functions and moved last, so that four
// calls take all four indices across in turn.
void cvstep(const std::vector<double>& Cv, int NA, int NF, long Rest, const double* X, double* Y) {
  for (long r = 0; r < Rest; ++r)
    for (int f = 0; f < NF; ++f) {
      double s = 0.0;
      for (int a = 0; a < NA; ++a) {
        const double c = Cv[a * NF + f];
        if (c != 0.0) s += X[a * Rest + r] * c;
      }
      Y[r * NF + f] = s;
    }
}

}  // namespace

void eriuni(int IPurD, int IPurF, real8 Cutoff, const std::function<void(int, int, int, int, real8)>& Put) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  EriSet& es = eriset(cb);
  const int nsh = cb.NSh;
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  auto pr = [](long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; };
  std::vector<double> t1(CvMax * CvMax * CvMax * CvMax), t2(t1.size());
  eachuq(es, nsh, thr, [&](int s1, int s2, int s3, int s4, const double* buf) {
    const int s[4] = {s1, s2, s3, s4};
    long nc = 1;
    for (int q : s) nc *= cb.NC[q];
    std::copy(buf, buf + nc, t1.begin());
    // Components to functions, one index at a time (each step moves
    // the index it takes across to the end, so after four the order
    // is the original one).
    long rest = nc;
    for (int q : s) {
      rest /= cb.NC[q];
      cvstep(cb.Cv[q], cb.NC[q], cb.NF[q], rest, t1.data(), t2.data());
      rest *= cb.NF[q];
      std::swap(t1, t2);
    }
    const bool same12 = s1 == s2, same34 = s3 == s4, samep = s1 == s3 && s2 == s4;
    const double* v = t1.data();
    for (int a = 0; a < cb.NF[s1]; ++a) {
      const long i = cb.Off[s1] + a + 1;
      for (int b = 0; b < cb.NF[s2]; ++b) {
        const long j = cb.Off[s2] + b + 1;
        for (int c = 0; c < cb.NF[s3]; ++c) {
          const long k = cb.Off[s3] + c + 1;
          for (int d = 0; d < cb.NF[s4]; ++d, ++v) {
            const long l = cb.Off[s4] + d + 1;
            if ((same12 && i < j) || (same34 && k < l) || (samep && pr(i, j) < pr(k, l))) continue;
            if (std::abs(*v) < thr) continue;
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
  });
}

}  // namespace mrv
