/*
 * Formats values as Fortran edit descriptors do, one field at a time or under a whole format
 * string. A field that cannot show its value gets asterisks or Inf/NaN text, and the first such
 * loss is kept in one process-wide message until cleared. A whole format is parsed into a tree of
 * nodes; a writer then walks it, placing items in order into a record with a movable column, and
 * reverts to the last top-level group while items remain.
 */
#include "util/print/fmtnum.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mrv {

namespace {

// The first field of this process that lost its number (fmtlost).
std::string lost;

// Only the first message stays until fmtlostclear.
void loses(const std::string& What) {
  if (lost.empty()) lost = What;
}

// A field of w asterisks: Text, the number that did not fit (empty when
// the field met no number it could print at all).
std::string stars(int w, const std::string& Text = "") {
  // Even a width of zero or less yields one asterisk.
  loses(Text.empty() ? "does not fit its field (a value its format cannot print, in a field of " +
                           std::to_string(w > 0 ? w : 1) + " characters)"
                     : "does not fit its field (" + Text + " in a field of " + std::to_string(w) + " characters)");
  return std::string(w > 0 ? w : 1, '*');
}

// Non-positive w means free width; right("42", 5) gives "   42".
std::string right(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w, s);
  return std::string(w - s.size(), ' ') + s;
}

// NaN and infinities, for every real descriptor.
std::string special(double x, int w) {
  const bool neg = std::signbit(x);
  loses(std::isnan(x) ? "is not finite (NaN)" : neg ? "is not finite (-Infinity)" : "is not finite (Infinity)");
  // NaN needs 3 columns; infinity gets the full word at free width or w >= 8 (9 with minus), else
  // "Inf" at 3 (4), so w = 5 gives " -Inf".
  if (std::isnan(x)) return w > 0 && w < 3 ? stars(w) : right("NaN", w);
  if (w == 0 || w >= 8 + (neg ? 1 : 0)) return right(neg ? "-Infinity" : "Infinity", w);
  if (w >= 3 + (neg ? 1 : 0)) return right(neg ? "-Inf" : "Inf", w);
  return stars(w);
}

std::string printf_str(const char* f, int prec, double x) {
  char small[64];
  // Output too long for the 64-byte buffer, as %f of 1e300, is redone into a string of the
  // reported length.
  int n = std::snprintf(small, sizeof small, f, prec, x);
  if (n < static_cast<int>(sizeof small)) return small;
  std::string big(n + 1, '\0');
  std::snprintf(big.data(), big.size(), f, prec, x);
  big.resize(n);
  return big;
}

// Significant digits of |x| rounded to `sig` digits, and the exponent X with
// |x| ~ D1.D2D3... * 10^X.
void digits(double x, int sig, std::string& D, int& X) {
  if (x == 0) {
    D.assign(sig, '0');
    X = -1;  // so that the Fortran exponent (X + 1) of zero is 0
    return;
  }
  // %e does the rounding: -123.456 with sig = 4 prints "1.235e+02", so D = "1235" and X = 2.
  std::string s = printf_str("%.*e", sig - 1, std::fabs(x));
  std::size_t e = s.find('e');
  D.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') D += s[i];
  X = std::atoi(s.c_str() + e + 1);
}

std::string exponent(int ex, int e, char letter, bool& ok) {
  std::string a = std::to_string(ex < 0 ? -ex : ex);
  std::string sign(1, ex < 0 ? '-' : '+');
  // A given e fixes the digit count and keeps the letter; otherwise two digits keep it and three
  // drop it, so -7 gives "E-07" and 123 gives "+123".
  int width = e > 0 ? e : a.size() <= 2 ? 2 : 3;
  ok = static_cast<int>(a.size()) <= width;
  if (!ok) return "";
  a.insert(0, width - a.size(), '0');
  return (e > 0 || width == 2 ? std::string(1, letter) : std::string()) + sign + a;
}

}  // namespace

const std::string& fmtlost() { return lost; }

void fmtlostclear() { lost.clear(); }

std::string fmtI(long long v, int w, int m) {
  // The magnitude goes through unsigned arithmetic so the most negative value gets digits; zero
  // with m = 0 prints blanks, with m = -1 it prints "0".
  std::string d = v == 0 && m == 0 ? "" : std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : v);
  if (m > 0 && static_cast<int>(d.size()) < m) d.insert(0, m - d.size(), '0');
  if (v < 0) d.insert(0, 1, '-');
  return w == 0 ? d : right(d, w);
}

