// What happens beside a job and around its names: a reader of its
// checkpoint file while it runs, a stop signal once its normal end is
// written, a log or a checkpoint named where no job file belongs, empty
// job steps and a stack too small for a link.  Each job ends as its log
// says, and leaves nothing behind.
#include <sys/resource.h>

#include <csignal>

#include "jobrun.h"

namespace mrvjob {

namespace {

class Bystander : public JobDir {
 protected:
  void SetUp() override {
    JobDir::SetUp();
    stopdefault();
  }
};

const std::string BsWater = "0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";

// chkformat run again and again beside a job that writes its checkpoint
// file (CIS frequencies of water, whose fourteen links open it one after
// another, a second or so): the job ends normally, whatever the reader
// does, and each run of the reader while the job holds the file is refused
// at once naming the job, with no formatted file of the half-written
// checkpoint.  Once the job has ended, the file is formatted.  (A reader
// that locked the file once ended the job in a link that found it locked,
// and formatted what the job had half written.)
TEST_F(Bystander, AReaderOfTheCheckpointNeverEndsTheJob) {
  spill(work / "bsopt.com", "# CIS/6-31G** Freq Checkpoint=bsk\n\nWater beside a reader\n\n" + BsWater);
  mrv::testrun::Proc job = start({Morvane, "bsopt"});
  const std::string chkformat = BinDir + "/chkformat";
  const std::string running = " The job file bsk.chk is in use by a running job (process ";
  int refused = 0;
  for (int i = 0; !ended(job.pid()); ++i) {
    const std::string out = "bs" + std::to_string(i) + ".fchk";
    const Result r = mrv::testrun::runprog(chkformat, std::vector<std::string>{"bsk.chk", out}, mrv::testrun::ProgEnv{.cwd = work});
    if (r.out.find(running) != std::string::npos) {
      ++refused;
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_FALSE(fs::exists(work / out));
    }
    // Before the job has made its checkpoint, or as it ends, the reader
    // may find no file, an empty one, or the finished file: the job lets
    // its checkpoint go only after its normal end is in the log.
    if (r.status == 0) {
      EXPECT_NE(slurp(work / "bsopt.log").find(Normal), std::string::npos) << r.out;
      fs::remove(work / out);
    }
  }
  const Result r = job.wait(600);
  const std::string log = slurp(work / "bsopt.log");
  EXPECT_EQ(r.status, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_EQ(count(log, "in use by another process"), 0);
  EXPECT_TRUE(log.ends_with(Normal)) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_GT(refused, 0) << "no reader ran while the job held its checkpoint";
  const Result after = mrv::testrun::runprog(chkformat, std::vector<std::string>{"bsk.chk"}, mrv::testrun::ProgEnv{.cwd = work});
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_EQ(listing(), (std::set<std::string>{"bsopt.com", "bsopt.log", "bsk.chk", "bsk.fchk"}));
}

// A stop signal that comes once the last link has written the job's
// normal end (a preload library sends HUP to the front end as the link
// deletes the input copy, its last act): the log ends with the normal end
// and nothing after it, and the exit status is 0.  (The link once died by
// the signal the front end passed on, and the log went on " Job step ended
// by signal 1 (Hangup)" and " Job stopped by signal 1 (Hangup).", exit 1.)
TEST_F(Bystander, ASignalAfterTheNormalEndChangesNothing) {
  spill(work / "bshup.com", "# HF/STO-3G\n\nWater\n\n" + BsWater);
  const Result r = run({Morvane, "bshup"}, {"LD_PRELOAD=" LATEHUP_LIB, "MRV_LATEHUP=1", "ASAN_OPTIONS=verify_asan_link_order=0"});
  const std::string log = slurp(work / "bshup.log");
  EXPECT_EQ(r.status, 0) << log;
  EXPECT_TRUE(log.ends_with(Normal)) << log;
  EXPECT_EQ(count(log, "signal"), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"bshup.com", "bshup.log"}));
}

// A log named as the checkpoint file that the route names, which does not
// exist yet, in any spelling of the name or through a symbolic link to it:
// refused before anything is made
// (once the log became the checkpoint's name, the job ended in link 1, and
// the next run found a log where its checkpoint should be).
TEST_F(Bystander, ALogNamedAsACheckpointToBeMadeIsRefused) {
  const struct {
    const char* route;
    std::string out;
    std::string link;  // the output is a symbolic link to this ("" none)
  } cases[] = {
      {"Checkpoint=new3", "./new3.chk"},
      {"Checkpoint=new3", (work / "new3.chk").string()},
      {"Checkpoint=./new3", "new3.chk"},
      {"Checkpoint=sub/../new3", "new3.chk"},
      // A link whose target is not there yet: a create through it makes
      // the target.
      {"Checkpoint=new3", "dangling.log", "new3.chk"},
      {"Checkpoint=sub/new3", "dangling.log", "sub/../sub/new3.chk"},
  };
  fs::create_directory(work / "sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.route) + " " + c.out);
    spill(work / "n3.com", std::string("# HF/STO-3G ") + c.route + "\n\nH2\n\n0 1\nH\nH 1 0.74\n\n");
    std::set<std::string> left{"n3.com", "sub"};
    if (!c.link.empty()) {
      fs::create_symlink(c.link, work / c.out);
      left.insert(c.out);
    }
    const Result r = run({Morvane, "n3.com", c.out});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" Output file would overwrite the checkpoint file \""), std::string::npos) << r.out;
    EXPECT_EQ(listing(), left);
    if (!c.link.empty()) fs::remove(work / c.out);
  }
}

