// The NDO integrals of util/ndo against an independent semi-empirical
// program, MolDS 0.3.1 (run locally; the tests freeze its printed energies).
//
// MolDS converts its electronvolt parameters with 1 eV = 0.03674903
// hartree, while the suite uses the conversion factor of each method
// (27.21 eV a hartree for CNDO/2 and INDO/2, 27.2113862... from the
// physical constants for ZINDO/S).  The energy is not a simple
// multiple of that factor, so the comparison is made here, below the job
// level: the core Hamiltonian, gamma and two-electron integrals of util/ndo
// built with MolDS's factor, and a plain closed-shell Roothaan iteration
// (the basis is orthonormal) written here, give the total energy that
// MolDS prints as "Electronic energy(SCF)" (which includes the core
// repulsion), in eV with seven digits.  The jobs then check the road from
// the same integrals through link 502 (tests/jobs/ndo_test.cpp).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "util/linalg/linalg.h"
#include "util/ndo/ndocor.h"
#include "util/ndo/ndogen.h"
#include "util/ndo/ndopar.h"

namespace mrv {
namespace {

// MolDS's electronvolt.
constexpr double MoldsEv = 0.03674903;

struct Atom {
  int4 z;
  double x, y, z_;
};

// The closed-shell SCF energy (hartree, with the core repulsion) of method
// m for the molecule, with EvHar electronvolts a hartree.
double scfref(int4 m, const std::vector<Atom>& mol, double EvHar) {
  const int4 na = static_cast<int4>(mol.size());
  std::vector<int4> ian;
  std::vector<double> c;
  int4 ne = 0;
  for (const Atom& a : mol) {
    ian.push_back(a.z);
    c.insert(c.end(), {a.x, a.y, a.z_});
    ne += ndocrq(a.z);
  }
  NDOMap map;
  std::string why;
  EXPECT_TRUE(zdomap(m, na, ian.data(), map, why)) << why;
  const int4 n = map.NBZDO, nocc = ne / 2;
  std::vector<double> g(na * (na + 1) / 2), h(n * (n + 1) / 2);
  ndogam(m, na, ian.data(), c.data(), EvHar, g.data());
  if (m == NDOZinS)
    filzcr(m, na, ian.data(), c.data(), map, g.data(), nullptr, nullptr, EvHar, 1.267, 0.585, h.data());
  else
    zdocor(m, na, ian.data(), c.data(), map, g.data(), EvHar, h.data());
  // All (ij|kl) as a dense array, each generated integral put in its eight
  // places.
  std::vector<double> eri(static_cast<std::size_t>(n) * n * n * n, 0.0);
  auto at = [&](int i, int j, int k, int l) -> double& { return eri[((i * n + j) * n + k) * n + l]; };
  const NDOPut put = [&](int4 i, int4 j, int4 k, int4 l, real8 v) {
    --i, --j, --k, --l;
    for (auto [a, b, cc, d] :
         {std::array{i, j, k, l}, std::array{j, i, k, l}, std::array{i, j, l, k}, std::array{j, i, l, k},
          std::array{k, l, i, j}, std::array{l, k, i, j}, std::array{k, l, j, i}, std::array{l, k, j, i}})
      at(a, b, cc, d) = v;
  };
  ndo2c(na, map, g.data(), nullptr, nullptr, put);
  for (int4 a = 0; a < na; ++a) {
    const NDOPar& p = *ndopar(m, ian[a]);
    const double f0 = g[(a + 1) * (a + 2) / 2 - 1], sc[8] = {p.F2pp, p.G1sp, 0, 0, 0, 0, 0, 0};
    if (m == NDOZinS)
      zdo1c(map.First[a], ian[a], f0, 0.0, 0.0, sc, put);
    else
      ndo1c(map.First[a], map.Last[a], f0, p.G1sp, p.F2pp, put);
  }
  auto hh = [&](int i, int j) { return i >= j ? h[i * (i + 1) / 2 + j] : h[j * (j + 1) / 2 + i]; };
  std::vector<double> p(n * n, 0.0), f(n * (n + 1) / 2), v(n * n), e(n);
  double eold = 0.0, eel = 0.0;
  for (int it = 0; it < 500; ++it) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        double s = hh(i, j);
        for (int k = 0; k < n; ++k)
          for (int l = 0; l < n; ++l) s += p[k * n + l] * (at(i, j, k, l) - 0.5 * at(i, k, j, l));
        f[i * (i + 1) / 2 + j] = s;
      }
    eel = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        eel += 0.5 * p[i * n + j] * (hh(i, j) + f[i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i]);
    if (it > 2 && std::fabs(eel - eold) < 1e-13) break;
    eold = eel;
    diagd(f.data(), v.data(), e.data(), n, nullptr, nullptr, n, 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < nocc; ++k) s += 2.0 * v[k * n + i] * v[k * n + j];
        p[i * n + j] = 0.5 * (p[i * n + j] + s);  // damped: converges without oscillation
      }
  }
  return eel + zdonr(na, ian.data(), c.data());
}

// The molecules (bohr); MolDS read them in angstrom, x 0.5291772.
const std::vector<Atom> CH4 = {
    {6, 0, 0, 0}, {1, 1.19, 1.19, 1.19}, {1, -1.19, -1.19, 1.19}, {1, -1.19, 1.19, -1.19}, {1, 1.19, -1.19, -1.19}};
