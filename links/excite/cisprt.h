// The report of the <AA,BB> block: a line per state with its excitation
// energy (eV, nm), oscillator strength, spin and symmetry, its leading
// coefficients, <S**2> for an open shell, and for the requested state its
// total energy, its vector (records 25, 26) and the energy record's copy.
#pragma once

#include <array>
#include <string>

#include "cisax.h"
#include "excopt.h"
#include "morvane/records.h"

namespace mrv {

struct PrtArgs {
  int4 IUHF = 0;
  int4 IPrint = 0;       // IOp(33)
  int4 TransProps = 2;   // IOp(44): transition properties when 0 or more
  bool DoRPA = false;    // TDHF states: E(RPA), the first vector set X+Y
  bool DoStab = false;   // the eigenvectors of the stability matrix, not excited states
  bool DFT = false;      // a Kohn-Sham reference: TDDFT states, E(TDDFT) or E(TDDFT-TDA)
  int4 IRoot = 1;        // the requested state
  int4 NStates = 3;      // states reported
  int4 MaxDav = 0;
  int4 NAE = 0, NBE = 0;  // electrons of each spin
  const CISOrb* Orb = nullptr;
  int IMOA = 0, IMOB = 0;  // files of the window's alpha and beta coefficients (from their starts)
  real8 PrtThr = 1e-4, CoefThr = 0.1;
  real8 ERef = 0.0;       // the SCF energy
  real8 ConvA = 27.2114, ConvB = 45.5634;
  CISFiles F;
};

// Prints the coefficients of the NOcc x NVir block V (virtual fastest) at
// least Thr in size, occupied orbitals IOcc1.., virtual IVir1..: with blank
// letters the closed-shell layout, else the spin letters after the numbers.
void outgw(char LOcc, char LVir, real8 Thr, int4 IOcc1, int4 IOcc2, int4 IVir1, int4 IVir2, const real8* V);

// <S**2> of a state Psi = sum x(i,a) |i->a alpha> + sum y(j,b) |j->b beta>
// of an unrestricted reference of NAE alpha and NBE beta electrons over M
// orbitals of each spin: Sz(Sz+1) + |S+ Psi|^2 / |Psi|^2 (X of any length;
// a pure singlet gives 0, a pure triplet 2), where S+ moves a beta
// electron into an alpha orbital with the overlaps P(p,q) = <alpha p|beta
// q> (M x M, column by column).  X is the vector (alpha part, then beta
// part, virtual fastest) over the window: NOccX occupied orbitals below
// the NXE-th and NVirX virtual ones above it.
real8 CISS2(int4 NAE, int4 NBE, int4 M, const real8* P, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB,
            const real8* X);

// The method of the requested state's energy as the second line of the
// formatted checkpoint file names it: the kind of the reference's orbitals
// (R for one set, ShellKind 0; U for two) and "CIS", "TD-HF" (RPA), "CIS-MP2"
// (MP2) over Hartree-Fock, or "TD-" (RPA) and "TDA-" before the name of
// the Kohn-Sham reference's Functional: "RCIS", "UTD-HF", "RTD-B3LYP".
std::string exmeth(int4 ShellKind, const std::string& Functional, bool RPA, bool MP2);
// Puts the NRoots states of A.F (vectors on Vec1 and Vec2, 2 NOcc NVir
// words each for a closed shell, energies on Eig in increasing order)
// whose energies agree within Tol (hartree; a run of states each within
// Tol of the next) in one fixed order, so that every road and a restart
// number them alike: singlets first, then triplets, then states of
// neither spin; within a spin by the label of their representation, its
// characters compared in ASCII order (A1 before A2 before B1, A" before
// A', B1G before B1U; a state without a label last); in the order they
// came in otherwise.  The states of
// a degenerate level keep their energies.  W/LenW the work area (at least
// one vector).
void StOrd(const PrtArgs& A, int4 NRoots, real8 Tol, real8* W, wlen LenW);

// The states a solver returned beyond the NKeep wanted (the rest of a
// degenerate level cut at the last of them) dropped after StOrd, so that
// its order decides which members of the level are kept: the first NKeep
// states, with Both (a closed shell's singlets and triplets together) the
// first NKeep/2 singlets and NKeep/2 triplets (each vector of the kind of
// its larger part).  The vectors of both sets and the energies of
// A.F are closed up; returns the states left.  W/LenW the work area (at
// least one vector).
int4 StCut(const PrtArgs& A, int4 NRoots, int4 NKeep, bool Both, real8* W, wlen LenW);

// The report.  Eig: the NRoots excitation energies; Spins gets the spin
// code of each root; E501 (47 words) the requested state's total energy in
// words 25 and 43, 1.0 in word 42, 0.0 in word 47.  NRoots and NSt (the
// states printed) come back.  W/LenW the work area.
void CISPrt(const PrtArgs& A, int4& NRoots, int4& NSt, const real8* Eig, int4* Spins, std::array<real8, 47>& E501,
            int4& StSpin, real8* W, wlen LenW);

}  // namespace mrv
