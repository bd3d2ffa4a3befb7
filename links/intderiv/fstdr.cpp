// The fast first-derivative path of a primitive quartet: the drivers
// (FstDr1, FstDrN) build the one-dimensional Rys integrals of each root and
// hand them to the library's transfers and to the derivative routine of
// the centre pattern (util/ints/fstd.h); the kernels (FstGd1, FstGdN)
// contract the tables with the quartet's density over the index lists.
#include "intderiv.h"
#include "util/base/errend.h"
#include "util/ints/fstd.h"

namespace mrv {

namespace {

// The slots a pattern fills (bit s - 1 for slot s).
int fslots(int IPatt) {
  switch (IPatt) {
    case 2:
      return 5;
    case 3:
    case 5:
    case 6:
      return 1;
    case 4:
      return 3;
    default:
      return 7;
  }
}

// The tables and the derivative routine of the pattern.
void fstprep(RysCom& R, FstCom& F, int IPatt, double PQx, double PQy, double PQz, double Rho, double PreF,
             int NRoots, const double* URoot, const double* WRoot) {
  const int nmax = R.Max[6];
  const double pq[3] = {PQx, PQy, PQz};
  for (int i = 0; i < NRoots; ++i) {
    const double t = 2.0 * Rho * URoot[i];
    for (int d = 0; d < 3; ++d) {
      double* g = F.G1D[d][i];
      g[0] = d == 2 ? PreF * WRoot[i] : 1.0;
      g[1] = t * pq[d] * g[0];
      for (int n = 1; n <= nmax - 2; ++n) g[n + 1] = t * (pq[d] * g[n] - n * g[n - 1]);
    }
  }
  f02ctr(R, F, NRoots);
  f03ctr(R, F, NRoots);
  f04ctr(R, F, NRoots);
  switch (IPatt) {
    case 2:
      return f1dac1(R, F, Rho, NRoots, URoot);
    case 3:
      return f1dac2(R, F, Rho, NRoots, URoot);
    case 4:
      return f1dab1(R, F, Rho, NRoots, URoot);
    case 5:
      return f1da(R, F, Rho, NRoots, URoot);
    case 6:
      return f1dab2(R, F, Rho, NRoots, URoot);
    default:
      return f1dabc(R, F, Rho, NRoots, URoot);
  }
}

// The root sums of entry (IX, IY, IZ): S[s][q] for the filled slots.
template <int NR>
void fsums(const RysCom& R, const FstCom& F, int SL, int IX, int IY, int IZ, double (&S)[3][3]) {
  const int g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  for (int s = 0; s < 3; ++s)
    for (int q = 0; q < 3; ++q) S[s][q] = 0.0;
  for (int r = 0; r < NR; ++r) {
    const int o = r * g;
    const double x = F.G2D[0][IX + o], y = F.G2D[1][IY + o], z = F.G2D[2][IZ + o];
    const double yz = y * z, xz = x * z, xy = x * y;
    for (int s = 0; s < 3; ++s)
      if (SL & (1 << s)) {
        const double* sec = &R.Xyzip1[static_cast<size_t>(3 + 3 * s) * XyzSec];
        S[s][0] += sec[IX + o] * yz;
        S[s][1] += sec[XyzSec + IY + o] * xz;
        S[s][2] += sec[2 * XyzSec + IZ + o] * xy;
      }
  }
}

template <int NR>
void fstgd(const RysCom& R, const FstCom& F, int SL, int LenD, int NC, const double* DQ, double* FXYZ) {
  int base = 0;
  double s[3][3];
  for (int l = 0; l < F.NOuter; ++l) {
    const int n = F.NInner[l];
    for (int m = 0; m < n; ++m) {
      fsums<NR>(R, F, SL, F.IXOut[l] + F.IXIn[m], F.IYOut[l] + F.IYIn[m], F.IZOut[l] + F.IZIn[m], s);
      const double c = F.COut[l] * F.CIn[m];
      for (int k = 0; k < NC; ++k) {
        const double w = c * DQ[static_cast<size_t>(k) * LenD + base + m];
        double* fx = FXYZ + 9 * k;
        for (int sl = 0; sl < 3; ++sl)
          if (SL & (1 << sl))
            for (int q = 0; q < 3; ++q) fx[3 * q + sl] += w * s[sl][q];
      }
    }
    if (n > 0) base += n;
  }
}

void fstgdx(RysCom& R, const FstCom& F, int LenD, int NC, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  if (NRoots < 1 || NRoots > 5) lnk1e(0);
  if (IPatt >= 1 && IPatt <= 6) ++R.Zzaazz[5 * (IPatt - 1) + NRoots - 1];
  const int sl = fslots(IPatt);
  switch (NRoots) {
    case 1:
      return fstgd<1>(R, F, sl, LenD, NC, DQ, FXYZ);
    case 2:
      return fstgd<2>(R, F, sl, LenD, NC, DQ, FXYZ);
    case 3:
      return fstgd<3>(R, F, sl, LenD, NC, DQ, FXYZ);
    case 4:
      return fstgd<4>(R, F, sl, LenD, NC, DQ, FXYZ);
    default:
      return fstgd<5>(R, F, sl, LenD, NC, DQ, FXYZ);
  }
}

}  // namespace

void FstGd1(RysCom& R, const FstCom& F, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  fstgdx(R, F, 0, 1, IPatt, NRoots, DQ, FXYZ);
}

void FstGdN(RysCom& R, const FstCom& F, int LenD, int NC, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  fstgdx(R, F, LenD, NC, IPatt, NRoots, DQ, FXYZ);
}

void FstDr1(RysCom& R, FstCom& F, int IPatt, double PQx, double PQy, double PQz, double Rho, double PreF, int NRoots,
            const double* URoot, const double* WRoot, const double* DQ, double* FXYZ) {
  if (NRoots < 1 || NRoots > 5) lnk1e(0);
  fstprep(R, F, IPatt, PQx, PQy, PQz, Rho, PreF, NRoots, URoot, WRoot);
  FstGd1(R, F, IPatt, NRoots, DQ, FXYZ);
}

void FstDrN(RysCom& R, FstCom& F, int IPatt, double PQx, double PQy, double PQz, double Rho, double PreF, int NRoots,
            const double* URoot, const double* WRoot, int LenD, int NC, const double* DQ, double* FXYZ) {
  if (NRoots < 1 || NRoots > 5) lnk1e(0);
  fstprep(R, F, IPatt, PQx, PQy, PQz, Rho, PreF, NRoots, URoot, WRoot);
  FstGdN(R, F, LenD, NC, IPatt, NRoots, DQ, FXYZ);
}

}  // namespace mrv
