#include "runtime/chain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "runtime/kit.h"
#include "runtime/mrvexec.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/base/prtstat.h"
#include "util/job/jobxf.h"
#include "util/job/lxopen.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

namespace mrv {

namespace {

bool in_errend = false;
std::string chname = "ML0";

// The five job files in the order chain closes them.
enum { RWF, Chk, Scr, Int, D2E, NFiles };

[[noreturn]] void chain_end(int NextLink, int IErr, bool ErrorEnd) {
  const int nextin = NextLink;
  int nextlk = NextLink;
  TmpRte(1) = NextLink;
  TmpRte(2) = 0;
  int del[NFiles] = {0, 0, 0, 0, 0};

  if (Kjob.KjStop == 1) {
    std::printf("0******************\n");
    std::printf(" *Kjob Termination*\n");
    std::printf(" *  in Link %6d*\n", Kjob.KjLink);
    std::printf(" ******************\n");
    nextlk = LnkEnd;
  }

  bool err = false;
  bool unc = false;  // the step ends on results of an SCF that did not converge
  if (nextlk == LnkEnd) {
    int4 sw27 = 0;
    ilsw(2, 27, sw27);
    err = IErr != 0 || sw27 != 0;
    // A route that ends in error (a link that set switch 27, as one whose
    // optimization ran out of steps does, or handed over with an error) has
    // had no error end of a link, which says the verdict: it is said here,
    // where the error end says it, before the times, so that no step ends
    // without one.
    if (err && !ErrorEnd) prtstat(1, chname);
    prttim(stdout, Kjob.KjCPU, Kjob.KjMem);
    Kjob.KjCPU = cputim(0);
    unc = !err && !ErrorEnd && stepunc();
    if (!ErrorEnd && chklk1(IO.In)) {
      nextlk = 1;
      TmpRte(1) = 1;
      Kjob.KjStop = 0;
      Info(3) = 0;
      fileio(1, -IRwInf, intowp(200), &Info, 0);
      fileio(1, -IRwNxt, intowp(2), &TmpRte, 0);
    } else {
      auto flag = [&](int keep) { return (keep == 0 || (keep == 2 && !err)) ? 1 : 0; };
      del[RWF] = flag(SavUnx.SavRWF);
      del[Chk] = flag(SavUnx.SavChk);
      del[Int] = flag(SavUnx.SavInt);
      del[D2E] = flag(SavUnx.SavD2E);
      del[Scr] = flag(SavUnx.SavScr);
    }
  } else {
    if (nextlk == 1) {
      prttim(stdout, Kjob.KjCPU, Kjob.KjMem);
      Kjob.KjCPU = cputim(0);
    }
    fileio(1, -IRwNxt, intowp(2), &TmpRte, 0);
  }

  if (TmpRte(1) == Kjob.KjLink) {
    ++Kjob.KjCnt;
    if (Kjob.KjCnt == Kjob.KjMax) Kjob.KjStop = 1;
  }
  if (Kjob.KjW5 < 0) Kjob.KjW5 = -Kjob.KjW5;
  if (nextin != LnkEnd) fileio(1, -IRwKjb, intowp(8) + 1, &Kjob, 0);

  if (IOp(1) % 2048 >= 1024) fdump();
  if (IOp(1) % 512 >= 256) {
    const struct {
      int unit;
      const char* tag;
    } st[2] = {{UnitRWF, " RWF: NUsed="}, {Munit(9), " CHK: NUsed="}};
    for (const auto& s : st) {
      wlen nused, nfree, wused, wint, wend;
      int hi;
      if (fistat(s.unit, nused, nfree, wused, wint, wend, hi) == 1) {
        std::printf("%s%12ld NFree=%12ld WUsed= %12ld\n", s.tag, static_cast<long>(nused), static_cast<long>(nfree),
                    static_cast<long>(wused));
        std::printf("      WInt= %12ld WEnd= %12ld HiFile=%12d\n", static_cast<long>(wint), static_cast<long>(wend),
                    hi);
      }
    }
  }

  // The job files, each only when open: their lengths, the closing lines
  // of the link, and then the files closed (and deleted by their keep
  // flags).  The log must have taken every line before: a link that lost
  // one ends in error instead, with the files still open.
  const struct {
    int unit;
    int which;
    bool lib;  // addressed through /Munit/
  } files[NFiles] = {{UnitRWF, RWF, false},
                     {UnitChk, Chk, false},
                     {UnitScr, Scr, false},
                     {Munit(12), Int, true},
                     {Munit(16), D2E, true}};
  int mb[NFiles] = {0, 0, 0, 0, 0};
  for (const auto& f : files) {
    wlen len = 0;
    if (ntstat(f.unit, len) > 0) mb[f.which] = mbytes(len);
  }

  // From the line of the job's normal end on, the stop signals are held
  // back to the exit: a signal that comes after the line ends nothing, so
  // that the log and the exit status agree; one that came before it ended
  // the link without the line.
  std::optional<SigHold> quiet;
  if (!err && nextlk == LnkEnd) quiet.emplace();
  char lengths[128];
  std::snprintf(lengths, sizeof lengths, " File lengths (MBytes):  RWF=%5d Int=%5d D2E=%5d Chk=%5d Scr=%5d\n", mb[RWF],
                mb[Int], mb[D2E], mb[Chk], mb[Scr]);
  if (err) {
    std::fputs(lengths, stdout);
  } else if (nextin == LnkEnd || nextlk == LnkEnd || nextlk == 1) {
    // Said again at the end, where a reader of the log looks first: the
    // job went on after an SCF that did not converge.
    if (unc)
      std::fputs(
          " Warning: an SCF of this job step did not converge and the job went on (IOp(502/13=1)): the results\n"
          " marked as resting on it are not results.  The job ends with exit status 2.\n",
          stdout);
    std::fputs(lengths, stdout);
    std::fputs(" Normal termination of Morvane 7.\n", stdout);
  } else if (IOp(1) % 512 >= 256) {
    std::fputs(lengths, stdout);
  }
  if (!ErrorEnd) chklog();

  for (const auto& f : files) {
    wlen len = 0;
    if (ntstat(f.unit, len) <= 0) continue;
    if (f.lib)
      ntrclo(f.unit, del[f.which]);
    else
      fclose(f.unit, del[f.which]);
  }
  // The files the links made beside the job files go with the read-write
  // file.  An error end also deletes the job files of keep flag 0 that are
  // no longer open (closed for the hand-over, or never opened), those files
  // among them.
  if (del[RWF]) jobxdrop();
  if (ErrorEnd) dropjob();

  if (nextlk != LnkEnd && MaxMem.MemNxt >= 0) mrvexec(nextlk);
  if (err) mrvabt(IErr);
  gfree();
  chainc(IO.In, IO.IOut);
  unlink(InpName.s);
  kitexit(unc ? UncStatus : 0);
}

}  // namespace

void chain(int NextLink, int IErr) {
  // A number this link printed as asterisks, NaN or Infinity is no result:
  // the link ends in error instead of handing it on under a normal end.
  if (const std::string lost = fmtlost(); IErr == 0 && !lost.empty()) {
    fmtlostclear();
    mrverr("A number this link printed " + lost +
           ": the results printed above are not results.  The option or molecule that made it is to be changed.");
  }
  chain_end(NextLink, IErr, false);
}

void chnnam(const char* Name) {
  if (Name) chname = Name;
}

void errend() {
  if (!in_errend) {
    in_errend = true;
    try {
      if (lxopened()) chain_end(LnkEnd, 1, true);
    } catch (ErrorEnd&) {
      // An error inside the error end: go straight to the abnormal stop.
    }
    // Before the job files were opened (or after an error in the error
    // end): those of keep flag 0 that this job made go by name.
    dropjob();
  }
  mrvabt(1);
}

}  // namespace mrv
