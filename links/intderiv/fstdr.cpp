// The fast first-derivative path of a primitive quartet: the drivers
// (FstDr1, FstDrN) form the one-dimensional integrals of each root and
// hand them to the library's transfers and to the derivative routine of
// the centre pattern (util/ints/fstd.h); the kernels (FstGd1, FstGdN)
// contract the tables with the quartet's density over the index lists.
#include "intderiv.h"
#include "util/base/errend.h"
#include "util/ints/fstd.h"

namespace mrv {

namespace {

// The slots a pattern fills (bit s - 1 for slot s).
constexpr int fslots(int IPatt) {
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

// The sums over the NR roots of entry (IX, IY, IZ) for the slots SL:
// S[s][q] the derivative table of slot s along q times the plain tables
// of the other two directions.  The products of two plain tables are
// formed once a root and shared by the slots.
template <int NR, int SL>
inline void fsums(const double* const (&X)[12], const FstCom& F, int G, int IX, int IY, int IZ, double (&S)[3][3]) {
  for (int s = 0; s < 3; ++s) S[s][0] = S[s][1] = S[s][2] = 0.0;
  for (int r = 0; r < NR; ++r) {
    const int o = r * G;
    const double x = F.G2D[0][IX + o], y = F.G2D[1][IY + o], z = F.G2D[2][IZ + o];
    const double yz = y * z, xz = x * z, xy = x * y;
    if (SL & 1) S[0][0] += X[3][IX + o] * yz, S[0][1] += X[4][IY + o] * xz, S[0][2] += X[5][IZ + o] * xy;
    if (SL & 2) S[1][0] += X[6][IX + o] * yz, S[1][1] += X[7][IY + o] * xz, S[1][2] += X[8][IZ + o] * xy;
    if (SL & 4) S[2][0] += X[9][IX + o] * yz, S[2][1] += X[10][IY + o] * xz, S[2][2] += X[11][IZ + o] * xy;
  }
}

// The kernel for NR roots and the slots SL: one density (NC 1, the sums
// added as they come) or NC densities (the root sums formed once per entry
// and used for each).
// The entries are walked in the lists' order, outer ascending and inner
// ascending, as the library lays them out one after another (FstCom EPos,
// EFac: IXOut(l) + IXIn(m) ..., COut(l) CIn(m)); the density element of
// an entry is the next of the block, since the inner entries of each outer
// entry follow those of the one before.
// With Grp (one density, sp slots) each entry's weight takes the factor
// of its group (FstCom GF, EGrp): the coefficients of the sp slots'
// primitives, s or p as the entry's components are.
template <int NR, int SL, bool One, bool Grp = false>
void fstgd(const RysCom& R, const FstCom& F, int LenD, int NC, const double* DQ, double* FXYZ) {
  const int g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  const double* X[12];
  for (int k = 0; k < 12; ++k) X[k] = &R.Xyzip1[static_cast<size_t>(k) * XyzSec];
  double s[3][3], f[3][3] = {};
  const int* pos = F.EPos.data();
  for (int e = 0; e < F.NEnt; ++e, pos += 3) {
    fsums<NR, SL>(X, F, g, pos[0], pos[1], pos[2], s);
    const double c = F.EFac[e];
    if constexpr (One) {
      // One density: the sums of the quartet are kept here and added at
      // its end.
      double w = c * DQ[e];
      if constexpr (Grp) w *= F.GF[F.EGrp[e]];
      for (int sl = 0; sl < 3; ++sl)
        if (SL & (1 << sl))
          for (int q = 0; q < 3; ++q) f[sl][q] += w * s[sl][q];
      continue;
    }
    for (int k = 0; k < NC; ++k) {
      const double w = c * DQ[static_cast<size_t>(k) * LenD + e];
      double* fx = FXYZ + 9 * k;
      for (int sl = 0; sl < 3; ++sl)
        if (SL & (1 << sl))
          for (int q = 0; q < 3; ++q) fx[3 * q + sl] += w * s[sl][q];
    }
  }
  if constexpr (One)
    for (int sl = 0; sl < 3; ++sl)
      if (SL & (1 << sl))
        for (int q = 0; q < 3; ++q) FXYZ[3 * q + sl] += f[sl][q];
}

// The one-density kernel with the density taken first (FstCom Fuse, as
// the general path's fused kernel does): each root's plain tables are
// contracted with the entries' weights per position,
//   V_x[ex] = sum over the entries at ex of w Y[ey] Z[ez]   (V_y, V_z alike),
// three products an entry and root, and the slots' derivative tables meet
// V over the positions alone (16 a root for (pp|pp), against up to 256
// entries).  The same sums as fstgd to rounding.
template <int NR, int SL, bool Grp>
void fstgv(const RysCom& R, const FstCom& F, const double* DQ, double* FXYZ) {
  const int g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3], ng = g * NR;
  // Two banks of V, taken in turn by the entries: consecutive entries often
  // share a position, and one bank would chain each update on the store of
  // the one before.
  double V[2][3][16 * 5];
  for (int b = 0; b < 2; ++b)
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < ng; ++k) V[b][d][k] = 0.0;
  const double *px = F.G2D[0], *py = F.G2D[1], *pz = F.G2D[2];
  const int* pos = F.EPos.data();
  auto add = [&](double (&Vb)[3][16 * 5], int e, const int* ps) {
    double q = F.EFac[e] * DQ[e];
    if constexpr (Grp) q *= F.GF[F.EGrp[e]];
    const int ix = ps[0], iy = ps[1], iz = ps[2];
    for (int r = 0; r < NR; ++r) {
      const int o = r * g;
      const double x = px[ix + o], y = py[iy + o], z = pz[iz + o];
      const double qx = q * x;
      Vb[0][ix + o] += q * (y * z);
      Vb[1][iy + o] += qx * z;
      Vb[2][iz + o] += qx * y;
    }
  };
  int e = 0;
  for (; e + 1 < F.NEnt; e += 2, pos += 6) {
    add(V[0], e, pos);
    add(V[1], e + 1, pos + 3);
  }
  if (e < F.NEnt) add(V[0], e, pos);
  for (int s = 0; s < 3; ++s) {
    if (!(SL & (1 << s))) continue;
    for (int d = 0; d < 3; ++d) {
      const double* t = &R.Xyzip1[static_cast<size_t>(3 + 3 * s + d) * XyzSec];
      double f = 0.0;
      for (int k = 0; k < ng; ++k) f += t[k] * (V[0][d][k] + V[1][d][k]);
      FXYZ[3 * d + s] += f;
    }
  }
}

template <int SL, bool One, bool Grp>
void fstgdg(const RysCom& R, const FstCom& F, int NRoots, int LenD, int NC, const double* DQ, double* FXYZ) {
  if constexpr (One)
    if (F.Fuse && R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3] <= 16) switch (NRoots) {
        case 1:
          return fstgv<1, SL, Grp>(R, F, DQ, FXYZ);
        case 2:
          return fstgv<2, SL, Grp>(R, F, DQ, FXYZ);
        case 3:
          return fstgv<3, SL, Grp>(R, F, DQ, FXYZ);
        case 4:
          return fstgv<4, SL, Grp>(R, F, DQ, FXYZ);
        default:
          return fstgv<5, SL, Grp>(R, F, DQ, FXYZ);
      }
  switch (NRoots) {
    case 1:
      return fstgd<1, SL, One, Grp>(R, F, LenD, NC, DQ, FXYZ);
    case 2:
      return fstgd<2, SL, One, Grp>(R, F, LenD, NC, DQ, FXYZ);
    case 3:
      return fstgd<3, SL, One, Grp>(R, F, LenD, NC, DQ, FXYZ);
    case 4:
      return fstgd<4, SL, One, Grp>(R, F, LenD, NC, DQ, FXYZ);
    default:
      return fstgd<5, SL, One, Grp>(R, F, LenD, NC, DQ, FXYZ);
  }
}
template <int SL, bool One>
void fstgdr(const RysCom& R, const FstCom& F, int NRoots, int LenD, int NC, const double* DQ, double* FXYZ) {
  if constexpr (One)
    if (F.GF) return fstgdg<SL, true, true>(R, F, NRoots, LenD, NC, DQ, FXYZ);
  fstgdg<SL, One, false>(R, F, NRoots, LenD, NC, DQ, FXYZ);
}

