// The strings route: configuration counts, the coupling lists of record
// 2800 against an independent determinant full CI, and the records the
// route leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "strcpl.h"
#include "testing/errcapt.h"
#include "testing/maxdiff.h"
#include "testing/mctest.h"
#include "util/ci/strings.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using namespace mctest;

// The counts the route prints: Hartree-Waller singlets are the even-spin
// functions of the Ms = 0 determinants, triplets the odd-spin ones,
// determinants all of their Ms.
TEST(Strings, CountsAreTheWeylAndBinomialNumbers) {
  struct Case {
    int N, n, M, csf;
  };
  for (const Case c : {Case{6, 6, 1, 1}, Case{6, 6, 3, 2}, Case{6, 6, 1, 3}, Case{6, 6, 1, 2}, Case{5, 6, 2, 3},
                       Case{3, 4, 2, 3}, Case{10, 10, 1, 1}, Case{10, 10, 3, 2}, Case{9, 12, 4, 3}, Case{14, 12, 1, 1},
                       Case{2, 1, 1, 1}, Case{1, 1, 2, 3}}) {
    SCOPED_TRACE("CAS(" + std::to_string(c.N) + "," + std::to_string(c.n) + ") M=" + std::to_string(c.M) +
                 " IOp(46)=" + std::to_string(c.csf));
    TestRwf rwf;
    const int open = c.M - 1, nb = (c.N - open) / 2, na = nb + open;
    const McRun r = runsetup(rwf, 10 + na, 10 + nb, 40, {{17, c.N}, {18, c.n}, {46, c.csf}});
    ASSERT_FALSE(r.ended) << r.out;
    long want = 0;
    const int twosmax = c.N < 2 * c.n - c.N ? c.N : 2 * c.n - c.N;
    if (c.csf == 3) want = binom(c.n, na) * binom(c.n, nb);
    for (int t = 0; t <= twosmax && c.csf != 3; ++t)
      if (t % 4 == (c.csf == 1 ? 0 : 2)) want += weyl(c.N, c.n, t);
    EXPECT_EQ(printed(r.out, " Number of configurations"), want) << r.out;
  }
}

// The CI Hamiltonian assembled from the coupling lists of record 2800 with
// random integrals: the determinant lists give the full CI matrix itself
// (same determinant order and phases), the Hartree-Waller lists its even-
// (singlets) or odd-spin (triplets) eigenvalues.
TEST(Strings, CouplingListsGiveTheFullCIHamiltonian) {
  struct Case {
    int N, n, M, csf;
  };
  for (const Case c : {Case{4, 4, 1, 13}, Case{3, 4, 2, 13}, Case{4, 3, 3, 13}, Case{2, 2, 1, 13}, Case{4, 4, 1, 11},
                       Case{4, 5, 1, 11}, Case{2, 3, 1, 11}, Case{4, 4, 3, 12}, Case{4, 5, 3, 12}, Case{4, 4, 1, 12},
                       Case{2, 3, 3, 12}}) {
    SCOPED_TRACE("CAS(" + std::to_string(c.N) + "," + std::to_string(c.n) + ") M=" + std::to_string(c.M) +
                 " IOp(46)=" + std::to_string(c.csf));
    TestRwf rwf;
    const int open = c.M - 1, nb = (c.N - open) / 2, na = nb + open;
    const McRun r = runsetup(rwf, 3 + na, 3 + nb, 12, {{17, c.N}, {18, c.n}, {46, c.csf}});
    ASSERT_FALSE(r.ended) << r.out;
    const Ints I = randints(c.n, 17u * c.N + c.n + c.csf);
    const MeStream s = rdmeij(IRwMCE, 3);
    const long nconf = printed(r.out, " Number of configurations");
    ASSERT_EQ(s.nconf, nconf);
    const Eigen::MatrixXd H = hstream(s, I, nconf);
    if (c.csf == 13) {
      const Fci F = fci(I, na, nb);
      EXPECT_LT((H - F.H).cwiseAbs().maxCoeff(), 1e-12);
      continue;
    }
    // Hartree-Waller functions use alpha strings alone: the Ms = 0 sector.
    const Fci F = fci(I, (na + nb) / 2, (na + nb) / 2);
    const std::vector<double> want = spinroots(F, [&](int twos) { return twos % 4 == (c.csf == 11 ? 0 : 2); });
    ASSERT_EQ(static_cast<long>(want.size()), nconf);
    EXPECT_LT(maxdiff(roots(H), want), 1e-11);
  }
}

std::vector<int4> ints(int F, wlen Words, wlen At = 0) {
  std::vector<int4> v(2 * Words);
  fileio(2, -F, Words, v.data(), At);
  return v;
}

// Without the coupling lists, record 2800 holds its header and an empty
// stream (8 words); record 630 the set-up parameters and that header.
TEST(Strings, RecordsWithoutCouplingLists) {
  TestRwf rwf;
  const McRun r = runsetup(rwf, 5, 5, 12, {{17, 4}, {18, 4}, {46, 3}});
  ASSERT_FALSE(r.ended) << r.out;
  EXPECT_NE(r.out.find(" SME calculated on fly\n RWF file will be         8          Words long\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Len28=           8 LenMCI=          25.\n"), std::string::npos) << r.out;
  ASSERT_EQ(itqry(IRwMCE), 8);
  EXPECT_EQ(ints(IRwMCE, 3), (std::vector<int4>{6, 6, 0, 0, 36, 0}));
  const MeStream s = rdmeij(IRwMCE, 3);
  EXPECT_EQ(s.nconf, 36);
  EXPECT_EQ(s.norb, 4);
  EXPECT_TRUE(s.blocks.empty());
  ASSERT_EQ(itqry(IRwMCI), 25);
  // NBas 12, NCore 3, 4 active orbitals, NActTT 10, NActInt 55, not direct,
  // no GVB pairs, IOp(46) 3, two alpha and two beta electrons.
  EXPECT_EQ(ints(IRwMCI, 8), (std::vector<int4>{12, 3, 4, 10, 55, 0, 0, 3, 2, 2, 6, 6, 0, 0, 36, 0}));
}

