// Jobs that meet files they cannot use: a checkpoint name that leads to no
// job file of this suite (the job's own input or log, a symbolic link to a
// text file, a pipe, a damaged checkpoint, one another process holds), a
// checkpoint file whose records are damaged, a record made NaN, and values
// of the input beyond any molecule.  Each ends with a message and status 1, and every file the
// job did not make is left as it was, to the byte.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "jobrun.h"

namespace mrvjob {

namespace {

class DamagedJob : public JobDir {
 protected:
  // Runs the input Name.com, which must end in error in link Link with the
  // line Msg; returns the log.
  std::string refused(const std::string& Name, const std::string& Link, const std::string& Msg) {
    if (!fs::exists(work / (Name + ".com"))) input(Name + ".com");
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string log = slurp(work / (Name + ".log"));
    EXPECT_EQ(count(log, Msg), 1) << log;
    EXPECT_EQ(count(log, " Error termination in ML" + Link + ", status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 0) << log;
    return log;
  }
};

// The checkpoint file named is no job file of this suite: the job ends in
// link 1 (the front end, for the job's own log) and the file is there
// afterwards as it was.
TEST_F(DamagedJob, ACheckpointNameThatLeadsToNoJobFileIsRefused) {
  spill(work / "dmnotes.txt", "Notes.\n");  // less than a word: no empty file either
  ASSERT_EQ(::symlink("dmnotes.txt", (work / "dmlink.chk").c_str()), 0);
  ASSERT_EQ(::mkfifo((work / "dmfifo.chk").c_str(), 0600), 0);
  input("dmcom.com");
  const std::string com = slurp(work / "dmcom.com");
  struct Case {
    const char* input;
    const char* file;  // the file named
    std::string msg;
  } cases[] = {
      {"dmcom", "dmcom.com", " The file dmcom.com is not a job file of this suite.\n"},
      {"dmlink", "dmlink.chk", " The file dmlink.chk is not a job file of this suite.\n"},
      {"dmfifo", "dmfifo.chk", " The file dmfifo.chk is not a job file of this suite (not a regular file).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string log = refused(c.input, "1", c.msg);
    EXPECT_TRUE(fs::exists(fs::symlink_status(work / c.file))) << c.file;
  }
  // The log: the front end refuses the job before it makes the log.
  input("dmlog.com");
  const Result r = run({Morvane, "dmlog"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Output file would overwrite the checkpoint file \"dmlog.log\" that the route names "
                   "(Checkpoint=): name another output file.\n");
  EXPECT_EQ(slurp(work / "dmcom.com"), com);
  EXPECT_EQ(fs::read_symlink(work / "dmlink.chk"), "dmnotes.txt");
  EXPECT_EQ(slurp(work / "dmnotes.txt"), "Notes.\n");
  EXPECT_TRUE(fs::is_fifo(work / "dmfifo.chk"));
  // Nothing else is left (the listing names the link by its target).
  EXPECT_EQ(listing(), (std::set<std::string>{"dmcom.com", "dmcom.log", "dmlog.com", "dmlink.com", "dmlink.log",
                                              "dmnotes.txt", "dmfifo.com", "dmfifo.log", "dmfifo.chk"}));
}

// The read-write file cut short by another program (truncate) while its
// link runs: the link's next record would grow the file back over the cut
// with a hole, whose words read as zeros where records lay.  The job ends
// with the file layer's message instead and leaves no job file behind.
TEST_F(DamagedJob, AReadWriteFileCutShortUnderItsLinkEndsTheJob) {
  input("dmcut.com");
  mrv::testrun::Proc fe = start({Morvane, "dmcut"});
  const fs::path logf = work / "dmcut.log";
  ASSERT_TRUE(until([&] { return slurp(logf).find(" Waiting.\n") != std::string::npos; })) << slurp(logf);
  fs::path rwf;
  for (const auto& e : fs::directory_iterator(work))
    if (e.path().extension() == ".rwf") rwf = e.path();
  ASSERT_FALSE(rwf.empty());
  const auto size = fs::file_size(rwf);
  fs::resize_file(rwf, size / 2);
  const Result r = fe.wait(300);
  EXPECT_EQ(r.status, 1);
  const std::string log = slurp(logf);
  EXPECT_EQ(count(log, "the file ends too soon, at byte " + std::to_string(size / 2) + " (it was cut short).\n"), 1)
      << log;
  EXPECT_EQ(count(log, " Error termination in ML9002, status 1.\n"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"dmcut.com", "dmcut.log"}));
}

// A checkpoint file of an earlier job that another process holds, or whose
// directory is damaged: the job that names it ends in link 1 and leaves it
// as it was.  The same file, its basis set damaged (the first primitive of
// shell 1 far beyond the record), ends the guess with a message instead of
// taking link 401 down.
TEST_F(DamagedJob, ACheckpointHeldOrDamagedIsLeftAsItWas) {
  job("dmwater", 0);
  const fs::path chk = work / "dmwater.chk";
  const std::string good = slurp(chk);
  input("dmread.com");

  {
    const int fd = ::open(chk.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a running job holds it
    refused("dmread", "1", " The job file dmwater.chk is in use by another process.\n");
    ::close(fd);
    EXPECT_EQ(slurp(chk), good);
  }

  std::string bad = good;
  bad[4096 + 32 + 4] ^= 0x5a;  // the check word of the first directory entry
  spill(chk, bad);
  refused("dmread", "1", "The directory of job file dmwater.chk is damaged (internal file");
  EXPECT_EQ(slurp(chk), bad);

  // ShellA(1) of /B/ (include/morvane/basis.h: 220000 reals, 40000 4-byte
  // integers of ShellC, 3 x 20000 reals of centres, 20000 integers of JAn).
  bad = good;
  const std::int32_t far = 2000000000;
  std::memcpy(bad.data() + recoff(good, 506) + 220000 * 8 + 40000 * 4 + 60000 * 8 + 20000 * 4, &far, 4);
  spill(chk, bad);
  refused("dmread", "401", " Guess=Read: the basis set of the checkpoint file dmwater.chk (file 506) is damaged.\n");
  EXPECT_TRUE(fs::exists(chk));

  // The orbital record with orbital 1 written over orbital 2 (7 functions a
  // column) is damaged, whatever the molecule: not "changed too much".
  bad = good;
  const std::size_t ca = recoff(good, 524);
  std::memcpy(bad.data() + ca + 7 * 8, good.data() + ca, 7 * 8);
  spill(chk, bad);
  const std::string log = refused(
      "dmread", "401",
      " Guess=Read: the orbital record of the checkpoint file dmwater.chk (file 524) is damaged: its orbitals are not "
      "independent.\n");
  EXPECT_EQ(count(log, "changed too much"), 0) << log;
}

// Values beyond any molecule end link 101 (or the SCF's option check) with
// a line that says so, not with a message about something else.
TEST_F(DamagedJob, ValuesBeyondAnyMoleculeAreOutOfRange) {
  refused("dmcharge", "101", " Charge -2147483648 is out of range (-2080000 to 2080000).\n");
  const std::string log = refused("dmbond", "101", " Z-matrix card 2: the bond length 1.89E+300 bohr is out of range");
  EXPECT_EQ(count(log, "coincide"), 0) << log;
  refused("dmconv", "502", " Illegal SCF convergence criterion IOp(6)=-5.\n");
  // The edit cards of redundant coordinates keep the bounds of the molecule
  // cards.
  refused("dmedit", "101",
          " The bond length 1.89E+06 bohr of the edit is out of range (at most 1.0E+06 bohr).\n Input line 10: 1 2 "
          "1.0e6\n");
}

// A record made NaN (test link 9004, as a damaged read-write file would
// give): the link that would print a result from it ends the job step with
// a line that names the value, instead of printing NaN as an energy (" KE=
// NaN"), a gradient whose largest component reads 0 or a dipole.
TEST_F(DamagedJob, AValueThatIsNotANumberEndsTheStep) {
  struct Case {
    const char* input;
    const char* link;
    const char* msg;
  } cases[] = {
      {"dmnan1", "502", " The kinetic energy KE of the SCF is not a finite number: NaN -- run terminated.\n"},
      {"dmnan2", "716", " The gradient (file 584) is not a finite number (element 5 of 9): NaN -- run terminated.\n"},
      {"dmnan3", "1014",
       " The dipole moment of the ground state is not a finite number (element 1 of 3): NaN -- run terminated.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string log = refused(c.input, c.link, c.msg);
    EXPECT_EQ(count(log, " Test link 9004: word "), 1) << log;
    EXPECT_EQ(count(log, "SCF Done"), c.link == std::string("502") ? 0 : 1) << log;
    // The title, the test link's line and the error line: no NaN printed
    // as a result.
    EXPECT_EQ(count(log, "NaN"), 3) << log;
  }
}

}  // namespace

}  // namespace mrvjob
