/*
 * Keeps a record as a directory of coded arrays of reals. load reads the whole record and unpacks
 * it into entries. denget and denlen search those entries by code, and densto edits them and
 * rewrites the record whole. A replaced code moves to the end: storing codes 5, 8 and then 5 again
 * leaves 8 first.
 */
#include "util/scf/densto.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

struct Entry {
  int4 code;
  std::vector<real8> v;
};

std::vector<Entry> load(int IRec) {
  std::vector<Entry> d;
  const wlen len = itqry(IRec);
  // A record of length zero is an absent directory, so the readers report it as not found and
  // densto starts a new one.
  if (len == 0) return d;
  std::vector<real8> all(len);
  xread(IRec, all.data(), len);
  int4 n = 0, mark = 0;
  bnupak(&all[0], n, mark);
  auto bad = [IRec]() { mrverr("The generalized-density directory (file " + std::to_string(IRec) + ") is damaged."); };
  if (mark != -1 || n < 0) bad();
  wlen p = 1;
  for (int4 k = 0; k < n; ++k) {
    if (p >= len) bad();
    int4 code = 0, l = 0;
    bnupak(&all[p], code, l);
    // The reals must end within the record: with 21 words, an entry at 14 of length 6 ends at 21
    // and fits, but one of length 7 does not.
    if (l < 0 || p + 1 + l > len) bad();
    d.push_back({code, std::vector<real8>(all.begin() + p + 1, all.begin() + p + 1 + l)});
    p += 1 + l;
  }
  return d;
}

}  // namespace

void densto(int, int IRec, int4 Code, int4, wlen Len, const real8* P, real8*, wlen) {
  if (Len < 0 || Len > 0x7fffffff) mrverr("densto: a density of " + std::to_string(Len) + " words.");
  std::vector<Entry> d = load(IRec);
  // erase_if drops every entry of the code, so afterwards the code appears exactly once.
  std::erase_if(d, [Code](const Entry& e) { return e.code == Code; });
  d.push_back({Code, std::vector<real8>(P, P + Len)});
  std::vector<real8> all(1);
  bnpack(int4(d.size()), -1, &all[0]);
  for (const Entry& e : d) {
    all.emplace_back();
    bnpack(e.code, int4(e.v.size()), &all.back());
    all.insert(all.end(), e.v.begin(), e.v.end());
  }
  xwrite(IRec, all.data(), wlen(all.size()));
}

bool denget(int IRec, int4 Code, wlen Len, real8* P) {
  for (const Entry& e : load(IRec))
    if (e.code == Code) {
      if (wlen(e.v.size()) != Len)
        mrverr("Generalized density " + std::to_string(Code) + " on file " + std::to_string(IRec) + " has " +
               std::to_string(e.v.size()) + " words, not " + std::to_string(Len) + ".");
      std::copy(e.v.begin(), e.v.end(), P);
      return true;
    }
  return false;
}

wlen denlen(int IRec, int4 Code) {
  for (const Entry& e : load(IRec))
    if (e.code == Code) return wlen(e.v.size());
  // -1 tells an absent density apart from a stored one of length zero.
  return -1;
}

}  // namespace mrv
