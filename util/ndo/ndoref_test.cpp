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
// the same integrals through link 502 (tests/jobs/ndo/ndo_test.cpp).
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

// A closed-shell SCF: the energy (hartree, with the core repulsion) and
// the orbital energies (hartree, ascending).
struct Scf {
  double e = 0.0;
  std::vector<double> eps;
};

// The closed-shell SCF of method m for the molecule (bohr, charge Charge)
// with EvHar electronvolts a hartree.  CoulExch keeps of the one-centre
// integrals only the Coulomb (mu mu|nu nu) and exchange (mu nu|mu nu) ones,
// as some programs do.  UpShift (hartree) is added to the p levels of the
// core Hamiltonian of every atom of atomic number UpZ.
Scf scfrun(int4 m, const std::vector<Atom>& mol, double EvHar, int4 Charge = 0, bool CoulExch = false, int4 UpZ = 0,
           double UpShift = 0.0) {
  const int4 na = static_cast<int4>(mol.size());
  std::vector<int4> ian;
  std::vector<double> c;
  int4 ne = -Charge;
  for (const Atom& a : mol) {
    ian.push_back(a.z);
    c.insert(c.end(), {a.x, a.y, a.z_});
    ne += ndocrq(a.z);
  }
  NDOMap map;
  std::string why;
  EXPECT_TRUE(zdomap(m, na, ian.data(), map, why)) << why;
  const int4 n = map.NBZDO, nocc = ne / 2;
  std::vector<double> g(na * (na + 1) / 2), gsd(na * na), gdd(na * (na + 1) / 2), h(n * (n + 1) / 2);
  ndogam(m, na, ian.data(), c.data(), EvHar, g.data(), gsd.data(), gdd.data());
  if (m == NDOZinS)
    filzcr(m, na, ian.data(), c.data(), map, g.data(), gsd.data(), gdd.data(), EvHar, 1.267, 0.585, h.data());
  else
    zdocor(m, na, ian.data(), c.data(), map, g.data(), EvHar, h.data());
  for (int4 a = 0; a < na; ++a)
    if (ian[a] == UpZ)
      for (int4 mu = map.First[a]; mu < map.First[a] + 3; ++mu) h[mu * (mu + 1) / 2 + mu] += UpShift;
  // All (ij|kl) as a dense array, each generated integral put in its eight
  // places; then the nonzero ones as a list for the Fock matrix.
  std::vector<double> eri(static_cast<std::size_t>(n) * n * n * n, 0.0);
  auto at = [&](int i, int j, int k, int l) -> double& { return eri[((i * n + j) * n + k) * n + l]; };
  const NDOPut put = [&](int4 i, int4 j, int4 k, int4 l, real8 v) {
    --i, --j, --k, --l;
    if (CoulExch && !(i == j && k == l) && !(i == k && j == l) && !(i == l && j == k)) return;
    for (auto [a, b, cc, d] :
         {std::array{i, j, k, l}, std::array{j, i, k, l}, std::array{i, j, l, k}, std::array{j, i, l, k},
          std::array{k, l, i, j}, std::array{l, k, i, j}, std::array{k, l, j, i}, std::array{l, k, j, i}})
      at(a, b, cc, d) = v;
  };
  ndo2c(na, map, g.data(), gsd.data(), gdd.data(), put);
  for (int4 a = 0; a < na; ++a) {
    const NDOPar& p = *ndopar(m, ian[a]);
    const double f0 = g[(a + 1) * (a + 2) / 2 - 1];
    double sc[8];
    zdosc(p, EvHar, sc);
    if (m == NDOZinS)
      zdo1c(map.First[a], ian[a], f0, gsd[a * na + a], gdd[(a + 1) * (a + 2) / 2 - 1], sc, put);
    else
      ndo1c(map.First[a], map.Last[a], f0, p.G1sp, p.F2pp, put);
  }
  struct Int {
    int i, j, k, l;
    double v;
  };
  std::vector<Int> ints;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l)
          if (at(i, j, k, l) != 0.0) ints.push_back({i, j, k, l, at(i, j, k, l)});
  auto hh = [&](int i, int j) { return i >= j ? h[i * (i + 1) / 2 + j] : h[j * (j + 1) / 2 + i]; };
  std::vector<double> p(n * n, 0.0), f(n * n), fp(n * (n + 1) / 2), v(n * n), e(n);
  double eold = 0.0, eel = 0.0;
  bool conv = false;
  for (int it = 0; it < 2000 && !conv; ++it) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) f[i * n + j] = hh(i, j);
    for (const Int& x : ints) {
      f[x.i * n + x.j] += p[x.k * n + x.l] * x.v;
      f[x.i * n + x.k] -= 0.5 * p[x.j * n + x.l] * x.v;
    }
    eel = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) eel += 0.5 * p[i * n + j] * (hh(i, j) + f[i * n + j]);
    conv = it > 2 && std::fabs(eel - eold) < 1e-13;
    eold = eel;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) fp[i * (i + 1) / 2 + j] = f[i * n + j];
    diagd(fp.data(), v.data(), e.data(), n, nullptr, nullptr, n, 0);
    if (conv) break;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < nocc; ++k) s += 2.0 * v[k * n + i] * v[k * n + j];
        p[i * n + j] = 0.5 * (p[i * n + j] + s);  // damped: converges without oscillation
      }
  }
  EXPECT_TRUE(conv);
  return {eel + zdonr(na, ian.data(), c.data()), e};
}

