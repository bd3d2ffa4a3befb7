#include "util/rwf/route.h"

#include <algorithm>
#include <functional>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Layout of internal file 990, in 4-byte integers:
//   word 1 the number of entries NEnt, word 2 the entry now running (0 before
//   the first), word 3 the integers per entry (105);
//   then NEnt entries of: link, successor after chainx(0), successor after
//   chainx(1) (entry numbers from 1, 0 the end of the route), pass limit (0
//   none), runs so far, IOp(1..100).
namespace {

constexpr int Head = 3;
constexpr int PerEntry = 105;
constexpr int Opt = 5;  // first IOp word of an entry

wlen words_for(int nent) { return intowp(Head + static_cast<wlen>(PerEntry) * nent); }

std::string num(long n) { return std::to_string(n); }

// The successors of every entry as stored: entry numbers from 1, 0 the end;
// Why gets the first successor that is no entry.
std::vector<std::array<int4, 2>> succs(const std::vector<RouteEntry>& R, std::string& Why) {
  const int n = static_cast<int>(R.size());
  std::vector<std::array<int4, 2>> s(n);
  auto resolve = [&](int i, int4 next, int4 dflt, const char* which) -> int4 {
    if (next == 0) return dflt;
    if (next == RouteEnd) return 0;
    if ((next < 1 || next > n) && Why.empty())
      Why = "Route entry " + num(i + 1) + ": successor after " + which + " " + num(next) +
            " is not an entry of the route.";
    return next < 1 || next > n ? 0 : next;
  };
  for (int i = 0; i < n; ++i) {
    s[i][0] = resolve(i, R[i].next0, i + 1 < n ? i + 2 : 0, "chainx(0)");
    s[i][1] = resolve(i, R[i].next1, s[i][0], "chainx(1)");
  }
  return s;
}

}  // namespace

std::string rtechk(const std::vector<RouteEntry>& Route) {
  std::string why;
  const std::vector<std::array<int4, 2>> s = succs(Route, why);
  if (!why.empty()) return why;
  const int n = static_cast<int>(Route.size());
  if (n == 0) return "";

  // The entries that can run: those reached from entry 1.
  std::vector<char> runs(n + 1, 0);
  std::vector<int> todo{1};
  runs[1] = 1;
  while (!todo.empty()) {
    const int e = todo.back();
    todo.pop_back();
    for (int4 t : s[e - 1])
      if (t > 0 && !runs[t]) runs[t] = 1, todo.push_back(t);
  }
  // The entries from which the end can be reached, found backwards from it.
  std::vector<char> ends(n + 1, 0);
  for (bool more = true; more;) {
    more = false;
    for (int e = 1; e <= n; ++e)
      if (!ends[e] && (s[e - 1][0] == 0 || s[e - 1][1] == 0 || ends[s[e - 1][0]] || ends[s[e - 1][1]]))
        ends[e] = 1, more = true;
  }
  std::string ents, links;
  for (int e = 1; e <= n; ++e)
    if (runs[e] && !ends[e]) {
      ents += (ents.empty() ? "" : ", ") + num(e);
      links += (links.empty() ? "" : ", ") + num(Route[e - 1].link);
    }
  if (!ents.empty())
    return "The route never reaches its end from route entries " + ents + " (links " + links +
           "): a loop without exit.";

  // A loop among the entries that can run and have no pass limit of their
  // own: depth-first search for a way back to an entry on the stack.
  std::vector<int> state(n + 1, 0), stack;  // 0 new, 1 on the stack, 2 done
  std::string loop;
  std::function<bool(int)> dfs = [&](int e) {
    state[e] = 1;
    stack.push_back(e);
    for (int4 t : s[e - 1]) {
      if (t <= 0 || Route[t - 1].maxrun > 0) continue;
      if (state[t] == 1) {
        std::size_t k = 0;
        while (stack[k] != t) ++k;
        std::string ents, links;
        for (std::size_t j = k; j < stack.size(); ++j) {
          ents += (j > k ? ", " : "") + num(stack[j]);
          links += (j > k ? ", " : "") + num(Route[stack[j] - 1].link);
        }
        loop = "The loop through route entries " + ents + " (links " + links +
               ") has no pass limit: none of its entries may only run a limited number of times.";
        return true;
      }
      if (state[t] == 0 && dfs(t)) return true;
    }
    stack.pop_back();
    state[e] = 2;
    return false;
  };
  for (int e = 1; e <= n; ++e)
    if (runs[e] && Route[e - 1].maxrun == 0 && state[e] == 0 && dfs(e)) return loop;
  return "";
}

