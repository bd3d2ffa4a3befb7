// Link 101, redundant internal coordinates: the per-atom codes handed to the
// generator (genitr) and the edit cards of a structure's coordinate list
// (addred and the list operations RedAdd, RedRmv, RedIns, RedDel).
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// The per-atom codes of the coordinate generator, for the NZ cards of a
// Z-matrix (IZ: first references, one per card; IAnZ below 0 a dummy card,
// which takes no atom number; LayerZ, LnkBnd, LnkIAn by atom).  FrzAt(k)
// (-1 true, 0 false): atom k is held fixed, that is it has no bonded link
// centre, no link atom, lies in the last of NLayer layers, and NoFrz is
// false.  ITRead(k): 2 when the atom's card has first reference -1, else 3
// when the atom is held fixed, else 0.  With IPrint 2 or more the codes
// are printed, 25 to a line.  Returns the number of atoms.
int genitr(int4 IPrint, bool NoFrz, int NZ, const int4* IZ, const int4* IAnZ, int NLayer, const int4* LayerZ,
           const int4* LnkBnd, const int4* LnkIAn, int4* ITRead, int4* FrzAt);

// One structure's list of redundant internal coordinates: bonds first
// (NBond entries), then angles and linear bends (NAng), then dihedrals
// (NDih).  The pointers are the structure's own slots of the work set, each
// with room for MaxRed entries (IRed 4 per entry).
struct RedLst {
  int4* Cnt = nullptr;    // NRed, NBond, NAng, NDih
  int4* IRed = nullptr;   // the atoms of each entry, 4 per entry
  real8* Val = nullptr;   // the values (bohr, radians)
  int4* Flg = nullptr;    // the flag codes (-1 fixed, 0 active, 1 H, 3 D, -1001-n scan)
  real8* Stp = nullptr;   // the second values (scan step, the number after H or D)
  real8* Hold = nullptr;  // the values to hold (F and S)
  int MaxRed = 0;
  int4& NRed() const { return Cnt[0]; }
  int4& NBond() const { return Cnt[1]; }
  int4& NAng() const { return Cnt[2]; }
  int4& NDih() const { return Cnt[3]; }
};

// Inserts an entry at position Pos (from 1) with the atoms I4, value V,
// flag code 0 and second and hold values 0: the entries from Pos on move up
// by one (all five arrays) and NRed grows by one.  The group counts are the
// caller's.  A list already holding MaxRed entries ends the link with a
// message naming the limit.
void RedIns(const RedLst& L, int Pos, const int4 I4[4], real8 V);
// Deletes the entry at position Pos: the later entries move down by one and
// NRed drops by one.
void RedDel(const RedLst& L, int Pos);

// Finds or adds one coordinate of the atoms I, J, K, L of the NAtoms atoms
// at C (bohr): a bond (K 0), an angle (L 0), a dihedral (L above 0) or a
// linear bend (L the code -(10*M)-1, M the atom of its plane or 0).  An
// existing angle asked for as a linear bend becomes one, an existing linear
// bend asked for as an angle an angle again.  Returns the entry's position
// (from 1; for a linear bend its first component).
int RedAdd(const RedLst& L, const real8* C, int I, int J, int K, int LCode);
// Removes the coordinate I, J, K, L (a bond for K 0, an angle or linear bend
// for L 0 or below, else a dihedral), both components of a linear bend.
// Returns false when the list has no such coordinate (nothing changes).
bool RedRmv(const RedLst& L, int I, int J, int K, int LCode);

// Reads the edit cards of one structure from the input up to a blank card
// or a card whose first atom is 0, and applies them to the list L of the
// NAtoms atoms at C (bohr; ToAng: /PhyCon/ word 1).  Returns true when a
// card gave a coordinate a new value; the structure C is then rebuilt to
// have the new values (newred) and all values recomputed from it.  A card
// with atoms out of range or a coordinate that cannot be added ends the
// link with a message naming the card.
bool addred(int NAtoms, real8 ToAng, const RedLst& L, real8* C);

}  // namespace mrv
