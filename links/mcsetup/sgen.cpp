// Gelfand-route matrix-element generation (SGenSu, sgen12) and the
// bilinear coupling of generator blocks (bilinr): the one-electron blocks
// of every orbital pair (phase 1) and the two-electron blocks of every
// canonical index quadruple (phase 2), to record 2800 or the file "NDATA",
// with a formatted copy in "MC000".
//
// The generator blocks of record 613 stream through four tapes (records
// 1001-1004) and per-pair files (pairfile(p)), pair by pair and weight by
// weight, so that each quadruple needs one pass over the blocks of its pair
// (k,l) in the order phase 1 wrote them.  Every quadruple consumes exactly
// the blocks of its pair (k,l) on tapes 2 and 3; a block met out of step
// means the tapes are corrupt, and ends the link.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gel.h"
#include "gelscr.h"
#include "morvane/recnums.h"
#include "sys/signals.h"
#include "util/base/errend.h"
#include "util/ci/meij.h"
#include "util/ci/muijkl.h"
#include "util/ci/pack.h"
#include "util/formats/sequnit.h"
#include "util/job/jobxf.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr int UnitND = 11, UnitMC = 15;
// Capacities of the work regions: the output block, the temporary block,
// one input block and the weights; a block beyond them has its warning
// printed and its region grown.
constexpr long OutCap = 15000, TmpCap = 5000, InCap = 6000, WtCap = 200;

// One formatted line without its line end.
std::string line1(std::string S) {
  while (!S.empty() && S.back() == '\n') S.pop_back();
  return S;
}

// Opens "NDATA" or "MC000" in the scratch directory: a new file noted as
// the job's, or the one an earlier link of this job made.
void setms(int Unit, const char* Name, bool Formatted) {
  const std::string path = jobxpath(Name);
  if (jobxown(path)) {
    if (!seqopn(Unit, path, Formatted, SeqStatus::New))
      mrverr("Unable to write " + path + ": " + std::strerror(errno) + ".");
    return;
  }
  int err = 0;
  {
    SigHold hold;
    if (seqopn(Unit, path, Formatted, SeqStatus::Excl))
      jobxadd(path);
    else
      err = errno;
  }
  if (err == EEXIST) mrverr("The file " + path + " is there already and is not this job's: it is left as it is.");
  if (err != 0) mrverr("Unable to create " + path + ": " + std::strerror(err) + ".");
}

struct Tape {
  int4 flag = -1;  // -1 rewound
  wlen left = 0;   // words left of the allowance
  wlen alloc = 0;  // the allowance
};

struct Sgen {
  Gel& G;
  MCOptRec& C;
  int NOrb = 0, NWt = 0;
  long MaxCnf = 1, NRS = 0, NTot = 0;
  std::vector<long> Start;
  bool nd = false, mc = false;
  Tape tp[5];  // tapes 1-4 (records 1001-1004)
  int4 flag613 = -1;
  wlen RecLen = 0;  // words of a pair-file slot
  GBlk out, tmp;    // the output and temporary blocks
  bool outwarn = false, tmpwarn = false;

  Sgen(Gel& g) : G(g), C(g.O.MCOpt) {}

  // ---------------------------------------------------------------- tapes
  void WRITEM(const GBlk& B, int T) {
    const wlen need = 2 * intowp(B.n()) + 3 + B.n();
    Tape& t = tp[T];
    t.left -= need;
    if (t.left < 0) {
      std::puts("  FROM WRITEM FILE SIZE TOO SMALL");
      std::printf(" WORDS LEFT =  %ld\n  NOI =  %ld\n", static_cast<long>(t.left + need), B.n());
      fdump();
      lnk1e(0);
    }
    wrbrec(1000 + T, t.flag, B.I, B.J, B.n(), B.l1.data(), B.l2.data(), B.v.data());
  }
  void RdTapA(GBlk& B) { rdbrec(IRwGEl, flag613, B); }
  void SkTape(int T) { skbrec(1000 + T, tp[T].flag); }
  void RwTape(int T) { tp[T].flag = -1; }
  void RsTape(int T) {
    tp[T].flag = -1;
    tp[T].left = tp[T].alloc;
  }
  // The next block of tape T, which must be of the pair (I, J).
  void RdTape(GBlk& B, int T, int I, int J, const char* Msg) {
    rdbrec(1000 + T, tp[T].flag, B);
    step(B, I, J, Msg);
  }