double scfref(int4 m, const std::vector<Atom>& mol, double EvHar) { return scfrun(m, mol, EvHar).e; }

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

// Molecules of a metal M at the origin and ligands L at distance D
// (angstrom): linear L-M-L along z, trigonal planar with a ligand on x,
// square planar and octahedral on the axes, and tetrahedral on
// alternate corners of a cube.
std::vector<Atom> linear(int4 M, int4 L, double D) { return {{M, 0, 0, 0}, {L, 0, 0, D}, {L, 0, 0, -D}}; }
std::vector<Atom> trigonal(int4 M, int4 L, double D) {
  const double s = D * std::sqrt(3.0) / 2;
  return {{M, 0, 0, 0}, {L, D, 0, 0}, {L, -D / 2, s, 0}, {L, -D / 2, -s, 0}};
}
std::vector<Atom> square(int4 M, int4 L, double D) {
  return {{M, 0, 0, 0}, {L, D, 0, 0}, {L, -D, 0, 0}, {L, 0, D, 0}, {L, 0, -D, 0}};
}
std::vector<Atom> octahedron(int4 M, int4 L, double D) {
  return {{M, 0, 0, 0}, {L, D, 0, 0}, {L, -D, 0, 0}, {L, 0, D, 0}, {L, 0, -D, 0}, {L, 0, 0, D}, {L, 0, 0, -D}};
}
std::vector<Atom> tetrahedron(int4 M, int4 L, double D) {
  const double a = D / std::sqrt(3.0);
  return {{M, 0, 0, 0}, {L, a, a, a}, {L, -a, -a, a}, {L, -a, a, -a}, {L, a, -a, -a}};
}

