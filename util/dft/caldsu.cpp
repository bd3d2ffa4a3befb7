#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/dft/caldft.h"
#include "util/print/fmtnum.h"

namespace mrv {

DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, int NPart) {
  DFTRes sum;
  if (IDeriv >= 1) {
    sum.Va.assign(static_cast<size_t>(NB) * NB, 0.0);
    if (NSpin == 2) sum.Vb.assign(static_cast<size_t>(NB) * NB, 0.0);
  }
  // Status of each part: -1 until it has run, then its integrated density.
  std::vector<double> status(NPart, -1.0);
  double tol = 0.0;
  for (int p = 0; p < NPart; ++p) {
    const DFTRes r = caldft(F, Code, NAtoms, IAn, C, NSpin, NB, Pa, Pb, IDeriv, p, NPart);
    status[p] = r.NElec;
    if (p == 0) tol = r.Tol;
    sum.Ex += r.Ex;
    sum.Ec += r.Ec;
    for (size_t i = 0; i < r.Va.size() && i < sum.Va.size(); ++i) sum.Va[i] += r.Va[i];
    for (size_t i = 0; i < r.Vb.size() && i < sum.Vb.size(); ++i) sum.Vb[i] += r.Vb[i];
  }
  double integral = 0.0;
  for (int p = 0; p < NPart; ++p) {
    if (status[p] == -1.0) {
      std::printf(" Process number%3d failed to complete.\n", p);
      mrverr("Consistency failure #1 in CalDSu.");
    }
    integral += status[p];
  }
  sum.Exc = sum.Ex + sum.Ec;
  sum.NElec = integral;
  sum.Tol = tol;
  if (NE > 0) {
    const double t = NE, rel = std::abs(t - integral) / t;
    if (!(tol >= rel)) {
      std::printf(" Warning!  Spurious integrated density:\n");
      std::printf(" NE=%5d NElCor=%5d Integral=%11.5f Tolerance=%s\n", NE, 0, integral, fmtD(tol, 8, 2, 1).c_str());
      mrverr("Consistency failure #2 in CalDSu.");
    }
  }
  return sum;
}

}  // namespace mrv
