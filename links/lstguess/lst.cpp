#include "lst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coince.h"
#include "gencor.h"
#include "lstopt.h"
#include "morvane/recnums.h"
#include "morvane/zmat.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/linalg/newrap.h"
#include "util/molecule/rotxyz.h"
#include "util/molecule/subvar.h"
#include "util/molecule/ztoc.h"
#include "util/molecule/zprint.h"
#include "util/rwf/chkpnt.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"
#include "util/symm/formz.h"

namespace mrv {

LstMem lstmem(int N) {
  const long n3 = 3L * N, ntt = n3 * (n3 + 1) / 2;
  LstMem m{};
  m.ICR = 1;
  m.ICP = m.ICR + n3;
  m.IAnSav = m.ICP + n3;
  m.IRI = m.IAnSav + intowp(N);
  m.IWt = m.IRI + ntt;
  m.IDP = m.IWt + ntt;
  m.ICScr = m.IDP + n3;
  m.IRC = m.ICScr + n3;
  m.IC = m.IRC + ntt;
  m.IX = m.IC + n3 + ntt;
  m.IDF = m.IX + n3;
  m.IDDF = m.IDF + n3;
  m.IXInc = m.IDDF + n3 * n3;
  m.IEVal = m.IXInc + n3;
  m.IEVec = m.IEVal + n3;
  m.IScr1 = m.IEVec + n3 * n3;
  m.IScr2 = m.IScr1 + n3;
  m.IEnd = m.IScr2 + n3 - 1;
  return m;
}

namespace {

// What one pass works with.
struct Pass {
  LstOpt O;
  LstRec H;
  LstMem M{};
  real8* W = nullptr;
  int N = 0;
  bool HaveZ = false, HaveS = false;
  std::unique_ptr<ZMatRec> Z;
  std::unique_ptr<ZSubstRec> S;
  real8* r(long Off) const { return W + Off - 1; }
  int4* anr() const { return reinterpret_cast<int4*>(W + M.IAnSav - 1); }
};

void stamp(const std::string& Title, const Pass& A, const real8* C, real8 Fac) {
  std::printf(" %s\n", Title.c_str());
  corpr1(6, A.N, Mol.IAn, C, Fac);
}

// The structure at P into CX (the driver's IC), or the link ends.
void gen(Pass& A, real8 P) {
  bool ok = false;
  GenCor(6, A.O.IPrint, A.N, Mol.IAn, A.r(A.M.ICR), A.r(A.M.ICP), A.r(A.M.IC), P, A.r(A.M.IRI), A.r(A.M.IWt),
         A.r(A.M.IDP), A.r(A.M.ICScr), A.r(A.M.IX), A.r(A.M.IDF), A.r(A.M.IDDF), A.r(A.M.IXInc), A.r(A.M.IEVal),
         A.r(A.M.IEVec), A.r(A.M.IScr1), A.r(A.M.IScr2), A.O.Abs, ok);
  if (!ok) {
    std::printf(" GenCor failed.\n");
    lnk1e(0);
  }
}

// The values of the Z-matrix (and its variables) measured on CX.  False
// when the Z-matrix cannot describe the structure: other cards than one
// per atom (dummy centres), Z-matrix cards mixed with Cartesian ones,
// values formz cannot measure, or values that do not give CX back.
bool zfromc(Pass& A, const real8* CX) {
  ZMatRec& z = *A.Z;
  if (z.NZ != A.N) return false;
  for (int n = 0; n < z.NZ; ++n) z.IAnZ[n] = Mol.IAn[n];
  int ncart = 0;
  for (int n = 2; n <= z.NZ; ++n) ncart += z.IZ(n, 1) <= 0 ? 1 : 0;
  if (ncart == z.NZ - 1 && z.NZ > 1) {
    for (int n = 0; n < z.NZ; ++n) {
      z.BL[n] = CX[3 * n];
      z.Alpha[n] = CX[3 * n + 1];
      z.Beta[n] = CX[3 * n + 2];
    }
  } else if (ncart != 0 || !formz(z.NZ, &z.IZv[0][0], MaxZ, CX, z.BL, z.Alpha, z.Beta)) {
    return false;
  }
  if (A.HaveS)
    for (int n = 0; n < z.NZ; ++n) {
      const int4 l[3] = {z.LBl[n], z.LAlpha[n], z.LBeta[n]};
      const real8 v[3] = {z.BL[n], z.Alpha[n], z.Beta[n]};
      for (int k = 0; k < 3; ++k)
        if (l[k] != 0 && std::abs(l[k]) <= z.NVar && std::abs(l[k]) <= MaxVar)
          A.S->ZVals[std::abs(l[k]) - 1] = l[k] > 0 ? v[k] : -v[k];
    }
  // The Z-matrix must give the structure back: a variable shared by cards
  // whose values now differ, or a second angle now on the other side of
  // its plane, cannot.
  std::vector<real8> bl(z.BL, z.BL + z.NZ), al(z.Alpha, z.Alpha + z.NZ), be(z.Beta, z.Beta + z.NZ);
  if (A.HaveS) subvar(z.NZ, z.LBl, z.LAlpha, z.LBeta, z.NVar, A.S->ZVals, bl.data(), al.data(), be.data());
  std::vector<int4> ian(z.NZ);
  std::vector<real8> c(3 * static_cast<std::size_t>(z.NZ));
  int nat = 0;
  if (ztoc(z.NZ, z.IAnZ, &z.IZv[0][0], MaxZ, bl.data(), al.data(), be.data(), false, nat, ian.data(), c.data()) ||
      nat != A.N)
    return false;
  auto d = [](const real8* X, int i, int j) {
    return std::sqrt((X[3 * i] - X[3 * j]) * (X[3 * i] - X[3 * j]) +
                     (X[3 * i + 1] - X[3 * j + 1]) * (X[3 * i + 1] - X[3 * j + 1]) +
                     (X[3 * i + 2] - X[3 * j + 2]) * (X[3 * i + 2] - X[3 * j + 2]));
  };
  for (int i = 1; i < A.N; ++i)
    for (int j = 0; j < i; ++j)
      if (std::fabs(d(c.data(), i, j) - d(CX, i, j)) > 1.0e-6) return false;
  return true;
}

// The final structure of a scan point or of the search: the Z-matrix from
// CX (when there is one), printed with the coordinates, and written back.
void final(Pass& A, bool Tangent) {
  const real8* cx = A.r(A.M.IC);
  const bool ok = !A.HaveZ || zfromc(A, cx);
  std::printf(" Final computed structure:\n");
  if (A.HaveZ && ok) zprint(*A.Z, *A.S, PhyCon(1));
  corpr1(6, A.N, Mol.IAn, cx, PhyCon(1));
  if (Tangent) {
    std::printf(" LST reaction coordinate:\n");
    corpr1(6, A.N, Mol.IAn, A.r(A.M.IDP), 1.0);
  }
  if (!ok) {
    std::printf(" The requested z-matrix is incompatable with the computed coordinates.\n");
    lnk1e(0);
  }
  if (A.HaveZ) xwrite(IRwZ, A.Z.get(), LenZ);
  if (A.HaveS) xwrite(IRwZS, A.S.get(), LenS);
}

// Record 587 with this pass's header and saved arrays, CX into /Mol/
// (not on the reactant pass), and on to the next energy.
[[noreturn]] void store(Pass& A, bool ToMol) {
  if (ToMol) std::copy(A.r(A.M.IC), A.r(A.M.IC) + 3 * A.N, &Mol.C[0][0]);
  const wlen len = LstHdr + A.M.IRI - 1;
  if (itqry(IRwLST) != len) {
    fileio(5, IRwLST, 0L, nullptr, 0);
    fileio(0, IRwLST, len, nullptr, 0);
  }
  fileio(1, -IRwLST, LstHdr, &A.H, 0);
  fileio(1, -IRwLST, A.M.IRI - 1, A.W, LstHdr);
  chainx(0);
}

// The end of the search or the scan: the checkpoint file gets the path's
// records and /Mol/ as the link leaves it, the structure of its final
// print (the guess, or the scan's last point), which the Z-matrix written
// beside it describes.  The SCF before this pass stored the structure of
// the last trial there, which a later Geom=CheckPoint or chkformat would
// otherwise take.
[[noreturn]] void done() {
  chkpnt(0);
  const int unit = Munit(9);
  if (unit > 0 && jobisopen(unit)) xwrite(filnum(IRwMol, unit), &Mol, MolWords);
  chainx(1);
}

void allocp(const LstMem& M) {
  auto f = [](const char* n, long v) { std::printf("%8s=%7ld", n, v); };
  std::printf(" Allocation:\n");
  f("ICR", M.ICR), f("ICP", M.ICP), f("IAnSav", M.IAnSav), std::printf("\n");
  f("IRI", M.IRI), f("IWt", M.IWt), f("IDP", M.IDP), f("ICScr", M.ICScr), std::printf("\n");
  f("IRC", M.IRC), f("IC", M.IC), f("IX", M.IX), f("IDF", M.IDF), std::printf("\n");
  f("IDDF", M.IDDF), f("IXInc", M.IXInc), f("IEVal", M.IEVal), f("IEVec", M.IEVec), std::printf("\n");
  f("IScr1", M.IScr1), f("IScr2", M.IScr2), f("IEnd", M.IEnd), std::printf("\n");
}

// The first pass of a search: the record begun, no symmetry from here on,
// the pass limit of the link's route entry.
[[noreturn]] void first(const LstOpt& O) {
  ilsw(1, 26, 1);
  LstRec h;
  h.Step = -2;
  h.State = 1;
  xwrite(IRwLST, &h, LstHdr);
  if (O.Scan)
    std::printf(" Scan the linear synchronous transit pathway.\n");
  else
    std::printf(" Guess transition structure using the linear synchronous transit pathway.\n");
  std::vector<RouteEntry> r;
  int cur = 0;
  if (getrte(r, cur) && cur > 0) rtelim(static_cast<int4>(lstruns(O.MaxStep)));
  chainx(0);
}

// State 1: the reactant's energy and coordinates; the product, which link
// 101 read after it, becomes the molecule for the next energy.
[[noreturn]] void reactant(Pass& A, real8 E) {
  A.H.ER = E;
  std::copy(&Mol.C[0][0], &Mol.C[0][0] + 3 * A.N, A.r(A.M.ICR));
  std::copy(Mol.IAn, Mol.IAn + A.N, A.anr());
  A.H.State = 2;
  std::printf(" Recover reactant geometry.  Energy = %15.8f\n", E);
  if (A.O.IPrint > 2) corpr1(6, A.N, Mol.IAn, A.r(A.M.ICR), PhyCon(1));
  if (itqry(IRwLSP) != MolWords)
    mrverr(
        "There is no product structure (internal file 588): link 101 reads it after the reactant when the "
        "route asks for the linear synchronous transit (route keyword LST).");
  xread(IRwLSP, &Mol, MolWords);
  store(A, false);
}

void scan(Pass& A, const real8* E);

// kcal/mol per hartree.
real8 kcalh() { return PhyCon(5) * PhyCon(8) / (1000.0 * PhyCon(6)); }

// A point of the scan, path parameter P and energy E, added to the list
// that the summary at its end prints (IRwLSS, two words a point).
void scanpt(real8 P, real8 E) {
  const wlen n = std::max<wlen>(itqry(IRwLSS), 0);
  std::vector<real8> v(n + 2);
  if (n > 0) xread(IRwLSS, v.data(), n);
  v[n] = P;
  v[n + 1] = E;
  xwrite(IRwLSS, v.data(), n + 2);
}

// The summary of the scan: the reactant, each point and the product, their
// energies and those relative to the reactant's.
void scansum(const LstRec& H) {
  std::vector<real8> v(std::max<wlen>(itqry(IRwLSS), 0));
  if (!v.empty()) xread(IRwLSS, v.data(), static_cast<wlen>(v.size()));
  std::printf(" Summary of the scan of the linear synchronous transit path (p = 0 the reactant, 1 the product):\n");
  std::printf("      Point        p      Energy (hartree)   E - E(reactant) (kcal/mol)\n");
  auto row = [&](const std::string& Name, real8 P, real8 E) {
    std::printf(" %10s %8.4f %21.10f %18.4f\n", Name.c_str(), P, E, (E - H.ER) * kcalh());
  };
  row("reactant", 0.0, H.ER);
  for (std::size_t k = 0; k + 1 < v.size(); k += 2) row(std::to_string(k / 2 + 1), v[k], v[k + 1]);
  row("product", 1.0, H.EP);
  uncstep("the scan");
}

// State 2: the product's energy and coordinates, the atoms paired and both
// ends turned into the frame of the path; the first trial or scan point.
[[noreturn]] void product(Pass& A, real8 E) {
  A.H.EP = E;
  real8* cp = A.r(A.M.ICP);
  std::copy(&Mol.C[0][0], &Mol.C[0][0] + 3 * A.N, cp);
  std::vector<int4> rp(A.N), pr(A.N);
  // One level more, short of the largest, which would wrap.
  Coince(6, std::min(A.O.IPrint, 2147483646) + 1, PhyCon(1), A.N, A.O.Map, Mol.IAn, cp, A.anr(), A.r(A.M.ICR),
         A.r(A.M.ICScr), rp.data(), pr.data());
  // A re-ordering list read from the input is consumed for the links after.
  if (A.O.Map == 2) Info(2) = static_cast<int4>(inpcnt());
  for (int i = A.N - 1; i >= 0; --i)
    for (int u = 0; u < 3; ++u) cp[3 * i + u] -= cp[u];
  lstfrm(6, 0, A.N, Mol.IAn, cp);
  std::printf(" Recover  product geometry.  Energy = %15.8f\n", E);
  if (A.O.IPrint > 2) corpr1(6, A.N, Mol.IAn, cp, PhyCon(1));
  A.H.P[0] = 0.0;
  if (A.O.Scan) {
    A.H.State = 4;
    if (itqry(IRwLSS) > 0) fileio(5, IRwLSS, 0L, nullptr, 0);  // the points of an earlier scan
    scan(A, nullptr);
  }
  A.H.State = 3;
  A.H.E[0] = A.H.ER;
  A.H.P[0] = 0.0;
  A.H.E[2] = A.H.EP;
  A.H.P[2] = 1.0;
  const real8 de = (A.H.EP - A.H.ER) * kcalh();
  A.H.P[1] = lstp0(de);
  std::printf(" Delta E = %8.2f KCal/Mole.  LST max guess: %6.3f\n", de, A.H.P[1]);
  gen(A, A.H.P[1]);
  stamp("New coordinates:", A, A.r(A.M.IC), PhyCon(1));
  store(A, true);
}

// State 3: a trial energy; the parabola through the three best points.
[[noreturn]] void trial(Pass& A, real8 E) {
  LstRec& h = A.H;
  h.E[3] = E;
  if (h.Step <= 1)
    h.E[1] = E;
  else
    lstfit(h.P, h.E, h.P[3], h.E[3]);
  if (A.O.IPrint > 0) {
    std::printf(" Fit a quadratic to %15.6f%15.6f%15.6f\n", h.P[0], h.P[1], h.P[2]);
    std::printf("           energies %15.8f%15.8f%15.8f\n", h.E[0], h.E[1], h.E[2]);
  }
  real8 pm = 0.0, em = 0.0;
  const int flag = quad(h.P, h.E, pm, em);
  std::printf(" Step number%3d Quadratic interpolation: %6.3f%14.8f\n", h.Step, pm, em);
  if (flag != 1) {
    std::printf("\n A mimimum has been detected on the LST pathway.\n");
    lnk1e(0);
  }
  if (pm <= 0.0 || pm >= 1.0) {
    std::printf("\n Quadratic interpolation out of range.\n");
    lnk1e(0);
  }
  if (std::fabs(pm - h.P[1]) >= 0.01) {
    if (h.Step >= A.O.MaxStep) {
      std::printf(" Maximum number of steps exceeded.\n");
      lnk1e(0);
    }
    gen(A, pm);
    stamp("New coordinates:", A, A.r(A.M.IC), PhyCon(1));
    h.P[3] = pm;
    store(A, true);
  }
  std::printf(" LST path maximum found.\n");
  uncstep("the LST path maximum");
  gen(A, pm);
  final(A, true);
  std::copy(A.r(A.M.IC), A.r(A.M.IC) + 3 * A.N, &Mol.C[0][0]);
  // The tangent of the path at the maximum, by central differences.
  std::vector<real8> up(3 * A.N);
  gen(A, pm + 0.01);
  std::copy(A.r(A.M.IC), A.r(A.M.IC) + 3 * A.N, up.begin());
  gen(A, pm - 0.01);
  for (int i = 0; i < 3 * A.N; ++i) up[i] = (up[i] - A.r(A.M.IC)[i]) * 50.0;
  stamp("numerical deriv:", A, up.data(), 1.0);
  done();
}

// State 4: the energy E of the point just computed (none before the first),
// then the next point of the scan, or its end with the summary.
void scan(Pass& A, const real8* E) {
  LstRec& h = A.H;
  if (E) scanpt(h.P[0], *E);
  if (h.Step >= A.O.MaxStep) {
    std::printf(" Scan completed.\n");
    scansum(h);
    done();
  }
  h.P[0] += 1.0 / (A.O.MaxStep + 1);
  std::printf(" LST scan with path parameter: %4.1f\n", h.P[0]);
  gen(A, h.P[0]);
  final(A, false);
  store(A, true);
}

}  // namespace

void lst(real8* W) {
  drum();
  int4 sw21 = 0;
  ilsw(2, 21, sw21);
  Pass a;
  a.O = lstopt(IOp, sw21);
  const bool have = itqry(IRwLST) > 0;
  if (a.O.New && !have) first(a.O);
  if (!have)
    mrverr(
        "There is no linear synchronous transit to continue: internal file 587 is missing (route keyword LST "
        "begins one).");
  if (a.O.Chk == 1) chkpnt(1);
  if (a.O.Chk == 0) chkpnt(0);
  if (itqry(IRwEn) < 47)
    mrverr(
        "The linear synchronous transit needs the energy of the structure it left (internal file 501, word "
        "43), and no link of the route computed it.");
  real8 en[47] = {};
  xread(IRwEn, en, 47);
  const real8 e = en[42];
  a.HaveZ = itqry(IRwZ) > 0;
  a.HaveS = a.HaveZ && itqry(IRwZS) > 0;
  if (a.HaveZ) {
    a.Z = std::make_unique<ZMatRec>();
    xread(IRwZ, a.Z.get(), LenZ);
  }
  a.S = std::make_unique<ZSubstRec>();
  if (a.HaveS) xread(IRwZS, a.S.get(), LenS);
  xread(IRwLST, &a.H, LstHdr);
  a.H.Step += 1;
  a.N = Mol.NAtoms;
  if (a.N < 1) mrverr("The linear synchronous transit has no atoms to work on (/Mol/ is empty).");
  a.M = lstmem(a.N);
  if (a.O.IPrint > 0) allocp(a.M);
  long got = 0;
  GetSCM(a.M.IEnd, W, got, "LST2  ", 0);
  a.W = W;
  std::fill(W, W + a.M.IEnd, 0.0);
  const wlen len = itqry(IRwLST);
  if (len > LstHdr) {
    if (len != LstHdr + a.M.IRI - 1)
      mrverr("The structure has " + std::to_string(a.N) +
             " atoms, and the linear synchronous transit of internal file 587 was begun with another number (" +
             std::to_string(len) + " words; " + std::to_string(LstHdr + a.M.IRI - 1) + " expected).");
    fileio(2, -IRwLST, a.M.IRI - 1, W, LstHdr);
  }
  switch (a.H.State) {
    case 1:
      reactant(a, e);
    case 2:
      product(a, e);
    case 3:
      trial(a, e);
    case 4:
      scan(a, &e);
      break;
    default:
      lnk1e(0);
  }
}

}  // namespace mrv
