// Singles vectors between the CIS window and the full one: expanded with
// zero frozen-core columns and frozen-virtual rows, contracted back to the
// window, the same whatever the batch the work area holds.
#include "cisexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exdfix.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using namespace exdfix;

TEST(CISExp, ExpandAndContractOverTheFrozenOrbitals) {
  struct Case {
    int4 nfc, nfv;
  };
  const int4 n = 4, noo = 6, nvo = 9;  // the full window
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{1, 3}, Case{0, 2}}) {
    SCOPED_TRACE("NFC " + std::to_string(c.nfc) + " NFV " + std::to_string(c.nfv));
    const int4 now = noo - c.nfc, nvw = nvo - c.nfv;
    const long lw = long(now) * nvw, lo = long(noo) * nvo;
    const std::vector<real8> in = rnd(n * lw, 7);
    // Work areas of every vector at once, of two, and of one.
    for (long len : {n * (lw + lo), 2 * (lw + lo) + 1, lw + lo}) {
      SCOPED_TRACE("work " + std::to_string(len));
      TestRwf rwf;
      const int fw = igetrw(n * lw, 0), ff = igetrw(n * lo, 0), fb = igetrw(n * lw, 0);
      put(fw, in);
      std::vector<real8> v(len);
      CISExp(n, now, nvw, noo, nvo, c.nfc, c.nfv, fw, ff, v.data(), len);
      const std::vector<real8> full = get(ff, n * lo);
      for (int4 k = 0; k < n; ++k)
        for (int4 i = 0; i < noo; ++i)
          for (int4 a = 0; a < nvo; ++a) {
            const bool act = i >= c.nfc && a < nvw;
            EXPECT_EQ(full[k * lo + long(i) * nvo + a], act ? in[k * lw + long(i - c.nfc) * nvw + a] : 0.0)
                << k << " " << i << " " << a;
          }
      CISExp(n, noo, nvo, now, nvw, c.nfc, c.nfv, ff, fb, v.data(), len);
      EXPECT_EQ(get(fb, n * lw), in);
    }
  }
  TestRwf rwf;
  std::vector<real8> v(10);
  EXPECT_NE(errcapt([&] { CISExp(2, 3, 3, 4, 4, 1, 0, 1, 2, v.data(), 10); }).find("No memory in CISExp."),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
