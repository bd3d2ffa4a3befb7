// Whole jobs whose SCF runs its network parts on the kit's worker hosts
// (MORVA_KITHOSTS): two hosts on this machine, started by mpirun over
// localhost, against the same jobs run serially.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {
namespace {

// Processes whose command line holds Text.
std::vector<pid_t> running(const std::string& Text) {
  std::vector<pid_t> v;
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* e = ::readdir(d)) {
      const pid_t p = std::atoi(e->d_name);
      if (p <= 0 || p == ::getpid()) continue;
      std::string c = slurp("/proc/" + std::to_string(p) + "/cmdline");
      for (char& ch : c)
        if (ch == '\0') ch = ' ';
      if (c.find(Text) != std::string::npos) v.push_back(p);
    }
    ::closedir(d);
  }
  return v;
}

// A job directory with a host file naming this machine twice (two worker
// hosts) and a temporary directory of its own for the kit's socket and
// Open MPI's session files (the kit puts its shared-memory segments in a
// directory of its own in /dev/shm).
class KitHosts : public JobDir {
 protected:
  fs::path hosts = top / "hosts", tmpdir = top / "t";
  void SetUp() override {
    // A build without Open MPI has no worker hosts (docs/parallel.md).
    if (!fs::exists(BinDir + "/mrvkit.exe")) GTEST_SKIP() << "built without Open MPI";
    JobDir::SetUp();
    spill(hosts, "# two worker hosts on this machine\nlocalhost\nlocalhost  # the second\n");
    fs::create_directory(tmpdir);
  }
  // The job's environment; Tcp: the processes talk over TCP (loopback), as
  // between machines, instead of shared memory.
  std::vector<std::string> env(bool Tcp = false) const {
    if (Tcp) {
      std::vector<std::string> e = env();
      e.push_back("OMPI_MCA_btl=tcp,self");
      return e;
    }
    return {"MORVA_KITHOSTS=" + hosts.string(), "TMPDIR=" + tmpdir.string(), "OMPI_ALLOW_RUN_AS_ROOT=1",
            "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
  }
  // Nothing of the kit's run is left: no process of it, no socket,
  // session directory or shared-memory file (Shm: the directory of Open
  // MPI's segments that the job's mpirun was given, when seen), no shared
  // segment.
  void nothingleft(const std::string& Shm = "") {
    EXPECT_TRUE(until([&] { return running(hosts.string()).empty(); }, 30)) << "a process of the run lives";
    EXPECT_TRUE(until([&] { return running("mrvkit.exe " + tmpdir.string()).empty(); }, 30));
    EXPECT_TRUE(until([&] { return fs::is_empty(tmpdir); }, 30)) << *fs::directory_iterator(tmpdir);
    if (!Shm.empty()) EXPECT_TRUE(until([&] { return !fs::exists(Shm); }, 30)) << Shm;
    EXPECT_TRUE(leftsegments().empty());
  }
};

// The processes of a job's kit run under mpirun, as far as they have
// started: the link (the front end's child), mpirun (the child of its
// keeper, the link's child), the kit's processes on this machine by rank,
// and the directory of Open MPI's shared-memory files that mpirun was
// given.
struct KitRun {
  pid_t link = 0, mpirun = 0;
  std::map<int, pid_t> rank;
  std::string shm;
};
KitRun kitrun(pid_t Fe) {
  KitRun r;
  r.link = childof(Fe);
  if (r.link <= 0) return r;
  const pid_t keeper = childof(r.link);
  if (keeper <= 0) return r;
  const pid_t m = childof(keeper);
  if (m <= 0 || slurp("/proc/" + std::to_string(m) + "/cmdline").find("--hostfile") == std::string::npos) return r;
  r.mpirun = m;
  const std::string env = slurp("/proc/" + std::to_string(m) + "/environ");
  const std::string key = std::string(1, '\0') + "OMPI_MCA_btl_vader_backing_directory=";
  if (const std::size_t at = env.find(key); at != std::string::npos)
    r.shm = env.substr(at + key.size(), env.find('\0', at + 1) - at - key.size());
  const std::string ms = std::to_string(m);
  std::istringstream kids(slurp("/proc/" + ms + "/task/" + ms + "/children"));
  for (pid_t k; kids >> k;) {
    const std::string e = slurp("/proc/" + std::to_string(k) + "/environ");
    const std::size_t at = e.find("OMPI_COMM_WORLD_RANK=");
    if (at != std::string::npos && slurp("/proc/" + std::to_string(k) + "/cmdline").find("mrvkit.exe") != std::string::npos)
      r.rank[std::atoi(e.c_str() + at + 21)] = k;
  }
  return r;
}

// RHF, UHF and ROHF with the integrals recomputed in every cycle, and
// B3LYP: the Fock builds and the quadrature in three parts (this process
// and one worker on each host; the DFT job over TCP), the same energies as
// the serial jobs to 1e-10, and the serial energies those of the
// references.
TEST_F(KitHosts, TheSCFAndDFTEnergiesOfTheSerialJobs) {
  input("parscf.com");
  input("dftnp2.com", "dfthost.com");
  {
    std::string com = slurp(work / "dfthost.com");
    com.replace(com.find(" NProc=2"), 8, "");
    spill(work / "dfthost.com", com);
  }
  const double ref[4] = {mrv::refener("H2O", "6-31G*", "RHF").e, mrv::refener("NH2", "6-31G*", "UHF").e,
                         mrv::refener("CH2", "6-31G*", "ROHF").e, -76.4087407216};
  std::vector<Done> serial, hosted;
  for (const bool net : {false, true}) {
    SCOPED_TRACE(net ? "worker hosts" : "serial");
    for (const char* name : {"parscf", "dfthost"}) {
      const bool dft = name == std::string("dfthost");
      const Result r = run({Morvane, name}, net ? env(dft) : std::vector<std::string>{});
      EXPECT_EQ(r.status, 0) << r.err;
      const std::string log = slurp(work / (std::string(name) + ".log"));
      for (const Done& d : dones(log)) (net ? hosted : serial).push_back(d);
      if (net) {
        const std::string par = name == std::string("parscf") ? "Parallel step PrsmSu (direct Fock build): "
                                                              : "Parallel step CalDSu (exchange-correlation quadrature): ";
        EXPECT_GE(count(log, par), 1) << log;
        EXPECT_EQ(count(log, par) , count(log, " runs on 3 processes.") / (name == std::string("parscf") ? 1 : 2)) << log;
        EXPECT_EQ(count(log, "did not complete"), 0);
      }
    }
  }
  ASSERT_EQ(serial.size(), 4u);
  ASSERT_EQ(hosted.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(serial[i].e, ref[i], i < 3 ? 2e-8 : 1e-6) << i;
    EXPECT_NEAR(hosted[i].e, serial[i].e, 1e-10) << i;
    EXPECT_EQ(hosted[i].cycles, serial[i].cycles) << i;
  }
  nothingleft();
}

// Water/aug-cc-pVDZ's integrals kept in memory, a supermatrix of about
// 3.4 of the kit's frames, shipped to the worker hosts (over TCP): the
// hosts pass the frames on, and the job ends with the serial energy to
// 1e-10 (par_test.cpp runs the same on this machine's workers).
TEST_F(KitHosts, IntegralsLongerThanAFrameCrossToTheHosts) {
  input("kitlong.com");
  std::vector<double> e;
  for (const bool net : {false, true}) {
    SCOPED_TRACE(net ? "worker hosts" : "serial");
    std::vector<std::string> en = net ? env(true) : std::vector<std::string>{};
    en.push_back("MORVA_MEMORY=256MB");
    const Result r = run({Morvane, "kitlong"}, en);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "kitlong.log");
    if (net) EXPECT_EQ(count(log, " runs on 3 processes."), 1) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 1u) << log;
    e.push_back(d[0].e);
  }
  EXPECT_NEAR(e[0], mrv::refener("H2O", "aug-cc-pVDZ", "RHF").e, 1e-8);
  EXPECT_NEAR(e[1], e[0], 1e-10);
  nothingleft();
}

