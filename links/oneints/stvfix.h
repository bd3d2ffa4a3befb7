// Test fixture of link 302 (included by tests only): a read-write file in a
// private directory holding what the basis step leaves for link 302 (/Mol/
// and /B/ in memory and on the file, the switches of the d and f
// functions), working memory, and readers of the records 302 writes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "oneints.h"
#include "sys/memory.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/basis/rdwrb.h"
#include "util/ints/intst.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv::stvfix {

struct Atom {
  int z;
  double c[3];
};

// Reference molecules (bohr).  Water and NH2 as in the integral layer's
// tests; H2 with its atoms 0.05 bohr apart, whose 6-31G** overlap is
// nearly singular.
inline const std::vector<Atom> H2O{
    {8, {0, 0, -0.124038860}}, {1, {0, 1.431430901, 0.984293362}}, {1, {0, -1.431430901, 0.984293362}}};
inline const std::vector<Atom> NH2{{7, {0, 0, -0.142235}}, {1, {0, 1.51134, 0.987185}}, {1, {0, -1.51134, 0.987185}}};
inline const std::vector<Atom> HClose{{1, {0, 0, 0}}, {1, {0, 0, 0.05}}};

class Stv : public ::testing::Test {
 protected:
  TestRwf rwf;
  const std::string& dir = rwf.dir;
  real8* X = nullptr;
  int purd = 1, purf = 1;

  void SetUp() override {
    clear_records();
    int4 zero = 0;
    ilsw(3, IRwSw, zero);
    memory(4000000);
  }
  void TearDown() override { gfree(); }

  void memory(long Words) {
    gfree();
    X = galloc(Words, 8);
    MaxMem.MaxMem = static_cast<int4>(Words);
  }

  // The molecule, its charge and multiplicity, and the basis set Name (Ovr
  // -1 the file's d and f, 0 pure, 1 Cartesian), as the basis step leaves
  // them: /Mol/ and /B/ on the read-write file, switches 2 and 16.
  void molecule(const std::vector<Atom>& At, const char* Name, int Ovr = -1, int Charge = 0, int Multip = 1) {
    std::memset(&Mol, 0, sizeof Mol);
    int ne = -Charge;
    for (const Atom& a : At) {
      Mol.IAn[Mol.NAtoms] = a.z;
      Mol.AtmChg[Mol.NAtoms] = a.z;
      for (int k = 0; k < 3; ++k) Mol.C[Mol.NAtoms][k] = a.c[k];
      ++Mol.NAtoms;
      ne += a.z;
    }
    Mol.ICharg = Charge;
    Mol.Multip = Multip;
    Mol.NE = ne;
    Mol.NAE = (ne + Multip - 1) / 2;
    Mol.NBE = ne - Mol.NAE;
    int n = 0;
    basisset(Name, Ovr, Ovr, purd, purf, n);
    Mol.NBasis = n;
    Mol.NBsUse = n;
    ilsw(1, 2, purd);
    ilsw(1, 16, purf);
    rdwrb(1, 0);
  }

  long ntt() const { return static_cast<long>(Mol.NBasis) * (Mol.NBasis + 1) / 2; }

  std::vector<double> rec(int File, long Len = -1, long Pos = 0) {
    if (Len < 0) Len = itqry(File) - Pos;
    std::vector<double> v(Len);
    fileio(2, -File, Len, v.data(), Pos);
    return v;
  }

  // The options of /IOp/ and switch 49 as the driver decodes them (no
  // effective-core-potential file).
  static STVOpt opts() {
    int4 sw49 = 0;
    ilsw(2, 49, sw49);
    return stvopt(IOp, sw49, false);
  }

  // Runs the link's work and returns what it printed; Fail: it must end in
  // error.
  std::string run(bool Fail = false) {
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      STVRun(X, opts());
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ended, Fail) << out;
    return out;
  }
};

// S, T and the attraction V of the integral layer, with point charges Q at
// XYZ after the nuclei (none when Nuclei is false).
struct OneE {
  std::vector<double> S, T, V;
};
inline OneE onee(int PurD, int PurF, bool Nuclei = true, std::vector<double> Q = {}, std::vector<double> XYZ = {}) {
  OneE m;
  const long n = Mol.NBasis, ntt = n * (n + 1) / 2;
  m.S.resize(ntt), m.T.resize(ntt), m.V.resize(ntt);
  intst(PurD, PurF, m.S.data(), m.T.data());
  std::vector<double> q, xyz;
  if (Nuclei)
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q.push_back(Mol.AtmChg[a]);
      for (int k = 0; k < 3; ++k) xyz.push_back(Mol.C[a][k]);
    }
  q.insert(q.end(), Q.begin(), Q.end());
  xyz.insert(xyz.end(), XYZ.begin(), XYZ.end());
  intv(PurD, PurF, static_cast<int>(q.size()), q.data(), xyz.data(), m.V.data());
  return m;
}

inline double maxdiff(const std::vector<double>& A, const std::vector<double>& B) {
  EXPECT_EQ(A.size(), B.size());
  double d = 0.0;
  for (size_t k = 0; k < A.size() && k < B.size(); ++k) d = std::max(d, std::fabs(A[k] - B[k]));
  return d;
}

// Largest |(X^T S X - 1)(i,j)| of the N x M vectors X over the packed S.
inline double orterr(int N, int M, const std::vector<double>& S, const std::vector<double>& X) {
  auto s = [&](int i, int j) { return i >= j ? S[i * (i + 1) / 2 + j] : S[j * (j + 1) / 2 + i]; };
  double e = 0.0;
  std::vector<double> sx(static_cast<size_t>(N));
  for (int b = 0; b < M; ++b) {
    for (int i = 0; i < N; ++i) {
      sx[i] = 0.0;
      for (int k = 0; k < N; ++k) sx[i] += s(i, k) * X[b * N + k];
    }
    for (int a = 0; a < M; ++a) {
      double w = 0.0;
      for (int i = 0; i < N; ++i) w += X[a * N + i] * sx[i];
      e = std::max(e, std::fabs(w - (a == b ? 1.0 : 0.0)));
    }
  }
  return e;
}

}  // namespace mrv::stvfix
