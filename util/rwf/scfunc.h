// Results that rest on an SCF that did not converge.
//
// Link 502 sets switch 5 when its SCF stops without converging (the cycle
// limit, or a final iteration that diverged) and clears it when an SCF
// converges; the job goes on after such an SCF only under IOp(502/13=1).
// It then also sets switch 9, which stays set to the end of the job step:
// whatever a later link prints from that SCF's orbitals is marked where it
// is printed (uncflag), the step's end says so again and the job ends with
// exit status 2 (runtime/chain.cpp, frontend/morvane.cpp).
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// The exit status of a job step (and of the whole job) that ran to its end
// on results of an SCF that did not converge.
constexpr int UncStatus = 2;

// Switch 5: the last SCF of the job step did not converge.
bool scfunc();
// Switch 9: an SCF of this job step did not converge and the job went on.
bool stepunc();
// Sets switch 9 (link 502, when it goes on after a failed SCF).
void setunc();
// The line that marks a result: What, a singular subject ("this
// gradient"), rests on an SCF that did not converge; with Plural, What
// names several ("the force constants above") and the line says "rest"
// and "they are not results".
std::string uncmsg(std::string_view What, bool Plural = false);
// Prints uncmsg(What, Plural) when switch 5 is set (the result rests on
// the last SCF); true when it did.
bool uncflag(std::string_view What, bool Plural = false);
// The same, when switch 9 is set (the result rests on every SCF of the step:
// the points of a path, the layers of a model).
bool uncstep(std::string_view What, bool Plural = false);

}  // namespace mrv
