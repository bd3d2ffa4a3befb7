// Link 302 as a program: started the way the link before it starts it (the
// memory and the seven job files on its command line), on a read-write file
// laid out as the molecule input and the basis step leave it, with link 401
// after it in the route.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "util/molecule/phycon.h"
#include "util/rwf/route.h"
#include "testing/runprog.h"
#include "stvfix.h"

namespace mrv {
namespace {

using namespace stvfix;

class Run302 : public Stv {
 protected:
  // The job files of a job step whose links 101 and 301 have run, with the
  // route 302 (options Opts), 401.
  void job(const std::vector<Atom>& At, const char* Basis, std::vector<std::pair<int, int>> Opts) {
    for (auto [unit, name] : {std::pair{UnitChk, "chk"}, std::pair{UnitScr, "skr"}, std::pair{UnitInt, "int"},
                              std::pair{UnitD2E, "d2e"}}) {
      jobopen(unit, (dir + "/" + name).c_str(), JobOpen::New);
      jobclose(unit, false);
    }
    std::ofstream(dir + "/inp").close();
    molecule(At, Basis);
    fillphycon(PhyCon);
    xwrite(994, &PhyCon, PhyConRec::size);
    Munit(9) = UnitChk, Munit(10) = UnitScr, Munit(12) = UnitInt, Munit(13) = UnitInt, Munit(16) = UnitD2E;
    xwrite(995, &Munit, intowp(MunitRec::size));
    xwrite(991, &Substn, intowp(3282));
    xwrite(992, &Kjob, intowp(8) + 1);
    xwrite(993, &Info, intowp(200));
    xwrite(997, &Mol, MolWords);
    std::vector<RouteEntry> r(2);
    r[0].link = 302;
    for (auto [n, v] : Opts) r[0].iop[n - 1] = v;
    r[1].link = 401;
    putrte(r);
    setrte(1);
    xwrite(996, r[0].iop.data(), intowp(100));
    const int4 next[2] = {302, 0};
    xwrite(999, next, intowp(2));
    jobclose(UnitRWF, false);
  }

  // Runs l302.exe in the job directory; returns its exit status and output.
  int run302(std::string& Out) {
    const std::string bin = MORVANE_BIN_DIR;
    const testrun::ProgResult r =
        testrun::runprog(bin + "/l302.exe",
                         {"4000000", "chk", "0", "int", "0", "rwf", "1", "d2e", "0", "skr", "0", "inp", "0", "-", "1"},
                         {.cwd = dir, .env = {"MORVA_EXEDIR=" + bin, "MORVA_NPROC", "MORVA_MEMKEY"}});
    Out = r.out + r.err;
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::Old);
    return r.status;
  }
};

// H2 with its atoms 0.05 bohr apart in 6-31G**: one function goes, and the
// guess of link 401 is built on the nine that remain.
TEST_F(Run302, NearlyDependentBasisRunsOnThroughTheGuess) {
  job(HClose, "6-31G**", {});
  std::string out;
  ASSERT_EQ(run302(out), 0) << out;
  EXPECT_NE(out.find(" NBasis=    10 RedAO= T  NBF=    10\n NBsUse=     9 1.00D-04 NBFU=     9\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Normal termination"), std::string::npos) << out;
  xread(997, &Mol, MolWords);
  EXPECT_EQ(Mol.NBsUse, 9);
  EXPECT_EQ(itqry(685), 90);
  EXPECT_LT(orterr(10, 9, rec(514), rec(685)), 1e-9);
  // The guess: nine orbitals of ten functions, orthonormal over S.
  EXPECT_EQ(itqry(524), 90);
  EXPECT_LT(orterr(10, 9, rec(514), rec(524)), 1e-9);
}

// An error end of the link: the message, the status, and no next link.
TEST_F(Run302, FeatureNotProvidedEndsTheJobStep) {
  job(H2O, "STO-3G", {{40, 1}});
  std::string out;
  EXPECT_EQ(run302(out), 1) << out;
  EXPECT_NE(out.find(" The shell-pair integral path on the Rys set-up (IOp(38), IOp(40)) is not provided.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Error termination"), std::string::npos) << out;
  EXPECT_EQ(itqry(524), 0);
}

}  // namespace
}  // namespace mrv
