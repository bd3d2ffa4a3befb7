// The integer and real types of the suite.
//
// Stored records use 4-byte integers and 8-byte reals; lengths and
// positions on the job files and in the working memory are counted in
// 8-byte words and can exceed 2**31.
#pragma once

#include <cstdint>

namespace mrv {

using int4 = std::int32_t;
using real8 = double;
using wlen = std::int64_t;  // a length or position in words

}  // namespace mrv
