/*
 * Decides from covalent radii which atom pairs are bonded and with what order, and warns about
 * distances that look wrong. rcov adds the two radii, giving 0 when either element has none, and
 * the tests compare a distance scaled to angstrom by ToAng with a multiple of that sum. gencon
 * fills fixed-width lists of MxBond entries per atom with the bonded atom and bond type, which
 * isamid then reads. closep finds a coincident pair, clspairs lists pairs that are too close, and
 * wrnlng warns when every atom is far from all the others.
 */
#include "util/molecule/gencon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/molecule/elements.h"

namespace mrv {

namespace {

// Covalent radii in angstrom of the elements H (1) to Cm (96), from
// B. Cordero, V. Gomez, A. E. Platero-Prats, M. Reves, J. Echeverria,
// E. Cremades, F. Barragan and S. Alvarez, "Covalent radii revisited",
// Dalton Trans. 2008, 2832-2838 (doi 10.1039/b801115j): carbon sp3,
// manganese, iron and cobalt high spin.
constexpr int NRad = 96;
// Indexed by Z - 1, hydrogen first; covrad gives 0.0 beyond the last entry, which makes rcov 0 and
// isbond false.
constexpr real8 Rad[NRad] = {
    0.31, 0.28,                                                              // H, He
    1.28, 0.96, 0.84, 0.76, 0.71, 0.66, 0.57, 0.58,                          // Li-Ne
    1.66, 1.41, 1.21, 1.11, 1.07, 1.05, 1.02, 1.06,                          // Na-Ar
    2.03, 1.76, 1.70, 1.60, 1.53, 1.39, 1.61, 1.52, 1.50, 1.24, 1.32, 1.22,  // K-Zn
    1.22, 1.20, 1.19, 1.20, 1.20, 1.16,                                      // Ga-Kr
    2.20, 1.95, 1.90, 1.75, 1.64, 1.54, 1.47, 1.46, 1.42, 1.39, 1.45, 1.44,  // Rb-Cd
    1.42, 1.39, 1.39, 1.38, 1.39, 1.40,                                      // In-Xe
    2.44, 2.15, 2.07, 2.04, 2.03, 2.01, 1.99, 1.98, 1.98, 1.96, 1.94, 1.92,  // Cs-Dy
    1.92, 1.89, 1.90, 1.87, 1.87, 1.75, 1.70, 1.62, 1.51, 1.44, 1.41, 1.36,  // Ho-Pt
    1.36, 1.32, 1.45, 1.46, 1.48, 1.40, 1.50, 1.50,                          // Au-Rn
    2.60, 2.21, 2.15, 2.06, 2.00, 1.96, 1.90, 1.87, 1.80, 1.69,              // Fr-Cm
};

// A bond is made below this multiple of the sum of the radii.
constexpr real8 BondFac = 1.2;
// Below these multiples a bond between two multiple-bond formers is double
// or triple.
constexpr real8 DblFac = 0.93, TrpFac = 0.83;

// multi admits C, N, O, P and S to double bonds; triple admits only pairs of C, N and O, except
// O-O.
bool multi(int Z) { return Z == 6 || Z == 7 || Z == 8 || Z == 15 || Z == 16; }
bool triple(int Z1, int Z2) {
  auto cno = [](int Z) { return Z >= 6 && Z <= 8; };
  return cno(Z1) && cno(Z2) && !(Z1 == 8 && Z2 == 8);
}

}  // namespace

real8 covrad(int Z) { return Z >= 1 && Z <= NRad ? Rad[Z - 1] : 0.0; }

real8 rcov(int Z1, int Z2) {
  real8 r1 = covrad(Z1), r2 = covrad(Z2);
  return r1 > 0.0 && r2 > 0.0 ? r1 + r2 : 0.0;
}

// The model bond length is the radius sum, 0 when either radius is missing.
real8 blmodb(int Z1, int Z2) { return rcov(Z1, Z2); }

bool isbond(int Z1, int Z2, real8 R) {
  const real8 s = rcov(Z1, Z2);
  // With BondFac 1.2, two carbons (sum 1.52 angstrom) count as bonded below 1.824 angstrom.
  return s > 0.0 && R < BondFac * s;
}

void gencon(real8 ToAng, int MxBond, int NAtoms, const int4* IAn, const real8* C, int4* NBond, int4* IBond,
            int4* IBTyp) {
  // Counts are reset first; IBond and IBTyp entries past each count keep whatever they held.
  for (int i = 0; i < NAtoms; ++i) NBond[i] = 0;
  auto add = [&](int I, int J, int T) {
    // A full list goes to lnk1e instead of being written past the atom's MxBond slots.
    if (NBond[I] >= MxBond) {
      std::printf(" Atom %d has more than %d bonded atoms.\n", I + 1, MxBond);
      lnk1e(0);
    }
    // Atom I's list starts at I * MxBond; the partner is stored from 1.
    long k = static_cast<long>(I) * MxBond + NBond[I]++;
    IBond[k] = J + 1;
    IBTyp[k] = T;
  };
  // Pairs i < j, each bond entered on both sides; the lists stay in
  // increasing order of the bonded atom.
  for (int i = 0; i < NAtoms; ++i) {
    for (int j = i + 1; j < NAtoms; ++j) {
      real8 dx = C[3 * i] - C[3 * j], dy = C[3 * i + 1] - C[3 * j + 1], dz = C[3 * i + 2] - C[3 * j + 2];
      // Scaling by ToAng puts the distance in angstrom, the unit of the radii.
      real8 r = std::sqrt(dx * dx + dy * dy + dz * dz) * ToAng;
      if (!isbond(IAn[i], IAn[j], r)) continue;
      const real8 s = rcov(IAn[i], IAn[j]);
      int t = 1;
      // For two carbons, s = 1.52: r = 1.40 is below 0.93 s = 1.4136 and gives 2, and r = 1.20 is
      // below 0.83 s = 1.2616 and gives 3; the triple test runs only on a bond that is already
      // double.
      if (multi(IAn[i]) && multi(IAn[j]) && r < DblFac * s) t = 2;
      if (t == 2 && triple(IAn[i], IAn[j]) && r < TrpFac * s) t = 3;
      add(i, j, t);
      add(j, i, t);
    }
  }
}

int isamid(int I, int J, int MxBond, const int4* IAn, const int4* NBond, const int4* IBond, const int4* IBTyp) {
  if (IAn[I - 1] != 6 || IAn[J - 1] != 7) return 0;
  const long base = static_cast<long>(I - 1) * MxBond;
  for (int k = 0; k < NBond[I - 1]; ++k)
    if (IAn[IBond[base + k] - 1] == 8 && IBTyp[base + k] == 2) return 1;
  return 0;
}

// Compares squared distances in C's own units, without ToAng, and returns the first pair found,
// with A < B, both from 1.
bool closep(int NAtoms, const real8* C, real8 Tol, int& A, int& B) {
  const real8 t2 = Tol * Tol;
  for (int b = 1; b < NAtoms; ++b)
    for (int a = 0; a < b; ++a) {
      const real8 dx = C[3 * b] - C[3 * a], dy = C[3 * b + 1] - C[3 * a + 1], dz = C[3 * b + 2] - C[3 * a + 2];
      if (dx * dx + dy * dy + dz * dz < t2) {
        A = a + 1;
        B = b + 1;
        return true;
      }
    }
  return false;
}

void chksam(int NAtoms, const real8* C) {
  int a = 0, b = 0;
  // Only the first pair closer than SamePl is named.
  if (closep(NAtoms, C, SamePl, a, b))
    mrverr("Atoms " + std::to_string(a) + " and " + std::to_string(b) + " are at the same place.");
}

std::vector<ClsPair> clspairs(int NAtoms, const int4* IAn, const real8* C, real8 ToAng, real8 Fac) {
  std::vector<ClsPair> p;
  for (int b = 1; b < NAtoms; ++b)
    for (int a = 0; a < b; ++a) {
      const real8 lim = Fac * rcov(IAn[a], IAn[b]);
      // A pair with a missing radius has no limit and is skipped; the negated test also skips a
      // NaN limit.
      if (!(lim > 0.0)) continue;
      const real8 dx = C[3 * b] - C[3 * a], dy = C[3 * b + 1] - C[3 * a + 1], dz = C[3 * b + 2] - C[3 * a + 2];
      const real8 r = std::sqrt(dx * dx + dy * dy + dz * dz) * ToAng;
      if (r < lim) p.push_back({a + 1, b + 1, r, lim});
    }
  return p;
}

std::string wrnlng(int NAtoms, const int4* IAn, const real8* C, real8 ToAng) {
  // With fewer than two atoms no atom has a neighbour, so there is no warning.
  if (NAtoms < 2) return {};
  int ma = 0, mb = 0;
  real8 mr = 0.0, mratio = 1e300;
  for (int a = 0; a < NAtoms; ++a) {
    // This atom's nearest neighbour, relative to the covalent radii.
    real8 best = 1e300, bestr = 0.0;
    int bb = -1;
    for (int b = 0; b < NAtoms; ++b) {
      if (b == a) continue;
      const real8 lim = rcov(IAn[a], IAn[b]);
      // An element without a radius gives no warning at all, since no ratio can be formed for it.
      if (!(lim > 0.0)) return {};
      const real8 dx = C[3 * b] - C[3 * a], dy = C[3 * b + 1] - C[3 * a + 1], dz = C[3 * b + 2] - C[3 * a + 2];
      const real8 r = std::sqrt(dx * dx + dy * dy + dz * dz) * ToAng;
      if (r / lim < best) best = r / lim, bestr = r, bb = b;
    }
    // Every atom's nearest-neighbour ratio must lie in [LongLo, LongHi]; one atom outside it, or a
    // NaN ratio, cancels the warning.
    if (!(best >= LongLo && best <= LongHi)) return {};
    // The smallest ratio over all atoms names the reported pair, lower number first whichever atom
    // found it.
    if (best < mratio) mratio = best, mr = bestr, ma = std::min(a, bb) + 1, mb = std::max(a, bb) + 1;
  }
  char line[400];
  // snprintf cuts the message at 400 characters instead of writing past line.
  std::snprintf(line, sizeof line,
                " Warning: no two atoms are bonded: every atom's nearest neighbour is %.1f to %.1f times the sum of "
                "their covalent radii away, the closest atoms %d (%s) and %d (%s) %.4f Angstrom (%.2f times).\n"
                " Are the numbers in bohr?  Then give Units=AU: without it they are read in Angstrom.\n",
                LongLo, LongHi, ma, std::string(elsym(IAn[ma - 1])).c_str(), mb,
                std::string(elsym(IAn[mb - 1])).c_str(), mr, mratio);
  return line;
}

void wrncls(int NAtoms, const int4* IAn, const real8* C, real8 ToAng) {
  // Each pair within the default factor gets its own line; dividing the limit by ClsFac gives the
  // printed radius sum.
  for (const ClsPair& p : clspairs(NAtoms, IAn, C, ToAng))
    std::printf(" Warning: atoms %d (%s) and %d (%s) are %.6f Angstrom apart, less than %.1f times the sum of "
                "their covalent radii (%.4f Angstrom); check the molecule.\n",
                p.A, std::string(elsym(IAn[p.A - 1])).c_str(), p.B, std::string(elsym(IAn[p.B - 1])).c_str(), p.R,
                ClsFac, p.Lim / ClsFac);
}

}  // namespace mrv
