// Edits of a structure's redundant internal coordinates: addred and the list
// operations RedAdd, RedRmv, RedIns, RedDel.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "links/molinput/zmatrix/molinput.h"
#include "redin.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/ztoc.h"
#include "util/print/text.h"
#include "util/redund/redund.h"

namespace mrv {

namespace {

int4* atoms(const RedLst& L, int Pos) { return L.IRed + 4 * (Pos - 1); }

// The message of a list that has no room for one more entry.
[[noreturn]] void full(const RedLst& L) {
  std::printf(" No room for another redundant internal coordinate: the list holds MaxRed=%d.\n", L.MaxRed);
  ffshow();
  lnk1e(0);
}

// The value of the entry at Pos from the coordinates C, as the entry is
// now: a bond, an angle, a component of a linear bend, a dihedral.
void setval(const RedLst& L, const real8* C, int Pos) {
  redval(Pos, C, L.IRed, L.Val, L.NRed(), L.NBond(), L.NAng(), L.NDih());
}

// Position of the first angle entry (ordinary or a linear-bend component)
// on I, J, K or K, J, I; 0 when none.
int fndang(const RedLst& L, int I, int J, int K) {
  for (int p = L.NBond() + 1; p <= L.NBond() + L.NAng(); ++p) {
    const int4* a = atoms(L, p);
    if (a[1] == J && ((a[0] == I && a[2] == K) || (a[0] == K && a[2] == I))) return p;
  }
  return 0;
}

int fndbnd(const RedLst& L, int I, int J) {
  for (int p = 1; p <= L.NBond(); ++p) {
    const int4* a = atoms(L, p);
    if ((a[0] == I && a[1] == J) || (a[0] == J && a[1] == I)) return p;
  }
  return 0;
}

int fnddih(const RedLst& L, int I, int J, int K, int M) {
  for (int p = L.NBond() + L.NAng() + 1; p <= L.NRed(); ++p) {
    const int4* a = atoms(L, p);
    if ((a[0] == I && a[1] == J && a[2] == K && a[3] == M) || (a[0] == M && a[1] == K && a[2] == J && a[3] == I))
      return p;
  }
  return 0;
}

}  // namespace

void RedIns(const RedLst& L, int Pos, const int4 I4[4], real8 V) {
  if (L.NRed() >= L.MaxRed) full(L);
  for (int p = L.NRed(); p >= Pos; --p) {
    for (int m = 0; m < 4; ++m) atoms(L, p + 1)[m] = atoms(L, p)[m];
    L.Val[p] = L.Val[p - 1];
    L.Flg[p] = L.Flg[p - 1];
    L.Stp[p] = L.Stp[p - 1];
    L.Hold[p] = L.Hold[p - 1];
  }
  for (int m = 0; m < 4; ++m) atoms(L, Pos)[m] = I4[m];
  L.Val[Pos - 1] = V;
  L.Flg[Pos - 1] = 0;
  L.Stp[Pos - 1] = 0.0;
  L.Hold[Pos - 1] = 0.0;
  ++L.NRed();
}

void RedDel(const RedLst& L, int Pos) {
  for (int p = Pos; p < L.NRed(); ++p) {
    for (int m = 0; m < 4; ++m) atoms(L, p)[m] = atoms(L, p + 1)[m];
    L.Val[p - 1] = L.Val[p];
    L.Flg[p - 1] = L.Flg[p];
    L.Stp[p - 1] = L.Stp[p];
    L.Hold[p - 1] = L.Hold[p];
  }
  --L.NRed();
}

int RedAdd(const RedLst& L, const real8* C, int I, int J, int K, int LCode) {
  if (K == 0) {
    if (const int p = fndbnd(L, I, J)) return p;
    const int4 a[4] = {I, J, 0, 0};
    RedIns(L, L.NBond() + 1, a, 0.0);
    setval(L, C, ++L.NBond());
    return L.NBond();
  }
  if (LCode > 0) {
    if (const int p = fnddih(L, I, J, K, LCode)) return p;
    const int4 a[4] = {I, J, K, LCode};
    RedIns(L, L.NRed() + 1, a, 0.0);
    ++L.NDih();
    setval(L, C, L.NRed());
    return L.NRed();
  }
  const int p = fndang(L, I, J, K);
  if (p == 0) {
    const int q = L.NBond() + L.NAng() + 1;
    const int4 a[4] = {I, J, K, LCode};
    if (LCode < 0 && L.NRed() + 2 > L.MaxRed) full(L);
    RedIns(L, q, a, 0.0);
    ++L.NAng();
    setval(L, C, q);
    if (LCode < 0) {
      const int4 b[4] = {I, J, K, LCode - 1};
      RedIns(L, q + 1, b, 0.0);
      ++L.NAng();
      setval(L, C, q + 1);
    }
    return q;
  }
  int4* a = atoms(L, p);
  if (LCode == 0 && a[3] < 0 && (-a[3]) % 10 == 1) {
    // A linear bend asked for as an angle: an ordinary angle again.
    a[3] = 0;
    RedDel(L, p + 1);
    --L.NAng();
    setval(L, C, p);
  } else if (LCode < 0 && a[3] == 0) {
    // An angle asked for as a linear bend: its two components.
    const int4 b[4] = {a[0], a[1], a[2], LCode - 1};
    if (L.NRed() >= L.MaxRed) full(L);
    a[3] = LCode;
    L.Flg[p - 1] = 0;
    L.Stp[p - 1] = 0.0;
    RedIns(L, p + 1, b, 0.0);
    ++L.NAng();
    setval(L, C, p);
    setval(L, C, p + 1);
  }
  return p;
}

bool RedRmv(const RedLst& L, int I, int J, int K, int LCode) {
  if (K == 0) {
    const int p = fndbnd(L, I, J);
    if (p == 0) return false;
    RedDel(L, p);
    --L.NBond();
  } else if (LCode <= 0) {
    const int p = fndang(L, I, J, K);
    if (p == 0) return false;
    const int n = atoms(L, p)[3] < 0 ? 2 : 1;
    for (int m = 0; m < n; ++m) RedDel(L, p);
    L.NAng() -= n;
  } else {
    const int p = fnddih(L, I, J, K, LCode);
    if (p == 0) return false;
    RedDel(L, p);
    --L.NDih();
  }
  return true;
}

namespace {

bool isnum(const FFld& F) { return F.is(FFInt) || F.is(FFFp); }

// The one-letter field F, upper case; 0 when F is no one-letter string.
char letter(const FFld& F) {
  if (!F.is(FFStr) || F.S.size() != 1) return 0;
  for (const char* c = "RSAFHD"; *c; ++c)
    if (steqhc(F.S, std::string(1, *c), 1)) return *c;
  return 0;
}

[[noreturn]] void badcrd(const char* What) {
  std::printf(" %s\n", What);
  ffshow();
  lnk1e(0);
}

// The bounds of an edit card's values, those of the molecule cards: a bond
// length from 0 to MaxLen bohr (util/molecule/ztoc.h), an angle from 0 to
// 180 degrees, a dihedral or a component of a linear bend at most 360
// degrees in size; the second value (a step) at most MaxLen bohr or 360
// degrees in size.  V is in bohr or radians; Step tells a second value.
void chkval(const RedLst& L, int P, real8 V, bool Step) {
  const real8 deg = 45.0 / std::atan(1.0);
  char line[160];
  if (P <= L.NBond()) {
    if (!Step && V < 0.0)
      std::snprintf(line, sizeof line, " The bond length %.4G bohr of the edit is negative.", V);
    else if (std::fabs(V) > MaxLen)
      std::snprintf(line, sizeof line, " The %s %.4G bohr of the edit is out of range (at most %.1E bohr).",
                    Step ? "step" : "bond length", V, MaxLen);
    else
      return;
  } else {
    const bool angle = P <= L.NBond() + L.NAng() && atoms(L, P)[3] == 0 && !Step;
    const real8 d = V * deg;
    if (angle && !(d >= 0.0 && d <= 180.0))
      std::snprintf(line, sizeof line, " The angle %.4G degrees of the edit is outside 0 to 180 degrees.", d);
    else if (!angle && std::fabs(d) > 360.0)
      std::snprintf(line, sizeof line, " The %s %.4G degrees of the edit is out of range (at most 360 degrees).",
                    Step ? "step" : "value", d);
    else
      return;
  }
  badcrd(line + 1);
}

void prtatm(const char* What, int N, const int* A) {
  std::printf(" %s(", What);
  for (int m = 0; m < N; ++m) std::printf(m + 1 < N ? "%5d," : "%5d)\n", A[m]);
}

}  // namespace

bool addred(int NAtoms, real8 ToAng, const RedLst& L, real8* C) {
  const real8 toRad = std::atan(1.0) / 45.0;
  bool newVal = false;
  ffset(0);
  while (ffread() == 0) {
    int I = iffget(-1, 0);
    if (I == 0) break;
    int J = iffget(0, 0);
    int K = 0, M = 0;
    FFld cur = ffget();
    if (cur.is(FFInt)) {
      K = cur.I;
      cur = ffget();
      if (cur.is(FFInt)) {
        M = cur.I;
        cur = ffget();
      }
    } else if (!cur.is(FFFp) && !cur.is(FFStr) && !cur.is(FFEnd)) {
      fferr("INT FP  STR ", cur);
    }
    if (I < 1 || I > NAtoms || J < 1 || J > NAtoms || K < 0 || K > NAtoms || M > NAtoms ||
        (M < 0 && -M / 10 > NAtoms) || (K == 0 && M != 0)) {
      std::printf(" I=%5d J=%5d K=%5d L=%5d  out of range, NAtoms=%5d.\n", I, J, K, M, NAtoms);
      ffshow();
      lnk1e(0);
    }
    // The atoms of one coordinate are distinct atoms.
    const int pl = M > 0 ? M : -M / 10;
    if (I == J || (K > 0 && (K == I || K == J)) || (pl > 0 && (pl == I || pl == J || pl == K)))
      badcrd("The atoms of a redundant internal coordinate must be different atoms.");

    if (letter(cur) == 'R') {
      const int a[4] = {I, J, K, M};
      prtatm(K == 0 ? "Removing R" : (M > 0 ? "Removing D" : "Removing A"), K == 0 ? 2 : (M > 0 ? 4 : 3), a);
      if (!RedRmv(L, I, J, K, M)) std::printf(" Not in the list of coordinates: nothing removed.\n");
      cur = ffget();
      if (!cur.is(FFEnd)) fferr("END ", cur);
      continue;
    }

    int code = M;
    if (K == 0) {
      const int a[2] = {I, J};
      prtatm("Adding R", 2, a);
    } else if (M == 0) {
      const int a[3] = {I, J, K};
      prtatm("Adding A", 3, a);
    } else if (M > 0) {
      const int a[4] = {I, J, K, M};
      prtatm("Adding D", 4, a);
    } else if (M >= -9) {
      if (K < I) std::swap(I, K);
      const int a[3] = {I, J, K};
      prtatm("Adding L", 3, a);
      code = -1;
    } else {
      const int a[4] = {I, J, K, -M / 10};
      prtatm("Adding L", 4, a);
      code = -10 * (-M / 10) - 1;
    }
    const int p = RedAdd(L, C, I, J, K, code);
    const real8 fac = p <= L.NBond() ? 1.0 / ToAng : toRad;

    if (isnum(cur)) {
      chkval(L, p, cur.X * fac, false);
      std::printf(" Coordinate has been modified. New value =%10.4f\n", cur.X);
      L.Val[p - 1] = cur.X * fac;
      newVal = true;
      cur = ffget();
    }
    const char act = letter(cur);
    if (cur.is(FFStr) && (act == 0 || act == 'R')) fferr("", cur);
    if (act != 0) {
      cur = ffget();
      switch (act) {
        case 'D':
          L.Flg[p - 1] = 3;
          break;
        case 'H':
          L.Flg[p - 1] = 1;
          break;
        case 'A':
          L.Flg[p - 1] = 0;
          break;
        case 'F':
          L.Flg[p - 1] = -1;
          L.Hold[p - 1] = L.Val[p - 1];
          break;
        default:  // 'S'
          L.Flg[p - 1] = -1001;
          L.Hold[p - 1] = L.Val[p - 1];
          if (cur.is(FFInt)) {
            L.Flg[p - 1] = scncod(cur);
            cur = ffget();
          }
      }
      if (isnum(cur)) {
        const real8 x = L.Flg[p - 1] == 1 ? cur.X : cur.X * fac;
        if (act != 'F' && act != 'H') chkval(L, p, x, true);
        if (act != 'F') L.Stp[p - 1] = x;
        cur = ffget();
      }
    }
    if (!cur.is(FFEnd)) fferr("END ", cur);
  }
  if (newVal) {
    int4 ierr = 0;
    newred(6, 0, NAtoms, L.NRed(), L.NBond(), L.NAng(), L.NDih(), L.IRed, L.Val, C, ierr, ToAng);
    if (ierr != 0)
      mrverr("The structure with the new values of the redundant internal coordinates could not be built.");
    redval(-1, C, L.IRed, L.Val, L.NRed(), L.NBond(), L.NAng(), L.NDih());
  }
  return newVal;
}

}  // namespace mrv
