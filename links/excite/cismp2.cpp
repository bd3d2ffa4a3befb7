/*
 * Computes the CIS-MP2 correction of one CI-singles state. motr carries the AO integrals into the
 * window's spin orbitals, alpha columns then beta. cismp2e builds antisymmetrised integrals with
 * spin selection from them, spreads the state's amplitudes over spin orbitals, and sums the
 * doubles and triples the state reaches, plus the ground state's doubles. cismp2 checks the state
 * and the memory, reads the AO integrals, calls cismp2e with the CIS excitation energy as Omega,
 * and prints and stores the results.
 */
#include "cismp2.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cisax.h"
#include "lassw.h"
#include "util/base/errend.h"
#include "util/base/mdcuto.h"
#include "util/ints/interi.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/ilsw.h"

namespace mrv {

namespace {

// (PQ|RS) over the M columns of C (N x M, column by column) from the AO
// integrals (mu nu|la si), both with the last index fastest: four quarter
// transformations, each one product with C.
std::vector<real8> motr(int4 N, int4 M, const real8* C, const real8* Eri) {
  // The sizes n^3 m, n^2 m^2, n m^3 and m^4 are the terms that cismp2 adds up in its memory check.
  const long n = N, m = M;
  std::vector<real8> t1(n * n * n * m), t2(n * n * m * m), t3(n * m * m * m), t4(m * m * m * m);
  // Eri read as an N x N^3 column-major matrix whose rows are the fastest index si; C^T times it
  // turns si into s, so t1 is laid out as (mu,nu,la,s).
  gemm('T', 'N', M, int4(n * n * n), N, 1.0, C, N, Eri, N, 0.0, t1.data(), M);
  // Each (mu,nu) block of t1 is M x N (rows s, columns la); times C it becomes M x M with columns
  // r, so t2 is (mu,nu,r,s).
  for (long b = 0; b < n * n; ++b)
    gemm('N', 'N', M, M, N, 1.0, t1.data() + b * n * m, M, C, N, 0.0, t2.data() + b * m * m, M);
  // For each mu, the slab is read as (r,s) rows by nu columns; times C, nu becomes q, so t3 is
  // (mu,q,r,s).
  for (long mu = 0; mu < n; ++mu)
    gemm('N', 'N', int4(m * m), M, N, 1.0, t2.data() + mu * n * m * m, int4(m * m), C, N, 0.0,
         t3.data() + mu * m * m * m, int4(m * m));
  // With t3 read as M^3 rows by N columns mu, t4[((p M + q) M + r) M + s] = (pq|rs), the layout
  // that asy indexes.
  gemm('N', 'N', int4(m * m * m), M, N, 1.0, t3.data(), int4(m * m * m), C, N, 0.0, t4.data(), int4(m * m * m));
  return t4;
}

}  // namespace

CISMP2 cismp2e(const CISOrb& O, const real8* X, real8 Omega, const real8* Eri) {
  const int4 n = O.N, norba = O.NOccA + O.NVirA, norbb = O.NOccB + O.NVirB, m = norba + norbb;
  // The spin orbitals: the alpha window's orbitals, then the beta ones.
  std::vector<real8> c(long(n) * m), e(m);
  std::copy(O.CA, O.CA + long(n) * norba, c.begin());
  std::copy(O.CB, O.CB + long(n) * norbb, c.begin() + long(n) * norba);
  std::vector<int> spin(m);
  for (int p = 0; p < m; ++p) {
    spin[p] = p < norba ? 0 : 1;
    e[p] = p < norba ? O.EA[p] : O.EB[p - norba];
  }
  const std::vector<real8> g = motr(n, m, c.data(), Eri);
  const long mm = m;
  // <pq||rs> = (pr|qs) - (ps|qr), each term where the spins allow it.
  auto asy = [&](int p, int q, int r, int s) {
    real8 v = 0.0;
    // g at (p,r,q,s) is (pr|qs), which is <pq|rs>; the Coulomb term needs p,r and q,s to share a
    // spin, and the exchange term needs p,s and q,r to share one.
    if (spin[p] == spin[r] && spin[q] == spin[s]) v += g[((p * mm + r) * mm + q) * mm + s];
    if (spin[p] == spin[s] && spin[q] == spin[r]) v -= g[((p * mm + s) * mm + q) * mm + r];
    return v;
  };
  std::vector<int> occ, vir;
  // Alpha orbitals come before beta ones in both lists, matching X's alpha part followed by its
  // beta part.
  for (int p = 0; p < norba; ++p) (p < O.NOccA ? occ : vir).push_back(p);
  for (int p = 0; p < norbb; ++p) (p < O.NOccB ? occ : vir).push_back(norba + p);
  const int no = int(occ.size()), nv = int(vir.size());
  // The state's amplitudes b(i,a) over the spin orbitals (0 across spins).
  std::vector<real8> b(long(no) * nv, 0.0);
  const long nova = long(O.NOccA) * O.NVirA;
  for (int i = 0; i < no; ++i)
    for (int a = 0; a < nv; ++a) {
      const int p = occ[i], q = vir[a];
      if (spin[p] != spin[q]) continue;
      // The virtual index runs fastest: with NOccA = 5 and NVirA = 2, p = 3 and q = 6 read X[3*2 +
      // 1] = X[7].
      b[long(i) * nv + a] = spin[p] == 0 ? X[long(p) * O.NVirA + (q - O.NOccA)]
                                         : X[nova + long(p - norba) * O.NVirB + (q - norba - O.NOccB)];
    }
  auto bb = [&](int i, int a) { return b[long(i) * nv + a]; };
  CISMP2 r;
  // Doubles: <ij->ab|H|X> = sum_c (b(i,c) <ab||cj> - b(j,c) <ab||ci>)
  //                       + sum_k (b(k,b) <ka||ij> - b(k,a) <kb||ij>).
  for (int i = 0; i < no; ++i)
    for (int j = i + 1; j < no; ++j)
      for (int a = 0; a < nv; ++a)
        for (int bq = a + 1; bq < nv; ++bq) {
          const int I = occ[i], J = occ[j], A = vir[a], B = vir[bq];
          real8 t = 0.0;
          for (int cc = 0; cc < nv; ++cc) t += bb(i, cc) * asy(A, B, vir[cc], J) - bb(j, cc) * asy(A, B, vir[cc], I);
          for (int k = 0; k < no; ++k) t += bb(k, bq) * asy(occ[k], A, I, J) - bb(k, a) * asy(occ[k], B, I, J);
          const real8 d = e[A] + e[B] - e[I] - e[J];
          r.E2D -= t * t / (d - Omega);
          const real8 u = asy(I, J, A, B);
          r.E2G -= u * u / d;
        }
  // Triples: <ijk->abc|H|X> = P(i/jk) P(a/bc) b(i,a) <jk||bc>.
  for (int i = 0; i < no; ++i)
    for (int j = i + 1; j < no; ++j)
      for (int k = j + 1; k < no; ++k)
        for (int a = 0; a < nv; ++a)
          for (int b2 = a + 1; b2 < nv; ++b2)
            for (int c2 = b2 + 1; c2 < nv; ++c2) {
              const int o3[3] = {i, j, k}, v3[3] = {a, b2, c2};
              real8 t = 0.0;
              // The first index of each side against the pair left, with
              // the sign of the transposition that brings it forward.
              for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y) {
                  const int o1 = o3[x], oa = o3[x == 0 ? 1 : 0], ob = o3[x == 2 ? 1 : 2];
                  const int w1 = v3[y], wa = v3[y == 0 ? 1 : 0], wb = v3[y == 2 ? 1 : 2];
                  // Bringing the middle index forward is one transposition, so its sign is -1;
                  // bringing the last index forward gives the cyclic order (k,i,j), an even
                  // permutation, so its sign is +1.
                  const real8 sg = (x == 1 ? -1.0 : 1.0) * (y == 1 ? -1.0 : 1.0);
                  t += sg * bb(o1, w1) * asy(occ[oa], occ[ob], vir[wa], vir[wb]);
                }
              const real8 d = e[vir[a]] + e[vir[b2]] + e[vir[c2]] - e[occ[i]] - e[occ[j]] - e[occ[k]];
              r.E2T -= t * t / (d - Omega);
            }
  return r;
}