  // Expected pair of a block read from a tape.
  static void step(const GBlk& B, int I, int J, const char* Msg) {
    if (B.I == I && B.J == J) return;
    std::puts(Msg);
    mrverr("The generator tapes are out of step.");
  }

  // ----------------------------------------------------------- pair files
  int pfile() const { return pairfile(C.IPass); }
  void WRITMS(const std::vector<real8>& Area, wlen Len, int Slot, int File) {
    if (Len > RecLen) {
      std::printf(" from WRITMS N=  %ld  but BUFFER SIZE is  %ld\n", static_cast<long>(Len), static_cast<long>(RecLen));
      lnk1e(0);
    }
    fileio(1, -File, Len, const_cast<real8*>(Area.data()), wlen(Slot - 1) * RecLen);
  }
  // Block B to slot Slot of pair file File: for a diagonal pair its second
  // labels and values, else first labels, second labels and values.
  long wrslot(const GBlk& B, bool Diag, int Slot, int File) {
    const wlen n = B.n(), li = intowp(n);
    std::vector<real8> area((Diag ? 1 : 2) * li + n, 0.0);
    int4* ip = reinterpret_cast<int4*>(area.data());
    if (Diag) {
      std::copy(B.l2.begin(), B.l2.end(), ip);
    } else {
      std::copy(B.l1.begin(), B.l1.end(), ip);
      std::copy(B.l2.begin(), B.l2.end(), ip + 2 * li);
    }
    std::copy(B.v.begin(), B.v.end(), area.begin() + (Diag ? 1 : 2) * li);
    if (Diag && li + n > RecLen) lnk1e(0);
    WRITMS(area, static_cast<wlen>(area.size()), Slot, File);
    return (Diag ? 2 : 3) * n;
  }
  // The length list of the current pair file, in slot Slot (Count entries).
  std::vector<int4> RdSlLn(int Slot, int Count) {
    std::vector<int4> v(2 * intowp(Count) + 2, 0);
    if (Count > 0) fileio(2, -pfile(), intowp(Count), v.data(), wlen(Slot - 1) * RecLen);
    v.resize(Count);
    return v;
  }
  // Slot Slot of the current pair file, N elements (diagonal: labels in l2).
  void RdSlot(GBlk& B, long N, bool Diag, int Slot) {
    B.clear();
    if (N <= 0) return;
    const wlen li = intowp(N), len = (Diag ? 1 : 2) * li + N;
    std::vector<real8> area(len);
    fileio(2, -pfile(), len, area.data(), wlen(Slot - 1) * RecLen);
    const int4* ip = reinterpret_cast<const int4*>(area.data());
    for (long m = 0; m < N; ++m) {
      const int4 a = Diag ? ip[m] : ip[m], b = Diag ? ip[m] : ip[2 * li + m];
      B.push(a, b, area[(Diag ? 1 : 2) * li + m]);
    }
  }

  // --------------------------------------------------------------- kernels
  // E(j,i) from E(i,j) of ket weight W (pair distance D): the labels
  // exchanged, ordered by the new first tableau over weight W + D.
  GBlk TRANS(const GBlk& B, int W, int D) {
    GBlk t;
    t.I = B.I, t.J = B.J;
    const long lo = Start[W + D - 1], hi = Start[W + D] - 1;
    std::vector<long> ix;
    for (long m = 0; m < B.n(); ++m) {
      const long r = pk2hi(B.l2[m]);
      if (r >= lo && r <= hi) ix.push_back(m);
    }
    std::stable_sort(ix.begin(), ix.end(), [&](long x, long y) { return pk2hi(B.l2[x]) < pk2hi(B.l2[y]); });
    for (long m : ix) t.push(B.l2[m], B.l1[m], B.v[m]);
    if (t.n() != B.n()) {
      std::puts(" ERROR IN TRANS");
      mrverr("A generator block holds tableaux outside its weight.");
    }
    return t;
  }

