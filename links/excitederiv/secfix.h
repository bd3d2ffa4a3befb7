// Tests of link 1014: a small molecule's records on a read-write file of
// the test's own: /Mol/ and /IOp/ set, the SCF's orbitals, energies and
// overlap (an orthonormal basis), the window of link 914 (/Orb/ through
// ldorb) and the state's vector (25, 26) and state file (633).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/iniorb.h"

namespace mrv {

struct SecFix {
  TestRwf rwf;
  // NAtoms atoms, NAE = NBE electrons of each spin, N basis functions,
  // NFC frozen core orbitals in 914's window; IUnres switch 1.
  SecFix(int4 NAtoms, int4 NAE, int4 N, int4 NFC, int4 IUnres = 0) {
    IOp = IOpRec{};
    Mol.NAtoms = NAtoms;
    Mol.NAE = NAE;
    Mol.NBE = NAE;
    Mol.NBasis = N;
    Mol.NBsUse = N;
    for (int a = 0; a < NAtoms; ++a) {
      Mol.AtmChg[a] = 1.0 + a;
      for (int k = 0; k < 3; ++k) Mol.C[a][k] = 0.1 * (a + 1) * (k + 1);
    }
    ilsw(3, 0, 0);
    ilsw(1, 1, IUnres);
    std::vector<real8> c(long(N) * N, 0.0), e(2L * N), s(long(N) * (N + 1) / 2, 0.0);
    for (int i = 0; i < N; ++i) {
      c[long(i) * N + i] = 1.0;
      e[i] = e[N + i] = -1.0 + 0.3 * i;
      s[long(i) * (i + 1) / 2 + i] = 1.0;
    }
    xwrite(IRwCA, c.data(), long(c.size()));
    if (IUnres == 1) xwrite(IRwCB, c.data(), long(c.size()));
    xwrite(IRwEig, e.data(), long(e.size()));
    xwrite(IRwS, s.data(), long(s.size()));
    ldorb(IUnres, NFC, 0, NAE, NAE, N, N);
    const long nov = long(NAE - NFC) * (N - NAE);
    std::vector<real8> t(nov);
    for (long k = 0; k < nov; ++k) t[k] = 0.01 * (k + 1);
    xwrite(IRwCISA, t.data(), nov);
    xwrite(IRwCISB, t.data(), nov);
  }
  // 633's header (flags, NSt) and, with codes, the spin codes behind it.
  static void state633(int4 Flags, const std::vector<int4>& Codes) {
    std::vector<real8> w(1 + intowp(long(Codes.size())) + 1, 0.0);
    bnpack(Flags, int4(Codes.size()), w.data());
    std::copy(Codes.begin(), Codes.end(), reinterpret_cast<int4*>(w.data() + 1));
    xwrite(IRwCDn, w.data(), long(w.size()));
  }
  static std::vector<real8> rec(int R) {
    std::vector<real8> v(itqry(R));
    if (!v.empty()) fileio(2, -R, long(v.size()), v.data(), 0);
    return v;
  }
};

}  // namespace mrv
