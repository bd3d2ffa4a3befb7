#include "cisrho.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"
#include "util/scf/trden.h"

namespace mrv {

namespace {

// The content flags of 633: flag F added once.
int4 addflag(int4 Flags, int4 F) { return Flags % (2 * F) < F ? Flags + F : Flags; }

void puthead(int IRho, int4 Flags, long N) {
  real8 w = 0;
  bnpack(Flags, int4(N), &w);
  fileio(1, -IRho, wlen(1), &w, 0);
}

}  // namespace

void RhoExt(int IOut, int IFile, wlen LenKeep, wlen LenAdd, real8* Buf, long Have) {
  if (Have < LenKeep) {
    std::fputs(fmt("(' RhoExt needs more memory. Have',I12,' need',I12)", {Have, long(LenKeep)}).c_str(), stdout);
    (void)IOut;
    lnk1e();
  }
  fileio(2, -IFile, LenKeep, Buf, 0);
  wlen room = 0;
  fileio(19, IFile, room, nullptr, 0);
  if (room == -1 || room >= LenAdd) {
    if (LenAdd > 0) fileio(20, IFile, LenAdd, nullptr, 0);
  } else {
    fileio(5, IFile, wlen(0), nullptr, 0);
    fileio(0, IFile, LenKeep + LenAdd, nullptr, 0);
  }
  fileio(1, -IFile, LenKeep, Buf, 0);
}

namespace {

// U M U^T into D with M the matrix over the orbitals of the singles blocks
// X and Y (NVir x NOcc): the occupied block -sum over a of X(a,j) Y(a,i),
// at (j,i) (Pair false, RhoXY) or at (i,j) (Pair true, RhoMN), and the
// virtual block sum over i of X(b,i) Y(a,i) at (NOcc+b, NOcc+a).
void rhomo(bool Pair, int4 NBasis, int4 NOcc, int4 NVir, const real8* X, const real8* Y, int IMO, real8* D, real8* U,
           real8* W) {
  const long nb = NBasis, norb = NOcc + NVir;
  std::fill(D, D + nb * nb, 0.0);
  std::fill(U, U + nb * nb, 0.0);
  std::fill(W, W + nb, 0.0);
  for (long i = 0; i < NOcc; ++i)
    for (long j = 0; j < NOcc; ++j) {
      real8 s = 0.0;
      for (long a = 0; a < NVir; ++a) s -= X[j * NVir + a] * Y[i * NVir + a];
      D[Pair ? j * nb + i : i * nb + j] = s;
    }
  for (long a = 0; a < NVir; ++a)
    for (long b = 0; b < NVir; ++b) {
      real8 s = 0.0;
      for (long i = 0; i < NOcc; ++i) s += X[i * NVir + b] * Y[i * NVir + a];
      D[(NOcc + a) * nb + NOcc + b] = s;
    }
  fileio(2, -IMO, wlen(nb * norb), U, 0);
  matrec(D, U, W, NBasis, int4(norb), int4(norb), NBasis, 3);
  matrec(U, D, W, NBasis, NBasis, int4(norb), NBasis, 4);
}

}  // namespace

void RhoXY(int4 NBasis, int4 NOcc, int4 NVir, const real8* X, const real8* Y, int IMO, real8* D, real8* U,
           real8* W) {
  rhomo(false, NBasis, NOcc, NVir, X, Y, IMO, D, U, W);
}

void RhoMN(int4 NBasis, int4 NOcc, int4 NVir, const real8* X, const real8* Y, int IMO, real8* D, real8* U,
           real8* W) {
  // gamma(i,j) = <m|a+_i a_j|n> = -sum over a of X(a,j) Y(a,i).
  rhomo(true, NBasis, NOcc, NVir, X, Y, IMO, D, U, W);
}

void cisrho(int IOut, int4 IPrint, bool DoRPA, int4 IDens, int4 IUHF, int IMOA, int IMOB, int IPA, int IPB, int IVec,
            int IVec2, int IRho, long NOVA, long NOVB, int4 NBasis, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB,
            real8* Osc, real8* Dip, real8* Eig, long& N, long NSt, int IEig, real8* W, long LW) {
  // Linear response gives no density between two of its states: the
  // vectors X+Y (or X, Y) of two TDHF or TDDFT states make no normalised
  // transition density of the pair.
  if (IDens >= 3 && DoRPA) mrverr(RhoRPA);
  // TDHF: the first vector set holds X+Y, the companion file IVec2 X-Y; the
  // transition density of both gives the length-form moments from its
  // symmetric part (X+Y), the velocity and magnetic ones from its
  // antisymmetric part (X-Y).
  const bool mag = itqry(IRwVel) > 0;
  const long nb = NBasis, nb2 = nb * nb, ntt = nb * (nb + 1) / 2, ns = IUHF == 1 ? 2 : 1, l = NOVA + NOVB;
  tstcor(2 * NOVA + 2 * NOVB + 4 * nb2 + nb, LW, "cisrho");
  real8* va = W;
  real8* vb = va + 2 * NOVA;
  real8* d = vb + 2 * NOVB;
  real8* u = d + nb2;
  real8* ta = u + nb2;
  real8* s = ta + nb2;
  real8* w = s + nb2;

  real8 head = 0;
  fileio(2, -IRho, wlen(1), &head, 0);
  int4 flags = 0, n4 = 0;
  bnupak(&head, flags, n4);
  N = n4;
  const wlen p0 = intowp(N) + 1, size1 = ns * ntt * N, size2 = N * ns * nb2;
  const long nst = std::min(NSt, N);

  // Block 1: the excited-state densities.
  std::vector<real8> pa(ntt), pb(ntt);
  fileio(2, -IPA, wlen(ntt), pa.data(), 0);
  if (IUHF == 1) {
    fileio(2, -IPB, wlen(ntt), pb.data(), 0);
  } else {
    for (real8& x : pa) x *= 0.5;
  }
  auto state = [&](long k, const real8* V, int4 NOcc, int4 NVir, int IMO, const std::vector<real8>& P,
                   const char* Label, wlen Pos) {
    RhoXY(NBasis, NOcc, NVir, V, V, IMO, d, u, w);
    linear(d, d, NBasis, NBasis);
    for (long m = 0; m < ntt; ++m) d[m] += P[m];
    if (IPrint > 1) ltouts(IOut, std::string(Label) + fmt("(I5)", {k + 1}).substr(0, 5), 0, NBasis, d, 0);
    fileio(1, -IRho, wlen(ntt), d, Pos);
  };
  for (long k = 0; k < N; ++k) {
    fileio(2, -IVec, wlen(NOVA), va, k * l);
    fileio(2, -IVec, wlen(NOVB), vb, k * l + NOVA);
    state(k, va, NOccA, NVirA, IMOA, pa, "Alpha density for excited state", p0 + k * ns * ntt);
    if (IUHF == 1) state(k, vb, NOccB, NVirB, IMOB, pb, "Beta density for excited state", p0 + (k * ns + 1) * ntt);
  }
  // Where the densities went is the link's bookkeeping: from print level 1.
  if (ipsave(0) == 0 && IPrint > 0)
    std::fputs(fmt("(' 1PDM for each excited state written to RWF',I5)", {IRho}).c_str(), stdout);
  flags = addflag(flags, 2);
  puthead(IRho, flags, N);
  if (IDens < 2) return;

  // Block 2: the ground-to-excited transition densities and moments.
  if (nst > 0 && itqry(IRwDip) < 3 * ntt)
    mrverr("The transition dipoles of the excited states need the dipole integrals, which link 302 computes when "
           "the route asks for excited states (CIS, TDHF or TDDFT); this route does not.");
  RhoExt(IOut, IRho, p0 + size1, size2, W, LW);
  if (N > 0) fileio(2, -IEig, wlen(N), Eig, 0);
  // The dipole and velocity integrals are over the molecule as the links
  // hold it, the input orientation that link 101 prints: not the standard
  // orientation of the symmetry labels.
  std::fputs(" The transition moments below are in the input orientation (link 101's \"Input orientation\").\n",
             stdout);
  std::fputs(" Ground to excited state Transition electric dipole moments (Au):\n"
             "       state          X           Y           Z          Osc.\n",
             stdout);
  const real8 r2 = std::sqrt(2.0);
  // The moments of the transition density whose alpha part is in ta and
  // beta part in s (s is overwritten): the electric dipole from the
  // symmetric part into e[0..2], and with mag the velocity and magnetic
  // moments from the antisymmetric part into e[3..8], each divided by Scale.
  const auto moments = [&](real8* e, real8 Scale) {
    for (long q = 0; q < nb2; ++q) s[q] += ta[q];
    if (mag) std::copy(s, s + nb2, d);
    fcsym(NBasis, s);
    linear(s, s, NBasis, NBasis);
    real8 t[3];
    diptrc(NBasis, 3, IRwDip, s, u, t);
    for (int c = 0; c < 3; ++c) e[c] = -t[c] / Scale;
    if (!mag) return;
    fcasym(NBasis, d);
    linear(d, d, NBasis, NBasis);
    diptrc(NBasis, 6, IRwVel, d, u, e + 3);
    for (int c = 3; c < 9; ++c) e[c] /= Scale;
  };
  for (long k = 0; k < N; ++k) {
    fileio(2, -IVec, wlen(NOVA), va, k * l);
    fileio(2, -IVec, wlen(NOVB), vb, k * l + NOVA);
    if (DoRPA) {
      fileio(2, -IVec2, wlen(NOVA), va + NOVA, k * l);
      fileio(2, -IVec2, wlen(NOVB), vb + NOVB, k * l + NOVA);
    }
    const wlen pos = p0 + size1 + k * ns * nb2;
    fs0rho(DoRPA, 1, NBasis, NOccA, NVirA, va, IMOA, ta, u, w);
    if (IPrint > 1) {
      std::printf(" Alpha transition density to state%5ld\n", k + 1);
      outmat(IOut, 0, ta, NBasis, NBasis, NBasis);
    }
    fileio(1, -IRho, wlen(nb2), ta, pos);
    fs0rho(DoRPA, 1, NBasis, NOccB, NVirB, vb, IMOB, s, u, w);
    if (IUHF == 1) {
      if (IPrint > 1) {
        std::printf(" Beta transition density to state%5ld\n", k + 1);
        outmat(IOut, 0, s, NBasis, NBasis, NBasis);
      }
      fileio(1, -IRho, wlen(nb2), s, pos + nb2);
    }
    if (k >= nst) continue;
    real8* e = Dip + 9 * k;
    moments(e, r2);
    Osc[k] = 2.0 / 3.0 * Eig[k] * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    std::fputs(fmt("(7X,I3,4X,F11.4,1X,F11.4,1X,F11.4,1X,F11.4)", {k + 1, e[0], e[1], e[2], Osc[k]}).c_str(), stdout);
  }
  if (mag) {
    std::fputs(" Ground to excited state transition velocity dipole Moments (Au):\n"
               "       state          X           Y           Z          Osc.\n",
               stdout);
    for (long k = 0; k < nst; ++k) {
      const real8* e = Dip + 9 * k + 3;
      const real8 fv = 2.0 / 3.0 * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) / Eig[k];
      std::fputs(fmt("(7X,I3,4X,F11.4,1X,F11.4,1X,F11.4,1X,F11.4)", {k + 1, e[0], e[1], e[2], fv}).c_str(), stdout);
    }
    std::fputs(" Ground to excited state transition magnetic dipole Moments (Au):\n"
               "       state          X           Y           Z\n",
               stdout);
    for (long k = 0; k < nst; ++k) {
      const real8* e = Dip + 9 * k + 6;
      std::fputs(fmt("(7X,I3,4X,F11.4,1X,F11.4,1X,F11.4)", {k + 1, e[0], e[1], e[2]}).c_str(), stdout);
    }
  }
  std::fputs(fmt("(' Ground to excited state transition densities written to RWF ',I4)", {IRho}).c_str(), stdout);
  flags = addflag(flags, 4);
  puthead(IRho, flags, N);
  if (IDens < 3) return;