  void grown(long N, long Cap, const char* Msg, bool& Once) {
    if (N > Cap && !Once) {
      std::puts(Msg);
      Once = true;
    }
  }

  // Out += products of A (c1 -> m) and B (m -> c3), by configuration
  // numbers, ordered by (c1, c3); returns the first new element.
  long MulGen(const GBlk& A, const GBlk& B, GBlk& Out) {
    std::multimap<std::uint32_t, long> byfirst;
    for (long e = 0; e < B.n(); ++e) byfirst.emplace(static_cast<std::uint32_t>(B.l1[e]), e);
    std::map<std::pair<int4, int4>, real8> prod;
    for (long e = 0; e < A.n(); ++e) {
      const int4 c1 = pk2lo(A.l1[e]);
      if (c1 == 0) continue;
      auto [lo, hi] = byfirst.equal_range(static_cast<std::uint32_t>(A.l2[e]));
      for (auto it = lo; it != hi; ++it) {
        const int4 c3 = pk2lo(B.l2[it->second]);
        if (c3 == 0) continue;
        prod[{c1, c3}] += A.v[e] * B.v[it->second];
      }
    }
    const long first = Out.n();
    for (const auto& [key, x] : prod) {
      int4 lab = 0;
      pk2(lab, key.first, key.second);
      Out.push(lab, lab, x);
    }
    return first;
  }

  void DgSq(const GBlk& B) {
    for (long m = 0; m < B.n(); ++m) {
      const real8 x = B.v[m], d = (x - 1.0) * (0.25 * x);
      if (std::abs(d) < 1e-15) continue;
      addout(pk2lo(B.l2[m]), pk2lo(B.l2[m]), d);
    }
  }
  void DgPr(const GBlk& A, const GBlk& B) {
    std::map<int4, real8> b;
    for (long m = 0; m < B.n(); ++m) b[pk2lo(B.l2[m])] = B.v[m];
    for (long m = 0; m < A.n(); ++m) {
      const int4 c = pk2lo(A.l2[m]);
      auto it = b.find(c);
      if (it != b.end() && c != 0) addout(c, c, 0.5 * A.v[m] * it->second);
    }
  }
  void addout(int4 C1, int4 C2, real8 X) {
    int4 lab = 0;
    pk2(lab, C1, C2);
    out.push(lab, lab, X);
  }

  // Out += the temporary list A merged with the diagonal slot B: A's
  // elements halved, B's occupations as -1/2 on the diagonal.
  void MrgD(const GBlk& A, const GBlk& B) {
    long x = 0, y = 0;
    auto cfg = [&](long m) { return pk2lo(B.l2[m]); };
    while (x < A.n() || y < B.n()) {
      if (y < B.n() && cfg(y) == 0) {
        ++y;
        continue;
      }
      const int4 c = y < B.n() ? cfg(y) : 0;
      const int4 f = x < A.n() ? pk2hi(A.l1[x]) : 0, s = x < A.n() ? pk2lo(A.l1[x]) : 0;
      if (y == B.n() || (x < A.n() && (f < c || (f == c && s < c)))) {
        out.push(A.l1[x], A.l1[x], 0.5 * A.v[x]);
        ++x;
      } else if (x == A.n() || c < f) {
        addout(c, c, -0.5 * B.v[y]);
        ++y;
      } else {
        real8 a = 0.0;
        if (s == c) a = A.v[x++];
        const real8 d = 0.5 * (a - B.v[y]);
        if (std::abs(d) > 1.0e-10) addout(c, c, d);
        ++y;
      }
    }
  }

