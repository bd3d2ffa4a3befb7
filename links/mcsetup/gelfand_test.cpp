// The Gelfand-tableau route: configuration counts and restricted spaces,
// the generator blocks of record 613, the coupling coefficients of record
// 2800, "NDATA" and "MC000" against an independent full CI, the records
// and the scratch items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "gel.h"
#include "testing/maxdiff.h"
#include "testing/mctest.h"
#include "util/input/ffread.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using namespace mctest;

// Molecule with 3 inactive doubly occupied orbitals around the active space.
McRun cas(TestRwf& Rwf, int N, int n, int M, std::vector<std::pair<int, int>> IOps, long Words = 4000000) {
  // Open shells are M-1, with nb = (N-open)/2 beta and na = nb+open alpha active electrons; e.g.
  // N=3, M=2 gives open 1, nb 1, na 2. The three inactive orbitals add 3 to both counts, and the
  // orbital total is those 3, the n active ones and 4 more.
  const int open = M - 1, nb = (N - open) / 2, na = nb + open;
  // IOps 17 and 18 carry the active electron count N and the active orbital count n to the route.
  IOps.push_back({17, N});
  IOps.push_back({18, n});
  return runsetup(Rwf, 3 + na, 3 + nb, 3 + n + 4, IOps, Words);
}

// The scratch items of the route that are gone after it.
std::vector<int> leftitems(int NOrb, bool Keep1201 = false) {
  // An item counts as left when itqry reports a positive length; Keep1201 excuses item 1201 for
  // runs where that buffer is the result.
  std::vector<int> left;
  for (int item : {1001, 1002, 1003, 1004, 1101, 1102, 1103, 1109, 1110, 1201, 1300})
    if (itqry(item) > 0 && !(Keep1201 && item == 1201)) left.push_back(item);
  // Pair files run from 1 to n(n-1)/2, one per orbital pair, and are turned into record numbers by
  // pairfile, the same numbering delgel removes.
  for (int p = 1; p <= NOrb * (NOrb - 1) / 2; ++p)
    if (itqry(pairfile(p)) > 0) left.push_back(pairfile(p));
  return left;
}

