// Tests of link 115: Z-matrices built card by card, stored as link 101
// stores them, and path arrays in memory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "links/rxnpath/rxmem.h"
#include "morvane/recnums.h"
#include "morvane/zmat.h"
#include "util/molecule/elements.h"
#include "util/molecule/subvar.h"
#include "util/molecule/ztoc.h"
#include "util/print/text.h"
#include "util/rwf/rwfile.h"

namespace mrv {

inline const real8 Deg = std::atan(1.0) / 45.0;

// A value of a card: the value and its link.
struct ZV {
  real8 x = 0.0;
  int4 link = 0;
};

// A Z-matrix with its variables.  Values in bohr and radians; a link is
// +-k for variable k, 0 for a constant.
struct ZBuild {
  std::unique_ptr<ZMatRec> z = std::make_unique<ZMatRec>();
  std::unique_ptr<ZSubstRec> s = std::make_unique<ZSubstRec>();
  std::vector<std::string> names;

  ZBuild() {
    std::memset(z.get(), 0, sizeof(ZMatRec));
    std::memset(s.get(), 0, sizeof(ZSubstRec));
  }
  // Card: atomic number, then (reference, value) up to three times and the
  // fourth integer; card 1 gets the reference 1 that link 101 gives it.
  void card(int an, int a = 0, ZV r = {}, int b = 0, ZV t = {}, int c = 0, ZV p = {}, int i4 = 0) {
    const int n = ++z->NZ;
    z->IAnZ[n - 1] = an;
    z->IZ(n, 1) = n == 1 ? 1 : a;
    z->IZ(n, 2) = b;
    z->IZ(n, 3) = c;
    z->IZ(n, 4) = i4;
    z->BL[n - 1] = r.x;
    z->Alpha[n - 1] = t.x;
    z->Beta[n - 1] = p.x;
    z->LBl[n - 1] = r.link;
    z->LAlpha[n - 1] = t.link;
    z->LBeta[n - 1] = p.link;
  }
  // Variable k (the next): name and value.
  ZV var(const std::string& Name, real8 X) {
    names.push_back(Name);
    s->ZVals[z->NVar] = X;
    return {X, ++z->NVar};
  }
  ZV neg(ZV v) const { return {-v.x, -v.link}; }
  // Stores 507 and 570 as link 101 does, and the atoms into /Mol/.
  void store() {
    int pos = 0;
    putdel(s->ZNames, LenNam, pos, DelEnd);
    for (const std::string& n : names) putitm(s->ZNames, LenNam, pos, n);
    putdel(s->ZNames, LenNam, pos, DelEnd);
    xwrite(IRwZ, z.get(), LenZ);
    xwrite(IRwZS, s.get(), LenS);
    std::vector<int4> ian(z->NZ);
    std::vector<real8> c(3 * z->NZ);
    int nat = 0;
    EXPECT_FALSE(ztoc(z->NZ, z->IAnZ, &z->IZv[0][0], MaxZ, z->BL, z->Alpha, z->Beta, false, nat, ian.data(), c.data()));
    Mol.NAtoms = nat;
    for (int i = 0; i < nat; ++i) {
      Mol.IAn[i] = ian[i];
      for (int k = 0; k < 3; ++k) Mol.C[i][k] = c[3 * i + k];
    }
  }
  // Cartesian coordinates of the real atoms (cards of atomic number above
  // 0) at variable values X.
  std::vector<real8> atoms(const std::vector<real8>& X) const {
    auto tp = std::make_unique<ZMatRec>(*z);
    ZMatRec& t = *tp;
    subvar(t.NZ, t.LBl, t.LAlpha, t.LBeta, t.NVar, X.data(), t.BL, t.Alpha, t.Beta);
    std::vector<int4> ian(t.NZ);
    std::vector<real8> all(3 * t.NZ), c;
    int nat = 0;
    EXPECT_FALSE(ztoc(t.NZ, t.IAnZ, &t.IZv[0][0], MaxZ, t.BL, t.Alpha, t.Beta, true, nat, ian.data(), all.data()));
    for (int p = 0; p < t.NZ; ++p)
      if (t.IAnZ[p] > 0)
        for (int k = 0; k < 3; ++k) c.push_back(all[3 * p + k]);
    return c;
  }
  std::vector<real8> vals() const { return {s->ZVals, s->ZVals + z->NVar}; }
  std::vector<real8> masses() const {
    std::vector<real8> m(z->NZ);
    for (int p = 0; p < z->NZ; ++p) m[p] = z->IAnZ[p] > 0 ? amass(z->IAnZ[p]) : 0.0;
    return m;
  }
};

}  // namespace mrv
