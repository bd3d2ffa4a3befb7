// Set-up of the free-format input reader.
#pragma once

namespace mrv {

// Sets the free-format reader's debug level (IOp(34) of the link); the
// reader asks ffdebug() for it.
void ffset(int Level);
int ffdebug();

}  // namespace mrv
