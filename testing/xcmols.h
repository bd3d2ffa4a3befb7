// Test helper for the exchange-correlation quadrature: water and the NH2
// doublet with 6-31G* in /Mol/ and /B/, made-up densities over them, the
// two functional cases the serial and parallel runs are compared on, and
// the comparison of two results (included by tests only).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "morvane/records.h"
#include "morvane/types.h"
#include "util/basis/basisset.h"
#include "util/dft/caldft.h"

namespace mrv::xcmols {

inline const int4 WatZ[3] = {8, 1, 1};
inline const double WatC[9] = {0, 0, 0.222593, 0, 1.427624, -0.890370, 0, -1.427624, -0.890370};
inline const int4 NH2Z[3] = {7, 1, 1};
inline const double NH2C[9] = {0, 0, 0.2, 0, 1.5, -0.8, 0, -1.5, -0.8};

// The three atoms Z at C (bohr) in /Mol/ and their 6-31G* basis in /B/;
// the number of Cartesian functions (NB6).
inline int mol631(const int4* Z, const double* C) {
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = 3;
  std::copy(Z, Z + 3, Mol.IAn);
  for (int a = 0; a < 3; ++a) std::copy(C + 3 * a, C + 3 * a + 3, Mol.C[a]);
  int pd = 1, pf = 1, n = 0;
  basisset("6-31G*", 1, 1, pd, pf, n);
  return getnb6();
}

// A density C C^T of nocc smooth made-up orbitals: positive everywhere.
inline std::vector<double> density(int nb, int nocc, double seed) {
  std::vector<double> c(static_cast<size_t>(nb) * nocc), p(static_cast<size_t>(nb) * nb, 0.0);
  for (int i = 0; i < nocc; ++i)
    for (int mu = 0; mu < nb; ++mu)
      c[mu * nocc + i] = 0.3 * std::sin(seed * (mu + 1) + 0.7 * i) + (mu == i ? 0.8 : 0.0);
  for (int mu = 0; mu < nb; ++mu)
    for (int nu = 0; nu < nb; ++nu)
      for (int i = 0; i < nocc; ++i) p[mu * nb + nu] += c[mu * nocc + i] * c[nu * nocc + i];
  return p;
}

// Water with B3LYP (closed shell) and NH2 with unrestricted PBE.
struct XCCase {
  const char* name;
  const int4* z;
  const double* c;
  const char* fun;
  int nspin, na, nb;
};
inline const XCCase XCCases[] = {{"water B3LYP", WatZ, WatC, "B3LYP", 1, 5, 5},
                                 {"NH2 UPBE", NH2Z, NH2C, "PBE", 2, 5, 4}};

// The molecule of case C with its basis made; the alpha and beta
// densities over its nb functions (closed shell: PA the total density).
inline int casemol(const XCCase& C, std::vector<double>& PA, std::vector<double>& PB) {
  const int nb = mol631(C.z, C.c);
  PA = density(nb, C.na, 0.37);
  PB = density(nb, C.nb, 0.61);
  if (C.nspin == 1)
    for (size_t i = 0; i < PA.size(); ++i) PA[i] += PB[i];
  return nb;
}

// A and B agree to Tol in the exchange and correlation energies, the
// integrated density and the potential matrices.
inline void expsamexc(const DFTRes& A, const DFTRes& B, double Tol) {
  EXPECT_NEAR(A.Ex, B.Ex, Tol);
  EXPECT_NEAR(A.Ec, B.Ec, Tol);
  EXPECT_NEAR(A.NElec, B.NElec, Tol);
  ASSERT_EQ(A.Va.size(), B.Va.size());
  ASSERT_EQ(A.Vb.size(), B.Vb.size());
  double d = 0.0;
  for (size_t i = 0; i < A.Va.size(); ++i) d = std::max(d, std::abs(A.Va[i] - B.Va[i]));
  for (size_t i = 0; i < A.Vb.size(); ++i) d = std::max(d, std::abs(A.Vb[i] - B.Vb[i]));
  EXPECT_LE(d, Tol);
}

}  // namespace mrv::xcmols
