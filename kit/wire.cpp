/*
 * Turns field lists into the byte form wire.h describes, and back. encparts writes the header,
 * counts and scalar values into an owned buffer, and leaves array data as views of the caller's
 * arrays. encode flattens those pieces into one string. parse checks the bytes and returns views
 * into them, and match applies the template rule to two parsed views. receive copies a matched
 * tuple into the formal fields' destinations, so the expected order is parse, then match, then
 * receive.
 */
#include "wire.h"

#include <algorithm>
#include <cstring>

namespace mrv::kit {

std::size_t tysize(std::uint8_t T) {
  // The byte is cast without a check, so any value outside the five types falls past the switch to
  // 0, which parse refuses.
  switch (static_cast<Ty>(T)) {
    case Ty::Int:
    case Ty::IntArr:
    case Ty::LogArr:
      return 4;
    case Ty::Real:
    case Ty::RealArr:
      return 8;
  }
  return 0;
}

namespace {

template <class T>
void put(std::string& S, T V) {
  S.append(reinterpret_cast<const char*>(&V), sizeof V);
}

template <class T>
bool get(std::string_view& S, T& V) {
  // On short input neither S nor V changes, so a caller can stop without a partial read.
  if (S.size() < sizeof V) return false;
  std::memcpy(&V, S.data(), sizeof V);
  S.remove_prefix(sizeof V);
  return true;
}

bool isarr(std::uint8_t T) { return T == 3 || T == 4 || T == 5; }

}  // namespace

void encparts(std::string_view Name, const Field* F, std::size_t NF, bool Template, std::string& Own,
              std::vector<std::string_view>& Parts) {
  // An array's data is a piece of its own; the pieces of Own are cut
  // when it is complete.
  Own.clear();
  // 14 bytes per field covers the largest header plus inline value: type 1, formal 1, count 4 and
  // an 8-byte real.
  Own.reserve(4 + Name.size() + 14 * NF);
  // A cut keeps an offset, not a pointer, because later appends may reallocate Own; the views into
  // Own are taken only once it is complete.
  struct Cut {
    std::size_t own;  // Own's length before the array
    const char* data;
    std::size_t bytes;
  };
  std::vector<Cut> cuts;
  put(Own, static_cast<std::uint16_t>(Name.size()));
  Own.append(Name);
  put(Own, static_cast<std::uint16_t>(NF));
  for (std::size_t i = 0; i < NF; ++i) {
    const Field& f = F[i];
    // In a tuple a formal field is sent as actual, carrying the value currently at its
    // destination.
    bool formal = Template && f.formal;
    put(Own, static_cast<std::uint8_t>(f.ty));
    put(Own, static_cast<std::uint8_t>(formal ? 1 : 0));
    switch (f.ty) {
      case Ty::Int:
        // Scalars always carry count 1, even when formal and no value follows, because parse
        // requires it.
        put(Own, int4{1});
        if (!formal) put(Own, f.formal ? *static_cast<const int4*>(f.dst) : f.iv);
        break;
      case Ty::Real:
        put(Own, int4{1});
        if (!formal) put(Own, f.formal ? *static_cast<const real8*>(f.dst) : f.rv);
        break;
      default: {
        const void* from = f.formal ? f.dst : f.src;
        int4 n = std::max(f.n, int4{0});
        put(Own, formal ? int4{0} : n);
        // For name "A" with I(7) then IA(a, 2), Own holds 5 header bytes, 10 for the int and 6 for
        // the array header, so the cut sits at 21 and the 8 array bytes follow Own[0, 21).
        if (!formal && n > 0)
          cuts.push_back({Own.size(), static_cast<const char*>(from),
                          static_cast<std::size_t>(n) * tysize(static_cast<std::uint8_t>(f.ty))});
      }
    }
  }
  Parts.clear();
  std::size_t at = 0;
  for (const Cut& c : cuts) {
    // Empty stretches of Own are skipped, and only arrays with data are cut, so Parts never holds
    // an empty piece.
    if (c.own > at) Parts.emplace_back(Own.data() + at, c.own - at);
    Parts.emplace_back(c.data, c.bytes);
    at = c.own;
  }
  if (Own.size() > at) Parts.emplace_back(Own.data() + at, Own.size() - at);
}

std::string encode(std::string_view Name, const Field* F, std::size_t NF, bool Template) {
  std::string own, s;
  std::vector<std::string_view> parts;
  encparts(Name, F, NF, Template, own, parts);
  std::size_t bytes = 0;
  for (std::string_view p : parts) bytes += p.size();
  s.reserve(bytes);
  for (std::string_view p : parts) s.append(p);
  return s;
}

bool parse(std::string_view B, TupleView& V) {
  std::uint16_t ln = 0, nf = 0;
  // The name and data views point into B, so V is valid only while those bytes live.
  if (!get(B, ln) || B.size() < ln) return false;
  V.name = B.substr(0, ln);
  B.remove_prefix(ln);
  if (!get(B, nf)) return false;
  // Every field is reset, so nothing from an earlier parse remains; on failure V is left partly
  // filled.
  V.f.assign(nf, {});
  for (FieldView& f : V.f) {
    std::uint8_t formal = 0;
    if (!get(B, f.ty) || !get(B, formal) || !get(B, f.n)) return false;
    std::size_t size = tysize(f.ty);
    if (size == 0 || formal > 1 || f.n < 0) return false;
    // Scalars must have count exactly 1, while arrays may have any count including 0.
    if (!isarr(f.ty) && f.n != 1) return false;
    f.formal = formal == 1;
    if (f.formal) continue;
    std::size_t bytes = size * static_cast<std::size_t>(f.n);
    if (B.size() < bytes) return false;
    f.data = B.data();
    B.remove_prefix(bytes);
  }
  // Trailing bytes make the input malformed.
  return B.empty();
}

std::string_view tname(std::string_view B) {
  std::uint16_t ln = 0;
  // Only the length prefix is checked, so a tuple with truncated fields still yields its name.
  if (!get(B, ln) || B.size() < ln) return {};
  return B.substr(0, ln);
}

bool match(const TupleView& T, const TupleView& P) {
  if (T.name != P.name || T.f.size() != P.f.size()) return false;
  for (std::size_t i = 0; i < T.f.size(); ++i) {
    const FieldView& t = T.f[i];
    const FieldView& p = P.f[i];
    if (t.ty != p.ty) return false;
    // Only the template's formal flag lets a field pass on type alone.
    if (p.formal) continue;
    if (t.n != p.n) return false;
    // The comparison is bytewise, so reals are equal only when their bits are: 0.0 and -0.0
    // differ.
    if (t.n > 0 && std::memcmp(t.data, p.data, t.n * tysize(t.ty)) != 0) return false;
  }
  return true;
}

void receive(const TupleView& T, const Field* F, std::size_t NF) {
  for (std::size_t i = 0; i < NF && i < T.f.size(); ++i) {
    const Field& f = F[i];
    const FieldView& t = T.f[i];
    if (!f.formal || t.data == nullptr) continue;
    std::size_t size = tysize(t.ty);
    // The copy size comes from the tuple's type, so this relies on match having already made the
    // types equal.
    if (f.ty == Ty::Int || f.ty == Ty::Real) {
      std::memcpy(f.dst, t.data, size);
      continue;
    }
    // With 5 elements and room 3, three are stored and got becomes 5.
    int4 n = std::min(t.n, std::max(f.n, int4{0}));
    if (n > 0) std::memcpy(f.dst, t.data, n * size);
    if (f.got) *f.got = t.n;
  }
}

}  // namespace mrv::kit
