// The list common to several structures (Union2), the interpolated
// structure (GTrans) and the check of the structures' atoms (strdif).
#include "rdpth3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "util/redund/redund.h"

namespace mrv {
namespace {

// A list built from its entries (bonds, angles, dihedrals), each with a
// flag code; values are the entry's number so that the merged entries show
// where they came from.
struct PathLst {
  // The counts in the order NRed, NBond, NAng, NDih; lst() hands Union2 a pointer to this array,
  // so a merge writes its counts straight into it.
  int4 cnt[4] = {};
  std::vector<int4> ired, flg;
  std::vector<real8> val, stp, hold;
  // The room of every array, handed over as the list's room: Union2 ends the link before appending
  // an entry past it.
  int max;
  // Atoms given in braces with fewer than four numbers leave the rest 0, so {{1, 2}} is a bond
  // with fields 3 and 4 zero; flag 0 is an active coordinate.
  struct E {
    int4 a[4];
    int4 flag = 0;
  };
  // Entries go in bond, angle, dihedral order, and each entry's value, second value and value to
  // hold is its position plus one: the third entry over all groups gets 3.0.
  PathLst(const std::vector<E>& B, const std::vector<E>& A, const std::vector<E>& D, int Max = 100)
      : ired(4 * Max), flg(Max), val(Max), stp(Max), hold(Max), max(Max) {
    int k = 0;
    for (const auto* g : {&B, &A, &D})
      for (const E& e : *g) {
        std::copy(e.a, e.a + 4, &ired[4 * k]);
        flg[k] = e.flag;
        val[k] = stp[k] = hold[k] = k + 1;
        ++k;
      }
    cnt[0] = k;
    cnt[1] = static_cast<int4>(B.size());
    cnt[2] = static_cast<int4>(A.size());
    cnt[3] = static_cast<int4>(D.size());
  }
  // A view over this object's vectors: it stays valid only while the vectors keep their storage,
  // and Union2 writes the merged list through it.
  RedLst lst() { return {cnt, ired.data(), val.data(), flg.data(), stp.data(), hold.data(), max}; }
  // Only the first cnt[0] entries are compared, so room left over past the merged list never takes
  // part in a test.
  std::vector<int4> atoms() const { return {ired.begin(), ired.begin() + 4 * cnt[0]}; }
  std::vector<int4> counts() const { return {cnt, cnt + 4}; }
  std::vector<int4> flags() const { return {flg.begin(), flg.begin() + cnt[0]}; }
};

TEST(Union2, MergedListTakesWhatTheSecondAdds) {
  struct Case {
    const char* what;
    PathLst a, b;
    std::vector<int4> counts, atoms, flags;
  };
  // Worked case "groups in order": B's angle 3-1-2 has middle atom 1 and ends 2 and 3 like A's
  // 2-1-3, so it merges; B's dihedral 4-2-1-3 is A's 3-1-2-4 reversed. B adds only bond 2-4, angle
  // 1-2-4 and dihedral 3-1-2-5, giving counts 6, 2, 2, 2.
  const std::vector<Case> cases = {
      {"equal lists: the first",
       PathLst({{{1, 2}}, {{1, 3}}}, {{{2, 1, 3}}}, {}),
       PathLst({{{1, 2}}, {{1, 3}}}, {{{2, 1, 3}}}, {}),
       {3, 2, 1, 0},
       {1, 2, 0, 0, 1, 3, 0, 0, 2, 1, 3, 0},
       {0, 0, 0}},
      {"a bond in either order is one bond",
       PathLst({{{3, 5}}}, {}, {}),
       PathLst({{{5, 3}}, {{5, 6}}}, {}, {}),
       {2, 2, 0, 0},
       {3, 5, 0, 0, 5, 6, 0, 0},
       {0, 0}},
      {"a dihedral and its reverse are one",
       PathLst({}, {}, {{{1, 2, 3, 4}}}),
       PathLst({}, {}, {{{4, 3, 2, 1}}, {{1, 2, 3, 5}}}),
       {2, 0, 0, 2},
       {1, 2, 3, 4, 1, 2, 3, 5},
       {0, 0}},
      {"groups in order: bonds, angles, dihedrals, each the first's then the second's",
       PathLst({{{1, 2}}}, {{{2, 1, 3}}}, {{{3, 1, 2, 4}}}),
       PathLst({{{2, 4}}}, {{{3, 1, 2}}, {{1, 2, 4}}}, {{{4, 2, 1, 3}}, {{3, 1, 2, 5}}}),
       {6, 2, 2, 2},
       {1, 2, 0, 0, 2, 4, 0, 0, 2, 1, 3, 0, 1, 2, 4, 0, 3, 1, 2, 4, 3, 1, 2, 5},
       {0, 0, 0, 0, 0, 0}},
      {"an angle is matched by its middle atom and ends, not its fourth field",
       PathLst({}, {{{1, 2, 3, -1}}, {{1, 2, 3, -2}}}, {}),
       PathLst({}, {{{3, 2, 1}}, {{2, 1, 3}}}, {}),
       {3, 0, 3, 0},
       {1, 2, 3, -1, 1, 2, 3, -2, 2, 1, 3, 0},
       {0, 0, 0}},
      {"a repetition inside the second list stays",
       PathLst({{{1, 2}}}, {}, {}),
       PathLst({{{2, 3}}, {{3, 2}}}, {}, {}),
       {3, 3, 0, 0},
       {1, 2, 0, 0, 2, 3, 0, 0, 3, 2, 0, 0},
       {0, 0, 0}},
      {"edits follow their coordinates: the second's frozen angle moves up, its scan joins an active bond",
       PathLst({{{1, 2}}, {{1, 3}, -1}}, {}, {}),
       PathLst({{{2, 1}, -1005}, {{2, 3}}}, {{{1, 2, 3}, -1}}, {}),
       {4, 3, 1, 0},
       {1, 2, 0, 0, 1, 3, 0, 0, 2, 3, 0, 0, 1, 2, 3, 0},
       {-1005, -1, 0, -1}},
      {"the first's edit stands when both are edited",
       PathLst({{{1, 2}, 3}}, {}, {}),
       PathLst({{{2, 1}, -1}}, {}, {}),
       {1, 1, 0, 0},
       {1, 2, 0, 0},
       {3}},
  };
  for (const Case& c0 : cases) {
    SCOPED_TRACE(c0.what);
    // lst() is not const, so each case is copied out of the const vector before its lists are
    // handed over.
    Case c = c0;
    PathLst out({}, {}, {});
    Union2(c.a.lst(), c.b.lst(), out.lst());
    EXPECT_EQ(out.counts(), c.counts);
    EXPECT_EQ(out.atoms(), c.atoms);
    EXPECT_EQ(out.flags(), c.flags);
  }
}

// B's second bond 2-1 matches A's active bond 1-2, so the merged first entry takes B's flag and
// second value, 0.25, but keeps A's value 1.0. B's 1-3 is new and is appended with flag 0.
TEST(Union2, StepsOfAScanGoWithItsFlag) {
  PathLst a({{{1, 2}}}, {}, {}), b({{{1, 3}}, {{2, 1}}}, {}, {}), out({}, {}, {});
  b.flg[1] = -1004;
  b.stp[1] = 0.25;
  Union2(a.lst(), b.lst(), out.lst());
  EXPECT_EQ(out.flags(), (std::vector<int4>{-1004, 0}));
  EXPECT_EQ(out.stp[0], 0.25);
  EXPECT_EQ(out.val[0], 1.0);  // the value of the first list's entry
}

// Bond 1-2 of A and B's 2-3 and 3-4, none matching it, make three entries. The Consistency failure
// comes from NRed 3 against two bonds, and room 2 fails at the third entry. Room 3 is exactly
// enough.
TEST(Union2, BadCountsAndNoRoomEndTheLink) {
  PathLst a({{{1, 2}}}, {}, {}), b({{{2, 3}}, {{3, 4}}}, {}, {});
  b.cnt[0] = 3;  // NRed not NBond + NAng + NDih
  PathLst out({}, {}, {});
  EXPECT_NE(errcapt([&] { Union2(a.lst(), b.lst(), out.lst()); }).find("Consistency failure in Union2."),
            std::string::npos);
  b.cnt[0] = 2;
  PathLst small({}, {}, {}, 2);
  EXPECT_NE(errcapt([&] { Union2(a.lst(), b.lst(), small.lst()); }).find("Allocation failure in Union2."),
            std::string::npos);
  PathLst fits({}, {}, {}, 3);
  Union2(a.lst(), b.lst(), fits.lst());
  EXPECT_EQ(fits.counts(), (std::vector<int4>{3, 3, 0, 0}));
}

// Water whose O-H2 bond and angle differ between A and B: the structure at
// Frac has the interpolated values (three coordinates for three internal
// degrees of freedom, so every one is reached), Frac 1 gives A itself.
TEST(GTrans, InterpolatedValuesAreReached) {
  const real8 deg = 3.14159265358979323846 / 180.0;
  auto water = [&](real8 R1, real8 R2, real8 A) {
    return std::vector<real8>{0.1, -0.2, 0.05, R1, 0, 0, R2 * std::cos(A), R2 * std::sin(A), 0.3};
  };
  const std::vector<real8> XA = water(1.8, 1.9, 104.0 * deg), XB = water(1.8, 2.6, 125.0 * deg);
  PathLst l({{{1, 2}}, {{1, 3}}}, {{{2, 1, 3}}}, {});
  std::vector<real8> QA(3), QB(3), Q(3);
  // Atom 1 is not at the origin, so R1, R2 and A are not the coordinates' values: QA and QB are
  // computed from the structures.
  redval(-1, XA.data(), l.ired.data(), QA.data(), 3, 2, 1, 0);
  redval(-1, XB.data(), l.ired.data(), QB.data(), 3, 2, 1, 0);
  for (real8 frac : {0.5, 0.3, 1.0}) {
    SCOPED_TRACE(frac);
    std::vector<real8> X(9);
    GTrans(0, 3, XA.data(), X.data(), l.lst(), frac, QA.data(), QB.data());
    redval(-1, X.data(), l.ired.data(), Q.data(), 3, 2, 1, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Q[k], QB[k] + frac * (QA[k] - QB[k]), 1e-8) << k;
    // At Frac 1 the target values are QA themselves, so the step in the coordinates is zero and
    // the structure must come back as XA.
    if (frac != 1.0) continue;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(X[k], XA[k], 1e-12);
  }
}

// A dihedral from +170 to -170 degrees: the midpoint is 180, the short way
// round, not 0.
TEST(GTrans, DihedralsTakeTheShortWayRound) {
  const real8 deg = 3.14159265358979323846 / 180.0;
  // Only atom 4 moves with phi, so the bonds and angles of the two structures are equal and just
  // the dihedral 3-1-2-4 differs.
  auto hooh = [](real8 phi) {
    return std::vector<real8>{0, 0, 0, 0, 0, 2.8, 1.8, 0, -0.5, 1.8 * std::cos(phi), 1.8 * std::sin(phi), 3.3};
  };
  PathLst l({{{1, 2}}, {{1, 3}}, {{2, 4}}}, {{{3, 1, 2}}, {{1, 2, 4}}}, {{{3, 1, 2, 4}}});
  const std::vector<real8> XA = hooh(170 * deg), XB = hooh(-170 * deg);
  std::vector<real8> QA(6), QB(6), Q(6), X(12);
  redval(-1, XA.data(), l.ired.data(), QA.data(), 6, 3, 2, 1);
  redval(-1, XB.data(), l.ired.data(), QB.data(), 6, 3, 2, 1);
  GTrans(0, 4, XA.data(), X.data(), l.lst(), 0.5, QA.data(), QB.data());
  redval(-1, X.data(), l.ired.data(), Q.data(), 6, 3, 2, 1);
  // Worked: QA - QB is 340 degrees, taken the short way round as -20. Then -170 + 0.5 * (-20) =
  // -180, brought into (-pi, pi] as 180; either sign is accepted.
  EXPECT_NEAR(std::abs(Q[5]), 180 * deg, 1e-8);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(Q[k], QA[k], 1e-8) << k;
}

TEST(GTrans, FailureEndsTheLinkWithItsAdvice) {
  PathLst l({{{1, 2}}}, {}, {});
  const std::vector<real8> XA{0, 0, 0, 0, 0, 1.4};
  // Frac 0 asks for QB, a bond of -9 bohr, which no structure has, so the back-transformation
  // cannot converge.
  const std::vector<real8> QA{1.4}, QB{-9.0};  // a negative bond length to reach
  std::vector<real8> X(6);
  const std::string out = errcapt([&] { GTrans(0, 2, XA.data(), X.data(), l.lst(), 0.0, QA.data(), QB.data()); });
  EXPECT_NE(out.find(" ***** Convergence failure in GTrans *****\n Try using 3 structures as input for\n"
                     " QST transition state search\n"),
            std::string::npos)
      << out;
}

TEST(StrDif, StructuresMustHaveTheSameAtoms) {
  // A slot with room for 30 coordinates that carries only what strdif compares; structure 1 is
  // always H, C, N, neutral singlet.
  auto set = [](std::vector<int4> IAn, int4 Chg = 0, int4 Mul = 1) {
    auto r = std::make_unique<RedSet>(30);
    r->NAt = static_cast<int>(IAn.size());
    std::copy(IAn.begin(), IAn.end(), r->IAnStr.begin());
    r->Chg = Chg;
    r->Mul = Mul;
    return r;
  };
  struct Case {
    std::vector<int4> second;
    int4 chg, mul;
    std::string msg;
  };
  // strdif checks the atom count first, then atomic numbers in order, reporting only the first
  // that differs, then charge and multiplicity. In the swapped case {6, 1, 7} only atom 1 is
  // named, though atom 2 differs too.
  for (const Case& c : std::vector<Case>{
           {{1, 6, 7}, 0, 1, ""},
           {{1, 6}, 0, 1, "Structure 2 has 2 atoms, structure 1 3."},
           {{6, 1, 7}, 0, 1, "Structure 2 has C as atom 1, structure 1 H."},
           {{1, 7, 6}, 0, 1, "Structure 2 has N as atom 2, structure 1 C."},
           {{1, 6, 7}, 1, 2, "Structure 2 has charge 1 and multiplicity 2, structure 1 0 and 1."},
       }) {
    std::vector<std::unique_ptr<RedSet>> s;
    s.push_back(set({1, 6, 7}));
    s.push_back(set(c.second, c.chg, c.mul));
    EXPECT_EQ(strdif(s), c.msg);
  }
}

}  // namespace
}  // namespace mrv
