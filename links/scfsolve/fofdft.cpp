/*
 * Computes the exchange-correlation part of the Kohn-Sham Fock matrices and writes the
 * functional's description for the log. fofdft builds a matrix T that takes the N basis functions
 * to the NB6 Cartesian components. tocart uses T to bring the packed densities to square Cartesian
 * form, CalDSu integrates the functional on the grid, and addpur adds the returned potential
 * matrices back into the packed Fock matrices. The shell layout comes from the shared basis record
 * B and the atoms from Mol. dftset only formats text from the functional's libxc components and
 * the grid code.
 */
#include "fofdft.h"

#include <cctype>

#include <cstdio>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/dft/caldblk.h"
#include "util/dft/getdft.h"
#include "util/grid/molgrd.h"

namespace mrv {

namespace {

// T (N x NB6): basis function i as T(i, c) times Cartesian component c.
std::vector<real8> cartmp(int4 N, int4 IPurD, int4 IPurF, int NB6) {
  std::vector<real8> t(static_cast<size_t>(N) * NB6, 0.0);
  for (int s = 1; s <= B.NShell; ++s) {
    const int l = B.ShellT(s), nc = (l + 1) * (l + 2) / 2;
    // Both starts come from B.AOS and are made 0-based: the function start at entry s, the
    // Cartesian start MaxShl entries later.
    const int f = B.AOS(s) - 1, c = B.AOS(MaxShl + s) - 1;
    // Only d and f shells can be pure, and only when their option is 0. A pure shell has 2l+1
    // functions against nc Cartesian components: 5 against 6 for d, 7 against 10 for f.
    const bool pure = (l == 2 && IPurD == 0) || (l == 3 && IPurF == 0);
    if (!pure) {
      // A Cartesian shell maps one to one: function f+k is component c+k with weight 1.
      for (int k = 0; k < nc; ++k) t[static_cast<size_t>(f + k) * NB6 + c + k] = 1.0;
      continue;
    }
    const real8* p = purtab(l);
    // purtab(l) is read with nc entries per pure function, so row n of the block takes entries
    // n*nc through n*nc+nc-1.
    for (int n = 0; n < 2 * l + 1; ++n)
      for (int m = 0; m < nc; ++m) t[static_cast<size_t>(f + n) * NB6 + c + m] = p[m + nc * n];
  }
  return t;
}

// Packed P (order N) to the square Cartesian T^T P T.
std::vector<real8> tocart(const std::vector<real8>& T, int4 N, int NB6, const real8* P) {
  std::vector<real8> sq(static_cast<size_t>(N) * N), w(static_cast<size_t>(N) * NB6, 0.0),
      r(static_cast<size_t>(NB6) * NB6, 0.0);
  for (int i = 0, k = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j, ++k) sq[i * N + j] = sq[j * N + i] = P[k];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      const real8 p = sq[i * N + j];
      // A zero element skips its whole row of work. The first product is w = P T, and r = T^T w
      // follows.
      if (p == 0.0) continue;
      for (int b = 0; b < NB6; ++b) w[static_cast<size_t>(i) * NB6 + b] += p * T[static_cast<size_t>(j) * NB6 + b];
    }
  for (int i = 0; i < N; ++i)
    for (int a = 0; a < NB6; ++a) {
      const real8 t = T[static_cast<size_t>(i) * NB6 + a];
      if (t == 0.0) continue;
      for (int b = 0; b < NB6; ++b) r[static_cast<size_t>(a) * NB6 + b] += t * w[static_cast<size_t>(i) * NB6 + b];
    }
  return r;
}

// Adds T V T^T (square Cartesian V) to the packed F of order N.
void addpur(const std::vector<real8>& T, int4 N, int NB6, const std::vector<real8>& V, real8* F) {
  std::vector<real8> w(static_cast<size_t>(N) * NB6, 0.0);
  for (int i = 0; i < N; ++i)
    for (int a = 0; a < NB6; ++a) {
      const real8 t = T[static_cast<size_t>(i) * NB6 + a];
      if (t == 0.0) continue;
      for (int b = 0; b < NB6; ++b) w[static_cast<size_t>(i) * NB6 + b] += t * V[static_cast<size_t>(a) * NB6 + b];
    }
  // F is packed in the same row order, so only j <= i is formed. Each element is row i of w = T V
  // dotted with row j of T.
  for (int i = 0, k = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j, ++k) {
      real8 v = 0.0;
      for (int b = 0; b < NB6; ++b) v += w[static_cast<size_t>(i) * NB6 + b] * T[static_cast<size_t>(j) * NB6 + b];
      F[k] += v;
    }
}

}  // namespace

