// The orbital energies and the HOMO-LUMO gap of the SCF's results.
#include "orbeps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mrv {
namespace {

std::string print(bool Two, int4 NAE, int4 NBE, const std::vector<real8>& E, const std::vector<std::string>& L = {},
                  int4 MaxVir = MaxVirEps) {
  std::FILE* f = std::tmpfile();
  orbeps(f, Two, NAE, NBE, static_cast<int4>(Two ? E.size() / 2 : E.size()), E.data(), L, MaxVir);
  std::string out(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  out.resize(std::fread(out.data(), 1, out.size(), f));
  std::fclose(f);
  return out;
}

// The sets and their rows, the HOMO and LUMO taken across both spins of
// UHF, and the virtual orbitals cut at MaxVirEps with their count.
TEST(OrbEps, SetsRowsAndTheGap) {
  // Water HF/6-31G*, the five occupied and the two lowest virtual
  // energies of Psi4 1.3.2 (examples/water.com's Z-matrix, basis 6-31G*,
  // puream false, scf_type pk, e_ and d_convergence 1e-10, symmetry c1;
  // wfn.epsilon_a()).
  EXPECT_EQ(
      print(false, 5, 5, {-20.56093211, -1.340372, -0.70537476, -0.57053491, -0.49772081, 0.21014662, 0.30341196}),
      " Orbital energies (hartree):\n"
      " occupied        -20.56093   -1.34037   -0.70537   -0.57053   -0.49772\n"
      " virtual           0.21015    0.30341\n"
      " HOMO -0.49772, LUMO 0.21015 hartree: gap 0.70787 hartree (19.262 eV).\n");
  // A restricted open shell: doubly and singly occupied orbitals of one set.
  EXPECT_EQ(print(false, 3, 1, {-1.0, -0.5, -0.4, 0.1}),
            " Orbital energies (hartree):\n"
            " doubly occ.      -1.00000\n"
            " singly occ.      -0.50000   -0.40000\n"
            " virtual           0.10000\n"
            " HOMO -0.40000, LUMO 0.10000 hartree: gap 0.50000 hartree (13.606 eV).\n");
  // UHF: the beta HOMO above the alpha one, the alpha LUMO below the beta.
  EXPECT_EQ(print(true, 2, 1, {-1.0, -0.6, 0.2, -0.9, 0.1, 0.3}),
            " Orbital energies (hartree):\n"
            " alpha occ.       -1.00000   -0.60000\n"
            " alpha virt.       0.20000\n"
            " beta occ.        -0.90000\n"
            " beta virt.        0.10000    0.30000\n"
            " HOMO -0.60000, LUMO 0.10000 hartree: gap 0.70000 hartree (19.048 eV).\n");
  // Many orbitals: the occupied ones eight to a line, the lowest
  // MaxVirEps virtual ones, and the heading says so.
  std::vector<real8> e(20);
  for (int k = 0; k < 20; ++k) e[k] = 0.1 * (k - 10);
  EXPECT_EQ(print(false, 10, 10, e),
            " Orbital energies (hartree), the lowest 8 virtual ones of a set (Print=2 prints all):\n"
            " occupied         -1.00000   -0.90000   -0.80000   -0.70000   -0.60000   -0.50000   -0.40000   -0.30000\n"
            "                  -0.20000   -0.10000\n"
            " virtual           0.00000    0.10000    0.20000    0.30000    0.40000    0.50000    0.60000    0.70000\n"
            " HOMO -0.10000, LUMO 0.00000 hartree: gap 0.10000 hartree (2.721 eV).\n");
  // Print=2 asks for every virtual orbital: all of them, and the heading
  // no longer speaks of a cut.
  EXPECT_EQ(print(false, 10, 10, e, {}, 20),
            " Orbital energies (hartree):\n"
            " occupied         -1.00000   -0.90000   -0.80000   -0.70000   -0.60000   -0.50000   -0.40000   -0.30000\n"
            "                  -0.20000   -0.10000\n"
            " virtual           0.00000    0.10000    0.20000    0.30000    0.40000    0.50000    0.60000    0.70000\n"
            "                   0.80000    0.90000\n"
            " HOMO -0.10000, LUMO 0.00000 hartree: gap 0.10000 hartree (2.721 eV).\n");
  // No virtual orbital: no gap.
  EXPECT_EQ(print(false, 2, 2, {-1.0, -0.5}).find("HOMO"), std::string::npos);
}

// Symmetry labels, when the SCF has them, stand before each energy.
TEST(OrbEps, LabelsBeforeTheEnergies) {
  EXPECT_NE(print(false, 1, 1, {-0.5, 0.2}, {"A1", "B2"})
                .find(" occupied          A1   -0.50000\n virtual           B2    0.20000\n"),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
