// IntStp: the variables of a saved optimisation or path step.
#include "intstp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/molecule/svstep.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Lists the saved steps ten per line, each line starting with the same label.
void prtpts(const std::vector<int4>& Pts) {
  for (std::size_t k = 0; k < Pts.size(); k += 10) {
    std::string line = " Available points:";
    for (std::size_t j = k; j < Pts.size() && j < k + 10; ++j) line += fmtI(Pts[j], 5);
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

// Returns false only when the requested step is the last one saved; every other failure ends the
// link.
bool IntStp(int4 IPrint, int4 IStep, int IChk, int NVar, real8* Vars) {
  const int f = filnum(IRwOpt, IChk);
  const wlen len = itqry(f);
  if (len <= 0) {
    std::printf(" Optimization data not found on unit%s.\n", fmtI(IChk, 2).c_str());
    lnk1e(0);
  }
  OptGrdRec og{};
  // Fewer than 24 words cannot hold the header that is read next.
  if (len < 24) {
    std::printf(" Consistency failure: 575 holds %ld words.\n", static_cast<long>(len));
    lnk1e(0);
  }
  fileio(2, -f, 24, &og, 0);
  // ntt is the size of a packed triangle over the variables: 3 variables give 6.
  const long nvar = NVar, ntt = nvar * (nvar + 1) / 2, max = maxsv(len, nvar);
  const long left = len - 24 - 2 * ntt - 1;
  const wlen check = len575(nvar, max);
  // An optimisation's record carries its own length in integer word 12;
  // the reaction path (link 115), the other writer of 575, keeps a count
  // of points there.
  const bool optrec = og.I[11] == len;
  og.I[11] = static_cast<int4>(check);
  // A record whose layout does not fit NVar and whose word 12 is not its length is taken as a
  // reaction path's; one that holds its own length but still does not fit is a consistency failure
  // below.
  if ((NVar <= 0 || check != len) && !optrec)
    mrverr("The saved steps of the checkpoint file (its internal file 575) are not those of an optimisation: a "
           "reaction path keeps its points there in a layout of its own, and IOp(101/41) takes a step that an "
           "optimisation saved.  Take the last structure that the path left with Geom=CheckPoint alone, or continue "
           "the path with ReactionPath=Restart.");
  if (NVar <= 0 || check != len) {
    std::printf(" Consistency failure: NVar=%s MaxSV=%s Left=%s ICheck=%s LenOG=%s\n", fmtI(NVar, 4).c_str(),
                fmtI(max, 4).c_str(), fmtI(left, 6).c_str(), fmtI(check, 6).c_str(), fmtI(len, 6).c_str());
    lnk1e(0);
  }
  // Step -1 asks for step 0.
  const int4 step = IStep == -1 ? 0 : IStep, last = og.I[2];
  if (step == last + 1) {
    std::printf(" Step%s is the next step -- use Opt=Restart instead.\n", fmtI(step, 4).c_str());
    lnk1e(0);
  }
  if (step == last) {
    std::printf(" Step%s is the last structure, equivalent to Geom=CheckPoint.\n", fmtI(step, 4).c_str());
    return false;
  }

  // The saved points up to the end of the list.
  std::vector<int4> raw(2 * intowp(max) + 2, 0);
  fileio(2, f, intowp(max), raw.data(), 0);
  std::vector<int4> pts;
  // Stored numbers are one more than the step. The list ends at the first entry below 1, or at a
  // repeat of the one before it, so 1, 2, 3, 3, 0 gives steps 0, 1, 2.
  for (long k = 0; k < max; ++k) {
    const int4 s = raw[k] - 1;
    if (s < 0 || (!pts.empty() && s == pts.back())) break;
    pts.push_back(s);
  }
  long pos = 0;
  // pos is the 1-based place of the first match, or 0 when there is none.
  for (std::size_t k = 0; k < pts.size() && pos == 0; ++k)
    if (pts[k] == step) pos = static_cast<long>(k) + 1;
  if (pos == 0) std::printf(" Requested step has not been saved.\n");
  if (pos == 0 || IPrint > 0) prtpts(pts);
  if (pos == 0) lnk1e(0);
  // Each point's variables take nvar words after an offset of 2*ntt + 3*max + 1; with nvar 3, max
  // 5 and pos 2, the offset is 3+12+15+1 = 31.
  fileio(2, f, nvar, Vars, (pos - 1) * nvar + 2 * ntt + 3 * max + 1);
  return true;
}

}  // namespace mrv
