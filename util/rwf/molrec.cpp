#include "util/rwf/molrec.h"

#include <algorithm>
#include <cstddef>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/env.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The NAtoms of the last restore of the used part (-1: none, or the
// record was read whole: the store is whole then).
int4 nread = -1;

bool whole() { return get_envint("MORVA_MOLWHOLE") == 1; }

// Word of the record at which P lies.
wlen wordat(const void* P) {
  return static_cast<wlen>((static_cast<const char*>(P) - reinterpret_cast<const char*>(&Mol)) / 8);
}

// Reads (IOper 2) or writes (1) the used part of the atoms 1..N: the words
// from the record's start to the end of IAn(N) (the counts with it), the
// word of NBsUse, and the first N entries of AtmChg, C, IAtTyp and AtmPCh,
// whole words each (an odd count of integers takes the next one too).
void xfer(int IOper, int4 N) {
  static_assert(offsetof(MolRec, IAn) == 28 && offsetof(MolRec, AtmChg) % 8 == 0 && offsetof(MolRec, C) % 8 == 0 &&
                offsetof(MolRec, IAtTyp) % 8 == 0 && offsetof(MolRec, AtmPCh) % 8 == 0);
  auto io = [&](void* P, wlen Len) { fileio(IOper, -IRwMol, Len, P, wordat(P)); };
  io(&Mol, (offsetof(MolRec, IAn) + 4 * static_cast<wlen>(N) + 7) / 8);
  io(reinterpret_cast<char*>(&Mol.NBsUse) - 4, 1);
  io(Mol.AtmChg, N);
  io(Mol.C, 3 * static_cast<wlen>(N));
  io(Mol.IAtTyp, intowp(N));
  io(Mol.AtmPCh, N);
}

// Clears the entries of each column past those a read of N atoms filled,
// to N0: the whole words of integers take IAn(N + 1) when N is even (the
// counts before IAn are seven) and IAtTyp(N + 1) when N is odd.
void clrpast(int4 N, int4 N0) {
  auto clr = [&](auto* A, int4 From) {
    if (N0 > From) std::fill(A + From, A + N0, 0);
  };
  clr(Mol.IAn, N % 2 == 0 ? N + 1 : N);
  clr(Mol.AtmChg, N);
  if (N0 > N) std::fill(&Mol.C[N][0], &Mol.C[0][0] + 3 * static_cast<wlen>(N0), 0.0);
  clr(Mol.IAtTyp, N % 2 == 1 ? N + 1 : N);
  clr(Mol.AtmPCh, N);
}

bool inrange(int4 N) { return N >= 0 && N <= MaxAtoms; }

}  // namespace

void rdmol() {
  const wlen len = itqry(IRwMol);
  if (len <= 0) return;
  const int4 n0 = Mol.NAtoms;
  nread = -1;
  if (len == MolWords && !whole() && inrange(n0)) {
    int4 head[2] = {0, 0};
    fileio(2, -IRwMol, 1, head, 0);
    if (inrange(head[0])) {
      xfer(2, head[0]);
      clrpast(head[0], n0);
      nread = head[0];
      return;
    }
  }
  xread(IRwMol, &Mol, MolWords);
}

void wrmol() {
  if (nread < 0 || whole() || !inrange(Mol.NAtoms) || itqry(IRwMol) != MolWords) {
    xwrite(IRwMol, &Mol, MolWords);
    return;
  }
  xfer(1, std::max(Mol.NAtoms, nread));
}

}  // namespace mrv
