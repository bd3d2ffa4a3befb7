// Test fixture of the SCF response routines (included by tests only): a
// small unrestricted SCF of the molecule in /Mol/ and /B/ (DIIS on the
// commutators, the Coulomb and exchange service for the two-electron
// terms), with an optional uniform field, and the singles matrix's lowest
// state; closed shells come out restricted (equal spins).  The functions
// are compiled once, in testing/scffix.cpp (library mrv_scffix, which a
// test program that includes this header links).
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <utility>
#include <vector>

#include "testing/intfix.h"
#include "util/fock/jk.h"
#include "util/ints/intst.h"
#include "util/scf/cphf.h"

namespace mrv::scffix {

struct Scf {
  Eigen::MatrixXd CA, CB;
  Eigen::VectorXd EA, EB;
  double E = 0.0;
  int NA = 0, NB = 0, N = 0, PurD = 1, PurF = 1;
};

// The repulsion of the nuclei of /Mol/.
double enuc();

// The dipole integrals x, y, z (square).
std::vector<Eigen::MatrixXd> dipints(int PurD, int PurF, int N);

// J and K of NDen square densities P (N x N each, of the symmetry Herm),
// every quartet kept.
void jkmats(int PurD, int PurF, int NDen, const double* P, int Herm, double* J, double* K);

// The Fock matrices H + J[Pa + Pb] - K[Ps] of the two spins' densities.
std::pair<Eigen::MatrixXd, Eigen::MatrixXd> fockab(int PurD, int PurF, const Eigen::MatrixXd& H,
                                                   const Eigen::MatrixXd& Pa, const Eigen::MatrixXd& Pb);

// The SCF of NA alpha and NB beta electrons in the basis of /B/ (N
// functions), the one-electron operator h + sum_k Field[k] r_k.
Scf uscf(int PurD, int PurF, int N, int NA, int NB, const double* Field = nullptr);

// Water and the NH2 doublet of the CIS job tests (tests/jobs/excite/ciswat.com,
// cisnh2.com; bohr), and their SCF in 6-31G* (optionally in a field).
inline const intfix::Mol3 CisWat{
    "H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 5, 5};
inline const intfix::Mol3 CisNH2{"NH2", {7, 1, 1}, {{0, 0, 0.2829}, {0, 1.5266, -0.9903}, {0, -1.5266, -0.9903}}, 5, 4};
Scf scf631(const intfix::Mol3& M, const double* Field = nullptr);

// The molecule M with coordinate K (x, y, z) of atom A moved by H bohr.
inline intfix::Mol3 moved(const intfix::Mol3& M, int A, int K, double H) {
  intfix::Mol3 m = M;
  m.c[A][K] += H;
  return m;
}

// The request of the equations over the orbitals of an SCF (ISpin 1: its
// two spins; 0 or -1: the alpha orbitals of a closed shell).
CpReq cpreq(const Scf& W, CpKind Kind, int ISpin);

// The matrix of a request, column by column from the products of unit
// vectors.
Eigen::MatrixXd whole(const CpReq& q);

// The lowest eigenvalue and its vector of the singles matrix of the kind
// ISpin (0 singlets, -1 triplets of a closed shell, 1 unrestricted).
// With NFC frozen core and NFV frozen virtual orbitals (of each spin) the
// matrix over the window's pairs alone, and the vector over the window
// (alpha part (NVA - NFV) x (NOA - NFC), then the beta part).
std::pair<double, Eigen::VectorXd> lowcis(const Scf& W, int ISpin, int NFC = 0, int NFV = 0);

}  // namespace mrv::scffix