void putrte(const std::vector<RouteEntry>& Route) {
  const int n = static_cast<int>(Route.size());
  for (int i = 0; i < n; ++i) {
    const RouteEntry& e = Route[i];
    if (e.link < 1 || e.link > 9999 || e.link == LnkEnd)
      mrverr("Route entry " + num(i + 1) + ": invalid link number " + num(e.link) + ".");
    if (e.maxrun < 0) mrverr("Route entry " + num(i + 1) + ": negative pass limit " + num(e.maxrun) + ".");
  }
  if (const std::string why = rtechk(Route); !why.empty()) mrverr(why);
  std::string unused;
  const std::vector<std::array<int4, 2>> s = succs(Route, unused);
  std::vector<int4> rec(2 * words_for(n), 0);
  rec[0] = n;
  rec[1] = 0;
  rec[2] = PerEntry;
  for (int i = 0; i < n; ++i) {
    const RouteEntry& e = Route[i];
    int4* w = &rec[Head + static_cast<size_t>(PerEntry) * i];
    w[0] = e.link;
    w[1] = s[i][0];
    w[2] = s[i][1];
    w[3] = e.maxrun;
    w[4] = 0;
    for (int k = 0; k < 100; ++k) w[Opt + k] = e.iop[k];
  }
  const wlen len = words_for(n);
  if (itqry(IRwRte) > 0 && itqry(IRwRte) != len) fileio(5, IRwRte, 0, nullptr, 0);
  if (itqry(IRwRte) <= 0) conddf(IRwRte, len);
  fileio(1, -IRwRte, len, rec.data(), 0);
}

namespace {

// The whole record as 4-byte integers, checked; empty when there is none.
std::vector<int4> rdrte() {
  const wlen len = itqry(IRwRte);
  if (len <= 0) return {};
  std::vector<int4> rec(2 * len, 0);
  fileio(2, -IRwRte, len, rec.data(), 0);
  const int n = rec[0];
  if (n < 0 || rec[2] != PerEntry || words_for(n) > len || rec[1] < 0 || rec[1] > n)
    mrverr("The route record on the read-write file is damaged.");
  return rec;
}

void wrrte(const std::vector<int4>& Rec) { fileio(1, -IRwRte, words_for(Rec[0]), const_cast<int4*>(Rec.data()), 0); }

}  // namespace

bool getrte(std::vector<RouteEntry>& Route, int& Current) {
  Route.clear();
  Current = 0;
  const std::vector<int4> rec = rdrte();
  if (rec.empty()) return false;
  const int n = rec[0];
  Current = rec[1];
  Route.resize(n);
  for (int i = 0; i < n; ++i) {
    const int4* w = &rec[Head + static_cast<size_t>(PerEntry) * i];
    RouteEntry& e = Route[i];
    e.link = w[0];
    e.next0 = w[1] == 0 ? RouteEnd : w[1];
    e.next1 = w[2] == 0 ? RouteEnd : w[2];
    e.maxrun = w[3];
    e.nrun = w[4];
    for (int k = 0; k < 100; ++k) e.iop[k] = w[Opt + k];
  }
  return true;
}

bool rtehas(const std::function<bool(const RouteEntry&)>& Pred, bool After) {
  std::vector<RouteEntry> r;
  int cur = 0;
  if (!getrte(r, cur)) return false;
  const auto from = r.begin() + (After ? std::clamp(cur, 0, static_cast<int>(r.size())) : 0);
  return std::any_of(from, r.end(), Pred);
}

bool rtenow(RouteEntry& Entry) {
  std::vector<RouteEntry> r;
  int cur = 0;
  if (!getrte(r, cur) || cur < 1 || cur > static_cast<int>(r.size())) return false;
  Entry = r[cur - 1];
  return true;
}

void setrte(int Current) {
  std::vector<int4> rec = rdrte();
  if (rec.empty()) mrverr("No route on the read-write file.");
  if (Current < 0 || Current > rec[0]) mrverr("setrte: no route entry " + num(Current) + ".");
  rec[1] = Current;
  if (Current > 0) ++rec[Head + static_cast<size_t>(PerEntry) * (Current - 1) + 4];
  wrrte(rec);
}

void rtelim(int4 MaxRun) {
  std::vector<int4> rec = rdrte();
  if (rec.empty() || rec[1] == 0) mrverr("rtelim: no route entry is running.");
  int4* w = &rec[Head + static_cast<size_t>(PerEntry) * (rec[1] - 1)];
  if (MaxRun < w[4])
    mrverr("rtelim: a pass limit of " + num(MaxRun) + " for link " + num(w[0]) + ", which has run " + num(w[4]) +
           " times already.");
  w[3] = MaxRun;
  wrrte(rec);
}

}  // namespace mrv
