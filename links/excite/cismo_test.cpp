#include "cismo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The full records with IWind > 1, the window's record for a closed shell,
// and for an open shell two files holding its alpha and beta halves.
TEST(CISMO, OrbitalFilesOfEachCase) {
  TestRwf rwf;
  const int nb = 3, norb = 2, l = nb * norb;
  std::vector<real8> c(2 * l);
  for (int k = 0; k < 2 * l; ++k) c[k] = k + 1;
  xwrite(IRwCAct, c.data(), 2 * l);
  std::vector<real8> w(l);
  struct Case {
    int4 iwind, iopcl;
    int a, b;  // 0: a scratch file
  };
  for (const Case& k : {Case{2, 0, IRwCA, IRwCA}, Case{3, 1, IRwCA, IRwCB}, Case{0, 0, IRwCAct, IRwCAct},
                        Case{1, 1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.iwind) + " " + std::to_string(k.iopcl));
    int ia = -1, ib = -1;
    CISMO(k.iwind, k.iopcl, nb, norb, IRwCAct, ia, ib, w.data(), l);
    if (k.a != 0) {
      EXPECT_EQ(ia, k.a);
      EXPECT_EQ(ib, k.b);
      continue;
    }
    ASSERT_NE(ia, ib);
    std::vector<real8> ra(l), rb(l);
    xread(ia, ra.data(), l);
    xread(ib, rb.data(), l);
    EXPECT_EQ(ra, std::vector<real8>(c.begin(), c.begin() + l));
    EXPECT_EQ(rb, std::vector<real8>(c.begin() + l, c.end()));
  }
  int ia = 0, ib = 0;
  EXPECT_NE(errcapt([&] { CISMO(0, 1, nb, norb, IRwCAct, ia, ib, w.data(), l - 1); }).find("CISMO"),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
