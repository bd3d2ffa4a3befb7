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

void ndogam(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, real8 EvHar, real8* GammaSS) {
  for (int4 a = 0; a < NAtoms; ++a)
    for (int4 b = 0; b <= a; ++b) {
      if (IXNDO == NDOZinS) {
        const real8 f = 1.2, fa = zdogtb(IAn[a], 1) / EvHar, fb = zdogtb(IAn[b], 1) / EvHar;
        GammaSS[pk(a, b)] = f / (dist(C, a, b) + 2.0 * f / (fa + fb));
        continue;
      }
      const NDOPar &pa = *ndopar(IXNDO, IAn[a]), &pb = *ndopar(IXNDO, IAn[b]);
      GammaSS[pk(a, b)] = stogam(ndonq(IAn[a]), pa.Zeta, ndonq(IAn[b]), pb.Zeta, dist(C, a, b));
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

void filzcr(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, const NDOMap& Map, const real8* GammaSS,
            real8 EvHar, real8 SigW, real8 PiW, real8* H) {
  const long n = Map.NBZDO;
  for (long p = 0; p < n * (n + 1) / 2; ++p) H[p] = 0.0;
  for (int4 a = 0; a < NAtoms; ++a) {
    const NDOPar& pa = *ndopar(IXNDO, IAn[a]);
    const real8 za = ndocrq(IAn[a]), f0 = GammaSS[pk(a, a)];
    const real8 ns = za < 2.0 ? za : 2.0, np = za - ns;
    const real8 fsp = f0 - pa.G1sp / 6.0, fpp = f0 - 2.0 * pa.F2pp / 25.0;
    real8 v = 0.0;
    for (int4 b = 0; b < NAtoms; ++b)
      if (b != a) v += ndocrq(IAn[b]) * GammaSS[pk(a, b)];
    for (int4 mu = Map.First[a] - 1; mu < Map.Last[a]; ++mu) {
      const bool s = mu == Map.First[a] - 1;
      const real8 u = s ? -pa.EnS / EvHar - (ns - 1.0) * f0 - np * fsp : -pa.EnP / EvHar - ns * fsp - (np - 1.0) * fpp;
      H[pk(mu, mu)] = u - v;
    }
    for (int4 b = 0; b < a; ++b) {
      const NDOPar& pb = *ndopar(IXNDO, IAn[b]);
      real8 rab[3] = {C[3 * b] - C[3 * a], C[3 * b + 1] - C[3 * a + 1], C[3 * b + 2] - C[3 * a + 2]};
      const int4 la = ndonbf(IAn[a]) > 1 ? 1 : 0, lb = ndonbf(IAn[b]) > 1 ? 1 : 0;
      real8 s[16];
      stoovl(ndonq(IAn[a]), pa.Zeta, la, ndonq(IAn[b]), pb.Zeta, lb, rab, s);
      const int4 na = la ? 4 : 1, nb = lb ? 4 : 1;
      if (la && lb) {
        // The p-p block is S_sigma u u^T + S_pi (1 - u u^T) about the bond
        // direction u; weight the two parts.
        const real8 r = dist(C, a, b), u[3] = {rab[0] / r, rab[1] / r, rab[2] / r};
        real8 ssig = 0.0, tr = 0.0;
        for (int4 i = 0; i < 3; ++i) {
          tr += s[(i + 1) * 4 + i + 1];
          for (int4 j = 0; j < 3; ++j) ssig += u[i] * s[(i + 1) * 4 + j + 1] * u[j];
        }
        const real8 spi = 0.5 * (tr - ssig);
        for (int4 i = 0; i < 3; ++i)
          for (int4 j = 0; j < 3; ++j)
            s[(i + 1) * 4 + j + 1] = SigW * ssig * u[i] * u[j] + PiW * spi * ((i == j ? 1.0 : 0.0) - u[i] * u[j]);
      }
      const real8 beta = 0.5 * (pa.Beta0 + pb.Beta0) / EvHar;
      for (int4 i = 0; i < na; ++i)
        for (int4 j = 0; j < nb; ++j) H[pk(Map.First[a] - 1 + i, Map.First[b] - 1 + j)] = beta * s[i * nb + j];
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
