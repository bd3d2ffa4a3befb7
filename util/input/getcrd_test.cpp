#include "util/input/getcrd.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST(Upcase, TurnsLettersOnly) {
  std::string s = "--link1-- abz{}09 ";
  upcase(s);
  EXPECT_EQ(s, "--LINK1-- ABZ{}09 ");
}

}  // namespace mrv
