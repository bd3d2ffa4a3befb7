// Times the exchange-correlation quadrature (caldft, as the Kohn-Sham SCF
// calls it through CalDSu in every cycle) for B3LYP on caffeine with
// 6-31G* (Cartesian d, 230 functions): energy and potential matrix of the
// closed-shell core-Hamiltonian density on the grid of the given code
// (default 75302, the SCF's).  jkbench times the Coulomb and exchange
// build of the same density.
//
//   build/bin/dftbench [repeats] [grid code] [functional]
//
// The basis and grid directories are found as for any program of the suite
// (MORVA_BASDIR, MORVA_GRIDDIR, or data/ beside the build tree).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "runtime/sys/stop.h"
#include "util/basis/basisset.h"
#include "util/dft/caldft.h"
#include "util/ints/intst.h"
#include "util/linalg/linalg.h"

namespace {

// Caffeine, the geometry of bench/caffeine.com (angstrom).
struct At {
  int z;
  double x, y, z_;
};
const At Caffeine[] = {
    {6, -3.24619, -1.13498, 0.03243}, {7, -2.26588, -0.07926, 0.00503},  {6, -2.52218, 1.26648, -0.00665},
    {7, -1.40860, 1.97349, -0.00956}, {6, -0.41461, 1.04156, -0.00311},  {6, -0.90876, -0.22756, 0.00025},
    {6, -0.08537, -1.38509, 0.00472}, {8, -0.54231, -2.52468, 0.00482},  {7, 1.27805, -1.07925, 0.00956},
    {6, 2.22410, -2.17725, 0.02190},  {6, 1.82930, 0.21895, 0.00655},    {8, 3.05264, 0.38754, 0.00841},
    {7, 0.93660, 1.29157, 0.00311},   {6, 1.42696, 2.65765, 0.00961},    {1, -4.24972, -0.70300, 0.00586},
    {1, -3.11438, -1.70509, 0.95565}, {1, -3.09710, -1.77387, -0.84154}, {1, -3.52520, 1.67438, -0.00932},
    {1, 1.73463, -3.15423, 0.02317},  {1, 2.85182, -2.09422, 0.91524},   {1, 2.86741, -2.10340, -0.86102},
    {1, 2.51934, 2.69800, 0.03718},   {1, 1.03841, 3.17370, 0.89333},    {1, 1.08168, 3.16651, -0.89552},
};

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mrv;
  const int reps = argc > 1 ? std::atoi(argv[1]) : 3;
  const int code = argc > 2 ? std::atoi(argv[2]) : 75302;
  const std::string fun = argc > 3 ? argv[3] : "B3LYP";
  try {
    const double ang = 1.0 / 0.52917721067;
    Mol.NAtoms = 0;
    int nel = 0;
    for (const At& a : Caffeine) {
      Mol.IAn[Mol.NAtoms] = a.z;
      Mol.C[Mol.NAtoms][0] = a.x * ang, Mol.C[Mol.NAtoms][1] = a.y * ang, Mol.C[Mol.NAtoms][2] = a.z_ * ang;
      ++Mol.NAtoms;
      nel += a.z;
    }
    int purd = 1, purf = 1, n = 0;
    basisset("6-31G*", 1, 1, purd, purf, n);
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    std::vector<double> S(ntt), T(ntt), V(ntt), q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q[a] = Mol.IAn[a];
      for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
    }
    intst(purd, purf, S.data(), T.data());
    intv(purd, purf, Mol.NAtoms, q.data(), xyz.data(), V.data());
    // Core-Hamiltonian density of the nel/2 lowest orbitals, doubled: the
    // total density over the Cartesian components (6-31G* has Cartesian d).
    std::vector<double> H(ntt), X(static_cast<size_t>(n) * n);
    for (long i = 0; i < ntt; ++i) H[i] = T[i] - V[i];
    const int m = formv(n, n, 1.0e-6, S.data(), X.data());
    std::vector<double> Hm(static_cast<size_t>(m) * (m + 1) / 2), U(static_cast<size_t>(m) * m), E(m);
    vfvmul(0, 0, 0, 0, n, m, n, H.data(), X.data(), nullptr, Hm.data(), nullptr);
    diagd(Hm.data(), U.data(), E.data(), m, nullptr, nullptr, m, 0);
    std::vector<double> C(static_cast<size_t>(n) * m), P(ntt), Psq(static_cast<size_t>(n) * n);
    matmpy(n, m, m, X.data(), U.data(), C.data());
    formpsa(6, true, 0, n, m, nel / 2, 0.0, nullptr, 0.0, nullptr, nullptr, C.data(), P.data(), nullptr);
    square(P.data(), Psq.data(), n, n, 0);
    for (double& v : Psq) v *= 2.0;

    const XCFun f = xcfun(fun);
    std::printf("caffeine 6-31G*: %d Cartesian functions, %s, grid %d\n", n, fun.c_str(), code);
    double a = now();
    DFTRes r = CalDSu(f, code, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], 1, n, Psq.data(), nullptr, 1, nel);
    double b = now(), t = 0.0;
    for (int k = 0; k < reps; ++k) {
      const double c = now();
      r = CalDSu(f, code, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], 1, n, Psq.data(), nullptr, 1, nel);
      t += now() - c;
    }
    double tv = 0.0;
    for (long i = 0; i < static_cast<long>(n) * n; ++i) tv += r.Va[i] * Psq[i];
    std::printf("  first quadrature (with the grid)  %8.3f s\n", b - a);
    std::printf("  quadrature, energy and potential  %8.3f s  (mean of %d)\n", reps > 0 ? t / reps : 0.0, reps);
    std::printf("  Ex = %.10f  Ec = %.10f  integrated density = %.8f  tr P Vxc = %.10f\n", r.Ex, r.Ec, r.NElec, tv);
  } catch (const ErrorEnd&) {
    return 1;
  }
  return 0;
}
