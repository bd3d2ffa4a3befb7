// The harmonic analysis of a complete Hessian: mass-weighted force
// constants with the translations and rotations projected out, harmonic
// frequencies, normal modes, reduced masses and infrared intensities
// (docs/gradient.md, "Harmonic analysis").
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

struct HarmRes {
  int NTR = 0;                // translations and rotations projected out (3, 5 or 6)
  int NVib = 0;               // vibrations: 3 NAtoms - NTR
  std::vector<real8> Freq;    // NVib frequencies in cm**-1, ascending; an imaginary one negative
  std::vector<real8> RedMas;  // NVib reduced masses (amu)
  std::vector<real8> IRInt;   // NVib infrared intensities (km/mol); empty without dipole derivatives
  std::vector<real8> Mode;    // 3 NAtoms x NVib: mode k's Cartesian displacements from word 3 NAtoms k,
                              // normalised to 1, its largest component positive
};

// The harmonic analysis of the NAtoms atoms at C (bohr, x y z an atom) of
// masses Mass (amu) with the force constants FC (hartree/bohr**2, the lower
// triangle by rows over 3 NAtoms coordinates, as record 585) and, when
// DipD is not null, the dipole derivatives DipD (atomic units, e:
// d mu_k / d X_i at word k + 3 i, as record 619 holds them).  The constants P are /PhyCon/'s (bohr, amu, hartree, light,
// charge, Avogadro).  An atom of mass 0 or less ends the link.
HarmRes harmon(int NAtoms, const real8* C, const real8* Mass, const real8* FC, const real8* DipD,
               const PhyConRec& P);

// The factor that turns the square root of a mass-weighted eigenvalue
// (hartree/(bohr**2 amu)) into a wavenumber (cm**-1).
real8 frqcon(const PhyConRec& P);

// The factor that turns a squared dipole derivative by a normal
// coordinate ((e/amu**1/2)**2, atomic units of the dipole per bohr) into
// an infrared intensity (km/mol).
real8 ircon(const PhyConRec& P);

}  // namespace mrv