void cismp2(int4 IOp23, int4 IRoot, int4 IOpCl, int4 StSpin, const CISOrb& O, const real8* Vec, real8 ConvA,
            real8 ConvB, std::array<real8, 47>& E501, long MaxW) {
  const std::string stars(71, '*');
  std::printf("\n %s\n 2nd-order MP Correction to the CiSingles state%3d\n %s\n", stars.c_str(), IRoot,
              stars.c_str());
  if (IOp23 == -1 && IOpCl == 0) mrverr("Primitive program only deals with open shell.");
  std::printf(" Calling MO disk program.\n");
  // MoCis2: the state's spin, the integrals, the report.
  if (IOpCl == 0) {
    if (StSpin == SpinSing)
      std::printf(" This state is a singlet. \n");
    else if (StSpin == SpinTrip)
      std::printf(" This state is a triplet. \n");
    else
      mrverr("RCIS-MP2 but not a pure spin-state.");
  }
  // E501 words 25 and 32 are the state's total energy and the reference energy; their difference
  // is the CIS excitation energy used as Omega.
  const real8 de = E501[24] - E501[31];
  auto line = [&](const char* label, real8 x) {
    // The wavelength is ConvB / x only when |x| reaches mdcuto(1); smaller energies print 0 nm.
    const real8 lam = std::abs(x) >= mdcuto(1) ? ConvB / x : 0.0;
    std::printf("%s%s a.u. %s eV %s nm\n", label, fmtD(x, 19, 12).c_str(), fmtF(x * ConvA, 11, 5).c_str(),
                fmtF(lam, 11, 5).c_str());
  };
  line(" CIS     Exc. E: ", de);
  const long n = O.N, m = long(O.NOccA + O.NVirA + O.NOccB + O.NVirB);
  // This counts the AO integrals plus motr's four arrays. For n = 7 and m = 14: 2401 + 4802 + 9604
  // + 19208 + 38416 = 74431 words.
  const long need = n * n * n * n + n * n * n * m + n * n * m * m + n * m * m * m + m * m * m * m;
  if (need > MaxW) {
    std::printf(" MoCis2 needs this much more memory: %10ld\n", need - MaxW);
    lnk1e();
  }
  int4 ipd = 0, ipf = 0;
  ilsw(2, 2, ipd);
  ilsw(2, 16, ipf);
  std::vector<real8> eri(n * n * n * n);
  interi(ipd, ipf, eri.data());
  const CISMP2 r = cismp2e(O, Vec, de, eri.data());
  std::printf(" CIS-E2 doubles : %s\n", fmtD(r.E2D, 19, 12).c_str());
  std::printf(" CIS-E2 triples : %s\n", fmtD(r.E2T, 19, 12).c_str());
  // ecm is the reference energy plus the excitation energy plus the correction, which is E501[24]
  // + E2D + E2T.
  const real8 e2 = r.E2D + r.E2T, ecm = e2 + E501[31] + de;
  E501[21] = ecm;
  // The ground state's second-order energy of the same orbitals.
  const real8 emp2 = E501[31] + r.E2G;
  std::printf(" CIS-E2 Total   : %s        E(CIS-MP2)= %s\n", fmtD(e2, 19, 12).c_str(), fmtD(ecm, 19, 12).c_str());
  // ecm - emp2 = de + E2D + E2T - E2G: both states are corrected at second order over the same
  // orbitals.
  line(" CIS-MP2 Exc. E: ", ecm - emp2);
  // This replaces the CIS total energy that CISPrt stores in word 43.
  E501[42] = E501[21];
}

}  // namespace mrv
