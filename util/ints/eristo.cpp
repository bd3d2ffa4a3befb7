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

// Calls Fn(g1, g2, words) for every unit in the order of the build's loop
// with the words of its kept blocks: those of two pairs the suite's kernel
// can compute (every pair of shells up to f, whether or not a recomputing
// build takes the kernel for it) whose bound reaches S0, in the order the
// loop meets them.
template <class F>
void eachku(const EriSet& Es, double S0, F&& Fn) {
  const int ng = static_cast<int>(Es.Grp.size());
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : Es.GKL[g1]) {
      long w = 0;
      if (Es.GSp[g1 * (g1 + 1) / 2 + g2].Made) {
        const double q12 = Es.GQ[g1 * ng + g2];
        const long n12 = static_cast<long>(Es.GNC[g1]) * Es.GNC[g2];
        for (int g3 = 0; g3 <= g1; ++g3) {
          const int g4max = g3 == g1 ? g2 : g3;
          for (int g4 : Es.GKL[g3]) {
            if (g4 > g4max) break;
            if (Es.GSp[g3 * (g3 + 1) / 2 + g4].Made && q12 * Es.GQ[g3 * ng + g4] >= S0)
              w += n12 * Es.GNC[g3] * Es.GNC[g4];
          }
        }
      }
      Fn(g1, g2, w);
    }
}

}  // namespace

long erisln(const CvBas& C, double S0) {
  const EriSet& es = eriset(C);
  const long ng = static_cast<long>(es.Grp.size());
  long len = ng * ng;
  eachku(es, S0, [&](int, int, long w) { len += w; });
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
  long at = head;
  bool any = false;
  eachku(es, S0, [&](int g1, int g2, long w) {
    if (w == 0 || at + w > Cap) return;
    s.Off[g1 * ng + g2] = at;
    at += w;
    any = true;
  });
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
