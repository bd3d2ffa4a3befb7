// Test helper of the Coulomb and exchange service (util/fock/jk.h): the
// molecules of its table test in /Mol/ with 6-31G* in /B/, and random
// batches of densities of each symmetry kind (included by tests only).
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "testing/intfix.h"
#include "util/ints/fockjs.h"

namespace mrv::jkcase {

// Caffeine, the geometry of bench/caffeine.com (angstrom).
struct At {
  int z;
  double c[3];
};
inline const At Caffeine[] = {
    {6, {-3.24619, -1.13498, 0.03243}}, {7, {-2.26588, -0.07926, 0.00503}},  {6, {-2.52218, 1.26648, -0.00665}},
    {7, {-1.40860, 1.97349, -0.00956}}, {6, {-0.41461, 1.04156, -0.00311}},  {6, {-0.90876, -0.22756, 0.00025}},
    {6, {-0.08537, -1.38509, 0.00472}}, {8, {-0.54231, -2.52468, 0.00482}},  {7, {1.27805, -1.07925, 0.00956}},
    {6, {2.22410, -2.17725, 0.02190}},  {6, {1.82930, 0.21895, 0.00655}},    {8, {3.05264, 0.38754, 0.00841}},
    {7, {0.93660, 1.29157, 0.00311}},   {6, {1.42696, 2.65765, 0.00961}},    {1, {-4.24972, -0.70300, 0.00586}},
    {1, {-3.11438, -1.70509, 0.95565}}, {1, {-3.09710, -1.77387, -0.84154}}, {1, {-3.52520, 1.67438, -0.00932}},
    {1, {1.73463, -3.15423, 0.02317}},  {1, {2.85182, -2.09422, 0.91524}},   {1, {2.86741, -2.10340, -0.86102}},
    {1, {2.51934, 2.69800, 0.03718}},   {1, {1.03841, 3.17370, 0.89333}},    {1, {1.08168, 3.16651, -0.89552}},
};

// Water or caffeine in /Mol/ and 6-31G* (Cartesian d) in /B/: NBasis.
inline int water(int& PurD, int& PurF) { return intfix::basis(intfix::H2O, "6-31G*", 1, PurD, PurF); }
inline int caffeine(int& PurD, int& PurF) {
  std::memset(&Mol, 0, sizeof Mol);
  const double ang = 1.0 / 0.52917721067;
  for (const At& a : Caffeine) {
    Mol.IAn[Mol.NAtoms] = a.z;
    Mol.AtmChg[Mol.NAtoms] = a.z;
    for (int k = 0; k < 3; ++k) Mol.C[Mol.NAtoms][k] = a.c[k] * ang;
    ++Mol.NAtoms;
  }
  int n = 0;
  PurD = PurF = 1;
  basisset("6-31G*", 1, 1, PurD, PurF, n);
  return n;
}

// NDen random N x N densities (column by column) of the symmetry Herm, the
// elements in (-0.5, 0.5); with Decay, element (mu, nu) damped by
// exp(-Decay r^2), r the distance of the two functions' centres in /B/
// (bohr), as a density of a real molecule decays, so that the screening
// has something to skip.
inline std::vector<double> batch(int N, int NDen, int Herm, unsigned Seed, double Decay = 0.0) {
  std::vector<std::array<double, 3>> at(N);
  for (int s = 1; s <= B.NShell; ++s)
    for (int f = B.AOS(s) - 1; f < N && (s == B.NShell || f < B.AOS(s + 1) - 1); ++f)
      at[f] = {B.ShellX(s), B.ShellY(s), B.ShellZ(s)};
  auto damp = [&](long i, long j) {
    if (Decay == 0.0) return 1.0;
    double r2 = 0.0;
    for (int k = 0; k < 3; ++k) r2 += (at[i][k] - at[j][k]) * (at[i][k] - at[j][k]);
    return std::exp(-Decay * r2);
  };
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  const long nsq = static_cast<long>(N) * N;
  std::vector<double> p(NDen * nsq);
  for (int d = 0; d < NDen; ++d) {
    double* a = p.data() + d * nsq;
    for (long j = 0; j < N; ++j)
      for (long i = 0; i <= j; ++i) {
        const double x = u(g) * damp(i, j), y = u(g) * damp(i, j);
        if (Herm == JkSym) {
          a[j * N + i] = a[i * N + j] = x;
        } else if (Herm == JkAnti) {
          a[j * N + i] = i == j ? 0.0 : x;
          a[i * N + j] = -a[j * N + i];
        } else {
          a[j * N + i] = x;
          a[i * N + j] = i == j ? x : y;
        }
      }
  }
  return p;
}

}  // namespace mrv::jkcase
