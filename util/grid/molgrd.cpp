#include "util/grid/molgrd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/grid/lebedev.h"

namespace mrv {

namespace {

constexpr double Bohr = 0.52917721092;  // angstrom

}  // namespace

double bragg(int Z) {
  // Slater's atomic radii (angstrom), hydrogen 0.35 as in Becke's partition.
  static const double r[] = {0.35, 1.40, 1.45, 1.05, 0.85, 0.70, 0.65, 0.60, 0.50, 1.50, 1.80, 1.50,
                             1.25, 1.10, 1.00, 1.00, 1.00, 1.80, 2.20, 1.80, 1.60, 1.40, 1.35, 1.40,
                             1.40, 1.40, 1.35, 1.35, 1.35, 1.35, 1.30, 1.25, 1.15, 1.15, 1.15, 1.90};
  const double a = Z >= 1 && Z <= 36 ? r[Z - 1] : 1.8;
  return a / Bohr;
}

BckPart::BckPart(int NAtoms, const int4* IAn, const real8* Cx)
    : N(NAtoms), In(NAtoms), C(Cx, Cx + 3L * NAtoms), Adj(static_cast<size_t>(NAtoms) * NAtoms, 0.0),
      RInv(Adj.size(), 0.0), Dist(NAtoms), Cel(NAtoms), DZ(3L * NAtoms), DP(3L * NAtoms), U(3L * NAtoms) {
  std::vector<double> rad(NAtoms);
  for (int a = 0; a < NAtoms; ++a) {
    rad[a] = bragg(IAn[a]);
    In[a] = IAn[a] >= 1;
  }
  // Size adjustment of the cell boundaries between atoms of unequal radii.
  for (int a = 0; a < NAtoms; ++a)
    for (int b = 0; b < NAtoms; ++b) {
      if (a == b) continue;
      const double chi = rad[a] / rad[b], u = (chi - 1.0) / (chi + 1.0);
      const double x = u / (u * u - 1.0);
      Adj[a * NAtoms + b] = std::clamp(x, -0.5, 0.5);
      const double dx = C[3 * a] - C[3 * b], dy = C[3 * a + 1] - C[3 * b + 1], dz = C[3 * a + 2] - C[3 * b + 2];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      RInv[a * NAtoms + b] = d > 0.0 ? 1.0 / d : 0.0;
    }
}

double BckPart::weight(int Own, const double* R) const {
  for (int b = 0; b < N; ++b) {
    const double dx = R[0] - C[3 * b], dy = R[1] - C[3 * b + 1], dz = R[2] - C[3 * b + 2];
    Dist[b] = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  double sum = 0.0, own = 0.0;
  for (int b = 0; b < N; ++b) {
    if (!In[b]) continue;
    double pb = 1.0;
    for (int c = 0; c < N && pb > 0.0; ++c) {
      if (c == b || !In[c] || RInv[b * N + c] == 0.0) continue;
      const double mu = (Dist[b] - Dist[c]) * RInv[b * N + c];
      pb *= bckcel(mu + Adj[b * N + c] * (1.0 - mu * mu));
    }
    if (b == Own) own = pb;
    sum += pb;
  }
  return sum > 0.0 ? own / sum : 0.0;
}

void BckPart::dlnw(int Own, const double* R, double* DLnW) const {
  // d ln w = d ln P_own - dZ / Z, Z the sum of the P_B; d ln P_B is the sum
  // over its factors s(nu_BC) of s'/s dnu/dmu dmu, and mu_BC moves with R_B
  // and R_C alone:
  //   dmu/dR_B = -u_B / R_BC - mu (R_B - R_C) / R_BC^2,
  //   dmu/dR_C =  u_C / R_BC + mu (R_B - R_C) / R_BC^2, u_X = (r - R_X) / |r - R_X|.
  const double z = cells(Own, R);
  if (z - Cel[Own] <= 1.0e-14 * z) {
    std::fill(DLnW, DLnW + 3 * N, 0.0);
    return;
  }
  std::fill(DZ.begin(), DZ.end(), 0.0);
  std::fill(DP.begin(), DP.end(), 0.0);
  for (int b = 0; b < N; ++b) {
    const double pb = Cel[b];
    if (!In[b] || (pb == 0.0 && b != Own)) continue;
    for (int c = 0; c < N; ++c) {
      if (c == b || !In[c] || RInv[b * N + c] == 0.0) continue;
      const double ri = RInv[b * N + c], a = Adj[b * N + c];
      const double mu = (Dist[b] - Dist[c]) * ri, nu = mu + a * (1.0 - mu * mu);
      const double s = bckcel(nu);
      if (s <= 0.0) continue;  // at the cell's edge s' vanishes with s
      const double f = bckder(nu) / s * (1.0 - 2.0 * a * mu);
      for (int d = 0; d < 3; ++d) {
        const double rbc = (C[3 * b + d] - C[3 * c + d]) * ri * ri * mu;
        const double db = f * (-U[3 * b + d] * ri - rbc), dc = f * (U[3 * c + d] * ri + rbc);
        DZ[3 * b + d] += pb * db;
        DZ[3 * c + d] += pb * dc;
        if (b == Own) DP[3 * b + d] += db, DP[3 * c + d] += dc;
      }
    }
  }
  for (int k = 0; k < 3 * N; ++k) DLnW[k] = DP[k] - (z > 0.0 ? DZ[k] / z : 0.0);
}

double BckPart::cells(int Own, const double* R) const {
  for (int b = 0; b < N; ++b) {
    const double dx = R[0] - C[3 * b], dy = R[1] - C[3 * b + 1], dz = R[2] - C[3 * b + 2];
    Dist[b] = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double ri = Dist[b] > 0.0 ? 1.0 / Dist[b] : 0.0;
    U[3 * b] = dx * ri, U[3 * b + 1] = dy * ri, U[3 * b + 2] = dz * ri;
  }
  // The cell products first: where the other atoms' cells hold less than
  // 1e-14 of the point, its weight is 1 to that and its derivatives are of
  // that order (each factor's derivative falls with the factor).
  // An atom whose cell function against the owner is below 1e-18 at the
  // point has a cell product below that: left out (as zero).
  double z = 0.0;
  for (int b = 0; b < N; ++b) {
    Cel[b] = 0.0;
    if (!In[b]) continue;
    double pb = 1.0;
    if (b != Own && RInv[b * N + Own] != 0.0) {
      const double mu = (Dist[b] - Dist[Own]) * RInv[b * N + Own];
      pb = bckcel(mu + Adj[b * N + Own] * (1.0 - mu * mu));
      if (pb < 1.0e-18) pb = 0.0;
    }
    for (int c = 0; c < N && pb > 0.0; ++c) {
      if (b != Own && c == Own) continue;
      if (c == b || !In[c] || RInv[b * N + c] == 0.0) continue;
      const double mu = (Dist[b] - Dist[c]) * RInv[b * N + c];
      pb *= bckcel(mu + Adj[b * N + c] * (1.0 - mu * mu));
    }
    Cel[b] = pb;
    z += pb;
  }
  return z;
}

namespace {

// Becke's cell function's second derivative d2s/dMu2, through the three
// steps f(x) = 1.5 x - 0.5 x^3 (f' = 1.5 - 1.5 x^2, f'' = -3 x).
double bckdd(double Mu) {
  const double x0 = Mu, x1 = 1.5 * x0 - 0.5 * x0 * x0 * x0, x2 = 1.5 * x1 - 0.5 * x1 * x1 * x1;
  auto f1 = [](double x) { return 1.5 - 1.5 * x * x; };
  const double a = f1(x0), b = f1(x1), c = f1(x2);
  return -0.5 * (-3.0 * x2 * b * b * a * a + c * (-3.0 * x1) * a * a + c * b * (-3.0 * x0));
}

}  // namespace

bool BckPart::d2lnw(int Own, const double* R, double* DLnW, double* D2LnW) const {
  // ln w = ln P_own - ln Z, Z = sum of P_B, ln P_B = sum over C of
  // L_BC = ln s(nu_BC); L_BC moves with R_B and R_C alone (the point held
  // fixed), so its derivatives are 6-vectors and 6 x 6 blocks:
  //   L' = s'/s nu_mu mu',  L'' = (s''/s - (s'/s)^2) nu_mu^2 - 2a s'/s) mu' mu'^T + s'/s nu_mu mu'',
  // nu_mu = 1 - 2 a mu; with n = |r - R_B| - |r - R_C|, q = 1/R_BC:
  //   mu' = q n' + n q',  mu'' = q n'' + n' q'^T + q' n'^T + n q'',
  //   n' = (-u_B, u_C),  n'' = diag((1 - u_B u_B^T)/|r - R_B|, -(1 - u_C u_C^T)/|r - R_C|),
  //   q' = -q^2 (e, -e),  q'' = 2 q^3 (e, -e)(e, -e)^T - q^3 [[K, -K], [-K, K]],
  // e = (R_B - R_C) q, K = 1 - e e^T.  Then
  //   d2 ln Z = sum_B P_B (d2 ln P_B + d ln P_B d ln P_B^T) / Z - d ln Z d ln Z^T.
  const int n3 = 3 * N;
  std::fill(DLnW, DLnW + n3, 0.0);
  std::fill(D2LnW, D2LnW + static_cast<size_t>(n3) * n3, 0.0);
  const double z = cells(Own, R);
  if (z - Cel[Own] <= 1.0e-14 * z) return false;
  const size_t nn = static_cast<size_t>(n3) * n3;
  D2Z.assign(nn, 0.0);
  D2P.assign(nn, 0.0);
  GB.resize(n3);
  std::fill(DZ.begin(), DZ.end(), 0.0);
  std::fill(DP.begin(), DP.end(), 0.0);
  std::vector<int> touched;
  for (int b = 0; b < N; ++b) {
    const double pb = Cel[b];
    if (!In[b] || (pb == 0.0 && b != Own)) continue;
    std::fill(GB.begin(), GB.end(), 0.0);
    touched.clear();
    touched.push_back(b);
    for (int c = 0; c < N; ++c) {
      if (c == b || !In[c] || RInv[b * N + c] == 0.0) continue;
      const double q = RInv[b * N + c], a = Adj[b * N + c];
      const double nd = Dist[b] - Dist[c], mu = nd * q, nu = mu + a * (1.0 - mu * mu);
      const double s = bckcel(nu);
      if (s <= 0.0) continue;
      touched.push_back(c);
      const double g1 = bckder(nu) / s, g2 = bckdd(nu) / s - g1 * g1, num = 1.0 - 2.0 * a * mu;
      double e[3], np[6], qp[6], mp[6], mpp[6][6];
      for (int d = 0; d < 3; ++d) {
        e[d] = (C[3 * b + d] - C[3 * c + d]) * q;
        np[d] = -U[3 * b + d], np[3 + d] = U[3 * c + d];
        qp[d] = -q * q * e[d], qp[3 + d] = q * q * e[d];
      }
      for (int i = 0; i < 6; ++i) mp[i] = q * np[i] + nd * qp[i];
      const double rb = 1.0 / Dist[b], rc = 1.0 / Dist[c];
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
          const int di = i % 3, dj = j % 3, bi = i / 3, bj = j / 3;
          const double dl = di == dj ? 1.0 : 0.0;
          double npp = 0.0;
          if (bi == bj) npp = bi == 0 ? (dl - U[3 * b + di] * U[3 * b + dj]) * rb : -(dl - U[3 * c + di] * U[3 * c + dj]) * rc;
          const double sg = bi == bj ? 1.0 : -1.0;
          const double qpp = 2.0 * q * q * q * sg * e[di] * e[dj] - q * q * q * sg * (dl - e[di] * e[dj]);
          mpp[i][j] = q * npp + np[i] * qp[j] + qp[i] * np[j] + nd * qpp;
        }
      const double c2 = g2 * num * num - 2.0 * a * g1, c1 = g1 * num;
      const int at[2] = {b, c};
      for (int i = 0; i < 6; ++i) {
        const int ri = 3 * at[i / 3] + i % 3;
        GB[ri] += c1 * mp[i];
        for (int j = 0; j < 6; ++j) {
          const int rj = 3 * at[j / 3] + j % 3;
          const double v = c2 * mp[i] * mp[j] + c1 * mpp[i][j];
          D2Z[static_cast<size_t>(ri) * n3 + rj] += pb * v;
          if (b == Own) D2P[static_cast<size_t>(ri) * n3 + rj] += v;
        }
      }
    }
    // The outer product of d ln P_B, over the atoms it moves with.
    for (int x : touched)
      for (int y : touched)
        for (int d = 0; d < 3; ++d)
          for (int f = 0; f < 3; ++f)
            D2Z[static_cast<size_t>(3 * x + d) * n3 + 3 * y + f] += pb * GB[3 * x + d] * GB[3 * y + f];
    for (int x : touched)
      for (int d = 0; d < 3; ++d) {
        DZ[3 * x + d] += pb * GB[3 * x + d];
        if (b == Own) DP[3 * x + d] = GB[3 * x + d];
      }
  }
  for (int i = 0; i < n3; ++i) DLnW[i] = DP[i] - DZ[i] / z;
  for (int i = 0; i < n3; ++i)
    for (int j = 0; j < n3; ++j) {
      const size_t ij = static_cast<size_t>(i) * n3 + j;
      D2LnW[ij] = D2P[ij] - D2Z[ij] / z + DZ[i] * DZ[j] / (z * z);
    }
  return true;
}

MolGrd molgrd(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart) {
  const int nrad = Code / 1000, nang = Code % 1000;
  if (nrad < 1) mrverr("Grid code " + std::to_string(Code) + " has no radial shells.");
  const LebRule& leb = lebedev(nang);
  const double pi = std::acos(-1.0);
  const BckPart part(NAtoms, IAn, C);
  MolGrd g;
  for (int a = 0; a < NAtoms; ++a) {
    if (IAn[a] < 1) continue;
    const double rm = IAn[a] == 1 ? bragg(IAn[a]) : 0.5 * bragg(IAn[a]);
    for (int i = 1; i <= nrad; ++i) {
      const double th = i * pi / (nrad + 1), x = std::cos(th);
      const double r = rm * (1.0 + x) / (1.0 - x);
      const double wr = pi / (nrad + 1) * std::sin(th) * 2.0 * rm / ((1.0 - x) * (1.0 - x)) * r * r;
      const bool mine = static_cast<long>(g.Start.size()) % NPart == IPart;  // batch b = Start's length
      g.Start.push_back(static_cast<long>(g.X.size()));
      if (!mine) continue;
      for (size_t k = 0; k < leb.X.size(); ++k) {
        const double pt[3] = {C[3 * a] + r * leb.X[k], C[3 * a + 1] + r * leb.Y[k], C[3 * a + 2] + r * leb.Z[k]};
        const double w = wr * leb.W[k] * part.weight(a, pt);
        if (w == 0.0) continue;
        g.X.push_back(pt[0]), g.Y.push_back(pt[1]), g.Z.push_back(pt[2]), g.W.push_back(w);
        g.Own.push_back(a);
      }
    }
  }
  g.Start.push_back(static_cast<long>(g.X.size()));
  return g;
}

std::vector<int4> grdian(int NAtoms, const int4* IAn, const int4* IAtTyp) {
  std::vector<int4> z(IAn, IAn + NAtoms);
  for (int a = 0; a < NAtoms; ++a)
    if (IAtTyp[a] == PtChg) z[a] = 0;
  return z;
}

int numprf() {
  int n = 0;
  for (int s = 1; s <= B.NShell; ++s) n += B.ShellN(s) * (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
  return n;
}

void aoval(bool Prim, int M, const real8* XYZ, real8* F) {
  const double pi = std::acos(-1.0);
  int off = 0;  // first primitive function of the shell
  for (int s = 1; s <= B.NShell; ++s) {
    const int l = B.ShellT(s), nc = (l + 1) * (l + 2) / 2, c0 = cmpfst(l);
    if (l > 3) mrverr("aoval: shell " + std::to_string(s) + " is of type " + std::string(l == 4 ? "g" : std::to_string(l)) + "; the grid values take shells up to f.");
    double cf[15];
    for (int c = 0; c < nc; ++c)
      cf[c] = cmpnrm(c0 + c);
    const int first = Prim ? off : B.AOS(MaxShl + s) - 1;
    const int np = B.ShellN(s), p0 = B.ShellA(s);
    for (int k = 0; k < M; ++k) {
      const double x = XYZ[3 * k] - B.ShellX(s), y = XYZ[3 * k + 1] - B.ShellY(s), z = XYZ[3 * k + 2] - B.ShellZ(s);
      const double r2 = x * x + y * y + z * z;
      double ang[15];
      for (int c = 0; c < nc; ++c)
        ang[c] = cf[c] * std::pow(x, ipowx(c0 + c)) * std::pow(y, ipowy(c0 + c)) * std::pow(z, ipowz(c0 + c));
      if (!Prim) {
        double rad = 0.0;
        for (int p = p0; p < p0 + np; ++p)
          if (B.EXX(p) * r2 < 700.0) rad += B.CN(p) * std::exp(-B.EXX(p) * r2);
        for (int c = 0; c < nc; ++c) F[static_cast<long>(first + c) * M + k] = rad * ang[c];
        continue;
      }
      for (int q = 0; q < np; ++q) {
        const double a = B.EXX(p0 + q);
        const double nrm = std::pow(2.0 * a / pi, 0.75) * std::pow(4.0 * a, 0.5 * l) / std::sqrt(dfact(2 * l - 1));
        const double rad = a * r2 < 700.0 ? nrm * std::exp(-a * r2) : 0.0;
        for (int c = 0; c < nc; ++c) F[static_cast<long>(first + q * nc + c) * M + k] = rad * ang[c];
      }
    }
    off += np * nc;
  }
}

void aogrd(int M, const real8* XYZ, real8* F, real8* G) {
  std::vector<int> sh(B.NShell);
  for (int s = 1; s <= B.NShell; ++s) sh[s - 1] = s;
  aogrds(M, XYZ, B.NShell, sh.data(), F, G);
}

namespace {

// Values (Ord 0), with gradients (Ord 1), second derivatives (Ord 2) and
// third derivatives (Ord 3) of one shell of type L at M points, its
// components at F + c M, G[d] + c M, H[q] + c M, T[q] + c M: the loops over
// the components and the axes fixed at compile time.
template <int L, int Ord>
void shlgrd(int M, const real8* XYZ, int Np, const double* Ex, const double* Cn, const double* Ctr, const int* Px,
            const int* Py, const int* Pz, const double* Cf, real8* F, real8* const* G, real8* const* H,
            real8* const* T) {
  constexpr int nc = (L + 1) * (L + 2) / 2;
  for (int k = 0; k < M; ++k) {
    const double r[3] = {XYZ[3 * k] - Ctr[0], XYZ[3 * k + 1] - Ctr[1], XYZ[3 * k + 2] - Ctr[2]};
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    // The radial factor R = rad with dR/dx = -2 x rad2 and d2R/dx dy =
    // 4 x y rad3 - 2 delta rad2.
    double rad = 0.0, rad2 = 0.0, rad3 = 0.0, rad4 = 0.0;
    for (int p = 0; p < Np; ++p) {
      const double ar = Ex[p] * r2;
      if (ar < 50.0) {
        const double e = Cn[p] * std::exp(-ar);
        rad += e;
        if (Ord >= 1) rad2 += Ex[p] * e;
        if (Ord >= 2) rad3 += Ex[p] * Ex[p] * e;
        if (Ord >= 3) rad4 += Ex[p] * Ex[p] * Ex[p] * e;
      }
    }
    const double dr[3] = {-2.0 * r[0] * rad2, -2.0 * r[1] * rad2, -2.0 * r[2] * rad2};
    // Powers x^n with their first, second and third derivatives, n up to L.
    double pw[3][L + 1], d1[3][L + 1], d2[3][L + 1], d3[3][L + 1];
    for (int a = 0; a < 3; ++a) {
      const double x = r[a];
      const double p4[4] = {1.0, x, x * x, x * x * x};
      for (int n = 0; n <= L; ++n) {
        pw[a][n] = p4[n];
        d1[a][n] = n >= 1 ? n * p4[n - 1] : 0.0;
        d2[a][n] = n >= 2 ? n * (n - 1) * p4[n - 2] : 0.0;
        d3[a][n] = n >= 3 ? n * (n - 1) * (n - 2) * p4[n - 3] : 0.0;
      }
    }
    for (int c = 0; c < nc; ++c) {
      const int e[3] = {Px[c], Py[c], Pz[c]};
      const double ang = Cf[c] * pw[0][e[0]] * pw[1][e[1]] * pw[2][e[2]];
      const long j = static_cast<long>(c) * M + k;
      F[j] = rad * ang;
      if constexpr (Ord == 0) continue;
      // First derivatives of the angular factor.
      double da[3];
      for (int a = 0; a < 3; ++a) {
        double t = Cf[c];
        for (int b = 0; b < 3; ++b) t *= b == a ? d1[b][e[b]] : pw[b][e[b]];
        da[a] = t;
      }
      for (int a = 0; a < 3; ++a) G[a][j] = da[a] * rad + ang * dr[a];
      if constexpr (Ord < 2) continue;
      static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
      for (int q = 0; q < 6; ++q) {
        const int a = pa[q], b = pb[q];
        double daa = Cf[c];
        for (int t = 0; t < 3; ++t) {
          if (a == b)
            daa *= t == a ? d2[t][e[t]] : pw[t][e[t]];
          else
            daa *= t == a || t == b ? d1[t][e[t]] : pw[t][e[t]];
        }
        const double rab = 4.0 * r[a] * r[b] * rad3 - (a == b ? 2.0 * rad2 : 0.0);
        H[q][j] = daa * rad + da[a] * dr[b] + da[b] * dr[a] + ang * rab;
      }
      if constexpr (Ord < 3) continue;
      // The product rule over the angular factor A and the radial one R:
      // d_abc (A R) sums A's derivatives by each subset of the axes a, b, c
      // times R's by the rest.  A's by a count of each axis is separable:
      const double* const dn[4] = {&pw[0][0], &d1[0][0], &d2[0][0], &d3[0][0]};
      auto adr = [&](const int* n) {  // n: derivatives along x, y, z
        double v = Cf[c];
        for (int t = 0; t < 3; ++t) v *= dn[n[t]][t * (L + 1) + e[t]];
        return v;
      };
      // R's derivatives by a list of axes: -2 x rad2; 4 x y rad3 - 2 delta
      // rad2; -8 x y z rad4 + 4 (delta_ab z + delta_ac y + delta_bc x) rad3.
      auto rdr = [&](int n, const int* ax) {
        if (n == 0) return rad;
        if (n == 1) return -2.0 * r[ax[0]] * rad2;
        if (n == 2) return 4.0 * r[ax[0]] * r[ax[1]] * rad3 - (ax[0] == ax[1] ? 2.0 * rad2 : 0.0);
        return -8.0 * r[ax[0]] * r[ax[1]] * r[ax[2]] * rad4 +
               4.0 * rad3 *
                   ((ax[0] == ax[1] ? r[ax[2]] : 0.0) + (ax[0] == ax[2] ? r[ax[1]] : 0.0) +
                    (ax[1] == ax[2] ? r[ax[0]] : 0.0));
      };
      for (int q = 0; q < 10; ++q) {
        const int* ax = Thd3[q];
        double v = 0.0;
        for (int sub = 0; sub < 8; ++sub) {
          int n[3] = {0, 0, 0}, rest[3], nr = 0;
          for (int i = 0; i < 3; ++i)
            if (sub >> i & 1)
              ++n[ax[i]];
            else
              rest[nr++] = ax[i];
          v += adr(n) * rdr(nr, rest);
        }
        T[q][j] = v;
      }
    }
  }
}

template <int Ord>
void shlgrd(int L, int M, const real8* XYZ, int Np, const double* Ex, const double* Cn, const double* Ctr,
            const int* Px, const int* Py, const int* Pz, const double* Cf, real8* F, real8* const* G, real8* const* H,
            real8* const* T) {
  switch (L) {
    case 0:
      return shlgrd<0, Ord>(M, XYZ, Np, Ex, Cn, Ctr, Px, Py, Pz, Cf, F, G, H, T);
    case 1:
      return shlgrd<1, Ord>(M, XYZ, Np, Ex, Cn, Ctr, Px, Py, Pz, Cf, F, G, H, T);
    case 2:
      return shlgrd<2, Ord>(M, XYZ, Np, Ex, Cn, Ctr, Px, Py, Pz, Cf, F, G, H, T);
    default:
      return shlgrd<3, Ord>(M, XYZ, Np, Ex, Cn, Ctr, Px, Py, Pz, Cf, F, G, H, T);
  }
}

}  // namespace

void aogrds(int M, const real8* XYZ, int NSh, const int* Sh, real8* F, real8* G, real8* H, real8* T) {
  long nf = 0;
  for (int i = 0; i < NSh; ++i) nf += (B.ShellT(Sh[i]) + 1) * (B.ShellT(Sh[i]) + 2) / 2;
  long first = 0;
  std::vector<double> ex, cn;
  for (int i = 0; i < NSh; ++i) {
    const int s = Sh[i];
    const int l = B.ShellT(s), nc = (l + 1) * (l + 2) / 2, c0 = cmpfst(l);
    if (l > 3) mrverr("aogrd: shell " + std::to_string(s) + " is of type " + std::string(l == 4 ? "g" : std::to_string(l)) + "; the grid values take shells up to f.");
    int px[10], py[10], pz[10];
    double cf[10];
    for (int c = 0; c < nc; ++c) {
      px[c] = ipowx(c0 + c), py[c] = ipowy(c0 + c), pz[c] = ipowz(c0 + c);
      cf[c] = cmpnrm(c0 + c);
    }
    const int np = B.ShellN(s), p0 = B.ShellA(s);
    ex.resize(np);
    cn.resize(np);
    for (int p = 0; p < np; ++p) ex[p] = B.EXX(p0 + p), cn[p] = B.CN(p0 + p);
    const double ctr[3] = {B.ShellX(s), B.ShellY(s), B.ShellZ(s)};
    real8* g[3] = {};
    real8* h[6] = {};
    real8* t[10] = {};
    if (G)
      for (int d = 0; d < 3; ++d) g[d] = G + (d * nf + first) * M;
    if (G && H)
      for (int d = 0; d < 6; ++d) h[d] = H + (d * nf + first) * M;
    if (G && H && T)
      for (int d = 0; d < 10; ++d) t[d] = T + (d * nf + first) * M;
    if (!G)
      shlgrd<0>(l, M, XYZ, np, ex.data(), cn.data(), ctr, px, py, pz, cf, F + first * M, g, h, t);
    else if (!H)
      shlgrd<1>(l, M, XYZ, np, ex.data(), cn.data(), ctr, px, py, pz, cf, F + first * M, g, h, t);
    else if (!T)
      shlgrd<2>(l, M, XYZ, np, ex.data(), cn.data(), ctr, px, py, pz, cf, F + first * M, g, h, t);
    else
      shlgrd<3>(l, M, XYZ, np, ex.data(), cn.data(), ctr, px, py, pz, cf, F + first * M, g, h, t);
    first += nc;
  }
}

GrdBlk grdblk(const MolGrd& G, int IPart, int NPart, int MaxPts) {
  GrdBlk r;
  for (size_t b = IPart; b + 1 < G.Start.size(); b += NPart)
    for (long k = G.Start[b]; k < G.Start[b + 1]; ++k) r.Idx.push_back(k);
  const double* xyz[3] = {G.X.data(), G.Y.data(), G.Z.data()};
  // Halves [lo, hi) until the pieces hold at most MaxPts points; an explicit
  // stack keeps the blocks in a fixed order.
  std::vector<std::pair<long, long>> todo{{0, static_cast<long>(r.Idx.size())}};
  while (!todo.empty()) {
    const auto [lo, hi] = todo.back();
    todo.pop_back();
    if (hi - lo <= std::max(MaxPts, 1)) {
      if (hi > lo) r.BStart.push_back(lo);
      continue;
    }
    int ax = 0;
    double wid = -1.0;
    for (int d = 0; d < 3; ++d) {
      double mn = xyz[d][r.Idx[lo]], mx = mn;
      for (long i = lo; i < hi; ++i) mn = std::min(mn, xyz[d][r.Idx[i]]), mx = std::max(mx, xyz[d][r.Idx[i]]);
      if (mx - mn > wid) wid = mx - mn, ax = d;
    }
    const long mid = lo + (hi - lo) / 2;
    const double* c = xyz[ax];
    std::nth_element(r.Idx.begin() + lo, r.Idx.begin() + mid, r.Idx.begin() + hi,
                     [c](long a, long b) { return c[a] < c[b] || (c[a] == c[b] && a < b); });
    todo.push_back({mid, hi});
    todo.push_back({lo, mid});
  }
  r.BStart.push_back(static_cast<long>(r.Idx.size()));
  return r;
}

void nin3su(int Code, int NAtoms, const int4* IAn, const real8* C, bool Prim, const GridFn& Fn) {
  const MolGrd g = molgrd(Code, NAtoms, IAn, C);
  const int nf = Prim ? numprf() : getnb6();
  std::vector<double> xyz, f;
  for (size_t b = 0; b + 1 < g.Start.size(); ++b) {
    const long k0 = g.Start[b];
    const int m = static_cast<int>(g.Start[b + 1] - k0);
    if (m == 0) continue;
    xyz.resize(3 * static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) xyz[3 * k] = g.X[k0 + k], xyz[3 * k + 1] = g.Y[k0 + k], xyz[3 * k + 2] = g.Z[k0 + k];
    f.assign(static_cast<size_t>(nf) * m, 0.0);
    aoval(Prim, m, xyz.data(), f.data());
    Fn(nf, m, &g.W[k0], f.data());
  }
}

}  // namespace mrv
