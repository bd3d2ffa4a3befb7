// MakZmt and OrdCon: the automatic Z-matrix.
#include "makzmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "eldum.h"
#include "links/molinput/rdgeom.h"
#include "util/base/errend.h"
#include "util/molecule/elements.h"
#include "util/molecule/ztoc.h"
#include "util/print/fmtnum.h"
#include "util/symm/formz.h"
#include "util/symm/symm.h"
#include "zauto.h"

namespace mrv {

namespace {

// The coordinates in angstrom, one atom a line.
void prcoor(const char* Title, int NAtoms, const int4* IAn, const real8* C, real8 LenFac) {
  std::printf(" %s\n", Title);
  for (int i = 0; i < NAtoms; ++i)
    std::printf("%s%s%s%s%s\n", fmtI(i + 1, 6).c_str(), fmtI(IAn[i], 6).c_str(), fmtF(C[3 * i] * LenFac, 14, 6).c_str(),
                fmtF(C[3 * i + 1] * LenFac, 14, 6).c_str(), fmtF(C[3 * i + 2] * LenFac, 14, 6).c_str());
}

// The connectivity, one atom a line, ten partners a line.
void prconn(int NAtoms, const MZConn& K) {
  std::printf(" Connectivity after elimination of dummy atoms:\n");
  for (int i = 1; i <= NAtoms; ++i) {
    std::string line = " I=" + fmtI(i, 3) + " NBond=" + fmtI(K.NBond[i - 1], 2) + " IBond=";
    for (int k = 0; k < K.NBond[i - 1]; ++k) {
      if (k > 0 && k % 10 == 0) {
        std::printf("%s\n", line.c_str());
        line = std::string(25, ' ');
      }
      line += fmtI(K.IBond[(i - 1) * K.MxBond + k], 3);
    }
    std::printf("%s\n", line.c_str());
  }
}

// The values of the Z-matrix rows, lengths in angstrom, angles in degrees.
void przmat(int N, const ZMatRec& Z, real8 LenFac) {
  const real8 deg = 45.0 / std::atan(1.0);
  for (int n = 1; n <= N; ++n) {
    std::string line(" ");
    line += fmtA(elsym(Z.IAnZ[n - 1]), 3);
    if (n >= 2) line += fmtI(Z.IZ(n, 1), 5) + fmtF(Z.BL[n - 1] * LenFac, 12, 6);
    if (n >= 3) line += fmtI(Z.IZ(n, 2), 5) + fmtF(Z.Alpha[n - 1] * deg, 12, 4);
    if (n >= 4) line += fmtI(Z.IZ(n, 3), 5) + fmtF(Z.Beta[n - 1] * deg, 12, 4);
    std::printf("%s\n", line.c_str());
  }
}

// The bond orders follow the partners that eldum kept: each kept partner's
// order is looked up in the atom's list before the removal.
void dumord(int NCen, const std::vector<int4>& Map, const std::vector<int4>& NB0, const std::vector<int4>& IB0,
            MZConn& K) {
  if (K.BondOrder.empty()) return;
  const std::vector<real8> old = K.BondOrder;
  for (int i = 0; i < NCen; ++i) {
    if (Map[i] == 0) continue;
    const int j = Map[i] - 1;
    for (int k = 0; k < K.NBond[j]; ++k) {
      const int4 p = K.IBond[j * K.MxBond + k];
      real8 o = 0.0;
      for (int m = 0; m < NB0[i]; ++m) {
        const int4 q = IB0[i * K.MxBond + m];
        if (q >= 1 && q <= NCen && Map[q - 1] == p) o = old[i * K.MxBond + m];
      }
      K.BondOrder[j * K.MxBond + k] = o;
    }
  }
}

// True when the N atoms C (x, y, z of each) lie on one line: every atom
// within 1.0D-6 bohr of the line through the first two.
bool linear(int N, const real8* C) {
  const real8* a = C;
  const real8* b = C + 3;
  const real8 u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const real8 uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu == 0.0) return false;
  for (int i = 2; i < N; ++i) {
    const real8 d[3] = {C[3 * i] - a[0], C[3 * i + 1] - a[1], C[3 * i + 2] - a[2]};
    const real8 t = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / uu;
    const real8 e = std::hypot(d[0] - t * u[0], d[1] - t * u[1], d[2] - t * u[2]);
    if (e > 1.0e-6) return false;
  }
  return true;
}

}  // namespace