// With the lists, the printed length is the record's; the triplet functions
// of a triplet use two alpha and two beta electrons.
TEST(Strings, RecordsWithCouplingLists) {
  TestRwf rwf;
  const McRun r = runsetup(rwf, 6, 4, 12, {{17, 4}, {18, 4}, {46, 12}});
  ASSERT_FALSE(r.ended) << r.out;
  EXPECT_EQ(printed(r.out, " RWF file will be"), itqry(IRwMCE));
  EXPECT_EQ(printed(r.out, " Number of configurations"), 15);
  EXPECT_EQ(ints(IRwMCE, 3), (std::vector<int4>{6, 6, 0, 0, 15, 1}));
  EXPECT_EQ(ints(IRwMCI, 5)[8], 2);
  EXPECT_EQ(ints(IRwMCI, 5)[9], 2);
}

// The configuration list, printed and stored from word 10006 of record 615.
TEST(Strings, ConfigurationListInRecord615) {
  {
    TestRwf rwf;
    const McRun r = runsetup(rwf, 4, 3, 12, {{17, 3}, {18, 3}, {46, 3}, {44, 1}});
    ASSERT_FALSE(r.ended) << r.out;
    // Alpha strings (1,2), (1,3), (2,3); beta strings (1), (2), (3): nine
    // determinants, the eighth alpha (2,3) and beta (2).
    EXPECT_NE(r.out.find(" Slater Determinants\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n                   8\n                           2  3\n                           2\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(itqry(IRwMCL), 2 * 3 * 9 + 10005);
    EXPECT_EQ(ints(IRwMCL, 4, 10005 + 7 * 2), (std::vector<int4>{2, 3, 2, 0, 2, 3, 3, 0}));
  }
  // The list printed alone (IOp(21) hundreds digit) leaves no record 615.
  TestRwf rwf2;
  const McRun r2 = runsetup(rwf2, 4, 4, 12, {{17, 2}, {18, 3}, {46, 1}, {21, 100}});
  EXPECT_NE(r2.out.find(" Hartree-Waller basis set for Singlet\n"), std::string::npos) << r2.out;
  EXPECT_EQ(itqry(IRwMCL), 0);
}

// A CSF basis that does not fit the multiplicity, or no basis at all:
// the error end, and no record written.
TEST(Strings, WrongBasisForTheMultiplicity) {
  struct Case {
    int nae, nbe, csf;
    const char* msg;
  };
  for (const Case& c : {Case{5, 4, 1, "Hartree-Waller Singlet CSFs requested for non-singlet."},
                        Case{7, 3, 2, "Hartree-Waller Triplet CSFs requested for non-triplet."},
                        Case{6, 5, 2, "Hartree-Waller Triplet CSFs requested for non-triplet."},
                        Case{5, 5, 4, "Illegal CSF basis in L405."}, Case{5, 5, 20, "Illegal CSF basis in L405."}}) {
    SCOPED_TRACE(c.msg);
    TestRwf rwf;
    const int nact = c.nae + c.nbe - 6;
    const McRun r = runsetup(rwf, c.nae, c.nbe, 12, {{17, nact}, {18, 5}, {46, c.csf}});
    EXPECT_TRUE(r.ended);
    EXPECT_NE(r.out.find(std::string(" ") + c.msg + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(itqry(IRwMCE), 0);
    EXPECT_EQ(itqry(IRwMCI), 0);
  }
  TestRwf rwf;
  const McRun r = runsetup(rwf, 5, 5, 12, {{17, 5}, {18, 6}});
  EXPECT_TRUE(r.ended);
  EXPECT_NE(r.out.find(" Illegal values: Multiplicity= 1 CAS( 5, 6)\n"), std::string::npos) << r.out;
}

// A block of exactly the buffer's elements is stored; one more stops the
// link with the count and the capacity.
TEST(Strings, BlockBeyondTheBuffer) {
  // Two alpha strings of one electron in two orbitals: E(1,1) meets string 1
  // alone, and with it the three Hartree-Waller singlets 1, 2 (K = 1, 2).
  std::vector<int4> iiz(2), str(2), occ(1), slot(20);
  bldiiz(1, 2, iiz.data());
  genlis(1, 2, 2, str.data(), occ.data(), iiz.data());
  StrSet A{.NEl = 1, .NStr = 2, .IStr = str.data(), .IIZ = iiz.data(), .Slot = slot.data()};
  std::vector<int4> lab(2);
  std::vector<real8> val(2);
  SmeBlk b{.ILab = lab.data(), .Val = val.data(), .IWr = 1, .NBuf = 2};
  just1e(1, 1, 2, A, A, b, 1);
  EXPECT_EQ(b.Count, 2);
  b.Count = 0;
  b.NBuf = 1;
  const std::string out = errcapt([&] { just1e(1, 1, 2, A, A, b, 1); });
  EXPECT_EQ(out, " INSME1.gt.MaxStr         2         1\n");
  // The counting pass never stops.
  b.Count = 0;
  b.IWr = 0;
  just1e(1, 1, 2, A, A, b, 1);
  EXPECT_EQ(b.Count, 2);
}

}  // namespace
}  // namespace mrv
