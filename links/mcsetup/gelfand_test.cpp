// The Gelfand-tableau route.
#include <gtest/gtest.h>

#include "mctest.h"
#include "testing/maxdiff.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using namespace mctest;

TEST(Gelfand, HamiltonianHasTheFullCIRootsOfItsSpin) {
  struct Case {
    int N, n, M;
  };
  for (const Case c : {Case{2, 2, 1}, Case{1, 2, 2}, Case{2, 3, 1}, Case{2, 3, 3}, Case{3, 3, 2}, Case{4, 4, 1},
                       Case{3, 4, 2}, Case{4, 4, 3}, Case{4, 5, 1}, Case{5, 5, 2}, Case{6, 5, 1}, Case{5, 5, 4}}) {
    SCOPED_TRACE("CAS(" + std::to_string(c.N) + "," + std::to_string(c.n) + ") M=" + std::to_string(c.M));
    TestRwf rwf;
    const int open = c.M - 1, nb = (c.N - open) / 2, na = nb + open;
    const McRun r = runsetup(rwf, 3 + na, 3 + nb, 12, {{17, c.N}, {18, c.n}});
    ASSERT_FALSE(r.ended) << r.out;
    const Ints I = randints(c.n, 31u * c.N + c.n + c.M);
    const MeStream s = rdmeij(IRwMCE, 3);
    const Eigen::MatrixXd H = hstream(s, I, s.nconf);
    const Fci F = fci(I, na, nb);
    const std::vector<double> want = spinroots(F, [&](int twos) { return twos == open; });
    ASSERT_EQ(static_cast<long>(want.size()), s.nconf);
    const std::vector<double> got = roots(H);
    EXPECT_LT(maxdiff(got, want), 1e-10);
    if (maxdiff(got, want) > 1e-10)
      for (std::size_t k = 0; k < got.size(); ++k) std::printf("%3zu %14.8f %14.8f\n", k, got[k], want[k]);
  }
}

}  // namespace
}  // namespace mrv