// The Hamiltonian of the coupling coefficients has the full-CI roots of the
// configurations' spin: Gelfand functions of spin (M-1)/2; determinants all
// the roots of their Ms; the determinant pairs of a closed-shell
// multiplicity (the list asked for) the even-spin roots.
TEST(Gelfand, HamiltonianHasTheFullCIRootsOfItsSpin) {
  struct Case {
    int N, n, M;
    std::vector<std::pair<int, int>> iops;
    int basis;  // 0 Gelfand functions, 1 determinants, 2 determinant pairs
  };
  // With IOp 44 = 1, only the closed-shell cases expect the even-spin roots; the doublet CAS(3,4)
  // with it expects all determinant roots.
  const std::vector<Case> cases = {
      {2, 2, 1, {}, 0},         {1, 2, 2, {}, 0},         {2, 3, 1, {}, 0},        {2, 3, 3, {}, 0},
      {3, 3, 2, {}, 0},         {4, 4, 1, {}, 0},         {3, 4, 2, {}, 0},        {4, 4, 3, {}, 0},
      {4, 5, 1, {}, 0},         {5, 5, 2, {}, 0},         {6, 5, 1, {}, 0},        {5, 5, 4, {}, 0},
      {3, 6, 2, {}, 0},         {6, 6, 1, {}, 0},         {4, 6, 3, {}, 0},        {4, 4, 1, {{21, 10}}, 1},
      {3, 4, 2, {{21, 10}}, 1}, {4, 3, 3, {{21, 10}}, 1}, {4, 4, 1, {{44, 1}}, 2}, {2, 3, 1, {{44, 1}}, 2},
      {3, 4, 2, {{44, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("CAS(" + std::to_string(c.N) + "," + std::to_string(c.n) + ") M=" + std::to_string(c.M) + " basis " +
                 std::to_string(c.basis));
    TestRwf rwf;
    const McRun r = cas(rwf, c.N, c.n, c.M, c.iops);
    ASSERT_FALSE(r.ended) << r.out;
    const int open = c.M - 1, nb = (c.N - open) / 2, na = nb + open;
    // The integrals are seeded from N, n and M, so each case gets its own set, and that same set
    // feeds both the route's Hamiltonian and the full CI.
    const Ints I = randints(c.n, 31u * c.N + c.n + c.M);
    // Record IRwMCE holds the coupling-coefficient stream; hstream contracts it with the integrals
    // into an nconf by nconf Hamiltonian.
    const MeStream s = rdmeij(IRwMCE, 3);
    const Eigen::MatrixXd H = hstream(s, I, s.nconf);
    const Fci F = fci(I, na, nb);
    // twos is twice the spin: basis 0 keeps roots whose twos equals the open-shell count, basis 1
    // keeps all, and basis 2 keeps twos a multiple of 4, i.e. S = 0, 2, and so on.
    const std::vector<double> want = spinroots(F, [&](int twos) {
      return c.basis == 0 ? twos == open : c.basis == 1 ? true : twos % 4 == 0;
    });
    // Equal counts turn the root match below into a full spectral identity rather than a subset.
    ASSERT_EQ(static_cast<long>(want.size()), s.nconf);
    EXPECT_LT(maxdiff(roots(H), want), 1e-10);
    // A normal end must leave no scratch item behind.
    EXPECT_EQ(leftitems(c.n), std::vector<int>{});
  }
}

// "NDATA" and "MC000" in place of record 2800 hold the same Hamiltonian.
TEST(Gelfand, NdataAndMc000HoldTheSameHamiltonian) {
  // A singlet and a doublet, each run twice: once by the strings route for reference, once writing
  // NDATA and MC000.
  for (auto [N, n, M] : {std::array{4, 4, 1}, {3, 4, 2}}) {
    SCOPED_TRACE("CAS(" + std::to_string(N) + "," + std::to_string(n) + ")");
    const int open = M - 1, nb = (N - open) / 2, na = nb + open;
    const Ints I = randints(n, 7u + N + n);
    // The strings route's determinants span the full CI's basis: the roots
    // of their Hamiltonian's of this spin.
    std::vector<double> strroots;
    {
      TestRwf rwf;
      // IOp 46 = 13 gives the determinant strings route; only its stream in record IRwMCE is used.
      ASSERT_FALSE(cas(rwf, N, n, M, {{46, 13}}).ended);
      const MeStream st = rdmeij(IRwMCE, 3);
      Fci F = fci(I, na, nb);
      // The full CI's Hamiltonian is replaced by the strings route's one, so spinroots sorts that
      // route's roots by spin.
      F.H = hstream(st, I, st.nconf);
      strroots = spinroots(F, [&](int twos) { return twos == open; });
    }
    TestRwf rwf;
    // IOp 21 = 110000 sends the coupling coefficients to the files; record IRwMCE must then be
    // empty, while record IRwMCI still gets its 25 words.
    const McRun r = cas(rwf, N, n, M, {{21, 110000}});
    ASSERT_FALSE(r.ended) << r.out;
    EXPECT_EQ(itqry(IRwMCE), 0);
    EXPECT_EQ(itqry(IRwMCI), 25);
    const MeStream a = rdndata(rwf.path("NDATA")), b = rdmc000(rwf.path("MC000"));
    const std::vector<double> want = spinroots(fci(I, na, nb), [&](int twos) { return twos == open; });
    ASSERT_EQ(a.nconf, static_cast<long>(want.size()));
    EXPECT_EQ(b.nconf, a.nconf);
    EXPECT_EQ(a.norb, n);
    EXPECT_EQ(b.norb, n);
    // Both files must list the same blocks in the same order, with equal labels and label words.
    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (std::size_t k = 0; k < a.blocks.size(); ++k) {
      EXPECT_EQ(a.blocks[k].label, b.blocks[k].label);
      EXPECT_EQ(a.blocks[k].ilab, b.blocks[k].ilab);
    }
    EXPECT_LT(maxdiff(roots(hstream(a, I, a.nconf)), want), 1e-10);
    // MC000 is held to 1e-7, against NDATA's 1e-10.
    EXPECT_LT(maxdiff(roots(hstream(b, I, b.nconf)), want), 1e-7);
    EXPECT_EQ(leftitems(n), std::vector<int>{});
    ASSERT_EQ(strroots.size(), want.size());
    // NDATA's roots also match the strings route's roots, which ties the Gelfand and determinant
    // routes together.
    EXPECT_LT(maxdiff(roots(hstream(a, I, a.nconf)), strroots), 1e-10);
  }
}

// The blocks of record 613 for every pair (i >= j), weight by weight.
struct Gens {
  int n = 0;
  std::map<std::pair<int, int>, Eigen::MatrixXd> E;  // E(i,j), i >= j
  // Only i >= j is stored; E(i,j) for i < j is returned as the transpose of E(j,i).
  Eigen::MatrixXd at(int i, int j) const { return i >= j ? E.at({i, j}) : Eigen::MatrixXd(E.at({j, i}).transpose()); }
};

// Walks record IRwGEl from word 0 in write order: pairs (i,j) with i >= j, i outermost, and one
// block per starting weight. E(i,j) raises the weight by i-j, so only weights 1 to nwt-(i-j) have
// a target; e.g. n=2, nwt=3 gives 3 blocks each for (1,1) and (2,2) and 2 for (2,1).
Gens rd613(int n, int nwt, long nconf, bool Direct) {
  Gens g;
  g.n = n;
  wlen at = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      Eigen::MatrixXd e = Eigen::MatrixXd::Zero(nconf, nconf);
      for (int w = 1; w <= nwt - (i - j); ++w) {
        // Each block opens with three words, read as six int4 halves: the first halves hold i, j
        // and the element count c.
        int4 h[6];
        fileio(2, -IRwGEl, wlen(3), h, at);
        EXPECT_EQ(h[0], i);
        EXPECT_EQ(h[2], j);
        const int4 c = h[4];
        at += 3;
        // Each label list takes intowp(c) words, which is 2*intowp(c) int4 halves; the extra room
        // keeps the buffers non-empty when c is 0.
        std::vector<int4> l1(2 * intowp(c) + 2), l2(2 * intowp(c) + 2);
        std::vector<real8> v(c + 1);
        if (c > 0) {
          // The block body is the l1 labels, then the l2 labels, then c reals, each part starting
          // right after the one before.
          fileio(2, -IRwGEl, intowp(c), l1.data(), at);
          fileio(2, -IRwGEl, intowp(c), l2.data(), at + intowp(c));
          fileio(2, -IRwGEl, wlen(c), v.data(), at + 2 * intowp(c));
        }
        at += 2 * intowp(c) + c;
        for (int m = 0; m < c; ++m) {
          // In a direct CI the labels are configuration numbers; otherwise pk2lo takes the
          // configuration number out of the packed label.
          const int4 ket = Direct ? l1[m] : pk2lo(l1[m]), bra = Direct ? l2[m] : pk2lo(l2[m]);
          // l2 gives the row (bra) and l1 the column (ket); entries for the same pair add up.
          e(bra - 1, ket - 1) += v[m];
        }
      }
      g.E[{i, j}] = e;
    }
  // The blocks read must fit within the record's length.
  EXPECT_LE(at, itqry(IRwGEl));
  return g;
}

// The generators of record 613 are the unitary-group generators over the
// configurations: [E_ij, E_kl] = d_jk E_il - d_il E_kj, sum E_ii = N.
TEST(Gelfand, GeneratorBlocksObeyTheUnitaryGroupRelations) {
  struct Case {
    int N, n, M;
    std::vector<std::pair<int, int>> iops;
  };
  for (const Case& c :
       {Case{4, 4, 1, {}}, Case{3, 4, 2, {}}, Case{3, 5, 4, {}}, Case{4, 4, 1, {{43, 2}}}, Case{3, 4, 2, {{21, 10}}}}) {
    SCOPED_TRACE("CAS(" + std::to_string(c.N) + "," + std::to_string(c.n) + ") M=" + std::to_string(c.M));
    TestRwf rwf;
    const McRun r = cas(rwf, c.N, c.n, c.M, c.iops);
    ASSERT_FALSE(r.ended) << r.out;
    GelWtRec wt{};
    // The set-up dump on IRwGDp is read back in the order dumpco writes it: the weight record from
    // word 0, then the reference record right after it.
    fileio(2, -IRwGDp, intowp(7410), &wt, 0);
    GelRefRec ref{};
    fileio(2, IRwGDp, intowp(54), &ref, 0);
    // The configurations are the secondary ones plus the reference ones.
    const long nconf = ref.NSec + ref.NRef;
    // Only a case whose first IOp is 43 is a direct CI, with plain configuration labels.
    const Gens g = rd613(c.n, wt.NWtGen, nconf, !c.iops.empty() && c.iops[0].first == 43);
    Eigen::MatrixXd sum = Eigen::MatrixXd::Zero(nconf, nconf);
    double worst = 0.0;
    for (int i = 1; i <= c.n; ++i) {
      sum += g.at(i, i);
      for (int j = 1; j <= c.n; ++j)
        for (int k = 1; k <= c.n; ++k)
          for (int l = 1; l <= c.n; ++l) {
            // d = [E_ij, E_kl] - d_jk E_il + d_il E_kj, which is zero when the relation holds.
            Eigen::MatrixXd d = g.at(i, j) * g.at(k, l) - g.at(k, l) * g.at(i, j);
            if (j == k) d -= g.at(i, l);
            if (i == l) d += g.at(k, j);
            worst = std::max(worst, d.cwiseAbs().maxCoeff());
          }
    }
    EXPECT_LT(worst, 1e-12);
    // The diagonal generators must sum to N times the identity.
    EXPECT_LT((sum - c.N * Eigen::MatrixXd::Identity(nconf, nconf)).cwiseAbs().maxCoeff(), 1e-12);
    // Every generator between Gelfand functions is non-zero somewhere.
    for (const auto& [ij, e] : g.E) EXPECT_GT(e.cwiseAbs().maxCoeff(), 0.5) << ij.first << "," << ij.second;
  }
}

// CAS(2,2): the tableaux (1|1), (1|2), (2|2) of weights 2, 3, 4, raised by
// E(2,1) with the coefficient sqrt(2) both times; CAS(4,4): weights 6 to 14,
// 20 functions (the estimate exact), the buffer item 4000 words.
TEST(Gelfand, WeightsAndRaisingCoefficients) {
  {
    TestRwf rwf;
    const McRun r = cas(rwf, 2, 2, 1, {});
    ASSERT_FALSE(r.ended) << r.out;
    EXPECT_NE(r.out.find("          BOTTOM WEIGHT=  2     TOP WEIGHT=  4\n          PRIMARY BASIS FUNCTION=  1  1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("                   2                    SYMMETRY TYPE  = 1\n                        1\n      "
                         "                  2\n                   3                    SYMMETRY TYPE  = 1\n         "
                         "               2\n                        2\n"),
              std::string::npos)
        << r.out;
    GelWtRec wt{};
    fileio(2, -IRwGDp, intowp(7410), &wt, 0);
    // Each of the three weights holds one configuration; the fourth slot of NCfWt is zero.
    EXPECT_EQ(wt.NWtGen, 3);
    EXPECT_EQ((std::vector<int4>(wt.NCfWt, wt.NCfWt + 4)), (std::vector<int4>{1, 1, 1, 0}));
    const Gens g = rd613(2, 3, 3, false);
    Eigen::MatrixXd e21 = Eigen::MatrixXd::Zero(3, 3);
    // The row is the bra: E(2,1) takes (1|1) to (1|2) and (1|2) to (2|2), each with sqrt(2).
    e21(1, 0) = e21(2, 1) = std::sqrt(2.0);
    EXPECT_LT((g.at(2, 1) - e21).cwiseAbs().maxCoeff(), 1e-15);
  }
  {
    TestRwf rwf;
    const McRun r = cas(rwf, 4, 4, 1, {{21, 100}, {33, 1}});
    ASSERT_FALSE(r.ended) << r.out;
    // For N=4, M=1 the primary (1,2|1,2) has weight 6 and the top (3,4|3,4) has weight 14, so Nwt
    // = 14-6+1 = 9.
    EXPECT_NE(r.out.find("          BOTTOM WEIGHT=  6     TOP WEIGHT= 14\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Estimated maximum total number of configs =  20\n Nwt=  9\n Size of opn1 file = 4000\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("          NO OF BASIS FUNCTIONS =        20 NO TO BE DELETED =    0\n"), std::string::npos);
    EXPECT_NE(r.out.find("          ELEMENTARY GENERATORS ONLY\n"), std::string::npos);
    // Elementary generators only: their buffer item stays, as the result.
    EXPECT_EQ(itqry(1201), 4000);
    // Records 613 and IRwMCE stay empty, since no sort and no products ran.
    EXPECT_EQ(itqry(IRwGEl), 0);
    EXPECT_EQ(itqry(IRwMCE), 0);
    EXPECT_EQ(leftitems(4, true), std::vector<int>{});
  }
  TestRwf rwf2;
  // With IOp 44 = 1 the printed estimate is 21; only the printout is checked.
  const McRun d = cas(rwf2, 4, 4, 1, {{44, 1}, {21, 100}, {33, 1}});
  EXPECT_NE(d.out.find(" Estimated maximum total number of configs =  21\n"), std::string::npos) << d.out;
}

// The counts of the Gelfand functions are the Weyl dimensions.
TEST(Gelfand, CountsAreTheWeylDimensions) {
  // The cases include one electron and fifteen electrons in eight orbitals, and CAS(8,4) with
  // every orbital doubly occupied.
  for (auto [N, n, M] : {std::array{2, 2, 1},
                         {4, 4, 1},
                         {3, 4, 2},
                         {4, 4, 3},
                         {6, 6, 1},
                         {5, 6, 2},
                         {6, 6, 3},
                         {6, 6, 5},
                         {8, 8, 1},
                         {7, 8, 2},
                         {8, 8, 3},
                         {1, 8, 2},
                         {15, 8, 2},
                         {8, 4, 1}}) {
    SCOPED_TRACE("CAS(" + std::to_string(N) + "," + std::to_string(n) + ") M=" + std::to_string(M));
    TestRwf rwf;
    const McRun r = cas(rwf, N, n, M, {{21, 100}});
    ASSERT_FALSE(r.ended) << r.out;
    // weyl takes N, n and twice the spin, M-1.
    EXPECT_EQ(printed(r.out, "          NO OF BASIS FUNCTIONS ="), weyl(N, n, M - 1));
  }
}

// An independent enumeration of the tableaux the route keeps: every
// two-column tableau of the shape, those reachable from the primary by
// raising one entry at a time through tableaux that no hard limit drops,
// and of them those no soft rule rejects.
struct Rules {
  int N, n, M;
  int frozen = 0;
  // 99999 means no truncation, as in the route's own default for ITrnLv.
  int trnlv = 99999, valtrn = 0;
  std::vector<std::vector<int>> refs{};
  bool singles = false, onlyref = false;
  int ncorv = -1, nvalo = 0, nvale = 0, mincor = 0, ipum = 0;  // valence-core limits (ncorv >= 0)
  std::vector<int> orbsym{};                                   // with keep: irreps kept
  std::vector<int> keep{};
  // A negative ntrw means no window; otherwise the highest weight kept is the primary's weight
  // plus ntrw.
  int ntrw = -1;
  int gvb = 0;  // pairs (t, n+1-t) holding two electrons, none singly occupied
};

// Builds every tableau of the shape, then searches out from the primary by raising one entry by
// one at a time. Tableaux judged 0 are never entered, so nothing is reached through them; those
// judged 1 are entered and counted in Deleted but not kept, with the primary counted the same way.
std::set<std::vector<int>> enumerate(const Rules& R, long& Deleted) {
  // a rows are doubly occupied and b = M-1 are open; the first column has A = a+b entries and the
  // second has a. E.g. N=3, M=2 gives a=1, b=1, A=2.
  const int a = (R.N - R.M + 1) / 2, b = R.M - 1, A = a + b, N = R.N, n = R.n;
  std::vector<std::vector<int>> all;
  // combos gives bit masks of A (or a) orbitals out of n, so each column is listed in increasing
  // order; a pair is kept when no row's first-column entry exceeds its second-column entry.
  for (auto c1 : combos(A, n))
    for (auto c2 : combos(a, n)) {
      std::vector<int> t;
      for (int o = 0; o < n; ++o)
        if (c1 >> o & 1) t.push_back(o + 1);
      for (int o = 0; o < n; ++o)
        if (c2 >> o & 1) t.push_back(o + 1);
      bool ok = true;
      for (int r = 0; r < a; ++r) ok = ok && t[r] <= t[A + r];
      if (ok) all.push_back(t);
    }
  // The occupation is 2 for an orbital in both columns, 1 for one in a single column, and 0
  // otherwise.
  auto occ = [&](const std::vector<int>& t) {
    std::vector<int> o(n, 0);
    for (int x : t) ++o[x - 1];
    return o;
  };
  // The excitation level from the primary is N minus the entries still within the primary's range
  // of their column. E.g. N=4, A=a=2: (1,3|1,2) keeps three, so its level is 1.
  auto l0 = [&](const std::vector<int>& t) {
    int l = N;
    for (int k = 0; k < A; ++k) l -= t[k] <= A;
    for (int k = A; k < N; ++k) l -= t[k] <= a;
    return l;
  };
  // With references, the level is the fewest electrons moved to reach any reference, which is half
  // the summed occupation differences; 40 stands above any level met.
  auto level = [&](const std::vector<int>& t) {
    if (R.refs.empty()) return l0(t);
    int best = 40;
    for (const auto& rf : R.refs) {
      const auto o = occ(t), p = occ(rf);
      int d = 0;
      for (int i = 0; i < n; ++i) d += std::abs(o[i] - p[i]);
      best = std::min(best, d / 2);
    }
    return best;
  };
  // The valence limit falls back to 1000 with a valence core and to trnlv without one.
  const int valtrn = R.valtrn > 0 ? R.valtrn : R.ncorv >= 0 ? 1000 : R.trnlv;
  // 0 dropped, 1 rejected, 2 kept.
  auto judge = [&](const std::vector<int>& t) {
    const auto o = occ(t);
    bool val = true;
    // sc, sv and sx are the electrons in the core, valence and outer orbitals. val holds when the
    // core is full and the valence holds exactly nvale. Otherwise the tableau is dropped for too
    // many outer electrons, for more core holes than maxhol, or for maxhol holes with more than
    // ipum outer electrons.
    if (R.ncorv >= 0) {
      int sc = 0, sv = 0, sx = 0;
      for (int i = 1; i <= n; ++i) (i <= R.ncorv ? sc : i <= R.ncorv + R.nvalo ? sv : sx) += o[i - 1];
      val = sc == 2 * R.ncorv && sv == R.nvale;
      if (!val) {
        const int h = 2 * R.ncorv - sc, maxhol = 2 * R.ncorv - (R.mincor ? R.mincor : 2 * R.ncorv - R.trnlv);
        const int ipum = R.ipum ? R.ipum : R.trnlv;
        if (sx > R.trnlv || (R.ncorv > 0 && (h > maxhol || (h == maxhol && sx > ipum)))) return 0;
      }
    }
    const int lev = level(t);
    if (val) {
      // Hard limits apply only to valence tableaux: the level from the primary is checked against
      // trnlv without a core, and against valtrn with a core and no references. A tableau past
      // valtrn from the references is only rejected.
      if (R.ncorv < 0 && l0(t) > R.trnlv) return 0;
      if (R.ncorv >= 0 && R.refs.empty() && l0(t) > valtrn) return 0;
      if (lev > valtrn) return 1;
    }
    if (R.singles && lev == 1) return 1;
    if (!R.keep.empty()) {
      int s = 0;
      for (int j = 1; j <= n; ++j)
        if (o[j - 1] == 1) s = s == 0 ? R.orbsym[j - 1] : ((s - 1) ^ (R.orbsym[j - 1] - 1)) + 1;
      if (s == 0) s = 1;
      if (std::find(R.keep.begin(), R.keep.end(), s) == R.keep.end()) return 1;
    }
    // Pair t is orbitals t and n+1-t: neither may be singly occupied, and together they must hold
    // two electrons.
    for (int t = 1; t <= R.gvb; ++t)
      if (o[t - 1] == 1 || o[n - t] == 1) return 1;
    for (int t = 1; t <= R.gvb; ++t)
      if (o[t - 1] + o[n - t] != 2) return 1;
    if (R.onlyref && lev > 0) return 1;
    return 2;
  };
  auto weight = [](const std::vector<int>& t) { return std::accumulate(t.begin(), t.end(), 0); };
  std::vector<int> prim;
  for (int r = 1; r <= A; ++r) prim.push_back(r);
  for (int r = 1; r <= a; ++r) prim.push_back(r);
  // Without a window the top is 2^30, beyond any weight.
  const int top = R.ntrw >= 0 ? weight(prim) + R.ntrw : 1 << 30;
  std::set<std::vector<int>> seen{prim}, kept;
  std::vector<std::vector<int>> todo{prim};
  Deleted = 0;
  // The primary is judged like any other tableau and counted as deleted when not kept.
  const int j0 = judge(prim);
  if (j0 == 2) kept.insert(prim);
  if (j0 != 2) ++Deleted;
  while (!todo.empty()) {
    const std::vector<int> t = todo.back();
    todo.pop_back();
    for (const auto& u : all) {
      // A neighbour must weigh exactly one more than t and stay under the window; a tableau
      // already seen is not visited again.
      if (seen.count(u) || weight(u) != weight(t) + 1 || weight(u) > top) continue;
      int diff = 0, at = -1;
      for (int k = 0; k < N; ++k)
        if (u[k] != t[k]) ++diff, at = k;
      if (diff != 1 || u[at] != t[at] + 1) continue;
      // Frozen rows are the first R.frozen rows of each column, and they are never raised.
      if (at < R.frozen || (at >= A && at < A + R.frozen)) continue;
      const int j = judge(u);
      if (j == 0) continue;
      seen.insert(u);
      todo.push_back(u);
      if (j == 2)
        kept.insert(u);
      else
        ++Deleted;
    }
  }
  return kept;
}

// The tableaux the route lists (frozen rows put back), and its counts.
std::set<std::vector<int>> listed(const std::string& Out, int N, int A, int Frozen, long& Kept, long& Deleted) {
  std::set<std::vector<int>> s;
  std::istringstream in(Out);
  std::string line;
  auto ints = [](const std::string& L) {
    std::vector<int> v;
    std::istringstream x(L);
    int k;
    while (x >> k) v.push_back(k);
    return v;
  };
  while (std::getline(in, line)) {
    if (line.find("SYMMETRY TYPE  =") == std::string::npos) continue;
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    std::vector<int> t;
    for (int r = 1; r <= Frozen; ++r) t.push_back(r);
    for (int x : ints(l1)) t.push_back(x);
    for (int r = 1; r <= Frozen; ++r) t.push_back(r);
    for (int x : ints(l2)) t.push_back(x);
    EXPECT_EQ(static_cast<int>(t.size()), N) << line;
    s.insert(t);
  }
  (void)A;
  Kept = printed(Out, "          NO OF BASIS FUNCTIONS =");
  const auto p = Out.find(" NO TO BE DELETED =");
  Deleted = p == std::string::npos ? -1 : std::stol(Out.substr(p + 19, 5));
  return s;
}

TEST(Gelfand, RestrictedSpacesAsTheEnumerationFindsThem) {
  struct Case {
    const char* what;
    Rules rules;
    std::vector<std::pair<int, int>> iops;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"truncation at double excitations", {.N = 4, .n = 6, .M = 1, .trnlv = 2}, {{19, 2}}, "    0    0    0\n"},
      {"single excitations of a doublet", {.N = 3, .n = 5, .M = 2, .trnlv = 1}, {{19, 1}}, "    0    0    0\n"},
      {"a frozen core row", {.N = 4, .n = 4, .M = 1, .frozen = 1}, {{19, 99999}}, "    1    0    0\n"},
      {"two references, one excitation from them",
       {.N = 4, .n = 5, .M = 1, .trnlv = 4, .valtrn = 1, .refs = {{1, 2, 1, 2}, {1, 3, 1, 3}}},
       {{19, 4}},
       "    0    2    1\n    1    2    1    2\n    1    3    1    3\n"},
      {"references, singles deleted",
       {.N = 4, .n = 5, .M = 1, .trnlv = 4, .valtrn = 2, .refs = {{1, 2, 1, 2}}, .singles = true},
       {{19, 4}, {25, 32}},
       "    0    1    2\n    1    2    1    2\n"},
      {"only the references kept",
       {.N = 4, .n = 4, .M = 1, .trnlv = 4, .valtrn = 2, .refs = {{1, 2, 1, 2}, {1, 2, 3, 4}}, .onlyref = true},
       {{19, 4}, {25, 8}},
       "    0    2    2\n    1    2    1    2\n    1    2    3    4\n"},
      {"valence core",
       {.N = 4, .n = 5, .M = 1, .ncorv = 1, .nvalo = 2, .nvale = 2, .mincor = 1, .ipum = 1},
       {{25, 64}},
       "    1    2    2    1    1\n"},
      {"valence core, two holes, one virtual",
       {.N = 5, .n = 6, .M = 2, .trnlv = 3, .ncorv = 1, .nvalo = 2, .nvale = 3, .mincor = 0, .ipum = 1},
       {{25, 64}, {19, 3}},
       "    0    0    0\n    1    2    3    0    1\n"},
      {"the total-symmetric functions of four irreps",
       {.N = 2, .n = 4, .M = 1, .orbsym = {1, 2, 1, 2}, .keep = {1}},
       {{72, 1}},
       ""},
      {"two irreps of four kept, a triplet",
       {.N = 2, .n = 4, .M = 3, .orbsym = {1, 2, 3, 4}, .keep = {2, 3}},
       {{72, 32}},
       ""},
      {"total-weight window", {.N = 4, .n = 4, .M = 1, .ntrw = 3}, {{25, 4}}, "    3\n"},
      {"one GVB pair inside the active space", {.N = 4, .n = 5, .M = 1, .gvb = 1}, {{45, -1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRwf rwf;
    const Rules& R = c.rules;
    if (!R.keep.empty()) {
      // Four irreps; the three inactive orbitals, then the active ones.
      Sym1Rec sym{};
      sym(1) = 4;
      fileio(1, -IRwSy1, intowp(50), &sym, 0);
      // One label per orbital, 1 for the three inactive orbitals and the four extra ones;
      // intowp(3+n+4) words of it are written.
      std::vector<int4> lab(3 + R.n + 4 + 1, 1);
      for (int i = 0; i < R.n; ++i) lab[3 + i] = R.orbsym[i];
      fileio(1, -IRwOSy, intowp(3 + R.n + 4), lab.data(), 0);
    }
    // The case's input text is queued before the run and closed after it.
    inptxt(c.input);
    std::vector<std::pair<int, int>> iops = c.iops;
    // IOp 21 = 100 is added to every case; the checks below read the listed tableaux and the
    // printed counts.
    iops.push_back({21, 100});
    const McRun r = cas(rwf, R.N, R.n, R.M, iops);
    inpcls();
    ASSERT_FALSE(r.ended) << r.out;
    long del = 0, kept = 0, listdel = 0;
    const std::set<std::vector<int>> want = enumerate(R, del);
    const int A = (R.N - R.M + 1) / 2 + R.M - 1;
    std::set<std::vector<int>> got = listed(r.out, R.N, A, R.frozen, kept, listdel);
    // The primary is not listed: it is configuration 1 when kept.
    std::vector<int> prim;
    for (int x = 1; x <= A; ++x) prim.push_back(x);
    for (int x = 1; x <= (R.N - R.M + 1) / 2; ++x) prim.push_back(x);
    if (want.count(prim)) got.insert(prim);
    // The kept set, its count and the deleted count must all agree with the enumeration.
    EXPECT_EQ(got, want);
    EXPECT_EQ(kept, static_cast<long>(want.size()));
    EXPECT_EQ(listdel, del);
    // Each case must restrict the space below its full Weyl dimension.
    EXPECT_LT(static_cast<long>(want.size()), weyl(R.N, R.n, R.M - 1));
  }
}

// Record 612 and, for a direct CI, the short header of record 2800 that
// record 630 copies; the generator labels of 613 are then configuration
// numbers.
TEST(Gelfand, RecordsOfADirectCI) {
  TestRwf rwf;
  const McRun r = cas(rwf, 4, 4, 1, {{43, 2}});
  ASSERT_FALSE(r.ended) << r.out;
  EXPECT_NE(r.out.find(" NOTE: configs are not shown in a direct CI Matel calc, unless iop(43) eq 2\n"),
            std::string::npos);
  EXPECT_NE(r.out.find(" CI Matrix Elements not calculated here\n NOTE: This calc may be small enough to have been run "
                       "with the CI matels \n        on disk which would have been a lot faster.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("SYMMETRY TYPE"), std::string::npos);
  // The first five words of IRwMCE carry dumpco's header {1, NWtGen, NCnfMx, configurations,
  // orbitals}: here 9 weights, 20 and 20 configurations, and 4 orbitals.
  ASSERT_EQ(itqry(IRwMCE), 20);
  std::vector<int4> h(10);
  fileio(2, -IRwMCE, wlen(5), h.data(), 0);
  EXPECT_EQ((std::vector<int4>{h[0], h[2], h[4], h[6], h[8]}), (std::vector<int4>{1, 9, 20, 20, 4}));
  // 3800 words is intowp(7600), with two int4 per word.
  EXPECT_EQ(itqry(IRwGDp), 3800);
  std::vector<int4> d(2 * 3775);
  fileio(2, -IRwGDp, wlen(3775), d.data(), 0);
  EXPECT_EQ(d[1007], 4);      // NOrbA
  EXPECT_EQ(d[7409], 9);      // NWtGen
  EXPECT_EQ(d[7410 + 3], 4);  // NElA
  // Word 3754 comes after the weight record (3705 words), the reference record (27) and the
  // scratch bookkeeping (22), so these eight values are ITapCd.
  EXPECT_EQ((std::vector<int4>(d.begin() + 2 * 3754, d.begin() + 2 * 3754 + 8)),
            (std::vector<int4>{4, 2, 3, 11, 13, 1, 4, 2}));
  // Record 630: the parameters and the five header words.
  ASSERT_EQ(itqry(IRwMCI), 25);
  std::vector<int4> p(20);
  // Record IRwMCI repeats the five header words in its words 5 to 9, read here as the first halves
  // p[10] to p[18].
  fileio(2, -IRwMCI, wlen(10), p.data(), 0);
  EXPECT_EQ(p[5], 1);  // IDirCI
  EXPECT_EQ((std::vector<int4>{p[10], p[12], p[14], p[16], p[18]}), (std::vector<int4>{1, 9, 20, 20, 4}));
  EXPECT_EQ(leftitems(4), std::vector<int>{});
}

// Hole-line deletion and weight windows leave out blocks, and the tapes stay
// in step: every block they keep is the full route's.
TEST(Gelfand, DeletedInteractionsLeaveTheOtherBlocksAlone) {
  MeStream full;
  {
    TestRwf rwf;
    ASSERT_FALSE(cas(rwf, 4, 4, 1, {}).ended);
    full = rdmeij(IRwMCE, 3);
  }
  // The full run's blocks are indexed by label; same() requires a block under that label with an
  // equal label word and values within 1e-14.
  std::map<int4, const MeBlock*> byl;
  for (const MeBlock& b : full.blocks) byl[b.label] = &b;
  auto same = [&](const MeBlock& b) {
    const auto f = byl.find(b.label);
    return f != byl.end() && f->second->ilab == b.ilab && maxdiff(f->second->vals, b.vals) < 1e-14;
  };
  {
    TestRwf rwf;
    // IOps 22 = 1 and 29 = 2 give the run with two core orbitals and the non-diagonal hole-line
    // interactions deleted, as the printout confirms.
    const McRun r = cas(rwf, 4, 4, 1, {{22, 1}, {29, 2}});
    ASSERT_FALSE(r.ended) << r.out;
    EXPECT_NE(
        r.out.find("          NO. OF CORE ORBITALS =    2\n          OPTION:  NON-DIAGONAL HOLE LINE INTERACTIONS "
                   "DELETED\n"),
        std::string::npos);
    const MeStream s = rdmeij(IRwMCE, 3);
    std::set<int4> labels;
    for (const MeBlock& b : s.blocks) {
      labels.insert(b.label);
      EXPECT_TRUE(same(b)) << std::hex << b.label;
    }
    auto lab = [](int i, int j, int k, int l) {
      int4 w;
      pk4(i, j, k, l, w);
      return w;
    };
    // Some blocks must be gone and others kept; pk4 packs the four indices into the block label.
    EXPECT_EQ(labels.count(lab(0, 2, 0, 1)), 0u);
    EXPECT_EQ(labels.count(lab(2, 1, 1, 1)), 0u);
    EXPECT_EQ(labels.count(lab(2, 2, 2, 1)), 0u);
    EXPECT_EQ(labels.count(lab(2, 1, 2, 1)), 1u);
    EXPECT_EQ(labels.count(lab(4, 3, 2, 1)), 1u);
    EXPECT_EQ(labels.count(lab(0, 3, 0, 1)), 1u);
  }
  // Weight windows: the diagonal blocks and the occupation terms stay.
  TestRwf rwf2;
  // IOps 23 and 24 set one diagonal weight and one row weight.
  const McRun w = cas(rwf2, 4, 4, 1, {{23, 1}, {24, 1}});
  ASSERT_FALSE(w.ended) << w.out;
  EXPECT_NE(w.out.find("          OPTION: NO. OF DIAGONAL WEIGHTS =    1\n          OPTION: NO. OF ROW WEIGHTS      =  "
                       "  1\n"),
            std::string::npos);
  for (const MeBlock& b : rdmeij(IRwMCE, 3).blocks) {
    int i, j, k, l;
    unpk4(b.label, i, j, k, l);
    if ((i == 0 && j == l) || (i == j && k == l)) {
      EXPECT_TRUE(same(b)) << i << j << k << l;
    }
  }
}

// The scratch items go also when the route ends in error; a file "NDATA"
// that is not the job's is left as it is.
TEST(Gelfand, NothingLeftAfterAnErrorEnd) {
  {
    TestRwf rwf;
    // CAS(10,10) by the Gelfand route: 1064 tableaux in its largest weight.
    const McRun r = cas(rwf, 10, 10, 1, {{43, 1}}, 9800);
    EXPECT_TRUE(r.ended);
    EXPECT_NE(r.out.find(" Allocate more memory.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Nnumber of configs="), std::string::npos) << r.out;
    EXPECT_EQ(leftitems(10), std::vector<int>{});
  }
  TestRwf rwf;
  // A run asking for the files meets an NDATA that is not its own; it must end and leave that
  // file's text untouched.
  std::ofstream(rwf.path("NDATA")) << "not the job's\n";
  const McRun r = cas(rwf, 4, 4, 1, {{21, 10000}});
  EXPECT_TRUE(r.ended);
  EXPECT_NE(r.out.find("NDATA is there already and is not this job's: it is left as it is."), std::string::npos)
      << r.out;
  std::ifstream in(rwf.path("NDATA"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not the job's\n");
  EXPECT_EQ(leftitems(4), std::vector<int>{});
}

// The memory sizes of the route for 2,000,000 words.
TEST(Gelfand, MemorySizing) {
  TestRwf rwf;
  // By Gelfnd's sizing, 2,000,000 words give MaxCfW 166583 and NBuff 465334.
  const McRun r = cas(rwf, 2, 2, 1, {{33, 1}, {21, 100}}, 2000000);
  ASSERT_FALSE(r.ended) << r.out;
  EXPECT_NE(r.out.find(" Memory allows 166583 configs per weight.\n Nleft= 1163335 NBuff= 465334\n"), std::string::npos)
      << r.out;
}

// GVB pairs added: the inner CAS numbered over the occupations of the pairs.
TEST(Gelfand, GvbCasPrint) {
  TestRwf rwf;
  // One GVB pair added to CAS(4,4) gives 2^1 blocks of 20 configurations and 2*1+4 = 6 orbitals.
  // Block 1 puts the pair in orbital 1 at the top rows and block 2 puts it in orbital 6 at the
  // bottom rows; zeros stand for the CAS labels.
  const McRun r = cas(rwf, 4, 4, 1, {{45, 1}});
  ASSERT_FALSE(r.ended) << r.out;
  EXPECT_NE(r.out.find("\n        1-      20    1  0  0\n                      1  0  0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n       21-      40    0  0  6\n                      0  0  6\n"), std::string::npos) << r.out;
  const MeStream s = rdmeij(IRwMCE, 3);
  EXPECT_EQ(s.nconf, 40);
  EXPECT_EQ(s.norb, 6);
}

// Errors of the symmetry input.
TEST(Gelfand, IllegalIrrep) {
  TestRwf rwf;
  Sym1Rec sym{};
  sym(1) = 4;
  fileio(1, -IRwSy1, intowp(50), &sym, 0);
  // With four irreps on record, IOp 72 = 5 must end the run with the illegal-irrep message.
  const McRun r = cas(rwf, 2, 2, 1, {{72, 5}});
  EXPECT_TRUE(r.ended);
  EXPECT_NE(r.out.find(" Illegal irrep requested.\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace mrv
