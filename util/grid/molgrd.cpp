#include "util/grid/molgrd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/grid/lebedev.h"

namespace mrv {

namespace {

constexpr double Bohr = 0.52917721092;  // angstrom

// Becke's cell function of the adjusted elliptic coordinate nu.
double cell(double nu) {
  for (int k = 0; k < 3; ++k) nu = 1.5 * nu - 0.5 * nu * nu * nu;
  return 0.5 * (1.0 - nu);
}

}  // namespace

double bragg(int Z) {
  // Slater's atomic radii (angstrom), hydrogen 0.35 as in Becke's partition.
  static const double r[] = {0.35, 1.40, 1.45, 1.05, 0.85, 0.70, 0.65, 0.60, 0.50, 1.50, 1.80, 1.50,
                             1.25, 1.10, 1.00, 1.00, 1.00, 1.80, 2.20, 1.80, 1.60, 1.40, 1.35, 1.40,
                             1.40, 1.40, 1.35, 1.35, 1.35, 1.35, 1.30, 1.25, 1.15, 1.15, 1.15, 1.90};
  const double a = Z >= 1 && Z <= 36 ? r[Z - 1] : 1.8;
  return a / Bohr;
}

MolGrd molgrd(int Code, int NAtoms, const int4* IAn, const real8* C) {
  const int nrad = Code / 1000, nang = Code % 1000;
  if (nrad < 1) mrverr("Grid code " + std::to_string(Code) + " has no radial shells.");
  const LebRule& leb = lebedev(nang);
  const double pi = std::acos(-1.0);
  std::vector<double> rad(NAtoms);
  for (int a = 0; a < NAtoms; ++a) rad[a] = bragg(IAn[a]);
  // Size adjustment of the cell boundaries between atoms of unequal radii.
  std::vector<double> adj(static_cast<size_t>(NAtoms) * NAtoms, 0.0), rinv(adj.size(), 0.0);
  for (int a = 0; a < NAtoms; ++a)
    for (int b = 0; b < NAtoms; ++b) {
      if (a == b) continue;
      const double chi = rad[a] / rad[b], u = (chi - 1.0) / (chi + 1.0);
      const double x = u / (u * u - 1.0);
      adj[a * NAtoms + b] = std::clamp(x, -0.5, 0.5);
      const double dx = C[3 * a] - C[3 * b], dy = C[3 * a + 1] - C[3 * b + 1], dz = C[3 * a + 2] - C[3 * b + 2];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      rinv[a * NAtoms + b] = d > 0.0 ? 1.0 / d : 0.0;
    }
  MolGrd g;
  std::vector<double> dist(NAtoms), pcell(NAtoms);
  for (int a = 0; a < NAtoms; ++a) {
    const double rm = IAn[a] == 1 ? rad[a] : 0.5 * rad[a];
    for (int i = 1; i <= nrad; ++i) {
      const double th = i * pi / (nrad + 1), x = std::cos(th);
      const double r = rm * (1.0 + x) / (1.0 - x);
      const double wr = pi / (nrad + 1) * std::sin(th) * 2.0 * rm / ((1.0 - x) * (1.0 - x)) * r * r;
      g.Start.push_back(static_cast<long>(g.X.size()));
      for (size_t k = 0; k < leb.X.size(); ++k) {
        const double px = C[3 * a] + r * leb.X[k], py = C[3 * a + 1] + r * leb.Y[k], pz = C[3 * a + 2] + r * leb.Z[k];
        for (int b = 0; b < NAtoms; ++b) {
          const double dx = px - C[3 * b], dy = py - C[3 * b + 1], dz = pz - C[3 * b + 2];
          dist[b] = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        double sum = 0.0;
        for (int b = 0; b < NAtoms; ++b) {
          double pb = 1.0;
          for (int c = 0; c < NAtoms && pb > 0.0; ++c) {
            if (c == b || rinv[b * NAtoms + c] == 0.0) continue;
            const double mu = (dist[b] - dist[c]) * rinv[b * NAtoms + c];
            pb *= cell(mu + adj[b * NAtoms + c] * (1.0 - mu * mu));
          }
          pcell[b] = pb;
          sum += pb;
        }
        const double w = sum > 0.0 ? wr * leb.W[k] * pcell[a] / sum : 0.0;
        if (w == 0.0) continue;
        g.X.push_back(px), g.Y.push_back(py), g.Z.push_back(pz), g.W.push_back(w);
      }
    }
  }
  g.Start.push_back(static_cast<long>(g.X.size()));
  return g;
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
    if (l > 3) mrverr("aoval: shell " + std::to_string(s) + " is of type " + std::to_string(l) + ", above f.");
    double cf[15];
    for (int c = 0; c < nc; ++c)
      cf[c] = std::sqrt(dfact(2 * l - 1) /
                        (dfact(2 * ipowx(c0 + c) - 1) * dfact(2 * ipowy(c0 + c) - 1) * dfact(2 * ipowz(c0 + c) - 1)));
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
  const long nb = getnb6();
  // x^n and its derivative n x^(n-1), n up to 3.
  auto pw = [](double x, int n) { return n == 0 ? 1.0 : n == 1 ? x : n == 2 ? x * x : x * x * x; };
  auto dpw = [&](double x, int n) { return n == 0 ? 0.0 : n * pw(x, n - 1); };
  for (int s = 1; s <= B.NShell; ++s) {
    const int l = B.ShellT(s), nc = (l + 1) * (l + 2) / 2, c0 = cmpfst(l);
    if (l > 3) mrverr("aogrd: shell " + std::to_string(s) + " is of type " + std::to_string(l) + ", above f.");
    int px[15], py[15], pz[15];
    double cf[15];
    for (int c = 0; c < nc; ++c) {
      px[c] = ipowx(c0 + c), py[c] = ipowy(c0 + c), pz[c] = ipowz(c0 + c);
      cf[c] = std::sqrt(dfact(2 * l - 1) / (dfact(2 * px[c] - 1) * dfact(2 * py[c] - 1) * dfact(2 * pz[c] - 1)));
    }
    const long first = B.AOS(MaxShl + s) - 1;
    const int np = B.ShellN(s), p0 = B.ShellA(s);
    for (int k = 0; k < M; ++k) {
      const double x = XYZ[3 * k] - B.ShellX(s), y = XYZ[3 * k + 1] - B.ShellY(s), z = XYZ[3 * k + 2] - B.ShellZ(s);
      const double r2 = x * x + y * y + z * z;
      // The radial factor rad and rad2 with d rad/dx = -2 x rad2.
      double rad = 0.0, rad2 = 0.0;
      for (int p = p0; p < p0 + np; ++p)
        if (B.EXX(p) * r2 < 700.0) {
          const double e = B.CN(p) * std::exp(-B.EXX(p) * r2);
          rad += e;
          rad2 += B.EXX(p) * e;
        }
      for (int c = 0; c < nc; ++c) {
        const double ax = pw(x, px[c]), ay = pw(y, py[c]), az = pw(z, pz[c]), a = cf[c] * ax * ay * az;
        const long i = (first + c) * M + k;
        F[i] = rad * a;
        G[i] = cf[c] * dpw(x, px[c]) * ay * az * rad - 2.0 * x * rad2 * a;
        G[nb * M + i] = cf[c] * ax * dpw(y, py[c]) * az * rad - 2.0 * y * rad2 * a;
        G[2 * nb * M + i] = cf[c] * ax * ay * dpw(z, pz[c]) * rad - 2.0 * z * rad2 * a;
      }
    }
  }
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
