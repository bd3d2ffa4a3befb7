// The molecule of the benchmarks and its core-Hamiltonian density: caffeine
// in /Mol/, and, once a basis set is in /B/, the orbitals of the core
// Hamiltonian and the density of the lowest of them.
#pragma once

#include <time.h>

#include <chrono>
#include <vector>

#include "morvane/records.h"
#include "util/ints/intst.h"
#include "util/linalg/linalg.h"

namespace mrvbench {

// CPU seconds of this process: a part's time hardly moves with the load of
// a shared machine, where its wall time does.
inline double cpunow() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// Wall-clock seconds.
inline double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Caffeine, the geometry of bench/caffeine.com (angstrom).
struct At {
  int z;
  double x, y, z_;
};
inline const At Caffeine[] = {
    {6, -3.24619, -1.13498, 0.03243}, {7, -2.26588, -0.07926, 0.00503},  {6, -2.52218, 1.26648, -0.00665},
    {7, -1.40860, 1.97349, -0.00956}, {6, -0.41461, 1.04156, -0.00311},  {6, -0.90876, -0.22756, 0.00025},
    {6, -0.08537, -1.38509, 0.00472}, {8, -0.54231, -2.52468, 0.00482},  {7, 1.27805, -1.07925, 0.00956},
    {6, 2.22410, -2.17725, 0.02190},  {6, 1.82930, 0.21895, 0.00655},    {8, 3.05264, 0.38754, 0.00841},
    {7, 0.93660, 1.29157, 0.00311},   {6, 1.42696, 2.65765, 0.00961},    {1, -4.24972, -0.70300, 0.00586},
    {1, -3.11438, -1.70509, 0.95565}, {1, -3.09710, -1.77387, -0.84154}, {1, -3.52520, 1.67438, -0.00932},
    {1, 1.73463, -3.15423, 0.02317},  {1, 2.85182, -2.09422, 0.91524},   {1, 2.86741, -2.10340, -0.86102},
    {1, 2.51934, 2.69800, 0.03718},   {1, 1.03841, 3.17370, 0.89333},    {1, 1.08168, 3.16651, -0.89552},
};

// Puts caffeine into /Mol/ (bohr); returns its number of electrons.
inline int caffeine() {
  using mrv::Mol;
  const double ang = 1.0 / 0.52917721067;
  Mol.NAtoms = 0;
  int nel = 0;
  for (const At& a : Caffeine) {
    Mol.IAn[Mol.NAtoms] = a.z;
    Mol.C[Mol.NAtoms][0] = a.x * ang, Mol.C[Mol.NAtoms][1] = a.y * ang, Mol.C[Mol.NAtoms][2] = a.z_ * ang;
    ++Mol.NAtoms;
    nel += a.z;
  }
  return nel;
}

// Water (bohr), the geometry of the gradient jobs; returns its number of
// electrons.
inline int water() {
  using mrv::Mol;
  const double c[3][3] = {{0.0, 0.0, 0.222593}, {0.0, 1.427624, -0.890370}, {0.0, -1.427624, -0.890370}};
  const int z[3] = {8, 1, 1};
  Mol.NAtoms = 3;
  for (int a = 0; a < 3; ++a) {
    Mol.IAn[a] = z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = c[a][k];
  }
  return 10;
}

// The core Hamiltonian T - V of /Mol/ over the n functions of /B/,
// diagonalised in the canonically orthogonalised basis (m functions kept).
struct CoreH {
  int m = 0;
  std::vector<double> C;  // n x m orbitals, column by column, lowest first
  std::vector<double> P;  // the density of the nel/2 lowest, a packed triangle
  double tstv = 0.0;      // wall seconds of S, T and V
};

inline CoreH coreh(int purd, int purf, int n, int nel) {
  using namespace mrv;
  CoreH r;
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> S(ntt), T(ntt), V(ntt), q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
  for (int a = 0; a < Mol.NAtoms; ++a) {
    q[a] = Mol.IAn[a];
    for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
  }
  const double t0 = now();
  intst(purd, purf, S.data(), T.data());
  intv(purd, purf, Mol.NAtoms, q.data(), xyz.data(), V.data());
  r.tstv = now() - t0;
  std::vector<double> H(ntt), X(static_cast<size_t>(n) * n);
  for (long i = 0; i < ntt; ++i) H[i] = T[i] - V[i];
  const int m = formv(n, n, 1.0e-6, S.data(), X.data());
  std::vector<double> Hm(static_cast<size_t>(m) * (m + 1) / 2), U(static_cast<size_t>(m) * m), E(m);
  vfvmul(0, 0, 0, 0, n, m, n, H.data(), X.data(), nullptr, Hm.data(), nullptr);
  diagd(Hm.data(), U.data(), E.data(), m, nullptr, nullptr, m, 0);
  r.m = m;
  r.C.resize(static_cast<size_t>(n) * m);
  r.P.resize(ntt);
  matmpy(n, m, m, X.data(), U.data(), r.C.data());
  formpsa(6, true, 0, n, m, nel / 2, 0.0, nullptr, 0.0, nullptr, nullptr, r.C.data(), r.P.data(), nullptr);
  return r;
}

}  // namespace mrvbench
