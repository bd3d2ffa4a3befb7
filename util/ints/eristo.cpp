#include "util/ints/eristo.h"

#include <algorithm>
#include <limits>

#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"

namespace mrv {

namespace {

EriSto& cur() {
  static EriSto s;
  return s;
}

// Calls Fn(g1, g2, own, all) for every unit in the order of the build's
// loop with the words its kept blocks take, each block's largest element
// and the block: the blocks whose bound reaches S0 and whose quartet osown
// gives the suite's kernel (own), or of two pairs the kernel can compute at
// all (all: every pair of shells up to f, whether or not a recomputing
// build takes the kernel for it), in the order the loop meets them.
template <class F>
void eachku(const EriSet& Es, double S0, F&& Fn) {
  const int ng = static_cast<int>(Es.Grp.size());
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : Es.GKL[g1]) {
      long own = 0, all = 0;
      const OSPair& p12 = Es.GSp[g1 * (g1 + 1) / 2 + g2];
      if (p12.Made) {
        const int k12 = oskey(p12);
        const double q12 = Es.GQ[g1 * ng + g2];
        const long n12 = static_cast<long>(Es.GNC[g1]) * Es.GNC[g2];
        for (int g3 = 0; g3 <= g1; ++g3) {
          const int g4max = g3 == g1 ? g2 : g3;
          for (int g4 : Es.GKL[g3]) {
            if (g4 > g4max) break;
            const OSPair& p34 = Es.GSp[g3 * (g3 + 1) / 2 + g4];
            if (!p34.Made || q12 * Es.GQ[g3 * ng + g4] < S0) continue;
            const long w = 1 + n12 * Es.GNC[g3] * Es.GNC[g4];
            all += w;
            if (osown(k12, oskey(p34))) own += w;
          }
        }
      }
      Fn(g1, g2, own, all);
    }
}

}  // namespace

long erisln(const CvBas& C, double S0) {
  const EriSet& es = eriset(C);
  const long ng = static_cast<long>(es.Grp.size());
  long len = ng * ng;
  eachku(es, S0, [&](int, int, long, long w) { len += w; });
  return len;
}

long erisreg(const CvBas& C, real8* Base, long Cap, double S0) {
  erisend();
  if (Base == nullptr || !(S0 > 0.0)) return 0;
  const EriSet& es = eriset(C);
  const int ng = static_cast<int>(es.Grp.size());
  const long head = static_cast<long>(ng) * ng;
  if (Cap <= head) return 0;
  EriSto s;
  s.Gen = C.Gen;
  s.Base = Base;
  s.S0 = S0;
  s.Prec = std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * S0);
  s.NG = ng;
  s.Off.assign(head, -1);
  s.All.assign(head, 1);
  // The units' sizes in the order of the loop; where not all fit, first
  // what osown gives the kernel, then whole units, while they fit.
  struct Unit {
    int u;
    long own, all;
  };
  std::vector<Unit> units;
  long total = head;
  eachku(es, S0, [&](int g1, int g2, long own, long all) {
    if (all == 0) return;
    units.push_back({g1 * ng + g2, own, all});
    total += all;
  });
  std::vector<long> size(units.size(), 0);
  if (total <= Cap) {
    for (std::size_t i = 0; i < units.size(); ++i) size[i] = units[i].all;
  } else {
    long room = Cap - head;
    for (std::size_t i = 0; i < units.size(); ++i)
      if (units[i].own > 0 && units[i].own <= room) size[i] = units[i].own, room -= units[i].own;
    for (std::size_t i = 0; i < units.size(); ++i)
      if (size[i] < units[i].all && units[i].all - size[i] <= room)
        room -= units[i].all - size[i], size[i] = units[i].all;
  }
  long at = head;
  bool any = false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (size[i] == 0) continue;
    s.Off[units[i].u] = at;
    s.All[units[i].u] = size[i] == units[i].all ? 1 : 0;
    at += size[i];
    any = true;
  }
  if (!any) return 0;
  // No unit is filled yet.
  std::fill(Base, Base + head, 0.0);
  s.Words = at;
  cur() = std::move(s);
  return at;
}

void erisend() { cur() = EriSto{}; }

const EriSto* erisget(const EriSet& Es) {
  const EriSto& s = cur();
  return s.Base != nullptr && s.Gen == Es.Gen ? &s : nullptr;
}

}  // namespace mrv
