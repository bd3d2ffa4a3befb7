// Test helper: a link program run by itself on a job step laid out by the
// test (included by tests only).  The test opens the read-write file in Dir
// (TestRwf), puts /Mol/ and whatever records the link needs there, then
// calls stepfiles and steprte; runlink starts the link as the link before it
// would (the memory and the seven job files on its command line).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/runprog.h"
#include "util/molecule/phycon.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// The other job files (checkpoint, scratch, integral, derivative: empty),
// the input copy, and the runtime's records of the step: /PhyCon/,
// /Munit/, /Substn/, /Kjob/, /Info/ and /Mol/ as they stand.
inline void stepfiles(const std::string& Dir) {
  for (auto [unit, name] :
       {std::pair{UnitChk, "chk"}, std::pair{UnitScr, "skr"}, std::pair{UnitInt, "int"}, std::pair{UnitD2E, "d2e"}}) {
    jobopen(unit, (Dir + "/" + name).c_str(), JobOpen::New);
    jobclose(unit, false);
  }
  std::ofstream(Dir + "/inp").close();
  fillphycon(PhyCon);
  xwrite(IRwPhy, &PhyCon, PhyConRec::size);
  Munit(9) = UnitChk, Munit(10) = UnitScr, Munit(12) = UnitInt, Munit(13) = UnitInt, Munit(16) = UnitD2E;
  xwrite(IRwMun, &Munit, intowp(MunitRec::size));
  xwrite(IRwSub, &Substn, intowp(3282));
  xwrite(IRwKjb, &Kjob, intowp(8) + 1);
  xwrite(IRwInf, &Info, intowp(200));
  xwrite(IRwMol, &Mol, MolWords);
}

// The route R, its first entry about to run (its options in /IOp/), and
// the read-write file closed for the link.
inline void steprte(std::vector<RouteEntry> R) {
  putrte(R);
  setrte(1);
  xwrite(IRwIOp, R[0].iop.data(), intowp(100));
  const int4 next[2] = {R[0].link, 0};
  xwrite(IRwNxt, next, intowp(2));
  jobclose(UnitRWF, false);
}

// Runs l<Link>.exe in Dir (4000000 words, the read-write file kept, the
// rest deleted by their keep flags); its output into Out, the read-write
// file open again; returns its exit status.
inline int runlink(const std::string& Dir, int Link, std::string& Out) {
  const std::string bin = MORVANE_BIN_DIR;
  const testrun::ProgResult r =
      testrun::runprog(bin + "/l" + std::to_string(Link) + ".exe",
                       {"4000000", "chk", "0", "int", "0", "rwf", "1", "d2e", "0", "skr", "0", "inp", "0", "-", "1"},
                       {.cwd = Dir, .env = {"MORVA_EXEDIR=" + bin, "MORVA_NPROC", "MORVA_MEMKEY"}});
  Out = r.out + r.err;
  jobopen(UnitRWF, (Dir + "/rwf").c_str(), JobOpen::Old);
  return r.status;
}

}  // namespace mrv
