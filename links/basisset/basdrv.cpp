#include "basdrv.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "defbas.h"
#include "morvane/iops/l701.h"
#include "morvane/iops/l703.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/basis/rdwrsy.h"
#include "util/intfile/intfile.h"
#include "util/job/chainx.h"
#include "util/molecule/elements.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void BasSet(const BasOpt& O) {
  // The molecule is checked before the options.
  if (Mol.NAtoms < 1) mrverr("No atoms: the molecule must be read (link 101) before the basis step.");
  if (!O.Err.empty()) mrverr(O.Err);
  int purd = 0, purf = 0;
  real8 enuc = 0.0;
  std::vector<AtmEcp> ecp;
  DefBas(O.Name, O.OvrD, O.OvrF, purd, purf, enuc, &ecp);
  // A conventional SCF further on (IOp(502/5) = 1) keeps its integrals on
  // the integral file, which holds at most I2MaxN functions: a basis beyond
  // it is refused here, before any integral is computed, rather than by the
  // SCF after the one-electron integrals and the guess.
  if (Mol.NBasis > I2MaxN && rtehas([](const RouteEntry& e) { return e.link == 502 && e.iop[4] == 1; })) {
    // MP2 asks for the conventional SCF itself: the route then names MP2,
    // not SCF=Conventional.
    const bool mp2 = rtehas([](const RouteEntry& e) { return e.link == 802; });
    mrverr("The integral file holds at most " + std::to_string(I2MaxN) + " basis functions, not " +
           std::to_string(Mol.NBasis) +
           (mp2 ? ": MP2 keeps the integrals there for their transformation, so this basis is too large for "
                  "MP2 in this build."
                : ": SCF=Conventional stores the integrals there (the default direct SCF does not)."));
  }
  // The core potentials have no second derivatives in this build: a route
  // that adds them to the force constants (link 701, IOp(10) = 3) or writes
  // the derivative matrices of the excited states (link 703, IOp(20)) is
  // refused here, before the SCF and the excited states run for nothing.
  if (!ecp.empty() && rtehas([](const RouteEntry& e) {
        return (e.link == 701 && e.iop[l701::Mode.n - 1] == 3) ||
               (e.link == 703 && (e.iop[l703::DerMat.n - 1] == 1 || e.iop[l703::DerMat.n - 1] == 2));
      })) {
    std::string on;
    for (const AtmEcp& a : ecp)
      on += (on.empty() ? "" : ", ") + std::string(elsym(Mol.IAn[a.Atom - 1])) + " (atom " + std::to_string(a.Atom) +
            ")";
    mrverr("The basis set " + O.Name + " puts core potentials on " + on +
           ", and the second derivatives of an excited state (CIS with Freq) take none in this build: an "
           "all-electron basis set is wanted for them.");
  }
  ilsw(1, 2, purd);
  ilsw(1, 16, purf);

  rdwrb(1, 0);
  // The core potentials for link 302 (an empty file without any, so that
  // those of an earlier basis of the job are not taken for this one's).
  ecpwr(ecp);
  std::vector<real8> en(47, 0.0);
  en[40] = enuc;
  xwrite(IRwEn, en.data(), 47);
  // One symmetry class: /Sym1/ words 1 (classes) and 2 (rows of IRwCls) are
  // 1, words 3 and 11 (functions in and kept of the class) NBasis; IRwCls
  // gives the class of every function.
  IntBlock<50> sym1{};
  sym1(1) = 1;
  sym1(2) = 1;
  sym1(3) = Mol.NBasis;
  sym1(11) = Mol.NBasis;
  putint(IRwSy1, sym1.data(), 50);
  const std::vector<int4> cls(Mol.NBasis, 1);
  putint(IRwCls, cls.data(), Mol.NBasis);
  const std::vector<int4> ibf(30, 0);
  putint(IRwIBF, ibf.data(), 30);
  repid();
  rdwrsy(1);

  prbas(stdout, O.Name, purd, purf, enuc, ecp);
}

void BasDrv(real8*) {
  drum();
  const BasOpt o = basopt(IOp);
  BasSet(o);
  chainx(0);
}

}  // namespace mrv