std::string fmtF(double x, int w, int d, int scale) {
  if (!std::isfinite(x)) return special(x, w);
  if (d < 0) return stars(w);
  double v = scale ? x * std::pow(10.0, scale) : x;
  std::string s = printf_str("%.*f", d, std::fabs(v));
  if (d == 0) s += '.';
  std::string sign = std::signbit(v) ? "-" : "";
  if (w > 0 && static_cast<int>(sign.size() + s.size()) <= w) return right(sign + s, w);
  // The leading zero goes only when the full form does not fit, or always at free width: 0.5 in w
  // = 3, d = 2 gives ".50".
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);  // the leading zero is optional
  return w == 0 ? sign + s : right(sign + s, w);
}

std::string fmtE(double x, int w, int d, int e, int scale, char letter) {
  if (!std::isfinite(x)) return special(x, w);
  // A scale of zero or less keeps d + scale digits after -scale zeros; a positive one puts scale
  // digits before the point and keeps d + 1.
  int sig = scale <= 0 ? d + scale : d + 1;
  if (d <= 0 || sig <= 0 || scale >= d + 2) return stars(w);
  std::string D;
  int X;
  digits(x, sig, D, X);
  // 1234.6 with d = 3: scale 0 gives ".123" and exponent 4, scale 1 gives "1.235" and exponent 3.
  int ex = x == 0 ? 0 : X + 1 - scale;
  bool ok;
  std::string exp = exponent(ex, e, letter, ok);
  if (!ok) return stars(w);
  std::string mant;
  bool lead = false;
  if (scale <= 0) {
    mant.assign(1, '.');
    mant.append(-scale, '0');
    mant += D;
    lead = true;
  } else {
    mant = D.substr(0, scale) + "." + D.substr(scale);
  }
  std::string sign = std::signbit(x) ? "-" : "";
  std::string s = sign + mant + exp;
  // The optional 0 goes in only if it leaves room, so 1234.6 in w = 10 gives " 0.123E+04".
  if (lead && (w == 0 || static_cast<int>(s.size()) < w)) s = sign + "0" + mant + exp;
  return right(s, w);
}

std::string fmtD(double x, int w, int d, int scale) { return fmtE(x, w, d, 0, scale, 'D'); }

std::string fmtES(double x, int w, int d, int e) {
  if (!std::isfinite(x)) return special(x, w);
  if (d < 0) return stars(w);
  std::string D;
  int X;
  // One digit before the point and d after it: 0.00123 with d = 2 gives "1.23E-03".
  digits(x, d + 1, D, X);
  bool ok;
  std::string exp = exponent(x == 0 ? 0 : X, e, 'E', ok);
  if (!ok) return stars(w);
  std::string sign = std::signbit(x) ? "-" : "";
  return right(sign + D.substr(0, 1) + "." + D.substr(1) + exp, w);
}

std::string fmtG(double x, int w, int d, int e, int scale) {
  if (!std::isfinite(x)) return special(x, w);
  // n columns, e + 2 or 4, are kept for the exponent and left blank in F form.
  int n = e > 0 ? e + 2 : 4;
  if (d > 0) {
    if (x == 0) return fmtF(x, w - n, d - 1) + std::string(n, ' ');
    std::string D;
    int X;
    digits(x, d, D, X);
    int k = X + 1;
    // k is the decimal exponent after rounding to d digits; for 0..d, F form with d - k decimals
    // is used without the scale: 3.25, w = 10, d = 3 gives "  3.25" and four blanks.
    if (k >= 0 && k <= d) {
      std::string f = fmtF(x, w - n, d - k);
      if (f[0] == '*') return stars(w);
      return f + std::string(n, ' ');
    }
  }
  return fmtE(x, w, d, e, scale);
}

std::string fmtL(bool v, int w) { return right(v ? "T" : "F", w > 0 ? w : 1); }

