#include "oniom.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "gridpt.h"
#include "laysys.h"
#include "lnkprj.h"
#include "morvane/recnums.h"
#include "onopt.h"
#include "prined.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/base/finchk.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/molecule/deffcs.h"
#include "util/molecule/elements.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/chkpnt.h"
#include "util/rwf/getbmv.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

namespace mrv {

namespace {

std::string sym2(int Z) {
  std::string s(elsym(Z));
  s.resize(2, ' ');
  return s;
}

// The atoms of the system of layer K (Mol as MkLayer made it from the
// real system, whose atomic numbers are RealIAn): each with its number in
// the real system, and a link atom with the atom it stands in for and its
// partner.  The atoms of the layers outside the system stay in the
// molecule as point charges (of zero without embedding): they are
// counted, not listed.
void prlay(int K, bool Embed, const std::vector<int4>& RealIAn, const LayDat& L) {
  const int nat = Mol.NAtoms;
  std::vector<int4> map(nat, 0);
  LnkMap(nat, L.Layer.data(), L.IAnMod.data(), L.LiAtom.data(), K, map.data());
  int in = 0, links = 0;
  for (int i = 0; i < nat; ++i)
    if (Mol.IAtTyp[i] != PtChg) ++in, links += map[i] != 0;
  std::printf(" ONIOM: the system of layer %d: %d atoms (%d of the real system, %d link atom%s); the other %d are "
              "point charges%s.  In Angstrom:\n",
              K, in, in - links, links, links == 1 ? "" : "s", nat - in, Embed ? "" : " of zero");
  std::printf("  Center  Element          X           Y           Z\n");
  for (int i = 0; i < nat; ++i) {
    if (Mol.IAtTyp[i] == PtChg) continue;
    std::string line = "  " + fmtI(i + 1, 6) + "     " + sym2(Mol.IAn[i]) + "    ";
    for (int a = 0; a < 3; ++a) line += fmtF(Mol.C[i][a] * PhyCon(1), 12, 6);
    if (map[i] != 0)
      line += "   link atom for " + std::string(elsym(RealIAn[i])) + " " + std::to_string(i + 1) + ", bonded to " +
              std::string(elsym(RealIAn[map[i] - 1])) + " " + std::to_string(map[i]);
    std::printf("%s\n", line.c_str());
  }
}

template <class T>
void prarr(const char* Label, const T* A, long N) {
  std::printf(" %s", Label);
  for (long k = 0; k < N; ++k) {
    if (k > 0 && k % 10 == 0) std::printf("\n       ");
    if constexpr (std::is_integral_v<T>)
      std::printf("%8d", static_cast<int>(A[k]));
    else
      std::printf("%12.6f", static_cast<double>(A[k]));
  }
  std::printf("\n");
}

void prcoor(const char* Title) {
  std::printf(" %s\n", Title);
  for (int i = 0; i < Mol.NAtoms; ++i)
    std::printf(" %5d %4d %4d %14.6f %14.6f %14.6f\n", i + 1, Mol.IAn[i], Mol.IAtTyp[i], Mol.C[i][0] * PhyCon(1),
                Mol.C[i][1] * PhyCon(1), Mol.C[i][2] * PhyCon(1));
}

// The grid points of the combination: lengths of their records and reads of
// their parts (501, 584, 585, 619 in that order after the lengths).
struct Grid {
  int4 len[10][NGrdRec] = {};
  void need(int K) { gplens(K, len[K]); }
  wlen off(int K, int Part) const {
    wlen o = intowp(NGrdRec);
    for (int p = 0; p < Part; ++p) o += len[K][p];
    return o;
  }
  // N words of part Part (0 501, 1 584, 2 585, 3 619) of grid point K from
  // word Skip of that part; ends the link when the grid point holds fewer.
  void get(int K, int Part, wlen Skip, wlen N, real8* V, const char* What) const {
    if (len[K][Part] < Skip + N)
      mrverr("Grid point " + std::to_string(K) + " (file " + std::to_string(IRwLay + K) + ") holds no " + What +
             ": the layer calculation saved there did not compute it.");
    fileio(2, -(IRwLay + K), N, V, off(K, Part) + Skip);
  }
};

void sub(std::vector<real8>& A, const std::vector<real8>& X, const std::vector<real8>& Y) {
  for (std::size_t k = 0; k < A.size(); ++k) A[k] = X[k] - Y[k];
}

void add(std::vector<real8>& A, const std::vector<real8>& X) {
  for (std::size_t k = 0; k < A.size(); ++k) A[k] += X[k];
}

// What grid point K of a model of NLayer layers holds: a level on a layer's
// system (docs/oniom.md gives the order).
const char* gpname(int NLayer, int K) {
  static const char* const two[] = {"low level on the model system", "high level on the model system",
                                    "low level on the real system"};
  static const char* const three[] = {"low level on the model system",           "medium level on the model system",
                                      "low level on the intermediate system",    "high level on the model system",
                                      "medium level on the intermediate system", "low level on the real system"};
  return NLayer == 2 ? two[K - 1] : three[K - 1];
}

// The energy of the layered model into word 43 of E501, and into word 46
// the mark of an SCF that did not converge when any grid point's energy
// rests on one: the combination is no result then either.
void energy(const OnOpt& O, const Grid& G, real8* E501) {
  std::printf(" ONIOM: calculating energy.\n");
  real8 e[7] = {};
  const int ng = 3 * O.NLayer - 3;
  for (int k = 1; k <= ng; ++k) G.get(k, 0, 42, 1, &e[k], "energy");
  real8 etot = 0.0;
  if (O.NLayer == 2) {
    etot = e[3] - e[1] + e[2];
    std::printf(" E123=%s%s%s\n", fmtF(e[1], 20, 12).c_str(), fmtF(e[2], 20, 12).c_str(), fmtF(e[3], 20, 12).c_str());
  } else {
    etot = e[6] - e[3] + e[5] - e[2] + e[4];
    const real8 eint = e[1] - e[2] - e[3] + e[5];
    std::printf(" E23456=%s%s%s\n", fmtF(e[2], 20, 12).c_str(), fmtF(e[3], 20, 12).c_str(), fmtF(e[4], 20, 12).c_str());
    std::printf("        %s%s\n", fmtF(e[5], 20, 12).c_str(), fmtF(e[6], 20, 12).c_str());
    std::printf(" EInt=%s\n", fmtF(eint, 20, 12).c_str());
  }
  // Each grid point's energy by what it is.
  for (int k = 1; k <= ng; ++k)
    std::printf(" ONIOM: E%d =%s hartree, the %s\n", k, fmtF(e[k], 20, 12).c_str(), gpname(O.NLayer, k));
  finchk("The ONIOM extrapolated energy", &etot);
  std::printf(" ONIOM: extrapolated energy = %s\n", fmtF(etot, 20, 12).c_str());
  uncstep("the extrapolated energy");
  E501[42] = etot;
  real8 failed = 0.0;
  for (int k = 1; k <= ng; ++k) {
    real8 f = 0.0;
    if (G.len[k][0] >= 46) G.get(k, 0, 45, 1, &f, "energy");
    if (f != 0.0) failed = 1.0;
  }
  E501[45] = failed;
}

// The frequency scale factors of the levels: the defaults of IOp(54), or a
// line of the input.
void scales(const OnOpt& O, real8* S) {
  for (int k = 0; k < 3; ++k) S[k] = deffcs(O.Fcs[k]);
  if (!O.ReadFcs) return;
  ffset(IOp(34));
  if (ffread() != 0) mrverr("End of file reading frequency scale factors");
  S[0] = rffget(0, 0.0);
  S[1] = rffget(0, 0.0);
  if (O.NLayer == 3) S[2] = rffget(0, 0.0);
  std::printf(" ONIOM: freq. scale factors=");
  for (int k = 0; k < O.NLayer; ++k) std::printf("%s", fmtF(S[k], 20, 12).c_str());
  std::printf("\n");
}

void derivs(const OnOpt& O, Grid& G, const LayDat& L) {
  const int nat = Mol.NAtoms;
  const long n3 = 3L * nat, nt = n3 * (n3 + 1) / 2;
  const int ng = 3 * O.NLayer - 3;
  for (int k = 1; k <= ng; ++k) G.need(k);
  std::vector<int4> map1(nat), map2(nat);
  LnkMap(nat, L.Layer.data(), L.IAnMod.data(), L.LiAtom.data(), 1, map1.data());
  if (O.NLayer == 3) LnkMap(nat, L.Layer.data(), L.IAnMod.data(), L.LiAtom.data(), 2, map2.data());
  const real8* g = L.Distan.data();

  // A grid point's part as a vector.
  auto part = [&](int K, int Part, long N, const char* What) {
    std::vector<real8> v(N);
    G.get(K, Part, 0, N, v.data(), What);
    return v;
  };

  // Each kind of result is combined when the real system's grid point
  // holds it (a Polar job's levels compute no gradient or force
  // constants); then every grid point must hold it.
  const int last = ng;
  if (G.len[last][1] > 0) {
    std::printf(" ONIOM: calculating first derivatives.\n");
    std::vector<real8> a(n3), d(n3), w(n3);
    const char* what = "gradient";
    if (O.NLayer == 2) {
      sub(a, part(2, 1, n3, what), part(1, 1, n3, what));
      PrjGrd(-1, -1, nat, map1.data(), g, a.data(), w.data());
      add(a, part(3, 1, n3, what));
    } else {
      sub(a, part(4, 1, n3, what), part(2, 1, n3, what));
      PrjGrd(-1, -1, nat, map1.data(), g, a.data(), w.data());
      sub(d, part(5, 1, n3, what), part(3, 1, n3, what));
      PrjGrd(-1, -1, nat, map2.data(), g, d.data(), w.data());
      add(a, d);
      add(a, part(6, 1, n3, what));
    }
    xwrite(IRwFrc, a.data(), n3);
  }
  if (O.Step < 6) return;

  if (G.len[last][2] > 0) {
    std::printf(" ONIOM: calculating second derivatives.\n");
    real8 s[3];
    scales(O, s);
    const char* what = "force constants";
    std::vector<real8> a(nt), t(nt);
    auto comb = [&](int Hi, real8 SHi, int Lo, real8 SLo) {
      const std::vector<real8> h = part(Hi, 2, nt, what), l = part(Lo, 2, nt, what);
      for (long k = 0; k < nt; ++k) a[k] = SHi * SHi * h[k] - SLo * SLo * l[k];
    };
    auto plus = [&](int K, real8 S) {
      const std::vector<real8> h = part(K, 2, nt, what);
      for (long k = 0; k < nt; ++k) a[k] += S * S * h[k];
    };
    if (O.NLayer == 2) {
      comb(2, s[0], 1, s[1]);
      PrjHes(nat, map1.data(), g, a.data(), t.data());
      plus(3, s[1]);
      xwrite(IRwFC, a.data(), nt);
    } else {
      comb(4, s[0], 2, s[1]);
      PrjHes(nat, map1.data(), g, a.data(), t.data());
      plus(6, s[2]);
      std::vector<real8> first = a;
      comb(5, s[1], 3, s[2]);
      PrjHes(nat, map2.data(), g, a.data(), t.data());
      add(a, first);
      xwrite(IRwFC, a.data(), nt);
    }
  }

  // Electric properties.
  const int ref = O.NLayer == 2 ? 1 : 3;
  const long lp = G.len[3][3];
  if (lp < 2 || G.len[last][3] <= 0) return;
  const char* what = "electric properties";
  std::vector<real8> p(lp), q(lp), v(n3), w(n3);
  auto words = [&](int K) {
    std::vector<real8> x = part(K, 3, lp, what);
    int4 f = 0, sec = 0;
    bnupak(x.data(), f, sec);
    return std::pair{x, std::pair{f, sec}};
  };
  auto diff = [&](std::vector<real8>& R, int Hi, int Lo, const std::vector<int4>& Map) {
    const auto [h, fh] = words(Hi);
    const auto [l, fl] = words(Lo);
    for (long k = 1; k < lp; ++k) R[k] = h[k] - l[k];
    PrjPrp(nat, Map.data(), g, R.data(), lp, v.data(), w.data());
  };
  int4 flags = 0;
  if (O.NLayer == 2) {
    diff(p, 2, 1, map1);
    const auto [r, fr] = words(3);
    for (long k = 1; k < lp; ++k) p[k] += r[k];
    flags = words(2).second.first & words(1).second.first;
  } else {
    diff(p, 4, 2, map1);
    diff(q, 5, 3, map2);
    const auto [r, fr] = words(6);
    for (long k = 1; k < lp; ++k) p[k] += r[k] + q[k];
    flags = words(2).second.first & words(4).second.first & words(3).second.first;
  }
  bnpack(flags, words(ref).second.second, p.data());
  const long lout = G.len[last][3];
  p.resize(std::max(lout, lp), 0.0);
  xwrite(IRwPrp, p.data(), lout);
  prined(p.data(), n3);
}

// The layered model's files in the checkpoint file (/Munit/ word 9), so
// that a later job can combine them again: mode 0 copies the real system
// (684) and the grid points there, mode 1 copies back those the checkpoint
// file holds.  Nothing when no checkpoint file is open.
void onichk(int Mode) {
  const int unit = Munit(9);
  if (unit <= 0 || !jobisopen(unit)) return;
  for (int f = IRwLay + 1; f <= IRwOnR; ++f) {
    const int from = Mode == 0 ? f : filnum(f, unit), to = Mode == 0 ? filnum(f, unit) : f;
    if (itqry(from) > 0) cpyfil(from, to, nullptr, 0);
  }
}

}  // namespace

void Oniom(real8*) {
  drum();
  const OnOpt o = onopt(IOp);
  const int nat = Mol.NAtoms;
  const bool combine = o.NLayer == 2 || o.NLayer == 3;
  int4 lens[NGrdRec];

  if (o.Restart) {
    std::printf(" ONIOM:  restart.\n");
    onichk(1);
    if (combine) {
      for (int k = 1; k <= 3 * o.NLayer - 3; ++k)
        if (itqry(IRwLay + k) <= 0)
          mrverr("Grid point " + std::to_string(k) + " of the layered model is neither in the read-write file nor " +
                 "in the checkpoint file: the job that computed the layers stopped before it.");
      GridPt(2, 3 * o.NLayer - 3, lens);
    }
  }

  std::vector<real8> e501(47, 0.0);
  if (const wlen l = itqry(IRwEn); l > 0) fileio(2, -IRwEn, std::min<wlen>(l, 47), e501.data(), 0);
  const bool has511 = itqry(IRwGrd) > 0;
  real8 e511 = 0.0;
  if (has511) fileio(2, -IRwGrd, 1, &e511, 0);

  LayDat L(nat);
  getbmv(IRwESP, 1, nat, L.ESPChg.data());
  rdwron(2, IRwLay, nat, L.IChOni, L.MulOni, L.Layer.data(), L.IAnMod.data(), L.IAtMod.data(), L.LiAtom.data(),
         L.ACMod.data(), L.Distan.data());

  if (o.Assign) {
    AsnLnk(nat, L.Layer.data(), Mol.IAn, L.IAnMod.data(), &Mol.C[0][0], L.LiAtom.data(), L.Distan.data());
    for (int i = 0; i < nat; ++i) {
      if (L.IAnMod[i] == 0) continue;
      const int p = L.LiAtom[i];
      std::printf(" ONIOM: Cut between %s/%s%s and %s%s factor=%s\n", sym2(Mol.IAn[i]).c_str(),
                  sym2(L.IAnMod[i]).c_str(), fmtI(i + 1, 6).c_str(), sym2(Mol.IAn[p - 1]).c_str(), fmtI(p, 6).c_str(),
                  fmtF(L.Distan[i], 10, 6).c_str());
    }
    rdwron(1, IRwLay, nat, L.IChOni, L.MulOni, L.Layer.data(), L.IAnMod.data(), L.IAtMod.data(), L.LiAtom.data(),
           L.ACMod.data(), L.Distan.data());
  }

  if (o.IPrint > 0) {
    std::printf(" NAtoms=%6d ICharg=%4d Multip=%3d NAE=%6d NBE=%6d NE=%6d NBasis=%7d\n", nat, Mol.ICharg, Mol.Multip,
                Mol.NAE, Mol.NBE, Mol.NE, Mol.NBasis);
    prarr("   IAn", Mol.IAn, nat);
    prarr("AtmChg", Mol.AtmChg, nat);
    prarr("C:", &Mol.C[0][0], 3L * nat);
    prarr("IAtTyp", Mol.IAtTyp, nat);
    prarr("IChOni", L.IChOni, MaxLay);
    prarr("MulOni", L.MulOni, MaxLay);
    prarr(" Layer", L.Layer.data(), nat);
    prarr("IAnMod", L.IAnMod.data(), nat);
    prarr("IAtMod", L.IAtMod.data(), nat);
    prarr(" ACMod", L.ACMod.data(), nat);
    prarr("LiAtom", L.LiAtom.data(), nat);
    prarr("Distan", L.Distan.data(), nat);
    prarr("ESPChg", L.ESPChg.data(), nat);
  }

  // The real system: kept in 684 by the first run, reloaded at every run.
  if (o.Save == 9) cpyfil(IRwMol, IRwOnR, nullptr, 0);
  const wlen lr = itqry(IRwOnR);
  if (lr <= 0 || lr > MolWords)
    mrverr("The real system of the layered model (file " + std::to_string(IRwOnR) +
           ") is missing: the first run of link 120 keeps it (IOp(53) tens digit 9).");
  xread(IRwOnR, &Mol, lr);

  if (o.Step >= 1 && o.Step <= o.NLayer) {
    std::printf(" ONIOM: generating new system at layer%s\n", fmtI(o.Step, 2).c_str());
    const std::vector<int4> real(Mol.IAn, Mol.IAn + Mol.NAtoms);
    MkLayer(o.Step, o.Embed, Mol, L);
    prlay(o.Step, o.Embed, real, L);
  }

  if (o.Save > 0) {
    GridPt(1, o.Save, lens);
    std::printf(" ONIOM: saving gridpoint%s\n", fmtI(o.Save, 2).c_str());
    onichk(0);
  }
  // The calculation on the system just made is the next grid point (the
  // first run saves 9 before grid point 1): the results it prints, an SCF
  // energy or a polarizability, are that level's on that system.
  if (combine && o.Step >= 1 && o.Step <= o.NLayer && o.Save > 0) {
    const int next = o.Save == 9 ? 1 : o.Save + 1;
    if (next <= 3 * o.NLayer - 3)
      std::printf(" ONIOM: grid point %d is computed next: the %s.\n", next, gpname(o.NLayer, next));
  }
  if (o.Restore > 0) {
    GridPt(2, o.Restore, lens);
    std::printf(" ONIOM: restoring gridpoint%s\n", fmtI(o.Restore, 2).c_str());
  }
  // The calculation of the new system starts without the gradient, force
  // constants and electric properties of the one before (saved above):
  // link 1014 adds its polarizability to what 619 holds, and a record the
  // new calculation does not write would otherwise be saved again as its.
  if (o.Step >= 1 && o.Step <= o.NLayer)
    for (int r : {IRwFrc, IRwFC, IRwPrp})
      if (itqry(r) > 0) fileio(5, r, 0, nullptr, 0);

  if (combine && o.Step >= 4) {
    Grid g;
    for (int k = 1; k <= 3 * o.NLayer - 3; ++k) g.need(k);
    energy(o, g, e501.data());
    e511 = e501[42];
    if (o.Step >= 5) derivs(o, g, L);
  }

  xwrite(IRwEn, e501.data(), 47);
  // The combination's energy record on the checkpoint file too, in place of
  // that of the last layer calculation's SCF (the low level on the real
  // system): the formatted checkpoint file's energy is then the
  // extrapolated one, which belongs to the extrapolated gradient that link
  // 716 keeps there.
  // Its method there is the layered model's, not that SCF's (but for an
  // SCF that did not converge, word 46, which the refusal to format it
  // names).
  if (combine && o.Step >= 4 && tochk(IRwEn) && e501[45] == 0.0) chkmeth("ONIOM");
  if (has511) fileio(1, -IRwGrd, 1, &e511, 0);
  if (o.IPrint > 0) prcoor("At end of L120:");
  chainx(0);
}

}  // namespace mrv