void OrdCon(int NAtoms, MZSym& Sym, MZConn& K, int4* IAnZ, real8* C, int4* IZ1) {
  const int n = NAtoms, nop = std::max(Sym.NOp, 1);
  if (K.MxBond < 1 || K.MxBond > MxBond) mrverr("OrdCon: too many bond slots per atom.");
  if (Sym.IEqv.size() < static_cast<std::size_t>(n) * nop) {
    Sym.IEqv.resize(static_cast<std::size_t>(n) * nop);
    for (int k = 0; k < nop; ++k)
      for (int i = 0; i < n; ++i) Sym.IEqv[static_cast<std::size_t>(k) * n + i] = i + 1;
  }
  // The lists at the leading dimension that Bonded reads.
  std::vector<int4> ib(static_cast<std::size_t>(n) * MxBond, 0);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < K.NBond[i]; ++k) ib[static_cast<std::size_t>(i) * MxBond + k] = K.IBond[i * K.MxBond + k];

  std::fill(IZ1, IZ1 + n, 0);
  std::vector<int4> orbit(n + 1), rowof(n, 0), atof(n, 0);
  int first = 1, maxorb = 1;
  for (int i = 1; i <= n; ++i) {
    orbit[i] = CntDst(n, nop, i, Sym.IEqv.data());
    if (orbit[i] < orbit[first]) first = i;
    maxorb = std::max(maxorb, orbit[i]);
  }
  int placed = 0;
  auto place = [&](int A, int Ref) {
    ++placed;
    rowof[A - 1] = placed;
    atof[placed - 1] = A;
    IZ1[placed - 1] = Ref;
  };
  place(first, 1);
  while (placed < n) {
    const int p = placed;
    for (int l = 1; l <= maxorb; ++l)
      for (int j = 1; j <= n; ++j) {
        if (rowof[j - 1] != 0 || orbit[j] > l) continue;
        const int r = Bonded(rowof.data(), atof.data(), j, 1, p, K.NBond.data(), ib.data());
        if (r > 0) place(j, r);
      }
    if (placed == p)
      for (int j = 1; j <= n; ++j)
        if (rowof[j - 1] == 0) {
          place(j, 1);
          break;
        }
  }

  // Everything moves to the new order.
  K.New2Old.assign(atof.begin(), atof.end());
  K.Old2New.assign(rowof.begin(), rowof.end());
  const std::vector<int4> ian(IAnZ, IAnZ + n), nb = K.NBond, ibo = K.IBond;
  const std::vector<real8> c(C, C + 3 * n), bo = K.BondOrder;
  const std::vector<int4> eqv = Sym.IEqv;
  for (int r = 0; r < n; ++r) {
    const int a = atof[r] - 1;
    IAnZ[r] = ian[a];
    for (int x = 0; x < 3; ++x) C[3 * r + x] = c[3 * a + x];
    K.NBond[r] = nb[a];
    for (int k = 0; k < nb[a]; ++k) {
      K.IBond[r * K.MxBond + k] = rowof[ibo[a * K.MxBond + k] - 1];
      if (!bo.empty()) K.BondOrder[r * K.MxBond + k] = bo[a * K.MxBond + k];
    }
    for (int k = 0; k < nop; ++k)
      Sym.IEqv[static_cast<std::size_t>(k) * n + r] = rowof[eqv[static_cast<std::size_t>(k) * n + a] - 1];
  }
}

