/*
 * Writes the SCF's orbital energies as labelled rows, then the HOMO, the LUMO and their gap.
 * orbeps chooses the sets and the range of each row, and row lays them out.
 */
#include "orbeps.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mrv {

namespace {

// Hartree in electronvolts (CODATA 2018).
constexpr real8 HartreeEV = 27.211386245988;

// One labelled row of energies, eight to a line, the later lines indented.
void row(std::FILE* Out, const char* Label, const real8* E, const std::string* L, int4 From, int4 To) {
  // The label fills its field only on the first line, so ten energies take two lines.
  for (int4 i = From; i < To; i += 8) {
    std::fprintf(Out, " %-14s", i == From ? Label : "");
    for (int4 k = i; k < std::min(To, i + 8); ++k) {
      if (L) std::fprintf(Out, " %5s", L[k].c_str());
      std::fprintf(Out, " %10.5f", E[k]);
    }
    std::fputc('\n', Out);
  }
}

}  // namespace

void orbeps(std::FILE* Out, bool Two, int4 NAE, int4 NBE, int4 NOrb, const real8* E,
            const std::vector<std::string>& Labels, int4 MaxVir) {
  if (NOrb <= 0) return;
  // Labels are used only if there is one for every orbital of every set; otherwise none are
  // printed.
  const std::string* lab = Labels.size() >= static_cast<std::size_t>(NOrb) * (Two ? 2 : 1) ? Labels.data() : nullptr;
  // The virtual orbitals of one set from NOcc on: the lowest MaxVir.
  auto virt = [&](const char* Label, const real8* S, const std::string* L, int4 NOcc) {
    row(Out, Label, S, L, NOcc, std::min(NOrb, NOcc + MaxVir));
  };
  // The heading tests the set with fewer occupied orbitals: NOrb 20, 10 occupied and MaxVir 8
  // gives 10 > 8.
  if (NOrb - std::min(NAE, NBE) > MaxVir)
    std::fprintf(Out, " Orbital energies (hartree), the lowest %d virtual ones of a set (Print=2 prints all):\n",
                 MaxVir);
  else
    std::fputs(" Orbital energies (hartree):\n", Out);
  // If no orbital is occupied, or none is virtual, a sentinel stays, and the gap line is skipped.
  real8 homo = -HUGE_VAL, lumo = HUGE_VAL;
  if (!Two) {
    const int4 nd = std::min(NBE, NAE), ns = std::max(NAE, NBE);
    row(Out, nd == ns ? "occupied" : "doubly occ.", E, lab, 0, nd);
    if (ns > nd) row(Out, "singly occ.", E, lab, nd, ns);
    virt("virtual", E, lab, ns);
    if (ns > 0) homo = E[ns - 1];
    if (ns < NOrb) lumo = E[ns];
  } else {
    // The beta energies and labels follow the NOrb alpha ones.
    const real8* eb = E + NOrb;
    const std::string* lb = lab ? lab + NOrb : nullptr;
    row(Out, "alpha occ.", E, lab, 0, NAE);
    virt("alpha virt.", E, lab, NAE);
    row(Out, "beta occ.", eb, lb, 0, NBE);
    virt("beta virt.", eb, lb, NBE);
    if (NAE > 0) homo = E[NAE - 1];
    if (NBE > 0) homo = std::max(homo, eb[NBE - 1]);
    if (NAE < NOrb) lumo = E[NAE];
    if (NBE < NOrb) lumo = std::min(lumo, eb[NBE]);
  }
  if (homo == -HUGE_VAL || lumo == HUGE_VAL) return;
  std::fprintf(Out, " HOMO %.5f, LUMO %.5f hartree: gap %.5f hartree (%.3f eV).\n", homo, lumo, lumo - homo,
               (lumo - homo) * HartreeEV);
}

}  // namespace mrv
