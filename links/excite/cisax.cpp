#include "cisax.h"

#include <algorithm>
#include <vector>

#include "cisdag.h"
#include "util/linalg/linalg.h"

namespace mrv {

void CISXAO(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* X, real8* D) {
  std::vector<real8> w(long(N) * NVir);
  const real8* cv = C + long(N) * NOcc;
  // W(mu,a) = sum over i of Co(mu,i) X(i,a); D = W Cv^T.
  gemm('N', 'T', N, NVir, NOcc, 1.0, C, N, X, NVir, 0.0, w.data(), N);
  gemm('N', 'T', N, N, NVir, 1.0, w.data(), N, cv, N, 0.0, D, N);
}

void RdOVBk(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* F, real8* G) {
  std::vector<real8> u(long(N) * NVir);
  const real8* cv = C + long(N) * NOcc;
  // U = F Cv; G(a,i) = sum over mu of U(mu,a) Co(mu,i).
  gemm('N', 'N', N, NVir, N, 1.0, F, N, cv, N, 0.0, u.data(), N);
  gemm('T', 'N', NVir, NOcc, N, 1.0, u.data(), N, C, N, 0.0, G, NVir);
}

void CISAX(const CISOrb& O, const JkReq& Base, int NVec, const real8* X, real8* AX, int ISave, real8* GSave,
           int Kind) {
  if (NVec <= 0) return;
  const long n = O.N, nsq = n * n, nova = long(O.NOccA) * O.NVirA, novb = long(O.NOccB) * O.NVirB;
  const long nov = nova + novb;
  // Densities: alpha and beta of every vector in turn.
  std::vector<real8> d(2 * NVec * nsq), j(2 * NVec * nsq), k(2 * NVec * nsq);
  for (int v = 0; v < NVec; ++v) {
    const real8* x = X + v * nov;
    CISXAO(O.N, O.NOccA, O.NVirA, O.CA, x, d.data() + (2 * v) * nsq);
    CISXAO(O.N, O.NOccB, O.NVirB, O.CB, x + nova, d.data() + (2 * v + 1) * nsq);
  }
  JkReq r = Base;
  r.Form = JkForm::JK;
  r.NDen = 2 * NVec;
  r.P = d.data();
  r.Herm = JkNon;
  r.Packed = false;
  r.ExFac = 1.0;
  jkserve(r, j.data(), k.data());
  // The diagonals of the two spins (orbital-energy differences, DagOff
  // outside the excitation window).
  std::vector<real8> dg(nov);
  FilEAI(O.NFrzO, O.NFrzV, O.NOccA, O.NVirA, O.EA, dg.data());
  FilEAI(O.NFrzO, O.NFrzV, O.NOccB, O.NVirB, O.EB, dg.data() + nova);
  std::vector<real8> f(nsq);
  for (int v = 0; v < NVec; ++v) {
    const real8* ja = j.data() + (2 * v) * nsq;
    const real8* jb = ja + nsq;
    for (int s = 0; s < 2; ++s) {
      const real8* ks = k.data() + (2 * v + s) * nsq;
      // K(D)^T holds the exchange integrals of B: (K^T)(i,a) = sum (ib|ja) X(j,b).
      if (Kind == 0)
        for (long m = 0; m < nsq; ++m) f[m] = ja[m] + jb[m] - ks[m];
      else
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r) {
            const long m = c * n + r, t = r * n + c;
            f[m] = Kind > 0 ? 2.0 * (ja[m] + jb[m]) - ks[m] - ks[t] : ks[t] - ks[m];
          }
      if (v + 1 == ISave && GSave != nullptr) std::copy(f.begin(), f.end(), GSave + s * nsq);
      const long off = v * nov + (s == 0 ? 0 : nova);
      if (s == 0)
        RdOVBk(O.N, O.NOccA, O.NVirA, O.CA, f.data(), AX + off);
      else
        RdOVBk(O.N, O.NOccB, O.NVirB, O.CB, f.data(), AX + off);
    }
    // Inside the window: (e(a) - e(i)) X + G; outside: DagOff X alone.
    for (int s = 0; s < 2; ++s) {
      const long nocc = s == 0 ? O.NOccA : O.NOccB, nvir = s == 0 ? O.NVirA : O.NVirB, off = s == 0 ? 0 : nova;
      for (long i = 0; i < nocc; ++i)
        for (long a = 0; a < nvir; ++a) {
          const long p = off + i * nvir + a;
          const real8 x = X[v * nov + p];
          real8& y = AX[v * nov + p];
          y = (i < O.NFrzO || a >= nvir - O.NFrzV) ? DagOff * x : dg[p] * x + y;
        }
    }
  }
}

}  // namespace mrv
