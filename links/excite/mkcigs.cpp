/*
 * Builds unit-excitation guess vectors for the singles block. NMkGs caps how many guesses can be
 * made; then MkCIGS takes one occupied-virtual pair per pass and appends one or two vectors for
 * it. The pair is either the next given triple or the lowest unused difference from MinEAI, which
 * overwrites it in Diff. For a closed shell both halves use the alpha differences, and a pair
 * gives a singlet (+amp, +amp) and then, with the beta half negated, a triplet.
 */
#include "mkcigs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/print/matout.h"

namespace mrv {

namespace {

// Marks a difference as taken; best starts at this value and the scan uses a strict <, so a marked
// entry is never picked again.
constexpr real8 Used = 1.0e10;

// The lowest difference not yet used: alpha pairs over i > NFrzO, then beta
// ones, beta only when strictly lower; S 0 when none is left.
void MinEAI(int4 NFrzO, int4 NOccA, int4 NOccBeff, int4 NVirA, int4 NVirB, real8* DA, real8* DB, int4& S, int4& I,
            int4& A) {
  real8 best = Used;
  S = 0;
  auto scan = [&](int4 Spin, int4 NOcc, int4 NVir, const real8* D) {
    for (int4 i = NFrzO; i < NOcc; ++i)
      for (int4 a = 0; a < NVir; ++a)
        if (D[long(i) * NVir + a] < best) {
          best = D[long(i) * NVir + a];
          S = Spin;
          I = i + 1;
          A = a + 1;
        }
  };
  // Beta is scanned after alpha with the same strict <, so an equal beta difference never
  // displaces an alpha one. A closed shell passes NOccBeff 0, so no beta pair is scanned.
  scan(1, NOccA, NVirA, DA);
  scan(2, NOccBeff, NVirB, DB);
  if (S == 1) DA[long(I - 1) * NVirA + A - 1] = Used;
  if (S == 2) DB[long(I - 1) * NVirB + A - 1] = Used;
}

// Guesses per pair: a singlet and a triplet for a closed shell seeking
// both kinds, else one.
int4 GsPer(int4 IUHF, int4 ISpin) { return (ISpin != 3 ? 1 : 0) + (IUHF == 0 && ISpin != 1 ? 1 : 0); }

}  // namespace

int4 NMkGs(int4 IUHF, int4 ISpin, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
           int4 NRoots) {
  const long nova = long(NOccA) * NVirA, novb = long(NOccB) * NVirB, len = nova + novb;
  // A closed shell's two halves repeat the alpha pairs, so ld counts distinct pairs: for 3x2
  // orbitals, len 12 gives ld 6.
  const long ld = IUHF == 0 ? len / 2 : len;
  if (ISpin == 0 && NRoots % 2 != 0) --NRoots;
  const int4 nper = GsPer(IUHF, ISpin);
  // Pairs outside the frozen orbitals; beta pairs count when they are separate (open shell) or
  // carry the second kind. For example, 3x2 closed shell, ISpin 0, nothing frozen: nact = 6 + 6 =
  // 12.
  long nact = long(NVirA - NFrzV) * (NOccA - NFrzO);
  if (NOccB > 0 && (IUHF == 1 || nper == 2)) nact += long(NVirB - NFrzV) * (NOccB - NFrzO);
  NRoots = static_cast<int4>(std::min<long>({NRoots, ld * nper, nact}));
  // Keeps singlet-triplet pairs whole; with the numbers above, 5 roots become 4 at the ISpin 0
  // step, and min(4, 12, 12) = 4.
  if (nper == 2 && NRoots % 2 != 0) --NRoots;
  return std::max(NRoots, 0);
}

int4 MkCIGS(int4 IUHF, int4 ISpin, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4 NRoots, std::vector<real8>& Diff, const std::vector<std::array<int4, 3>>* Triples,
            std::vector<real8>& Vecs, int4 IPrint) {
  const long nova = long(NOccA) * NVirA, novb = long(NOccB) * NVirB, len = nova + novb;
  const int4 nper = GsPer(IUHF, ISpin);
  NRoots = NMkGs(IUHF, ISpin, NFrzO, NFrzV, NOccA, NOccB, NVirA, NVirB, NRoots);
  if (NRoots <= 0) return 0;
  real8* da = Diff.data();
  real8* db = IUHF == 1 ? Diff.data() + nova : da;
  if (IPrint >= 5) {
    outmts(6, "Alpha Guess Orbital Energies:", da, NVirA, NOccA, NVirA);
    if (IUHF != 0 && novb > 0) outmts(6, "Beta Guess Orbital Energies:", db, NVirB, NOccB, NVirB);
  }
  const real8 amp = IUHF == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
  // One pair per pass; with nper 2 NRoots is already even, so every pass gives both vectors.
  const int4 npass = (NRoots + nper - 1) / nper;
  std::vector<real8> v(len);
  int4 made = 0;
  for (int4 k = 0; k < npass; ++k) {
    int4 s = 0, i = 0, a = 0;
    if (Triples) {
      if (k >= int4(Triples->size())) mrverr("MkCIGS: Too many states requested.");
      s = (*Triples)[k][0];
      i = (*Triples)[k][1];
      a = (*Triples)[k][2];
      const int4 no = s == 2 ? NOccB : NOccA, nv = s == 2 ? NVirB : NVirA;
      if (s == 0) mrverr("MkCIGS: Too many states requested.");
      // A closed shell names its pairs by the alpha spin alone.
      const int4 smax = IUHF == 1 ? 2 : 1;
      // Given triples are checked only here; a closed shell accepts spin 1 only, because its beta
      // half mirrors the alpha one.
      if (s < 0 || s > smax || i < 1 || i > no || a < 1 || a > nv)
        mrverr("MkCIGS: the guess pair S=" + std::to_string(s) + " I=" + std::to_string(i) + " A=" +
               std::to_string(a) + " is outside the orbitals (S " + (smax == 2 ? "1 or 2" : "1") + ", I from 1 to " +
               std::to_string(no) + ", A from 1 to " + std::to_string(nv) + ").");
    } else {
      MinEAI(NFrzO, NOccA, IUHF == 1 ? NOccB : 0, NVirA, NVirB, da, db, s, i, a);
      if (s == 0) mrverr("MkCIGS: Too many states requested.");
    }
    if (IPrint > 0) std::printf(" MkCIGS:  K=%3d S=%1d I=%4d A=%5d.\n", k * nper + 1, s, i, a);
    // The guess of one pair; without improved virtual orbitals the virtual
    // matrices are the identity, so column A is the unit vector on A.
    std::fill(v.begin(), v.end(), 0.0);
    real8* va = v.data();
    real8* vb = v.data() + nova;
    if (s == 1) {
      va[long(i - 1) * NVirA + a - 1] = amp;
      if (IUHF == 0) vb[long(i - 1) * NVirB + a - 1] = amp;
    } else {
      vb[long(i - 1) * NVirB + a - 1] = 1.0;
    }
    if (ISpin != 3 && made < NRoots) {
      Vecs.insert(Vecs.end(), v.begin(), v.end());
      ++made;
    }
    if (IUHF == 0 && ISpin != 1 && made < NRoots) {
      // Only element a of va's row i is non-zero, so this sets the beta element to -amp and turns
      // the singlet into the triplet.
      for (long p = 0; p < NVirA; ++p) vb[long(i - 1) * NVirB + p] = -va[long(i - 1) * NVirA + p];
      Vecs.insert(Vecs.end(), v.begin(), v.end());
      ++made;
    }
  }
  std::printf(" %5d initial guesses have been made.\n", made);
  return made;
}

}  // namespace mrv
