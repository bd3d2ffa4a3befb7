/*
 * Makes a started program a link of the running job. It opens the job files, restores the shared
 * records that earlier links wrote to the read-write file, and positions the input past the lines
 * they consumed. It reads its own link number from record 999 and sets up file tracing from the
 * bits of IOp(1). A missing record falls back to a default or a warning, not an error.
 */
#include "runtime/drum.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "runtime/kit.h"
#include "sys/sysserv.h"
#include "util/base/errend.h"
#include "util/base/lbit.h"
#include "util/input/cmdline.h"
#include "util/input/ffread.h"
#include "util/job/lxopen.h"
#include "util/print/strout.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/molrec.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {
// Stays 0 until drum has run; curlnk reports it.
int current = 0;
}

int curlnk() { return current; }

void drum() {
  argnames();
  ineofc = 0;
  fixstdin();
  if (!lxopened()) lxopen(0);  // the link frame opens them before the working memory

  const wlen lmunit = intowp(20), liop = intowp(100), linfo = intowp(200);
  if (itqry(IRwPhy) > 0) xread(IRwPhy, &PhyCon, 30);
  if (itqry(IRwMun) > 0) xread(IRwMun, &Munit, lmunit);
  // With no stored /IOp/, every option starts value-initialised, so each IOp(i) test below reads
  // zero.
  if (itqry(IRwIOp) > 0)
    xread(IRwIOp, &IOp, liop);
  else
    IOp = IOpRec{};

  // The test's IOp(1)=8960 sets this bit (8192), so both records are printed.
  const bool prt = lbit(IOp(1), 13);
  if (prt) {
    std::printf(" Contents of /IOp/:\n");
    for (int i = 1; i <= 100; i += 5)
      std::printf(" %13d%13d%13d%13d%13d\n", IOp(i), IOp(i + 1), IOp(i + 2), IOp(i + 3), IOp(i + 4));
  }
  ffset(IOp(34));
  rdmol();

  if (itqry(IRwInf) <= 0) {
    if (prt) std::printf(" /Info/ is not present on the read-write file.\n");
  } else {
    xread(IRwInf, &Info, linfo);
    if (prt) {
      std::printf(" Contents of /Info/:\n ");
      for (int i = 1; i <= 9; ++i) std::printf("%8d", Info(i));
      std::printf("\n");
      strout(stdout, &Info(10), nchrpw(0) * 191, 1);
    }
    // Reposition the input past the lines that earlier links consumed.
    long nread = 0;
    // Info(2) counts the input lines earlier links took; zero or negative skips none, and a short
    // input is reported only when printing.
    int rc = inpskp(Info(2) > 0 ? Info(2) : 0, nread);
    if (rc != 0 && prt)
      std::printf(rc == 2 ? " Error on input after%9ld lines.\n" : " End of file on input after%9ld lines.\n",
                  nread + 1);
  }

  int4 zero = 0;
  if (itqry(IRwSw) > 0)
    ilsw(4, IRwSw, zero);
  else
    ilsw(3, IRwSw, zero);

  if (itqry(IRwSub) > 0) {
    fileio(2, -IRwSub, intowp(3282), &Substn, 0);
    kjobin();
  } else {
    std::printf(" Warning -- no substitutions information.\n");
    std::printf(" Perhaps someone deleted the data files for this job while it was running.\n\n\n");
    Substn.NSubst = 0;
  }
  Kjob.KjW6 = 0;
  int4 sw21 = 0;
  ilsw(2, 21, sw21);

  current = 1;
  // Without record 999 this is link 1, the job start; only link 1 sets both memory limits from the
  // command line's memory word.
  if (itqry(IRwNxt) > 0) {
    int4 w[2] = {0, 0};
    fileio(2, -IRwNxt, intowp(1), w, 0);
    current = w[0];
  }
  if (current == 1) {
    long mem = getcmn(1);
    MaxMem.MaxMem = static_cast<int4>(mem);
    MaxMem.MemNxt = static_cast<int4>(mem);
  }

  std::memset(LnkNmC.s, ' ', sizeof LnkNmC.s);
  std::string cmd = getcmc(0);
  // With no command name the field holds, for instance, "Link 9002"; a longer name is cut to the
  // field's size.
  if (cmd.empty()) {
    char name[16];
    std::snprintf(name, sizeof name, "Link %4d", current);
    std::memcpy(LnkNmC.s, name, std::strlen(name));
  } else {
    std::memcpy(LnkNmC.s, cmd.data(), cmd.size() < sizeof LnkNmC.s ? cmd.size() : sizeof LnkNmC.s);
  }
  if (sw21 == 0) std::printf(" (Enter %.*s)\n", linend(std::string_view(LnkNmC.s, sizeof LnkNmC.s)), LnkNmC.s);

  // IOp(1) is decoded by bit groups. For 8960, 8960%2=0 and 8960%4=0 make all four units
  // asynchronous, 8960%16/4=0 prints nothing, and 8960%64/16=0 gives trace level 0.
  if (IOp(1) % 2 == 0) {
    ntrasy(UnitRWF, 1);
    ntrasy(Munit(9), 1);
  }
  if (IOp(1) % 4 < 2) {
    ntrasy(Munit(12), 1);
    ntrasy(Munit(16), 1);
  }
  if (IOp(1) % 16 / 4 > 0) ntrprt(6, -1);
  wlen none = 0;
  int level = IOp(1) % 64 / 16;  // a negative IOp(1) asks for no trace
  fileio(14, level < 0 ? 0 : level, none, nullptr, 0);

  // Only when network workers take part: fewer than the /Kjob/ process count prints both counts
  // and kitmore's advice, then ends the link in error.
  if (lindal(0)) {
    int n = kitnproc();
    if (n < Kjob.KjNPrc) {
      std::printf(" Number of available processors:%6d\n", n);
      std::printf(" Number of requested processors:%6d\n", Kjob.KjNPrc);
      std::printf("%s\n", kitmore(n, Kjob.KjNPrc).c_str());
      mrverr("Not enough processors to proceed.");
    }
  }
  Clcks(1) = cputim(0);
  Clcks(2) = 0;
  Clcks(3) = 0;

  char label[24];
  std::snprintf(label, sizeof label, "Top of link%5d.", current);
  tstamp(1, label);
}

}  // namespace mrv