// NProc=2 with a host file of one machine: the kit offers one worker a
// machine, fewer than the processes asked for, and the processor check
// names the setting that gives more (MORVA_KITWORKERS), with which the
// same job runs.
TEST_F(KitHosts, TooFewWorkersNameTheSettingThatGivesMore) {
  spill(hosts, "localhost\n");
  spill(work / "kitnp2.com", "# HF/STO-3G NProc=2\n\nWater\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n");
  const struct {
    const char* workers;  // MORVA_KITWORKERS, or none
    int status;
    std::string lines;
  } cases[] = {
      {nullptr, 1,
       " Number of available processors:     1\n Number of requested processors:     2\n The kit offers one worker "
       "a machine of MORVA_KITHOSTS, 1 here: set MORVA_KITWORKERS=2 for 2 processes, or ask for 1 (NProc=1).\n Not "
       "enough processors to proceed.\n"},
      {"MORVA_KITWORKERS=1", 1,
       " MORVA_KITWORKERS=1 offers 1 worker: set MORVA_KITWORKERS=2 for 2 processes, or ask for 1 (NProc=1).\n Not "
       "enough processors to proceed.\n"},
      {"MORVA_KITWORKERS=2", 0, " runs on 3 processes.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workers ? c.workers : "one worker a machine");
    std::vector<std::string> e = env();
    if (c.workers) e.push_back(c.workers);
    const Result r = run({Morvane, "kitnp2"}, e);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string log = slurp(work / "kitnp2.log");
    EXPECT_EQ(count(log, c.lines), 1) << log;
    EXPECT_EQ(count(log, Normal), c.status == 0 ? 1 : 0) << log;
  }
  nothingleft();
}

// Methanol: the test SIGKILLs the worker host of rank 1 once it runs a
// worker (the SCF's first Fock build has started; the processes talk over
// TCP), or stops it (SIGSTOP, as a machine that has died answers nothing).  The job ends with the
// message that names the host, exit 1 and no "SCF Done", and leaves
// nothing behind.
TEST_F(KitHosts, AHostKilledOrSilentDuringACycleEndsTheJob) {
  input("kitkill.com");
  const struct {
    int sig;
    const char* says;
  } cases[] = {{SIGKILL, "has ended"}, {SIGSTOP, "has stopped answering"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    mrv::testrun::Proc fe = start({Morvane, "kitkill"}, env(c.sig == SIGKILL));
    pid_t hit = 0;
    while (!ended(fe.pid()) && hit == 0) {
      for (pid_t p : running("mrvkit.exe " + tmpdir.string())) {
        std::string en = slurp("/proc/" + std::to_string(p) + "/environ");
        if (en.find(std::string("OMPI_COMM_WORLD_RANK=1") + '\0') == std::string::npos) continue;
        const std::string s = std::to_string(p);
        if (slurp("/proc/" + s + "/task/" + s + "/children").empty()) continue;
        if (::kill(p, c.sig) == 0) hit = p;
      }
      ::usleep(2000);
    }
    const Result r = fe.wait(300);
    ASSERT_GT(hit, 0) << "no worker host was found running a worker";
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp(work / "kitkill.log");
    EXPECT_EQ(count(log, "Tuple space: the worker host 1 on machine "), 1) << log;
    EXPECT_EQ(count(log, "(process " + std::to_string(hit) + ") " + c.says + "; no tuple \""), 1) << log;
    // The worker the host had forked finds its connection closed: it says
    // so, and not that the server (which names the host) has ended.
    EXPECT_EQ(count(log, "the server has ended"), 0) << log;
    EXPECT_EQ(count(log, " SCF Done:"), 0);
    EXPECT_EQ(count(log, "Normal termination"), 0);
    nothingleft();
  }
}

// Runs that cannot start: mpirun ends at its start (a host that cannot be
// reached, a host file it cannot read, mpirun refusing to run as root
// without the permission of the environment, mpirun killed), or a worker
// host on this machine is killed before the run has started (the other
// processes would wait in MPI's start for good, and the link 120 seconds).
// The link ends at once through its error end: the kit's reason, the
// closing lines with the job's time and the file lengths, exit 1, its job
// files deleted, nothing of the run left.
TEST_F(KitHosts, ARunThatCannotStartEndsTheLinkThroughItsErrorEnd) {
  input("kitkill.com");
  enum Act { None, KillMpirun, KillHost };
  const struct {
    const char* what;
    const char* hosts;  // the host file; null: this machine twice
    bool root;          // without the environment's permission to run as root (only when the test is root)
    Act act;
    std::string says;
  } cases[] = {
      {"unreachable", "localhost\nnohost.invalid\n", false, None,
       "the run of the worker hosts ended at its start (mpirun's status "},
      {"garbage", "\x89PNG\r\n\x1a\n\x01garbage ### @@@\n", false, None,
       "the run of the worker hosts ended at its start (mpirun's status "},
      {"root", nullptr, true, None, "the run of the worker hosts ended at its start (mpirun's status "},
      {"mpirun killed", nullptr, false, KillMpirun,
       "the run of the worker hosts ended at its start (mpirun's status 137; its messages are above)"},
      {"host killed", nullptr, false, KillHost, "the worker host 1 on this machine (process "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root && ::geteuid() != 0) continue;
    spill(hosts, c.hosts ? c.hosts : "localhost\nlocalhost\n");
    std::vector<std::string> e = env();
    if (c.root) e.insert(e.end(), {"OMPI_ALLOW_RUN_AS_ROOT", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM"});
    mrv::testrun::Proc fe = start({Morvane, "kitkill"}, e);
    std::string shm;
    pid_t hit = 0;
    while (!ended(fe.pid()) && (c.act == None || hit == 0)) {
      const KitRun k = kitrun(fe.pid());
      if (!k.shm.empty()) shm = k.shm;
      // Killed as soon as it is there: before the run has started.  The
      // host is stopped first (so that the run cannot start) and killed a
      // moment later, when the link, which looks every few milliseconds,
      // has seen it; one that ends unseen is found by the link's deadline.
      if (c.act == KillMpirun && k.mpirun > 0 && ::kill(k.mpirun, SIGKILL) == 0) hit = k.mpirun;
      if (c.act == KillHost && k.rank.count(1) && ::kill(k.rank.at(1), SIGSTOP) == 0) {
        ::usleep(300000);
        if (::kill(k.rank.at(1), SIGKILL) == 0) hit = k.rank.at(1);
      }
      ::usleep(1000);
    }
    const Result r = fe.wait(300);
    if (c.act != None) ASSERT_GT(hit, 0) << "the process to kill was not found";
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp(work / "kitkill.log");
    std::string says = c.says;
    if (c.act == KillHost) says += std::to_string(hit) + ") ended while the run started.\n";
    EXPECT_EQ(count(log, "Tuple space: cannot start the kit: " + says), 1) << log;
    EXPECT_EQ(count(log, " The tuple-space kit could not start.\n Error termination in ML502, status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, " Job cpu time: "), 1) << log;
    EXPECT_EQ(count(log, " File lengths (MBytes):"), 1) << log;
    EXPECT_EQ(count(log, " SCF Done:"), 0);
    EXPECT_EQ(listing(), (std::set<std::string>{"kitkill.com", "kitkill.log"}));
    nothingleft(shm);
  }
}

// Kills of a run that has started: mpirun killed outright during the
// SCF's first Fock build (its processes cannot remove their shared-memory
// files and session directory), and the link killed outright while its run
// starts (it can remove nothing of it).  The job ends with exit 1 and
// leaves nothing: no file of the run in the temporary directory or in its
// directory of shared-memory files, no process.
TEST_F(KitHosts, NothingOfTheRunOutlivesMpirunOrTheLinkKilledOutright) {
  input("kitkill.com");
  enum Kill { Mpirun, Link };
  for (const Kill what : {Mpirun, Link}) {
    SCOPED_TRACE(what == Mpirun ? "mpirun during a cycle" : "the link during the start");
    spill(hosts, "localhost\nlocalhost\n");
    mrv::testrun::Proc fe = start({Morvane, "kitkill"}, env());
    std::string shm;
    pid_t hit = 0;
    while (!ended(fe.pid()) && hit == 0) {
      const KitRun k = kitrun(fe.pid());
      if (!k.shm.empty()) shm = k.shm;
      if (what == Link && k.mpirun > 0 && !shm.empty() && ::kill(k.link, SIGKILL) == 0) hit = k.link;
      // A worker of the host of rank 1 runs: the SCF's Fock build has begun.
      if (what == Mpirun && k.rank.count(1)) {
        const std::string h = std::to_string(k.rank.at(1));
        if (!slurp("/proc/" + h + "/task/" + h + "/children").empty() && ::kill(k.mpirun, SIGKILL) == 0) hit = k.mpirun;
      }
      ::usleep(1000);
    }
    const Result r = fe.wait(300);
    ASSERT_GT(hit, 0) << "the process to kill was not found";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(shm.empty());
    const std::string log = slurp(work / "kitkill.log");
    EXPECT_EQ(count(log, " SCF Done:"), 0) << log;
    EXPECT_EQ(count(log, "Normal termination"), 0) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{"kitkill.com", "kitkill.log"}));
    nothingleft(shm);
  }
}

}  // namespace
}  // namespace mrvjob
