#include "basdrv.h"

#include <cstdio>
#include <string>
#include <vector>

#include "util/job/chainx.h"
#include "defbas.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/rwf/ilsw.h"
#include "util/basis/rdwrb.h"
#include "util/basis/rdwrsy.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The pure choice of IOp(6) and IOp(7) as DefBas takes it.
int purovr(int IOpt, const char* what) {
  if (IOpt == 0) return -1;
  if (IOpt == 1) return 0;
  if (IOpt == 2) return 1;
  mrverr(std::string("Illegal choice of ") + what + " functions, IOp=" + std::to_string(IOpt) + ".");
}

}  // namespace

const char* basnam(int ICode) {
  static const char* const names[] = {"STO-3G", "3-21G", "6-31G", "6-31G*", "6-31G**", "cc-pVDZ"};
  return ICode >= 1 && ICode <= 6 ? names[ICode - 1] : "";
}

void BasSet() {
  if (Mol.NAtoms < 1) mrverr("No atoms: the molecule must be read (link 101) before the basis step.");
  const int code = IOp(5);
  const std::string name = basnam(code);
  if (name.empty()) {
    if (code == 0) mrverr("No basis set: the route names none.");
    mrverr("Basis set code " + std::to_string(code) + " is not known.");
  }
  const int ovrd = purovr(IOp(6), "d"), ovrf = purovr(IOp(7), "f");
  int purd = 0, purf = 0;
  real8 enuc = 0.0;
  DefBas(name, ovrd, ovrf, purd, purf, enuc);
  ilsw(1, 2, purd);
  ilsw(1, 16, purf);

  rdwrb(1, 0);
  std::vector<real8> e501(47, 0.0);
  e501[40] = enuc;
  xwrite(501, e501.data(), 47);
  // One symmetry class: /Sym1/ words 1 (classes) and 2 (rows of 581) are 1,
  // words 3 and 11 (functions in and kept of the class) NBasis; 581 gives
  // the class of every function.
  IntBlock<50> sym1{};
  sym1(1) = 1;
  sym1(2) = 1;
  sym1(3) = Mol.NBasis;
  sym1(11) = Mol.NBasis;
  xwrite(577, sym1.data(), intowp(50));
  std::vector<int4> cls(2 * intowp(Mol.NBasis), 0);
  for (int i = 0; i < Mol.NBasis; ++i) cls[i] = 1;
  xwrite(581, cls.data(), intowp(Mol.NBasis));
  std::vector<int4> ibf(60, 0);
  xwrite(508, ibf.data(), intowp(30));
  repid();
  rdwrsy(1);

  prbas(stdout, name, purd, purf, enuc);
}

void BasDrv(real8*) {
  drum();
  BasSet();
  chainx(0);
}

}  // namespace mrv