  // Out += the temporary list A merged with the off-diagonal slot B: A - B.
  void MrgX(const GBlk& A, const GBlk& B) {
    long x = 0, y = 0;
    auto keyb = [&](long m) {
      return (std::uint64_t(std::uint32_t(pk2lo(B.l1[m]))) << 32) | std::uint32_t(pk2lo(B.l2[m]));
    };
    auto keya = [&](long m) { return (std::uint64_t(pk2hi(A.l1[m])) << 32) | std::uint32_t(pk2lo(A.l1[m])); };
    while (x < A.n() || y < B.n()) {
      if (y < B.n() && (pk2lo(B.l1[y]) == 0 || pk2lo(B.l2[y]) == 0)) {
        ++y;
        continue;
      }
      if (y == B.n() || (x < A.n() && keya(x) < keyb(y))) {
        out.push(A.l1[x], A.l1[x], A.v[x]);
        ++x;
      } else if (x == A.n() || keyb(y) < keya(x)) {
        addout(pk2lo(B.l1[y]), pk2lo(B.l2[y]), -B.v[y]);
        ++y;
      } else {
        const real8 d = A.v[x] - B.v[y];
        if (std::abs(d) >= 1.0e-10) out.push(A.l1[x], A.l1[x], d);
        ++x, ++y;
      }
    }
  }

  // ------------------------------------------------------------- output
  void wrblock(int4 Label) {
    const long n = out.n();
    if (nd) {
      std::vector<char> rec(12 + n * 12);
      const int4 h[3] = {Label, 0, static_cast<int4>(n)};
      std::memcpy(rec.data(), h, 12);
      std::memcpy(rec.data() + 12, out.l1.data(), 4 * n);
      std::memcpy(rec.data() + 12 + 4 * n, out.v.data(), 8 * n);
      wrrecu(UnitND, rec.data(), rec.size());
    } else {
      wrmeij(IRwMCE, Label, 0.0, static_cast<int4>(n), out.l1.data(), out.v.data());
    }
    if (!mc) return;
    int i, j, k, l;
    unpk4(Label, i, j, k, l);
    wrline(UnitMC, line1(fmt("(I9,5I10)", {i, j, k, l, 0, n})));
    for (long m = 0; m < n; ++m)
      wrline(UnitMC, line1(fmt("(2I10,F20.10)", {pk2hi(out.l1[m]), pk2lo(out.l1[m]), out.v[m]})));
  }

  void bilinr(int i, int j, int k, int l);
  void run();
};

