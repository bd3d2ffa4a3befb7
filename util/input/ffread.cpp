#include "util/input/ffread.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/input/getcrd.h"
#include "util/print/text.h"

namespace mrv {

// ---------------------------------------------------------------------------
// The input unit.

namespace {

std::FILE* InpF = nullptr;  // the job's input, unit 5
long InpLin = 0;            // lines consumed since the start of the file

// The reader's current card.
std::string Card;
long CardLin = 0;     // its line number (0: no card yet)
std::size_t Pos = 0;  // where the next field starts
int NFld = 0;         // fields taken from it
FFld Last;            // the last field taken
int FFSet = 0;        // set-up value of the last ffset
std::string Note;     // a caller's note on the current card (ffnote)

bool issep(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

void inpcls() {
  if (InpF) std::fclose(InpF);
  InpF = nullptr;
  InpLin = 0;
}

void inpopn(const char* Name) {
  inpcls();
  InpF = std::fopen(Name, "r");
  if (!InpF) gperror((std::string("Cannot open the input file ") + Name).c_str());
}

void inpatt(std::FILE* F) {
  inpcls();
  InpF = F;
}

void inptxt(std::string_view Text) {
  std::FILE* f = std::tmpfile();
  if (!f) gperror("Cannot create a temporary input file");
  std::fwrite(Text.data(), 1, Text.size(), f);
  std::rewind(f);
  inpatt(f);
}

int inprd(std::string& Line) {
  Line.clear();
  if (!InpF) return 1;
  const bool any = getlin(InpF, Line);
  if (std::ferror(InpF)) return 2;
  if (!any) return 1;
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  ++InpLin;
  return 0;
}

int inpskp(long N, long& NRead) {
  NRead = 0;
  InpLin = 0;
  if (InpF) {
    std::clearerr(InpF);
    std::rewind(InpF);
  }
  std::string line;
  for (long i = 1; i <= N; ++i) {
    int st = inprd(line);
    if (st != 0) return st;
    ++NRead;
  }
  return 0;
}

long inpcnt() { return InpLin; }

// ---------------------------------------------------------------------------
// The free-format reader.

void ffset(int ISet) {
  FFSet = ISet;
  Card.clear();
  CardLin = 0;
  Pos = 0;
  NFld = 0;
  Last = FFld{};
  Note.clear();
}

const std::string& ffcard() { return Card; }

std::vector<std::pair<std::size_t, std::size_t>> fffields(std::string_view Card) {
  std::vector<std::pair<std::size_t, std::size_t>> at;
  for (std::size_t i = 0; i < Card.size();) {
    while (i < Card.size() && issep(Card[i])) ++i;
    const std::size_t b = i;
    while (i < Card.size() && !issep(Card[i])) ++i;
    if (i > b) at.emplace_back(b, i - b);
  }
  return at;
}

void ffnote(std::string_view Text) { Note = Text; }
long ffline() { return CardLin; }

void ffshow() {
  if (CardLin == 0)
    std::printf(" (no input card read)\n");
  else
    std::printf(" Input line %ld: %s\n", CardLin, Card.c_str());
  if (!Note.empty()) std::printf("%s\n", Note.c_str());
}

int ffread() {
  Pos = 0;
  NFld = 0;
  Last = FFld{};
  Note.clear();
  std::string line;
  int st = inprd(line);
  if (st != 0) {
    Card.clear();
    CardLin = 0;
    return 1;
  }
  Card = line;
  CardLin = inpcnt();
  std::size_t end = Card.find_last_not_of(" \t");
  Card.resize(end == std::string::npos ? 0 : end + 1);
  if (Card.size() > static_cast<std::size_t>(LenCrd)) {
    std::printf(" Input line %ld is longer than %d characters.\n", CardLin, LenCrd);
    lnk1e(0);
  }
  chkctl(Card, CardLin);
  return 0;
}

int ctlchr(std::string_view S) {
  for (char c : S) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 32 && c != '\t') || u == 127) return u;
  }
  return -1;
}

