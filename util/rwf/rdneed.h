// The first Len words of an internal file that a step needs, checked.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The first Len words of IFile; a shorter (or absent) file ends the link
// with "<Who>: the <What> (file n) hold m words, not Len.".
std::vector<real8> rdneed(int IFile, wlen Len, const std::string& Who, const std::string& What);

}  // namespace mrv
