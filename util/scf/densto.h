// The generalized-density directory (internal file 603): densities of
// later methods kept by a code (8: the MP2 density of link 901; 5 and 6
// the excited-state densities of links 914 and 1014).
//
// Layout: word 1 packs two 4-byte integers (bnpack), the number of
// densities and -1; then each density in turn: one word packing its code
// and its length L in words, then its L reals (a closed shell's total
// density, NTT words; alpha then beta for two spins, 2 NTT).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Stores the Len reals of P as density Code in the directory IRec (603),
// replacing a density of the same code; the record is rewritten whole.
// IOut and Kind are not used; Work is not needed.  A directory that is not
// in the layout above ends the link with a message naming it.
void densto(int IOut, int IRec, int4 Code, int4 Kind, wlen Len, const real8* P, real8* Work, wlen LWork);

// Density Code of the directory IRec, Len words, into P: true with P
// holding it, false (P untouched) when the directory or the density is not
// there.  A density of another length ends the link with a message naming
// the record and both lengths.
bool denget(int IRec, int4 Code, wlen Len, real8* P);

// The length in words of density Code of the directory IRec, -1 when the
// directory or the density is not there.
wlen denlen(int IRec, int4 Code);

}  // namespace mrv