const std::vector<Atom> H2O = {
    {8, 0, 0, -0.124038860}, {1, 0, 1.431430901, 0.984293362}, {1, 0, -1.431430901, 0.984293362}};
const std::vector<Atom> NH3 = {
    {7, 0, 0, 0.13}, {1, 0, 1.77, -0.5}, {1, 1.532865, -0.885, -0.5}, {1, -1.532865, -0.885, -0.5}};
const std::vector<Atom> LiH = {{3, 0, 0, 0}, {1, 0, 0, 3.015}};
const std::vector<Atom> H2CO = {{6, 0, 0, 0}, {8, 0, 0, 2.28}, {1, 0, 1.77, -1.02}, {1, 0, -1.77, -1.02}};
const std::vector<Atom> C2H4 = {{6, 0, 0, 1.26},     {6, 0, 0, -1.26},    {1, 0, 1.75, 2.33},
                                {1, 0, -1.75, 2.33}, {1, 0, 1.75, -2.33}, {1, 0, -1.75, -2.33}};
const std::vector<Atom> H2 = {{1, 0, 0, 0}, {1, 0, 0, 1.4}};
const std::vector<Atom> H2S = {
    {16, 0, 0, 0}, {1, 0, 1.817862968615, 1.752426668177}, {1, 0, -1.817862968615, 1.752426668177}};
const std::vector<Atom> H2CS = {{6, 0, 0, 0}, {16, 0, 0, 3.05}, {1, 0, 1.75, -1.05}, {1, 0, -1.75, -1.05}};
const std::vector<Atom> CS2 = {{6, 0, 0, 0}, {16, 0, 0, 2.95}, {16, 0, 0, -2.95}};

struct Case {
  const char* name;
  int4 m;
  const std::vector<Atom>* mol;
  double ev;  // MolDS 0.3.1, "Electronic energy(SCF):", eV
  double tol = 1e-4;
};

// CNDO/2 and INDO/2 (THEORY cndo/2 or indo, SCF rms_density 1e-10).  Not
// here: INDO/2 molecules with oxygen, for which MolDS 0.3.1 takes G1 and F2
// of nitrogen (0.346029, 0.219055 hartree) instead of oxygen's published
// 0.434230 and 0.266415 (docs/ndo.md); with nitrogen's values put in, the
// integrals here give its H2O energy and orbital energies to every printed
// digit, so the difference is that table entry alone.
TEST(NdoRef, CndoAndIndoAgainstMolds) {
  const Case cases[] = {
      {"H2 CNDO/2", NDOCndo2, &H2, -40.12546},     {"CH4 CNDO/2", NDOCndo2, &CH4, -275.1781},
      {"H2O CNDO/2", NDOCndo2, &H2O, -540.6474},   {"NH3 CNDO/2", NDOCndo2, &NH3, -377.1300},
      {"LiH CNDO/2", NDOCndo2, &LiH, -29.59634},   {"H2CO CNDO/2", NDOCndo2, &H2CO, -729.9982},
      {"C2H4 CNDO/2", NDOCndo2, &C2H4, -464.3963}, {"H2 INDO/2", NDOIndo2, &H2, -40.12546},
      {"CH4 INDO/2", NDOIndo2, &CH4, -268.3056},   {"NH3 INDO/2", NDOIndo2, &NH3, -363.2223},
      {"LiH INDO/2", NDOIndo2, &LiH, -29.40765},   {"C2H4 INDO/2", NDOIndo2, &C2H4, -450.6204},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double e = scfref(k.m, *k.mol, 1.0 / MoldsEv) / MoldsEv;
    EXPECT_NEAR(e, k.ev, k.tol);
  }
}

// ZINDO/S (THEORY zindo/s, SCF rms_density 1e-10).  Formaldehyde and
// ethylene carry the sigma and pi weights 1.267 and 0.585 of the p-p
// overlaps: unweighted, their energies are 2.5 and 2.7 eV off.  (The
// twelve orbital energies of ethylene agree to MolDS's printed digits as
// well.)  Sulfur on s and p functions, as MolDS has it in ZINDO/S; H2CS
// and CS2 confirm the values that H2S alone determined (docs/ndo.md).
// MolDS turns cm^-1 into hartree with a factor about 3.5e-5 smaller than
// 1/219474.63; with sulfur's G1 and F2 scaled so, the three agree to its
// printed digits, with the true factor to 4e-4 eV: hence their tolerance.
TEST(NdoRef, ZindoSAgainstMolds) {
  const Case cases[] = {
      {"H2", NDOZinS, &H2, -28.88192},         {"CH4", NDOZinS, &CH4, -117.5100},
      {"H2O", NDOZinS, &H2O, -283.6541},       {"NH3", NDOZinS, &NH3, -180.8902},
      {"H2CO", NDOZinS, &H2CO, -314.0393},     {"C2H4", NDOZinS, &C2H4, -160.1141},
      {"H2S", NDOZinS, &H2S, -228.6201, 5e-4}, {"H2CS", NDOZinS, &H2CS, -274.0753, 5e-4},
      {"CS2", NDOZinS, &CS2, -415.7512, 5e-4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double e = scfref(k.m, *k.mol, 1.0 / MoldsEv) / MoldsEv;
    EXPECT_NEAR(e, k.ev, k.tol);
  }
}

}  // namespace
}  // namespace mrv
