// Times the exchange-correlation quadrature (caldft, as the Kohn-Sham SCF
// calls it through CalDSu in every cycle) for B3LYP on caffeine with
// 6-31G* (Cartesian d, 230 functions): energy and potential matrix of the
// closed-shell core-Hamiltonian density on the grid of the given code
// (default 75302, the SCF's).  jkbench times the Coulomb and exchange
// build of the same density.
//
//   build/bin/dftbench [repeats] [grid code] [functional] [forces|nokeep]
//
// With "forces" the quadrature's derivatives with respect to the nuclei
// (caldfrc, link 703's exchange-correlation step) instead.  The basis
// values on the grid are kept from the first call for the later ones (up
// to 2 GB, as an SCF keeps them in its free working memory); "nokeep"
// computes them in every call.
//
// The basis and grid directories are found as for any program of the suite
// (MORVA_BASDIR, MORVA_GRIDDIR, or data/ beside the build tree).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchmol.h"
#include "morvane/basis.h"
#include "morvane/records.h"
#include "sys/stop.h"
#include "util/basis/basisset.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"
#include "util/linalg/linalg.h"

int main(int argc, char** argv) {
  using namespace mrv;
  using namespace mrvbench;
  const int reps = argc > 1 ? std::atoi(argv[1]) : 3;
  const int code = argc > 2 ? std::atoi(argv[2]) : 75302;
  const std::string fun = argc > 3 ? argv[3] : "B3LYP";
  const bool frc = argc > 4 && std::string(argv[4]) == "forces";
  const bool keep = !(argc > 4 && std::string(argv[4]) == "nokeep");
  try {
    const int nel = caffeine();
    int purd = 1, purf = 1, n = 0;
    basisset("6-31G*", 1, 1, purd, purf, n);
    // Core-Hamiltonian density of the nel/2 lowest orbitals, doubled: the
    // total density over the Cartesian components (6-31G* has Cartesian d).
    const CoreH h = coreh(purd, purf, n, nel);
    std::vector<double> Psq(static_cast<size_t>(n) * n);
    square(h.P.data(), Psq.data(), n, n, 0);
    for (double& v : Psq) v *= 2.0;

    const XCFun f = xcfun(fun);
    std::printf("caffeine 6-31G*: %d Cartesian functions, %s, grid %d\n", n, fun.c_str(), code);
    if (frc) {
      CalDOpt o;
      for (int k = 0; k < reps; ++k) {
        const double c = now();
        const std::vector<real8> g =
            caldfrc(f, code, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], 1, n, Psq.data(), nullptr, nel, o);
        double s = 0.0;
        for (double v : g) s += std::abs(v);
        std::printf("  forces  %8.3f s   sum |dExc/dX| = %.10f\n", now() - c, s);
      }
      return 0;
    }
    CalDOpt o;
    o.Keep = keep ? 1L << 28 : 0;
    double a = now();
    DFTRes r = CalDSu(f, code, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], 1, n, Psq.data(), nullptr, 1, nel, o);
    double b = now(), t = 0.0;
    for (int k = 0; k < reps; ++k) {
      const double c = now();
      r = CalDSu(f, code, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], 1, n, Psq.data(), nullptr, 1, nel, o);
      t += now() - c;
    }
    double tv = 0.0;
    for (long i = 0; i < static_cast<long>(n) * n; ++i) tv += r.Va[i] * Psq[i];
    std::printf("  first quadrature (with the grid)  %8.3f s\n", b - a);
    std::printf("  basis values kept                 %8.1f MB\n", caldkused() * 8.0 / 1048576.0);
    std::printf("  quadrature, energy and potential  %8.3f s  (mean of %d)\n", reps > 0 ? t / reps : 0.0, reps);
    std::printf("  Ex = %.10f  Ec = %.10f  integrated density = %.8f  tr P Vxc = %.10f\n", r.Ex, r.Ec, r.NElec, tv);
  } catch (const ErrorEnd&) {
    return 1;
  }
  return 0;
}
