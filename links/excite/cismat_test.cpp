#include "cismat.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The diagonal of a stored matrix replaced, the other elements kept,
// whether the work area holds several columns, one, or less than one (a
// word at a time).
TEST(CISMat, DiagonalReplacedWhateverTheWorkArea) {
  const wlen n = 5;
  std::vector<real8> m(n * n), v(n);
  for (wlen k = 0; k < n * n; ++k) m[k] = 100.0 + k;
  for (wlen i = 0; i < n; ++i) v[i] = -1.0 - i;
  for (wlen lw : {wlen(2 * n + 3), n, wlen(3)}) {
    SCOPED_TRACE(lw);
    TestRwf rwf;
    const int f = 3001;
    conddf(f, n * n);
    fileio(1, -f, n * n, m.data(), 0);
    std::vector<real8> w(lw, 7.0), got(n * n);
    CISMBk(n, f, v.data(), w.data(), lw);
    fileio(2, -f, n * n, got.data(), 0);
    for (wlen c = 0; c < n; ++c)
      for (wlen r = 0; r < n; ++r) EXPECT_EQ(got[c * n + r], r == c ? v[r] : m[c * n + r]) << r << " " << c;
  }
}

}  // namespace
}  // namespace mrv
