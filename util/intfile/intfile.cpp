#include "util/intfile/intfile.h"

#include "util/intfile/i2pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/ints/erican.h"
#include "util/ints/eriuni.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "sys/wordio.h"

namespace mrv {

namespace {

constexpr uint32_t Mask8 = 0xffu, Mask15 = 0x7fffu, Mask16 = 0xffffu;

int4 asint(uint32_t u) {
  int4 v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}
uint32_t asuns(int4 v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Reals before the Raffenetti value area of a buffer holding Cap labels:
// the control word and the labels, rounded up to whole 8-byte words.
int4 rafoff(int4 Cap) { return (Cap + 2) / 2; }

// Position (0-based) of element (a, b) of a packed lower triangle.
inline long ix(long a, long b) { return a >= b ? a * (a - 1) / 2 + b - 1 : b * (b - 1) / 2 + a - 1; }



// The control word of a buffer: the file's last (Last), N1 and N2 entries
// in its two groups.
int4 ctlword(bool Last, int4 N1, int4 N2) {
  return asint((Last ? 1u : 0u) | uint32_t(N1) << 1 | uint32_t(N2) << 16);
}

// Read positions of the segments (words into their internal files).
std::map<int4, wlen>& rdpos() {
  static std::map<int4, wlen> pos;
  return pos;
}

}  // namespace

int4 labgen(int4 I, int4 J, int4 K, int4 L) {
  return asint((uint32_t(I) & Mask8) << 24 | (uint32_t(J) & Mask8) << 16 | (uint32_t(K) & Mask8) << 8 |
               (uint32_t(L) & Mask8));
}
int4 labcoi(int4 I, int4 J, int4 K, int4 Code) { return labgen(I, J, K, Code); }
int4 labraf(int4 P, int4 Q) { return asint((uint32_t(P) & Mask16) << 16 | (uint32_t(Q) & Mask16)); }

void unpck1(Packed& P) {
  const uint32_t u = asuns(P.LabPk);
  P.IPk = int4(u >> 24 & Mask8);
  P.JPk = int4(u >> 16 & Mask8);
  P.KPk = int4(u >> 8 & Mask8);
  P.LPk = int4(u & Mask8);
}
void unpck2(Packed& P) { unpck1(P); }
void unpck3(Packed& P) {
  const uint32_t u = asuns(P.LabPk);
  P.IPk = int4(u >> 16 & Mask16);
  P.JPk = int4(u & Mask16);
  P.KPk = 0;
  P.LPk = 0;
}

bool i2list(int4 i, int4 j, int4 k, int4 l, int4& I, int4& J, int4& K, int4& L) {
  I = i;
  J = j;
  K = k;
  L = l;
  if (i == j && k == l) {
    if (i == k) {
      L = 7;  // (II|II)
    } else {
      J = k;
      K = 2;
      L = 6;  // (II|JJ)
    }
    return false;
  }
  if (i == j) {  // k > l
    if (i == k) {
      J = l;
      K = 3;
      L = 6;  // (II|IJ)
    } else {
      J = k;
      K = l;
      L = 4;  // (II|JK)
    }
    return false;
  }
  if (k == l) {  // i > j
    if (k == i) {
      K = 3;
      L = 6;  // (IJ|II) = (II|IJ)
    } else if (k == j) {
      K = 1;
      L = 6;  // (IJ|JJ)
    } else {
      L = 5;  // (IJ|KK)
    }
    return false;
  }
  if (i == k && j == l) {
    K = 0;
    L = 3;  // (IJ|IJ)
    return false;
  }
  if (i == k) {
    K = l;
    L = 0;  // (IJ|IK)
    return false;
  }
  if (j == k) {
    K = l;
    L = 1;  // (IJ|JK)
    return false;
  }
  if (j == l) {
    L = 2;  // (IJ|KJ), K = k
    return false;
  }
  return true;  // i == l cannot happen in canonical order
}

int4 i2cap(const IBFRec& Ibf) {
  const int4 nw = Ibf(29);
  int4 cap = 0;
  if (Ibf(1) > 0) {
    cap = (nw - 2) / (1 + 2 * Ibf(1));
    while (cap > 0 && 2 * rafoff(cap) + 2 * Ibf(1) * cap > nw) --cap;
  } else {
    cap = (nw - 1) / std::max(Ibf(28), 3);
  }
  return std::clamp<int4>(cap, 0, int4(Mask15));
}

void labscf(int4 Ctl, int4& Last, IBFRec& Ibf) {
  const uint32_t u = asuns(Ctl);
  Last = int4(u & 1u);
  const int4 n1 = int4(u >> 1 & Mask15), n2 = int4(u >> 16 & Mask15);
  const int4 cap = i2cap(Ibf);
  if ((u >> 31) != 0 || n1 + n2 > cap || (Ibf(1) > 0 && n2 != 0)) {
    Last = 1;
    Ibf(13) = 0;
    Ibf(14) = 0;
    return;
  }
  Ibf(13) = n1;
  Ibf(14) = n2;
}

void iwind(int4 Unit) { rdpos()[Unit] = 0; }

void iread(int4 Unit, int4 Half, int4* Buf, IBFRec& Ibf) {
  int4* slot = Buf + Ibf(15 + Half) - 1;
  const wlen words = Ibf(29) / 2;
  wlen& pos = rdpos()[Unit];
  if (Unit == 0 || itqry(Unit) - pos < words || words <= 0) {
    slot[0] = 1;  // the file ends here: an empty last buffer
    return;
  }
  fileio(2, -Unit, words, slot, pos);
  pos += words;
}

void iwait(int4) {}

void i2badl() {
  std::printf(" Integral label out of range in the integral file.\n");
  lnk1e();
}

void i2cnt(const IBFRec& Ibf) { i2cnt(Ibf, Ibf(26)); }

void i2cnt(const IBFRec& Ibf, long Expect) {
  if (Ibf(25) == Expect) return;
  std::printf(" Bad integral count:  is%10d should be%10ld\n", Ibf(25), Expect);
  lnk1e();
}

void i2skel() {
  std::printf(
      " The integral file holds the skeleton of the integrals under the molecule's symmetry, which this step cannot"
      " read.\n");
  lnk1e();
}

bool raf0op(int4, int4, int4, const int4*, const real8*, const real8*, real8*, real8*) { return false; }

bool raf2op(real8*, const real8*, real8*, const real8*, int4, const int4*, const IBFRec&, int4, bool, const int4*) {
  return false;
}

bool assmok(int4) { return true; }

namespace {

// The regular integral (ij|kl) = V into the buffer B of the layout of Ibf,
// whose groups hold N1 and N2 entries (counted on).
void regput(int4* B, const IBFRec& Ibf, int4& N1, int4& N2, int4 i, int4 j, int4 k, int4 l, real8 V) {
  int4 I, J, K, L;
  int4* e = nullptr;
  if (i2list(i, j, k, l, I, J, K, L)) {
    e = B + Ibf(21) + 3 * N1++;
    e[0] = labgen(I, J, K, L);
  } else {
    e = B + Ibf(22) - 3 * N2++;
    e[0] = labcoi(I, J, K, L);
  }
  std::memcpy(e + 1, &V, sizeof V);
}

// /IBF/ for a file of the given format in Units with NWIIB-integer buffers
// and BufSeg buffers per segment, before its first buffer.
void i2lay(IBFRec& Ibf, int4 Format, int4 N, const std::vector<int4>& Units, int4 NWIIB, int4 BufSeg) {
  const bool raf = Format == I2RafF || Format == I2RafP;
  if (Format != I2Reg && !raf) mrverr("IntWri: unknown integral format " + std::to_string(Format) + ".");
  if (N > (raf ? I2MaxNRaf : I2MaxN))
    mrverr("The integral file holds at most " + std::to_string(raf ? I2MaxNRaf : I2MaxN) + " basis functions, not " +
           std::to_string(N) + ".");
  if (Units.empty() || Units.size() > 4 || NWIIB < 16 || NWIIB % 2 != 0 || BufSeg < 1)
    mrverr("IntWri: bad integral-file layout.");
  std::fill(Ibf.v, Ibf.v + 30, 0);
  Ibf(1) = raf ? 2 : 0;
  Ibf(2) = Format;
  Ibf(5) = 1;
  for (std::size_t s = 0; s < Units.size(); ++s) Ibf(7 + int4(s)) = Units[s];
  Ibf(11) = BufSeg;
  Ibf(16) = 1;
  Ibf(17) = 1 + NWIIB;
  Ibf(28) = 3;
  Ibf(29) = NWIIB;
  const int4 cap = i2cap(Ibf);
  if (raf) {
    Ibf(19) = (Ibf(16) - 1) / 2 + rafoff(cap);
    Ibf(20) = (Ibf(17) - 1) / 2 + rafoff(cap);
  } else {
    Ibf(21) = 1;
    Ibf(22) = 1 + (cap - 1) * 3;
  }
}

}  // namespace

IntWri::IntWri(IBFRec& Ibf, int4 Format, int4 N, const std::vector<int4>& Units, int4 NWIIB, int4 BufSeg)
    : Ibf_(Ibf), Units_(Units), BufSeg_(BufSeg) {
  i2lay(Ibf, Format, N, Units, NWIIB, BufSeg);
  Cap_ = i2cap(Ibf);
  Buf_.assign(NWIIB, 0);
  conddf(Units_[0], 0);
}

void IntWri::flush(bool Last) {
  Buf_[0] = ctlword(Last, N1_, N2_);
  if (NInSeg_ == BufSeg_) {
    if (++Seg_ >= int4(Units_.size()))
      mrverr("The integral file needs more than " + std::to_string(Units_.size()) + " segments of " +
             std::to_string(BufSeg_) + " buffers.");
    NInSeg_ = 0;
    Pos_ = 0;
    conddf(Units_[Seg_], 0);
  }
  const wlen words = Ibf_(29) / 2;
  fileio(1, -Units_[Seg_], words, Buf_.data(), Pos_);
  Pos_ += words;
  ++NInSeg_;
  ++NBuf_;
  std::fill(Buf_.begin(), Buf_.end(), 0);
  N1_ = N2_ = 0;
  Full_ = false;
}

void IntWri::add(int4 i, int4 j, int4 k, int4 l, real8 V) {
  if (Ibf_(1) != 0) mrverr("IntWri: a regular integral on a Raffenetti file.");
  if (Full_) flush(false);
  regput(Buf_.data(), Ibf_, N1_, N2_, i, j, k, l, V);
  ++NTot_;
  Full_ = N1_ + N2_ == Cap_;
}

void IntWri::addraf(int4 P, int4 Q, real8 VP, real8 VK) {
  if (Ibf_(1) == 0) mrverr("IntWri: a Raffenetti entry on a regular file.");
  if (Full_) flush(false);
  Buf_[1 + N1_] = labraf(P, Q);
  const real8 val[2] = {VP, VK};
  std::memcpy(Buf_.data() + 2 * (rafoff(Cap_) + 2 * N1_), val, sizeof val);
  ++N1_;
  ++NTot_;
  Full_ = N1_ == Cap_;
}

void IntWri::close() {
  flush(true);
  Ibf_(24) = int4(NBuf_);
  Ibf_(26) = int4(NTot_);
}

namespace {

// The contributions of one regular entry of the first group (four distinct
// indices) and of the second group (the code LPk of its coinciding
// indices) to G1 and G2 from D1 and D2 (DT = D1 + D2).
struct RegCtr {
  const real8 *D1, *D2;
  real8 *G1, *G2;
  bool Coul;
  real8 dt(long p) const { return D1[p] + D2[p]; }
  // Coulomb a: G[x] += fa DT[y]; exchange: G[x] -= fx Dsigma[y].
  void cou(long x, long y, real8 f) const {
    const real8 v = f * dt(y);
    G1[x] += v;
    G2[x] += v;
  }
  void exc(long x, long y, real8 f) const {
    if (Coul) return;
    G1[x] -= f * D1[y];
    G2[x] -= f * D2[y];
  }
  void gen(long I, long J, long K, long L, real8 V) const {
    cou(ix(I, J), ix(K, L), 2 * V);
    cou(ix(K, L), ix(I, J), 2 * V);
    exc(ix(I, K), ix(J, L), V);
    exc(ix(J, L), ix(I, K), V);
    exc(ix(I, L), ix(J, K), V);
    exc(ix(J, K), ix(I, L), V);
  }
  void coi(long I, long J, long K, int4 Code, real8 V) const {
    switch (Code) {
      case 1:
      case 2: {
        // (IJ|JK) and (IJ|KJ) are the same integral.
        cou(ix(I, J), ix(J, K), 2 * V);
        exc(ix(I, J), ix(J, K), V);
        cou(ix(J, K), ix(I, J), 2 * V);
        exc(ix(J, K), ix(I, J), V);
        exc(ix(I, K), ix(J, J), V);
        exc(ix(J, J), ix(I, K), 2 * V);
        break;
      }
      case 3:
        if (Coul) {
          cou(ix(I, J), ix(I, J), 2 * V);
        } else {
          G1[ix(I, J)] += V * (D1[ix(I, J)] + 2 * D2[ix(I, J)]);
          G2[ix(I, J)] += V * (2 * D1[ix(I, J)] + D2[ix(I, J)]);
          exc(ix(I, I), ix(J, J), V);
          exc(ix(J, J), ix(I, I), V);
        }
        break;
      case 4:
        cou(ix(I, I), ix(J, K), 2 * V);
        cou(ix(J, K), ix(I, I), V);
        exc(ix(I, J), ix(I, K), V);
        exc(ix(I, K), ix(I, J), V);
        break;
      case 5:
        cou(ix(I, J), ix(K, K), V);
        cou(ix(K, K), ix(I, J), 2 * V);
        exc(ix(I, K), ix(J, K), V);
        exc(ix(J, K), ix(I, K), V);
        break;
      case 6:
        if (K == 2) {  // (II|JJ)
          cou(ix(I, I), ix(J, J), V);
          cou(ix(J, J), ix(I, I), V);
          exc(ix(I, J), ix(I, J), V);
        } else if (K == 3) {  // (II|IJ)
          if (Coul) {
            cou(ix(I, I), ix(I, J), 2 * V);
            cou(ix(I, J), ix(I, I), V);
          } else {
            G1[ix(I, I)] += 2 * V * D2[ix(I, J)];
            G2[ix(I, I)] += 2 * V * D1[ix(I, J)];
            G1[ix(I, J)] += V * D2[ix(I, I)];
            G2[ix(I, J)] += V * D1[ix(I, I)];
          }
        } else if (Coul) {  // (IJ|JJ)
          cou(ix(I, J), ix(J, J), V);
          cou(ix(J, J), ix(I, J), 2 * V);
        } else {
          G1[ix(I, J)] += V * D2[ix(J, J)];
          G2[ix(I, J)] += V * D1[ix(J, J)];
          G1[ix(J, J)] += 2 * V * D2[ix(I, J)];
          G2[ix(J, J)] += 2 * V * D1[ix(I, J)];
        }
        break;
      case 7:
        if (Coul) {
          cou(ix(I, I), ix(I, I), V);
        } else {
          G1[ix(I, I)] += V * D2[ix(I, I)];
          G2[ix(I, I)] += V * D1[ix(I, I)];
        }
        break;
      default:  // 0, and any code outside 0-7: (IJ|IK)
        cou(ix(I, J), ix(I, K), 2 * V);
        exc(ix(I, J), ix(I, K), V);
        cou(ix(I, K), ix(I, J), 2 * V);
        exc(ix(I, K), ix(I, J), V);
        exc(ix(I, I), ix(J, K), 2 * V);
        exc(ix(J, K), ix(I, I), V);
        break;
    }
  }
};

}  // namespace


void i2fock(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* D1, const real8* D2, real8* G1, real8* G2,
            bool Coul, const I2Opt& Opt) {
  if (Ibf(1) > 0 && Coul) mrverr("The Coulomb matrix alone needs regular integrals on the integral file.");
  const RegCtr rc{D1, D2, G1, G2, Coul};
  const bool expand = Ibf(1) > 0 && Opt.Map != nullptr;
  const long ntt = long(N) * (N + 1) / 2;
  if (expand && Opt.NOp < 1) mrverr("i2fock: an expansion over no operations.");
  const int4 more = expand ? Opt.NOp - 1 : 0;  // images of each entry besides itself
  auto one = [&](long p, long q, real8 VP, real8 VK) {
    G1[p - 1] += VP * D1[q - 1];
    G1[q - 1] += VP * D1[p - 1];
    G2[p - 1] += VK * D2[q - 1];
    G2[q - 1] += VK * D2[p - 1];
  };
  // An expansion's count is checked after the pass, NOp times the file's.
  void (*cnt)(const IBFRec&) = i2cnt;
  if (expand) cnt = [](const IBFRec&) {};
  I2Opt o = Opt;
  if (more > 0 && Opt.Raf) {
    // A buffer the kernel took counts with its images.
    o.Raf = [&Ibf, &Opt, more](const int4* Ctl, int4 Last) {
      if (!Opt.Raf(Ctl, Last)) return false;
      Ibf(25) += Ibf(13) * more;
      return true;
    };
  }
  i2pass(
      Ibf, Buf, IRMode, N, [&rc](long I, long J, long K, long L, real8 V) { rc.gen(I, J, K, L, V); },
      [&rc](long I, long J, long K, int4 Code, real8 V) { rc.coi(I, J, K, Code, V); },
      [&](long p, long q, real8 VP, real8 VK) {
        one(p, q, VP, VK);
        for (int4 op = 2; op <= Opt.NOp && more > 0; ++op) {
          const int4* m = Opt.Map + long(op - 1) * ntt;
          const long a = m[p - 1], b = m[q - 1];
          const long pa = std::abs(a), pb = std::abs(b);
          if (pa < 1 || pa > ntt || pb < 1 || pb > ntt) i2badl();
          const real8 f = (a < 0) != (b < 0) ? -1.0 : 1.0;
          one(pa, pb, f * VP, f * VK);
        }
        Ibf(25) += more;
      },
      cnt, o);
  if (expand) i2cnt(Ibf, long(Ibf(26)) * Opt.NOp);
}

void i2can(bool Gen, int4 I, int4 J, int4 K, int4 L, int4& i, int4& j, int4& k, int4& l) {
  i = I, j = J, k = K, l = L;
  if (!Gen) {
    switch (L) {
      case 1:
        k = J, l = K;  // (IJ|JK)
        break;
      case 2:
        l = J;  // (IJ|KJ)
        break;
      case 3:
        k = I, l = J;  // (IJ|IJ)
        break;
      case 4:
        j = I, k = J, l = K;  // (II|JK)
        break;
      case 5:
        l = K;  // (IJ|KK)
        break;
      case 6:
        if (K == 2) {
          j = I, k = J, l = J;  // (II|JJ)
        } else if (K == 3) {
          j = I, k = I, l = J;  // (II|IJ)
        } else {
          k = J, l = J;  // (IJ|JJ)
        }
        break;
      case 7:
        j = k = l = I;  // (II|II)
        break;
      default:
        k = I, l = K;  // (IJ|IK)
        break;
    }
  }
  if (i < j) std::swap(i, j);
  if (k < l) std::swap(k, l);
  auto pr = [](long a, long b) { return a * (a - 1) / 2 + b; };
  if (pr(i, j) < pr(k, l)) {
    std::swap(i, k);
    std::swap(j, l);
  }
}

void i2each(IBFRec& Ibf, int4* Buf, int4 N, const std::function<void(int4, int4, int4, int4, real8)>& Put,
            bool Skel) {
  if (Ibf(1) > 0) mrverr("The integrals one by one need regular integrals on the integral file.");
  int4 mode = 0;
  auto one = [&Put](bool Gen, long I, long J, long K, long L, real8 V) {
    int4 i, j, k, l;
    i2can(Gen, int4(I), int4(J), int4(K), int4(L), i, j, k, l);
    Put(i, j, k, l, V);
  };
  i2pass(
      Ibf, Buf, mode, N, [&](long I, long J, long K, long L, real8 V) { one(true, I, J, K, L, V); },
      [&](long I, long J, long K, int4 Code, real8 V) { one(false, I, J, K, Code, V); },
      [](long, long, real8, real8) {}, i2cnt, I2Opt{.Skel = Skel});
}

void rafcmb(long NTT, real8* D1, real8* D2, int4 N) {
  long p = 0;
  for (int4 i = 1; i <= N; ++i)
    for (int4 j = 1; j <= i; ++j, ++p) {
      const real8 a = D1[p], b = D2[p], f = i == j ? 1.0 : 2.0;
      D1[p] = f * (a + b);
      D2[p] = f * (a - b);
    }
  (void)NTT;
}

void rafrec(long NTT, real8* G1, real8* G2) {
  for (long p = 0; p < NTT; ++p) {
    const real8 g1 = G1[p], g2 = G2[p];
    G1[p] = g1 - g2 / 4;
    G2[p] = g1 + g2 / 4;
  }
}

void wri2e(int4 IPurD, int4 IPurF, int4 N, real8 Cutoff, int4 NWIIB, IBFRec& Ibf, const EriSym* Sym) {
  IntWri w(Ibf, I2Reg, N, {filnum(IRwI2E, Munit(12))}, NWIIB, 1 << 30);
  const bool skel = Sym != nullptr && Sym->NOp > 1;
  eriuni(IPurD, IPurF, Cutoff, [&w](int i, int j, int k, int l, real8 v) { w.add(i, j, k, l, v); },
         skel ? Sym : nullptr);
  w.close();
  Ibf(30) = skel ? 1 : 0;
  putint(IRwIBF, Ibf.data(), 30);
}

void wri2c(int4 N, real8 Cutoff, int4 NWIIB, const real8* R, IBFRec& Ibf) {
  wri2c(N, Cutoff, NWIIB, [R](long First, long) { return R + First; }, Ibf);
}

namespace {

// The smallest magnitude kept on the file from the store.
real8 keepcut(real8 Cutoff) { return Cutoff > 0.0 ? Cutoff : 1.0e-14; }

// Put(i, j, k, l, V) for each integral of magnitude at least Thr in the
// rows of the functions I0 + 1 to I1 (1-based) of the store in canonical
// order, in that order; Row(First, Count) points at the store's elements
// First to First + Count - 1.
template <class RowFn, class PutFn>
void rowents(int4 I0, int4 I1, real8 Thr, const RowFn& Row, const PutFn& Put) {
  const long r0 = long(I0) * (I0 + 1) / 2;
  long e = r0 * (r0 + 1) / 2;
  for (int4 i = I0 + 1; i <= I1; ++i)
    for (int4 j = 1; j <= i; ++j) {
      // Row ij: (ij|kl) for kl = 1 to ij.
      const long ij = long(i) * (i - 1) / 2 + j;
      const real8* v = Row(e, ij);
      e += ij;
      for (int4 k = 1; k <= i; ++k) {
        const int4 lmax = k == i ? j : k;
        for (int4 l = 1; l <= lmax; ++l, ++v)
          if (std::abs(*v) >= Thr) Put(i, j, k, l, *v);
      }
    }
}

// The integral file's one segment.
int4 i2unit() { return filnum(IRwI2E, Munit(12)); }

}  // namespace

void wri2c(int4 N, real8 Cutoff, int4 NWIIB, const std::function<const real8*(long First, long Count)>& Row,
           IBFRec& Ibf) {
  IntWri w(Ibf, I2Reg, N, {i2unit()}, NWIIB, 1 << 30);
  rowents(0, N, keepcut(Cutoff), Row, [&w](int4 i, int4 j, int4 k, int4 l, real8 V) { w.add(i, j, k, l, V); });
  w.close();
  putint(IRwIBF, Ibf.data(), 30);
}

long wri2cn(int4 I0, int4 I1, real8 Cutoff, const real8* R) {
  long n = 0;
  rowents(I0, I1, keepcut(Cutoff), [R](long First, long) { return R + First; },
          [&n](int4, int4, int4, int4, real8) { ++n; });
  return n;
}

namespace {

// The layout of the buffers of a file of Total entries from the store (N
// functions at most; 0 leaves that unchecked), and whose they are: buffer
// B holds entries B Cap to (B + 1) Cap - 1, the last of NBuf buffers
// (one, empty, for no entries), and a process whose entries are Before to
// Before + Mine - 1 writes it when it holds some and they are all its own.
struct I2Split {
  IBFRec Ibf{};
  long Cap = 0, Total = 0, NBuf = 0;
  I2Split(int4 N, int4 NWIIB, long T) : Total(T) {
    i2lay(Ibf, I2Reg, N, {i2unit()}, NWIIB, 1 << 30);
    Cap = i2cap(Ibf);
    NBuf = std::max(1L, (Total + Cap - 1) / Cap);
  }
  bool own(long B, long Before, long Mine) const {
    const long lo = B * Cap, hi = std::min(lo + Cap, Total);
    return hi > lo && lo >= Before && hi <= Before + Mine;
  }
};

}  // namespace

void wri2co(int4 N, int4 NWIIB, long Total, IBFRec& Ibf, real8* Plan) {
  const int4 unit = i2unit();
  // /IBF/ as wri2c's writer sets it; the segment emptied, then as long as
  // every buffer (its words read as zeros until they are written).
  const I2Split sp(N, NWIIB, Total);
  Ibf = sp.Ibf;
  conddf(unit, 0);
  conddf(unit, sp.NBuf * (NWIIB / 2));
  wlen word = 0;
  const int fd = fileat(unit, 0, word);
  Plan[0] = real8(Total);
  Plan[1] = real8(fd);
  Plan[2] = real8(word);
}

long wri2cw(int4 NWIIB) { return 2 + 2 * 5 * I2Split(0, NWIIB, 0).Cap; }

void wri2cp(int4 NWIIB, real8 Cutoff, int4 I0, int4 I1, const real8* R, long Before, long Mine, const real8* Plan,
            real8* Out) {
  const I2Split sp(0, NWIIB, long(Plan[0]));
  const int fd = int(Plan[1]);
  const wlen word = wlen(Plan[2]), words = NWIIB / 2;
  std::vector<int4> buf(NWIIB, 0);
  int4 n1 = 0, n2 = 0;
  // The entries of the buffers shared with the processes before and after
  // (the first and the last this process has a part of): i, j, k, l, V.
  real8* piece[2] = {Out + 2, Out + 2 + 5 * sp.Cap};
  Out[0] = Out[1] = 0.0;
  const long head = Before / sp.Cap;
  const auto miscounted = [] { mrverr("wri2cp: the rows hold other integrals than they were counted to hold."); };
  // Entry g (over the whole file) goes to buffer b, which ends before entry
  // end; the buffer, its end and whose it is are found once a buffer, not
  // by a division an entry.
  long g = Before, end = Before, b = 0;
  bool owned = false;
  int s = 0;
  rowents(I0, I1, keepcut(Cutoff), [R](long First, long) { return R + First; },
          [&](int4 i, int4 j, int4 k, int4 l, real8 V) {
            if (g == end) {
              // More entries than counted would run past the buffers and
              // the pieces this process was given.
              if (g >= Before + Mine) miscounted();
              b = g / sp.Cap;
              end = std::min(b * sp.Cap + sp.Cap, sp.Total);
              owned = sp.own(b, Before, Mine);
              s = b == head ? 0 : 1;
            }
            if (owned) {
              regput(buf.data(), sp.Ibf, n1, n2, i, j, k, l, V);
              if (g + 1 == end) {
                buf[0] = ctlword(b == sp.NBuf - 1, n1, n2);
                writwa(fd, word + b * words, words, buf.data());
                std::fill(buf.begin(), buf.end(), 0);
                n1 = n2 = 0;
              }
            } else {
              real8* e = piece[s] + 5 * long(Out[s]);
              e[0] = i, e[1] = j, e[2] = k, e[3] = l, e[4] = V;
              Out[s] += 1.0;
            }
            ++g;
          });
  if (g != Before + Mine) miscounted();
}

void wri2ce(int4 NWIIB, const real8* Plan, const std::vector<long>& Before, const std::vector<long>& Mine,
            const std::vector<const real8*>& Out, IBFRec& Ibf) {
  const I2Split sp(0, NWIIB, long(Plan[0]));
  const int4 unit = i2unit();
  const wlen words = NWIIB / 2;
  const std::size_t np = Before.size();
  std::vector<int4> buf(NWIIB, 0);
  for (long b = 0; b < sp.NBuf; ++b) {
    bool owned = false;
    for (std::size_t p = 0; p < np && !owned; ++p) owned = sp.own(b, Before[p], Mine[p]);
    if (owned) continue;
    // The processes' parts of the buffer, in their order.
    std::fill(buf.begin(), buf.end(), 0);
    int4 n1 = 0, n2 = 0;
    for (std::size_t p = 0; p < np; ++p) {
      if (Mine[p] == 0) continue;
      const long first = Before[p] / sp.Cap, last = (Before[p] + Mine[p] - 1) / sp.Cap;
      const int s = b == first ? 0 : b == last ? 1 : -1;
      if (s < 0) continue;
      const real8* e = Out[p] + 2 + 5 * sp.Cap * s;
      for (long q = 0; q < long(Out[p][s]); ++q, e += 5)
        regput(buf.data(), sp.Ibf, n1, n2, int4(e[0]), int4(e[1]), int4(e[2]), int4(e[3]), e[4]);
    }
    buf[0] = ctlword(b == sp.NBuf - 1, n1, n2);
    fileio(1, -unit, words, buf.data(), b * words);
  }
  Ibf(24) = int4(sp.NBuf);
  Ibf(26) = int4(sp.Total);
  putint(IRwIBF, Ibf.data(), 30);
}

namespace {

// The open collector of out2e and the /IBF/ it fills.
IBFRec OutIbf{};
std::unique_ptr<IntWri> OutW;

}  // namespace

void out2e(int4 Op, int4 I, int4 J, int4 K, int4 L, real8 Value, int4 N, int4 NWIIB) {
  if (Op == -1) {
    if (N > I2MaxN)
      mrverr("The integral file holds at most " + std::to_string(I2MaxN) + " basis functions, not " +
             std::to_string(N) + ".");
    OutIbf = IBFRec{};
    OutW = std::make_unique<IntWri>(OutIbf, I2Reg, N, std::vector<int4>{filnum(IRwI2E, Munit(12))}, NWIIB, 1 << 30);
    return;
  }
  if (!OutW) mrverr("out2e: the integral collector is not open.");
  if (Op == 1) {
    if (I < J) std::swap(I, J);
    if (K < L) std::swap(K, L);
    if (I < K || (I == K && J < L)) {
      std::swap(I, K);
      std::swap(J, L);
    }
    OutW->add(I, J, K, L, Value);
  } else if (Op == 0) {
    OutW->close();
    OutW.reset();
    putint(IRwIBF, OutIbf.data(), 30);
  } else {
    mrverr("out2e: illegal operation " + std::to_string(Op) + ".");
  }
}

}  // namespace mrv
