// Driver of link 502, the SCF.
#pragma once

#include <string>
#include <vector>

#include "cycopn.h"
#include "morvane/records.h"
#include "util/rwf/route.h"

namespace mrv {

// The driver of link 502: drum, all the working memory from X for SCFDrv,
// chainx.
void UHFOpn(real8* X);

// The SCF of the job step on the MDV words of X: decodes the link's
// options (scfopt), adjusts them to the molecule, lays out the work array,
// prepares the records, runs the SCF cycle and forms the results (UHFRes).
// Returns when the route goes on; a convergence failure (unless IOp(13) is 1) and
// every refused request end the link.  IStoF, when not 0, asks for storage
// method IStoF (1, 3 or 4) whatever the options say; the square form (4),
// which a direct SCF never chooses, is then kept all the same.  For the
// tests that compare whole SCF runs over the Fock builders.
void SCFDrv(real8* X, long MDV, int4 IStoF = 0);

// Orbital symmetry for the cycle: the guess orbitals (524, 526 and the
// energies of 522) symmetrised (absymo) and put in blocks of the
// representations into a scratch file (A.IRwSOC), with the orbitals and the
// occupied ones of each block (A.NOrbBk, A.NOccA, A.NOccB).  Nothing is
// used, and a line says why, when the guess orbitals do not all belong to
// a representation or fill part of a degenerate set; nothing either for a
// molecule without symmetry to use.
void getsoc(const SCFOpt& O, CycArg& A);

// The results of the SCF (from the options O, the cycle's A and the
// records it left; Label the method of the " SCF Done:" line):
// total and spin densities (532, 534), <S**2>, the virial ratio, the
// " SCF Done:" lines, the energy record 501, the unshifted orbital energies
// (522), the energy-weighted density (571), the checkpoint copies, the
// orbital window of the correlated links (545, 547-549) when asked; then the
// convergence-failure rule (job switch 5) and, after a correction of an
// unstable wavefunction (switch 8, set by link 918; cleared here), the
// rule that the SCF ends more than CorTol below the energy the unstable
// wavefunction had (501 as found), or, within CorTol, on occupied
// orbitals turned away from those the correction started from (1564):
// an SCF that went back to it has the correction tried again with a
// larger rotation, or ends the job when the retries are spent (corend,
// util/scf/stbcor.h).  Returns when the job goes on.
// Ndo, the name of an NDO method ("CNDO/2"), names the method in the log's
// " SCF Done:" line (Label's letters and the name; the formatted checkpoint
// file keeps Label) and leaves out the virial ratio and the kinetic and
// potential energies, which the NDO methods' valence-only Hamiltonian does
// not define.
constexpr real8 CorTol = 1.0e-6;
void UHFRes(const SCFOpt& O, const CycArg& A, const std::string& Label, const std::string& Ndo = "");
// The lines that end an SCF that did not converge, before its error end:
// what may bring it to convergence, in route keywords, from the options
// the cycle ran with (O as the driver adjusted it).
std::string cnvadv(const SCFOpt& O);

// The second line of the formatted checkpoint file for the SCF of entry
// Current (from 1) of the job step's Route, Label its method ("RHF",
// "UB3LYP"): the job type ("SP"; "Force" when link 716 follows, "Freq"
// when it prints complete force constants, "IRC" on a reaction path), the
// method and the basis set of the last basis step before it ("ZDO" for the
// NDO methods, which have none), as A10, A30, A30 and two blanks.
std::string fchhed(const std::vector<RouteEntry>& Route, int Current, const std::string& Label);

}  // namespace mrv
