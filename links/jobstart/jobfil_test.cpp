// The records and job files that link 1 leaves for the links of the route.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "jobstp.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/molecule/phycon.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace fs = std::filesystem;

TEST(Jobfil, WritesTheRecordsTheLinksRestore) {
  TestRwf rwf;
  const fs::path dir = rwf.dir;
  clear_records();
  for (int u : {UnitChk, UnitScr, UnitInt, UnitD2E})
    jobopen(u, (dir / ("job" + std::to_string(u))).c_str(), JobOpen::New);
  ilsw(3, IRwSw, 0);
  MaxMem.MemNxt = 12345;
  ::unsetenv("MORVA_NPROC");

  JobPlan plan;
  plan.memwords = 1000000;
  plan.nproc = 3;
  plan.chk = (dir / "named.chk").string();
  plan.sws = {{26, 1}};
  jobfil(plan);

  // The checkpoint file the route names replaces the scratch one, and is kept.
  EXPECT_EQ(std::string(jobpath(UnitChk)), plan.chk);
  EXPECT_EQ(std::string(ChkName.s), plan.chk);
  EXPECT_FALSE(fs::exists(dir / "job2"));
  EXPECT_EQ(SavUnx.SavChk, 1);

  clear_records();
  xread(IRwPhy, &PhyCon, 30);
  EXPECT_EQ(PhyCon(PcBohr), 0.529177210903);
  xread(IRwMun, &Munit, intowp(20));
  EXPECT_EQ(Munit(9), UnitChk);
  EXPECT_EQ(Munit(10), UnitScr);
  EXPECT_EQ(Munit(12), UnitInt);
  EXPECT_EQ(Munit(13), UnitInt);
  EXPECT_EQ(Munit(16), UnitD2E);
  fileio(2, -IRwKjb, intowp(8) + 1, &Kjob, 0);
  EXPECT_EQ(Kjob.KjMem, 1000000);
  EXPECT_EQ(Kjob.KjNPrc, 3);
  EXPECT_EQ(Kjob.KjLink, 0);  // no stop rule
  ilsw(4, IRwSw, 0);
  int4 sw = 0;
  ilsw(2, 26, sw);
  EXPECT_EQ(sw, 1);
  ASSERT_NE(std::getenv("MORVA_NPROC"), nullptr);
  EXPECT_STREQ(std::getenv("MORVA_NPROC"), "3");
  ::unsetenv("MORVA_NPROC");

  jobcloseall();
}

TEST(Jobfil, NeverDeletesACheckpointThatIsKept) {
  TestRwf rwf;
  const fs::path dir = rwf.dir;
  clear_records();
  std::string kept = (dir / "kept.chk").string();
  std::memcpy(ChkName.s, kept.c_str(), kept.size() + 1);
  jobopen(UnitChk, ChkName.s, JobOpen::New);
  SavUnx.SavChk = 1;
  ilsw(3, IRwSw, 0);

  JobPlan plan;
  plan.chk = (dir / "other.chk").string();
  jobfil(plan);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(std::string(jobpath(UnitChk)), plan.chk);

  plan.chk = kept;  // the same name again: the file stays open as it is
  SavUnx.SavChk = 0;
  jobclose(UnitChk, false);
  std::memcpy(ChkName.s, kept.c_str(), kept.size() + 1);
  jobopen(UnitChk, ChkName.s, JobOpen::Old);
  jobfil(plan);
  EXPECT_EQ(std::string(jobpath(UnitChk)), kept);
  EXPECT_EQ(SavUnx.SavChk, 1);

  jobcloseall();
}

// A named checkpoint file that cannot be opened (here the job's own input)
// never becomes the job's: the checkpoint's name and keep flag stay those of
// the scratch file, so the error end that follows has nothing of the user's
// to delete.
TEST(Jobfil, ANamedFileThatCannotBeOpenedStaysOutOfTheJob) {
  TestRwf rwf;
  const fs::path dir = rwf.dir;
  clear_records();
  const std::string scratch = (dir / "Mrv-1.chk").string(), text = (dir / "job.com").string();
  std::memcpy(ChkName.s, scratch.c_str(), scratch.size() + 1);
  jobopen(UnitChk, ChkName.s, JobOpen::New);
  SavUnx.SavChk = 0;
  ilsw(3, IRwSw, 0);
  std::ofstream(text) << "# HF/STO-3G Checkpoint=job.com\n\nWater\n";

  JobPlan plan;
  plan.chk = text;
  const std::string out = errcapt([&] { jobfil(plan); });
  EXPECT_NE(out.find("The file " + text + " is not a job file of this suite."), std::string::npos) << out;
  EXPECT_EQ(std::string(ChkName.s), scratch);
  EXPECT_EQ(SavUnx.SavChk, 0);
  EXPECT_FALSE(jobisopen(UnitChk));
  EXPECT_TRUE(fs::exists(text));
  jobcloseall();
}

}  // namespace mrv
