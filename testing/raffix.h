// Test helper for the Fock builders: the core-Hamiltonian densities of a
// molecule of testing/intfix.h and the Raffenetti forms of its integrals
// as the in-memory builds take them (included by tests only).
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "util/basis/basisset.h"
#include "util/fock/fofmem.h"

#include "testing/intfix.h"
#include "util/fock/fofdir.h"
#include "util/fock/regraf.h"

namespace mrv::intfix {

// The densities of the NA and NB lowest orbitals of the core Hamiltonian
// of M over its N functions (its basis made, /Mol/ set), packed.
inline void coredens(const Mol3& M, int PurD, int PurF, int N, int NA, int NB, std::vector<double>& PA,
                     std::vector<double>& PB) {
  OneE m = onee(PurD, PurF, N, M);
  Eigen::MatrixXd S = unpack(m.S, N), H = unpack(m.T, N) - unpack(m.V, N);
  const long ntt = long(N) * (N + 1) / 2;
  PA.resize(ntt), PB.resize(ntt);
  pack(coreden(S, H, NA), PA.data());
  pack(coreden(S, H, NB), PB.data());
}
// The same for M's own alpha and beta electron counts.
inline void coredens(const Mol3& M, int PurD, int PurF, int N, std::vector<double>& PA, std::vector<double>& PB) {
  coredens(M, PurD, PurF, N, M.nae, M.nbe, PA, PB);
}

// R1 and R2 over the NB6 Cartesian components in form Form (2 square,
// -2 canonical), from the integrals the direct builder computes.
inline void rafforms(int Form, int PurD, int PurF, int N, int NB6, std::vector<double>& R1, std::vector<double>& R2) {
  const long tt = long(NB6) * (NB6 + 1) / 2;
  const long len = Form == 2 ? tt * tt : tt * (tt + 1) / 2;
  R1.assign(len, 0.0), R2.assign(len, 0.0);
  fofdir(600, 0, 1, PurD, PurF, N, nullptr, nullptr, 0.0, 1.0, R1.data(), nullptr);
  regraf(Form, 2, NB6, R1.data(), R2.data());
}

// A molecule with its basis made (Ovr as basis() takes it) and its
// core-Hamiltonian densities over the N functions as used (of NA and NB
// orbitals; negative: M's own electron counts); NB6 Cartesian components,
// NTT elements of a packed triangle.
struct CoreCase {
  int purd, purf, n, n6;
  long ntt;
  std::vector<double> PA, PB;
};
inline CoreCase corecase(const Mol3& M, const char* Basis, int Ovr, int NA = -1, int NB = -1) {
  CoreCase k;
  k.n = basis(M, Basis, Ovr, k.purd, k.purf);
  k.n6 = getnb6();
  k.ntt = long(k.n) * (k.n + 1) / 2;
  coredens(M, k.purd, k.purf, k.n, NA < 0 ? M.nae : NA, NB < 0 ? M.nbe : NB, k.PA, k.PB);
  return k;
}

// The Raffenetti forms of K's integrals in form Form and the serial fofmem
// of K's densities from them (spin count ISpin, NSet sets).
struct RafRef {
  std::vector<double> r1, r2, FA, FB;
};
inline RafRef rafref(int Form, int ISpin, int NSet, const CoreCase& K) {
  RafRef r;
  rafforms(Form, K.purd, K.purf, K.n, K.n6, r.r1, r.r2);
  r.FA.resize(K.ntt), r.FB.resize(K.ntt);
  fofmem(Form, ISpin, NSet, K.purd, K.purf, K.n, r.r1.data(), r.r2.data(), K.PA.data(), K.PB.data(), r.FA.data(),
         r.FB.data());
  return r;
}

}  // namespace mrv::intfix
