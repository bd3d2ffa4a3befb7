#include "util/input/getcrd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "util/print/upcase.h"

namespace mrv {

TEST(Getcrd, ReadsCardsWithoutLineEndsAndTrailingBlanks) {
  char text[] = "# hf  \n\nlast without end";
  std::FILE* f = fmemopen(text, std::strlen(text), "r");
  std::string card;
  EXPECT_EQ(getcrd(f, card, 120), 1);
  EXPECT_EQ(card, "# hf");
  EXPECT_EQ(getcrd(f, card, 120), 1);
  EXPECT_EQ(card, "");
  EXPECT_EQ(getcrd(f, card, 120), 1);
  EXPECT_EQ(card, "last without end");
  EXPECT_EQ(getcrd(f, card, 120), 0);
  std::fclose(f);
}

TEST(Getcrd, ReportsACardLongerThanTheLimit) {
  std::string text = std::string(121, 'x') + "\n" + std::string(120, 'y') + "    \n";
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  std::string card;
  EXPECT_EQ(getcrd(f, card, 120), -1);
  EXPECT_EQ(card.size(), 121u);
  EXPECT_EQ(getcrd(f, card, 120), 1);  // trailing blanks do not count
  EXPECT_EQ(card.size(), 120u);
  std::fclose(f);
}

// A NUL byte is no text: the card that holds it is reported at once, with
// what came before it on its line, and the reading stops at the byte,
// whatever follows (an input of NUL bytes alone has no line end).  The
// other readers of lines (getlin) keep it.
TEST(Getcrd, StopsAtANulByte) {
  const struct {
    const char* what;
    std::string text;
    std::vector<int> got;  // getcrd's results, in order
    std::string card;      // the last card read
    int next;              // the byte read after it (EOF none)
  } cases[] = {
      {"inside a card", std::string("# hf\nH 0.7\0" "4\nO\n", 15), {1, -2}, "H 0.7", '4'},
      {"first in the input", std::string("\0\0\0\0", 4), {-2}, "", '\0'},
      {"where the line would end", std::string("a\0\nb\n", 5), {-2}, "a", '\n'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    std::FILE* f = fmemopen(text.data(), text.size(), "r");
    std::string card;
    for (const int want : c.got) EXPECT_EQ(getcrd(f, card, 120), want);
    EXPECT_EQ(card, c.card);
    EXPECT_EQ(std::getc(f), c.next);
    std::fclose(f);
  }
  std::string line, text("x\0y\n", 4);
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  EXPECT_TRUE(getlin(f, line));
  EXPECT_EQ(line, std::string("x\0y", 3));
  std::fclose(f);
}

// Step separators, and the cards that only look like one: those whose
// letters and digits are LINK1 alone are taken for a misspelt separator
// anywhere; those near "--LINK1--" in spelling only where no link reads
// them (Near).
TEST(Getcrd, TellsStepSeparatorsFromMisspeltOnes) {
  const struct {
    const char* card;
    bool sep, close, near;
  } cases[] = {
      {"--Link1--", true, false, false},
      {"--link1-- second step", true, false, false},
      {"--LINK1--", true, false, false},
      // White space that ends the line: a CR LF line end, a tab.
      {"--Link1--\r", true, false, false},
      {"--Link1--\t", true, false, false},
      {"--link1-- \t \r", true, false, false},
      {"--LINK1--\f\v", true, false, false},
      {"--link1-- next step\r", true, false, false},
      {"--LINK1--x\r", false, false, true},
      {"--LINK-1--\r", false, true, true},
      {"--LINK-1--", false, true, true},
      {"-- Link1 --", false, true, true},
      {" --LINK1--", false, true, true},
      {"--Link_1", false, true, true},
      {"==LINK1==", false, true, true},
      {"--LNIK1--", false, false, true},
      {"--LINK1--x", false, false, true},
      {"--LINK2--", false, false, true},
      // Titles and cards that only share the word.
      {"Link 1", false, false, false},
      {"link1", false, false, false},
      {"-- water, link 1 of the chain --", false, false, false},
      {"--", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(islk1(c.card), c.sep);
    EXPECT_EQ(lk1near(c.card), c.close);
    EXPECT_EQ(lk1near(c.card, true), c.near);
  }
}

TEST(Upcase, TurnsLettersOnly) {
  std::string s = "--link1-- abz{}09 ";
  upcase(s);
  EXPECT_EQ(s, "--LINK1-- ABZ{}09 ");
}

}  // namespace mrv
