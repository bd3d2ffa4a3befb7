// All two-electron integrals as an N**4 array (interi), for tests and small
// molecules: libint2's Cartesian blocks taken to the basis as used a pair of
// indices at a time.
#include "util/ints/interi.h"

#include <algorithm>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"

namespace mrv {

void interi(int IPurD, int IPurF, real8* ERI) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  LbEng e(cb, LbOp::Coul);
  e.setprec(0.0);
  const long n = cb.N;
  std::vector<double> a, b;
  double y[CvMax * CvMax];
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 < cb.NSh; ++s2)
      for (int s3 = 0; s3 < cb.NSh; ++s3)
        for (int s4 = 0; s4 < cb.NSh; ++s4) {
          const double* res = e.two(s1, s2, s3, s4);
          int c1 = cb.NC[s1], c2 = cb.NC[s2], c3 = cb.NC[s3], c4 = cb.NC[s4];
          int f1 = cb.NF[s1], f2 = cb.NF[s2], f3 = cb.NF[s3], f4 = cb.NF[s4];
          a.assign(static_cast<size_t>(c1) * c2 * c3 * c4, 0.0);
          if (res != nullptr) std::copy(res, res + a.size(), a.begin());
          // The pair (3 4) for each component pair (1 2), then (1 2) for each
          // function pair (3 4).
          const long n34 = static_cast<long>(f3) * f4;
          b.resize(static_cast<size_t>(c1) * c2 * n34);
          for (int p = 0; p < c1 * c2; ++p) cvout(cb, s3, s4, a.data() + p * c3 * c4, c4, 1, b.data() + p * n34);
          for (int k = 0; k < f3; ++k)
            for (int l = 0; l < f4; ++l) {
              cvout(cb, s1, s2, b.data() + k * f4 + l, c2 * n34, n34, y);
              for (int i = 0; i < f1; ++i)
                for (int j = 0; j < f2; ++j)
                  ERI[(((cb.Off[s1] + i) * n + cb.Off[s2] + j) * n + cb.Off[s3] + k) * n + cb.Off[s4] + l] =
                      y[i * f2 + j];
            }
        }
}

}  // namespace mrv
