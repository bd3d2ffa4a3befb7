/*
 * Stores one debug level: ffset writes it, ffdebug reads it.
 */
#include "ffset.h"

namespace mrv {

namespace {
int level = 0;
}

void ffset(int Level) { level = Level; }
int ffdebug() { return level; }

}  // namespace mrv
