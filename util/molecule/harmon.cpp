#include "util/molecule/harmon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/molecule/phycon.h"

namespace mrv {

real8 frqcon(const PhyConRec& P) {
  // sqrt(hartree / (bohr**2 amu)) is an angular frequency in s**-1; over
  // 2 pi c (c in cm/s) a wavenumber.
  const real8 w = std::sqrt(P(PcHartree) / (P(PcBohrM) * P(PcBohrM) * P(PcAmu)));
  return w / (2.0 * std::numbers::pi * P(PcLight));
}

real8 ircon(const PhyConRec& P) {
  // In Gaussian units the integrated absorption of a mode is
  // N_A pi / (3 c**2) (d mu / d Q)**2 (cm/mol); d mu / d Q in e/amu**1/2
  // is charge (esu) over the square root of the mass (g).  1e-5 km per cm.
  const real8 e = P(PcCharge), amu = 1.0e3 * P(PcAmu), c = P(PcLight);
  return P(PcAvog) * std::numbers::pi / (3.0 * c * c) * e * e / amu * 1.0e-5;
}

HarmRes harmon(int NAtoms, const real8* C, const real8* Mass, const real8* FC, const real8* DipD,
               const PhyConRec& P) {
  const int n = 3 * NAtoms;
  HarmRes r;
  if (NAtoms <= 0) return r;
  std::vector<real8> sm(NAtoms), com(3, 0.0);
  real8 mt = 0.0;
  for (int a = 0; a < NAtoms; ++a) {
    if (!(Mass[a] > 0.0))
      mrverr("Harmonic analysis: atom " + std::to_string(a + 1) + " has no mass: no frequencies.");
    sm[a] = std::sqrt(Mass[a]);
    mt += Mass[a];
    for (int k = 0; k < 3; ++k) com[k] += Mass[a] * C[3 * a + k];
  }
  for (int k = 0; k < 3; ++k) com[k] /= mt;
  // The six rigid motions in mass-weighted coordinates: translations
  // sqrt(m) e_k, rotations sqrt(m) e_k x (R - Rcom).
  std::vector<real8> tr(static_cast<size_t>(6) * n, 0.0);
  for (int a = 0; a < NAtoms; ++a) {
    const real8 d[3] = {C[3 * a] - com[0], C[3 * a + 1] - com[1], C[3 * a + 2] - com[2]};
    for (int k = 0; k < 3; ++k) {
      tr[static_cast<size_t>(k) * n + 3 * a + k] = sm[a];
      real8* v = &tr[static_cast<size_t>(3 + k) * n + 3 * a];
      const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      v[k2] = sm[a] * d[k1];
      v[k1] = -sm[a] * d[k2];
    }
  }
  // Their span, by canonical orthogonalisation: the eigenvectors of the
  // projector sum v v^T whose eigenvalues are not negligible against the
  // largest.  A linear molecule loses the rotation about its axis, one
  // atom every rotation.
  std::vector<real8> pr(static_cast<size_t>(n) * n, 0.0), ev(n);
  for (int v = 0; v < 6; ++v) {
    const real8* t = &tr[static_cast<size_t>(v) * n];
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) pr[static_cast<size_t>(j) * n + i] += t[i] * t[j];
  }
  syevd(n, pr.data(), n, ev.data());
  const real8 big = ev[n - 1];
  int ntr = 0;
  for (int i = 0; i < n; ++i)
    if (ev[i] > 1e-10 * big) ++ntr;
  ntr = std::min(ntr, 6);
  r.NTR = ntr;
  r.NVib = n - ntr;
  const int nv = r.NVib;
  if (nv == 0) return r;
  // The vibrational space: the eigenvectors of the smallest eigenvalues
  // (zero), which are orthogonal to every rigid motion.
  const real8* D = pr.data();
  // The mass-weighted force constants in that space, D^T M^-1/2 H M^-1/2 D.
  std::vector<real8> hm(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const real8 h = FC[static_cast<size_t>(i) * (i + 1) / 2 + j] / (sm[i / 3] * sm[j / 3]);
      hm[static_cast<size_t>(j) * n + i] = h;
      hm[static_cast<size_t>(i) * n + j] = h;
    }
  std::vector<real8> hd(static_cast<size_t>(n) * nv, 0.0), hv(static_cast<size_t>(nv) * nv, 0.0), lam(nv);
  for (int q = 0; q < nv; ++q)
    for (int j = 0; j < n; ++j) {
      const real8 dj = D[static_cast<size_t>(q) * n + j];
      if (dj == 0.0) continue;
      for (int i = 0; i < n; ++i) hd[static_cast<size_t>(q) * n + i] += hm[static_cast<size_t>(j) * n + i] * dj;
    }
  for (int p = 0; p < nv; ++p)
    for (int q = 0; q < nv; ++q) {
      real8 s = 0.0;
      for (int i = 0; i < n; ++i) s += D[static_cast<size_t>(p) * n + i] * hd[static_cast<size_t>(q) * n + i];
      hv[static_cast<size_t>(q) * nv + p] = s;
    }
  for (int p = 0; p < nv; ++p)
    for (int q = 0; q < p; ++q) {
      const real8 s = 0.5 * (hv[static_cast<size_t>(q) * nv + p] + hv[static_cast<size_t>(p) * nv + q]);
      hv[static_cast<size_t>(q) * nv + p] = hv[static_cast<size_t>(p) * nv + q] = s;
    }
  syevd(nv, hv.data(), nv, lam.data());
  const real8 fc = frqcon(P), ic = ircon(P);
  r.Freq.resize(nv);
  r.RedMas.resize(nv);
  r.Mode.assign(static_cast<size_t>(n) * nv, 0.0);
  if (DipD != nullptr) r.IRInt.resize(nv);
  std::vector<real8> x(n);
  for (int k = 0; k < nv; ++k) {
    r.Freq[k] = (lam[k] < 0.0 ? -1.0 : 1.0) * std::sqrt(std::abs(lam[k])) * fc;
    // The Cartesian displacements of unit normal coordinate: M^-1/2 D u.
    real8 nrm = 0.0;
    for (int i = 0; i < n; ++i) {
      real8 s = 0.0;
      for (int p = 0; p < nv; ++p) s += D[static_cast<size_t>(p) * n + i] * hv[static_cast<size_t>(k) * nv + p];
      x[i] = s / sm[i / 3];
      nrm += x[i] * x[i];
    }
    r.RedMas[k] = 1.0 / nrm;
    if (DipD != nullptr) {
      real8 dq2 = 0.0;
      for (int c = 0; c < 3; ++c) {
        real8 s = 0.0;
        for (int i = 0; i < n; ++i) s += DipD[c + 3 * i] * x[i];
        dq2 += s * s;
      }
      r.IRInt[k] = ic * dq2;
    }
    // The printed mode: normalised, its largest component positive (the
    // solver's sign is arbitrary).
    int im = 0;
    for (int i = 1; i < n; ++i)
      if (std::abs(x[i]) > std::abs(x[im]) + 1e-12) im = i;
    const real8 f = (x[im] < 0.0 ? -1.0 : 1.0) / std::sqrt(nrm);
    for (int i = 0; i < n; ++i) r.Mode[static_cast<size_t>(k) * n + i] = f * x[i];
  }
  return r;
}

}  // namespace mrv
