// The structures of a transition-state search between input structures:
// Union2, GTrans, strdif and RdPth3.
#include "rdpth3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"
#include "util/redund/redund.h"

namespace mrv {

namespace {

const int4* ent(const RedLst& L, int K) { return L.IRed + 4 * (K - 1); }

bool sambnd(const int4* a, const int4* b) { return (a[0] == b[0] && a[1] == b[1]) || (a[0] == b[1] && a[1] == b[0]); }
bool samang(const int4* a, const int4* b) {
  return a[1] == b[1] && ((a[0] == b[0] && a[2] == b[2]) || (a[0] == b[2] && a[2] == b[0]));
}
bool samdih(const int4* a, const int4* b) {
  return (a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]) ||
         (a[0] == b[3] && a[1] == b[2] && a[2] == b[1] && a[3] == b[0]);
}

// The entries Lo..Hi of A, then those of B (BLo..BHi) that no entry Lo..Hi
// of A matches, appended to Out (its NRed the count so far); the number
// appended.
template <class Same>
int merge(const RedLst& A, int Lo, int Hi, const RedLst& B, int BLo, int BHi, const RedLst& Out, Same same) {
  int added = 0;
  auto put = [&](const RedLst& L, int K) {
    if (Out.NRed() + 1 > Out.MaxRed) mrverr("Allocation failure in Union2.");
    const int p = Out.NRed()++;
    std::copy(ent(L, K), ent(L, K) + 4, Out.IRed + 4 * p);
    Out.Val[p] = L.Val[K - 1];
    Out.Flg[p] = L.Flg[K - 1];
    Out.Stp[p] = L.Stp[K - 1];
    Out.Hold[p] = L.Hold[K - 1];
    ++added;
    return p;
  };
  const int first = Out.NRed();
  for (int k = Lo; k <= Hi; ++k) put(A, k);
  for (int k = BLo; k <= BHi; ++k) {
    int hit = 0;
    for (int j = Lo; j <= Hi && hit == 0; ++j)
      if (same(ent(A, j), ent(B, k))) hit = j;
    if (hit == 0) {
      put(B, k);
      continue;
    }
    // An edit of B's coordinate (a flag code) goes with it into the merged
    // entry when A left that entry active.
    const int p = first + (hit - Lo);
    if (Out.Flg[p] == 0 && B.Flg[k - 1] != 0) {
      Out.Flg[p] = B.Flg[k - 1];
      Out.Stp[p] = B.Stp[k - 1];
      Out.Hold[p] = B.Hold[k - 1];
    }
  }
  return added;
}

// Two atoms of an interpolated structure closer than this fraction of the
// sum of their covalent radii (0.6: a triple bond is near 0.8 of it) are
// no structure the input structures lie about: linear ends (HCN and HNC)
// pass their atoms through one another.  Atoms without a radius are held
// to 0.5 angstrom.
constexpr real8 CloseFr = 0.6, CloseMin = 0.5;

}  // namespace

void chkint(int NAtoms, const int4* IAn, const real8* C, real8 ToAng) {
  for (int b = 1; b < NAtoms; ++b)
    for (int a = 0; a < b; ++a) {
      const real8 d =
          ToAng * std::hypot(C[3 * b] - C[3 * a], C[3 * b + 1] - C[3 * a + 1], C[3 * b + 2] - C[3 * a + 2]);
      const real8 rc = rcov(IAn[a], IAn[b]), bound = rc > 0.0 ? CloseFr * rc : CloseMin;
      if (d >= bound) continue;
      std::printf(
          " The interpolated structure has atoms %d (%s) and %d (%s) %.3f angstrom apart,\n closer than %.3f"
          " angstrom%s:\n the input structures give no sensible structure between them.  Try using 3 structures\n"
          " as input for QST transition state search\n",
          a + 1, std::string(elsym(IAn[a])).c_str(), b + 1, std::string(elsym(IAn[b])).c_str(), d, bound,
          rc > 0.0 ? " (0.6 times the sum of their covalent radii)" : "");
      mrverr("Atoms too close in the interpolated structure.");
    }
}

