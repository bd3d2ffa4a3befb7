/*
 * Moves integer, logical and real arrays under 40-character blank-padded names. They go either
 * through the kit's tuple space with a checksum in front, or over a sequential transfer unit
 * without one. One template, glin, serves all three public routines, and the Kind traits choose
 * the element type, the kit field type and the routine name used in messages. After a read or
 * take, tplerr checks the received count and TplChk the checksum, and either fault ends the run
 * through mrverr.
 */
#include "parallel/glin.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "sys/signals.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"

namespace mrv {

// Starts from the offset basis, XORs each word in and multiplies by the prime, wrapping modulo
// 2^32; N 0 returns the offset basis unchanged.
int4 cksum(int N, const int4* IA) {
  std::uint32_t h = 2166136261u;
  for (int i = 0; i < N; ++i) {
    h ^= static_cast<std::uint32_t>(IA[i]);
    h *= 16777619u;
  }
  return static_cast<int4>(h);
}

// Names that agree in their first 40 characters map to the same tuple; "ab" becomes "ab" followed
// by 38 blanks.
std::string name40(std::string_view Name) {
  std::string s(Name.substr(0, 40));
  s.resize(40, ' ');
  return s;
}

namespace {

// Drops trailing blanks and NULs so the error lines show the name without its padding.
std::string_view lastnonblank(std::string_view S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\0')) S.remove_suffix(1);
  return S;
}

// The three array kinds: element type, the kit's field type, the routine's
// name in its messages.
template <class T>
struct Kind;
struct IntK {};
struct LogK {};
template <>
struct Kind<IntK> {
  using E = int4;
  static constexpr kit::Ty ty = kit::Ty::IntArr;
  static constexpr const char* name = "GLinIn";
};
template <>
struct Kind<LogK> {
  using E = int4;
  static constexpr kit::Ty ty = kit::Ty::LogArr;
  static constexpr const char* name = "GLinLo";
};
template <>
struct Kind<real8> {
  using E = real8;
  static constexpr kit::Ty ty = kit::Ty::RealArr;
  static constexpr const char* name = "GLinRe";
};

// Integers the checksum covers.
template <class K>
int words(int N) {
  // A real8 covers intpwp(0) = 2 int4 words, so 3 reals are summed as 6 words; integer and logical
  // arrays use one word per element.
  return std::is_same_v<typename Kind<K>::E, real8> ? N * intpwp(0) : N;
}

template <class K>
std::string valtext(typename Kind<K>::E V) {
  char b[40];
  // Reals print with 17 significant digits so the text reads back to the same double; logicals
  // print T when bit 0 is set, so -1 gives T and 0 gives F.
  if constexpr (std::is_same_v<K, real8>)
    std::snprintf(b, sizeof b, " %.17E", V);
  else if constexpr (std::is_same_v<K, LogK>)
    std::snprintf(b, sizeof b, " %c", (V & 1) ? 'T' : 'F');
  else
    std::snprintf(b, sizeof b, " %d", V);
  return b;
}

template <class K>
bool valread(std::string_view F, typename Kind<K>::E& V) {
  if constexpr (std::is_same_v<K, real8>) {
    return rdreal(F, V);
  } else if constexpr (std::is_same_v<K, LogK>) {
    while (!F.empty() && (F.front() == '.')) F.remove_prefix(1);
    if (F.empty()) return false;
    if (F.front() == 'T' || F.front() == 't')
      V = -1;
    else if (F.front() == 'F' || F.front() == 'f')
      V = 0;
    else
      return false;
    return true;
  } else {
    long n = 0;
    if (!rdint(F, n)) return false;
    V = static_cast<int4>(n);
    return true;
  }
}

[[noreturn]] void unitend(int Unit) { mrverr("Transfer unit " + std::to_string(Unit) + " ended early in GLinIn."); }

// Unit transfers: IAct 1 writes, 2 to 4 read back.
template <class K>
void unitio(int IAct, int IUnit, const std::string& Name40, typename Kind<K>::E* A, int N) {
  using E = typename Kind<K>::E;
  // The action range is checked here too, so an illegal action with a nonzero unit ends with this
  // message instead of the one in glin.
  if (IAct < 1 || IAct > 4) mrverr("Logic error in GLinIn.");
  // The sign of IUnit chooses formatted (positive) or unformatted (negative) transfer; the unit
  // number is its magnitude.
  int unit = IUnit > 0 ? IUnit : -IUnit;
  if (IUnit > 0) {
    if (IAct == 1) {
      wrline(unit, Name40);
      std::string line;
      for (int i = 0; i < N; ++i) {
        line += valtext<K>(A[i]);
        // Five values per line: 12 values give lines of 5, 5 and 2 after the name line.
        if ((i + 1) % 5 == 0 || i + 1 == N) {
          wrline(unit, line);
          line.clear();
        }
      }
      return;
    }
    std::string line;
    // The first line is the name line; it is read and discarded without a check.
    if (!rdline(unit, line)) unitend(unit);
    int got = 0;
    while (got < N) {
      if (!rdline(unit, line)) unitend(unit);
      std::size_t p = 0;
      while (got < N) {
        // Fields are split on blanks and commas and taken across as many lines as needed until N
        // are stored; extra fields on the last line are ignored.
        p = line.find_first_not_of(" ,", p);
        if (p == std::string::npos) break;
        std::size_t e = line.find_first_of(" ,", p);
        std::string_view f(line.data() + p, (e == std::string::npos ? line.size() : e) - p);
        if (!valread<K>(f, A[got])) mrverr("Bad value on transfer unit " + std::to_string(unit) + " in GLinIn.");
        ++got;
        if (e == std::string::npos) break;
        p = e;
      }
    }
    return;
  }
  if (IAct == 1) {
    wrrecu(unit, Name40.data(), Name40.size());
    wrrecu(unit, A, sizeof(E) * N);
    return;
  }
  std::vector<char> rec;
  // The first record (the name) lands in rec and is overwritten by the second (the values).
  if (!rdrecu(unit, rec) || !rdrecu(unit, rec)) unitend(unit);
  // At most N elements are copied; a shorter record still stores what it had and then ends as an
  // early end of unit.
  std::size_t n = std::min(rec.size() / sizeof(E), static_cast<std::size_t>(N));
  std::memcpy(A, rec.data(), n * sizeof(E));
  if (n < static_cast<std::size_t>(N)) unitend(unit);
}

template <class K>
void glin(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, typename Kind<K>::E* A, int N) {
  const std::string nm = name40(Name);
  if (IPrint & 1) {
    SigHold hold;
    std::printf(" %s:  IPart=%2d %s Act=%1d Len=%12d.\n", Kind<K>::name, IPart, nm.c_str(), IAct, N);
    std::fflush(stdout);
  }
  // Returns after the optional trace line and before any unit or tuple-space action, whatever the
  // action or unit.
  if (N <= 0) return;
  if (IUnit != 0) return unitio<K>(IAct, IUnit, nm, A, N);
  int4 ck = 0, got = 0;
  const int nw = words<K>(N);
  switch (IAct) {
    case 1:
      // The checksum travels as a leading integer field of the same tuple as the values.
      ck = cksum(nw, reinterpret_cast<const int4*>(A));
      kit::out(nm, {kit::I(ck), kit::Field{.ty = Kind<K>::ty, .src = A, .n = N}});
      return;
    case 2:
    case 3: {
      // A formal field takes whatever values arrive into A and reports the received count in got.
      kit::Field f{.ty = Kind<K>::ty, .formal = true, .dst = A, .n = N, .got = &got};
      if (IAct == 2)
        kit::rd(nm, {kit::fI(ck), f});
      else
        kit::in(nm, {kit::fI(ck), f});
      // The length is checked before the checksum, so a short tuple is reported by its length.
      tplerr(IOut, IPart, nm, N, got);
      TplChk(IOut, IPart, nm, ck, nw, reinterpret_cast<const int4*>(A));
      return;
    }
    case 4:
      // The field has n 0, so nothing is stored in A and no check follows.
      kit::inp(nm, {kit::fI(ck), kit::Field{.ty = Kind<K>::ty, .formal = true, .dst = A, .n = 0, .got = &got}});
      return;
    default:
      mrverr(std::string("Illegal Action in ") + Kind<K>::name + ".");
  }
}

}  // namespace

// IOut is not used; the message goes to stdout and then the run ends.
void tplerr(int, int IPart, std::string_view Name40, int N, int Got) {
  if (Got == N) return;
  {
    SigHold hold;
    std::string_view nm = lastnonblank(Name40);
    std::printf(" Tuple length error for IPart=%2d tuple: %.*s L=%12d received=%12d.\n", IPart,
                static_cast<int>(nm.size()), nm.data(), N, Got);
    std::fflush(stdout);
  }
  mrverr("Error termination in tplerr.");
}

// N counts int4 words, so for reals glin passes words<K>(N) and not the element count.
void TplChk(int, int IPart, std::string_view Name, int4 CkIn, int N, const int4* IA) {
  int4 ck = cksum(N, IA);
  if (ck == CkIn) return;
  {
    SigHold hold;
    std::string_view nm = lastnonblank(Name);
    std::printf(" Tuple checksum error for IPart=%2d tuple: %.*s L=%12d Ck=%16X CkI=%16X.\n", IPart,
                static_cast<int>(nm.size()), nm.data(), N, static_cast<unsigned>(ck), static_cast<unsigned>(CkIn));
    std::fflush(stdout);
  }
  mrverr("Error termination in TplChk.");
}

void GLinIn(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, int4* IA, int N) {
  glin<IntK>(IAct, IOut, IPrint, IPart, IUnit, Name, IA, N);
}
void GLinLo(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, int4* LA, int N) {
  glin<LogK>(IAct, IOut, IPrint, IPart, IUnit, Name, LA, N);
}
void GLinRe(int IAct, int IOut, int IPrint, int IPart, int IUnit, std::string_view Name, real8* A, int N) {
  glin<real8>(IAct, IOut, IPrint, IPart, IUnit, Name, A, N);
}

}  // namespace mrv