void Sgen::bilinr(int i, int j, int k, int l) {
  int ic = 0;
  muijkl(i, j, k, l, ic);
  out.clear();
  const int nwt = NWt, ndw = C.NDiagW, nrw = C.NRowW;
  auto win = [&](long D) { return D <= ndw ? nwt : nrw; };
  GBlk t1, t2, t3, t4, sl;
  const int d1 = k - l, d2 = i - j;
  auto nextpass2 = [&] { C.IPass = l + 2 <= i ? l + i * (i - 3) / 2 + 2 : C.IPass + 1; };

  if (C.IHolDl == 1 && ic > 3 && i <= C.NCorW) {
    for (int w = 1; w <= nwt - d1; ++w) SkTape(2), SkTape(3);
    if (ic == 11) ++C.IPass;
    if (ic == 2) nextpass2();
    return;
  }
  switch (ic) {
    default:  // 1: (ii|ii)
      for (int w = 1; w <= nwt; ++w) {
        RdTape(t1, 1, i, j, " OUTOFSTEP");
        DgSq(t1);
      }
      RwTape(1);
      break;
    case 2: {  // (ij|ij): 1/2 (E_ij E_ji - E_ii) + 1/2 E_ij E_ij
      const int d = d2;
      const int wrow = win(2 * d);
      const std::vector<int4> len = RdSlLn(nwt + 1, nwt);
      for (int s = 1; s <= d && s <= nwt; ++s) {
        if (len[s - 1] == 0) continue;
        RdSlot(sl, len[s - 1] / 2, true, s);
        for (long m = 0; m < sl.n(); ++m)
          if (pk2lo(sl.l2[m]) != 0) addout(pk2lo(sl.l2[m]), pk2lo(sl.l2[m]), -0.5 * sl.v[m]);
      }
      for (int t = 1; t <= nwt - d; ++t) {
        SkTape(2);
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        RdTape(t4, 4, i, j, " IJOUTOFSTEP");
        tmp.clear();
        MulGen(t4, t3, tmp);
        grown(tmp.n(), TmpCap, " TEMP MEIJ OFLO", tmpwarn);
        RdSlot(sl, len[d + t - 1] / 2, true, d + t);
        MrgD(tmp, sl);
        if (t > d && t - d <= wrow) {
          RdTape(t1, 1, i, j, " IJOUTOFSTEP");
          const long first = MulGen(t1, t3, out);
          for (long m = first; m < out.n(); ++m) out.v[m] *= 0.5;
        }
      }
      RwTape(1);
      RwTape(4);
      nextpass2();
      break;
    }
    case 3:  // (ii|kk)
      for (int w = 1; w <= nwt; ++w) {
        RdTape(t1, 1, i, j, " IJOUTOFSTEP");
        SkTape(2);
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        DgPr(t1, t3);
      }
      RwTape(1);
      break;
    case 4:
    case 5: {  // (ii|kl): E_kl E_ii
      const int nw = nwt - d1, cut = d1 > ndw ? std::min(nw, nrw) : nw;
      for (int w = 1; w <= nw; ++w) {
        if (w > cut) {
          SkTape(2), SkTape(3);
          continue;
        }
        RdTape(t1, 1, i, j, " IJOUTOFSTEP");
        SkTape(2);
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        MulGen(t1, t3, out);
      }
      RwTape(1);
      break;
    }
    case 6:
    case 7:
    case 8: {  // (ij|kk): E_ji E_kk
      for (int s = 0; s < d2; ++s) SkTape(2), SkTape(3);
      const int nw = nwt - d2, cut = d2 > ndw ? std::min(nw, nrw) : nw;
      for (int t = 1; t <= cut; ++t) {
        RdTape(t4, 4, i, j, " IJOUTOFSTEP");
        SkTape(2);
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        MulGen(t3, t4, out);
      }
      for (int s = d2 + cut; s < nwt; ++s) SkTape(2), SkTape(3);
      RwTape(4);
      break;
    }
    case 9:
    case 10: {  // (ij|jl), (ij|il): E_kl E_ij + E_kl E_ji
      const int w1 = ic == 9 ? win(std::abs(d1 - d2)) : win(j - l);
      const int w2 = ic == 9 ? win(i - l) : win(i + d2 - l);
      for (int w = 1; w <= nwt - d1; ++w) {
        const bool left = ic == 9 ? (w + d2 > nwt || (w + d2 > w1 && w + d1 > w1)) : (w + d2 > w1);
        const bool direct = w > d2 && w - d2 <= w2;
        if (left) {
          if (direct) {
            SkTape(2);
            RdTape(t3, 3, k, l, " OUTOFSTEP");
            RdTape(t1, 1, i, j, " IJOUTOFSTEP");
            MulGen(t1, t3, out);
          } else {
            SkTape(3), SkTape(2);
          }
          continue;
        }
        SkTape(2);
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        RdTape(t4, 4, i, j, " IJOUTOFSTEP");
        MulGen(t4, t3, out);
        if (direct) {
          RdTape(t1, 1, i, j, " IJOUTOFSTEP");
          MulGen(t1, t3, out);
        }
      }
      RwTape(1);
      RwTape(4);
      break;
    }
    case 11: {  // (ij|kj): E_kj E_ij + E_kj E_ji - E_ki
      const int d3 = i - l;
      const int w1 = win(i - k), w2 = win((k - l) + (i - l));
      const int nsl = nwt - (i - k);
      const std::vector<int4> len = RdSlLn(nsl + 1, nsl);
      int m = d1;
      if (w1 < d1 && i - k > ndw) m = w1;
      for (int s = 1; s <= m && s <= nsl; ++s) {
        if (len[s - 1] == 0) continue;
        RdSlot(sl, len[s - 1] / 3, false, s);
        for (long e = 0; e < sl.n(); ++e)
          if (pk2lo(sl.l1[e]) != 0 && pk2lo(sl.l2[e]) != 0) addout(pk2lo(sl.l1[e]), pk2lo(sl.l2[e]), -sl.v[e]);
      }
      int s = d1;
      for (int w = 1; w <= nwt - d1; ++w) {
        const bool direct = w > d3 && w - d3 <= w2;
        if (w + d3 > nwt || w + d1 > w1) {
          if (direct) {
            RdTape(t3, 3, k, l, " OUTOFSTEP");
            SkTape(2);
            RdTape(t1, 1, i, j, " IJOUTOFSTEP");
            MulGen(t1, t3, out);
          } else {
            SkTape(3), SkTape(2);
          }
          continue;
        }
        RdTape(t3, 3, k, l, " OUTOFSTEP");
        SkTape(2);
        RdTape(t4, 4, i, j, " IJOUTOFSTEP");
        tmp.clear();
        MulGen(t4, t3, tmp);
        grown(tmp.n(), TmpCap, " TEMP MEIJ OFLO", tmpwarn);
        ++s;
        const long n = s <= nsl ? len[s - 1] / 3 : 0;
        RdSlot(sl, n, false, s);
        MrgX(tmp, sl);
        if (direct) {
          RdTape(t1, 1, i, j, " IJOUTOFSTEP");
          MulGen(t1, t3, out);
        }
      }
      ++C.IPass;
      RwTape(1);
      RwTape(4);
      break;
    }
    case 12:
    case 13:
    case 14: {  // (ij|kl), j not k or l: E_ij E_lk + E_ij E_kl
      const int w1 = win(std::abs(d2 - d1)), w2 = win(d2 + d1);
      int cnt2 = 0, cnt3 = 0;
      for (int w = 1; w <= nwt - d2; ++w) {
        const bool direct = w > d1 && w - d1 <= w2;
        if (w + d1 > nwt || (w + d1 > w1 && w + d2 > w1)) {
          if (direct) {
            RdTape(t3, 3, k, l, " OUTOFSTEP");
            ++cnt3;
            RdTape(t1, 1, i, j, " IJOUTOFSTEP");
            MulGen(t3, t1, out);
          } else {
            SkTape(1);
          }
          continue;
        }
        RdTape(t2, 2, k, l, " OUTOFSTEP");
        ++cnt2;
        RdTape(t1, 1, i, j, " IJOUTOFSTEP");
        MulGen(t2, t1, out);
        if (direct) {
          RdTape(t3, 3, k, l, " OUTOFSTEP");
          ++cnt3;
          MulGen(t3, t1, out);
        }
      }
      if (cnt3 > nwt - d1 || cnt2 > nwt - d1) {
        std::puts(" TOOMANTSKIPS");
        mrverr("The generator tapes are out of step.");
      }
      for (int s = cnt3; s < nwt - d1; ++s) SkTape(3);
      for (int s = cnt2; s < nwt - d1; ++s) SkTape(2);
      RwTape(1);
      break;
    }
  }
  grown(out.n(), OutCap, " MEIJ SPACE OFLO", outwarn);
  if (out.n() == 0) return;
  int4 lab = 0;
  pk4(i, j, k, l, lab);
  wrblock(lab);
}

