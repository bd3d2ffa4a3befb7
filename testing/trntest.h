// Tests of link 802 (included by tests only): a molecule and basis on a
// test read-write file, its integral file, orbitals in /Orb/, the
// transformation routines run on them, and the buckets read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "links/transform/trnbuc.h"
#include "links/transform/trntrn.h"
#include "morvane/recnums.h"
#include "testing/datadirs.h"
#include "testing/molbas.h"
#include "testing/testrwf.h"
#include "util/intfile/intfile.h"
#include "util/ints/eriuni.h"
#include "util/ints/interi.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/iniorb.h"

namespace mrv::trntest {

// Water at the geometry of the Psi4 references (bohr).
inline const int4 WatZ[3] = {8, 1, 1};
inline const double WatC[9] = {0, 0, 0.222593, 0, 1.427624, -0.890370, 0, -1.427624, -0.890370};
// Triplet CH2 (bohr).
inline const int4 CH2Z[3] = {6, 1, 1};
inline const double CH2C[9] = {0, 0, -0.18855, 0, 1.88975, 0.56471, 0, -1.88975, 0.56471};

// Psi4's RHF orbitals and MO integrals (testdata/moeri_*.txt, written by
// testdata/moeri.py): the unique (pq|rs), p>=q, r>=s, pq>=rs.
struct Psi4MO {
  int n = 0;
  std::vector<double> C;                         // N x N, column by column
  std::vector<double> eri;                       // packed over pair indices
  double mo(int p, int q, int r, int s) const {  // 1-based
    auto pr = [](long a, long b) { return a >= b ? a * (a - 1) / 2 + b : b * (b - 1) / 2 + a; };
    long x = pr(p, q), y = pr(r, s);
    if (x < y) std::swap(x, y);
    return eri[x * (x - 1) / 2 + y - 1];
  }
};
inline Psi4MO loadpsi(const std::string& Name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA_DIR) + "/moeri_" + Name + ".txt");
  EXPECT_TRUE(in) << Name;
  Psi4MO m;
  double e = 0;
  in >> m.n >> e;
  m.C.resize(long(m.n) * m.n);
  for (double& c : m.C) in >> c;
  const long np = long(m.n) * (m.n + 1) / 2;
  m.eri.resize(np * (np + 1) / 2);
  for (double& v : m.eri) in >> v;
  EXPECT_TRUE(in) << Name;
  return m;
}

// The fixture: a test read-write file that holds every job file.
class TrnFix : public DataDirs {
 protected:
  TestRwf rwf;
  int n = 0;
  std::vector<real8> mem;
  std::vector<real8> cmo;
  IBFRec ibf{};

  // /Mol/ and /B/ for the molecule (Cartesian d), the electrons given.
  void molecule(const int4* Z, const double* C, const char* Basis, int NAE, int NBE) {
    n = molbas(3, Z, C, Basis);
    Mol.NAE = NAE;
    Mol.NBE = NBE;
    Mol.NE = NAE + NBE;
    Mol.NBasis = n;
    Mol.NBsUse = n;
    for (int a = 0; a < 3; ++a) Mol.AtmChg[a] = Z[a];
    Munit(10) = 0;
    Munit(12) = 0;
  }
  // The integral file in the regular format with NWIIB-integer buffers,
  // BufSeg a segment (over as many segments as it takes, at most 4).
  void intfile(int4 NWIIB = 4096, int4 BufSeg = 1 << 30) {
    std::vector<int4> units;
    for (int s = 0; s < 4; ++s) units.push_back(IRwI2E + s);
    IntWri w(ibf, I2Reg, n, units, NWIIB, BufSeg);
    eriuni(1, 1, 0.0, [&w](int i, int j, int k, int l, real8 v) { w.add(i, j, k, l, v); });
    w.close();
  }
  // Orbitals (alpha; beta for an open shell) into 524/526 and /Orb/ for
  // the window without NFC core orbitals.
  void orbitals(const std::vector<double>& Ca, const std::vector<double>* Cb, int NFC = 0) {
    std::vector<double> e(2 * n, 0.0);
    fileio(1, -IRwEig, 2 * n, e.data(), 0);
    putblk(IRwCA, n, n, Ca.data());
    if (Cb) putblk(IRwCB, n, n, Cb->data());
    std::vector<double> s(long(n) * (n + 1) / 2, 0.0);
    for (int i = 1; i <= n; ++i) s[long(i) * (i + 1) / 2 - 1] = 1.0;
    puttri(IRwS, n, s.data());
    ldorb(Cb ? 1 : 0, NFC, 0, Mol.NAE, Mol.NBE, n, n);
  }
  // The routine's arguments at level Lev with MDV words of main work area.
  TrnArg arg(int Lev, long MDV, int NMat = 0) {
    OrbRec orb{};
    xread(IRwOrb, orb.data(), intowp(28));
    cmo.resize(orb(2));
    xread(orb(1), cmo.data(), orb(2));
    TrnArg a;
    a.ITrLev = Lev;
    a.N = n;
    a.NTT = long(n) * (n + 1) / 2;
    a.NTTT = n * a.NTT;
    a.CMO = cmo.data();
    a.D.NA = orb(3);
    a.D.NO[0] = orb(4);
    a.Open = orb(27) != 0;
    a.D.NO[1] = a.Open ? orb(6) : orb(4);
    a.Ibf = ibf;
    const long lbuf = std::max<long>(long(n) * n, 2 * intowp(ibf(29)));
    mem.assign(lbuf + MDV, 0.0);
    a.Buf = reinterpret_cast<int4*>(mem.data());
    a.X = mem.data() + lbuf;
    a.MDV = MDV;
    a.NMat = NMat;
    a.IFHT = IRwHT;
    return a;
  }
  // The AO integrals held in memory for the batch routine (TrnArg::Tri).
  std::vector<real8> tri;
  void holdtri(TrnArg& A) {
    tri.assign(trilen(A.NTT), -1.0);
    A.Tri = tri.data();
  }
  // Bucket k as written.
  std::vector<real8> bucket(int K) {
    std::vector<real8> v(itqry(IRwSBar + K));
    if (!v.empty()) fileio(2, -(IRwSBar + K), wlen(v.size()), v.data(), 0);
    return v;
  }
  void dropbuckets() {
    for (int k = 1; k <= 21; ++k) fileio(5, IRwSBar + k, 0, nullptr, 0);
  }
};

}  // namespace mrv::trntest

