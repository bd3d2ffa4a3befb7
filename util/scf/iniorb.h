// The orbital window of the correlated links: /Orb/ (internal file 545)
// with the active orbitals' coefficients (548), energies (547) and, for an
// open shell, alpha-beta overlaps (549).  Written after the SCF in one
// layout for every link that works over MO integrals (docs/records.md,
// "The orbital window").
#pragma once

#include "morvane/records.h"

namespace mrv {

// Window codes of iniorb.
constexpr int4 WinAll = 0;  // every orbital active
constexpr int4 WinFC = 1;   // the chemical core of each atom frozen

// The orbitals of the chemical core of an atom of atomic number Z: those of
// the noble-gas shells of the periods before its own (0 for H and He, 1 for
// Li to Ne, 5 for Na to Ar, 9 for K to Kr, 18, 27, 43 after).
int4 ncore(int4 Z);

// The frozen core of the molecule of /Mol/: the sum of ncore over its atoms
// (ghost centres, nuclear charge 0, have none), without the orbitals of the
// cores that core potentials replace (ecpcor): iodine with its 28 core
// electrons keeps 4s and 4p, 4 of its 18.
int4 frzcor();

// The window code IWind for an SCF of IOpCl (0 one set of orbitals, 1 alpha
// and beta) with NAE and NBE electrons over NBasis functions, NBsUse in
// use: WinFC freezes frzcor() orbitals of each spin, any other code none.
// /Orb/ and its files are written by ldorb.  NFrzO and NFrzV, the orbitals
// that a link would exclude further inside the window, are 0: the frozen
// orbitals are outside the window itself.  With IOut > 0 and a frozen core,
// the line " Frozen-core window:  NFC=   n NFV=   0." is printed.  Key is
// not used.
void iniorb(int IOut, int4 IOpCl, int4 Key, int4 IWind, int4 NAE, int4 NBE, int4 NBasis, int4 NBsUse, int4& NFrzO,
            int4& NFrzV);

// /Orb/ and its files for the window without the NFC lowest and the NFV
// highest orbitals of each spin, from the SCF's orbitals (524, 526 when
// IOpCl is 1), energies (522, 2 NBsUse words) and overlap (514).  A window
// that the electrons do not fit (NFC > NBE, NFV > NBsUse - NAE), records
// shorter than the orbitals need, or counts beyond the 4-byte words of
// /Orb/ end the link with a message naming them; nothing is written then.
void ldorb(int4 IOpCl, int4 NFC, int4 NFV, int4 NAE, int4 NBE, int4 NBasis, int4 NBsUse);

// True when the window /Orb/ holds two sets of orbitals, alpha then beta:
// ldorb wrote it for an SCF of two sets (UHF, a closed shell's too, or a
// restricted open shell), and word 27 names their overlap file (549).
inline bool orbtwo(const OrbRec& Orb) { return Orb(27) != 0; }

}  // namespace mrv
