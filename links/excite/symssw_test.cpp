#include "symssw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "util/symm/chartab.h"

namespace mrv {
namespace {

// /RepCom/ of the point group G as the SCF writes it (the table alone).
RepComRec repcom(const std::string& G) {
  ChrTab t;
  std::vector<real8> ops;
  std::vector<int> cls;
  EXPECT_TRUE(chtab(G, 0, t, ops, cls)) << G;
  RepComRec r{};
  r.NOp = t.NCls;
  r.NIrr = t.NIrr;
  std::memset(r.Lab, ' ', sizeof r.Lab);
  for (int k = 0; k < t.NIrr; ++k) {
    std::memcpy(r.Lab[k], t.Label[k].data(), t.Label[k].size());
    for (int c = 0; c < t.NCls; ++c) r.Chi[k][c] = t.chi(k, c);
    r.Dim[k] = t.Dim[k];
    r.Norm[k] = t.Norm[k];
  }
  return r;
}

// The representation (from 1) labelled L.
int4 rep(const RepComRec& R, const std::string& L) {
  for (int k = 1; k <= R.NIrr; ++k)
    if (replab(R, k) == L) return k;
  ADD_FAILURE() << L;
  return 0;
}

// An open shell's state is labelled by the product of the reference's
// representation and the excitation's: the reference's from the occupied
// orbitals of both spins, degenerate shells filled in both spins counting
// for nothing, an open degenerate shell leaving the reference (and so its
// states) without a label.
TEST(GndChr, TheStateIsTheReferenceTimesTheExcitation) {
  struct Case {
    const char* name;
    const char* group;
    std::vector<std::string> alpha, beta;  // the occupied orbitals' labels
    const char *occ, *vir;                 // the excitation
    const char* want;                      // the state's label ("" none)
  };
  const Case cases[] = {
      // PH2 (2B1): 1a1 ... 2b1 singly occupied; a b1 -> a1 (or b2 -> a1)
      // excitation of the alpha spin gives an A1 (A2) state, not B1 (B2).
      {"doublet B1, b1 -> a1", "C2V", {"A1", "A1", "B2", "A1", "B1"}, {"A1", "A1", "B2", "A1"}, "B1", "A1", "A1"},
      {"doublet B1, b2 -> a1", "C2V", {"A1", "A1", "B2", "A1", "B1"}, {"A1", "A1", "B2", "A1"}, "B2", "A1", "A2"},
      // A closed-shell-like count: the reference is totally symmetric.
      {"singlet-like", "C2V", {"A1", "B1"}, {"A1", "B1"}, "B1", "A2", "B2"},
      // CH3 (2A2"): e' filled in both spins, the odd electron in a2"; an
      // a2" -> a1' excitation (A2") makes an A1' state, e' -> a2" (E")
      // an E' state.
      {"D3h 2A2\", a2\" -> a1'", "D3H", {"A1'", "A1'", "E'", "E'", "A2\""}, {"A1'", "A1'", "E'", "E'"}, "A2\"", "A1'",
       "A1'"},
      {"D3h 2A2\", e' -> a2\"", "D3H", {"A1'", "A1'", "E'", "E'", "A2\""}, {"A1'", "A1'", "E'", "E'"}, "E'", "A2\"",
       "E'"},
      // One electron in an e' pair: no single representation.
      {"open degenerate shell", "D3H", {"A1'", "E'"}, {"A1'"}, "A1'", "A2\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RepComRec r = repcom(c.group);
    std::vector<int4> la, lb;
    for (const std::string& l : c.alpha) la.push_back(rep(r, l));
    for (const std::string& l : c.beta) lb.push_back(rep(r, l));
    std::vector<real8> g(RepMxOp);
    const bool ok = gndchr(r, int4(la.size()), la.data(), int4(lb.size()), lb.data(), g.data());
    EXPECT_EQ(ok, *c.want != 0);
    if (!ok) continue;
    const int4 lo[] = {rep(r, c.occ)}, lv[] = {rep(r, c.vir)};
    int4 work[RepMxOp];
    std::string lab;
    EXPECT_EQ(symssw(1, 1, lo, lv, r, work, lab, true, g.data()), 0);
    EXPECT_EQ(lab, c.want);
  }
}

}  // namespace
}  // namespace mrv
