// Connectivity: DoCon, Rd1Con, DelBnd, symcon, Bonded, CntDst, prtcon.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "links/molinput/rdgeom.h"
#include "morvane/recnums.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Entry k (from 0) of atom I (from 1) in lists of leading dimension Ld.
inline long at(int I, int k, int Ld) { return static_cast<long>(I - 1) * Ld + k; }

// Bond orders of the bonds that gencon found (types in IBTyp): amide-like
// bonds 1.41, aromatic-looking C-C, N-N, C-N and C-O distances 1.5, else
// the bond type.
void orders(int NAtoms, const int4* IAn, const real8* C, real8 ToAng, const int4* NBond, const int4* IBond,
            const int4* IBTyp, real8* BondOrder) {
  // Distances are compared in angstrom (r is the bohr distance times ToAng), and near accepts 0.03
  // on either side, so a C-C distance of 1.42 counts as aromatic but 1.44 does not.
  auto near = [](real8 R, real8 R0) { return std::fabs(R - R0) < 0.03; };
  for (int i = 1; i <= NAtoms; ++i) {
    for (int k = 0; k < NBond[i - 1]; ++k) {
      const long e = at(i, k, MxBond);
      const int j = IBond[e];
      const real8 dx = C[3 * (i - 1)] - C[3 * (j - 1)], dy = C[3 * (i - 1) + 1] - C[3 * (j - 1) + 1],
                  dz = C[3 * (i - 1) + 2] - C[3 * (j - 1) + 2];
      const real8 r = std::sqrt(dx * dx + dy * dy + dz * dz) * ToAng;
      const int zi = IAn[i - 1], zj = IAn[j - 1];
      auto pair = [&](int a, int b) { return (zi == a && zj == b) || (zi == b && zj == a); };
      // isamid is tried with the pair in both orders; a sum above zero gives the amide order.
      if (isamid(j, i, MxBond, IAn, NBond, IBond, IBTyp) + isamid(i, j, MxBond, IAn, NBond, IBond, IBTyp) > 0)
        BondOrder[e] = 1.41;
      else if ((pair(6, 6) && near(r, 1.40)) || (pair(7, 7) && near(r, 1.34)) || (pair(6, 7) && near(r, 1.34)) ||
               (pair(6, 8) && near(r, 1.36)))
        BondOrder[e] = 1.5;
      else
        BondOrder[e] = IBTyp[e];
    }
  }
}

// The current card holds no field.
bool blank() { return ffcard().find_first_not_of(" \t,") == std::string::npos; }

[[noreturn]] void badfil(int IFile) {
  mrverr("The connectivity data (file " + std::to_string(IFile % UnitStride) + ") do not fit the molecule.");
}

// The lists of file IFRead (leading dimension MaxB on the file) into the
// lists of leading dimension MxBond, every count and atom checked first.
void rdcon(int IFRead, int NAtoms, int4* NBond, int4* IBond, real8* BondOrder) {
  std::printf(" Recover connectivity data from disk.\n");
  const wlen len = itqry(IFRead);
  if (len < 1) mrverr("No connectivity data (file " + std::to_string(IRwCon) + ") to recover.");
  real8 head = 0.0;
  fileio(2, -IFRead, 1, &head, 0);
  int4 maxb = 0, two = 0;
  // The head word gives maxb, the leading dimension the lists were written with.
  bnupak(&head, maxb, two);
  const long n = NAtoms;
  // The length must match the layout wrcon writes: one head word, the counts and the atom lists
  // two to a word, then one word per order; for 3 atoms and maxb 2 that is 1+2+3+6 = 12 words.
  if (maxb < 0 || maxb > MxBond || len != 1 + intowp(n) + intowp(n * maxb) + n * maxb) badfil(IFRead);
  std::vector<int4> ibuf(2 * intowp(n * maxb) + 2);
  fileio(2, IFRead, intowp(n), ibuf.data(), 0);
  for (int i = 0; i < NAtoms; ++i) {
    // Counts are checked before they bound the loops below, so no list is read past maxb entries.
    if (ibuf[i] < 0 || ibuf[i] > maxb) badfil(IFRead);
    NBond[i] = ibuf[i];
  }
  fileio(2, IFRead, intowp(n * maxb), ibuf.data(), 0);
  std::vector<real8> rbuf(n * maxb);
  fileio(2, IFRead, n * maxb, rbuf.data(), 0);
  for (int i = 1; i <= NAtoms; ++i)
    for (int k = 0; k < NBond[i - 1]; ++k) {
      // Each entry moves from the file's stride maxb to stride MxBond, which maxb cannot exceed
      // after the check above.
      const int4 j = ibuf[at(i, k, maxb)];
      if (j < 1 || j > NAtoms) badfil(IFRead);
      IBond[at(i, k, MxBond)] = j;
      BondOrder[at(i, k, MxBond)] = rbuf[at(i, k, maxb)];
    }
}

