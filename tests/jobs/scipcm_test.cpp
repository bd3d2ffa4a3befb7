// The SCF in the SCI-PCM reaction field: water HF/6-31G* in water, its
// solvation energy against the gas-phase job, four processes, a second SCF
// step that starts from record 573, a weaker solvent, B3LYP, and a
// dielectric constant the keyword refuses.
#include <cmath>
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class SciPCMJob : public JobDir {};

constexpr double KcalAu = 627.5095;

// The polarisation energy line, in hartree.
double epol(const std::string& Log) {
  const std::string key = " SCI-PCM polarisation energy (1/2) sum q V =";
  const std::size_t p = Log.find(key);
  return p == std::string::npos ? 0.0 : std::strtod(Log.c_str() + p + key.size(), nullptr);
}

// The solvated SCF converges below the gas-phase energy by a few kcal/mol
// (water in water), its polarisation energy negative and printed in
// kcal/mol too; with four processes the same energy; the second SCF step
// of a road, which finds record 573, converges at once to the same energy.
TEST_F(SciPCMJob, WaterInWater) {
  const std::string gas = job("pcmgas", 0), wat = job("pcmwat", 0);
  const double eg = donee(gas), ew = donee(wat), ep = epol(wat);
  ASSERT_NE(eg, 0.0) << gas;
  ASSERT_NE(ew, 0.0) << wat;
  const double dg = (ew - eg) * KcalAu;
  EXPECT_LT(dg, -3.0) << wat;
  EXPECT_GT(dg, -10.0) << wat;
  EXPECT_LT(ep, 0.0) << wat;
  // Without its polarisation energy the solvated wavefunction lies above
  // the gas-phase minimum: its distortion costs energy.
  EXPECT_GT(ew - ep, eg);
  EXPECT_EQ(count(wat, " kcal/mol"), 1) << wat;
  EXPECT_EQ(count(wat, " SCI-PCM energy without the polarisation"), 1) << wat;
  EXPECT_LE(dones(wat)[0].cycles, 15) << wat;
  // The flux of the nuclear field through the cavity is the nuclear charge,
  // that of the neutral molecule's field nearly zero (the first cycle).
  const std::string fn = " (1/(4*pi)) * flux of nuclear E-field thru cavity surface =";
  const std::string fs = " (1/(4*pi)) * flux of solute E-field thru cavity surface =";
  ASSERT_NE(wat.find(fn), std::string::npos) << wat;
  EXPECT_NEAR(std::strtod(wat.c_str() + wat.find(fn) + fn.size(), nullptr), 10.0, 1e-2);
  EXPECT_NEAR(std::strtod(wat.c_str() + wat.find(fs) + fs.size(), nullptr), 0.0, 5e-2);

  const std::string np4 = job("pcmnp4", 0);
  EXPECT_NEAR(donee(np4), ew, 1e-9) << np4;

  const std::string two = job("pcmtwice", 0);
  const std::vector<Done> d = dones(two);
  ASSERT_EQ(d.size(), 2u) << two;
  EXPECT_NEAR(d[0].e, ew, 1e-9);
  EXPECT_NEAR(d[1].e, ew, 1e-9);
  EXPECT_LT(d[1].cycles, d[0].cycles);
}

// A weaker solvent polarises less; the Kohn-Sham SCF takes the field as
// the Hartree-Fock one does; a dielectric constant not above 1 is refused
// by the route.
TEST_F(SciPCMJob, SolventsAndMethods) {
  const std::string wat = job("pcmwat", 0), eps2 = job("pcmeps2", 0);
  EXPECT_LT(epol(wat), epol(eps2));
  EXPECT_LT(epol(eps2), 0.0) << eps2;
  const std::string b3 = job("pcmb3", 0), b3g = job("pcmb3gas", 0);
  EXPECT_EQ(count(b3, " SCF Done:  E(RB3LYP) ="), 1) << b3;
  const double dg = (donee(b3) - donee(b3g)) * KcalAu;
  EXPECT_LT(dg, -3.0) << b3;
  EXPECT_GT(dg, -10.0) << b3;
  EXPECT_LT(epol(b3), 0.0) << b3;
  const std::string bad = job("pcmbad", 1);
  EXPECT_NE(bad.find("Malformed keyword \"Eps=1.0\""), std::string::npos) << bad;
}

}  // namespace
}  // namespace mrvjob
