// The end of a link that finds no basis set on the read-write file.
#pragma once

namespace mrv {

// Ends the link with the message for a read-write file that holds no basis
// set (or no count of its functions): the links that read the molecule and
// the basis set did not run before this one, as on a road of links given
// with Links= that leaves them out, or the file is damaged.
[[noreturn]] void nobasis();

}  // namespace mrv
