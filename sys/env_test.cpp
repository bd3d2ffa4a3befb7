/*
 * Tests for the program's environment copy, the process-environment reads and shell quoting. The
 * copy and its cached search path last for the whole test process, so each test either uses names
 * of its own (MRVTEST_*) or resets what it stored. Reads through get_envint, get_envcnt and ggeten
 * are driven by setenv and unsetenv on the real process environment, while put_envint and fixenv
 * only ever change the copy.
 */
#include "sys/env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace mrv {
namespace {

// Storing a name a second time keeps the count and the index and only replaces the text; a new
// name adds one entry and moves the NULL end to index n + 1; the process environment never sees
// either name.
TEST(Env, PutEnvintReplacesInPlaceOrAppends) {
  put_envint("MRVTEST_KEY", 5);
  int n = envcount();
  int i = locenv(n, envarray(), "MRVTEST_KEY");
  ASSERT_LT(i, n);
  put_envint("MRVTEST_KEY", -1);
  EXPECT_EQ(envcount(), n);
  EXPECT_EQ(locenv(envcount(), envarray(), "MRVTEST_KEY"), i);
  EXPECT_STREQ(envarray()[i], "MRVTEST_KEY=-1");
  put_envint("MRVTEST_OTHER", 12);
  EXPECT_EQ(envcount(), n + 1);
  EXPECT_EQ(envarray()[n + 1], nullptr);
  EXPECT_EQ(std::getenv("MRVTEST_KEY"), nullptr);
}

TEST(Env, LocenvMatchesWholeNamesOnly) {
  char a[] = "ABCD=1";
  char b[] = "ABC";
  char c[] = "ABC=2";
  char* arr1[] = {a, b};
  char* arr2[] = {a, c};
  char* arr3[] = {a};
  // "ABCD=1" is not taken for ABC as a prefix, while the bare entry "ABC", which has no '=',
  // matches as a whole name.
  EXPECT_EQ(locenv(2, arr1, "ABC"), 1);
  EXPECT_EQ(locenv(2, arr2, "ABC"), 1);
  // With no match the result is Count itself, here 1.
  EXPECT_EQ(locenv(1, arr3, "ABC"), 1);
}

TEST(Env, FixenvOfExedirSetsTheCachedPath) {
  // A value stored in the copy under MORVA_EXEDIR also becomes the cached search path that getexen
  // falls back on.
  fixenv("MORVA_EXEDIR", "/a:/b/");
  EXPECT_EQ(exepath_cache(), "/a:/b/");
  EXPECT_STREQ(envvalue("MORVA_EXEDIR"), "/a:/b/");
  // The cached path is the process's: later tests in it find none.
  fixenv("MORVA_EXEDIR", "");
}

TEST(Env, GetEnvint) {
  struct {
    const char* value;
    long want;
  } cases[] = {{nullptr, -1}, {"", -2}, {"x12", -2}, {"12abc", 12}, {"0", 0}, {"4096", 4096}};
  for (auto& c : cases) {
    if (c.value)
      setenv("MRVTEST_INT", c.value, 1);
    else
      unsetenv("MRVTEST_INT");
    EXPECT_EQ(get_envint("MRVTEST_INT"), c.want) << (c.value ? c.value : "(unset)");
  }
  unsetenv("MRVTEST_INT");
}

TEST(Env, GetEnvcntTakesDigitsOnly) {
  struct {
    const char* value;
    long want;
  } cases[] = {{nullptr, -1}, {"", -1},  {"0", 0},    {"4", 4},     {"1024", 1024}, {"1025", -2},
               {"4abc", -2},  {"-1", -2}, {"+2", -2}, {" 2", -2},   {"2 ", -2},     {"1e3", -2},
               {"0x10", -2},  {"99999999999999999999999", -2}};
  for (auto& c : cases) {
    if (c.value)
      setenv("MRVTEST_INT", c.value, 1);
    else
      unsetenv("MRVTEST_INT");
    EXPECT_EQ(get_envcnt("MRVTEST_INT", 1024), c.want) << (c.value ? c.value : "(unset)");
  }
  unsetenv("MRVTEST_INT");
}

TEST(Env, GgetenFillsWithNulAndLeavesUnsetAlone) {
  setenv("MRVTEST_S", "abc", 1);
  char buf[6];
  std::memset(buf, 'x', sizeof buf);
  ggeten("MRVTEST_S", buf, 6);
  EXPECT_EQ(std::memcmp(buf, "abc\0\0\0", 6), 0);
  std::memset(buf, 'x', sizeof buf);
  // With Len 2 only "ab" is written and nothing past Len is touched, so bytes 2 to 5 keep their
  // 'x'.
  ggeten("MRVTEST_S", buf, 2);
  EXPECT_EQ(std::memcmp(buf, "abxxxx", 6), 0);
  unsetenv("MRVTEST_S");
  // An unset variable leaves the buffer exactly as it was.
  ggeten("MRVTEST_S", buf, 6);
  EXPECT_EQ(std::memcmp(buf, "abxxxx", 6), 0);
}

TEST(Env, QargQuotesForTheShell) {
  EXPECT_EQ(qarg("plain"), "'plain'");
  EXPECT_EQ(qarg("it's"), "'it'\\''s'");
  // The shell gives back exactly the text.
  const char* texts[] = {"it's", "a b;$(echo x)`y`", "'", "\"q\""};
  for (const char* t : texts) {
    // printf %s adds no newline, so the output must equal the text byte for byte; the $() and
    // backticks must come back as text rather than being run.
    std::string cmd = "printf %s " + qarg(t);
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[256] = {};
    size_t n = fread(out, 1, sizeof out - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(out, n), t);
  }
}

}  // namespace
}  // namespace mrv