void Union2(const RedLst& A, const RedLst& B, const RedLst& Out) {
  for (const RedLst* l : {&A, &B})
    if (l->NBond() + l->NAng() + l->NDih() != l->NRed() || l->NBond() < 0 || l->NAng() < 0 || l->NDih() < 0)
      mrverr("Consistency failure in Union2.");
  const int ab = A.NBond(), aa = A.NAng(), bb = B.NBond(), ba = B.NAng();
  Out.NRed() = 0;
  // The bonds (their third and fourth fields 0), the angles, the dihedrals.
  Out.NBond() = merge(A, 1, ab, B, 1, bb, Out, sambnd);
  for (int p = 0; p < Out.NBond(); ++p) Out.IRed[4 * p + 2] = Out.IRed[4 * p + 3] = 0;
  Out.NAng() = merge(A, ab + 1, ab + aa, B, bb + 1, bb + ba, Out, samang);
  Out.NDih() = merge(A, ab + aa + 1, A.NRed(), B, bb + ba + 1, B.NRed(), Out, samdih);
}

void GTrans(int4 IPrint, int NAtoms, const real8* XA, real8* X, const RedLst& L, real8 Frac, const real8* QA,
            const real8* QB) {
  const int n = L.NRed(), nb = L.NBond(), na = L.NAng(), nd = L.NDih();
  std::vector<real8> q(n + 1), dq(n + 1), xnew(3 * NAtoms);
  std::copy(XA, XA + 3 * NAtoms, X);
  for (int k = 0; k < n; ++k) q[k] = QA[k] - QB[k];
  fixdq(nb, na, nd, q.data());
  for (int k = 0; k < n; ++k) q[k] = QB[k] + Frac * q[k];
  fixdih(nd, q.data() + nb + na);
  for (int k = 0; k < n; ++k) dq[k] = q[k] - QA[k];
  fixdq(nb, na, nd, dq.data());
  int4 ierr = 0;
  redcar(6, IPrint, n, nb, na, nd, L.IRed, QA, NAtoms, XA, dq.data(), xnew.data(), ierr);
  if (ierr != 0) {
    std::printf(
        " ***** Convergence failure in GTrans *****\n Try using 3 structures as input for\n"
        " QST transition state search\n");
    lnk1e(0);
  }
  std::copy(xnew.begin(), xnew.end(), X);
}

std::string strdif(const std::vector<std::unique_ptr<RedSet>>& S) {
  const RedSet& a = *S[0];
  for (std::size_t s = 1; s < S.size(); ++s) {
    const RedSet& b = *S[s];
    const std::string which = "Structure " + std::to_string(s + 1);
    if (b.NAt != a.NAt)
      return which + " has " + std::to_string(b.NAt) + " atoms, structure 1 " + std::to_string(a.NAt) + ".";
    for (int i = 0; i < a.NAt; ++i)
      if (b.IAnStr[i] != a.IAnStr[i])
        return which + " has " + std::string(elsym(b.IAnStr[i])) + " as atom " + std::to_string(i + 1) +
               ", structure 1 " + std::string(elsym(a.IAnStr[i])) + ".";
    if (b.Chg != a.Chg || b.Mul != a.Mul)
      return which + " has charge " + std::to_string(b.Chg) + " and multiplicity " + std::to_string(b.Mul) +
             ", structure 1 " + std::to_string(a.Chg) + " and " + std::to_string(a.Mul) + ".";
  }
  return {};
}

