#include "util/rwf/route.h"

#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Layout of internal file 990, in 4-byte integers:
//   word 1 the number of entries NEnt, word 2 the entry now running (0 before
//   the first), word 3 the integers per entry (103);
//   then NEnt entries of: link, successor after chainx(0), successor after
//   chainx(1) (entry numbers from 1, 0 the end of the route), IOp(1..100).
namespace {

constexpr int Head = 3;
constexpr int PerEntry = 103;

wlen words_for(int nent) { return intowp(Head + static_cast<wlen>(PerEntry) * nent); }

}  // namespace

void putrte(const std::vector<RouteEntry>& Route) {
  int n = static_cast<int>(Route.size());
  std::vector<int4> rec(2 * words_for(n), 0);
  rec[0] = n;
  rec[1] = 0;
  rec[2] = PerEntry;
  auto resolve = [&](int i, int4 next, int4 dflt, const char* which) -> int4 {
    if (next == 0) return dflt;
    if (next == RouteEnd) return 0;
    if (next < 1 || next > n)
      mrverr("Route entry " + std::to_string(i + 1) + ": successor after " + which + " " + std::to_string(next) +
             " is not an entry of the route.");
    return next;
  };
  for (int i = 0; i < n; ++i) {
    const RouteEntry& e = Route[i];
    if (e.link < 1 || e.link > 9999 || e.link == LnkEnd)
      mrverr("Route entry " + std::to_string(i + 1) + ": invalid link number " + std::to_string(e.link) + ".");
    int4* w = &rec[Head + static_cast<size_t>(PerEntry) * i];
    int4 after = i + 1 < n ? i + 2 : 0;
    w[0] = e.link;
    w[1] = resolve(i, e.next0, after, "chainx(0)");
    w[2] = resolve(i, e.next1, w[1], "chainx(1)");
    for (int k = 0; k < 100; ++k) w[3 + k] = e.iop[k];
  }
  wlen len = words_for(n);
  if (itqry(IRwRte) > 0 && itqry(IRwRte) != len) fileio(5, IRwRte, 0, nullptr, 0);
  if (itqry(IRwRte) <= 0) conddf(IRwRte, len);
  fileio(1, -IRwRte, len, rec.data(), 0);
}

bool getrte(std::vector<RouteEntry>& Route, int& Current) {
  Route.clear();
  Current = 0;
  wlen len = itqry(IRwRte);
  if (len <= 0) return false;
  std::vector<int4> rec(2 * len, 0);
  fileio(2, -IRwRte, len, rec.data(), 0);
  int n = rec[0];
  if (n < 0 || rec[2] != PerEntry || words_for(n) > len) mrverr("The route record on the read-write file is damaged.");
  Current = rec[1];
  Route.resize(n);
  for (int i = 0; i < n; ++i) {
    const int4* w = &rec[Head + static_cast<size_t>(PerEntry) * i];
    RouteEntry& e = Route[i];
    e.link = w[0];
    e.next0 = w[1] == 0 ? RouteEnd : w[1];
    e.next1 = w[2] == 0 ? RouteEnd : w[2];
    for (int k = 0; k < 100; ++k) e.iop[k] = w[3 + k];
  }
  return true;
}

void setrte(int Current) {
  int4 pair[2] = {0, 0};
  fileio(2, -IRwRte, 1, pair, 0);
  pair[1] = Current;
  fileio(1, -IRwRte, 1, pair, 0);
}

}  // namespace mrv
