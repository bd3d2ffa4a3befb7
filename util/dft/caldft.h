// Numerical quadrature of exchange-correlation functionals: the functional
// values come from libxc, the grid and the basis values from util/grid.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"
#include "util/base/prfrm.h"

namespace mrv {

// A functional as the libxc components it sums (LDA or GGA, weight 1 each)
// and the fraction of exact (Hartree-Fock) exchange the Fock matrix adds.
struct XCFun {
  std::string Name;      // route name, "" for none
  std::vector<int> Ids;  // libxc functional numbers
  double ExxFrac = 0.0;  // exact exchange, read from libxc for hybrids
  bool GGA = false;      // needs density gradients
};

// The functional of a route name: SVWN, BLYP, B3LYP, PBE, PBE0 (upper
// case).  Ids empty for a name that is none of them.
XCFun xcfun(const std::string& Name);

// Results of caldft.
struct DFTRes {
  double Exc = 0.0;        // exchange-correlation energy, Ex + Ec
  double Ex = 0.0;         // its exchange part (the exchange components of the functional)
  double Ec = 0.0;         // its correlation part
  double NElec = 0.0;      // integrated density (both spins)
  std::vector<double> Va;  // NB*NB potential matrix (alpha, or the closed shell's)
  std::vector<double> Vb;  // NB*NB beta potential (NSpin 2)
  double Tol = 1.0e-4;     // relative error of NElec the grid is trusted to
  std::vector<double> Frc; // IDeriv -1 and -2: dExc/dX, 3 words an atom (hartree/bohr)
  std::vector<double> FC;  // IDeriv -2: d2Exc/dXdY, lower triangle by rows (hartree/bohr**2)
};

// Integrates the functional F over the grid of code Code (NRad*1000 + NAng)
// around the NAtoms atoms IAn at C (bohr) for the density matrices over the
// NB6 Cartesian components of /B/ (square, NB*NB, NB = getnb6()): NSpin 1
// with Pa the total density, NSpin 2 with Pa and Pb the alpha and beta ones.
// IDeriv 0 gives the energy and the integrated density, 1 also the
// potential matrices dExc/dP, -1 instead the derivatives of Exc with respect
// to the nuclear coordinates (Frc): the basis functions moving with their
// atoms, the grid points moving with the atom whose shells hold them, and
// the derivatives of the partition weights (BckPart::dlnw); higher orders
// (kernels) end the link.
// Basis functions below 1e-10 with their gradients over a batch and points
// of density below 1e-14 are skipped.  The grid's radial shells are dealt
// out to NPart parts in turn; part IPart (0 to NPart - 1) integrates its
// shells alone, so that the parts' results add up to the whole.
DFTRes caldft(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int IPart = 0, int NPart = 1);

// The second derivatives of Exc with respect to the nuclear coordinates
// (FC, the lower triangle of the 3N x 3N matrix by rows) of the density
// matrices as they are (as caldft takes them), on the grid as caldft's
// forces differentiate it: the basis functions moving with their atoms,
// the points with the atom whose shells hold them, the partition weights
// with every atom (BckPart::d2lnw), so that FC is the derivative of caldft's
// forces.  Frc is not formed.  Parts as caldft.
DFTRes caldd2(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IPart = 0, int NPart = 1);

// Symmetry of a quadrature run: what the caller allows and asks for, and
// what the molecule offers.  The work modes of the derivative runs enter
// the rule too.
struct CalDSym {
  bool Use = false;        // symmetry may be used
  bool SymRes = false;     // the results are symmetrised at the end
  bool PertDen = false;    // perturbed-density work
  bool ThreeComp = false;  // three-component work
  bool FockDer = false;    // Fock-derivative work, over the atoms IAt1 to IAt2
  int IAt1 = 1, IAt2 = 0;
  int NAtoms = 0;
  int NOpAll = 1;       // symmetry operations of the molecule
  bool AbOnly = false;  // capped at the Abelian subgroup of NOpAb operations
  int NOpAb = 1;
  int NOpSet = 0;  // the level asked for, 0 none
};
struct CalDSymR {
  int NOpUse = 1;        // operations used
  bool Refused = false;  // NOpSet above what can be used (or negative)
};
// The symmetry level: NOpAll when symmetry may be used and the work is
// neither perturbed-density nor three-component work (1 for Fock
// derivatives over part of the atoms with symmetrised results), capped at
// NOpAb with AbOnly, then NOpSet when one is asked for and no more than that.
CalDSymR caldsym(const CalDSym& S);

// Whether libxc gives the second derivatives (the kernel) of every
// component of F.
bool xchasfxc(const XCFun& F);

// The exchange-correlation kernel contracted with NMat perturbed densities:
// for the ground-state alpha and beta densities Pa, Pb and the symmetric
// perturbed densities P1a, P1b (NMat NB x NB squares each, over the NB6
// Cartesian components), Va and Vb get NMat squares each,
// V1_s(mu,nu) = integral of phi_mu phi_nu d vrho_s + d g_s . grad(phi_mu phi_nu),
// the first-order changes of the potential of caldft (vrho the derivative
// over rho_s, g_s the vector multiplying the gradient).  The functional is
// evaluated spin-polarised whatever the reference, so that a closed
// shell's singlet and triplet perturbations are served alike; a component
// without a kernel in libxc ends the link by name.  NElec is the ground
// state's integrated density.  Parts as caldft.
DFTRes caldfx(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NB, const real8* Pa,
              const real8* Pb, int NMat, const real8* P1a, const real8* P1b, int IPart = 0, int NPart = 1);

// The screening threshold of a run: Thresh when not 0, else 1e-6 for the
// accuracy levels 2 and 3 and 1e-10 for the others.
real8 caldthr(real8 Thresh, int Acc);

// Words of scratch one part of the quadrature takes: the whole grid (four
// words a point, one a batch), one batch of NAng points (basis values and
// gradients, density intermediates, functional values) and its potential
// matrices.
long caldmem(int Code, int NAtoms, int NB, int NSpin, int IDeriv, int NMat = 0);

// The density check: T = NE + NElCor electrons against the integrated
// density Integral.  A relative error above Tol (or an Integral or a Tol that
// is not a number) prints " Warning!  Spurious integrated density:" and
// " NE=... NElCor=... Integral=... Tolerance=..." and ends the link
// ("Consistency failure #2 in CalDSu.").  NE not above 0: no check.  With
// the grid's Code (NRad * 1000 + NAng) a finite integral off ends the link
// with a message that names the grid, DFTGrid=Code, as too coarse, in place
// of that line.
void caldchk(int NE, int NElCor, real8 Integral, real8 Tol, int Code = 0);

// How the quadrature driver runs.
struct CalDOpt {
  int NProc = 1;       // parts, one per process
  real8* X = nullptr;  // working memory shared with the forked children
  long MDV = 0;        // its words
  real8 Thresh = 0.0;  // screening threshold (caldthr)
  // Words the basis values of the grid may keep between calls (caldkeep);
  // 0: with X, what of the MDV words the parts' scratch leaves, else none.
  long Keep = 0;
  int Acc = 0;
  CalDSym Sym;
};

// The inputs of one quadrature, as CalDSu hands them to its parts (and
// ships them to the processes that do not share its memory).
struct CalDIn {
  const XCFun* F = nullptr;
  int Code = 0, NAtoms = 0;
  const int4* IAn = nullptr;
  const real8* C = nullptr;
  int NSpin = 1, NB = 0;
  const real8 *Pa = nullptr, *Pb = nullptr;
  int IDeriv = 0;  // 2: the kernel with the perturbed densities (caldfx); -2 forces and force constants
  int NMat = 0;
  const real8 *P1a = nullptr, *P1b = nullptr;
};
// Words of one part's results: Ex, Ec, then the lower triangles of the
// potential matrices (IDeriv 1; two with NSpin 2), or the NAtoms atoms'
// forces (IDeriv -1; with IDeriv -2 followed by the lower triangle of the
// force constants), or the NMat alpha and the NMat beta kernel
// contractions (IDeriv 2).
long caldnfoc(int NB, int NSpin, int IDeriv, int NAtoms, int NMat = 0);
// Part P of N of the quadrature In: its results (caldnfoc words) over Out,
// then its integrated density in *Status; its tolerance in *Tol when Tol
// is given.
void caldpart(const CalDIn& In, int P, int N, real8* Out, real8* Status, real8* Tol);

// The frame of CalDSu's forked parts (prfrm): regions of a status word and
// NFoc result words, Scratch words a part, the parts' integrated densities
// summed into *Integral, and the driver's failure messages.
PrFrame caldfrm(int NProc, long NFoc, long Scratch, real8* Integral);

// The quadrature driver: runs caldft in O.NProc parts and sums their
// energies, matrices and integrated densities (part 0 first, then
// ascending).  With O.X the parts other than the parent's run on forked
// children whose results come back through X (the shared working memory:
// O.NProc = shmproc(X) > 1); every part needs caldmem words of X, and the
// count is reduced to what fits (" CalDSu:  requested number of
// processors reduced to:").  Without X the parts run one after another
// in this process.  A part that does not complete ends the link ("Process
// 0 failed to complete !", " Process number  p failed to complete." and
// "Consistency failure #1 in CalDSu."); then caldchk checks the integrated
// density against the NE electrons.
DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, const CalDOpt& O);
// The exchange-correlation part of the gradient (dExc/dX, hartree/bohr, 3
// words an atom) of the densities as caldft takes them (NSpin 1: Pa the
// total density; 2: Pa and Pb the alpha and beta ones) over the NB6
// Cartesian components, on the grid of Code, in O.NProc parts over the
// shared memory O.X (as CalDSu); the integrated density is checked against
// NE electrons.  With FC, also the second derivatives (caldd2) into *FC,
// the lower triangle of the 3N x 3N matrix by rows (hartree/bohr**2).
std::vector<real8> caldfrc(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB,
                           const real8* Pa, const real8* Pb, int NE, const CalDOpt& O,
                           std::vector<real8>* FC = nullptr);