MZSym MakZmt(int IPrint, bool DoSym, int& NAtoms, int ICharg, int Multip, int& NDOF, ZMatRec& Z, ZSubstRec& S, real8* C,
             real8 LenFac, const int4* Keep, MZConn* Conn, bool KeepOrd, real8 SymTol) {
  MZSym sym;
  if (NAtoms < 1) return sym;
  const real8 tol = SymTol == 0.0 ? 1.0e-8 : SymTol;
  const int ncen = NAtoms;
  Z.BL[0] = Z.Alpha[0] = Z.Beta[0] = 0.0;
  if (ncen >= 2) Z.Alpha[1] = Z.Beta[1] = 0.0;
  if (ncen >= 3) Z.Beta[2] = 0.0;

  // Every centre, dummies included, so that Keep applies row by row.
  std::vector<int4> ian(ncen);
  int nat = 0;
  if (ztoc(ncen, Z.IAnZ, &Z.IZv[0][0], MaxZ, Z.BL, Z.Alpha, Z.Beta, true, nat, ian.data(), C)) lnk1e(0);

  // The dummy centres go.
  std::vector<int4> map(ncen), nb0, ib0;
  const bool conn = Conn != nullptr;
  if (conn) {
    nb0 = Conn->NBond;
    ib0 = Conn->IBond;
  }
  NAtoms = eldum(IPrint, ncen, Keep, Z.IAnZ, C, &Z.IZv[0][0], map.data(), conn, conn ? Conn->MxBond : 1,
                 conn ? Conn->NBond.data() : nullptr, conn ? Conn->IBond.data() : nullptr);
  if (NAtoms <= 0) {
    std::printf(" All atoms were deleted!\n");
    lnk1e(0);
  }
  if (conn) dumord(ncen, map, nb0, ib0, *Conn);
  const int n = NAtoms;
  if (IPrint >= 5) {
    prcoor("Coordinates after elimination of dummy atoms:", n, Z.IAnZ, C, LenFac);
    if (conn) prconn(n, *Conn);
  }

  // The point group.  The model geometry closes its rings only to rounding,
  // so the group is searched with the tolerance of symm unless one is
  // given; the tests of the values below run on the symmetrised coordinates.
  if (DoSym) {
    std::vector<real8> znuc(Z.IAnZ, Z.IAnZ + n);
    SymRes s;
    symm(n, ICharg, Multip, Z.IAnZ, znuc.data(), C, SymTol, s);
    sym.NoSym = s.NoSym;
    sym.NOp = s.NoSym ? 0 : s.NOp;
    sym.Stoich = s.Stoich;
    sym.Frame = s.Frame;
    NDOF = 0;
    if (n == 2) NDOF = 1;
    if (n == 3) NDOF = 3;
    if (!s.NoSym) NDOF = numdof(s.Frame);
    if (IPrint >= 3) {
      std::string line = " Stoichiometry " + s.Stoich;
      if (!s.NoSym) line += " Framework group " + s.Frame;
      std::printf("%s\n", line.c_str());
    }
    if (!s.NoSym && s.NOp > 1) symcor(s, C);
    if (!s.NoSym) sym.IEqv.assign(s.IEqv.begin(), s.IEqv.begin() + static_cast<std::size_t>(n) * s.NOp);
    if (IPrint >= 5) prcoor("Coordinates after symmetrization:", n, Z.IAnZ, C, LenFac);
  } else {
    sym.NoSym = true;
    sym.NOp = 1;
    sym.IEqv.resize(n);
    for (int i = 0; i < n; ++i) sym.IEqv[i] = i + 1;
  }

  if (conn && !KeepOrd) OrdCon(n, sym, *Conn, Z.IAnZ, C, &Z.IZv[0][0]);

  // References from the geometry.
  ZGeo g;
  g.NAt = n;
  g.IAnZ.assign(Z.IAnZ, Z.IAnZ + n);
  g.C.assign(C, C + 3 * n);
  g.IZ.resize(n);
  for (int i = 1; i <= n; ++i) g.IZ[i - 1] = {Z.IZ(i, 1), 0, 0, 0};
  g.NOp = sym.NOp;
  g.IEqv = sym.IEqv;
  g.SymTol = tol;
  rebldz(DoSym, g);
  for (int i = 1; i <= n; ++i) {
    Z.IAnZ[i - 1] = g.IAnZ[i - 1];
    for (int k = 1; k <= 4; ++k) Z.IZ(i, k) = g.IZ[i - 1][k - 1];
  }
  std::copy(g.C.begin(), g.C.end(), C);
  sym.IEqv = g.IEqv;

  std::fill(Z.LBl, Z.LBl + MaxZ, 0);
  std::fill(Z.LAlpha, Z.LAlpha + MaxZ, 0);
  std::fill(Z.LBeta, Z.LBeta + MaxZ, 0);
  std::fill(S.ZVals, S.ZVals + MaxVar, 0.0);
  if (IPrint >= 4) {
    std::printf(" New connectivity before FormZ:\n");
    for (int i = 1; i <= n; ++i)
      std::printf(" I=%s IZ=%s%s%s%s\n", fmtI(i, 3).c_str(), fmtI(Z.IZ(i, 1), 4).c_str(), fmtI(Z.IZ(i, 2), 4).c_str(),
                  fmtI(Z.IZ(i, 3), 4).c_str(), fmtI(Z.IZ(i, 4), 4).c_str());
  }

  // A linear molecule of more than three atoms has no Z-matrix of its
  // atoms alone: every dihedral would be about the line.
  if (n > 3 && linear(n, C)) {
    std::printf(" The molecule is linear: a Z-matrix of its %d atoms needs a dummy centre off the line, and the dummy\n"
                " centres are not kept.  Give the molecule as Cartesian coordinates or as a Z-matrix.\n",
                n);
    lnk1e(0);
  }

  // The values from the coordinates.
  if (!formz(n, &Z.IZv[0][0], MaxZ, C, Z.BL, Z.Alpha, Z.Beta)) {
    std::printf(" Z-Matrix conversion failed!\n");
    lnk1e(0);
  }
  Z.NZ = n;
  if (IPrint >= 3) przmat(n, Z, LenFac);

  // The variables.
  ZVars v;
  std::vector<real8> beta(Z.Beta, Z.Beta + n);
  EqVals(g, beta, v);
  if (DoSym && sym.NOp > 1) {
    FixAng(g, v);
    FixDih(g, beta, v);
    std::copy(beta.begin(), beta.end(), Z.Beta);
  } else {
    v.FixA.assign(n + 1, false);
    v.FixD.assign(n + 1, false);
  }
  VarBld(v, Z, S);
  return sym;
}

}  // namespace mrv
