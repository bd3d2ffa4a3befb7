#include "util/job/lxopen.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "morvane/recnums.h"
#include "sys/env.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"
#include "util/input/ffread.h"
#include "util/input/getcrd.h"
#include "util/job/jobxf.h"

namespace mrv {

namespace {

bool opened = false;

struct JobFile {
  int unit;
  NameRec* name;
  const int4* keep;
};

const JobFile jobfiles[] = {{UnitRWF, &RWFName, &SavUnx.SavRWF},
                            {UnitChk, &ChkName, &SavUnx.SavChk},
                            {UnitScr, &ScrName, &SavUnx.SavScr},
                            {UnitInt, &IntName, &SavUnx.SavInt},
                            {UnitD2E, &D2EName, &SavUnx.SavD2E}};
constexpr int NJobFiles = sizeof jobfiles / sizeof jobfiles[0];

void close_all() { chainc(IO.In, IO.IOut); }

}  // namespace

void lxnames() {
  argnames();
  if (!cmdnew())
    for (int i = 0; i < NJobFiles; ++i) sigfile(i, jobfiles[i].name->s, jobfiles[i].keep);
  // The input copy under the front end's default name (Mrv-<pid>.inp or
  // Mrv-<pid>-<n>.inp, pid the front end's): the front end deletes it,
  // unless it has ended by then.  The front end's process id comes from
  // MORVA_JOBPID, which it sets for the links of its job: a front end
  // killed just after a link's exec is no longer this process's parent
  // when the link gets here.  A link started otherwise takes its parent.
  pid_t fe = ::getppid();
  if (const long j = get_envcnt("MORVA_JOBPID", 4194304); j > 0) fe = static_cast<pid_t>(j);
  std::string base = InpName.s;
  base = base.substr(base.find_last_of('/') + 1);
  const std::string stem = "Mrv-" + std::to_string(fe);
  if (base.rfind(stem, 0) == 0 && base.size() > 4 && base.compare(base.size() - 4, 4, ".inp") == 0) {
    const std::string mid = base.substr(stem.size(), base.size() - 4 - stem.size());
    if (mid.empty() ||
        (mid.size() > 1 && mid[0] == '-' && mid.find_first_not_of("0123456789", 1) == std::string::npos))
      sigcopy(InpName.s, fe);
  }
  sigrelease();
}

void lxopen(int) {
  bool fresh = cmdnew();
  opened = true;
  for (int i = 0; i < NJobFiles; ++i) {
    const JobFile& f = jobfiles[i];
    if (f.name->s[0] == '\0') mrverr("No name for job file on unit " + std::to_string(f.unit) + ".");
    SigHold hold;  // a file made is noted before a signal can end the link
    jobopen(f.unit, f.name->s, fresh ? JobOpen::New : JobOpen::Old);
    if (fresh) sigfile(i, f.name->s, f.keep);
  }
  set_abt_close(close_all);  // after the job-file layer's own registration
  // The files that earlier links made beside the job files.
  {
    SigHold hold;
    jobxnote();
  }
  inpopn(InpName.s);
  if (fresh) {
    Munit(9) = UnitChk;
    Munit(10) = UnitScr;
    Munit(12) = UnitInt;
    Munit(16) = UnitD2E;
    fileio(1, -IRwSub, intowp(3282), &Substn, 0);
    fileio(1, -IRwKjb, intowp(8) + 1, &Kjob, 0);
    fileio(1, -IRwMun, intowp(20), &Munit, 0);
  }
}

bool lxopened() { return opened; }

void kjobin() {
  if (itqry(IRwKjb) <= 0) return;
  fileio(2, -IRwKjb, intowp(8) + 1, &Kjob, 0);
  setnproc(Kjob.KjNPrc);
}

int ntstat(int IUnit, wlen& Len) {
  if (IUnit < 1 || IUnit > MaxUnit || !jobisopen(IUnit)) {
    Len = 0;
    return 0;
  }
  Len = joblen(IUnit);
  return 1;
}

void fclose(int IUnit, int Del) { jobclose(IUnit, Del != 0); }

void ntrclo(int IUnit, int Del) {
  if (IUnit >= 1 && IUnit <= MaxUnit) jobclose(IUnit, Del != 0);
}

int mbytes(wlen Words) { return static_cast<int>((Words * 8 + 524288) / 1048576); }

void chainc(int, int) {
  jobcloseall();
  inpcls();
  std::fflush(stdout);
}

bool chklk1(int) {
  if (!opened) return false;
  long nread = 0;
  if (inpskp(Info(2) > 0 ? Info(2) : 0, nread) != 0) return false;
  std::string card;
  while (inprd(card) == 0) {
    if (islk1(card)) {
      Info(2) = static_cast<int4>(inpcnt());
      return true;
    }
  }
  return false;
}

}  // namespace mrv
