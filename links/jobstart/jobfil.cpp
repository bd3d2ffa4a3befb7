#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "jobstp.h"
#include "morvane/recnums.h"
#include "morvane/version.h"
#include "sys/env.h"
#include "sys/wordio.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"
#include "util/input/fixnam.h"
#include "util/molecule/phycon.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void prthdr(int NProc, long Words) {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "an unnamed host");
  const std::time_t now = std::time(nullptr);
  char date[64] = "an unknown date";
  if (const std::tm* t = std::localtime(&now)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %Z", t);
  std::printf(" Morvane %s (commit %s), %s on %s: %d process%s, working memory %ld MB.\n", MrvVersion, mrvcommit(),
              date, host, NProc, NProc == 1 ? "" : "es", Words / (128L * 1024));
  // More processes than the cores this process may run on: they take
  // turns on the cores, so the parallel steps go no faster than with one
  // process a core, and usually slower.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int cores = CPU_COUNT(&set);
    if (cores > 0 && NProc > cores)
      std::printf(" Note: %d processes for the parallel steps, but %d core%s to run them on: beyond %d they only take "
                  "turns; NProc=%d (or fewer) runs as fast or faster.\n",
                  NProc, cores, cores == 1 ? "" : "s", cores, cores);
  }
}

void jobfil(const JobPlan& Plan) {
  // The checkpoint file: a scratch file of the job unless the route names
  // one, which is then kept (and may already hold an earlier job's data).
  // The checkpoint that is open goes only when it is the job's scratch one.
  // The named file becomes the job's checkpoint (its name, kept at the end)
  // only once it is open: a file that cannot be opened is no job file of
  // this job, and the error end leaves it alone.  The keep flag is set
  // before the name, so that no stop in between takes the name as one to
  // delete.
  if (!Plan.chk.empty() && Plan.chk != ChkName.s) {
    if (Plan.chk.size() >= sizeof ChkName.s) mrverr("Checkpoint file name too long: " + Plan.chk.substr(0, 60) + "...");
    // No checkpoint file is a device or lies in the system's device
    // directory, where the job would make a regular file of its own.
    if (devnam(Plan.chk))
      mrverr("The checkpoint file " + Plan.chk +
             " is a device or a name in the system's device directory /dev: name a file elsewhere.");
    // The named checkpoint belongs to this job from here to its end, as the
    // log does: a job that another job's checkpoint is is refused before it
    // touches the file; one made new here is locked as soon as it exists.
    long who = 0;
    int held = joblck(Plan.chk.c_str(), who);
    // No such file yet: it is made here, empty (which the job-file layer
    // takes as a new job file), and then locked like an existing one.  Jobs
    // that start together with the same new name all come here; the whole-
    // job lock decides among them as among jobs that find the file, so that
    // one runs and each other one is refused with the name of the process
    // that holds it (before, a job could find the file a moment after
    // another had made it and stop on the other's per-link lock, a lock of
    // no process it could name).
    if (held == 2) {
      const int fd = ::open(Plan.chk.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST)
        mrverr("Unable to create the checkpoint file " + Plan.chk + ": " + std::strerror(errno) + ".");
      if (fd >= 0) ::close(fd);
      held = joblck(Plan.chk.c_str(), who);
      if (held == 2) mrverr("The checkpoint file " + Plan.chk + " was removed by another process while it was made.");
    }
    if (held == 1)
      mrverr("The checkpoint file " + Plan.chk + " is in use by another job" +
             (who > 0 ? " (process " + std::to_string(who) + ")" : std::string()) + "; this job is not run.");
    jobclose(UnitChk, SavUnx.SavChk == 0);
    jobopen(UnitChk, Plan.chk.c_str(), JobOpen::Any);
    SavUnx.SavChk = 1;
    std::memset(ChkName.s, 0, sizeof ChkName.s);
    std::memcpy(ChkName.s, Plan.chk.data(), Plan.chk.size());
  }
  if (!Plan.chk.empty()) SavUnx.SavChk = 1;

  fillphycon(PhyCon);
  xwrite(IRwPhy, &PhyCon, PhyConRec::size);

  // Units of the job files as the links address them.
  Munit(9) = UnitChk;
  Munit(10) = UnitScr;
  Munit(12) = UnitInt;
  Munit(13) = UnitInt;
  Munit(16) = UnitD2E;
  xwrite(IRwMun, &Munit, intowp(MunitRec::size));

  // Memory and processors: the request goes to every later link of the job.
  if (Plan.memwords > 0) MaxMem.MemNxt = static_cast<int4>(Plan.memwords);
  Kjob.KjMem = MaxMem.MemNxt;
  // The process count of the parallel steps: the route's NProc=, else the
  // environment's MORVA_NPROC, read here alone; every later link takes it
  // from /Kjob/.  The route's count also stays in the environment of the
  // later links' processes, as it always has; no layer reads it there.
  if (Plan.nproc > 0) {
    Kjob.KjNPrc = Plan.nproc;
    ::setenv("MORVA_NPROC", std::to_string(Plan.nproc).c_str(), 1);
  } else {
    long n = get_envint("MORVA_NPROC");
    Kjob.KjNPrc = n > 0 ? static_cast<int4>(n) : 1;
  }
  Kjob.KjCPU = cputim(0);
  fileio(1, -IRwKjb, intowp(8) + 1, &Kjob, 0);
  prthdr(Kjob.KjNPrc, Kjob.KjMem > 0 ? Kjob.KjMem : newmem().Words);
  // The default memory of a new job, and where it came from.
  if (Plan.memwords <= 0 && cmdnew()) {
    const MemDefault& m = newmem();
    std::printf(" Working memory %ld words (%ld MB): %s.\n", m.Words, m.Words / (128L * 1024), m.Why.c_str());
  }

  for (const SwSet& s : Plan.sws) ilsw(1, s.sw, s.v);
}

}  // namespace mrv