void Sgen::run() {
  C.IPass = 0;
  nd = C.IWrNDa == 1;
  mc = C.IWrMC0 == 1;
  if (nd) setms(UnitND, "NDATA", false);
  if (mc) setms(UnitMC, "MC000", true);

  // The counts back from record 612.
  GelWtRec wt{};
  GelRefRec ref{};
  fileio(2, -IRwGDp, intowp(7410), &wt, 0);
  fileio(2, IRwGDp, intowp(54), &ref, 0);
  NOrb = wt.NOrbA;
  NWt = wt.NWtGen;
  C.NWt = NWt;
  if (NWt < NOrb) std::puts(" NORB.GT.NWT");
  if (NWt > WtCap) std::puts(" TOO MANY WEIGHTS");
  if (ref.NRef > 50) std::puts(" TOO MANY REF CONFGS");
  Start.assign(NWt + 2, 1);
  for (int w = 1; w <= NWt; ++w) {
    Start[w] = Start[w - 1] + wt.NCfWt[w - 1];
    MaxCnf = std::max<long>(MaxCnf, wt.NCfWt[w - 1]);
  }
  NRS = ref.NRef + ref.NSec;
  NTot = NRS + ref.NDel;
  const int nref = ref.NRef > 0 ? std::min(ref.NRef, 50) : 1;
  const int gvb = G.O.NGVBAd;

  if (gvb < 1) {
    std::printf("          NO. OF CONFIGURATIONS IN REFERENCE SPACE =%5d\n", nref);
    std::printf("                                   SECONDARY SPACE =%5ld\n", NRS);
    std::printf("                                   TERTIARY SPACE =%5ld\n", NTot);
    std::printf("          NO. OF ORBITALS =%5d\n", NOrb);
    std::printf("          NO. OF ELECTRONS =%5d\n", ref.NElA);
    if (!nd) {
      dfmeij(IRwMCE, NOrb, NWt, static_cast<int4>(MaxCnf), C.NCnfMx);
      opmeij(IRwMCE, static_cast<int4>(NRS), NOrb);
    }
  } else if (!nd) {
    const wlen ntt = wlen(NOrb) * (NOrb + 1) / 2, nint = ntt * (ntt + 1) / 2, g = wlen(C.NCnfMx) * nint;
    conddf(IRwMCE, intowp(g) + g + nint * NWt * 3);
    Msmeij(1) = static_cast<int4>(5 * NWt * (2 * (2 * intowp(MaxCnf) + MaxCnf) + 3));
    const int4 h[6] = {Msmeij(1), Msmeij(2), NWt, C.NDiagW, static_cast<int4>((1L << gvb) * C.NCnfMx), 0};
    fileio(1, -IRwMCE, wlen(3), const_cast<int4*>(h), 0);
    Msmeij(4) = 3;
    opmeij(IRwMCE, static_cast<int4>((1L << gvb) * NRS), NOrb + 2 * gvb);
  }
  if (nd) {
    const int4 h[6] = {0, 0, static_cast<int4>(NRS), NOrb, NWt, C.NCnfMx};
    wrrecu(UnitND, h, sizeof h);
  }

  // The tapes and the pair files.  Tapes 1 and 4 take a pair's blocks,
  // tapes 2 and 3 all of record 613; a pair-file slot one weight's block,
  // each sized for the largest pair as well.
  const wlen l613 = itqry(IRwGEl), ntt = wlen(NOrb) * (NOrb + 1) / 2;
  long maxpr = 0;
  for (int a = 1; a <= NOrb; ++a)
    for (int b = 1; b <= a; ++b) maxpr = std::max<long>(maxpr, wt.prgen(a, b));
  const wlen pairmax = 4 * wlen(NWt) + 3 * maxpr + 3;
  for (int t = 1; t <= 4; ++t) {
    tp[t].alloc = (t == 1 || t == 4) ? std::max(9 * (l613 / ntt), pairmax) : l613;
    tp[t].left = tp[t].alloc;
    tp[t].flag = -1;
    conddf(1000 + t, tp[t].alloc);
  }
  RecLen = std::max<wlen>(3 * (2 * intowp(MaxCnf) + MaxCnf), 2 * intowp(maxpr) + maxpr);
  for (int p = 1; p <= NOrb * (NOrb - 1) / 2; ++p) conddf(pairfile(p), RecLen * (NWt + 1));
  if (mc) wrline(UnitMC, line1(fmt("(8I10)", {0, 0, NRS, NOrb})));

  std::printf("          NO. OF WEIGHTS =%5d\n", NWt);
  std::printf("          REFERENCE STATE CONFIGURATIONS ARE: \n");
  std::vector<int> refs(nref);
  for (int r = 0; r < nref; ++r) refs[r] = ref.NRef > 0 ? ref.IRefCf[r] : 1;
  std::fputs(fmt("(10X,5I5)", fmtlist(refs.data(), nref)).c_str(), stdout);
  if (C.NDiagW != 0) std::printf("          OPTION: NO. OF DIAGONAL WEIGHTS =%5d\n", C.NDiagW);
  if (C.NRowW != 0) std::printf("          OPTION: NO. OF ROW WEIGHTS      =%5d\n", C.NRowW);
  C.NDiagW = (C.NDiagW != 0 ? C.NDiagW : NWt + 1) - 1;
  if (C.NRowW == 0) C.NRowW = NWt;
  std::printf("          NO. OF CORE ORBITALS =%5d\n", C.NCorW);
  std::printf("          OPTION:  NON-DIAGONAL HOLE LINE INTERACTIONS %s\n", C.IHolDl == 1 ? "DELETED" : "INCLUDED");

  // Phase 1: the one-electron blocks.
  GBlk b;
  bool inwarn = false;
  for (int i = 1; i <= NOrb; ++i)
    for (int j = 1; j <= i; ++j) {
      out.clear();
      const int d = i - j;
      std::vector<int4> lens(NWt, 0);
      for (int w = 1; w <= NWt - d; ++w) {
        RdTapA(b);
        step(b, i, j, " TAPE READ ERROR");
        grown(b.n(), InCap, " EIJ SPACE OFLO", inwarn);
        WRITEM(b, 3);
        const GBlk t = i == j ? b : TRANS(b, w, d);
        WRITEM(t, 2);
        if (j >= 2) lens[w - 1] = static_cast<int4>(wrslot(t, i == j, w, pairfile(C.IPass + 1)));
        if ((d <= C.NDiagW || w <= C.NRowW) && b.n() > 0 && (C.IHolDl != 1 || i == j || i > C.NCorW))
          for (long m = 0; m < b.n(); ++m) {
            const int4 c1 = pk2lo(b.l1[m]), c2 = pk2lo(b.l2[m]);
            if (c1 == 0 || c2 == 0) continue;
            addout(c1, c2, c1 == c2 ? 0.5 * b.v[m] : b.v[m]);
          }
      }
      if (j >= 2) {
        std::vector<real8> area(intowp(NWt - d) + 1, 0.0);
        std::copy(lens.begin(), lens.begin() + (NWt - d), reinterpret_cast<int4*>(area.data()));
        WRITMS(area, intowp(NWt - d), NWt - d + 1, pairfile(C.IPass + 1));
        ++C.IPass;
      }
      grown(out.n(), OutCap, " MEIJ SPACE OFLO", outwarn);
      if (out.n() > 0) {
        int4 lab = 0;
        pk2(lab, i, j);
        wrblock(lab);
      }
    }
  RwTape(3);
  RwTape(2);
  flag613 = -1;
  C.IPass = 1;

  // Phase 2: the two-electron blocks.
  for (int i = 1; i <= NOrb; ++i)
    for (int j = 1; j <= i; ++j) {
      RsTape(1);
      RsTape(4);
      for (int w = 1; w <= NWt - (i - j); ++w) {
        RdTapA(b);
        step(b, i, j, " TAPE READ ERROR");
        WRITEM(b, 1);
        if (i > j) WRITEM(TRANS(b, w, i - j), 4);
      }
      RwTape(1);
      RwTape(4);
      for (int k = 1; k <= i; ++k)
        for (int l = 1; l <= k; ++l) {
          if (k == i && l > j) break;
          bilinr(i, j, k, l);
        }
      RwTape(3);
      RwTape(2);
    }

  // The end of the stream.
  if (nd) {
    char rec[24] = {};
    wrrecu(UnitND, rec, sizeof rec);
    seqcls(UnitND);
  } else {
    wrmeij(IRwMCE, 0, 0.0, 0, nullptr, nullptr);
  }
  if (mc) {
    wrline(UnitMC, line1(fmt("(I9,4I10)", {0, 0, 0, 0, 0})));
    seqcls(UnitMC);
  }
}

}  // namespace

void SGenSu(Gel& G) {
  Sgen s(G);
  s.run();
  delgel(G.O.n);
}

}  // namespace mrv