// ZINDO/S of every element in the electronvolt table (all but H, C, N, O,
// S) against an independent program:
// MOPAC 22.0.6 (its INDO, the Debian package, run locally), which carries
// the same parameter table.  Its input, per molecule: the keyword line
// "INDO 1SCF CHARGE=<charge> SCFCRT=1.D-12 DENSITY FOCK 1ELECTRON" (the
// last three print the matrices, which were compared as well), a title
// line, a blank line, then one line "<element> x 0 y 0 z 0" per atom with
// the coordinates below (angstrom; those the shape helpers compute were given
// to six decimals).  The frozen numbers are all its
// orbital energies (eV, five decimals, ascending).  Its default SCF
// criterion leaves the orbital energies 1e-3 eV from convergence, hence
// SCFCRT.  The molecules are closed shells, each element of the table in
// one of them at least (with H, F or Cl, which both programs share): the
// 3d metals, then Li, Be, B, Na, Al, Si, P, K, Ca, Br, the 4d metals, I
// and Au, whose 5s5p and 6s6p5d Slater functions the program carries as
// well.
//
// That program keeps of the one-centre integrals only the Coulomb (mu mu|
// nu nu) and exchange (mu nu|mu nu) ones; the others of the table (such as
// (px dz2|px dx2-y2)), which make the energy independent of the
// orientation of the molecule, it leaves out.  With them left out here too,
// the integrals of util/ndo give all its orbital energies to the printed
// digits (3e-5 eV); with the full table the orbital energies move by up to
// the bound given per molecule (up to 0.04 eV where the metal's d shell is
// partly filled in low symmetry or d0 in a trigonal or tetrahedral field,
// nothing in the octahedral, square and linear ones, nor without d
// functions).  Electronvolt and bohr are those of CODATA 2018, as in the
// suite.
TEST(NdoRef, ZindoSMetalsAgainstMopac) {
  struct MCase {
    const char* name;
    int4 charge;
    std::vector<Atom> mol;  // angstrom
    std::vector<double> eps;
    double full;  // bound on the difference with the full one-centre table (eV)
  } const cases[] = {
      {"ScCl3",
       0,
       trigonal(21, 17, 2.3),
       {-23.98076, -23.98076, -23.95804, -12.09792, -12.09792, -11.70318, -11.41196,
        -11.41196, -11.22280, -11.22279, -11.06059, -10.94707, -2.43541,  -1.37315,
        -1.37315,  -0.77720,  -0.77720,  -0.49275,  -0.09599,  1.45515,   1.45515},
       0.04},
      {"TiCl4",
       0,
       tetrahedron(22, 17, 2.179),
       {-25.02488, -24.71769, -24.71769, -24.71769, -12.88864, -12.88864, -12.88864, -12.70242, -12.70242,
        -12.30845, -12.18077, -12.18077, -12.18077, -11.67275, -11.67275, -11.67275, -2.66064,  -2.66064,
        -2.22291,  -2.22291,  -2.22291,  -2.10409,  0.77930,   0.77930,   0.77930},
       0.003},
      {"VCl4+",
       1,
       tetrahedron(23, 17, 2.1),
       {-30.29543, -29.79483, -29.79483, -29.79483, -18.20311, -18.20311, -18.20311, -17.99646, -17.99646,
        -17.33879, -17.31502, -17.31502, -17.31502, -16.72908, -16.72908, -16.72908, -8.77308,  -8.77308,
        -8.22599,  -8.22599,  -8.22599,  -7.03248,  -4.14095,  -4.14095,  -4.14095},
       0.02},
      {"CrCl4 2-",
       -2,
       tetrahedron(24, 17, 2.3),
       {-15.74501, -15.45537, -15.45537, -15.45537, -3.48619, -3.48619, -3.36009, -3.36009, -3.36009,
        -3.30520,  -2.99767,  -2.99767,  -2.99767,  -2.70594, -2.70594, -2.70594, -0.14340, -0.14340,
        6.55429,   8.27727,   8.27727,   8.27727,   9.79525,  9.79525,  9.79525},
       0.05},
      {"MnCl4-",
       -1,
       tetrahedron(25, 17, 2.2),
       {-20.73018, -20.20631, -20.20631, -20.20631, -9.24564, -9.24564, -8.18456, -8.15075, -8.15075,
        -8.15075,  -7.84389,  -7.84389,  -7.84389,  -7.50914, -7.50914, -7.50914, -7.09970, -7.09970,
        1.11361,   1.11361,   1.11361,   1.54507,   4.56728,  4.56728,  4.56728},
       0.01},
      {"FeCl4",
       0,
       tetrahedron(26, 17, 2.15),
       {-25.92748, -25.33607, -25.33607, -25.33607, -15.39653, -15.39653, -13.43555, -13.43555, -13.43555,
        -13.14795, -13.14795, -13.14795, -13.01475, -12.68588, -12.68588, -12.68588, -12.53512, -12.53512,
        -5.05019,  -5.05019,  -5.05019,  -2.97668,  -0.03332,  -0.03332,  -0.03332},
       0.001},
      {"CoCl6 3-",
       -3,
       octahedron(27, 17, 2.3),
       {-13.46813, -12.46024, -12.46024, -12.46024, -11.64268, -11.64268, -1.75312, -1.75312, -1.75312,
        -1.04282,  -0.65805,  -0.65805,  -0.65805,  -0.05516,  -0.05516,  0.28371,  0.28371,  0.28371,
        0.29686,   0.29686,   0.29686,   0.65860,   0.65860,   0.65860,   0.86139,  0.86139,  0.86139,
        9.47544,   9.47544,   10.04398,  13.27149,  13.27149,  13.27149},
       3e-05},
      {"NiCl4 2-",
       -2,
       square(28, 17, 2.25),
       {-16.17438, -15.69755, -15.69755, -14.86729, -5.49832, -4.40132, -4.19255, -4.19255, -3.73489,
        -3.73489,  -3.48071,  -3.17323,  -3.09793,  -2.94568, -2.77912, -2.67233, -2.67233, -2.53466,
        -2.53466,  -2.53142,  6.21014,   7.13131,   9.57191,  10.72541, 10.72541},
       3e-05},
      {"CuCl2-",
       -1,
       linear(29, 17, 2.1),
       {-19.23843, -19.21397, -9.17509, -8.74167, -8.74167, -7.88527, -7.88527, -6.68071, -6.50605, -6.50605, -5.85124,
        -5.85124, -5.35309, 4.15833, 6.79420, 6.79420, 8.10111},
       3e-05},
      {"ZnCl2",
       0,
       linear(30, 17, 2.072),
       {-26.21313, -25.37445, -13.15815, -13.09551, -12.17423, -12.17423, -11.86146, -11.86146, -1.66523, 0.98684,
        0.98684, 4.84522},
       3e-05},
      {"MgF2",
       0,
       linear(12, 9, 1.77),
       {-41.78851, -39.15247, -15.06612, -14.53804, -14.48605, -14.48605, -13.97397, -13.97397, -0.10993, 0.77957,
        0.77957, 7.13825},
       3e-05},
      {"LiF",
       0,
       {{3, 0, 0, 0}, {9, 0, 0, 1.564}},
       {-38.65626, -12.98013, -12.90285, -12.90285, -0.30731, 1.49189, 1.49189, 4.49466},
       3e-05},
      {"BeF2",
       0,
       linear(4, 9, 1.386),
       {-47.12117, -43.42573, -17.16054, -17.15886, -17.02441, -17.02441, -15.60551, -15.60551, 1.45721, 1.45721,
        2.67300, 11.11754},
       3e-05},
      {"BF3",
       0,
       trigonal(5, 9, 1.307),
       {-47.47836, -44.94856, -44.94856, -20.53010, -19.81655, -19.81655, -18.49050, -16.31713, -16.31713, -16.02610,
        -16.02610, -16.01521, 0.37202, 2.20530, 8.70422, 8.70422},
       3e-05},
      {"NaCl",
       0,
       {{11, 0, 0, 0}, {17, 0, 0, 2.361}},
       {-21.92315, -9.04600, -8.89867, -8.89867, -1.10186, 0.72198, 0.72198, 2.05885},
       3e-05},
      {"AlCl3",
       0,
       trigonal(13, 17, 2.06),
       {-25.87640, -25.13587, -25.13587, -14.43157, -13.24563, -13.24563, -12.47374, -12.12504, -12.12504, -12.07807,
        -11.97392, -11.97392, -3.22089, -1.28754, 1.55426, 1.55426},
       3e-05},
      {"SiH4",
       0,
       tetrahedron(14, 1, 1.48),
       {-22.51473, -13.90593, -13.90593, -13.90593, 1.24766, 4.01424, 4.01424, 4.01424},
       3e-05},
      {"PH3",
       0,
       {{15, 0, 0, 0},
        {1, 1.192329, 0, -0.771202},
        {1, -0.596164, 1.032587, -0.771202},
        {1, -0.596164, -1.032587, -0.771202}},
       {-25.97522, -15.03715, -15.03715, -11.80342, 4.10837, 4.10837, 4.65978},
       3e-05},
      {"KCl",
       0,
       {{19, 0, 0, 0}, {17, 0, 0, 2.667}},
       {-20.84084, -8.44381, -8.33730, -8.33730, -0.84378, 0.62383, 0.62383, 1.47856},
       3e-05},
      {"CaF2",
       0,
       linear(20, 9, 2.01),
       {-38.94487, -38.49963, -14.94978, -13.79577, -13.79577, -13.62538, -13.39311, -13.39311, -0.28545, 2.22209,
        2.22209, 3.94383, 3.94383, 4.53482, 4.53482, 5.88733, 7.43998},
       3e-05},
      {"HBr", 0, {{1, 0, 0, 0}, {35, 0, 0, 1.414}}, {-24.51963, -13.95776, -11.64182, -11.64182, -0.57332}, 3e-05},
      {"YCl3",
       0,
       trigonal(39, 17, 2.4),
       {-22.82806, -22.82806, -22.78051, -10.53816, -10.53816, -10.26820, -10.15029,
        -10.15029, -10.02214, -10.02214, -9.94913,  -9.81973,  -1.48725,  0.61316,
        0.61316,   0.77821,   0.82196,   0.82196,   1.06319,   2.31868,   2.31868},
       0.05},
      {"ZrCl4",
       0,
       tetrahedron(40, 17, 2.32),
       {-23.94656, -23.88051, -23.88051, -23.88051, -11.73476, -11.73476, -11.73476, -11.70007, -11.70007,
        -11.12231, -11.12231, -11.12231, -11.10887, -10.77940, -10.77940, -10.77940, -1.53855,  -1.14870,
        -1.14870,  -0.78434,  -0.78434,  -0.78434,  1.55866,   1.55866,   1.55866},
       0.015},
      {"NbCl6m",
       -1,
       octahedron(41, 17, 2.4),
       {-21.37308, -20.55990, -20.55990, -20.55990, -20.30972, -20.30972, -9.34916, -9.34916, -8.98425,
        -8.98425,  -8.98425,  -8.46054,  -8.29425,  -8.29425,  -8.29425,  -7.60699, -7.60699, -7.60699,
        -7.40864,  -7.40864,  -7.40864,  -7.10112,  -7.10112,  -7.10112,  0.43675,  0.43675,  0.43675,
        1.55038,   2.16139,   2.16139,   4.59275,   4.59275,   4.59275},
       3e-05},
      {"MoF6",
       0,
       octahedron(42, 9, 1.82),
       {-44.02426, -42.51063, -42.51063, -42.51063, -42.00013, -42.00013, -19.79436, -19.79436, -19.71625,
        -19.71625, -19.71625, -16.76260, -16.76260, -16.76260, -16.71272, -15.73340, -15.73340, -15.73340,
        -15.52920, -15.52920, -15.52920, -15.21062, -15.21062, -15.21062, -2.43513,  -2.43513,  -2.43513,
        2.09379,   2.09379,   2.55995,   5.49923,   5.49923,   5.49923},
       3e-05},
      {"TcF6p",
       1,
       octahedron(43, 9, 1.81),
       {-49.91952, -48.38507, -48.38507, -48.38507, -47.55220, -47.55220, -26.44098, -26.44098, -26.05208,
        -26.05208, -26.05208, -22.64608, -22.64608, -22.64608, -22.63374, -21.57990, -21.57990, -21.57990,
        -21.40120, -21.40120, -21.40120, -21.02572, -21.02572, -21.02572, -10.50198, -10.50198, -10.50198,
        -5.85818,  -5.85818,  -2.53146,  0.30009,   0.30009,   0.30009},
       3e-05},
      {"RuCl6",
       -4,
       octahedron(44, 17, 2.4),
       {-9.41542, -8.55452, -8.55452, -8.55452, -8.03803, -8.03803, 3.08473,  3.08473,  3.08473,  3.34419,  3.34419,
        3.41160,  3.56144,  3.56144,  3.56144,  4.37280,  4.37280,  4.37280,  4.63639,  4.63639,  4.63639,  4.84274,
        4.84274,  4.84274,  7.66206,  7.66206,  7.66206,  14.19785, 16.65670, 16.65670, 17.16199, 17.16199, 17.16199},
       3e-05},
      {"RhCl6",
       -3,
       octahedron(45, 17, 2.35),
       {-13.78864, -12.87801, -12.87801, -12.87801, -12.48255, -12.48255, -2.58046, -2.58046, -2.58046,
        -1.89867,  -1.89867,  -0.84749,  -0.75395,  -0.75395,  -0.75395,  -0.08397, -0.08397, -0.08397,
        0.22526,   0.22526,   0.22526,   0.62280,   0.62280,   0.62280,   1.05045,  1.05045,  1.05045,
        9.76148,   9.76148,   9.87734,   13.01826,  13.01826,  13.01826},
       3e-05},
      {"AgCl2m",
       -1,
       linear(47, 17, 2.31),
       {-19.36068, -19.31933, -10.09093, -9.47203, -9.47203, -9.04743, -9.04743, -6.58172, -6.46588, -6.46588, -5.99260,
        -5.99260, -5.25393, 3.04731, 5.47199, 5.47199, 7.14217},
       3e-05},
      {"I2",
       0,
       {{53, 0, 0, 0}, {53, 0, 0, 2.666}},
       {-21.02116, -20.66983, -11.00744, -11.00744, -10.95118, -10.95118, -10.05633, -5.43197},
       3e-05},
      {"AuCl2m",
       -1,
       linear(79, 17, 2.28),
       {-21.28226, -20.24323, -11.53477, -10.07805, -10.07805, -8.29589, -8.29589, -7.55061, -7.45240, -7.45240,
        -5.70020, -5.70020, -4.87407, 5.12433, 6.83467, 6.83467, 8.70832},
       3e-05},
  };
  const double ev = 4.3597447222071e-18 / 1.602176634e-19, bohr = 0.529177210903;
  // Calcium: that program's p level lies A(p,d) - A(s,p) = (F0sd - G1pd/15 -
  // 3 G3pd/70) - (F0 - G1sp/6) above the suite's (the p electron seeing two
  // s electrons and -1 d electrons in place of one s electron); with it
  // moved so here, every orbital energy of CaF2 agrees (docs/ndo.md).
  const double CaUp = (4.00 - 0.730265 / 15 + 3 * 0.029508 / 70) - (3.25 - 1.562197 / 6);
  for (const MCase& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Atom> mol = k.mol;
    for (Atom& a : mol) a.x /= bohr, a.y /= bohr, a.z_ /= bohr;
    for (bool coulexch : {true, false}) {
      const Scf r = scfrun(NDOZinS, mol, ev, k.charge, coulexch, 20, CaUp / ev);
      ASSERT_EQ(r.eps.size(), k.eps.size());
      for (std::size_t i = 0; i < k.eps.size(); ++i)
        EXPECT_NEAR(r.eps[i] * ev, k.eps[i], coulexch ? 3e-5 : k.full)
            << "orbital " << i + 1 << (coulexch ? ", Coulomb and exchange only" : ", full table");
    }
  }
}

}  // namespace
}  // namespace mrv
