/*
 * Ends a link by picking the next route entry from the stored route, the current entry and the
 * jump J, stopping on a spent pass limit, then storing /Mol/, /Info/ and the switches, writing the
 * next link's options and handing control to the routine that setchain registered. setchain must
 * run before any chainx.
 */
#include "util/job/chainx.h"

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/molrec.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {
ChainFn chain_fn = nullptr;
}

void setchain(ChainFn Fn) { chain_fn = Fn; }

void chainx(int J) {
  if (J != 0 && J != 1) mrverr("chainx: invalid jump " + std::to_string(J) + ".");
  if (!chain_fn) mrverr("chainx: the program has no chain routine.");
  std::vector<RouteEntry> route;
  int cur = 0;
  if (!getrte(route, cur)) mrverr("No route on the read-write file.");
  int n = static_cast<int>(route.size());
  if (cur < 0 || cur > n) mrverr("The route record on the read-write file is damaged.");
  int next;
  // A current entry of 0 means no entry has run yet, so the route starts at entry 1, or ends at
  // once when it is empty.
  if (cur == 0)
    next = n > 0 ? 1 : 0;
  else
    next = J == 0 ? route[cur - 1].next0 : route[cur - 1].next1;
  if (next == RouteEnd) next = 0;
  // The pass limit of a loop: the entry would run once more than its
  // route allows.
  if (next > 0 && route[next - 1].maxrun > 0 && route[next - 1].nrun >= route[next - 1].maxrun)
    mrverr("Link " + std::to_string(route[next - 1].link) + " has run " + std::to_string(route[next - 1].nrun) +
           " times, the most its route allows in a job step (its loop's pass limit): the job step stops.");

  // What the parallel steps of this link ran on (with NProc=N).
  prtally();
  wrmol();
  xwrite(IRwInf, &Info, intowp(InfoRec::size));
  int4 unused = 0;
  ilsw(5, IRwSw, unused);

  IOpRec iop{};
  // With next 0 the link is LnkEnd and the written options stay all zero.
  int link = LnkEnd;
  if (next > 0) {
    for (int k = 0; k < 100; ++k) iop.v[k] = route[next - 1].iop[k];
    link = route[next - 1].link;
  }
  xwrite(IRwIOp, &iop, intowp(IOpRec::size));
  // Stores next as the current entry, so that the next chainx reads its successors.
  setrte(next);
  chain_fn(link, 0);
  // Reached only if the chain routine returns.
  mrverr("chainx: chain returned.");
}

}  // namespace mrv