RedSet& RdPth3(const MolOpt& O, const std::vector<std::unique_ptr<RedSet>>& S, std::unique_ptr<RedSet>& T) {
  const std::string bad = strdif(S);
  if (!bad.empty()) {
    std::printf(" %s\n", bad.c_str());
    mrverr("The input structures must have the same atoms in the same order, charge and multiplicity.");
  }
  const RedSet& s1 = *S[0];
  const int n = s1.NAt, ns = static_cast<int>(S.size());
  T = std::make_unique<RedSet>(s1.MaxRed);
  RedSet& t = *T;
  t.On = true;
  t.NoFrz = s1.NoFrz;
  t.NAt = n;
  t.Chg = s1.Chg;
  t.Mul = s1.Mul;
  t.FrzAt = s1.FrzAt;
  t.ITRead = s1.ITRead;

  // One list for all: that of structure 1 with what structure 2 (and then
  // structure 3) adds.  A single structure of a path keeps its own.
  if (ns == 1) {
    RedSet e(s1.MaxRed);
    Union2(S[0]->lst(), e.lst(), t.lst());
  }
  for (int s = 1; s < ns; ++s) {
    RedSet u = s == 1 ? *S[0] : t;
    Union2(u.lst(), S[s]->lst(), t.lst());
  }
  const int4 nred = t.Cnt[0], nb = t.Cnt[1], na = t.Cnt[2], nd = t.Cnt[3];
  t.Ends.assign(ns, std::vector<real8>(nred + 1, 0.0));
  for (int s = 0; s < ns; ++s) redval(-1, S[s]->CStr.data(), t.IRed.data(), t.Ends[s].data(), nred, nb, na, nd);

  // The structure that becomes the molecule: in a transition-state search
  // the third input structure, or the one at Frac between the second (0)
  // and the first (1); in a path the next point, at Frac between the last
  // input structure and the first, or a copy of the first (IOp(49) units
  // digit 1 or less, and always for a single structure: there is nothing
  // to go towards).
  const RedSet& last = *S[ns - 1];
  std::copy(last.IAnStr.begin(), last.IAnStr.end(), t.IAnStr.begin());
  if (!O.PathMd && ns >= 3)
    std::copy(S[2]->CStr.begin(), S[2]->CStr.end(), t.CStr.begin());
  else if (O.PathMd && (O.CopyFst || ns == 1))
    std::copy(s1.CStr.begin(), s1.CStr.end(), t.CStr.begin());
  else {
    GTrans(O.IPrint, n, s1.CStr.data(), t.CStr.data(), t.lst(), O.Frac, t.Ends[0].data(), t.Ends[ns - 1].data());
    chkint(n, t.IAnStr.data(), t.CStr.data(), PhyCon(1));
  }
  redval(-1, t.CStr.data(), t.IRed.data(), t.Val.data(), nred, nb, na, nd);

  // A path keeps its structures, the input ones (at least two: a single
  // structure is followed by the copy).
  if (O.PathMd) {
    const int npath = std::max(ns, 2);
    if (ns == 1) t.Ends.push_back(t.Val);
    t.Path.resize(3L * n * npath);
    for (int s = 0; s < npath; ++s) {
      const std::vector<real8>& c = s < ns ? S[s]->CStr : t.CStr;
      std::copy(c.begin(), c.begin() + 3L * n, t.Path.begin() + 3L * n * s);
    }
  }

  if (O.PathMd)
    std::printf(
        " Redundant internal coordinates of the %d input structure(s) and the next point of the path"
        " (angstrom, degrees):\n",
        ns);
  else
    std::printf(" Redundant internal coordinates common to the %d input structures (angstrom, degrees):\n", ns);
  std::vector<const real8*> cols;
  std::string head(31, ' ');
  for (int s = 0; s < ns; ++s) {
    cols.push_back(t.Ends[s].data());
    char f[32];
    std::snprintf(f, sizeof f, "   Struct. %d", s + 1);
    head += f;
  }
  if (O.PathMd || ns < 3) {
    cols.push_back(t.Val.data());
    char f[32];
    std::snprintf(f, sizeof f, "  Frac=%5.3f", O.PathMd && (O.CopyFst || ns == 1) ? 1.0 : O.Frac);
    head += f;
  }
  std::printf("%s\n", head.c_str());
  prtred(nred, nb, na, t.IRed.data(), static_cast<int4>(cols.size()), cols.data(), PhyCon(1));
  return t;
}

}  // namespace mrv