// The kernel contractions of caldfx in O.NProc parts, as CalDSu (the
// perturbed-density work: no symmetry): the parts' sums, part 0 first;
// the ground state's integrated density checked against NE electrons.
// Perturbed densities that are all below the threshold over 100 do not
// matter: " CalDSu exits because no D1Ps are significant." and zero
// results, without a quadrature.  The parts are local processes alone
// (forked children over O.X).
DFTRes CalDFx(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NB, const real8* Pa,
              const real8* Pb, int NMat, const real8* P1a, const real8* P1b, int NE, const CalDOpt& O);

// While a CalDKeep lives, the forked parts of CalDSu and CalDFx stay from
// one call to the next (an SCF's cycles, a response run's kernel
// contractions): forked by the first call of a setting (functional, grid,
// atoms, basis, process count), they wait for the later calls, the inputs
// and results passing through a mapping of their own.  A part forked
// afresh for every call would read its kept basis values through page
// faults again in every call, and make its blocks of the grid again.  The
// parts, their sums and the log are those of the forked parts (the forces,
// the network parts and the sub-process always take the frame).  The
// processes end with the last CalDKeep, or when the setting changes.
class CalDKeep {
 public:
  CalDKeep();
  ~CalDKeep();
  CalDKeep(const CalDKeep&) = delete;
  CalDKeep& operator=(const CalDKeep&) = delete;
};

// The same with NPart parts in this process.
DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, int NPart = 1);

}  // namespace mrv