namespace mrv::trntest {

// The element order of the buckets as the bucket table defines it,
// independently of the routines: for bucket B the quadruples (p, q, r, s)
// of its values, in order, and the spins of (p, q) and (r, s).
struct Quad {
  int p, q, r, s;
};
struct BkDef {
  int s1, s2;  // spins of the pairs
  std::vector<Quad> v;
};
inline BkDef bkdef(int B, const TrDims& D) {
  using P2 = std::pair<int, int>;
  auto occ = [&](int s) {
    std::vector<P2> v;
    for (int i = 1; i <= D.NO[s]; ++i)
      for (int j = i; j <= D.NO[s]; ++j) v.push_back({i, j});
    return v;
  };
  auto vir = [&](int s) {
    std::vector<P2> v;
    for (int a = D.NO[s] + 1; a <= D.NA; ++a)
      for (int b = a; b <= D.NA; ++b) v.push_back({a, b});
    return v;
  };
  auto mix = [&](int s) {
    std::vector<P2> v;
    for (int i = 1; i <= D.NO[s]; ++i)
      for (int a = D.NO[s] + 1; a <= D.NA; ++a) v.push_back({i, a});
    return v;
  };
  enum K { O, V, M };
  // Spin of the first pair, kind, spin of the second, kind, triangle.
  struct Row {
    int s1, k1, s2, k2;
    bool tri;
  };
  static const Row rows[22] = {{},
                               {0, O, 0, V, false},
                               {0, M, 1, M, false},
                               {1, O, 1, V, false},
                               {0, O, 0, O, true},
                               {0, M, 0, M, true},
                               {0, O, 1, O, false},
                               {0, O, 1, V, false},
                               {1, O, 0, V, false},
                               {1, O, 1, O, true},
                               {1, M, 1, M, true},
                               {0, O, 0, M, false},
                               {0, O, 1, M, false},
                               {1, O, 0, M, false},
                               {1, O, 1, M, false},
                               {0, M, 0, V, false},
                               {0, M, 1, V, false},
                               {1, M, 0, V, false},
                               {1, M, 1, V, false},
                               {0, V, 0, V, true},
                               {0, V, 1, V, false},
                               {1, V, 1, V, true}};
  const Row& r = rows[B];
  auto pairs = [&](int s, int k) { return k == O ? occ(s) : k == V ? vir(s) : mix(s); };
  const std::vector<P2> a = pairs(r.s1, r.k1), b = pairs(r.s2, r.k2);
  BkDef d{r.s1, r.s2, {}};
  for (std::size_t x = 0; x < a.size(); ++x)
    for (std::size_t y = r.tri ? x : 0; y < b.size(); ++y)
      d.v.push_back({a[x].first, a[x].second, b[y].first, b[y].second});
  return d;
}

// The MO integrals (pq|rs) of the orbitals Cs1 (p, q) and Cs2 (r, s), all
// N x NA, from the AO integrals Eri (interi), as an NA**4 array.
inline std::vector<double> moref(const std::vector<double>& Eri, int N, int NA, const double* C1, const double* C2) {
  std::vector<double> t1(long(NA) * N * N * N, 0.0), t2(long(NA) * NA * N * N, 0.0), t3(long(NA) * NA * NA * N, 0.0),
      t4(long(NA) * NA * NA * NA, 0.0);
  for (int p = 0; p < NA; ++p)
    for (int m = 0; m < N; ++m)
      for (long r = 0; r < long(N) * N * N; ++r)
        t1[long(p) * N * N * N + r] += C1[long(p) * N + m] * Eri[long(m) * N * N * N + r];
  for (int p = 0; p < NA; ++p)
    for (int q = 0; q < NA; ++q)
      for (int m = 0; m < N; ++m)
        for (long r = 0; r < long(N) * N; ++r)
          t2[(long(p) * NA + q) * N * N + r] += C1[long(q) * N + m] * t1[(long(p) * N + m) * N * N + r];
  for (long pq = 0; pq < long(NA) * NA; ++pq)
    for (int r = 0; r < NA; ++r)
      for (int m = 0; m < N; ++m)
        for (int s = 0; s < N; ++s) t3[(pq * NA + r) * N + s] += C2[long(r) * N + m] * t2[(pq * N + m) * N + s];
  for (long pqr = 0; pqr < long(NA) * NA * NA; ++pqr)
    for (int s = 0; s < NA; ++s)
      for (int m = 0; m < N; ++m) t4[pqr * NA + s] += C2[long(s) * N + m] * t3[pqr * N + m];
  return t4;
}

}  // namespace mrv::trntest
