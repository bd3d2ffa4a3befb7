// The table of physical constants, /PhyCon/ (internal file 994).
//
// The job start fills /PhyCon/ with fillphycon and writes it as internal
// file 994; every link gets it back at its start.  Values are CODATA 2018.
// The meaning of each word is in docs/records.md.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Word numbers of /PhyCon/ (PhyCon(PcBohr) and so on).
enum PhyConWord {
  PcBohr = 1,      // ångström per bohr
  PcAmu = 2,       // atomic mass unit in kg
  PcCharge = 3,    // elementary charge in esu (statcoulomb)
  PcPlanck = 4,    // Planck constant in J s
  PcAvog = 5,      // Avogadro constant per mol
  PcCal = 6,       // thermochemical calorie in J
  PcBohrM = 7,     // metres per bohr
  PcHartree = 8,   // hartree in J
  PcLight = 9,     // speed of light in cm/s
  PcBoltz = 10,    // Boltzmann constant in J/K
  PcInvFine = 11,  // inverse fine-structure constant
  PcEMass = 12,    // electron mass in kg
};

// Fills the 30 words (words 13 to 30 are 0, unassigned).
void fillphycon(PhyConRec& P);

}  // namespace mrv
