// The debug prints of link 1014's phases: per-degree blocks and triangles
// of a scratch file, each under its title.
#pragma once

#include "morvane/records.h"

namespace mrv {

// NDOF Rows x Cols blocks from the start of file F under Title (nothing
// more when one does not fit into X).
void prblocks(const char* Title, int F, long Rows, long Cols, long NDOF, real8* X, long MDV);
// NDOF lower triangles of order N from the start of file F under Title,
// each with its degree (nothing more when one does not fit into X).
void prtris(const char* Title, int F, int4 N, long NDOF, real8* X, long MDV);

// The line that says the response equations' products come from NForm
// forms of the integrals held in memory, Words words in all, and the stamp
// after their fill.
void prforms(int NForm, long Words);

// Why the response equations' products recompute the integrals instead of
// taking NForm forms of Need words from memory: the direct build asked for
// (IOp(1014/20)), the equations of nuclear degrees, or (Fit) forms that
// may not serve the products' processes (prnetuse) or do not fit beside
// Reserve words in the Have words left, with the Memory= that would hold
// them.
enum class NoForms { Asked, Nuclear, Fit };
void prnoforms(NoForms Why, int NForm, long Need, long Reserve, long Have);

}  // namespace mrv