// Writes the lists (leading dimension MaxB) to IFWrite.
void wrcon(int IFWrite, int NAtoms, int MaxB, const int4* NBond, const int4* IBond, const real8* BondOrder) {
  const long n = NAtoms;
  conddf(IFWrite, 1 + intowp(n) + intowp(n * MaxB) + n * MaxB);
  real8 head = 0.0;
  // The head packs MaxB with 0, which rdcon unpacks into maxb and two.
  bnpack(MaxB, 0, &head);
  fileio(1, -IFWrite, 1, &head, 0);
  // Room for the counts (n) and for the lists (n MaxB, fewer than n when
  // no atom has a bond), two to a word.
  std::vector<int4> ibuf(2 * intowp(std::max(n, n * MaxB)), 0);
  std::copy(NBond, NBond + n, ibuf.begin());
  fileio(1, IFWrite, intowp(n), ibuf.data(), 0);
  // Cleared again so that any slot past the last list entry goes out as 0 rather than as a
  // leftover count.
  std::fill(ibuf.begin(), ibuf.end(), 0);
  std::copy(IBond, IBond + n * MaxB, ibuf.begin());
  fileio(1, IFWrite, intowp(n * MaxB), ibuf.data(), 0);
  fileio(1, IFWrite, n * MaxB, const_cast<real8*>(BondOrder), 0);
}

}  // namespace