DFTStep fofdft(const XCFun& F, int4 Code, int4 Level, int4 QWord, bool Closed, bool RComp, int4 N, int4 IPurD,
               int4 IPurF, const real8* PA, const real8* PB, real8* FA, real8* FB, int4 NE, real8* X, long MDV) {
  const DFTQW qw = dftqw(QWord);
  if (!qw.Err.empty()) mrverr(qw.Err);
  const int nb6 = getnb6();
  const std::vector<real8> t = cartmp(N, IPurD, IPurF, nb6);
  const int nspin = Closed ? 1 : 2;
  std::vector<real8> pa = tocart(t, N, nb6, PA), pb;
  // With Closed only PA is used. Doubled, it is the total density, which CalDSu gets as a single
  // spin with no beta density.
  if (Closed) {
    for (real8& v : pa) v *= 2.0;  // the total density
  } else {
    pb = tocart(t, N, nb6, PB);
  }
  CalDOpt o;
  // Without X the default CalDOpt is used. With X, the process count comes from shmproc on that
  // memory.
  if (X != nullptr) {
    o.NProc = shmproc(X);
    o.X = X;
    o.MDV = MDV;
  }
  const std::vector<int4> ian = grdian(Mol.NAtoms, Mol.IAn, Mol.IAtTyp);
  // lvlgrd picks the grid from Level and the job's code. NE is passed so that the integrated
  // density can be checked against it.
  const DFTRes r = CalDSu(F, lvlgrd(Level, Code), Mol.NAtoms, ian.data(), &Mol.C[0][0], nspin, nb6, pa.data(),
                          Closed ? nullptr : pb.data(), 1, NE, o);
  addpur(t, N, nb6, r.Va, FA);
  // With RComp, FB is left untouched. A closed shell held twice gets the alpha potential in FB as
  // well.
  if (!RComp) addpur(t, N, nb6, Closed ? r.Va : r.Vb, FB);
  return {r.Ex, r.Ec, r.NElec};
}

std::string dftset(const XCFun& F, int4 Code) {
  std::string s = " Kohn-Sham SCF with the functional " + F.Name + ":";
  char num[32];
  auto term = [&](real8 W, const std::string& What) {
    // Only the first term follows the colon directly; later ones begin with " +". For example, ":
    // 0.2000 exact (Hartree-Fock) exchange + 0.0800 Slater exchange".
    std::snprintf(num, sizeof num, "%s %.4f ", s.back() == ':' ? "" : " +", W);
    s += num + What;
  };
  if (F.ExxFrac != 0.0) term(F.ExxFrac, "exact (Hartree-Fock) exchange");
  // A component by libxc's name and its kind, which the name alone may not
  // say: PBE's exchange and correlation have one name.
  auto named = [](const xc_func_info_type* I) {
    std::string n = I->name, low = n;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the exchange and correlation kinds get a word; any other kind leaves the name as it is.
    const char* kind = I->kind == XC_EXCHANGE ? "exchange" : I->kind == XC_CORRELATION ? "correlation" : nullptr;
    // The kind is appended only when the lower-cased name lacks it. So "Becke 88" becomes "Becke
    // 88 exchange", and a name that already contains "exchange" is not doubled.
    return kind && low.find(kind) == std::string::npos ? n + " " + kind : n;
  };
  // A mixture (the hybrids) by its components and their weights.
  for (int id : F.Ids) {
    XCHandle h(id, 1);
    // A functional with auxiliary functionals lists each one with its mixing coefficient; a plain
    // functional is a single term of weight 1.
    if (h.F.n_func_aux > 0)
      for (int i = 0; i < h.F.n_func_aux; ++i) term(h.F.mix_coef[i], named(h.F.func_aux[i]->info));
    else
      term(1.0, named(h.F.info));
  }
  s += " (libxc).\n";
  std::snprintf(num, sizeof num, "%d", static_cast<int>(Code));
  // Code splits as NRad*1000 + NAng, so 75302 gives 75 radial shells and 302 angular points.
  s += " Integration grid: " + std::to_string(Code / 1000) + " radial shells x " + std::to_string(Code % 1000) +
       " angular points per atom (DFTGrid=" + num + "), the atoms' parts by Becke's partition.\n";
  return s;
}

}  // namespace mrv
