// Gelfand-tableau configuration generation (smatel): the tableaux weight
// by weight, their tests, numbers and one-step generator entries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gel.h"
#include "gelscr.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/ci/pack.h"
#include "util/input/ffread.h"
#include "util/print/fmtnum.h"
#include "util/print/strout.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/scf/orbsym.h"
#include "util/symm/irrmul.h"
#include "util/symm/symrec.h"

namespace mrv {

namespace {

// Largest tableau (entries), active space (orbitals) and reference list of
// the route's arrays.
constexpr int MaxTab = 40, MaxOrb = 60, MaxRef = 50;

// Builds the Gelfand tableaux of the active space weight by weight, starting from the primary
// tableau and raising one entry by one orbital to get each child of the next weight. Each child
// goes through truncation, reference, symmetry and GVB tests, is packed into a key and matched
// against the keys of the current weight, and gets a configuration number if it is accepted. Every
// raise and every occupied orbital of a kept tableau adds a buffered generator entry (two labels,
// an orbital and a coefficient), and full buffers are written through WrBuf. Per-weight counts and
// reference numbers are left in G's wt and ref records. The constructor must first split the
// working memory W into arrays, and only then can run be called.
void put(const std::string& S) { std::fputs(S.c_str(), stdout); }

// Why IOp(405/72) cannot keep irrep D of the NIrr irreps of the orbitals
// (Labels: the SCF left the irrep of each orbital, record 606): the irreps
// are those the SCF gives its orbitals, so the line says whether an SCF ran
// before this link and, if it did, what its labels were.
std::string irrwhy(int D, int NIrr, bool Labels) {
  const std::string head = " IOp(405/72) keeps irrep " + std::to_string(D) + ", but ";
  SymRec r{};
  std::vector<int4> map;
  // The group name is the PGrp text up to linend. It is empty when rdsym fails, and then the
  // messages leave out " of <group>".
  const std::string grp = rdsym(r, map) ? std::string(r.PGrp, linend(std::string_view(r.PGrp, SymLenT))) : "";
  if (Labels)
    return head + "the orbitals" + (grp.empty() ? "" : " of " + grp) + " have " + std::to_string(NIrr) +
           " irreps: digits from 1 to " + std::to_string(NIrr) + " are wanted.";
  std::vector<RouteEntry> route;
  int now = 0;
  bool scf = false;
  // The loop looks at route entries before the current one only (k < now), searching for link 502.
  // The index is k-1 because k counts from 1.
  if (getrte(route, now))
    for (int k = 1; k < now && k <= static_cast<int>(route.size()); ++k) scf = scf || route[k - 1].link == 502;
  const std::string one = "every orbital is of irrep 1";
  if (!scf)
    return head + one + ": the irreps are those of the SCF's orbitals, and no SCF runs before link 405 on this route "
                        "(CASSCF starts from the guess); put one before it: Links=(101,301,302,401,502,405).";
  // No symmetry means no group name, NoSym set, or at most one symmetry operation.
  if (grp.empty() || r.NoSym != 0 || r.NOp <= 1) return head + one + ": the molecule has no symmetry (C1, or NoSymm).";
  // The SCF labelled its orbitals (records 562, 563) but some belong to no
  // irrep: its wavefunction broke the symmetry, as its log said.
  const std::vector<std::string> lab = rdolab(Mol.NBasis, false);
  // Only as many labels as were read are counted, and no more than NBsUse, or NBasis when NBsUse
  // is not positive. std::max(m,0) keeps the range valid.
  const int m = std::min(static_cast<int>(lab.size()), static_cast<int>(Mol.NBsUse > 0 ? Mol.NBsUse : Mol.NBasis));
  const int none = static_cast<int>(std::count(lab.begin(), lab.begin() + std::max(m, 0), std::string("?")));
  if (none > 0) {
    RepComRec rc{};
    // The representation record is read for its group name, with its size given as sizeof rc / 8
    // words.
    xread(IRwRepC, &rc, sizeof rc / 8);
    const std::string lg(rc.Group, linend(std::string_view(rc.Group, RepLenL)));
    return head + one + ": the SCF's orbitals broke the symmetry of the molecule (" + std::to_string(none) + " of " +
           std::to_string(m) + " alpha orbitals belong to no irrep of " + lg +
           "), and the set-up has no irreps to select by.  Orbitals keep the symmetry only where the SCF's density "
           "has it: a closed shell, or an open shell that fills no degenerate set in part (triplet O2); "
           "without IOp(405/72) the set-up keeps every configuration.";
  }
  // The orbitals are labelled and none is "?", yet every orbital came out as irrep 1.
  return head + one + ": the SCF's orbitals of " + grp +
         " are labelled in that group, whose degenerate irreps the set-up's products (those of D2h and its "
         "subgroups) do not hold.";
}

// Count integers read from the job input in fields of 5 columns, PerLine to
// a line, continued on further lines; an empty field reads as 0.
std::vector<int> rdi5(int Count, int PerLine, const char* What) {
  std::vector<int> v;
  std::string line;
  while (static_cast<int>(v.size()) < Count) {
    if (inprd(line) != 0) mrverr(std::string("End of input reading ") + What + ".");
    for (int f = 0; f < PerLine && static_cast<int>(v.size()) < Count; ++f) {
      // Field f covers columns 5f to 5f+4, and a short line gives empty fields. For example, with
      // PerLine 3 the line "    2   10" reads as 2, 10, 0.
      const std::string fld = line.size() > std::size_t(5 * f) ? line.substr(5 * f, 5) : std::string();
      if (fld.find_first_not_of(' ') == std::string::npos) {
        v.push_back(0);
        continue;
      }
      std::size_t used = 0;
      long x = 0;
      try {
        // stol skips leading blanks and sets used to the characters it took. On a non-number or an
        // out-of-range value it throws, which leaves used at 0.
        x = std::stol(fld, &used);
      } catch (...) {
        used = 0;
      }
      // A field with no digits is an error, and so is one with text after the number, such as
      // "12x".
      if (used == 0 || fld.find_first_not_of(' ', used) != std::string::npos)
        mrverr(std::string("Bad integer field \"") + fld + "\" in the " + What + ": \"" + line + "\".");
      v.push_back(static_cast<int>(x));
    }
  }
  Info(2) = static_cast<int4>(inpcnt());
  return v;
}

// Holds the tableau generator's state. A tableau T has N entries: T[0..A-1] is column 1 (rows
// 1..A) and T[A..N-1] is column 2 (rows 1..N-A). Entries are orbitals from 1 to n, strictly
// increasing down each column.
struct Smatel {
  Gel& G;
  const MCOptRec& C;
  const int a, b, c, n, N, A;
  // K is (N+3)/4, because pk4 puts four entries into each integer.
  int K = 1;  // integers of a key
  // F is NFrzC+1. Rows before F in either column are never raised or listed.
  int F = 1;  // first movable row
  int NRef = 0, ValTrn = 0, NCorV = 0, NValO = 0, NValE = 0, MinCor = 0, IPUM = 0, MaxHol = 0, NFrzC = 0;
  int ITrnLv = 0;
  int NIrr = 1, NKeep = 0;
  // flag is offset by one so that flag[k] is IFlag(k) counted from 1.
  const int4* flag;  // IFlag(1..10) as flag[k]
  // The arrays of section GELF1.
  int4 *KeyNew, *CfNum, *GenLab, *TabNew, *TabRow, *KeyOld, *KeyCur, *TabOld, *RefTab, *OccCur, *RefOcc, *MulTab,
      *OrbSym, *KeepIr;
  real8* GenVal;
  // KeyNew has 4*MaxCfW integers and each key takes K of them, so the limit is min(MaxCfW,
  // 4*MaxCfW/K).
  long MaxTabW = 0;  // tableaux one weight holds in the key arrays
  // Generation state.
  long R = 0, Gr = 1, M = 0, P = 0, V = 1, E = 0;
  // NInBuf is the 1-based slot that the next buffered entry fills.
  int4 NInBuf = 1;
  const real8 sqrt2 = std::sqrt(2.0);
  std::vector<int4> work;

