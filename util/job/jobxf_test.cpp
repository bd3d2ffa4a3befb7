// Files a link makes beside the job files: noted at once, noted again by
// every later link, and deleted with the read-write file by a signal,
// however the link ends.
#include "util/job/jobxf.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/signals.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;

// Runs Body in a child process that then takes SIGTERM with the suite's
// handler installed; returns the child's exit status.
template <class F>
int diesby(F Body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    gtrap();
    Body();
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(JobXFiles, GoWithTheReadWriteFileWhateverTheEnd) {
  TestRwf rwf;
  std::snprintf(RWFName.s, sizeof RWFName.s, "%s", rwf.path("rwf").c_str());
  SavUnx.SavRWF = 0;
  const std::string nd = jobxpath("NDATA"), mc = jobxpath("MC000");
  EXPECT_EQ(nd, rwf.dir + "/NDATA");
  // Made and noted by the link, then a signal: gone.
  EXPECT_EQ(diesby([&] {
              std::ofstream(nd) << "x";
              jobxadd(nd);
            }),
            1);
  EXPECT_FALSE(fs::exists(nd));
  // Made by an earlier link (its record in 989): the later link notes it
  // at its start, and a signal to that link deletes it too.
  std::ofstream(nd) << "x";
  std::ofstream(mc) << "y";
  jobxadd(nd);
  jobxadd(mc);
  EXPECT_TRUE(jobxown(nd));
  EXPECT_TRUE(jobxown(mc));
  EXPECT_EQ(diesby([] { jobxnote(); }), 1);
  EXPECT_FALSE(fs::exists(nd));
  EXPECT_FALSE(fs::exists(mc));
  // A file put in the place of the noted one is not the job's and stays;
  // so does one of a kept read-write file.
  std::ofstream(nd) << "x";
  jobxadd(nd);
  std::ofstream(rwf.path("other")) << "another";
  fs::rename(rwf.path("other"), nd);
  EXPECT_FALSE(jobxown(nd));
  EXPECT_EQ(diesby([] { jobxnote(); }), 1);
  EXPECT_TRUE(fs::exists(nd));
  fs::remove(nd);
  std::ofstream(mc) << "y";
  jobxadd(mc);
  SavUnx.SavRWF = 1;
  EXPECT_EQ(diesby([] { jobxnote(); }), 1);
  EXPECT_TRUE(fs::exists(mc));
  // The job's end deletes them (chain calls jobxdrop).
  SavUnx.SavRWF = 0;
  jobxnote();
  jobxdrop();
  EXPECT_FALSE(fs::exists(mc));
}

// A link killed outright runs no handler: the front end reads the list from
// the read-write file left behind and deletes the files still the job's.
TEST(JobXFiles, TheFrontEndDeletesThemAfterAKill) {
  TestRwf rwf;
  std::snprintf(RWFName.s, sizeof RWFName.s, "%s", rwf.path("rwf").c_str());
  SavUnx.SavRWF = 0;
  const std::string nd = jobxpath("NDATA"), mc = jobxpath("MC000");
  std::ofstream(nd) << "x";
  std::ofstream(mc) << "y";
  jobxadd(nd);
  jobxadd(mc);
  // MC000 is replaced by a file that is not the job's: it stays.  (The
  // other file is made while MC000 still exists, so that it cannot take
  // the inode number MC000 had.)
  std::ofstream(rwf.path("other")) << "another";
  fs::rename(rwf.path("other"), mc);
  jobclose(UnitRWF, false);
  jobxgone(rwf.path("rwf"));
  EXPECT_FALSE(fs::exists(nd));
  EXPECT_TRUE(fs::exists(mc));
  EXPECT_TRUE(fs::exists(rwf.path("rwf")));
  // A file that is not a read-write file lists nothing and deletes nothing.
  std::ofstream(rwf.path("junk")) << "not a job file";
  std::ofstream(nd) << "x";
  jobxgone(rwf.path("junk"));
  jobxgone(rwf.path("absent"));
  EXPECT_TRUE(fs::exists(nd));
  EXPECT_TRUE(fs::exists(rwf.path("junk")));
  // The signal handler's list of this process is emptied again.
  jobxdrop();
}

}  // namespace
}  // namespace mrv
