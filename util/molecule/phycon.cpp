/*
 * Fills /PhyCon/ with fixed constants. The record is reset first, so every word not set here is
 * zero; PcBohrM is PcBohr in metres instead of ångström.
 */
#include "util/molecule/phycon.h"

namespace mrv {

void fillphycon(PhyConRec& P) {
  P = PhyConRec{};
  P(PcBohr) = 0.529177210903;
  P(PcAmu) = 1.66053906660e-27;
  P(PcCharge) = 4.803204712570263e-10;  // 1.602176634e-19 C times c in cm/s over 10
  P(PcPlanck) = 6.62607015e-34;
  P(PcAvog) = 6.02214076e23;
  P(PcCal) = 4.184;
  P(PcBohrM) = 0.529177210903e-10;
  P(PcHartree) = 4.3597447222071e-18;
  P(PcLight) = 2.99792458e10;
  P(PcBoltz) = 1.380649e-23;
  P(PcInvFine) = 137.035999084;
  P(PcEMass) = 9.1093837015e-31;
}

}  // namespace mrv
