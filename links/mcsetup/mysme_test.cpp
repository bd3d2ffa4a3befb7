// The strings route: configuration counts, the coupling lists of record
// 2800 against an independent determinant full CI, and the records the
// route leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "mctest.h"
#include "testing/maxdiff.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using namespace mctest;

long binom(int n, int k) {
  if (k < 0 || k > n) return 0;
  double c = 1;
  for (int m = 1; m <= k; ++m) c = c * (n - k + m) / m;
  return std::lround(c);
}

// Spin functions of N electrons with total spin S/2 (twos = 2S) in n
// orbitals: the Weyl dimension (2S+1)/(n+1) C(n+1, N/2-S) C(n+1, N/2+S+1).
long weyl(int N, int n, int twos) {
  if ((N + twos) % 2 || twos > N) return 0;
  const int a = (N - twos) / 2;
  return (twos + 1) * binom(n + 1, a) * binom(n + 1, a + twos + 1) / (n + 1);
}

// The counts the route prints: Hartree-Waller singlets are the even-spin
// functions of the Ms = 0 determinants, triplets the odd-spin ones,
// determinants all of their Ms.
TEST(Strings, CountsAreTheWeylAndBinomialNumbers) {
  struct Case {
    int N, n, M, csf;
  };
  for (const Case c : {Case{6, 6, 1, 1}, Case{6, 6, 3, 2}, Case{6, 6, 1, 3}, Case{6, 6, 1, 2}, Case{5, 6, 2, 3},
                       Case{3, 4, 2, 3}, Case{10, 10, 1, 1}, Case{10, 10, 3, 2}, Case{9, 12, 4, 3},
                       Case{14, 12, 1, 1}, Case{2, 1, 1, 1}, Case{1, 1, 2, 3}}) {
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

}  // namespace
}  // namespace mrv
