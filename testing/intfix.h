// Test fixture of the integral layer and the Fock builders (included by
// tests only): the reference molecules, small hand-made bases, and dense
// matrix helpers over Eigen.  The helpers that run Eigen's solvers are
// compiled once, in testing/intfix.cpp (library mrv_intfix, which a test
// program that includes this header links).
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"

namespace mrv::intfix {

// Reference molecules (bohr): water, the NH2 doublet and the CH2 triplet.
struct Mol3 {
  const char* name;
  int z[3];
  double c[3][3];
  int nae, nbe;
};
inline const Mol3 H2O{
    "H2O", {8, 1, 1}, {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}}, 5, 5};
inline const Mol3 NH2{"NH2", {7, 1, 1}, {{0, 0, -0.142235}, {0, 1.51134, 0.987185}, {0, -1.51134, 0.987185}}, 5, 4};
inline const Mol3 CH2{"CH2", {6, 1, 1}, {{0, 0, -0.18855}, {0, 1.88975, 0.56471}, {0, -1.88975, 0.56471}}, 5, 3};

struct Atom {
  int z;
  double c[3];
};

inline void atoms(std::initializer_list<Atom> at) {
  std::memset(&Mol, 0, sizeof Mol);
  for (const Atom& a : at) {
    Mol.IAn[Mol.NAtoms] = a.z;
    Mol.AtmChg[Mol.NAtoms] = a.z;
    for (int k = 0; k < 3; ++k) Mol.C[Mol.NAtoms][k] = a.c[k];
    ++Mol.NAtoms;
  }
}

inline void setmol(const Mol3& m) {
  atoms({{m.z[0], {m.c[0][0], m.c[0][1], m.c[0][2]}},
         {m.z[1], {m.c[1][0], m.c[1][1], m.c[1][2]}},
         {m.z[2], {m.c[2][0], m.c[2][1], m.c[2][2]}}});
}

// Appends a shell of one primitive (exponent Alpha) on atom IAt to /B/,
// numbered for the given pure choice.
inline void addshl(int IAt, int L, double Alpha, int IPurD = 1, int IPurF = 1) {
  int s = B.NShell + 1, p = 1;
  int f = 1, f6 = 1;
  for (int k = 1; k < s; ++k) {
    p += B.ShellN(k);
    f += shlfun(B.ShellT(k), IPurD, IPurF);
    f6 += shlfun(B.ShellT(k), 1, 1);
  }
  const double pi = std::acos(-1.0);
  double df = 1.0;
  for (int k = 2 * L - 1; k > 1; k -= 2) df *= k;
  B.NShell = s;
  B.MaxTyp = s == 1 ? L : std::max(B.MaxTyp, L);
  B.JAn(s) = IAt;
  B.ShellA(s) = p;
  B.ShellN(s) = 1;
  B.ShellT(s) = L;
  B.ShlSub(s) = 0;
  B.ShellC(s) = MaxPrm + p;
  B.ShellX(s) = Mol.C[IAt - 1][0];
  B.ShellY(s) = Mol.C[IAt - 1][1];
  B.ShellZ(s) = Mol.C[IAt - 1][2];
  B.AOS(s) = f;
  B.AOS(MaxShl + s) = f6;
  B.EXX(p) = Alpha;
  B.CC(p) = 1.0;
  B.CN(p) = std::pow(2 * Alpha / pi, 0.75) * std::pow(4 * Alpha, 0.5 * L) / std::sqrt(df);
}

// The molecule in /Mol/ and its basis in /B/; returns NBasis.
inline int basis(const Mol3& m, const char* name, int ovr, int& purd, int& purf) {
  setmol(m);
  int n = 0;
  basisset(name, ovr, ovr, purd, purf, n);
  return n;
}

struct OneE {
  std::vector<double> S, T, V;
};
// S, T and the attraction to the nuclei of /Mol/.
inline OneE onee(int purd, int purf, int n, const Mol3&) {
  OneE m;
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  m.S.resize(ntt), m.T.resize(ntt), m.V.resize(ntt);
  intst(purd, purf, m.S.data(), m.T.data());
  std::vector<double> q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
  for (int a = 0; a < Mol.NAtoms; ++a) {
    q[a] = Mol.IAn[a];
    for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
  }
  intv(purd, purf, Mol.NAtoms, q.data(), xyz.data(), m.V.data());
  return m;
}

inline Eigen::MatrixXd unpack(const std::vector<double>& p, int n) {
  Eigen::MatrixXd m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) m(i, j) = m(j, i) = p[static_cast<size_t>(i) * (i + 1) / 2 + j];
  return m;
}

inline void pack(const Eigen::MatrixXd& m, double* p) {
  for (int i = 0; i < m.rows(); ++i)
    for (int j = 0; j <= i; ++j) p[static_cast<size_t>(i) * (i + 1) / 2 + j] = m(i, j);
}

// Orbitals and energies of the core Hamiltonian T + V of /Mol/ (the
// generalized eigenproblem with S): a cheap, well-defined orbital set for
// tests that need occupied and virtual orbitals but no SCF.
struct CoreOrb {
  Eigen::MatrixXd C;
  Eigen::VectorXd e;
};
CoreOrb coreorb(int purd, int purf, int n, const Mol3& M);

// J and K of a density P (square, symmetric or not) summed over the
// four-index array of interi (si fastest):
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
struct JKRef {
  Eigen::MatrixXd J, K;
};
inline JKRef jkref(const std::vector<double>& Eri, const Eigen::MatrixXd& P) {
  const long n = P.rows();
  JKRef r{Eigen::MatrixXd::Zero(n, n), Eigen::MatrixXd::Zero(n, n)};
  for (long i = 0; i < n; ++i)
    for (long j = 0; j < n; ++j)
      for (long k = 0; k < n; ++k)
        for (long l = 0; l < n; ++l) {
          r.J(i, j) += Eri[((i * n + j) * n + k) * n + l] * P(k, l);
          r.K(i, j) += Eri[((i * n + k) * n + j) * n + l] * P(k, l);
        }
  return r;
}

// Projector on the NOcc lowest orbitals of H C = S C e.
Eigen::MatrixXd coreden(const Eigen::MatrixXd& S, const Eigen::MatrixXd& H, int nocc);

// Points the basis directory at the source tree, wherever the build is.
class IntFix : public DataDirs {};

}  // namespace mrv::intfix