// Fills NBond, IBond and BondOrder from a source chosen by the digits of IOpt and makes every bond
// appear on both of its atoms. It then shrinks the lists from stride MxBond to MaxB, the most
// bonds of any atom, and writes and prints them as asked.
void DoCon(int4 IPrint, int4 IOpt, int IFRead, int IFWrite, int NAtoms, const int4* IAn, const real8* C, real8 ToAng,
           int& MaxB, std::vector<int4>& NBond, std::vector<int4>& IBond, std::vector<real8>& BondOrder) {
  // mode 3 builds bonds from the geometry, 4 or 5 reads them from IFRead, and 2 reads one card per
  // atom; any other mode starts with no bonds. tens 1 reads extra bond cards after every mode but
  // 2.
  const int mode = digit(IOpt, 0), tens = digit(IOpt, 1);
  const long n = NAtoms;
  NBond.assign(n, 0);
  IBond.assign(n * MxBond, 0);
  BondOrder.assign(n * MxBond, 0.0);
  if (mode == 3) {
    std::vector<int4> ibtyp(n * MxBond, 0);
    gencon(ToAng, MxBond, NAtoms, IAn, C, NBond.data(), IBond.data(), ibtyp.data());
    orders(NAtoms, IAn, C, ToAng, NBond.data(), IBond.data(), ibtyp.data(), BondOrder.data());
  } else if (mode == 4 || mode == 5) {
    rdcon(IFRead, NAtoms, NBond.data(), IBond.data(), BondOrder.data());
  } else if (mode == 2) {
    // One card per atom: [I] J order J order ...
    for (int i = 1; i <= NAtoms; ++i) {
      if (ffread() != 0 || blank()) mrverr("End of file reading connectivity.");
      // Rd1Con returns the atom it read, or 0 or less when the card has no more pairs; first is
      // true only on the first call, so a leading field equal to the atom's own number is skipped.
      for (bool first = true; Rd1Con(first, i, NAtoms, NBond.data(), IBond.data(), BondOrder.data()) > 0;)
        first = false;
    }
    // The blank card that closes the section.
    if (ffread() == 0 && !blank()) {
      ffshow();
      mrverr("More connectivity cards than atoms.");
    }
  }
  if (mode != 2 && tens == 1) {
    // Extra bonds: I J order J order ..., up to a blank card.
    while (ffread() == 0 && !blank()) {
      const int4 i = iffget(0, 0);
      // A card whose first atom is 0 or less adds nothing and is passed over.
      if (i > NAtoms) mrverr("Atom out of range in Rd1Con.");
      if (i > 0)
        while (Rd1Con(false, i, NAtoms, NBond.data(), IBond.data(), BondOrder.data()) > 0) {
        }
    }
  }
  // symcon can append entries, so it must run before MaxB is taken.
  symcon(IPrint, NAtoms, NBond.data(), IBond.data(), BondOrder.data());

  // Lists of leading dimension MaxB, the most bonds of an atom.
  MaxB = n > 0 ? *std::max_element(NBond.begin(), NBond.end()) : 0;
  // The copy runs in place: with MaxB at most MxBond, each target index is at most its source
  // index, and atoms go in rising order, so no entry is overwritten before it is read.
  for (int i = 1; i <= NAtoms; ++i)
    for (int k = 0; k < MaxB; ++k) {
      IBond[at(i, k, MaxB)] = IBond[at(i, k, MxBond)];
      BondOrder[at(i, k, MaxB)] = BondOrder[at(i, k, MxBond)];
    }
  IBond.resize(n * MaxB);
  BondOrder.resize(n * MaxB);
  if (IFWrite != 0) wrcon(IFWrite, NAtoms, MaxB, NBond.data(), IBond.data(), BondOrder.data());
  if (IPrint >= 2) prtcon("Connectivity in DoCon:", NAtoms, IAn, MaxB, NBond.data(), IBond.data(), BondOrder.data());
}

// Example, atom 3 with the card 3 1 1.0 2 -1: the first call skips 3, gives bond 3-1 order 1.0 and
// returns 1; the next call adds 3-2 with order -1, the negative order then removes 3-2 and 2-3,
// and the call returns 2.
int Rd1Con(bool First, int I, int NAtoms, int4* NBond, int4* IBond, real8* BondOrder) {
  int4 j = iffget(-1, 0);
  if (First && j == I) j = iffget(-1, 0);
  if (j <= 0) return j;
  if (j > NAtoms) mrverr("Atom out of range in Rd1Con.");
  if (j == I) {
    ffshow();
    mrverr("Atom " + std::to_string(I) + " cannot be bonded to itself.");
  }
  int4* list = IBond + at(I, 0, MxBond);
  int k = static_cast<int>(std::find(list, list + NBond[I - 1], j) - list);
  // A pair already listed only has its order replaced; a new pair is appended while there is room.
  if (k == NBond[I - 1]) {
    if (k >= MxBond) mrverr("Atom " + std::to_string(I) + " has more than " + std::to_string(MxBond) + " bonds.");
    list[k] = j;
    ++NBond[I - 1];
  }
  const real8 order = rffget(0, 0.0);
  BondOrder[at(I, k, MxBond)] = order;
  if (order < 0.0) {
    DelBnd(I, j, NBond, IBond, BondOrder);
    DelBnd(j, I, NBond, IBond, BondOrder);
  }
  return j;
}

void DelBnd(int I, int J, int4* NBond, int4* IBond, real8* BondOrder) {
  int m = 0;
  for (int k = 0; k < NBond[I - 1]; ++k) {
    if (IBond[at(I, k, MxBond)] == J) continue;
    IBond[at(I, m, MxBond)] = IBond[at(I, k, MxBond)];
    BondOrder[at(I, m, MxBond)] = BondOrder[at(I, k, MxBond)];
    ++m;
  }
  NBond[I - 1] = m;
}