  Smatel(Gel& g, real8* W)
      : G(g), C(g.O.MCOpt), a(g.O.IPalA), b(g.O.IPalB), c(g.O.IPalC), n(g.O.n), N(g.O.N), A(g.O.IPalA + g.O.IPalB) {
    flag = C.IFlag - 1;
    // The arrays of the section, one after the other from word 0.
    wlen at = 0;
    // Each call returns the current word offset in W as int4 storage and moves past intowp(k)
    // words. The arrays are therefore laid out in call order, and GenVal takes nb real words
    // between them.
    auto ints = [&](wlen k) {
      auto* p = reinterpret_cast<int4*>(W + at);
      at += intowp(k);
      return p;
    };
    const wlen mcf = g.MaxCfW, nb = g.NBuff;
    KeyNew = ints(4 * mcf);
    CfNum = ints(2 * mcf);
    GenVal = W + at;
    at += nb;
    GenLab = ints(3 * nb);
    TabNew = ints(MaxTab);
    TabRow = ints(MaxTab);
    KeyOld = ints(4 * mcf);
    KeyCur = ints(4 + MaxTab / 4);
    TabOld = ints(MaxTab);
    RefTab = ints(MaxRef * MaxTab);
    OccCur = ints(MaxOrb);
    RefOcc = ints(MaxRef * MaxOrb);
    MulTab = ints(100);
    OrbSym = ints(MaxOrb);
    KeepIr = ints(10);
    // The fixed arrays are cleared; the key, number and buffer arrays, sized
    // by the whole working memory, are written before they are read, and so
    // never touched beyond what the generation uses.
    for (auto [p, k] : {std::pair{TabNew, MaxTab},
                        {TabRow, MaxTab},
                        {KeyCur, 4 + MaxTab / 4},
                        {TabOld, MaxTab},
                        {RefTab, MaxRef * MaxTab},
                        {OccCur, MaxOrb},
                        {RefOcc, MaxRef * MaxOrb},
                        {MulTab, 100},
                        {OrbSym, MaxOrb},
                        {KeepIr, 10}})
      std::fill(p, p + k, 0);
  }