  // Block 3: the transition densities between the excited states, pair
  // (n, m) for n = 2..N, m = 1..n-1, and the moments of the pairs among
  // the first NSt states (entries NSt+1, NSt+2, ... of Dip).
  const wlen size3 = ns * nb2 * (N * (N - 1) / 2);
  RhoExt(IOut, IRho, p0 + size1 + size2, size3, W, LW);
  std::fputs(" Excited to excited state transition electric dipole moments (Au):\n"
             "                              X           Y           Z          Osc.\n",
             stdout);
  const auto row = [](long n, long m, const real8* v, int k) {
    std::string f = "(' States ',I3,' and ',I3,4X";
    for (int c = 0; c < k; ++c) f += c == 0 ? ",F11.4" : ",1X,F11.4";
    f += ")";
    std::vector<FmtItem> a = {n, m};
    for (int c = 0; c < k; ++c) a.push_back(v[c]);
    std::fputs(fmt(f, a).c_str(), stdout);
  };
  long pair = 0, p = 0;
  for (long n = 1; n < N; ++n)
    for (long m = 0; m < n; ++m, ++pair) {
      fileio(2, -IVec, wlen(NOVA), va, m * l);
      fileio(2, -IVec, wlen(NOVA), va + NOVA, n * l);
      fileio(2, -IVec, wlen(NOVB), vb, m * l + NOVA);
      fileio(2, -IVec, wlen(NOVB), vb + NOVB, n * l + NOVA);
      const wlen pos = p0 + size1 + size2 + pair * ns * nb2;
      RhoMN(NBasis, NOccA, NVirA, va, va + NOVA, IMOA, ta, u, w);
      if (IPrint > 1) {
        std::printf(" \n Alpha transition density matrix between excited states%4ld and%4ld\n", n + 1, m + 1);
        outmat(IOut, 0, ta, NBasis, NBasis, NBasis);
      }
      fileio(1, -IRho, wlen(nb2), ta, pos);
      RhoMN(NBasis, NOccB, NVirB, vb, vb + NOVB, IMOB, s, u, w);
      if (IUHF == 1) {
        if (IPrint > 1) {
          std::printf(" \n  Beta transition density matrix between excited states%4ld and%4ld\n", n + 1, m + 1);
          outmat(IOut, 0, s, NBasis, NBasis, NBasis);
        }
        fileio(1, -IRho, wlen(nb2), s, pos + nb2);
      }
      if (n >= nst) continue;
      real8* e = Dip + 9 * (nst + p);
      moments(e, 1.0);
      const real8 de = Eig[n] - Eig[m], f = 2.0 / 3.0 * de * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
      Osc[nst + p] = f;
      const real8 v4[4] = {e[0], e[1], e[2], f};
      row(n + 1, m + 1, v4, 4);
      ++p;
    }
  if (mag) {
    std::fputs(" Excited to excited state transition velocity dipole moments (Au):\n"
               "                              X           Y           Z          Osc.\n",
               stdout);
    p = 0;
    for (long n = 1; n < nst; ++n)
      for (long m = 0; m < n; ++m, ++p) {
        const real8* e = Dip + 9 * (nst + p) + 3;
        const real8 de = Eig[n] - Eig[m];
        // Two states of one energy have no velocity-form strength.
        const real8 fv = std::abs(de) > 1e-10 ? 2.0 / 3.0 * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) / de : 0.0;
        const real8 v4[4] = {e[0], e[1], e[2], fv};
        row(n + 1, m + 1, v4, 4);
      }
    std::fputs(" Excited to excited state transition magnetic dipole moments (Au):\n"
               "                              X           Y           Z\n",
               stdout);
    p = 0;
    for (long n = 1; n < nst; ++n)
      for (long m = 0; m < n; ++m, ++p) row(n + 1, m + 1, Dip + 9 * (nst + p) + 6, 3);
  }
  std::fputs(fmt("(' Transition densities among all excited states written to RWF ',I4)", {IRho}).c_str(), stdout);
  flags = addflag(flags, 8);
  puthead(IRho, flags, N);
}

}  // namespace mrv
