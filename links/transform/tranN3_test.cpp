// The checks of link 802's starting records: each bad record ends the link
// with a message naming it, before a bucket is defined.
#include "tranN3.h"

#include <gtest/gtest.h>

#include "testing/errcapt.h"
#include "testing/trntest.h"

namespace mrv {
namespace {

using namespace trntest;

// The fixture writes n by n identity coefficients, one basis function per orbital, and an integral
// file, so that chkorb and chkibf accept every record as written and each case below spoils a
// single word.
class TranChk : public TrnFix {
 protected:
  void SetUp() override {
    TrnFix::SetUp();
    molecule(WatZ, WatC, "STO-3G", 5, 5);
    std::vector<double> eye(long(n) * n, 0.0);
    for (int i = 0; i < n; ++i) eye[long(i) * n + i] = 1.0;
    orbitals(eye, nullptr);
    intfile(64, 1 << 30);
  }
  OrbRec orb() {
    OrbRec o{};
    // Each call reads /Orb/ afresh, so a word changed for one case does not carry into the next.
    xread(IRwOrb, o.data(), intowp(28));
    return o;
  }
  // No failing check may have defined a bucket: each of buckets 1 to 21 must answer 0 to itqry.
  void nobuckets() {
    for (int k = 1; k <= 21; ++k) EXPECT_EQ(itqry(IRwSBar + k), 0) << k;
  }
};

TEST_F(TranChk, OrbitalWindowThatDoesNotFitTheBasis) {
  chkorb(orb(), 0);  // as written
  struct Case {
    int word, value, iopcl;
    const char* msg;
  };
  // Each case sets one word of /Orb/ (word 0 changes none) and the IOpCl passed; the last keeps
  // the record but asks for two spins, 98 words where 49 are named.
  const Case cases[] = {
      {3, 8, 0, "(file 545, /Orb/) has 8 active orbitals; the basis has 7 in use."},
      {5, 3, 0, "does not add up: 5 + 3 alpha and 5 + 2 beta orbitals, 7 active."},
      {2, 48, 0, "names 48 words of coefficients; 7 orbitals over 7 basis functions need 49."},
      {0, 0, 1, "names 49 words of coefficients; 7 orbitals over 7 basis functions, two spins, need 98."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    OrbRec o = orb();
    if (c.word > 0) o(c.word) = c.value;
    EXPECT_NE(errcapt([&] { chkorb(o, c.iopcl); }).find(c.msg), std::string::npos);
  }
  // The coefficient file is cut to 40 of its 49 words only after the loop, so the cases above see
  // it whole.
  fileio(0, IRwCAct, 40, nullptr, 0);
  EXPECT_NE(errcapt([&] { chkorb(orb(), 0); }).find("names coefficient file 548, which holds 40 of its 49 words."),
            std::string::npos);
  nobuckets();
}

TEST_F(TranChk, MissingOrShortIntegralFile) {
  chkibf(ibf);  // as written
  IBFRec none{};
  EXPECT_NE(errcapt([&] { chkibf(none); }).find("(/IBF/, file 508) holds no integrals"), std::string::npos);
  // The integral file loses its last word, so the buffers /IBF/ names no longer fit in it.
  fileio(0, IRwI2E, itqry(IRwI2E) - 1, nullptr, 0);
  const std::string out = errcapt([&] { chkibf(ibf); });
  EXPECT_NE(out.find("(/IBF/, file 508) names " + std::to_string(ibf(24)) + " buffers"), std::string::npos) << out;
  nobuckets();
}

}  // namespace
}  // namespace mrv