std::string fmtA(std::string_view s, int w) {
  if (w <= 0) return std::string(s);
  // Text longer than w is cut to its first w characters, not starred.
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

// ------------------------------------------------------------ whole formats
namespace {

// Data nodes keep width w, d = -1 when no .d was given, and exponent width e; Scale, X, T, TL and
// TR keep their count in w.
struct Node {
  enum Type { Data, Lit, X, T, TL, TR, Slash, Colon, Scale, Group } type;
  char code = 0;  // I F E D S(ES) G L A
  int w = 0, d = -1, e = 0;
  bool has_w = false;
  int repeat = 1;
  std::string text;
  std::vector<Node> kids;
};

struct Parser {
  std::string_view f;
  std::size_t p = 0;
  bool bad = false;

  void skip() {
    while (p < f.size() && (f[p] == ' ' || f[p] == ',')) ++p;
  }
  bool digit() const { return p < f.size() && std::isdigit(static_cast<unsigned char>(f[p])); }
  int number() {
    int v = 0;
    while (digit()) v = v * 10 + (f[p++] - '0');
    return v;
  }
  char up() const { return p < f.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(f[p]))) : 0; }

  // top holds only for a format without outer parentheses; there the end of the text ends the
  // list, while inside a group it is an error.
  std::vector<Node> list(bool top) {
    std::vector<Node> out;
    for (;;) {
      skip();
      if (p >= f.size()) {
        if (!top) bad = true;
        return out;
      }
      if (f[p] == ')') {
        ++p;
        return out;
      }
      Node n;
      if (f[p] == '\'' || f[p] == '"') {
        char q = f[p++];
        n.type = Node::Lit;
        for (;;) {
          if (p >= f.size()) {
            bad = true;
            return out;
          }
          if (f[p] == q) {
            // A doubled quote stands for one: 'it''s' gives it's.
            if (p + 1 < f.size() && f[p + 1] == q) {
              n.text += q;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          n.text += f[p++];
        }
        out.push_back(n);
        continue;
      }
      if (f[p] == '/') {
        ++p;
        n.type = Node::Slash;
        out.push_back(n);
        continue;
      }
      if (f[p] == ':') {
        ++p;
        n.type = Node::Colon;
        out.push_back(n);
        continue;
      }
      bool neg = false;
      // A sign is allowed only before P, as in -2P; elsewhere it is an error.
      if (f[p] == '-' || f[p] == '+') {
        neg = f[p] == '-';
        ++p;
      }
      bool has_r = digit();
      // A missing repeat count means 1; for X the count is the columns skipped.
      int r = has_r ? number() : 1;
      char c = up();
      if (c == 'P') {
        ++p;
        n.type = Node::Scale;
        n.w = neg ? -r : r;
        out.push_back(n);
        continue;
      }
      if (neg) {
        bad = true;
        return out;
      }
      if (c == '(') {
        ++p;
        n.type = Node::Group;
        n.repeat = r;
        n.kids = list(false);
        out.push_back(n);
        continue;
      }
      if (c == 'X') {
        ++p;
        n.type = Node::X;
        n.w = has_r ? r : 1;
        out.push_back(n);
        continue;
      }
      if (c == 'T') {
        ++p;
        char c2 = up();
        n.type = Node::T;
        if (c2 == 'L' || c2 == 'R') {
          ++p;
          n.type = c2 == 'L' ? Node::TL : Node::TR;
        }
        n.w = number();
        out.push_back(n);
        continue;
      }
      if (std::string_view("IFEDGLA").find(c) == std::string_view::npos || c == 0) {
        bad = true;
        return out;
      }
      ++p;
      n.type = Node::Data;
      n.code = c;
      if (c == 'E' && up() == 'S') {
        ++p;
        n.code = 'S';
      }
      n.repeat = r;
      n.has_w = digit();
      n.w = number();
      if (p < f.size() && f[p] == '.') {
        ++p;
        n.d = number();
      }
      if (up() == 'E' && (n.code == 'E' || n.code == 'S' || n.code == 'G')) {
        ++p;
        n.e = number();
      }
      out.push_back(n);
    }
  }
};

// scale persists from one P to the next, across reversion too; rec is the current record, pos its
// 0-based column, out the finished lines.
struct Writer {
  const std::vector<FmtItem>& items;
  std::size_t next = 0;
  int scale = 0;
  std::string out, rec;
  std::size_t pos = 0;
  bool done = false;
  explicit Writer(const std::vector<FmtItem>& list) : items(list) {}

  void put(const std::string& s) {
    // A column past the end is padded with blanks, and text overwrites from pos after a tab back:
    // "abcdef", pos 2, put("XY") gives "abXYef".
    if (rec.size() < pos) rec.append(pos - rec.size(), ' ');
    rec.replace(pos, std::min(s.size(), rec.size() - pos), s);
    pos += s.size();
  }
  void endline() {
    out += rec;
    out += '\n';
    rec.clear();
    pos = 0;
  }

  std::string field(const Node& n, const FmtItem& it) {
    // A missing d counts as 0, so F5 of 2.7 gives "   3." and E10 gives asterisks.
    int w = n.w, d = n.d < 0 ? 0 : n.d;
    bool real = it.kind == FmtItem::Real || it.kind == FmtItem::Int;
    double x = it.kind == FmtItem::Real ? it.x : static_cast<double>(it.i);
    // A kind that does not suit the descriptor gives asterisks; integers pass to real descriptors
    // as doubles.
    switch (n.code) {
      case 'I':
        return it.kind == FmtItem::Int ? fmtI(it.i, w, n.d) : stars(w);
      case 'F':
        return real ? fmtF(x, w, d, scale) : stars(w);
      case 'E':
        return real ? fmtE(x, w, d, n.e, scale) : stars(w);
      case 'D':
        return real ? fmtD(x, w, d, scale) : stars(w);
      case 'S':
        return real ? fmtES(x, w, d, n.e) : stars(w);
      case 'L':
        return it.kind == FmtItem::Logical ? fmtL(it.i != 0, w) : stars(w);
      case 'A':
        return it.kind == FmtItem::Text ? fmtA(it.s, n.has_w ? w : 0) : stars(w);
      case 'G':
        switch (it.kind) {
          case FmtItem::Int:
            return fmtI(it.i, w);
          case FmtItem::Logical:
            return fmtL(it.i != 0, w);
          case FmtItem::Text:
            return fmtA(it.s, w);
          case FmtItem::Real:
            return fmtG(it.x, w, d, n.e, scale);
        }
    }
    return stars(w);
  }

  // Runs the nodes once; stops (done) when a data descriptor or colon finds
  // no item left.
  void run(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
      if (done) return;
      switch (n.type) {
        case Node::Lit:
          put(n.text);
          break;
        case Node::X:
        case Node::TR:
          // X and TR only move the column: a later put blanks any gap, and a gap at the record's
          // end is not written.
          pos += n.w;
          break;
        case Node::T:
          pos = n.w > 0 ? n.w - 1 : 0;
          break;
        case Node::TL:
          pos = pos > static_cast<std::size_t>(n.w) ? pos - n.w : 0;
          break;
        case Node::Slash:
          endline();
          break;
        case Node::Colon:
          if (next >= items.size()) done = true;
          break;
        case Node::Scale:
          scale = n.w;
          break;
        case Node::Group:
          for (int r = 0; r < n.repeat && !done; ++r) run(n.kids);
          break;
        case Node::Data:
          for (int r = 0; r < n.repeat; ++r) {
            if (next >= items.size()) {
              done = true;
              return;
            }
            put(field(n, items[next++]));
          }
          break;
      }
    }
  }
};

// Reversion repeats only a part with a data descriptor, since a pass without one consumes no item
// and would never end.
bool has_data(const std::vector<Node>& nodes) {
  for (const Node& n : nodes)
    if (n.type == Node::Data || (n.type == Node::Group && has_data(n.kids))) return true;
  return false;
}

}  // namespace