// For each bond i-j, i is looked for in j's list. Found twice, the link stops; found once with a
// different order, both orders become the mean (1.0 and 2.0 give 1.5); not found, i is appended to
// j with i's order.
void symcon(int4 IPrint, int NAtoms, int4* NBond, int4* IBond, real8* BondOrder) {
  for (int i = 1; i <= NAtoms; ++i) {
    for (int k = 0; k < NBond[i - 1]; ++k) {
      const int j = IBond[at(i, k, MxBond)];
      int found = 0, pos = -1;
      for (int l = 0; l < NBond[j - 1]; ++l)
        if (IBond[at(j, l, MxBond)] == i) {
          ++found;
          if (found == 1) pos = l;
          if (found == 2) {
            std::printf(" Duplicate connectivity I=%s IB=%s J=%s JB=%s.\n", fmtI(i, 5).c_str(), fmtI(k + 1, 3).c_str(),
                        fmtI(j, 5).c_str(), fmtI(l + 1, 3).c_str());
            lnk1e(0);
          }
        }
      real8& oi = BondOrder[at(i, k, MxBond)];
      if (found == 1) {
        real8& oj = BondOrder[at(j, pos, MxBond)];
        if (oi != oj) {
          if (IPrint >= 0)
            std::printf(" Inconsistent bond order IJ=%s%s Order=%s%s\n", fmtI(i, 5).c_str(), fmtI(j, 5).c_str(),
                        fmtF(oi, 6, 2).c_str(), fmtF(oj, 6, 2).c_str());
          oi = oj = 0.5 * (oi + oj);
        }
      } else {
        if (NBond[j - 1] >= MxBond)
          mrverr("Atom " + std::to_string(j) + " has more than " + std::to_string(MxBond) + " bonds.");
        IBond[at(j, NBond[j - 1], MxBond)] = i;
        BondOrder[at(j, NBond[j - 1], MxBond)] = oi;
        ++NBond[j - 1];
      }
    }
  }
}

// Of the atoms bonded to A whose IOrd position lies in Lo to Hi, returns the smallest position, or
// 0 when there is none; IAtOf turns that position back into an atom, whose list must name A.
int Bonded(const int4* IOrd, const int4* IAtOf, int A, int Lo, int Hi, const int4* NBond, const int4* IBond) {
  int p = 0;
  for (int k = 0; k < NBond[A - 1]; ++k) {
    const int q = IOrd[IBond[at(A, k, MxBond)] - 1];
    if (q >= Lo && q <= Hi && (p == 0 || q < p)) p = q;
  }
  if (p == 0) return 0;
  const int b = IAtOf[p - 1];
  const int4* list = IBond + at(b, 0, MxBond);
  if (std::find(list, list + NBond[b - 1], A) == list + NBond[b - 1])
    mrverr("Bonded was given an inconsistent IBond array.");
  return p;
}

int CntDst(int Ld, int N, int R, const int4* IT) {
  // Counts the distinct values in column R (from 1) of rows 1 to N; an N of 0 or 1 gives 1.
  if (N <= 1) return 1;
  std::set<int4> v;
  for (int j = 1; j <= N; ++j) v.insert(IT[at(j, R - 1, Ld)]);
  return static_cast<int>(v.size());
}

// The lists must already have stride MaxB, as DoCon leaves them.
void prtcon(const char* Title, int NAtoms, const int4* IAn, int MaxB, const int4* NBond, const int4* IBond,
            const real8* BondOrder) {
  std::printf(" %s\n", Title);
  for (int i = 1; i <= NAtoms; ++i) {
    std::string line = fmtI(i, 6) + " " + fmtA(elsym(IAn[i - 1]), 2);
    for (int k = 0; k < NBond[i - 1]; ++k)
      line += fmtI(IBond[at(i, k, MaxB)], 7) + fmtF(BondOrder[at(i, k, MaxB)], 6, 2);
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace mrv
