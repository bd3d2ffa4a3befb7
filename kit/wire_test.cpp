/*
 * Checks the tuple byte form and the frame layer. A table of tuple and template pairs pins down
 * the match rule, and one case shows that receive stores no more than the room while reporting the
 * full count. Every truncation or extension of a good encoding must fail to parse. frames and
 * Joiner must split a long message into bounded frames and join it back, while refusing a cap that
 * is too small and frame runs that do not add up.
 */
#include "kit/wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/proto.h"

namespace mrv::kit {
namespace {

// tup takes every field as actual, while tpl keeps formal fields formal.
std::string tup(std::string_view Name, std::vector<Field> F) { return encode(Name, F.data(), F.size(), false); }
std::string tpl(std::string_view Name, std::vector<Field> F) { return encode(Name, F.data(), F.size(), true); }

TEST(KitWire, MatchRule) {
  int4 a3[3] = {1, 2, 3}, b3[3] = {1, 2, 4}, room[3];
  int4 got = 0, iv = 0;
  real8 r2[2] = {1.5, 2.5}, rv = 0;
  struct Case {
    const char* what;
    std::string t, p;
    bool match;
  };
  // A formal field needs only the same type: fIA with room 1 still matches a 3-element array,
  // while IA against fLA fails on the type byte.
  std::vector<Case> cases = {
      {"same name, actual int equal", tup("A", {I(1), I(2)}), tpl("A", {I(1), fI(iv)}), true},
      {"actual int differs", tup("A", {I(1), I(2)}), tpl("A", {I(2), fI(iv)}), false},
      {"other name", tup("A", {I(1)}), tpl("B", {fI(iv)}), false},
      {"name differs only in case", tup("Ab", {I(1)}), tpl("AB", {fI(iv)}), false},
      {"more fields in the template", tup("A", {I(1)}), tpl("A", {fI(iv), fI(iv)}), false},
      {"formal of another type", tup("A", {I(1)}), tpl("A", {fR(rv)}), false},
      {"int array is not a logical array", tup("A", {IA(a3, 3)}), tpl("A", {fLA(room, 3, got)}), false},
      {"formal array of any count", tup("A", {IA(a3, 3)}), tpl("A", {fIA(room, 1, got)}), true},
      {"actual array equal", tup("A", {IA(a3, 3)}), tpl("A", {IA(a3, 3)}), true},
      {"actual array differs in one element", tup("A", {IA(a3, 3)}), tpl("A", {IA(b3, 3)}), false},
      {"actual array of another count", tup("A", {IA(a3, 3)}), tpl("A", {IA(a3, 2)}), false},
      {"real scalar and array", tup("A", {R(0.5), RA(r2, 2)}), tpl("A", {R(0.5), fRA(r2, 2, got)}), true},
      {"real scalar differs", tup("A", {R(0.5)}), tpl("A", {R(0.25)}), false},
      {"empty array", tup("A", {RA(r2, 0)}), tpl("A", {fRA(r2, 2, got)}), true},
  };
  for (const Case& c : cases) {
    TupleView t, p;
    // Both sides must parse before match is asked, so a failing case points at the rule rather
    // than the encoding.
    ASSERT_TRUE(parse(c.t, t)) << c.what;
    ASSERT_TRUE(parse(c.p, p)) << c.what;
    EXPECT_EQ(match(t, p), c.match) << c.what;
  }
}

TEST(KitWire, ReceiveStoresAtMostTheRoomAndReportsTheCount) {
  int4 src[5] = {10, 20, 30, 40, 50};
  int4 dst[4] = {-1, -1, -1, -1};
  int4 got = 0, iv = 0;
  real8 rv = 0;
  std::string t = tup("A", {I(7), R(2.5), IA(src, 5)});
  TupleView v;
  ASSERT_TRUE(parse(t, v));
  // Room 3 for a 5-element array; dst[3] keeping its -1 proves nothing was written past the room.
  std::vector<Field> f = {fI(iv), fR(rv), fIA(dst, 3, got)};
  receive(v, f.data(), f.size());
  EXPECT_EQ(iv, 7);
  EXPECT_EQ(rv, 2.5);
  EXPECT_EQ(got, 5);
  EXPECT_EQ(dst[2], 30);
  EXPECT_EQ(dst[3], -1) << "an oversized tuple must not write past the room";
}

TEST(KitWire, MalformedBytesAreRefused) {
  int4 a[2] = {1, 2};
  std::string good = tup("Name", {I(1), IA(a, 2)});
  TupleView v;
  ASSERT_TRUE(parse(good, v));
  // Every proper prefix, down to empty, cuts some count or data short and must be refused.
  for (std::size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(parse(good.substr(0, cut), v)) << cut;
  EXPECT_FALSE(parse(good + "x", v));
  std::string badtype = good;
  // For "Name", 2 length bytes, 4 name bytes and 2 count bytes put the first type byte at index 8;
  // type 9 has no size.
  badtype[2 + 4 + 2] = 9;  // the first field's type byte
  EXPECT_FALSE(parse(badtype, v));
}

}  // namespace
}  // namespace mrv::kit

namespace mrv::kit {
namespace {

// The frames of a message: one frame up to FrameBody bytes, else frames of
// at most FrameBody bytes that join back into the message (split anywhere
// across the parts it is made of); a joiner refuses a message beyond its
// cap at the first frame, and runs of frames that do not add up.
TEST(KitFrames, ALongMessageSplitsIntoFramesAndJoinsBack) {
  // a is just over one frame and b almost two, so the third message spans several frames with part
  // boundaries falling inside them.
  std::string a(FrameBody + 5, 'a'), b(2 * FrameBody - 3, 'b');
  // Bytes varying every 997 positions make a shifted or reordered join differ from whole.
  for (std::size_t i = 0; i < b.size(); i += 997) b[i] = static_cast<char>(i);
  // The messages are a short one, one of exactly FrameBody bytes (still a single frame), and five
  // parts including an empty one.
  for (const std::vector<std::string_view>& parts :
       {std::vector<std::string_view>{"short"}, std::vector<std::string_view>{std::string_view(a).substr(0, FrameBody)},
        std::vector<std::string_view>{"head", a, "", b, "tail"}}) {
    std::string whole;
    for (std::string_view p : parts) whole.append(p);
    std::vector<std::pair<std::uint8_t, std::string>> fr;
    ASSERT_TRUE(frames(Found, parts, [&](std::uint8_t C, const std::vector<std::string_view>& B) {
      std::string f;
      for (std::string_view p : B) f.append(p);
      fr.emplace_back(C, f);
      return true;
    }));
    // A split message is counted as 8 bytes longer than its content. The third message, 3 x
    // FrameBody + 10 bytes, needs ceil((3 x FrameBody + 18) / FrameBody) frames, which is 4 when
    // FrameBody is at least 18.
    EXPECT_EQ(fr.size(), whole.size() <= FrameBody ? 1u : (whole.size() + 8 + FrameBody - 1) / FrameBody);
    Joiner j;
    for (std::size_t k = 0; k < fr.size(); ++k) {
      EXPECT_LE(fr[k].second.size(), FrameBody);
      // Every frame but the last carries More and the last carries the message's code; add returns
      // 0 until the last frame and 1 on it.
      EXPECT_EQ(fr[k].first, k + 1 < fr.size() ? More : static_cast<std::uint8_t>(Found));
      EXPECT_EQ(j.add(fr[k].first, fr[k].second, MaxMsg), k + 1 < fr.size() ? 0 : 1) << k;
    }
    EXPECT_EQ(j.body, whole);
    // The refusal cases below need at least two frames.
    if (fr.size() < 2) continue;
    // Beyond the cap: refused at the first frame.
    Joiner small;
    // A cap one byte below the message length is refused at the first frame.
    EXPECT_EQ(small.add(fr[0].first, fr[0].second, whole.size() - 1), -1);
    // A last frame too early, or a frame too many.
    Joiner early;
    EXPECT_EQ(early.add(fr[0].first, fr[0].second, MaxMsg), 0);
    // A last frame of only 10 bytes after the first leaves the message short and is refused.
    EXPECT_EQ(early.add(Found, fr[1].second.substr(0, 10), MaxMsg), -1);
    Joiner over;
    for (std::size_t k = 0; k + 1 < fr.size(); ++k) EXPECT_EQ(over.add(More, fr[k].second, MaxMsg), 0);
    // Padding the final frame with FrameBody extra bytes overshoots the message, and the joiner
    // refuses it.
    EXPECT_EQ(over.add(More, fr.back().second + std::string(FrameBody, 'x'), MaxMsg), -1);
  }
}

}  // namespace
}  // namespace mrv::kit