void chkctl(std::string_view S, long Line) {
  if (const int u = ctlchr(S); u >= 0) {
    std::printf(" Input line %ld holds a control character (code %d).\n", Line, u);
    lnk1e(0);
  }
}

namespace {

bool alldig(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// An integer: an optional sign and digits.
bool isint(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return alldig(s);
}

// A real: an optional sign, digits with a decimal point (digits on at least
// one side) and/or an exponent E, e, D or d with an optional sign and digits;
// at least the point or the exponent.
bool isfp(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  std::size_t e = s.find_first_of("EeDd");
  std::string_view mant = s.substr(0, e);
  bool point = false;
  std::size_t dot = mant.find('.');
  if (dot != std::string_view::npos) {
    point = true;
    std::string_view a = mant.substr(0, dot), b = mant.substr(dot + 1);
    if (a.empty() && b.empty()) return false;
    if (!a.empty() && !alldig(a)) return false;
    if (!b.empty() && !alldig(b)) return false;
  } else if (!alldig(mant)) {
    return false;
  }
  if (e == std::string_view::npos) return point;
  std::string_view ex = s.substr(e + 1);
  if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.remove_prefix(1);
  return alldig(ex);
}

// Kind of the text S as a field: 1 an integer, 2 a real, 0 text, -1 a
// number outside the range of its kind.
int classify(const std::string& S, int4& I, real8& X) {
  I = 0;
  X = 0.0;
  if (isint(S)) {
    errno = 0;
    long long v = std::strtoll(S.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return -1;
    I = static_cast<int4>(v);
    X = static_cast<real8>(I);
    return 1;
  }
  if (isfp(S)) {
    std::string t = S;
    for (char& c : t)
      if (c == 'D' || c == 'd') c = 'E';
    X = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(X)) return -1;
    return 2;
  }
  return 0;
}

// The dash of another alphabet in S that a word processor or a copy from a
// document puts where "-" was meant (U+2212 minus sign, U+2010 to U+2014
// hyphens and dashes, U+FE63 and U+FF0D), or the blank of another alphabet
// put where a blank was meant (U+00A0 no-break space, U+2003 em space and
// the like, which do not separate fields), or an invisible character that
// a copy carries along (U+200B zero-width space and the like, meant as
// nothing), as its code point and name and the character meant; an empty
// name when S holds none.
struct Dash {
  const char* utf8;
  const char* code;
  const char* name;
  const char* meant = "-";
};
Dash dashin(std::string_view S) {
  static const Dash dashes[] = {
      {"\xE2\x88\x92", "U+2212", "minus sign"},
      {"\xE2\x80\x90", "U+2010", "hyphen"},
      {"\xE2\x80\x91", "U+2011", "non-breaking hyphen"},
      {"\xE2\x80\x92", "U+2012", "figure dash"},
      {"\xE2\x80\x93", "U+2013", "en dash"},
      {"\xE2\x80\x94", "U+2014", "em dash"},
      {"\xEF\xB9\xA3", "U+FE63", "small hyphen-minus"},
      {"\xEF\xBC\x8D", "U+FF0D", "fullwidth hyphen-minus"},
      {"\xC2\xA0", "U+00A0", "no-break space", " "},
      {"\xE2\x80\xAF", "U+202F", "narrow no-break space", " "},
      {"\xE2\x80\x87", "U+2007", "figure space", " "},
      {"\xE2\x80\x89", "U+2009", "thin space", " "},
      {"\xE3\x80\x80", "U+3000", "ideographic space", " "},
      {"\xE2\x80\x80", "U+2000", "en quad", " "},
      {"\xE2\x80\x81", "U+2001", "em quad", " "},
      {"\xE2\x80\x82", "U+2002", "en space", " "},
      {"\xE2\x80\x83", "U+2003", "em space", " "},
      {"\xE2\x80\x84", "U+2004", "three-per-em space", " "},
      {"\xE2\x80\x85", "U+2005", "four-per-em space", " "},
      {"\xE2\x80\x86", "U+2006", "six-per-em space", " "},
      {"\xE2\x80\x88", "U+2008", "punctuation space", " "},
      {"\xE2\x80\x8A", "U+200A", "hair space", " "},
      {"\xE2\x81\x9F", "U+205F", "medium mathematical space", " "},
      {"\xE1\x9A\x80", "U+1680", "ogham space mark", " "},
      {"\xE2\x80\x8B", "U+200B", "zero-width space", ""},
      {"\xE2\x80\x8C", "U+200C", "zero-width non-joiner", ""},
      {"\xE2\x80\x8D", "U+200D", "zero-width joiner", ""},
      {"\xE2\x81\xA0", "U+2060", "word joiner", ""},
      {"\xEF\xBB\xBF", "U+FEFF", "zero-width no-break space (byte-order mark)", ""},
      {"\xC2\xAD", "U+00AD", "soft hyphen", ""},
  };
  for (const Dash& d : dashes)
    if (S.find(d.utf8) != std::string_view::npos) return d;
  return {"", "", ""};
}

// The length of the well-formed UTF-8 character that begins at byte I of
// S, 0 when none begins there (a text saved in another encoding: Latin-1's
// no-break space is the single byte 0xA0).
std::size_t u8len(std::string_view S, std::size_t I) {
  const auto c = static_cast<unsigned char>(S[I]);
  const std::size_t n = c < 0x80                              ? 1
                        : (c & 0xE0) == 0xC0 && c >= 0xC2     ? 2
                        : (c & 0xF0) == 0xE0                  ? 3
                        : (c & 0xF8) == 0xF0 && c <= 0xF4     ? 4
                                                              : 0;
  if (n == 0 || I + n > S.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(S[I + k]) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points above U+10FFFF.
  const auto c1 = static_cast<unsigned char>(n > 1 ? S[I + 1] : 0);
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
    return 0;
  return n;
}

// The first byte of S that begins no UTF-8 character: its place among the
// characters (from 1, 0 when every byte is well placed), its value, and S
// with each such byte shown as <0xHH>.
struct BadByte {
  std::size_t at = 0;
  unsigned value = 0;
  std::string shown;
};
BadByte notutf8(std::string_view S) {
  BadByte b;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < S.size();) {
    ++chars;
    if (const std::size_t n = u8len(S, i); n > 0) {
      b.shown.append(S.substr(i, n));
      i += n;
      continue;
    }
    char h[8];
    std::snprintf(h, sizeof h, "<0x%02X>", static_cast<unsigned char>(S[i]));
    b.shown += h;
    if (b.at == 0) {
      b.at = chars;
      b.value = static_cast<unsigned char>(S[i]);
    }
    ++i;
  }
  return b;
}

}  // namespace

std::string_view fftype(std::string_view S, int4& I, real8& X) {
  int k = classify(std::string(S), I, X);
  return k == 1 ? FFInt : k == 2 ? FFFp : FFStr;
}

FFld ffget() {
  FFld F;
  while (Pos < Card.size() && issep(Card[Pos])) ++Pos;
  if (Pos >= Card.size()) {
    F.Kind = FFEnd;
    F.Num = NFld + 1;
    Last = F;
    return F;
  }
  std::size_t b = Pos;
  while (Pos < Card.size() && !issep(Card[Pos])) ++Pos;
  F.S = Card.substr(b, Pos - b);
  F.Num = ++NFld;
  // No field of a card holds such a dash, blank or invisible character: the
  // dash reads as a name (an undefined symbol) where a negative number was
  // meant, the blank joins two fields into one, the invisible character
  // makes a number a name.  Nor a byte that is no UTF-8 text, which no
  // reader of the log could see as it is.
  if (const BadByte bad = notutf8(F.S); bad.at != 0) {
    ffshow();
    std::printf(
        " Field %d, \"%s\", holds at its character %zu the byte 0x%02X, which is no UTF-8 text (a file saved in "
        "another encoding): write the field again with the characters of the keyboard.\n",
        F.Num, bad.shown.c_str(), bad.at, bad.value);
    lnk1e(0);
  }
  if (const Dash d = dashin(F.S); *d.utf8) {
    std::string ascii = F.S;
    for (std::size_t at; (at = ascii.find(d.utf8)) != std::string::npos;)
      ascii.replace(at, std::strlen(d.utf8), d.meant);
    ffshow();
    if (!*d.meant) {
      // Its place among the characters of the field, from 1.
      std::size_t at = 1;
      for (std::size_t i = 0; i < F.S.find(d.utf8); ++i)
        if ((static_cast<unsigned char>(F.S[i]) & 0xC0) != 0x80) ++at;
      std::printf(" Field %d, \"%s\", holds at its character %zu the invisible character %s (%s): delete it, "
                  "\"%s\".\n",
                  F.Num, F.S.c_str(), at, d.code, d.name, ascii.c_str());
    } else {
      const bool blank = *d.meant == ' ';
      std::printf(
          " Field %d, \"%s\", holds the character %s (%s) where %s is meant: write it with the %s of "
          "the keyboard, \"%s\".\n",
          F.Num, F.S.c_str(), d.code, d.name, blank ? "a blank" : "\"-\"", blank ? "blank" : "\"-\"", ascii.c_str());
    }
    lnk1e(0);
  }
  int k = classify(F.S, F.I, F.X);
  if (k < 0) {
    std::printf(" Number \"%s\" in field %d is out of range.\n", F.S.c_str(), F.Num);
    ffshow();
    lnk1e(0);
  }
  F.Kind = k == 1 ? FFInt : k == 2 ? FFFp : FFStr;
  Last = F;
  return F;
}

int4 iffget(int IEnd, int4 IDef) {
  FFld F = ffget();
  if (F.is(FFInt)) return F.I;
  if (F.is(FFEnd) && IEnd == -1) return IDef;
  fferr("INT ");
}

real8 rffget(int IEnd, real8 XDef) {
  FFld F = ffget();
  if (F.is(FFFp) || F.is(FFInt)) return F.X;
  if (F.is(FFEnd) && IEnd == -1) return XDef;
  fferr("FP  ");
}

bool lffget(int IEnd, bool LDef) {
  FFld F = ffget();
  if (F.is(FFInt)) return (F.I & 1) != 0;
  if (F.is(FFEnd) && IEnd == -1) return LDef;
  if (F.is(FFStr)) {
    for (std::string_view t : {"T", "TRUE", ".TRUE."})
      if (F.S.size() == t.size() && steqhc(F.S, t, static_cast<int>(t.size()))) return true;
    for (std::string_view f : {"F", "FALSE", ".FALSE."})
      if (F.S.size() == f.size() && steqhc(F.S, f, static_cast<int>(f.size()))) return false;
  }
  fferr("STR INT ");
}

void fferr(std::string_view Expected) { fferr(Expected, Last); }

void fferr(std::string_view Expected, const FFld& F) {
  // The expected kinds as words: "INT STR END " -> "INT, STR or END".
  std::string want;
  int n = 0;
  for (std::size_t i = 0; i < Expected.size(); i += 4) {
    std::string_view k = Expected.substr(i, 4);
    std::size_t e = k.find_last_not_of(' ');
    if (e == std::string_view::npos) continue;
    k = k.substr(0, e + 1);
    ++n;
    std::size_t more = Expected.find_first_not_of(' ', i + 4);
    if (n > 1) want += more == std::string_view::npos ? " or " : ", ";
    want += k;
  }
  std::string kind(F.Kind.substr(0, F.Kind.find(' ')));
  if (F.is(FFEnd)) {
    if (want.empty())
      std::printf(" The card ends before field %d.\n", F.Num);
    else
      std::printf(" Field %d is missing: %s expected.\n", F.Num, want.c_str());
  } else if (want == "END") {
    std::printf(" Field %d \"%s\" is one field too many.\n", F.Num, F.S.c_str());
  } else if (want.empty()) {
    std::printf(" Field %d \"%s\" (%s) is not accepted here.\n", F.Num, F.S.c_str(), kind.c_str());
  } else {
    std::printf(" Field %d \"%s\" is %s: %s expected.\n", F.Num, F.S.c_str(), kind.c_str(), want.c_str());
  }
  ffshow();
  lnk1e(0);
}

}  // namespace mrv
