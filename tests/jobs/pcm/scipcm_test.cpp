// The SCF in the SCI-PCM reaction field: water HF/6-31G* in water, its
// solvation energy against the gas-phase job, four processes, a second SCF
// step that starts from record 573, a weaker solvent, B3LYP, and a
// dielectric constant the keyword refuses; the reaction-field line (one
// origin, more directions, the scaled charges and their pruning and
// merging, chosen origins), the memory modes of the coupling matrices, the gas phase in
// the same job and the field kept over cycles.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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

// The number after Key on its first line (0 when the line is absent).
double after(const std::string& Log, const std::string& Key) {
  const std::size_t p = Log.find(Key);
  return p == std::string::npos ? 0.0 : std::strtod(Log.c_str() + p + Key.size(), nullptr);
}

// The solvation energy line of IsoSolv=GasPhase, in kcal/mol.
double dgsolv(const std::string& Log) {
  const std::string key = " SCI-PCM solvation energy E(solution) - E(gas phase) =";
  const std::size_t p = Log.find(key);
  if (p == std::string::npos) return 0.0;
  const std::size_t q = Log.find("A.U. =", p);
  return q == std::string::npos ? 0.0 : std::strtod(Log.c_str() + q + 6, nullptr);
}

// The energies of the cycles (" E=-0.8516...D+02"), in the order of the log.
std::vector<double> cyclee(const std::string& Log) {
  std::vector<double> e;
  for (std::size_t p = Log.find("\n E="); p != std::string::npos; p = Log.find("\n E=", p + 1)) {
    std::string v = Log.substr(p + 4, 24);
    if (const std::size_t d = v.find('D'); d != std::string::npos) v[d] = 'E';
    e.push_back(std::strtod(v.c_str(), nullptr));
  }
  return e;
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

// IsoSolv=GasPhase asks for the solvation energy, which a gas-phase SCF
// that does not converge (acetone: it needs 12 cycles, 10 allowed) cannot
// give: the job ends in error after that pass, saying which pass failed,
// and the SCF in the solvent is not run.  Told to go on (IOp(502/13=1)),
// the job runs it and marks the solvation energy, with exit status 2.
// Before, the job ended normally, with exit status 0 and no solvation
// energy.
TEST_F(SciPCMJob, AGasPhaseThatDoesNotConvergeIsAFailure) {
  std::string log = job("pcmgasf", 1);
  const std::size_t a = log.find(
      " SCI-PCM gas-phase SCF did not converge in   10 cycles: the solvation energy that IsoSolv=GasPhase asks\n"
      " for needs it, and the SCF in the solvent is not run.\n");
  const std::size_t b = log.find(" SCF not converged:  E(RHF) =");
  const std::size_t c = log.find(" Convergence failure -- run terminated.\n Error termination in ML502, status 1.\n");
  ASSERT_NE(a, std::string::npos) << log;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(c, std::string::npos) << log;
  EXPECT_EQ(count(log, "Compute SCI-PCM surface"), 0) << log;
  EXPECT_EQ(count(log, "SCF Done"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;

  log = job("pcmgasgo", 2);
  EXPECT_EQ(count(log, " SCI-PCM gas-phase SCF did not converge in   10 cycles; the job goes on as IOp(502/13=1) asks, "
                       "and the\n solvation energy rests on it; now the SCF in the solvent.\n"),
            1)
      << log;
  EXPECT_EQ(dones(log).size(), 1u) << log;
  EXPECT_LT(dgsolv(log), 0.0) << log;
  EXPECT_EQ(count(log, " SCI-PCM solvation energy E(solution) - E(gas phase) ="), 1) << log;
  // The gas phase's energy and the differences with it are marked, the
  // converged SCF's energies in the solvent are not.
  EXPECT_EQ(count(log,
                  " Warning: the gas-phase and solvation energies above rest on an SCF that did not converge (the "
                  "job went on under IOp(502/13=1)): they are not results.\n"),
            1)
      << log;
  EXPECT_EQ(count(log, " on an SCF that did not converge (the job went on"), 1) << log;
}

// The reaction-field line with one origin (the centre of nuclear charge)
// and the scaled charges, the gas phase first in the same job: the
// solvation energies of 302 and 590 directions differ by less than 0.05
// kcal/mol; the gas-phase energy is that of the gas-phase job.  The scaled
// charges go through the pruning (nothing to merge with one origin: every
// direction a point of its own), pass the flux check (the nuclear flux is
// the nuclear charge, the unscaled surface charge the solute's flux) and
// are variational: from the third cycle on no cycle raises the energy by
// more than the charge solver's accuracy (merged points would make it jump
// by some 1e-5 hartree).
TEST_F(SciPCMJob, ReactionFieldLine) {
  const std::string o302 = job("pcmo302", 0), o590 = job("pcmo590", 0), gas = job("pcmgas", 0);
  for (const std::string* l : {&o302, &o590}) {
    ASSERT_EQ(dones(*l).size(), 1u) << *l;
    EXPECT_NE(l->find(" SCI-PCM gas-phase SCF:  E ="), std::string::npos) << *l;
    EXPECT_NEAR(after(*l, " SCI-PCM energy in the gas phase            ="), donee(gas), 1e-8) << *l;
    EXPECT_NEAR(after(*l, " SCI-PCM energy in the gas phase            ="), after(*l, " SCI-PCM gas-phase SCF:  E ="),
                1e-8);
    EXPECT_LT(dgsolv(*l), -3.0) << *l;
    EXPECT_GT(dgsolv(*l), -10.0) << *l;
    EXPECT_NE(l->find(" Using a single origin to do surface integrals."), std::string::npos) << *l;
    EXPECT_NE(l->find(" Polarization charges will be scaled so the total potential"), std::string::npos) << *l;
  }
  EXPECT_LT(std::abs(dgsolv(o590) - dgsolv(o302)), 0.05);
  EXPECT_NEAR((donee(o302) - donee(gas)) * KcalAu, dgsolv(o302), 1e-3);
  EXPECT_NE(o302.find("      302 points reduced to      302, PhiThr=0.030 PtThr=0.150"), std::string::npos) << o302;
  const double fn = after(o302, " (1/(4*pi)) * flux of nuclear E-field thru cavity surface =");
  const double fs = after(o302, " (1/(4*pi)) * flux of solute E-field thru cavity surface =");
  const double qr = after(o302, " (1/(1-1/epsi)) * unscaled total surface polarization charge =");
  EXPECT_NEAR(fn, 10.0, 1e-2) << o302;
  EXPECT_NEAR(qr, fs, 1e-2) << o302;
  EXPECT_NE(qr, 0.0) << o302;
  // The solvated cycles follow the gas-phase ones in the log.
  const std::vector<double> e = cyclee(o302.substr(o302.find(" Compute SCI-PCM surface.")));
  ASSERT_GE(e.size(), 5u) << o302;
  for (std::size_t k = 3; k < e.size(); ++k) EXPECT_LT(e[k] - e[k - 1], 1e-8) << "cycle " << k + 1;
}

// Close points merged for the scaled charges: a product grid of 8
// polar angles by 40 azimuths crowds its points near the poles, a
// conductor self-potential factor comes out negative on the whole grid,
// and the pruning is repeated with larger thresholds until none is; the
// SCF converges on the pruned grid to the energy of the 302-direction
// grid within 1e-4 hartree, and no cycle from the third on raises it by
// more than the charge solver's accuracy.
TEST_F(SciPCMJob, PruningMergesClosePoints) {
  const std::string pr = job("pcmprune", 0), o302 = job("pcmsm2", 0);
  ASSERT_EQ(dones(pr).size(), 1u) << pr;
  EXPECT_GT(count(pr, " Found negative SFact. Re-pruning solvent surface grid."), 0) << pr;
  const std::string key = "      320 points reduced to ";
  std::size_t p = pr.find(key + "     320, PhiThr=0.030 PtThr=0.150");
  ASSERT_NE(p, std::string::npos) << pr;
  p = pr.find(key, p + 1);
  ASSERT_NE(p, std::string::npos) << pr;
  const long nred = std::strtol(pr.c_str() + p + key.size(), nullptr, 10);
  EXPECT_LT(nred, 320) << pr;
  EXPECT_GT(nred, 200) << pr;
  EXPECT_NEAR(donee(pr), donee(o302), 1e-4);
  const std::vector<double> e = cyclee(pr);
  ASSERT_GE(e.size(), 5u) << pr;
  for (std::size_t k = 3; k < e.size(); ++k) EXPECT_LT(e[k] - e[k - 1], 1e-8) << "cycle " << k + 1;
}

// The scaled charges on a product grid whose conductor factors come out
// negative until the re-pruning merges points bohrs apart (acetone, 8 x 40
// directions: 320 points to some 85 at PtThr 2.1; formic acid, 40 x 8: to
// 26 at PtThr 4.3): which points merge, and where the re-pruning stops,
// change with the density, and the SCF swung between two branches through
// its 64 cycles, then advised more cycles and a level shift.  Three
// changes of the pruned grid once the density has nearly settled end the
// SCF at once with the remedies that converge, the unscaled charges or a
// Lebedev rule of directions (not merging leaves acetone's scale factors
// without a stable solution: 64 cycles, not converged); both remedies
// converge, to solvation energies that agree to 0.2 kcal/mol.
TEST_F(SciPCMJob, MergedPointsThatJumpAreRefused) {
  for (const char* name : {"pcmjmpa", "pcmjmpf"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 1);
    EXPECT_NE(log.find(" The scaled charges merge close points of the cavity, and the points merged change with the "
                       "density:\n in 3 cycles whose density moved by less than 1e-04 (RMS) the pruned grid changed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Give the unscaled charges (0 in field 7 of the reaction-field\n line), or a Lebedev rule of "
                       "directions, on which no points merge (302 in field 3 and 1 in field 4).\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" The scaled charges' merged points jump with the density: the SCF cannot converge on them."),
              std::string::npos)
        << log;
    EXPECT_EQ(count(log, "Convergence failure"), 0) << log;
    EXPECT_LT(cyclee(log).size(), 40u) << log;
  }
  const std::string unscaled = job("pcmacu", 0), lebedev = job("pcmacl", 0);
  const double du = dgsolv(unscaled), dl = dgsolv(lebedev);
  EXPECT_LT(du, -3.0) << unscaled;
  EXPECT_LT(dl, -3.0) << lebedev;
  EXPECT_NEAR(du, dl, 0.2);
}

// The memory modes of the coupling matrices (IOp(502/75) = 1 + mode) give
// the energy of mode 1, the inverse distances, to 1e-9: the scaled charges
// in modes 0 to 3 (mode 2 builds the normal-field matrix again after the
// potential matrix has taken its place), the unscaled ones in modes 0 and
// 2 against the mode the free memory chooses (1).
TEST_F(SciPCMJob, MemoryModes) {
  const char* mode[4] = {" The A matrix elements will be calculated on the fly ",
                         " The distance matrix will be stored in memory ", " The A matrix will be stored in memory ",
                         " The A and C matrices will both be stored in memory"};
  std::string sm[4];
  for (int m = 0; m < 4; ++m) {
    sm[m] = job("pcmsm" + std::to_string(m + 1), 0);
    EXPECT_NE(sm[m].find(mode[m]), std::string::npos) << sm[m];
  }
  for (int m = 0; m < 4; ++m) EXPECT_NEAR(donee(sm[m]), donee(sm[1]), 1e-9) << "mode " << m;
  const std::string wat = job("pcmwat", 0), um0 = job("pcmum1", 0), um2 = job("pcmum3", 0);
  EXPECT_NE(wat.find(mode[1]), std::string::npos) << wat;
  EXPECT_NE(um0.find(mode[0]), std::string::npos) << um0;
  EXPECT_NE(um2.find(mode[2]), std::string::npos) << um2;
  EXPECT_NEAR(donee(um0), donee(wat), 1e-9);
  EXPECT_NEAR(donee(um2), donee(wat), 1e-9);
}

// Origins named on a second line (the oxygen alone) and a solvent by name;
// the line missing ends the job.
TEST_F(SciPCMJob, ChosenOriginsAndTheLineMissing) {
  const std::string org = job("pcmorg", 0), wat = job("pcmwat", 0);
  EXPECT_NE(org.find(" - user-selected nuclei will be used as origins."), std::string::npos) << org;
  EXPECT_NEAR(after(org, " Dielectric constant of solvent ="), 32.613, 1e-6) << org;
  EXPECT_NEAR(after(org, " (1/(4*pi)) * flux of nuclear E-field thru cavity surface ="), 10.0, 1e-2) << org;
  // Methanol polarises less than water.
  EXPECT_LT(epol(org), 0.0) << org;
  EXPECT_GT(epol(org), epol(wat));
  const std::string nol = job("pcmnoln", 1);
  EXPECT_NE(nol.find("End of File Reading Reaction Field Parameters."), std::string::npos) << nol;
}

// The scaled charges go with one origin only: with several they have no
// smooth energy, and the SCF on them did not converge for methanol or
// acetonitrile.  A line that leaves the scaling out with every nucleus an
// origin gets the unscaled charges, as a job without the line does (the
// same energy); one that asks for the scaled charges with several origins
// is refused when it is read, with the remedies.
TEST_F(SciPCMJob, TheScaledChargesGoWithOneOrigin) {
  const std::string wat = job("pcmwat", 0), defl = job("pcmdefl", 0);
  EXPECT_EQ(count(defl, " Polarization charges will be scaled"), 0) << defl;
  EXPECT_NEAR(donee(defl), donee(wat), 1e-8) << defl;
  const std::string scal = job("pcmscal3", 1);
  EXPECT_EQ(count(scal,
                  " The reaction-field line asks for the scaled charges (scaling method 2, field 6) with 3 "
                  "origins (origin method 3, every nucleus): the scaled charges of several origins have no "
                  "smooth energy, and the SCF does not converge on them.  Give one origin (origin method 2, or 5 "
                  "with one atom, in field 4) or the unscaled charges (scaling method 0 in field 6).\n"
                  " Error termination in ML502"),
            1)
      << scal;
  EXPECT_EQ(count(scal, " SCF Done"), 0) << scal;
}

// A cavity too coarse for the molecule: acetate's nuclear flux on the
// default 302 directions from its three origins is 31.21 for a charge of
// 31, which the SCF lets pass (its stop is at 1) but the log now warns of;
// on 1202 directions it is 30.999 and the log is quiet.
TEST_F(SciPCMJob, CoarseCavityIsNamed) {
  const std::string coarse = job("pcmace", 0), fine = job("pcmace2", 0);
  const std::string warn = " Warning: the flux of the nuclear field through the cavity, ";
  EXPECT_EQ(count(coarse, warn), 1) << coarse;
  EXPECT_NEAR(after(coarse, warn), 31.2, 0.05) << coarse;
  EXPECT_NE(coarse.find(" misses the 31.0000 nuclear charge inside\n"), std::string::npos) << coarse;
  EXPECT_NE(coarse.find("IsoSolv=Read with more directions"), std::string::npos) << coarse;
  EXPECT_EQ(count(fine, warn), 0) << fine;
  EXPECT_EQ(count(fine, "SCF Done:"), 1) << fine;
}

// The field kept over cycles (the update digit of IOp(502/40)): 4 computes
// it in the first cycle and again once the density changes by less than
// 1000 times the criterion, 5 averages each new one with the last; both end
// with the field computed in every cycle of a final stage and give the
// energy of the field computed in every cycle.
TEST_F(SciPCMJob, FieldKeptOverCycles) {
  const std::string wat = job("pcmwat", 0), f4 = job("pcmfld4", 0), f5 = job("pcmfld5", 0);
  EXPECT_GT(count(f4, " Recover SCRF 1e matrix."), 0) << f4;
  EXPECT_GT(count(f5, " Average SCRF with previous value."), 0) << f5;
  EXPECT_EQ(count(wat, " Recover SCRF 1e matrix."), 0) << wat;
  EXPECT_NEAR(donee(f4), donee(wat), 1e-8) << f4;
  EXPECT_NEAR(donee(f5), donee(wat), 1e-8) << f5;
}

}  // namespace
}  // namespace mrvjob
