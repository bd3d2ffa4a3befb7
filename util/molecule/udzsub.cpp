#include "util/molecule/udzsub.h"

#include <memory>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/zmat.h"
#include "util/base/errend.h"
#include "util/molecule/subvar.h"
#include "util/molecule/zrecio.h"
#include "util/molecule/ztoc.h"

namespace mrv {

void udzsub(const real8* X, int NVar) {
  // Only the used part of the records is read and written back (zrecio.h):
  // the buffers are left uninitialised past it, so that the pages of the
  // 3 MB they span are touched only where a card or variable lies.
  std::unique_ptr<ZMatRec> z(new ZMatRec);
  std::unique_ptr<ZSubstRec> s(new ZSubstRec);
  const ZUsed u = rdzrec(*z, *s);
  if (NVar < 0 || NVar > MaxVar || NVar != z->NVar)
    mrverr("udzsub: " + std::to_string(NVar) + " values for a Z-matrix of " + std::to_string(z->NVar) + " variables.");
  for (int k = 0; k < NVar; ++k) s->ZVals[k] = X[k];
  subvar(z->NZ, z->LBl, z->LAlpha, z->LBeta, NVar, s->ZVals, z->BL, z->Alpha, z->Beta);
  std::vector<int4> ian(z->NZ > 0 ? z->NZ : 1);
  std::vector<real8> c(3 * ian.size());
  int nat = 0;
  if (ztoc(z->NZ, z->IAnZ, &z->IZv[0][0], MaxZ, z->BL, z->Alpha, z->Beta, false, nat, ian.data(), c.data()))
    mrverr("The new values of the variables give no structure (the Z-matrix card above).");
  if (nat != Mol.NAtoms)
    mrverr("udzsub: the Z-matrix places " + std::to_string(nat) + " atoms, the molecule has " +
           std::to_string(Mol.NAtoms) + ".");
  wrzval(*z, *s, u);
  for (int i = 0; i < nat; ++i)
    for (int k = 0; k < 3; ++k) Mol.C[i][k] = c[3 * i + k];
}

}  // namespace mrv
