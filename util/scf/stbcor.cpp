#include "util/scf/stbcor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Three words: (NTry, NTryAll), (NCor, 0), EStart.
constexpr wlen StbLen = 3;

std::string ang(real8 A) { return fmtF(A, 4, 2); }

}  // namespace

real8 tryang(int4 K) {
  static constexpr real8 a[3] = {0.5, 0.7, 0.9};
  return a[(K - 1) % 3];
}

bool trypart(int4 K) { return K > 3; }

int4 trymax(bool Partner) { return Partner ? 6 : 3; }

StbCor rdstbc() {
  StbCor s;
  if (itqry(IRwStbCor) < StbLen) return s;
  real8 w[StbLen] = {};
  fileio(2, -IRwStbCor, StbLen, w, 0);
  int4 i[4] = {};
  std::memcpy(i, w, sizeof i);
  s.NTry = i[0];
  s.NTryAll = i[1];
  s.NCor = i[2];
  s.EStart = w[2];
  s.Found = true;
  return s;
}

void wrstbc(const StbCor& S) {
  real8 w[StbLen] = {};
  const int4 i[4] = {S.NTry, S.NTryAll, S.NCor, 0};
  std::memcpy(w, i, sizeof i);
  w[2] = S.EStart;
  conddf(IRwStbCor, StbLen);
  fileio(1, -IRwStbCor, StbLen, w, 0);
}

std::string corgot(const StbCor& S, real8 E) {
  if (S.NCor == 0) return " No correction lowered the energy of the wavefunction, " + fmtF(E, 16, 9) + " A.U.";
  return " The corrections went from the first wavefunction's " + fmtF(S.EStart, 16, 9) + " A.U. to " + fmtF(E, 16, 9) +
         " A.U. in " + std::to_string(S.NCor) + (S.NCor == 1 ? " correction." : " corrections.");
}

real8 occang(int4 N, int4 NOcc, const real8* C0, const real8* C, const real8* S) {
  if (NOcc <= 0) return 0.0;
  // O = C0^T S C; the singular values of O are the cosines of the angles
  // between the two spaces, the eigenvalues of O^T O their squares.
  std::vector<real8> sc(wlen(N) * NOcc), o(wlen(NOcc) * NOcc), m(wlen(NOcc) * NOcc), w(NOcc);
  if (S) {
    std::vector<real8> sq(wlen(N) * N);
    square(S, sq.data(), N, N, 0);
    gemm('N', 'N', N, NOcc, N, 1.0, sq.data(), N, C, N, 0.0, sc.data(), N);
  } else {
    std::copy(C, C + wlen(N) * NOcc, sc.begin());
  }
  gemm('T', 'N', NOcc, NOcc, N, 1.0, C0, N, sc.data(), N, 0.0, o.data(), NOcc);
  gemm('T', 'N', NOcc, NOcc, NOcc, 1.0, o.data(), NOcc, o.data(), NOcc, 0.0, m.data(), NOcc);
  syevd(NOcc, m.data(), NOcc, w.data());
  return std::acos(std::sqrt(std::clamp(w[0], 0.0, 1.0)));
}

bool corend(real8 EUnst, real8 ETot, real8 Tol, const CorMove& Mv) {
  StbCor s = rdstbc();
  // The instability the correction followed (1560): its curvature 2 Eig
  // and the degenerate partners stored after its vector.
  int4 w[12] = {};
  if (itqry(IRwInst) >= intowp(12)) fileio(2, -IRwInst, intowp(12), w, 0);
  real8 curv = 0.0;
  std::memcpy(&curv, w + 8, sizeof curv);
  const real8 Eig = 0.5 * curv;
  const bool Partner = w[11] > 0;
  // What the SCF reached: the unstable wavefunction again, or another one,
  // judged by its orbitals (or, not knowing them, by <S**2>), not by an
  // energy step alone: a shallow instability's broken-symmetry solution can
  // lie less than Tol below the unstable one.
  const bool moved = Mv.Angle >= 0.0 ? Mv.Angle > CorAngTol : std::abs(Mv.S2 - Mv.S2Unst) > CorS2Tol;
  char turn[64] = "", s2[96], de[32];
  if (Mv.Angle >= 0.0)
    std::snprintf(turn, sizeof turn, "its occupied orbitals turned by up to %.2f degrees, ", Mv.Angle);
  std::snprintf(s2, sizeof s2, "S**2 %.4f (the unstable wavefunction's %.4f)", Mv.S2, Mv.S2Unst);
  std::snprintf(de, sizeof de, "%.1E", EUnst - ETot);
  const std::string how = std::string(turn) + s2;
  if (ETot < EUnst - Tol || (moved && ETot <= EUnst)) {
    if (!(ETot < EUnst - Tol))
      std::printf(
          " The SCF after the correction ends at %s A.U., %s hartree below the unstable wavefunction's %s A.U.:\n"
          " it reached another wavefunction, %s.\n"
          " The correction is counted; the analysis of the new wavefunction follows.\n",
          fmtF(ETot, 16, 9).c_str(), de, fmtF(EUnst, 16, 9).c_str(), how.c_str());
    ++s.NCor;
    s.NTry = 0;
    wrstbc(s);
    return true;
  }
  std::printf(" The SCF after the correction ends at %s A.U., not below the unstable wavefunction's %s A.U.\n",
              fmtF(ETot, 16, 9).c_str(), fmtF(EUnst, 16, 9).c_str());
  const int4 k = s.NTry + 1;
  if (k <= trymax(Partner) && s.NTryAll < StabMaxTry) {
    s.NTry = k;
    ++s.NTryAll;
    wrstbc(s);
    std::printf(
        " %s: the correction is tried again after the analysis of that\n"
        " wavefunction, a rotation of %s x pi/2 along the instability%s.\n",
        moved ? ("It reached another wavefunction, " + how).c_str() : "It went back to the unstable wavefunction",
        ang(tryang(k)).c_str(), trypart(k) ? "'s degenerate partner" : "");
    return false;
  }
  // What was tried, how far the corrections got and what is left.
  if (s.NTry > 0) {
    std::string tried = " Rotations of ";
    for (int4 j = 1; j <= std::min<int4>(s.NTry, 3); ++j)
      tried += ang(tryang(j)) + (j + 1 < std::min<int4>(s.NTry, 3) ? ", "
                                 : j < std::min<int4>(s.NTry, 3)   ? " and "
                                                                   : "");
    tried += " x pi/2 along the instability";
    if (s.NTry > 3) tried += " and along its degenerate partner";
    std::printf("%s also went back to it.\n", tried.c_str());
  }
  std::printf("%s\n", corgot(s, EUnst).c_str());
  std::printf(" The wavefunction left has an instability of eigenvalue %s hartree%s.\n", fmtF(Eig, 12, 6).c_str(),
              Partner ? " (twofold)" : "");
  mrverr("The correction of the unstable wavefunction failed -- run terminated.");
}

}  // namespace mrv
