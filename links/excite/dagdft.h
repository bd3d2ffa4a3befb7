// The density-functional diagonal of the <AA,BB> block (IOp(23) = 2): for
// each excitation of the window the energy of the excited determinant with
// the frozen ground-state orbitals, a one-electron part (DagD1E), a Coulomb
// and exact-exchange part (DagDF3) and an exchange-correlation part
// (DagDF1), whose functional evaluation (DoXCFE) is not available: a run
// that reaches it ends there.  A TDDFT job does not take this road.
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// The orbitals of the determinant energies: all the SCF's orbitals (NMO
// columns of NBasis each, occupied first) of the two spins (CB = CA for a
// closed shell), the window's counts.
struct DagSet {
  int4 IOpCl = 0, IntMod = 1;
  int4 NAE = 0, NBE = 0, NFrzO = 0, NFrzV = 0;
  int4 NOccA = 0, NOccB = 0, NVirA = 0, NVirB = 0;
  int4 NBasis = 0, NMO = 0;
  const real8* CA = nullptr;
  const real8* CB = nullptr;
  int4 IPrint = 0;  // IOp(33): from 6 the tables of the Coulomb and exchange terms
};

// One spin sigma (tau the other): H and HO the packed one-electron matrices
// of sigma and tau, E0 the nuclear repulsion.  ERef = tr(P_s h_s) + tr(P_t
// h_t) + E0 of the NEl and NElO occupied orbitals of C and CO, and every
// window element (a,i) of Diag (NOcc x NVir, virtual fastest) the same with
// orbital i replaced by a in P_s.
void DagD1E(int4 NEl, int4 NElO, int4 NFrzO, int4 NFrzV, int4 NOcc, int4 NVir, int4 NBasis, const real8* C,
            const real8* CO, const real8* H, const real8* HO, real8 E0, real8& ERef, real8* Diag);

// Adds the Coulomb and exact-exchange (share Cx) energies of the reference
// to ERef and those of each excited determinant to DiagA and DiagB, from
// one Coulomb and exchange build (Base: the way and processes) of the
// reference densities and the densities of the single orbitals.  IntMod 1
// (AO integrals) also adds (aa|hh) - (ah|ha) for every virtual.
void DagDF3(const DagSet& S, real8 Cx, const JkReq& Base, real8& ERef, real8* DiagA, real8* DiagB);

// The link's step: the diagonal files DiagF (alpha part, then beta) of the
// window, replaced by the determinants' excitation energies.  Removed is
// IOp(23) = -2 (" No AO/Direct with primitive DFT." on the AO route, else
// "EIADFT removed."); IOp17 names the functional (its magnitude a code of
// the SCF's functionals), Grid its grid.
void DagDFT(const DagSet& S, bool Removed, int4 IOp17, int4 Grid, const JkReq& Base, int4 DiagF);

}  // namespace mrv