std::string fmt(std::string_view format, const std::vector<FmtItem>& items) {
  Parser ps{format};
  ps.skip();
  std::vector<Node> nodes;
  if (ps.p < format.size() && format[ps.p] == '(') {
    ++ps.p;
    nodes = ps.list(false);
  } else {
    nodes = ps.list(true);
  }
  if (ps.bad) return "Bad format: " + std::string(format) + "\n";
  Writer wr(items);
  wr.run(nodes);
  if (!wr.done && wr.next < items.size()) {
    // With no data descriptors the record is written once and the items are ignored.
    if (!has_data(nodes)) return wr.out + wr.rec + "\n";
    // Reversion: from the last top-level group, or from the start.
    std::size_t from = 0;
    // The tail runs from the last top-level group, keeping its repeat count, to the end.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].type == Node::Group) from = i;
    std::vector<Node> tail(nodes.begin() + static_cast<long>(from), nodes.end());
    if (!has_data(tail)) tail = nodes;
    // Each pass starts a new record: "(I3)" with three integers gives three lines "  1", "  2", "
    // 3".
    while (!wr.done && wr.next < items.size()) {
      wr.endline();
      wr.run(tail);
    }
  }
  wr.endline();
  return wr.out;
}

std::string fmt(std::string_view format, std::initializer_list<FmtItem> items) {
  return fmt(format, std::vector<FmtItem>(items));
}

}  // namespace mrv
