// Tuples as bytes: the form in which tuples and templates cross the
// transport and lie in the tuple server, and the matching rule.
//
// A tuple (or template) is
//   u16 name length, the name,
//   u16 field count, and per field:
//     u8 type, u8 formal (1: a received field, no data follows),
//     i32 element count, then count x element-size bytes when actual.
// Integers are in the byte order of the machine: the local transport never
// leaves it.
//
// A tuple matches a template when the names are equal, the field counts are
// equal, every field has the template's type, and every actual field of the
// template equals the tuple's field by count and bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/types.h"

namespace mrv::kit {

enum class Ty : std::uint8_t {
  Int = 1,      // one 4-byte integer
  Real = 2,     // one 8-byte real
  IntArr = 3,   // 4-byte integers
  LogArr = 4,   // 4-byte logicals (-1 true, 0 false)
  RealArr = 5,  // 8-byte reals
};
// Bytes of one element; 0 for a byte that is no type.
std::size_t tysize(std::uint8_t T);

// One field of a tuple or template as the caller gives it: an actual value
// (deposited, or matched by value) or a formal one (received).  An actual
// array is read from Src (N elements); a formal array is received into Dst,
// at most N elements, and *Got is set to the tuple's element count (which
// may be larger than N: the rest is not stored).
struct Field {
  Ty ty = Ty::Int;
  bool formal = false;
  int4 iv = 0;                // actual Int
  real8 rv = 0;               // actual Real
  const void* src = nullptr;  // actual array
  void* dst = nullptr;        // formal: where the value goes
  int4 n = 0;                 // actual array: elements; formal array: room
  int4* got = nullptr;        // formal array: elements received (may be null)
};

// Field makers: an actual integer, real or array, and their formal forms.
inline Field I(int4 V) { return {.ty = Ty::Int, .iv = V}; }
inline Field R(real8 V) { return {.ty = Ty::Real, .rv = V}; }
inline Field IA(const int4* A, int4 N) { return {.ty = Ty::IntArr, .src = A, .n = N}; }
inline Field LA(const int4* A, int4 N) { return {.ty = Ty::LogArr, .src = A, .n = N}; }
inline Field RA(const real8* A, int4 N) { return {.ty = Ty::RealArr, .src = A, .n = N}; }
inline Field fI(int4& V) { return {.ty = Ty::Int, .formal = true, .dst = &V}; }
inline Field fR(real8& V) { return {.ty = Ty::Real, .formal = true, .dst = &V}; }
inline Field fIA(int4* A, int4 Room, int4& Got) {
  return {.ty = Ty::IntArr, .formal = true, .dst = A, .n = Room, .got = &Got};
}
inline Field fLA(int4* A, int4 Room, int4& Got) {
  return {.ty = Ty::LogArr, .formal = true, .dst = A, .n = Room, .got = &Got};
}
inline Field fRA(real8* A, int4 Room, int4& Got) {
  return {.ty = Ty::RealArr, .formal = true, .dst = A, .n = Room, .got = &Got};
}

// Encodes a tuple (every field taken as actual) or a template (formal
// fields as formal).
std::string encode(std::string_view Name, const Field* F, std::size_t NF, bool Template);
// The same bytes as pieces, in order: the arrays' data are views of the
// caller's arrays (nothing of them is copied), the rest lies in Own, which
// must outlive the pieces.
void encparts(std::string_view Name, const Field* F, std::size_t NF, bool Template, std::string& Own,
              std::vector<std::string_view>& Parts);

// A decoded tuple or template; views into the bytes it was parsed from.
struct FieldView {
  std::uint8_t ty = 0;
  bool formal = false;
  int4 n = 0;
  const char* data = nullptr;  // null for a formal field
};
struct TupleView {
  std::string_view name;
  std::vector<FieldView> f;
};
// False when Bytes is not a well-formed tuple or template.
bool parse(std::string_view Bytes, TupleView& V);
// The name of a well-formed tuple or template (empty when malformed).
std::string_view tname(std::string_view Bytes);
bool match(const TupleView& Tuple, const TupleView& Templ);
// Stores the fields of a matched tuple into the formal fields of F.
void receive(const TupleView& Tuple, const Field* F, std::size_t NF);

}  // namespace mrv::kit
