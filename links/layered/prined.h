// The print of the layered model's electric properties.
#pragma once

#include <string>

#include "morvane/types.h"

namespace mrv {

// The dipole, polarizability and first hyperpolarizability that the
// property record P (record 619, N3 = 3 NAtoms) holds by its flags, then the
// dipole in Debye.  The dipole and the polarizability stand as a single
// job's (util/print/elprop.h), "of the layered model"; the
// hyperpolarizability, which no level computes in this build, on lines of
// its own (" ONIOM: HyperPolar    =", three values a line).  Words 2-4 of P
// are scaled to Debye in place (P is the caller's copy).  Returns the text
// printed.
std::string prined(real8* P, long N3);

}  // namespace mrv