  // Columns are stored one after the other. Column 1 numbers the parent weight's tableaux and
  // column 2 the new weight's, and 0 marks a rejected tableau.
  int4& cf(long i, int col) { return CfNum[(col - 1) * G.MaxCfW + (i - 1)]; }
  int4* keynew(long m) { return KeyNew + (m - 1) * K; }
  int4* keyold(long m) { return KeyOld + (m - 1) * K; }

  // Entries past N are packed as 0 so the last integer is complete. For N=6 and K=2, the second
  // integer packs T[4], T[5], 0, 0.
  void pakkey(const int4* T, int4* Key) {
    for (int m = 0; m < K; ++m) {
      int e[4];
      for (int q = 0; q < 4; ++q) e[q] = 4 * m + q < N ? T[4 * m + q] : 0;
      pk4(e[0], e[1], e[2], e[3], Key[m]);
    }
  }
  void unpkey(int4* T, const int4* Key) {
    for (int m = 0; m < K; ++m) {
      int e[4];
      unpk4(Key[m], e[0], e[1], e[2], e[3]);
      for (int q = 0; q < 4; ++q)
        if (4 * m + q < N) T[4 * m + q] = e[q];
    }
  }

  // Occ[j-1] counts entries equal to orbital j, so every entry must lie between 1 and n.
  void occnum(const int4* T, int4* Occ) {
    std::fill(Occ, Occ + n, 0);
    for (int k = 0; k < N; ++k) ++Occ[T[k] - 1];
  }

  // Electrons outside the primary's orbitals.
  int excpri(const int4* T) {
    int l = N;
    for (int k = 0; k < A; ++k)
      if (T[k] >= 1 && T[k] <= A) --l;
    for (int k = A; k < N; ++k)
      if (T[k] >= 1 && T[k] <= a) --l;
    return l;
  }

  // Valence-core classification: Out (limits broken), valence or other.
  void valcor(const int4* Occ, bool& Out, bool& Val) {
    int sc = 0, sv = 0, sx = 0;
    for (int i = 1; i <= n; ++i) {
      if (i <= NCorV)
        sc += Occ[i - 1];
      else if (i <= NCorV + NValO)
        sv += Occ[i - 1];
      else
        sx += Occ[i - 1];
    }
    Out = false;
    Val = sc == 2 * NCorV && sv == NValE;
    if (Val) return;
    if (sx > ITrnLv) {
      Out = true;
    } else if (NCorV > 0) {
      const int h = 2 * NCorV - sc;
      if (h > MaxHol || (h == MaxHol && sx > IPUM)) Out = true;
    }
  }

  // Smallest distance to a reference; records a reference met exactly.
  int trunk2(const int4* Occ, long Number) {
    int best = 40;
    for (int k = 1; k <= NRef; ++k) {
      int d = 0;
      for (int i = 0; i < n; ++i) d += std::abs(Occ[i] - RefOcc[(k - 1) * MaxOrb + i]);
      d /= 2;
      best = std::min(best, d);
      int4* irc = G.ref.IRefCf;
      if (d == 0 && irc[k - 1] == 0 && std::find(irc, irc + k - 1, Number) == irc + k - 1) {
        irc[k - 1] = static_cast<int4>(Number);
        std::vector<FmtItem> it{k, Number};
        for (int e = 0; e < N; ++e) it.emplace_back(RefTab[(k - 1) * MaxTab + e]);
        put(fmt("(10X,'VALENCE CONFIG',I10,10X,'=  CONFIG',I10,10X,10I5,/,(60X,10I5))", it));
      }
    }
    return best;
  }

  // Doubly occupied orbitals add the totally symmetric irrep, so only singly occupied ones are
  // multiplied through MulTab, a 10x10 table stored column by column. With none, s becomes irrep
  // 1. The function returns true (reject) when s is not among the kept irreps, and G.ISymCf keeps
  // s for listing.
  bool symtst(const int4* Occ) {
    int s = 0;
    for (int j = 1; j <= n; ++j) {
      if (Occ[j - 1] != 1) continue;
      s = s == 0 ? OrbSym[j - 1] : MulTab[(s - 1) + 10 * (OrbSym[j - 1] - 1)];
    }
    if (s == 0) s = 1;
    G.ISymCf = s;
    return std::find(KeepIr, KeepIr + NKeep, s) == KeepIr + NKeep;
  }

