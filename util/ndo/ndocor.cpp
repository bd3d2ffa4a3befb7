#include "ndocor.h"

#include <cmath>

#include "ndopar.h"
#include "stoint.h"
#include "util/molecule/elements.h"

namespace mrv {

namespace {

long pk(long i, long j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }  // 0-based

real8 dist(const real8* C, int4 a, int4 b) {
  real8 s = 0.0;
  for (int4 k = 0; k < 3; ++k) s += (C[3 * a + k] - C[3 * b + k]) * (C[3 * a + k] - C[3 * b + k]);
  return std::sqrt(s);
}

}  // namespace

bool zdomap(int4 IXNDO, int4 NAtoms, const int4* IAn, NDOMap& Map, std::string& Why) {
  Map = NDOMap{};
  for (int4 a = 0; a < NAtoms; ++a) {
    const int4 z = IAn[a];
    if (!ndopar(IXNDO, z)) {
      Why = "No " + std::string(ndoname(IXNDO)) + " parameters for element " +
            (elsym(z).empty() ? "of atomic number " + std::to_string(z) : std::string(elsym(z))) + " (atom " +
            std::to_string(a + 1) + ").";
      return false;
    }
    const int4 nbf = ndonbf(z);
    Map.First.push_back(Map.NBZDO + 1);
    Map.NBZDO += nbf;
    Map.Last.push_back(Map.NBZDO);
    for (int4 k = 0; k < nbf; ++k) Map.Type.push_back(k < 4 ? 1 : 2);
  }
  return true;
}

void ndogam(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, real8 EvHar, real8* GammaSS, real8* GammaSD,
            real8* GammaDD) {
  const real8 f = 1.2;
  auto mn = [&](real8 fa, real8 fb, real8 r) { return f / (r + 2.0 * f / (fa + fb)); };
  for (int4 a = 0; a < NAtoms; ++a)
    for (int4 b = 0; b <= a; ++b) {
      if (IXNDO == NDOZinS) {
        GammaSS[pk(a, b)] = mn(zdogtb(IAn[a], 1) / EvHar, zdogtb(IAn[b], 1) / EvHar, dist(C, a, b));
        continue;
      }
      const NDOPar &pa = *ndopar(IXNDO, IAn[a]), &pb = *ndopar(IXNDO, IAn[b]);
      GammaSS[pk(a, b)] = stogam(ndonq(IAn[a]), pa.Zeta, ndonq(IAn[b]), pb.Zeta, dist(C, a, b));
    }
  if (IXNDO != NDOZinS) return;
  // The d functions: F0dd (table 3) for the d side, F0 for the s/p side;
  // on one atom F0sd (table 2) and F0dd.
  for (int4 a = 0; a < NAtoms; ++a) {
    const bool da = ndonbf(IAn[a]) == 9;
    const real8 dda = zdogtb(IAn[a], 3) / EvHar;
    for (int4 b = 0; b < NAtoms; ++b) {
      const bool db = ndonbf(IAn[b]) == 9;
      const real8 ddb = zdogtb(IAn[b], 3) / EvHar;
      if (GammaSD)
        GammaSD[a + static_cast<long>(NAtoms) * b] = !db      ? 0.0
                                                     : a == b ? zdogtb(IAn[a], 2) / EvHar
                                                              : mn(zdogtb(IAn[a], 1) / EvHar, ddb, dist(C, a, b));
      if (GammaDD && b <= a) GammaDD[pk(a, b)] = !(da && db) ? 0.0 : a == b ? dda : mn(dda, ddb, dist(C, a, b));
    }
  }
}

void zdocor(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, const NDOMap& Map, const real8* GammaSS,
            real8 EvHar, real8* H) {
  const long n = Map.NBZDO;
  for (long p = 0; p < n * (n + 1) / 2; ++p) H[p] = 0.0;
  for (int4 a = 0; a < NAtoms; ++a) {
    const NDOPar& pa = *ndopar(IXNDO, IAn[a]);
    const real8 za = ndocrq(IAn[a]), f0 = GammaSS[pk(a, a)];
    real8 v = 0.0;
    for (int4 b = 0; b < NAtoms; ++b)
      if (b != a) v += ndocrq(IAn[b]) * GammaSS[pk(a, b)];
    for (int4 mu = Map.First[a] - 1; mu < Map.Last[a]; ++mu) {
      const bool s = mu == Map.First[a] - 1;
      real8 u = -(s ? pa.EnS : pa.EnP) / EvHar - (za - 0.5) * f0;
      // INDO/2: the exchange of the atom's configuration s2 p(Z-2); lithium
      // (s1) has no s-p exchange in its s level and one s electron for p.
      if (IXNDO == NDOIndo2 && IAn[a] >= 3 && za >= 2.0)
        u += s ? (za - 1.5) * pa.G1sp / 6.0 : pa.G1sp / 3.0 + 2.0 * (za - 2.5) * pa.F2pp / 25.0;
      else if (IXNDO == NDOIndo2 && IAn[a] >= 3 && !s)
        u += pa.G1sp / 12.0;
      H[pk(mu, mu)] = u - v;
    }
    // Off-diagonal blocks with the atoms before it.
    for (int4 b = 0; b < a; ++b) {
      const NDOPar& pb = *ndopar(IXNDO, IAn[b]);
      const real8 rab[3] = {C[3 * b] - C[3 * a], C[3 * b + 1] - C[3 * a + 1], C[3 * b + 2] - C[3 * a + 2]};
      const int4 la = ndonbf(IAn[a]) > 1 ? 1 : 0, lb = ndonbf(IAn[b]) > 1 ? 1 : 0;
      real8 s[16];
      stoovl(ndonq(IAn[a]), pa.Zeta, la, ndonq(IAn[b]), pb.Zeta, lb, rab, s);
      const real8 beta = 0.5 * (pa.Beta0 + pb.Beta0) / EvHar;
      const int4 na = la ? 4 : 1, nb = lb ? 4 : 1;
      for (int4 i = 0; i < na; ++i)
        for (int4 j = 0; j < nb; ++j) H[pk(Map.First[a] - 1 + i, Map.First[b] - 1 + j)] = beta * s[i * nb + j];
    }
  }
}

namespace {

// The valence functions of element Z in ZINDO/S for the overlaps.
STOShl zdoshl(const NDOPar& P, int4 Z) {
  STOShl s{ndonq(Z), P.Zeta, ndonbf(Z) == 1 ? 0 : ndonbf(Z) == 4 ? 1 : 2};
  s.ND = ndonq(Z) - 1;
  for (int4 k = 0; k < 2; ++k) s.ZD[k] = P.ZetaD[k], s.CD[k] = P.CD[k];
  return s;
}

}  // namespace

void filzcr(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, const NDOMap& Map, const real8* GammaSS,
            const real8* GammaSD, const real8* GammaDD, real8 EvHar, real8 SigW, real8 PiW, real8* H) {
  const long n = Map.NBZDO;
  for (long p = 0; p < n * (n + 1) / 2; ++p) H[p] = 0.0;
  for (int4 a = 0; a < NAtoms; ++a) {
    const NDOPar& pa = *ndopar(IXNDO, IAn[a]);
    const bool hasd = ndonbf(IAn[a]) == 9;
    const real8 za = ndocrq(IAn[a]), f0 = GammaSS[pk(a, a)];
    const real8 f0sd = hasd ? GammaSD[a + static_cast<long>(NAtoms) * a] : 0.0;
    real8 sc[8];
    zdosc(pa, EvHar, sc);
    // A(l, l') of s, p, d (F2pd averages out of A(p, d)).
    const real8 F2pp = sc[0], G1sp = sc[1], F2dd = sc[3], F4dd = sc[4], G1pd = sc[5], G2sd = sc[6], G3pd = sc[7];
    real8 av[3][3];
    av[0][0] = f0;
    av[0][1] = av[1][0] = f0 - G1sp / 6.0;
    av[1][1] = f0 - 2.0 * F2pp / 25.0;
    av[0][2] = av[2][0] = f0sd - G2sd / 10.0;
    av[1][2] = av[2][1] = f0sd - G1pd / 15.0 - 3.0 * G3pd / 70.0;
    av[2][2] = (hasd ? GammaDD[pk(a, a)] : 0.0) - 2.0 * (F2dd + F4dd) / 63.0;
    // U of shell l with ionisation potential I in the configuration N.
    auto u = [&](int4 l, real8 I, const real8 N[3]) {
      real8 v = -I / EvHar;
      for (int4 k = 0; k < 3; ++k) v -= (N[k] - (k == l ? 1.0 : 0.0)) * av[l][k];
      return v;
    };
    real8 us, up, ud = 0.0;
    if (!hasd) {
      // Without p electrons (s2: Mg, Zn) I_p is that of s1 p1.
      const real8 ns = za < 2.0 ? za : 2.0, np = za - ns, cfg[3] = {ns, np, 0.0};
      const real8 cp[3] = {np > 0.0 ? ns : ns - 1.0, np > 0.0 ? np : 1.0, 0.0};
      us = u(0, pa.EnS, cfg);
      up = u(1, pa.EnP, cp);
    } else {
      // d^n s^0 has no s electron: the s and p levels average the first
      // two configurations alone, the d level all three.
      const real8 c1[3] = {2.0, 0.0, za - 2.0}, c2[3] = {1.0, 0.0, za - 1.0}, c3[3] = {0.0, 0.0, za};
      const real8 p1[3] = {1.0, 1.0, za - 2.0}, p2[3] = {0.0, 1.0, za - 1.0}, w12 = pa.W1 + pa.W2;
      us = (pa.W1 * u(0, pa.EnS, c1) + pa.W2 * u(0, pa.EnS2, c2)) / w12;
      up = (pa.W1 * u(1, pa.EnP, p1) + pa.W2 * u(1, pa.EnP2, p2)) / w12;
      ud = pa.W1 * u(2, pa.EnD, c1) + pa.W2 * u(2, pa.EnD2, c2) + pa.W3 * u(2, pa.EnD3, c3);
    }
    // The attraction of the other cores: a metal's core charge sits in its
    // s and d shells as in the averaged configuration.
    real8 v = 0.0, vd = 0.0;
    for (int4 b = 0; b < NAtoms; ++b) {
      if (b == a) continue;
      const real8 zb = ndocrq(IAn[b]);
      const long ab = a + static_cast<long>(NAtoms) * b, ba = b + static_cast<long>(NAtoms) * a;
      if (ndonbf(IAn[b]) == 9) {
        const NDOPar& pb = *ndopar(IXNDO, IAn[b]);
        const real8 nsb = 2.0 * pb.W1 + pb.W2, ndb = zb - nsb;
        v += nsb * GammaSS[pk(a, b)] + ndb * GammaSD[ab];
        if (hasd) vd += nsb * GammaSD[ba] + ndb * GammaDD[pk(a, b)];
      } else {
        v += zb * GammaSS[pk(a, b)];
        if (hasd) vd += zb * GammaSD[ba];
      }
    }
    for (int4 mu = Map.First[a] - 1; mu < Map.Last[a]; ++mu) {
      const int4 k = mu - (Map.First[a] - 1);
      H[pk(mu, mu)] = k == 0 ? us - v : k < 4 ? up - v : ud - vd;
    }
    for (int4 b = 0; b < a; ++b) {
      const NDOPar& pb = *ndopar(IXNDO, IAn[b]);
      const real8 rab[3] = {C[3 * b] - C[3 * a], C[3 * b + 1] - C[3 * a + 1], C[3 * b + 2] - C[3 * a + 2]};
      const int4 na = ndonbf(IAn[a]), nb = ndonbf(IAn[b]);
      real8 s[81];
      stoovl(zdoshl(pa, IAn[a]), zdoshl(pb, IAn[b]), rab, s);
      if (na > 1 && nb > 1) {
        // The p-p block is S_sigma u u^T + S_pi (1 - u u^T) about the bond
        // direction u; weight the two parts.
        const real8 r = dist(C, a, b), e[3] = {rab[0] / r, rab[1] / r, rab[2] / r};
        real8 ssig = 0.0, tr = 0.0;
        for (int4 i = 0; i < 3; ++i) {
          tr += s[(i + 1) * nb + i + 1];
          for (int4 j = 0; j < 3; ++j) ssig += e[i] * s[(i + 1) * nb + j + 1] * e[j];
        }
        const real8 spi = 0.5 * (tr - ssig);
        for (int4 i = 0; i < 3; ++i)
          for (int4 j = 0; j < 3; ++j)
            s[(i + 1) * nb + j + 1] = SigW * ssig * e[i] * e[j] + PiW * spi * ((i == j ? 1.0 : 0.0) - e[i] * e[j]);
      }
      for (int4 i = 0; i < na; ++i)
        for (int4 j = 0; j < nb; ++j) {
          const real8 beta = 0.5 * ((i < 4 ? pa.Beta0 : pa.BetaD) + (j < 4 ? pb.Beta0 : pb.BetaD)) / EvHar;
          H[pk(Map.First[a] - 1 + i, Map.First[b] - 1 + j)] = beta * s[i * nb + j];
        }
    }
  }
}

real8 zdonr(int4 NAtoms, const int4* IAn, const real8* C) {
  real8 e = 0.0;
  for (int4 a = 1; a < NAtoms; ++a)
    for (int4 b = 0; b < a; ++b) e += ndocrq(IAn[a]) * ndocrq(IAn[b]) / dist(C, a, b);
  return e;
}

}  // namespace mrv