// A checkpoint file named as a device, or in the system's device
// directory: link 1 refuses it before it makes any file (a job once made
// an 8 MB regular file /dev/null.chk).  A file a faulty run made there is
// removed by the test.
TEST_F(Bystander, NoCheckpointFileInTheDeviceDirectory) {
  for (const std::string name : {"/dev/null", "/dev/full", "/dev/../dev/null"}) {
    SCOPED_TRACE(name);
    const fs::path made = fs::path(name).lexically_normal().string() + ".chk";
    ASSERT_FALSE(fs::exists(made));
    spill(work / "bsdev.com", "# HF/STO-3G Checkpoint=" + name + "\n\nH2\n\n0 1\nH\nH 1 0.74\n\n");
    const Result r = run({Morvane, "bsdev"});
    const std::string log = slurp(work / "bsdev.log");
    const bool there = fs::exists(made);
    if (there) fs::remove(made);
    EXPECT_FALSE(there);
    EXPECT_EQ(r.status, 1) << log;
    EXPECT_EQ(count(log, " The checkpoint file " + name +
                             ".chk is a device or a name in the system's device directory /dev: name a file "
                             "elsewhere.\n Error termination in ML1, status 1.\n"),
              1)
        << log;
    EXPECT_EQ(listing(), (std::set<std::string>{"bsdev.com", "bsdev.log"}));
  }
}

// Empty job steps.  A --Link1-- line that ends the input makes an empty
// last step, which runs: its link 1 names it, after the step before it
// ended normally.  Two --Link1-- lines with no step between them (blank
// lines alone) are refused before any step runs, naming both lines (the
// empty step once ended the job, and the step after it never ran, without
// a word).
TEST_F(Bystander, EmptyJobSteps) {
  const std::string step = "# HF/STO-3G\n\nH2\n\n0 1\nH\nH 1 0.74\n\n";
  const struct {
    const char* name;
    std::string input;
    int normal;  // normal ends in the log
    std::string says;
  } cases[] = {
      {"bslast", step + "--Link1--\n", 1,
       " Job step 2 is empty: the --Link1-- line that ends step 1 has no job step after it.  A --Link1-- line "
       "stands between two job steps: take out the one after the last step.\n Error termination in ML1, status 1.\n"},
      {"bslastb", step + "--Link1--\n\n\n", 1, " Job step 2 is empty: "},
      {"bstwo", step + "--Link1--\n--Link1--\n" + step, 0,
       " Input lines 9 and 10 are --Link1-- lines with no job step between them: that empty step would end the job, "
       "and the steps after it would never run.  Take one of them out.\n"},
      {"bstwob", step + "--Link1--\n\n--Link1--\n" + step, 0, " Input lines 9 and 11 are --Link1-- lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spill(work / (std::string(c.name) + ".com"), c.input);
    const Result r = run({Morvane, c.name});
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(r.status, 1) << log;
    EXPECT_EQ(count(log, Normal), c.normal) << log;
    EXPECT_EQ(count(log, c.says), 1) << log;
    EXPECT_EQ(count(log, "No route"), 0) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.name) + ".com", std::string(c.name) + ".log"}));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

// A stack limit too small for the links (ulimit -s 128 ended link 401 by
// SIGSEGV, with nothing about the stack): link 1 refuses the job before any
// other link runs, naming the limit.  The usual limits run.
TEST_F(Bystander, AStackLimitTooSmallIsNamed) {
  spill(work / "bsstk.com", "# HF/6-31G*\n\nWater\n\n" + BsWater);
  const struct {
    const char* limit;
    int status;
    std::string says;
  } cases[] = {
      {"128", 1,
       " The stack limit of the process is 128 KB (ulimit -s 128), below the 2048 KB that the links of a job may "
       "need (link 1 found it): raise it (ulimit -s 8192, the usual default, or more) and run the job again.\n"
       " Error termination in ML1, status 1.\n"},
      {"2048", 0, Normal},
      {"unlimited", 0, Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const Result r = mrv::testrun::runprog(
        "/bin/sh",
        std::vector<std::string>{"-c", std::string("ulimit -s ") + c.limit + " && exec \"$0\" \"$@\"", Morvane, "bsstk"},
        mrv::testrun::ProgEnv{.cwd = work, .env = {"MORVA_EXEDIR=" + BinDir, "MORVA_NPROC", "MORVA_MEMKEY", "MORVA_SCRDIR"}});
    const std::string log = slurp(work / "bsstk.log");
    EXPECT_EQ(r.status, c.status) << log;
    EXPECT_EQ(count(log, c.says), 1) << log;
    EXPECT_EQ(count(log, "signal"), 0) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{"bsstk.com", "bsstk.log"}));
  }
}

}  // namespace

}  // namespace mrvjob