  // p = -NGVBAd pairs orbital t with orbital n+1-t. A tableau is rejected if either orbital of a
  // pair is singly occupied or the pair does not hold exactly two electrons.
  bool gvbtst(const int4* Occ) {
    const int p = -G.O.NGVBAd;
    for (int t = 1; t <= p; ++t)
      if (Occ[t - 1] == 1 || Occ[n - t] == 1) return true;
    for (int t = 1; t <= p; ++t)
      if (Occ[t - 1] + Occ[n - t] != 2) return true;
    return false;
  }

  // The raising coefficient for entry q of child T (column code 1: column 2
  // raised, 2: column 1 raised).
  real8 gencof(int q, int Code, const int4* T) {
    auto open = [&](int lev) {
      if (lev < 1) return 0;
      std::vector<int> cnt(A + 1, 0);
      for (int k = 0; k < N; ++k)
        if (T[k] <= lev) ++cnt[TabRow[k]];
      int x = 0;
      for (int r = 1; r <= A; ++r) x += cnt[r] == 1;
      return x;
    };
    const real8 x0 = open(q), x1 = open(q - 1), x2 = q == 2 ? 0 : open(q - 2);
    if (Code == 1) return std::sqrt(x1 * (x1 + 1) / ((x2 + 1) * (x0 + 1)));
    return std::sqrt((x1 + 1) * (x1 + 2) / ((x2 + 1) * (x0 + 1)));
  }

  // Determinant pairs: column order and crossings.
  bool colless(const int4* T) { return std::lexicographical_compare(T, T + A, T + A, T + N); }
  // Used only when detpr holds, which needs b == 0, so both columns then hold A entries.
  bool colsame(const int4* T) { return std::equal(T, T + A, T + A); }
  bool crossed(const int4* T) {
    for (int r = 0; r < a; ++r)
      if (T[A + r] < T[r]) return true;
    return false;
  }

  // GenLab holds three planes of NBuff: L1, L2 and the orbital. Filling the last slot writes the
  // whole buffer.
  void buffer(int4 L1, int4 L2, int4 Orb, real8 X) {
    GenLab[NInBuf - 1] = L1;
    GenLab[G.NBuff + NInBuf - 1] = L2;
    GenLab[2 * G.NBuff + NInBuf - 1] = Orb;
    GenVal[NInBuf - 1] = X;
    ++E;
    if (NInBuf == G.NBuff) {
      flush(G.NBuff);
    } else {
      ++NInBuf;
    }
  }
  // Count may be 0, which happens when the buffer was just written full. The planes go to WrBuf in
  // the order orbital, L2, L1.
  void flush(int4 Count) {
    WrBuf(G, Count, GenLab + 2 * G.NBuff, GenLab + G.NBuff, GenLab, GenVal, 1);
    G.wt.NGenTot += Count;
    NInBuf = 1;
  }

  // A rejected tableau (Cf 0) writes nothing. Otherwise there is one entry per occupied orbital,
  // whose value is the occupation. Both labels combine R and Cf.
  void diagonal(const int4* T, int4 Cf) {
    if (Cf == 0) return;
    int4 lab = 0;
    pk2(lab, R, Cf);
    std::vector<int4> occ(n);
    occnum(T, occ.data());
    for (int j = 1; j <= n; ++j) {
      if (occ[j - 1] == 0) continue;
      buffer(lab, lab, j, occ[j - 1]);
      ++G.wt.prgen(j, j);
    }
  }

  // Orbital numbers are shifted by NGVBAd when it is positive. Only rows from F on are printed,
  // and an empty column prints a blank line.
  void listing(const int4* T, long Number) {
    const bool show = C.IDirCI == 0 || C.IDirCI == 2 || C.IGenOn == 1;
    if (!show) return;
    const int add = G.O.NGVBAd > 0 ? G.O.NGVBAd : 0;
    if (G.O.NGVBAd < 1)
      put(fmt("(10X,I10,20X,'SYMMETRY TYPE  =',I2)", {Number, G.ISymCf}));
    else
      put(fmt("(9X,'(',I10,')',19X,'SYMMETRY TYPE  =',I2)", {Number, G.ISymCf}));
    std::vector<FmtItem> c1, c2;
    for (int k = F; k <= A; ++k) c1.emplace_back(T[k - 1] + add);
    for (int k = A + F; k <= N; ++k) c2.emplace_back(T[k - 1] + add);
    put(c1.empty() ? std::string("\n") : fmt("(20X,10I5)", c1));
    put(c2.empty() ? std::string("\n") : fmt("(20X,10I5)", c2));
  }

  // The tests of a child (step 12): 0 dropped, 1 rejected, 2 accepted.
  int tests(const int4* T, long Number, bool& Valence) {
    std::vector<int4> occ(n);
    occnum(T, occ.data());
    const int l0 = excpri(T);
    bool out = false;
    Valence = true;
    if (flag[7]) {
      valcor(occ.data(), out, Valence);
      if (out) return 0;
    }
    int lev = l0;
    if (Valence || flag[10]) {
      if (NRef > 0) lev = trunk2(occ.data(), Number);
      if (!flag[7]) {
        if (l0 > ITrnLv) return 0;
      } else if (NRef == 0 && l0 > ValTrn) {
        return 0;
      }
      if (lev > ValTrn) return 1;
    }
    if (flag[6] && lev == 1) return 1;
    if (symtst(occ.data())) return 1;
    if (G.O.NGVBAd < 0 && gvbtst(occ.data())) return 1;
    if (flag[4] && lev > 0) return 1;
    return 2;
  }

