// Tests: reference SCF energies of small molecules, for the tests of the
// SCF link and of whole jobs through it.
//
// Every value is from Psi4 1.3.2 (scf_type pk, C1, guess core,
// e_convergence 1e-11, d_convergence 1e-9; reference rhf, uhf or rohf), 6-31G*
// with Cartesian d functions, at the geometries (bohr) of
// links/scfsolve/uhfopn_test.cpp and tests/jobs/scf/scfref.com:
//   H2    H 0 0 0; H 0 0 1.4
//   HeH+  He 0 0 0; H 0 0 1.4632
//   H2O   O 0 0 -0.124038860; H 0 +-1.431430901 0.984293362
//   NH2   N 0 0 -0.142235; H 0 +-1.51134 0.987185 (doublet)
//   CH2   C 0 0 -0.18855; H 0 +-1.88975 0.56471 (triplet)
// <S**2> of an unrestricted wavefunction is Psi4's too; that of a
// restricted one is S(S+1) exactly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mrv {

struct RefEner {
  const char* mol;     // as above
  const char* basis;   // the route's name of the basis set
  const char* method;  // RHF, UHF or ROHF
  double e;            // total energy, hartree
  double s2;           // <S**2>
};

// The reference table of the SCF tests: the closed shells RHF, the open
// shells UHF.
inline constexpr RefEner RefSCF[] = {
    {"H2", "STO-3G", "RHF", -1.1167143251, 0.0},         {"HeH+", "STO-3G", "RHF", -2.8418364993, 0.0},
    {"H2O", "STO-3G", "RHF", -74.9630485355, 0.0},       {"H2O", "6-31G*", "RHF", -76.0104963042, 0.0},
    {"NH2", "STO-3G", "UHF", -54.7430133558, 0.7505455}, {"NH2", "6-31G*", "UHF", -55.5572854461, 0.7573869},
    {"CH2", "STO-3G", "UHF", -38.4338400567, 2.0202249}, {"CH2", "6-31G*", "UHF", -38.9209152859, 2.0171334},
};

// H2O RHF in the other basis sets the suite ships, each with the form of d
// and f functions its file gives (Cartesian 6-31+G*, the others pure);
// Psi4's own copies of the sets.
inline constexpr RefEner RefBasis[] = {
    {"H2O", "6-31+G*", "RHF", -76.0174344662, 0.0},  {"H2O", "6-311G**", "RHF", -76.0463934861, 0.0},
    {"H2O", "cc-pVTZ", "RHF", -76.0571127305, 0.0},  {"H2O", "aug-cc-pVDZ", "RHF", -76.0413815333, 0.0},
    {"H2O", "def2-SVP", "RHF", -75.9609719811, 0.0}, {"H2O", "def2-TZVP", "RHF", -76.0589922502, 0.0},
};

// The open shells as restricted open shells.
inline constexpr RefEner RefROHF[] = {
    {"NH2", "STO-3G", "ROHF", -54.7427931991, 0.75},
    {"NH2", "6-31G*", "ROHF", -55.5530498067, 0.75},
    {"CH2", "STO-3G", "ROHF", -38.4278838393, 2.0},
    {"CH2", "6-31G*", "ROHF", -38.9153168571, 2.0},
};

// Orbital energies of H2O RHF/STO-3G (hartree), and its virial ratio -V/T.
inline constexpr double RefH2OOrbE[7] = {-20.241861, -1.268022, -0.617479, -0.452946, -0.391206, 0.604911, 0.741390};
inline constexpr double RefH2OVirial = 2.005041;

// The entry of Mol in Basis by Method; a test that asks for one the tables
// do not hold stops at once.
inline const RefEner& refener(std::string_view Mol, std::string_view Basis, std::string_view Method) {
  auto is = [&](const RefEner& r) { return Mol == r.mol && Basis == r.basis && Method == r.method; };
  for (const RefEner& r : RefSCF)
    if (is(r)) return r;
  for (const RefEner& r : RefROHF)
    if (is(r)) return r;
  for (const RefEner& r : RefBasis)
    if (is(r)) return r;
  std::fprintf(stderr, "refener: no reference energy of %.*s %.*s/%.*s.\n", static_cast<int>(Method.size()),
               Method.data(), static_cast<int>(Mol.size()), Mol.data(), static_cast<int>(Basis.size()), Basis.data());
  std::abort();
}

}  // namespace mrv