template <bool One>
void fstgdx(RysCom& R, FstCom& F, int LenD, int NC, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  if (NRoots < 1 || NRoots > 5) lnk1e(0);
  if (IPatt >= 1 && IPatt <= 6) ++F.Zzaazz[5 * (IPatt - 1) + NRoots - 1];
  switch (fslots(IPatt)) {
    case 5:
      return fstgdr<5, One>(R, F, NRoots, LenD, NC, DQ, FXYZ);
    case 1:
      return fstgdr<1, One>(R, F, NRoots, LenD, NC, DQ, FXYZ);
    case 3:
      return fstgdr<3, One>(R, F, NRoots, LenD, NC, DQ, FXYZ);
    default:
      return fstgdr<7, One>(R, F, NRoots, LenD, NC, DQ, FXYZ);
  }
}

// The one-dimensional integrals of each root (orders 0 to NMax - 1), the
// transfers and the pattern's derivative routine.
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

}  // namespace

void FstGd1(RysCom& R, FstCom& F, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  fstgdx<true>(R, F, 0, 1, IPatt, NRoots, DQ, FXYZ);
}

void FstGdN(RysCom& R, FstCom& F, int LenD, int NC, int IPatt, int NRoots, const double* DQ, double* FXYZ) {
  fstgdx<false>(R, F, LenD, NC, IPatt, NRoots, DQ, FXYZ);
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
