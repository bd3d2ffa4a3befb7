#include "cisprt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cisrho.h"
#include "lassw.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "symssw.h"
#include "util/base/finchk.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"
#include "util/scf/densto.h"

namespace mrv {

namespace {

// Excitation energies below this are taken as zero (no wavelength).
constexpr real8 ZeroE = 1e-10;

void stars() { std::printf(" %s\n", std::string(71, '*').c_str()); }

}  // namespace

void outgw(char LOcc, char LVir, real8 Thr, int4 IOcc1, int4 IOcc2, int4 IVir1, int4 IVir2, const real8* V) {
  const int4 nvir = IVir2 - IVir1 + 1;
  const bool wide = IVir2 >= 1000;
  for (int4 j = IOcc1; j <= IOcc2; ++j)
    for (int4 a = IVir1; a <= IVir2; ++a) {
      const real8 c = V[wlen(j - IOcc1) * nvir + (a - IVir1)];
      if (std::abs(c) < Thr) continue;
      if (LOcc == ' ')
        std::printf(wide ? "    %4d ->%4d    %11.5f\n" : "    %4d ->%3d     %11.5f\n", j, a, c);
      else
        std::printf(wide ? "   %4d%c ->%4d%c   %11.5f\n" : "   %4d%c ->%3d%c    %11.5f\n", j, LOcc, a, LVir, c);
    }
}

real8 CISS2(int4 NAE, int4 NBE, int4 M, const real8* P, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB,
            const real8* X) {
  const wlen nova = wlen(NOccA) * NVirA;
  const int4 oa = NAE - NOccA, ob = NBE - NOccB;
  auto pp = [&](int4 p, int4 q) { return P[wlen(q) * M + p]; };
  auto x = [&](int4 i, int4 a) { return X[wlen(i) * NVirA + a]; };
  auto y = [&](int4 j, int4 b) { return X[nova + wlen(j) * NVirB + b]; };
  const real8 sz = 0.5 * (NAE - NBE);
  // S+ Psi has three kinds of determinants: a beta occupied orbital j
  // emptied and an alpha virtual one a filled (from both parts of Psi);
  // an alpha hole i, two alpha particles, a beta hole (alpha part); an
  // alpha particle, two beta holes, a beta particle (beta part).  Their
  // squared coefficients sum to |S+ Psi|^2.
  real8 na = 0.0, nb = 0.0, nc = 0.0;
  for (int4 a = NAE; a < M; ++a)
    for (int4 j = 0; j < NBE; ++j) {
      real8 m1 = 0.0, m2 = 0.0;
      if (j >= ob)
        for (int4 b = 0; b < NVirB; ++b) m1 += pp(a, NBE + b) * y(j - ob, b);
      if (a - NAE < NVirA)
        for (int4 i = 0; i < NOccA; ++i) m2 += x(i, a - NAE) * pp(oa + i, j);
      na += (m1 - m2) * (m1 - m2);
    }
  std::vector<real8> sj(NBE, 0.0), sp(M, 0.0);
  for (int4 j = 0; j < NBE; ++j)
    for (int4 p = NAE; p < M; ++p) sj[j] += pp(p, j) * pp(p, j);
  for (int4 p = NAE; p < M; ++p)
    for (int4 q = 0; q < NBE; ++q) sp[p] += pp(p, q) * pp(p, q);
  for (int4 i = 0; i < NOccA; ++i) {
    real8 xi2 = 0.0;
    for (int4 a = 0; a < NVirA; ++a) xi2 += x(i, a) * x(i, a);
    for (int4 j = 0; j < NBE; ++j) {
      real8 t = 0.0;
      for (int4 a = 0; a < NVirA; ++a) t += x(i, a) * pp(NAE + a, j);
      nb += xi2 * sj[j] - t * t;
    }
  }
  for (int4 b = 0; b < NVirB; ++b) {
    real8 yb2 = 0.0;
    for (int4 j = 0; j < NOccB; ++j) yb2 += y(j, b) * y(j, b);
    for (int4 p = NAE; p < M; ++p) {
      real8 t = 0.0;
      for (int4 j = 0; j < NOccB; ++j) t += y(j, b) * pp(p, ob + j);
      nc += yb2 * sp[p] - t * t;
    }
  }
  // The expectation value over Psi of unit length: TDHF's and TDDFT's X+Y
  // comes normalised to (X+Y).(X-Y) = 1, longer than 1 by the weight of
  // Y, and |S+ Psi|^2 grows with the square of that length (a triplet's
  // 2 read 2.8 or 3.9).  A sum of squared norms: a value below zero is
  // rounding (the differences nb and nc of a pure spin state), printed as
  // 0.000, not -0.000.
  real8 nn = 0.0;
  for (wlen k = 0; k < nova + wlen(NOccB) * NVirB; ++k) nn += X[k] * X[k];
  const real8 s2 = sz * (sz + 1.0) + (nn > 0.0 ? (na + nb + nc) / nn : 0.0);
  return s2 > 0.0 ? s2 : 0.0;
}

std::string exmeth(int4 ShellKind, const std::string& Functional, bool RPA, bool MP2) {
  const std::string kind = ShellKind == 0 ? "R" : "U";
  if (!Functional.empty()) return kind + (RPA ? "TD-" : "TDA-") + Functional;
  return kind + (MP2 ? "CIS-MP2" : RPA ? "TD-HF" : "CIS");
}

namespace {

// The label of root K of the report, whose vector V (its small elements
// zeroed by LASSW) has the leading pair IOcc -> IVir of both spins (IOcc
// 0: none, and the largest element of one spin is taken, the alpha block
// first).  False when the vector has no leading pair at all; Lab empty
// when its symmetry cannot be determined.  The report's lines say so
// unless Quiet.
bool leadlab(const PrtArgs& A, ExcSym& SymA, ExcSym& SymB, int4 K, int4 IOcc, int4 IVir, real8* V, bool Quiet,
             std::string& Lab) {
  const CISOrb& o = *A.Orb;
  const wlen nova = wlen(o.NOccA) * o.NVirA, novb = wlen(o.NOccB) * o.NVirB;
  const char* nodet = " CIS wavefunction symmetry could not be determined.\n";
  bool beta = false;
  Lab.clear();
  if (IOcc == 0) {
    int4 s2 = 0;
    LASSW(6, A.PrtThr, 0, IOcc, IVir, s2, o.NOccA, o.NVirA, V);
    if (IOcc == 0 && novb > 0) {
      LASSW(6, A.PrtThr, 0, IOcc, IVir, s2, o.NOccB, o.NVirB, V + nova);
      beta = IOcc != 0;
    }
    if (IOcc == 0) {
      if (!Quiet) std::fputs(nodet, stdout);
      return false;
    }
  }
  // The leading pair as MO numbers of its spin, and its symmetry.
  ExcSym& sym = beta ? SymB : SymA;
  const int4 off = beta ? A.NBE - o.NOccB : A.NAE - o.NOccA;
  if (!sym.ok()) {
    if (!Quiet) std::fputs(nodet, stdout);
  } else {
    Lab = sym.label(K, IOcc + off, IVir + off, Quiet);
  }
  return true;
}

// The symmetry of the states of a report, for both spins: the orbital
// records of each (563 serves both for a closed shell), the blocks of the
// vectors over the window's orbitals, an open shell's reference.
struct RepSym {
  ExcSym a, b;
  RepSym(const PrtArgs& A, int4 NRoots, const real8* Eig)
      : a(A.Orb->N, IRwSymA, IRwSymA, blocks(A), A.F.Vec1, NRoots, Eig),
        b(A.Orb->N, A.IUHF == 1 ? IRwSymB : IRwSymA, A.IUHF == 1 ? IRwSymB : IRwSymA, blocks(A), A.F.Vec1, NRoots,
          Eig) {
    if (A.IUHF == 1) {
      a.ground(A.NAE, A.NBE);
      b.ground(A.NAE, A.NBE);
    }
  }
  static std::vector<ExcBlk> blocks(const PrtArgs& A) {
    const CISOrb& o = *A.Orb;
    return {{o.NOccA, o.NVirA, A.IMOA, A.IMOA, 0, o.NOccA}, {o.NOccB, o.NVirB, A.IMOB, A.IMOB, 0, o.NOccB}};
  }
};

}  // namespace

void StOrd(const PrtArgs& A, int4 NRoots, real8 Tol, real8* W, wlen LenW) {
  const CISOrb& o = *A.Orb;
  const wlen l = wlen(o.NOccA) * o.NVirA + wlen(o.NOccB) * o.NVirB;
  if (NRoots < 2 || l == 0) return;
  tstcor(l, LenW, "StOrd");
  std::vector<real8> eig(NRoots);
  fileio(2, -A.F.Eig, wlen(NRoots), eig.data(), 0);
  // The runs of states whose energies lie within Tol of the next one's.
  std::vector<int4> perm(NRoots);
  for (int4 k = 0; k < NRoots; ++k) perm[k] = k;
  bool moved = false;
  std::unique_ptr<RepSym> sym;
  for (int4 k0 = 0; k0 < NRoots;) {
    int4 k1 = k0 + 1;
    while (k1 < NRoots && std::abs(eig[k1] - eig[k1 - 1]) <= Tol) ++k1;
    if (k1 - k0 > 1) {
      if (!sym) sym = std::make_unique<RepSym>(A, NRoots, eig.data());
      // The key of each: its spin (singlet, triplet, neither), then its
      // label (none last).
      std::vector<std::pair<int4, std::string>> key(k1 - k0);
      for (int4 k = k0; k < k1; ++k) {
        fileio(2, -A.F.Vec1, l, W, wlen(k) * l);
        int4 iocc = 0, ivir = 0, spin = SpinNone;
        LASSW(6, A.PrtThr, A.IUHF == 0 ? 1 : 0, iocc, ivir, spin, o.NOccA, o.NVirA, W);
        std::string lab;
        if (!leadlab(A, sym->a, sym->b, k, iocc, ivir, W, true, lab) || lab.empty()) lab = "\x7f";
        key[k - k0] = {spin == SpinSing ? 0 : spin == SpinTrip ? 1 : 2, lab};
      }
      std::stable_sort(perm.begin() + k0, perm.begin() + k1,
                       [&](int4 i, int4 j) { return key[i - k0] < key[j - k0]; });
      for (int4 k = k0; k < k1; ++k) moved = moved || perm[k] != k;
    }
    k0 = k1;
  }
  if (!moved) return;
  // The vectors of both sets and the energies in the new order.
  std::vector<real8> e(NRoots);
  for (int4 k = 0; k < NRoots; ++k) e[k] = eig[perm[k]];
  fileio(1, -A.F.Eig, wlen(NRoots), e.data(), 0);
  for (const int f : {A.F.Vec1, A.F.Vec2}) {
    ScrFile t(wlen(NRoots) * l);
    for (int4 k = 0; k < NRoots; ++k) {
      fileio(2, -f, l, W, wlen(perm[k]) * l);
      fileio(1, -t.num(), l, W, wlen(k) * l);
    }
    for (int4 k = 0; k < NRoots; ++k) {
      fileio(2, -t.num(), l, W, wlen(k) * l);
      fileio(1, -f, l, W, wlen(k) * l);
    }
  }
}

int4 StCut(const PrtArgs& A, int4 NRoots, int4 NKeep, bool Both, real8* W, wlen LenW) {
  const CISOrb& o = *A.Orb;
  const wlen nova = wlen(o.NOccA) * o.NVirA, l = nova + wlen(o.NOccB) * o.NVirB;
  if (NKeep < 0 || NRoots <= NKeep || l == 0) return NRoots;
  tstcor(l, LenW, "StCut");
  std::vector<int4> kept;
  int4 nk[4] = {0, 0, 0, 0};
  for (int4 k = 0; k < NRoots && int4(kept.size()) < NKeep; ++k) {
    // The kind by the larger of the vector's singlet and triplet parts:
    // the solvers' vectors are of one kind to their rounding.
    int4 q = 0;
    if (Both) {
      fileio(2, -A.F.Vec1, l, W, wlen(k) * l);
      real8 ss = 0.0, tt = 0.0;
      for (wlen p = 0; p < nova; ++p) {
        ss += (W[p] + W[nova + p]) * (W[p] + W[nova + p]);
        tt += (W[p] - W[nova + p]) * (W[p] - W[nova + p]);
      }
      q = ss >= tt ? 1 : 3;
    }
    if (q != 0 && nk[q] >= NKeep / 2) continue;
    ++nk[q];
    kept.push_back(k);
  }
  std::vector<real8> e(NRoots);
  fileio(2, -A.F.Eig, wlen(NRoots), e.data(), 0);
  for (std::size_t j = 0; j < kept.size(); ++j) {
    e[j] = e[kept[j]];
    if (wlen(j) == kept[j]) continue;
    for (const int f : {A.F.Vec1, A.F.Vec2}) {
      fileio(2, -f, l, W, wlen(kept[j]) * l);
      fileio(1, -f, l, W, wlen(j) * l);
    }
  }
  fileio(1, -A.F.Eig, wlen(kept.size()), e.data(), 0);
  return int4(kept.size());
}

void CISPrt(const PrtArgs& A, int4& NRoots, int4& NSt, const real8* Eig, int4* Spins, std::array<real8, 47>& E501,
            int4& StSpin, real8* W, wlen LenW) {
  const CISOrb& o = *A.Orb;
  const wlen nova = wlen(o.NOccA) * o.NVirA, novb = wlen(o.NOccB) * o.NVirB, l = nova + novb;
  std::printf(" \n");
  stars();
  // The stability matrix's eigenvalues are second derivatives of the SCF
  // energy, not excitation energies: no wavelength, no oscillator strength.
  std::printf(A.DoStab ? " Stability analysis using <AA,BB:AA,BB> singles matrix:\n"
                       : " Excited states from <AA,BB:AA,BB> singles matrix:\n");
  stars();
  // One mark for all the report below (its transition moments too) when
  // it rests on an SCF that did not converge.
  if (A.DoStab)
    uncflag("the stability analysis below");
  else
    uncflag("the excited states and their transition moments below", true);
  NRoots = static_cast<int4>(std::min<wlen>({wlen(NRoots), l, wlen(A.MaxDav)}));
  NSt = std::min(NRoots, std::abs(A.NStates));
  tstcor(2 * l, LenW, "CISPrt-1");
  // The transition properties: one entry per state reported, and with the
  // densities among the excited states (IOp(44) >= 3) one per pair of them.
  const wlen ntr = A.TransProps >= 3 ? wlen(NSt) * (NSt + 1) / 2 : wlen(NSt);
  std::vector<real8> f(std::max<wlen>({wlen(NRoots), ntr, 1}), 0.0);
  // The state and density file: its header word (the spin codes to come,
  // NRoots states) now, the densities from cisrho, the spin codes last.
  const int4 nb = o.N;
  const wlen ntt = wlen(nb) * (nb + 1) / 2, nb2 = wlen(nb) * nb;
  conddf(IRwCDn, (A.IUHF + 1) * ntt * NRoots + intowp(NRoots) + 1);
  {
    real8 w1 = 0.0;
    bnpack(1, NRoots, &w1);
    fileio(1, -IRwCDn, wlen(1), &w1, 0);
  }
  std::vector<real8> dip(9 * std::max<wlen>(ntr, 1), 0.0), e(std::max(NRoots, 1));
  if (A.TransProps >= 0) {
    long nout = 0;
    std::printf(" \n");
    cisrho(6, A.IPrint, A.DoRPA, A.TransProps, A.IUHF, A.IMOA, A.IMOB, IRwPA, IRwPB, A.F.Vec1, A.F.Vec2, IRwCDn, nova,
           novb, nb, o.NOccA, o.NVirA, o.NOccB, o.NVirB, f.data(), dip.data(), e.data(), nout, NSt, A.F.Eig, W, LenW);
  }
  // The same to full precision on request (print level 1 and up): the
  // energies, with the oscillator strengths 0 where no transition property
  // is formed (the stability analysis by default), the velocity-form
  // strengths, and the moments of the pairs of states.
  if (A.IPrint >= 1) {
    for (int4 k = 0; k < NSt; ++k)
      std::printf(" State %4d: excitation energy %19.12E hartree, oscillator strength %19.12E\n", k + 1, Eig[k], f[k]);
    if (A.TransProps >= 2 && itqry(IRwVel) > 0)
      for (int4 k = 0; k < NSt; ++k) {
        const real8* v = dip.data() + 9 * wlen(k) + 3;
        std::printf(" State %4d: velocity-form oscillator strength %19.12E\n", k + 1,
                    2.0 / 3.0 * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / e[k]);
      }
    for (wlen p = NSt, n = 1, m = 0; p < ntr; ++p) {
      const real8* d = dip.data() + 9 * p;
      std::printf(" States %4ld and %4ld: transition dipole %19.12E %19.12E %19.12E, oscillator strength %19.12E\n",
                  long(n + 1), long(m + 1), d[0], d[1], d[2], f[p]);
      if (++m == n) ++n, m = 0;
    }
  }
  // The overlaps of the alpha and beta orbitals of an open shell.
  std::vector<real8> pab;
  const int4 m = Mol.NBsUse;
  if (A.IUHF == 1) {
    std::vector<real8> sq(nb2), ca(wlen(nb) * m), cb(wlen(nb) * m), t(wlen(nb) * m);
    {
      std::vector<real8> s(ntt);
      xread(IRwS, s.data(), ntt);
      square(s.data(), sq.data(), nb, nb, 0);
    }
    fileio(2, -IRwCA, wlen(nb) * m, ca.data(), 0);
    fileio(2, -IRwCB, wlen(nb) * m, cb.data(), 0);
    pab.assign(wlen(m) * m, 0.0);
    gemm('N', 'N', nb, m, nb, 1.0, sq.data(), nb, cb.data(), nb, 0.0, t.data(), nb);
    gemm('T', 'N', m, m, nb, 1.0, ca.data(), nb, t.data(), nb, 0.0, pab.data(), m);
  }
  finchk(A.DoStab ? "An eigenvalue of the stability matrix" : "An excitation energy", Eig, NSt);
  std::printf(A.DoStab ? " \n Eigenvectors of the stability matrix:\n"
                       : " \n Excitation energies and oscillator strengths:\n");
  real8* v = W;
  real8* v0 = W + l;  // the vector as solved, for the records of the requested state
  // A closed shell's vector holds the alpha and the beta part over the same
  // orbitals: equal parts make a singlet, opposite ones a triplet.  An
  // unrestricted reference's parts lie over two different sets of orbitals,
  // also when their counts agree (a UHF of multiplicity 1, broken in
  // symmetry or not): comparing them says nothing of the spin, and its
  // states are "?Spin", their <S**2> printed beside them.
  const int4 sameab = A.IUHF == 0 ? 1 : 0;
  RepSym rs(A, NRoots, Eig);
  ExcSym &syma = rs.a, &symb = rs.b;
  // Labels of a subgroup of the point group (benzene's of D2h) say so.
  if (const std::string sub = syma.subgroup(); !sub.empty() && NSt > 0)
    std::printf(A.DoStab ? " Eigenvector symmetry: %s.\n" : " State symmetry: %s.\n", sub.c_str());
  for (int4 k = 0; k < NRoots; ++k) {
    fileio(2, -A.F.Vec1, l, v, wlen(k) * l);
    std::copy(v, v + l, v0);
    int4 iocc = 0, ivir = 0, spin = SpinNone;
    LASSW(6, A.PrtThr, sameab, iocc, ivir, spin, o.NOccA, o.NVirA, v);
    // An unrestricted reference's state whose alpha part is negligible (an
    // excitation of beta electrons alone) is of no spin all the same: its
    // beta part decides, and leadlab takes its leading pair from there.
    if (spin == SpinNone && A.IUHF == 1 && novb > 0) {
      int4 io = 0, iv = 0;
      LASSW(6, A.PrtThr, 0, io, iv, spin, o.NOccB, o.NVirB, v + nova);
    }
    Spins[k] = spin;
    if (k >= NSt) continue;
    std::printf(" \n");
    const real8 e = Eig[k];
    const real8 lam = std::abs(e) >= ZeroE ? A.ConvB / e : 0.0;
    const real8 ev = e * A.ConvA;
    std::string t = A.DoStab ? "Eigenvector " : "Excited State ";
    if (k + 1 < 10) t += ' ';
    if (k + 1 < 100) t += ' ';
    t += std::to_string(k + 1) + ":  ";
    if (spin == SpinSing)
      t += " Singlet";
    else if (spin == SpinTrip)
      t += " Triplet";
    else
      t += " ?Spin  ";
    t += "-";
    // A vector with no element above the threshold has no leading pair
    // and no label, but its state is reported all the same.
    std::string lab;
    leadlab(A, syma, symb, k, iocc, ivir, v, false, lab);
    if (lab.empty()) lab = "?Sym";
    if (lab.size() < 3) lab.resize(3, ' ');
    t += lab + "  ";
    char num[64];
    if (A.DoStab) {
      // The eigenvalue in hartree.
      std::snprintf(num, sizeof num, "Eigenvalue=%s%.7f", e >= 0.0 ? " " : "", e);
      t += num;
    } else {
      if (ev < 100.0) t += ' ';
      if (ev < 10.0) t += ' ';
      std::snprintf(num, sizeof num, "%.4f eV ", ev);
      t += num;
      if (lam < 1000.0) t += ' ';
      if (lam < 100.0) t += ' ';
      if (lam < 10.0) t += ' ';
      std::snprintf(num, sizeof num, "%.2f nm  f=%.4f", lam, f[k]);
      t += num;
    }
    if (A.IUHF == 1) {
      // TDHF and TDDFT: the excitation part X = ((X+Y) + (X-Y))/2 of the
      // two stored sets, as the peers take it (CISS2 normalises it).
      std::vector<real8> xs;
      if (A.DoRPA) {
        xs.resize(l);
        fileio(2, -A.F.Vec2, l, xs.data(), wlen(k) * l);
        for (wlen q = 0; q < l; ++q) xs[q] = 0.5 * (v0[q] + xs[q]);
      }
      const real8 s2 = CISS2(A.NAE, A.NBE, m, pab.data(), o.NOccA, o.NVirA, o.NOccB, o.NVirB, A.DoRPA ? xs.data() : v0);
      std::snprintf(num, sizeof num, "  <S**2>=%.3f", s2);
      t += num;
      if (A.IPrint >= 1) std::printf(" State %4d: <S**2> %19.12E\n", k + 1, s2);
    }
    std::printf(" %s\n", t.c_str());
    if (A.IUHF == 0) {
      outgw(' ', ' ', A.CoefThr, A.NAE - o.NOccA + 1, A.NAE, A.NAE + 1, A.NAE + o.NVirA, v);
    } else {
      outgw('A', 'A', A.CoefThr, A.NAE - o.NOccA + 1, A.NAE, A.NAE + 1, A.NAE + o.NVirA, v);
      outgw('B', 'B', A.CoefThr, A.NBE - o.NOccB + 1, A.NBE, A.NBE + 1, A.NBE + o.NVirB, v + nova);
    }
    // A negative root of TDHF or TDDFT is the signed square root of a
    // negative omega**2: no excitation energy at all, but the sign that the
    // reference is not a minimum of the SCF energy.
    const bool imag = A.DoRPA && e < 0.0;
    if (imag)
      std::printf(" The root of state %d is imaginary: omega**2 = %.6E hartree**2 is negative, so the SCF reference\n"
                  " is unstable (see Stability); the root is printed with the sign of omega**2.\n",
                  k + 1, -e * e);
    if (k + 1 == A.IRoot && imag) {
      StSpin = spin;
      std::printf(" This state was asked for, but its excitation energy is imaginary: no total energy, vector or\n"
                  " density is stored for it.\n");
    } else if (k + 1 == A.IRoot) {
      StSpin = spin;
      const real8 etot = e + A.ERef;
      std::printf(" This state for optimization and/or second-order correction.\n");
      // The method by its name: TDDFT on a Kohn-Sham reference (its
      // Tamm-Dancoff form without the de-excitations), else TDHF's RPA or CIS.
      const char* meth = A.DFT ? (A.DoRPA ? "TDDFT" : "TDDFT-TDA") : A.DoRPA ? "RPA" : "CIS";
      finchk(std::string("The total energy E(") + meth + ")", &etot);
      if (ipsave(0) == 0) std::printf(" Total Energy, E(%s) = %19.12E\n", meth, etot);
      uncflag(std::string("the total energy E(") + meth + ")");
      E501[24] = etot;
      E501[42] = etot;
      E501[41] = 1.0;
      E501[46] = 0.0;
      // The vector as solved, not the one the spin test cleared of its
      // small elements: later links need it normalised.
      conddf(IRwCISA, nova);
      fileio(1, -IRwCISA, nova, v0, 0);
      if (novb > 0) {
        conddf(IRwCISB, novb);
        fileio(1, -IRwCISB, novb, v0 + nova, 0);
      }
      // Its one-particle density: the SCF density plus the difference
      // density of each spin (the alpha one twice for a closed shell).
      std::vector<real8> p((A.IUHF + 1) * ntt), d(nb2), u(nb2), w(nb);
      for (int4 sp = 0; sp <= A.IUHF; ++sp) {
        const bool b = sp == 1;
        const real8* x = v0 + (b ? nova : 0);
        RhoXY(nb, b ? o.NOccB : o.NOccA, b ? o.NVirB : o.NVirA, x, x, b ? A.IMOB : A.IMOA, d.data(), u.data(),
              w.data());
        if (A.IUHF == 0)
          for (real8& z : d) z *= 2.0;
        linear(d.data(), d.data(), nb, nb);
        real8* ps = p.data() + sp * ntt;
        fileio(2, -(b ? IRwPB : IRwPA), ntt, ps, 0);
        for (wlen q = 0; q < ntt; ++q) ps[q] += d[q];
      }
      std::printf(" Copying the excited state density for this state as the 1-particle RhoCI density.\n");
      if (A.IPrint > 0) {
        ltouts(6, A.IUHF == 0 ? "  CIS Density (Total):" : "  CIS Density (Alpha):", 0, nb, p.data(), 0);
        if (A.IUHF != 0) ltouts(6, "  CIS Density (Beta):", 0, nb, p.data() + ntt, 0);
      }
      densto(6, IRwGDn, 5, -1, wlen(p.size()), p.data(), nullptr, 0);
    }
  }
  std::vector<int4> codes(2 * intowp(NRoots), 0);
  std::copy(Spins, Spins + NRoots, codes.begin());
  fileio(1, -IRwCDn, intowp(NRoots), codes.data(), 1);
}

}  // namespace mrv