  void run();
};

void Smatel::run() {
  GelWtRec& wt = G.wt;
  GelRefRec& ref = G.ref;
  ITrnLv = wt.ITrnLv;
  const int4 iwrlst = G.O.IWrLst;
  if (iwrlst != 0) conddf(IRwMCL, intowp(200000) + intowp(10) + 10000);

  // Input.
  if (C.IRdRes != 0) {
    // The restriction line is read only when IRdRes is set. Otherwise there are no frozen cores or
    // references.
    const std::vector<int> v = rdi5(3, 3, "restriction line (frozen cores, references, valence truncation)");
    NFrzC = v[0], NRef = v[1], ValTrn = v[2];
  }
  // Under valence-core truncation, an unset ValTrn means no valence limit. Without it, ValTrn
  // defaults to ITrnLv.
  if (flag[7] && ValTrn < 1) ValTrn = 1000;
  if (ValTrn < 1) ValTrn = ITrnLv;
  // By default the core is the a doubly occupied rows, and the valence is b orbitals holding b
  // electrons.
  NCorV = a, NValO = NValE = b, MinCor = IPUM = 0;
  if (flag[7]) {
    const std::vector<int> v = rdi5(5, 16, "valence-core line");
    NCorV = v[0], NValO = v[1], NValE = v[2], MinCor = v[3], IPUM = v[4];
  }
  // For example, NCorV=3 and ITrnLv=2 give MinCor 4 and so MaxHol 2.
  if (MinCor == 0) MinCor = 2 * NCorV - ITrnLv;
  if (IPUM == 0) IPUM = ITrnLv;
  // Flag 8 allows two core holes with one virtual electron. Flag 9 also sets MinCor to 2*NCorV-1
  // and IPUM to 2, so MaxHol becomes 1.
  if (ITrnLv == 2 && flag[8]) {
    MinCor = 2 * NCorV - 2, IPUM = 1;
    if (flag[9]) MinCor = 2 * NCorV - 1, IPUM = 2;
  }
  MaxHol = 2 * NCorV - MinCor;
  F = NFrzC + 1;
  if (NFrzC < 0 || NFrzC > a)
    mrverr("Frozen cores " + std::to_string(NFrzC) + " outside 0 to " + std::to_string(a) + ".");
  if (NRef < 0 || NRef > MaxRef)
    mrverr("Reference configurations " + std::to_string(NRef) + " outside 0 to " + std::to_string(MaxRef) + ".");

  // Limits.
  if (n > 63) std::puts(" ORB.GT.63");
  if (N > 16) std::puts(" N ELEC GT 16");
  if (n > MaxOrb || N > MaxTab)
    mrverr("The Gelfand route holds at most " + std::to_string(MaxOrb) + " active orbitals and " +
           std::to_string(MaxTab) + " active electrons.");
  K = (N + 3) / 4;
  MaxTabW = std::min<long>(G.MaxCfW, 4L * G.MaxCfW / K);

  // Printout.
  if (G.O.NGVBAd >= 1) put(fmt("(5X,'GVBCAS calculation. The next section applies ','only to the inner CAS...')"));
  put(
      fmt("(10X,'Truncation Level=',I20,/,10X,'a=',I3,10X,'b=',I3,10X,'c=',I3,/,10X,'a=N/2 - s   b=2s   c=n- "
          "(a+b)',/,10X,'no. active orbitals (n)',I3,/,10X,'no. active ELECTRONS (N)=',I3)",
          {ITrnLv, a, b, c, n, N}));
  if (C.IRdRes != 0)
    put(fmt("(10X,I3,2X,'FROZEN CORES',5X,I3,2X,'REF. CONFIG',5X,'VALENCE TRUNCATION LEVEL=',I5)",
            {NFrzC, NRef, ValTrn}));
  if (flag[7]) {
    put(
        fmt("(10X,'VALENCE CORE TRUNCATION',5X,I3,2X,'CORE ORBITALS',5X,I3,2X,'VALENCE ORBITALS',5X,I3,2X,'VALENCE "
            "ELECTRONS')",
            {NCorV, NValO, NValE}));
    put(fmt("(10X,'MIN CORE ORBITAL POPULATION',3X,I5,5X,'MAX CORE HOLES',3X,I5,5X,'MAX VIRT POPULATION',3X,I5)",
            {MinCor, MaxHol, IPUM}));
    if (IPUM > ITrnLv) std::puts(" IPUM WRONG");
  }
  const std::pair<int, const char*> opts[] = {{8, "CORE-VIRTUAL DOUBLES NOT INCLUDED"},
                                              {9, "CORE-VALENCE DOUBLES AND SINGLES EXCLUDED"},
                                              {-10, "VALENCE TRUNC. LEVEL APPLIED TO NON-VALENCE CONFIG."},
                                              {5, "SLATER DETERMINANT BASIS"},
                                              {6, "ALL SINGLE SUBST. DELETED"},
                                              {4, "KEEP ONLY VALENCE/REFERENCE CONFIG."},
                                              {3, "TOTAL WT. TRUNCATION"},
                                              {1, "ELEMENTARY GENERATORS ONLY"}};
  // The entry -10 is printed only when both flag 7 and flag 10 are set.
  for (auto [k, text] : opts)
    if (k > 0 ? flag[k] != 0 : (flag[7] != 0 && flag[10] != 0)) std::printf("          %s\n", text);

  // References.
  for (int k = 1; k <= NRef; ++k) {
    ref.IRefCf[k - 1] = 0;
    // Each reference is N orbitals, 16 to a line. Its occupations feed trunk2.
    const std::vector<int> t = rdi5(N, 16, "reference tableau");
    for (int e = 0; e < N; ++e) {
      if (t[e] < 1 || t[e] > n)
        mrverr("Reference tableau " + std::to_string(k) + " holds orbital " + std::to_string(t[e]) +
               ", outside the active space.");
      RefTab[(k - 1) * MaxTab + e] = t[e];
    }
    occnum(RefTab + (k - 1) * MaxTab, RefOcc + (k - 1) * MaxOrb);
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) wt.prgen(i, j) = 0;

  // Symmetry.
  Sym1Rec sym{};
  if (itqry(IRwSy1) > 0) fileio(2, -IRwSy1, intowp(50), &sym, 0);
  NIrr = sym(1) > 0 ? sym(1) : 1;
  G.O.MCOpt.IFlag[1] = 1;
  // Kept irreps are the nonzero digits of IKeep read from the lowest digit, with only NIrr digits
  // looked at. With the default and NIrr=4, the kept irreps are 1, 2, 3, 4.
  int v = G.O.IKeep != 0 ? G.O.IKeep : 87654321;
  for (int t = 0; t < NIrr; ++t) {
    const int d = v % 10;
    if (d >= 1) {
      KeepIr[NKeep++] = d;
      if (d > NIrr) {
        std::puts(irrwhy(d, NIrr, itqry(IRwOSy) > 0).c_str());
        mrverr("Illegal irrep requested.");
      }
    }
    v /= 10;
  }
  int4 s = 0;
  getmt(MulTab);
  unpcki(0, s, MulTab, 10, 10, 8, 8);
  tstcor(Mol.NBsUse, 1000, "smatel");
  // The labels start as 1, so without the orbital-symmetry record every orbital is irrep 1. Active
  // orbital i sits at NCore+i-1.
  std::vector<int4> lab(2 * intowp(std::max(Mol.NBsUse, 1)), 1);
  if (itqry(IRwOSy) >= intowp(Mol.NBsUse)) fileio(2, -IRwOSy, intowp(Mol.NBsUse), lab.data(), 0);
  for (int i = 1; i <= n; ++i) {
    const int4 o = lab[G.O.SetPar.NCore + i - 1];
    if (o < 1 || o > NIrr)
      mrverr("Orbital " + std::to_string(G.O.SetPar.NCore + i) + " has no irrep of the point group.");
    OrbSym[i - 1] = o;
  }
  put(fmt("(50X,'IRREPS TO BE RETAINED =',10I2)", fmtlist(KeepIr, NKeep)));
  put(fmt("(50X,'GROUP IRREP. MULT. TABLE')"));
  for (int k = 1; k <= NIrr; ++k) {
    std::vector<FmtItem> row;
    for (int j = 1; j <= NIrr; ++j) row.emplace_back(MulTab[(k - 1) + 10 * (j - 1)]);
    put(fmt("(50X,10I5)", row));
  }
  put(fmt("(50X,'IRREP. LABELS FOR ORBITALS')"));
  put(fmt("(50X,10I2)", fmtlist(OrbSym, n)));

  // Weights.
  std::fill(wt.NCfWt, wt.NCfWt + 1000, 0);
  int4* T = TabNew;
  // In the primary, row r holds orbital r in each column. bottom is the sum of its entries, and
  // top counts row r's entries at orbital n-r+1. For n=4, a=1, A=2: bottom is 1+2+1=4, top is
  // 2*4+3=11, giving 8 weights.
  for (int r = 1; r <= A; ++r) {
    T[r - 1] = r;
    if (r <= N - A) T[A + r - 1] = r;
  }
  int bottom = 0, top = 0;
  for (int k = 0; k < N; ++k) bottom += T[k];
  for (int r = 1; r <= A; ++r) top += (r <= a ? 2 : 1) * (n - r + 1);
  if (flag[3]) top = std::min(top, bottom + rdi5(1, 16, "total-weight line")[0]);
  if (top < bottom) top = bottom;
  // NCfWt holds 1000 weights, one per weight from bottom.
  if (top - bottom + 1 > 1000) mrverr("More than 1000 weights in the Gelfand route.");
  put(fmt("(10X,'BOTTOM WEIGHT=',I3,5X,'TOP WEIGHT=',I3,/,10X,'PRIMARY BASIS FUNCTION=',30I3)", [&] {
    std::vector<FmtItem> it{bottom, top};
    for (int k = 0; k < N; ++k) it.emplace_back(T[k]);
    return it;
  }()));
  if (G.O.NGVBAd > 0) {
    const int add = G.O.NGVBAd;
    put(fmt("(5X,'GVBCAS calculation. ...following applies to ','everything.')"));
    std::vector<FmtItem> c1, c2;
    for (int k = 0; k < A; ++k) c1.emplace_back(T[k] + add);
    for (int k = A; k < N; ++k) c2.emplace_back(T[k] + add);
    put(fmt("(10X,'GVBCAS Primary function (1)=',20I3)", c1));
    put(c2.empty() ? std::string("\n") : fmt("(38X,20I3)", c2));
  }

  // Files.
  if (iwrlst != 0) fileio(1, -IRwMCL, intowp(N), T, 10005);
  wt.NWtGen = top - bottom + 1;
  DefPrC(G, top - bottom);
  opn1(G, n, a, b, c);

  // The primary.
  for (int k = 0; k < N; ++k) TabRow[k] = T[k], TabOld[k] = T[k];
  pakkey(T, KeyCur);
  std::copy(KeyCur, KeyCur + K, keyold(1));
  wt.NGenTot = 0;
  NInBuf = 1;
  R = 0;
  Gr = 1;
  // The primary is configuration 1 unless its reference, symmetry or GVB test rejects it. In that
  // case it is numbered 0 and counted in NDel.
  cf(1, 1) = 1;
  cf(1, 2) = 0;
  ref.IRefCf[0] = 1;
  V = 1;
  {
    std::vector<int4> occ(n);
    occnum(T, occ.data());
    bool rej = false;
    if (NRef > 0) {
      const int l = trunk2(occ.data(), 1);
      rej = (flag[4] && l > 0) || l > ValTrn;
    }
    if (!rej) rej = symtst(occ.data());
    if (!rej && G.O.NGVBAd < 0) rej = gvbtst(occ.data());
    if (rej) {
      cf(1, 1) = 0;
      ref.NDel = 1;
      ref.IRefCf[0] = 0;
      V = 0;
    }
  }
  wt.NCfWt[0] = 1;
  P = 1;

  // Determinant pairing is used only with flag 5, no singly occupied rows (b == 0) and a listing
  // file.
  const bool detpr = flag[5] != 0 && b == 0 && iwrlst != 0;
  std::vector<int4> child(N), par(N);
  bool ended = false;
  // w counts weights from 1, which is the bottom (primary) weight. Each pass expands the tableaux
  // of weight W-1.
  for (int W = bottom + 1; W <= top; ++W) {
    const int w = W - bottom + 1;
    E = 0;
    for (int j = 1; j <= n; ++j) {
      wt.prgen(j, j) = 0;
      if (j < n) wt.prgen(j + 1, j) = 0;
    }
    M = 0;
    for (long i = 1; i <= P; ++i) {
      ++R;
      unpkey(TabOld, keyold(i));
      const int4* Tp = TabOld;
      // The parent's diagonal entries are written before its raises.
      diagonal(Tp, cf(i, 1));
      const bool pequal = detpr && colsame(Tp), pcross = detpr && crossed(Tp);
      for (int p = F; p <= N; ++p) {
        // Frozen rows are skipped: column 1 from row F and column 2 from entry A+F.
        if (!(p <= A || p >= A + F)) continue;
        const int x = Tp[p - 1];
        bool ok;
        // After a raise the columns must stay strictly increasing, and the last entry of a column
        // must stay at most n. In the Gelfand basis, a column-1 entry must also stay no higher
        // than its column-2 partner in the same row, where there is one.
        if (p == N)
          ok = x < n;
        else if (p > A)
          ok = x + 2 <= Tp[p];
        else if (p == A)
          ok = x < n && (flag[5] || a != A || x < Tp[2 * A - 1]);
        else
          ok = x + 2 <= Tp[p] && (flag[5] || p > a || x < Tp[A + p - 1]);
        if (!ok) continue;
        std::copy(Tp, Tp + N, child.begin());
        child[p - 1] = x + 1;
        const int q = x + 1, code = p <= A ? 2 : 1;
        bool cequal = false;
        // A child whose column 1 sorts before column 2 is swapped into its mirror if it or its
        // parent is crossed. Otherwise it is skipped.
        if (detpr) {
          cequal = colsame(child.data());
          if (colless(child.data())) {
            if (crossed(child.data()) || pcross) {
              std::vector<int4> t(child);
              std::copy(t.begin() + A, t.end(), child.begin());
              std::copy(t.begin(), t.begin() + A, child.begin() + A);
            } else {
              continue;
            }
          }
        }
        bool valence = true;
        // This is the number the child would get if it were new and accepted; trunk2 records it
        // for references.
        const int res = tests(child.data(), M + 1 + Gr - ref.NDel, valence);
        if (res == 0) continue;
        pakkey(child.data(), KeyCur);
        long m = M;
        while (m >= 1 && !std::equal(KeyCur, KeyCur + K, keynew(m))) --m;
        long run = 0;
        int4 num = 0;
        if (m >= 1) {
          run = Gr + m;
          num = cf(m, 2);
        } else {
          ++M;
          if (M + 1 > MaxTabW) {
            std::printf(" Nnumber of configs= %ld exceeds max= %ld\n", M + 1, MaxTabW);
            mrverr("Allocate more memory.");
          }
          std::copy(KeyCur, KeyCur + K, keynew(M));
          run = Gr + M;
          if (res == 2) {
            // Configuration numbers skip rejected tableaux: for example, running number 7 with 2
            // rejected so far gives 5.
            num = static_cast<int4>(run - ref.NDel);
            cf(M, 2) = num;
            // With no references under valence-core truncation, up to 100 valence configurations
            // are listed, and the first ones are stored as references up to IRefCf index 49.
            if (NRef == 0 && flag[7] && valence && V < 101) {
              ++V;
              listing(child.data(), num);
              if (V < 51) ref.IRefCf[V - 1] = num;
            }
            listing(child.data(), num);
            if (iwrlst != 0) {
              // The file takes whole words: N four-byte entries padded to
              // an even count (child itself holds N).
              std::vector<int4> w(2 * intowp(N), 0);
              std::copy_n(child.begin(), N, w.begin());
              fileio(1, IRwMCL, intowp(N), w.data(), 0);
            }
          } else {
            // A rejected child is still stored, so that repeats are recognised and its generator
            // entries are written with number 0.
            ++ref.NDel;
            cf(M, 2) = 0;
          }
        }
        ++wt.prgen(q, q - 1);
        // The Gelfand basis takes gencof. Determinants take 1, or √2 when exactly one of parent
        // and child has equal columns.
        real8 coef = 1.0;
        if (flag[5] == 0)
          coef = gencof(q, code, child.data());
        else if (detpr && (pequal != cequal))
          coef = sqrt2;
        int4 l1 = 0, l2 = 0;
        // l1 labels the child (running and configuration numbers) and l2 labels the parent.
        pk2(l1, run, num);
        pk2(l2, R, cf(i, 1));
        buffer(l1, l2, q, coef);
      }
    }
    // A weight with no tableaux ends generation. Its parents' diagonal entries were already
    // written in this pass.
    if (M == 0) {
      ended = true;
      break;
    }
    Gr += M;
    // The new weight's keys and numbers become the parents of the next pass.
    std::copy(KeyNew, KeyNew + M * K, KeyOld);
    for (long k = 1; k <= M; ++k) {
      cf(k, 1) = cf(k, 2);
      cf(k, 2) = 0;
    }
    P = M;
    wt.NCfWt[w - 1] = static_cast<int4>(M);
    flush(NInBuf - 1);
    WrPrC(G, static_cast<int4>(E));
    for (int j = 1; j <= n; ++j) {
      wt.prgen(j, j) = 0;
      if (j < n) wt.prgen(j + 1, j) = 0;
    }
  }

  // Close: the diagonal entries of the last weight's tableaux.
  if (!ended) {
    E = 0;
    for (long i = 1; i <= P; ++i) {
      ++R;
      unpkey(TabOld, keyold(i));
      diagonal(TabOld, cf(i, 1));
    }
  }
  flush(NInBuf - 1);
  int last = 0;
  // NWtGen becomes the last weight that holds tableaux.
  for (int k = 1; k <= 1000; ++k)
    if (wt.NCfWt[k - 1] > 0) last = k;
  wt.NWtGen = last;
  const long kept = Gr - ref.NDel;
  if (G.O.NGVBAd < 1)
    put(fmt("(10X,'NO OF BASIS FUNCTIONS =',I10,' NO TO BE DELETED =',I5)", {kept, ref.NDel}));
  else
    gvbprt(G, kept, A, N, n);
  WrPrC(G, static_cast<int4>(E));
  RwPrC(G);
  RwBuf(G, 1);
  // Under valence-core truncation, the valence configurations counted in V become the references,
  // capped at MaxRef.
  if (flag[7]) NRef = std::min(static_cast<int>(V), MaxRef);
  ref.NRef = NRef;
  ref.NSec = static_cast<int4>(kept - NRef);
  ref.NElA = N;
}

}  // namespace

void smatel(Gel& G, real8* W, long) {
  Smatel s(G, W);
  s.run();
}

}  // namespace mrv
