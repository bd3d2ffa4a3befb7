/*
 * Checks each service in sys/sysserv.h against fixed values worked out beforehand. Covers dates,
 * shifts and bit operations, digit values, numbers appended to text, erfc, overlapping moves, and
 * facts about the process and user. Where the result depends on the machine, only its form is
 * checked.
 */
#include "sys/sysserv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mrv {
namespace {

TEST(SysServ, HeaderIsDayMonthYear) {
  // The expected texts assume the times are read in UTC, so the zone is fixed before header runs.
  setenv("TZ", "UTC", 1);
  tzset();
  char s[13] = {};
  header(s, 983793600);  // 2001-03-05 12:00 UTC
  EXPECT_EQ(std::string(s, 12), " 5-Mar-2001 ");
  header(s, 1703462400);  // 2023-12-25
  EXPECT_EQ(std::string(s, 12), "25-Dec-2023 ");
}

// ishft gives 0 or the sign for shifts of 32 or more, while lshift and rshift reduce N modulo 32:
// lshift(1, 33) shifts by 1, giving 2.
TEST(SysServ, BitOperationsAndShifts) {
  struct {
    int4 got, want;
  } cases[] = {
      {ishft(16, -2), 4},   {ishft(-16, -2), -4}, {ishft(16, 0), 16}, {ishft(1, 31), INT32_MIN}, {ishft(1, 32), 0},
      {ishft(-1, -40), -1}, {ishft(5, -40), 0},   {lshift(1, 33), 2}, {rshift(-8, 1), -4},       {rshift(-8, 33), -4},
      {lshift(-1, 4), -16}, {and_(12, 10), 8},    {or_(12, 10), 14},  {xor_(12, 10), 6},         {and_(-1, 7), 7},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SysServ, DigitsAndLetters) {
  EXPECT_EQ(intchr('f', 16), 15);
  // 'f' is the digit 15, which is not below radix 10, so it gives -1.
  EXPECT_EQ(intchr('f', 10), -1);
  EXPECT_EQ(intchr('Z', 36), 35);
  EXPECT_EQ(intchr('7', 8), 7);
  EXPECT_EQ(intchr('8', 8), -1);
  EXPECT_EQ(intchr('-', 36), -1);
  EXPECT_EQ(ifalph('q'), 1);
  EXPECT_EQ(ifalph('1'), 0);
}

TEST(SysServ, NumbersAppendedToText) {
  char s[64];
  std::memset(s, '.', sizeof s);
  int pos = 5;
  // "3.14" is 4 characters written after position 5, moving pos to 9; s[9] keeps its '.', so no
  // terminator follows the text.
  EXPECT_EQ(appfp(3.14159, 2, s, pos), 4);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(std::string(s, 10), ".....3.14.");
  EXPECT_EQ(appfpd(-1234.5, 3, s, pos), 10);
  EXPECT_EQ(std::string(s + 9, 10), "-1.234e+03");
  EXPECT_EQ(pos, 19);
}

TEST(SysServ, ErfcIsUnscaled) {
  // Published values of erfc (Abramowitz and Stegun, table 7.1, and series).
  EXPECT_DOUBLE_EQ(erfcx(0.0), 1.0);
  EXPECT_NEAR(erfcx(0.5), 0.47950012218695346232, 1e-16);
  EXPECT_NEAR(erfcx(1.0), 0.15729920705028513066, 1e-16);
  EXPECT_NEAR(erfcx(-1.0), 1.84270079294971486934, 1e-15);
  EXPECT_NEAR(erfcx(2.0) / 0.004677734981047265838, 1.0, 1e-14);
  EXPECT_NEAR(erfcx(5.0) / 1.5374597944280348502e-12, 1.0, 1e-13);
  // erfc(30) is below the smallest double, so the result is exactly 0.
  EXPECT_EQ(erfcx(30.0), 0.0);
}

TEST(SysServ, OverlappingMoves) {
  double a[6] = {1, 2, 3, 4, 5, 6};
  // Afterwards a is 1,2,1,2,3,4; the backward move below then gives 1,2,3,4,3,4.
  amove(4, a, a + 2);  // forward overlap
  EXPECT_EQ(a[2], 1);
  EXPECT_EQ(a[5], 4);
  bkmove(4, a + 2, a);  // backward overlap
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[3], 4);
  int4 k[5] = {1, 2, 3, 4, 5};
  imove(3, k, k + 2);
  EXPECT_EQ(k[4], 3);
  ibkmov(3, k + 2, k);
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[2], 3);
  // N = 0 moves nothing.
  bkimov(0, k, k + 1);
}

TEST(SysServ, ProcessAndUserFacts) {
  int4 m = 0, n = 0;
  machin(m, n);
  EXPECT_EQ(m, 28);
  EXPECT_EQ(n, 1);
  char name[4];
  int4 len = -1;
  // With Max 4, the name is cut to at most 3 characters plus a NUL.
  guname(len, name, 4);
  EXPECT_LE(len, 3);
  EXPECT_EQ(name[len], '\0');
  EXPECT_EQ(stat("/"), 0);
  EXPECT_EQ(stat("/no/such/path"), -1);
  EXPECT_EQ(unlink("/no/such/path"), -1);
  char cwd[4096];
  getcwd(cwd, sizeof cwd);
  EXPECT_EQ(cwd[0], '/');
  float t[2];
  EXPECT_GE(etime(t), 0.0f);
  char d[25] = {};
  fdate(d);
  EXPECT_EQ(d[3], ' ');
  EXPECT_EQ(d[19], ' ');
  gsr48(7);
  double r = drand48();
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 1.0);
  EXPECT_GT(getpid(), 0);
}

}  // namespace
}  // namespace mrv
