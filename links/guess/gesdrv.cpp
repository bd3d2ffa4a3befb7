#include "gesdrv.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "coregs.h"
#include "gesopt.h"
#include "morvane/iops/l502.h"
#include "morvane/recnums.h"
#include "rdgues.h"
#include "runtime/drum.h"
#include "sadgs.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/basis/nobasis.h"
#include "util/job/chainx.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The route's entry that runs after this link, null when there is none.
const RouteEntry* nextent(std::vector<RouteEntry>& Route) {
  int cur = 0;
  if (!getrte(Route, cur) || cur <= 0 || cur > static_cast<int>(Route.size())) return nullptr;
  const int next = Route[cur - 1].next0;
  return next > 0 && next <= static_cast<int>(Route.size()) ? &Route[next - 1] : nullptr;
}

// Whether the link that runs after this one is the SCF (link 502): then the
// guess of the superposed atoms leaves its Fock build to the SCF.
bool scfnext() {
  std::vector<RouteEntry> route;
  const RouteEntry* e = nextent(route);
  return e && e->link == 502;
}

// Whether the SCF that runs after this link is asked for an unrestricted
// wavefunction whatever the multiplicity (UHF, or a U functional, for a
// closed shell): it takes two sets of orbitals.
bool uhfnext() {
  std::vector<RouteEntry> route;
  const RouteEntry* e = nextent(route);
  return e && e->link == 502 && e->iop[l502::Unrestr - 1] == 1;
}

}  // namespace

void GesDrv(real8* X) {
  drum();
  const GesOpt o = gesopt(IOp);
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) nobasis();
  if (!o.Err.empty()) mrverr(o.Err);
  int4 open = 0, rohf = 0;
  ilsw(2, 1, open);
  ilsw(2, 22, rohf);
  const bool two = open != 0 || nae != nbe;
  const char* spin = two ? "alpha and beta orbitals" : "closed shell";
  // A superposed density an earlier guess left to the SCF is not this one.
  if (itqry(IRwGesP) > 0) conddf(IRwGesP, 0);
  switch (o.From) {
    case GesOpt::Src::Read: {
      // An unrestricted SCF of a closed shell takes the alpha and beta
      // orbitals of an unrestricted checkpoint (a broken-symmetry singlet).
      const bool rdtwo = two || uhfnext();
      RdGues(n, m, nae, nbe, rdtwo, rohf == 1);
      std::printf(" Initial guess read from the checkpoint file (%s).\n",
                  rdtwo ? "alpha and beta orbitals" : "closed shell");
      break;
    }
    case GesOpt::Src::Core:
      WrGues(n, m, nae, nbe, two);
      std::printf(" Initial guess from the core Hamiltonian (%s).\n", spin);
      break;
    case GesOpt::Src::Sad: {
      int4 ipurd = 0, ipurf = 0;
      ilsw(2, 2, ipurd);
      ilsw(2, 16, ipurf);
      // The working memory carries the Fock build's parts on the job's
      // processes.
      long mdv = 0;
      GetSCM(-1, X, mdv, "GESDRV", 0);
      for (const SadAtm& k : SadGs(n, m, nae, nbe, two, ipurd, ipurf, X, mdv, scfnext())) {
        const long z = std::lround(Mol.AtmChg[k.Atom - 1]);
        if (!k.Den.Conv)
          std::printf(
              " The SCF of atom %d (atomic number %d) did not converge in %d cycles: its last density is "
              "taken.\n",
              k.Atom, k.IAn, k.Den.Cycles);
        if (k.Den.NEl < z)
          std::printf(" The basis functions of atom %d (atomic number %d) hold %d of its %ld electrons.\n", k.Atom,
                      k.IAn, k.Den.NEl, z);
      }
      std::printf(" Initial guess from the superposition of atomic densities (%s).\n", spin);
      break;
    }
  }
  chainx(0);
}

}  // namespace mrv
