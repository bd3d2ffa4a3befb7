/*
 * Tests rdtitl through the Title fixture: title feeds the text as input, runs rdtitl with standard
 * output captured and returns the title, and stored reads the title back from the label file
 * IRwLbl. The cases cover joined cards, empty input, titles longer than the print line or than 400
 * characters, and the option that also writes the title to standard error.
 */
#include <cstring>

#include "testing/gfix.h"
#include "util/print/strout.h"

namespace mrv {
namespace {

class Title : public GeoFix {
 protected:
  // IOp32 goes to rdtitl unchanged; Out, when given, receives everything rdtitl printed.
  std::string title(const std::string& Input, std::string* Out = nullptr, int4 IOp32 = 0) {
    inptxt(Input);
    testing::internal::CaptureStdout();
    std::string t = rdtitl(UnitChk, false, IOp32);
    std::string out = testing::internal::GetCapturedStdout();
    if (Out) *Out = out;
    return t;
  }
  std::string stored() {
    char a[MxTitl];
    fileio(2, -IRwLbl, LenTtl, a, PosTtl);
    return std::string(a, MxTitl);
  }
};

TEST_F(Title, CardsJoinedBySingleBlanks) {
  std::string out;
  EXPECT_EQ(title("First part\n   second\tpart  \n\nnext\n", &out), "First part second part");
  EXPECT_EQ(out, " ----------------------\n First part second part\n ----------------------\n");
  EXPECT_EQ(inpcnt(), 3);
  EXPECT_EQ(itqry(IRwLbl), LenLbl);
  // The stored title is padded with blanks to MxTitl; 22 is the length of the joined title.
  EXPECT_EQ(stored(), "First part second part" + std::string(MxTitl - 22, ' '));
}

TEST_F(Title, EmptyTitles) {
  std::string out;
  EXPECT_EQ(title("\nnext\n", &out), "");
  // An empty title prints no frame of dashes, only two lines each holding one blank.
  EXPECT_EQ(out, " \n \n");
  EXPECT_EQ(stored(), std::string(MxTitl, ' '));
  EXPECT_EQ(title("", &out), "");
  // The input ends after one card: the title is that card.
  EXPECT_EQ(title("Water", &out), "Water");
  EXPECT_EQ(out, " -----\n Water\n -----\n");
}

TEST_F(Title, LongTitles) {
  std::string out;
  const std::string w(75, 'x');
  EXPECT_EQ(title(w + "\n\n", &out), w);
  // A 75-character title prints as lines of at most 70, and the frame is 70 dashes wide, not 75.
  EXPECT_EQ(out,
            " " + std::string(70, '-') + "\n " + std::string(70, 'x') + "\n xxxxx\n " + std::string(70, '-') + "\n");
  // More than 400 characters: the first 400 are kept.
  std::string big;
  for (int k = 0; k < 6; ++k) big += std::string(80, 'a' + k) + "\n";
  std::string t = title(big + "\n");
  EXPECT_EQ(t.size(), 400u);
  EXPECT_EQ(stored(), t);
  // The line length of the prints is left as it was.
  EXPECT_EQ(setlnl(72), 72);
}

TEST_F(Title, TitleWrittenASecondTime) {
  testing::internal::CaptureStderr();
  title("Water\n\n", nullptr, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Water\n");
}

}  // namespace
}  // namespace mrv
