// The element table: symbols of atomic numbers -1 to 104, and the atom
// field of a molecule card.
//
// Atomic number -1 is a dummy centre ("X"), 0 a centre without a nucleus
// ("Bq"); 1 to 104 are the elements H to Rf.
#pragma once

#include <string_view>

#include "morvane/records.h"

namespace mrv {

constexpr int MinElem = -1;
constexpr int MaxElem = 104;
// elnum's answer for a text that is no symbol of the table.
constexpr int NoElem = -1000;

// Fills ElTab[0 .. ILast-IFirst] with the symbols of atomic numbers IFirst
// to ILast (IFirst >= -1, ILast <= 104), two characters each, blank-padded
// ("C ", "Cl"): the symbol of atomic number Z is ElTab[Z - IFirst].
void fillel(int IFirst, int ILast, char (*ElTab)[2]);
// The symbol of atomic number Z ("Cl"); "" outside -1 .. 104.
std::string_view elsym(int Z);
// The atomic number of the symbol Sym, letter case ignored ("CL", "cl" and
// "Cl" give 17; "X" -1; "Bq" 0); NoElem when Sym is no symbol.
int elnum(std::string_view Sym);

// The mass in amu of atomic number Z (1 to 104): that of its most abundant
// isotope (12 for carbon, 1.00782503223 for hydrogen), as frequencies and
// reaction paths weight the atoms; 0.0 for a dummy centre or a number out
// of the table.
real8 amass(int Z);

// Parses the atom field of a molecule card (also the link-atom field of a
// layered model): Name[-Type[-Value]].  The letters that begin Name are the
// element symbol (any letter case; "X" a dummy centre, atomic number -1);
// what follows them is a free tag ("C12", "Cl3", "Hx" is no element).  Type
// is an integer atom type (default 0) and Value a number, an integer or a
// real, kept with the atom (a charge, say; default 0.0).  A field that does
// not follow these rules ends the link with a message naming the field and
// the card.
void msubst(std::string_view Fld, int4& IAn, int4& IAtTy, real8& Val);

}  // namespace mrv
