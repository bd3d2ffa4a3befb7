/*
 * Reads the leading Len words of an internal file into a vector, and ends the link with a message
 * when the record is shorter.
 */
#include "util/rwf/rdneed.h"

#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

std::vector<real8> rdneed(int IFile, wlen Len, const std::string& Who, const std::string& What) {
  const wlen have = itqry(IFile);
  if (have < Len)
    mrverr(Who + ": the " + What + " (file " + std::to_string(IFile) + ") hold " + std::to_string(have) +
           " words, not " + std::to_string(Len) + ".");
  std::vector<real8> v(Len);
  if (Len > 0) fileio(2, -IFile, Len, v.data(), 0);
  return v;
}

}  // namespace mrv
