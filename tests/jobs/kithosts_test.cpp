// Whole jobs whose SCF runs its network parts on the kit's worker hosts
// (MORVA_KITHOSTS): two hosts on this machine, started by mpirun over
// localhost, against the same jobs run serially.
#include <dirent.h>
#include <signal.h>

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
// Open MPI's session files and shared-memory segments.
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
    return {"MORVA_KITHOSTS=" + hosts.string(), "TMPDIR=" + tmpdir.string(),
            "OMPI_MCA_btl_vader_backing_directory=" + tmpdir.string(), "OMPI_ALLOW_RUN_AS_ROOT=1",
            "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
  }
  // Nothing of the kit's run is left: no process of it, no socket,
  // session directory or shared-memory file, no shared segment.
  void nothingleft() {
    EXPECT_TRUE(until([&] { return running(hosts.string()).empty(); }, 30)) << "a process of the run lives";
    EXPECT_TRUE(until([&] { return running("mrvkit.exe " + tmpdir.string()).empty(); }, 30));
    EXPECT_TRUE(until([&] { return fs::is_empty(tmpdir); }, 30)) << *fs::directory_iterator(tmpdir);
    EXPECT_TRUE(leftsegments().empty());
  }
};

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
    EXPECT_EQ(count(log, " SCF Done:"), 0);
    EXPECT_EQ(count(log, "Normal termination"), 0);
    nothingleft();
  }
}

}  // namespace
}  // namespace mrvjob
