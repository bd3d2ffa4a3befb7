/*
 * Tests cubhed and rdcubh against each other. A formatted orbital header is written to a temporary
 * file, compared character by character with the expected text and read back. An unformatted
 * header must round-trip exactly. Each header in a table of broken formatted ones must fail with
 * an ErrorEnd whose message contains a given phrase.
 */
#include "util/formats/cubhed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sys/stop.h"
#include "util/formats/sequnit.h"

namespace mrv {

namespace {

// A uniquely named empty file made by mkstemp. The descriptor is closed at once so that the unit
// routines can open the file by name, and the file is removed in the destructor.
struct TmpFile {
  std::string name;
  TmpFile() {
    char n[] = "/tmp/mrvcubXXXXXX";
    int fd = ::mkstemp(n);
    ::close(fd);
    name = n;
  }
  ~TmpFile() { ::unlink(name.c_str()); }
  std::string text() const {
    std::ifstream f(name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void set(const std::string& t) const { std::ofstream(name) << t; }
};

// Two atoms, a 3 x 4 x 5 grid and twelve orbitals numbered 3 to 14, enough to carry the orbital
// list onto a second line. Every value prints exactly with six decimals, so the text round trip
// compares equal.
CubHdr orbitals() {
  CubHdr h;
  h.Title1 = "Orbitals of water";
  h.Title2 = "twelve of them";
  h.NAtoms = 2;
  h.N1 = 3;
  h.N2 = 4;
  h.N3 = 5;
  h.Org[0] = -1.5;
  h.Org[1] = 2.25;
  h.Org[2] = -0.125;
  h.T1[0] = 0.5;
  h.T2[1] = 0.25;
  h.T3[0] = 0.1;
  h.T3[2] = 0.2;
  h.IAn = {8, 1};
  h.Chg = {8.0, 1.0};
  h.C = {0, 0, 0.221665, 0, 1.430901, -0.886659};
  h.LMO = true;
  h.NVal = 12;
  for (int k = 1; k <= 12; ++k) h.MOs.push_back(k + 2);
  return h;
}

void expect_same(const CubHdr& a, const CubHdr& b) {
  EXPECT_EQ(a.Title1, b.Title1);
  EXPECT_EQ(a.Title2, b.Title2);
  EXPECT_EQ(a.NAtoms, b.NAtoms);
  EXPECT_EQ(a.N1, b.N1);
  EXPECT_EQ(a.N2, b.N2);
  EXPECT_EQ(a.N3, b.N3);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(a.Org[x], b.Org[x]);
    EXPECT_EQ(a.T1[x], b.T1[x]);
    EXPECT_EQ(a.T2[x], b.T2[x]);
    EXPECT_EQ(a.T3[x], b.T3[x]);
  }
  EXPECT_EQ(a.IAn, b.IAn);
  EXPECT_EQ(a.Chg, b.Chg);
  EXPECT_EQ(a.C, b.C);
  EXPECT_EQ(a.LMO, b.LMO);
  EXPECT_EQ(a.NVal, b.NVal);
  EXPECT_EQ(a.MOs, b.MOs);
}

}  // namespace

TEST(Cubhed, FormattedHeaderHasTheCommonLayout) {
  TmpFile f;
  CubHdr h = orbitals();
  ASSERT_TRUE(seqopn(43, f.name, true, SeqStatus::New));
  cubhed(-43, h);
  seqcls(43);
  EXPECT_EQ(f.text(),
            "Orbitals of water\n"
            "twelve of them\n"
            "   -2   -1.500000    2.250000   -0.125000\n"
            "    3    0.500000    0.000000    0.000000\n"
            "    4    0.000000    0.250000    0.000000\n"
            "    5    0.100000    0.000000    0.200000\n"
            "    8    8.000000    0.000000    0.000000    0.221665\n"
            "    1    1.000000    0.000000    1.430901   -0.886659\n"
            "   12    3    4    5    6    7    8    9   10   11\n"
            "   12   13   14\n");
  ASSERT_TRUE(seqopn(43, f.name, true, SeqStatus::Old));
  CubHdr r;
  rdcubh(-43, r);
  seqcls(43);
  expect_same(h, r);
}

TEST(Cubhed, UnformattedHeaderRoundTrips) {
  TmpFile f;
  CubHdr h = orbitals();
  // This value has no exact six-decimal form, yet the unformatted round trip must still compare
  // equal.
  h.Org[0] = 1.0 / 3.0;  // no rounding on unformatted files
  ASSERT_TRUE(seqopn(44, f.name, false, SeqStatus::New));
  cubhed(44, h);
  seqcls(44);
  ASSERT_TRUE(seqopn(44, f.name, false, SeqStatus::Old));
  CubHdr r;
  rdcubh(44, r);
  seqcls(44);
  expect_same(h, r);
}

TEST(Cubhed, BadHeadersEndWithAMessage) {
  // A valid one-atom header with 2 points on each axis; the cases below are cut from it or written
  // in the same style.
  const std::string ok =
      "t1\nt2\n    1    0.0 0.0 0.0\n    2 0.5 0 0\n    2 0 0.5 0\n    2 0 0 0.5\n"
      "    1 1.0 0.0 0.0 0.0\n";
  // Each case gives the input and a phrase the message must contain. Dropping the last five
  // characters of ok removes " 0.0\n" and leaves four fields, and the first 40 characters stop
  // inside the first axis line.
  struct Case {
    const char* what;
    std::string text, message;
  } cases[] = {
      {"lengths in angstrom", "t1\nt2\n    1    0.0 0.0 0.0\n   -2 0.5 0 0\n", "angstrom"},
      {"too many atoms", "t1\nt2\n20001 0 0 0\n", "20001 atoms"},
      {"too many atoms of orbitals", "t1\nt2\n-20001 0 0 0\n", "20001 atoms"},
      // The most negative count: its size does not fit the count's type.
      {"a huge negative atom count", "t1\nt2\n-9223372036854775808 0 0 0\n",
       "9223372036854775808 atoms, more than the 20000 allowed"},
      {"several values on a plain grid", "t1\nt2\n    1 0 0 0 3\n", "several values per point"},
      {"a word for a number", "t1\nt2\n    1 0 zero 0\n", "\"zero\" is not a number"},
      {"a short atom line", ok.substr(0, ok.size() - 5) + "\n", "short atom line"},
      {"the file ends early", ok.substr(0, 40), "the file ends"},
      {"orbital numbers beyond the count",
       "t1\nt2\n   -1 0 0 0\n 2 0 0 0.5\n 2 0 0.5 0\n 2 0.5 0 0\n"
       " 1 1.0 0 0 0\n 1 5 6\n",
       "more orbital numbers"},
  };
  for (auto& c : cases) {
    TmpFile f;
    f.set(c.text);
    ASSERT_TRUE(seqopn(45, f.name, true, SeqStatus::Old));
    CubHdr h;
    // rdcubh must not return here: its error arrives as an ErrorEnd exception, whose message is
    // then checked.
    try {
      rdcubh(-45, h);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ErrorEnd& e) {
      EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.message;
    }
    seqcls(45);
  }
  // The unchanged ok text must read without error, which shows that each failure above comes from
  // its edit.
  TmpFile f;
  f.set(ok);
  ASSERT_TRUE(seqopn(45, f.name, true, SeqStatus::Old));
  CubHdr h;
  rdcubh(-45, h);
  seqcls(45);
  EXPECT_EQ(h.NAtoms, 1);
  EXPECT_EQ(h.N3, 2);
}

}  // namespace mrv
