#include "cismap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

real8 signedRoot(real8 x) { return std::copysign(std::sqrt(std::abs(x)), x); }

// The size of the degenerate set of new root J (energies within 1e-5 of
// its own, by Energy of the eigenvalues) when J's vector lies in the span
// of the previous vectors of that set to within Conv (Ov(j, i) = new j .
// old i; 1 - the sum of their squares is the square of the part outside);
// 0 when J is alone or leaves that span.
template <class Energy>
int4 degset(int4 J, int4 M, const real8* Eig, const real8* Old, const real8* Ov, Energy energy, real8 Conv) {
  constexpr real8 tol = 1.0e-5;
  const real8 e = energy(Eig[J]);
  int4 nnew = 0;
  for (int4 k = 0; k < M; ++k)
    if (std::abs(energy(Eig[k]) - e) <= tol) ++nnew;
  if (nnew < 2) return 0;
  real8 in = 0.0;
  for (int4 i = 0; i < M; ++i)
    if (std::abs(energy(Old[i]) - e) <= tol) in += Ov[wlen(J) * M + i] * Ov[wlen(J) * M + i];
  return std::sqrt(std::max(0.0, 1.0 - in)) <= Conv ? nnew : 0;
}

}  // namespace

int4 CISMap(const CISMapArgs& A, int4& MSek, const real8* Eig, std::vector<int4>& Map, std::vector<char>& Flags,
            int4& Followed, real8* W, wlen LenW) {
  const wlen n = A.N;
  const int4 m = MSek;
  int4 converged = 0;
  Map.assign(std::max<int4>(m, 1), 0);
  Flags.assign(std::max<int4>(m, 1), 1);
  const int4 followed0 = Followed;
  bool lower = false;
  int4 nmap = m;
  // The previous eigenvalues: the states the new ones continue.
  std::vector<real8> old(std::max<int4>(m, 1), 0.0);
  if (m > 0) fileio(2, -A.EigF, wlen(m), old.data(), 0);
  auto energy = [&](real8 x) { return A.SqrtE ? signedRoot(x) : x; };
  if (A.MapOn) {
    converged = 1;
    tstcor(wlen(m) * m + 2 * n + m + 1, LenW, "CISMap");
    real8* ov = W;
    real8* vn = W + wlen(m) * m;
    real8* vo = vn + n;
    std::fill(ov, ov + wlen(m) * m, 0.0);
    for (int4 j = 0; j < m; ++j) {
      fileio(2, -A.VecF, n, vn, wlen(j) * n);
      real8 best = 0.0;
      for (int4 i = 0; i < m; ++i) {
        fileio(2, -A.PrevF, n, vo, wlen(i) * n);
        real8 o = 0.0;
        for (wlen k = 0; k < n; ++k) o += vn[k] * vo[k];
        ov[wlen(j) * m + i] = o;
        if (std::abs(o) > best && std::abs(o) > 0.1) {
          best = std::abs(o);
          Map[j] = i + 1;
        }
      }
    }
    nmap = std::min(m, A.NWant);
    for (int4 j = 0; j < nmap; ++j) {
      const int4 i = Map[j];
      if (i == 0) {
        std::printf(" No map to state %6d\n", j + 1);
        converged = 0;
        continue;
      }
      if (i != j + 1) std::printf(" New state %6d was old state %6d\n", j + 1, i);
      if (i == followed0 && A.Follow) Followed = j + 1;
      if (A.Iter == 1) {
        converged = 0;
        continue;
      }
      Flags[j] = !A.SkipCon;
      fileio(2, -A.VecF, n, vn, wlen(j) * n);
      fileio(2, -A.PrevF, n, vo, wlen(i - 1) * n);
      real8 delta = 0.0;
      for (wlen k = 0; k < n; ++k) delta = std::max(delta, std::abs(std::abs(vn[k]) - std::abs(vo[k])));
      if (delta <= A.Conv) {
        if (ipsave(0) == 0) std::printf(" Root %6d has converged.\n", j + 1);
      } else if (const int4 nset = degset(j, m, Eig, old.data(), ov, energy, A.Conv); nset > 1) {
        // A root of a degenerate set: any rotation within the set is as
        // good a vector, so it is compared with the set's previous span,
        // whose complement bounds every element of the difference.  Only
        // the report changes; the root keeps its flag and gets its
        // residual as any other, so the iteration is the same.
        if (ipsave(0) == 0) std::printf(" Root %6d has converged within its degenerate set of %d roots.\n", j + 1, nset);
        Flags[j] = 1;
        converged = 0;
      } else {
        if (ipsave(0) == 0) std::printf(" Root %6d not converged, maximum delta is %20.15f\n", j + 1, delta);
        Flags[j] = 1;
        converged = 0;
      }
    }
    lower = converged == 1;
  }
  // Energies and their changes against the states they continue.
  real8 maxde = -1.0e6;
  if (ipsave(0) == 0) std::printf(" Excitation Energies [eV] at current iteration:\n");
  for (int4 i = 0; i < m; ++i) {
    real8 e = Eig[i];
    if (A.SqrtE) e = signedRoot(e);
    if (Map[i] < 1 || A.Iter == 1) {
      if (ipsave(0) == 0) std::printf(" Root %6d :  %20.15f\n", i + 1, e * A.EFac);
      maxde = 1.0e6;
    } else {
      real8 eo = old[Map[i] - 1];
      if (A.SqrtE) eo = signedRoot(eo);
      const real8 de = (e - eo) * A.EFac;
      if (ipsave(0) == 0) std::printf(" Root %6d :%20.15f   Change is %20.15f\n", i + 1, e * A.EFac, de);
      maxde = std::max(maxde, std::abs(de));
    }
  }
  if (A.EnergyOn && A.ConvE > maxde && converged == 0) {
    std::printf(" Convergence on energies, max DE=%9.2E.\n", maxde);
    converged = 1;
  }
  if (m > 0) {
    fileio(1, -A.EigF, wlen(m), const_cast<real8*>(Eig), 0);
    trsfr(n * m, A.VecF, A.PrevF, W, LenW);
  }
  if (A.OnePass) {
    converged = 1;
    std::printf(" Just Printing results for one Davidson Iteration\n **** WARNING **** States are not converged !!!\n");
  }
  if (lower) MSek = nmap;
  return converged;
}

}  // namespace mrv
