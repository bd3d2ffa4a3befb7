// One pass over the two-electron integral file (util/intfile/intfile.h):
// the reading protocol of every link that reads it, with what each entry
// is handed to.
#pragma once

#include <cstdlib>
#include <cstring>

#include "util/base/errend.h"
#include "util/intfile/intfile.h"

namespace mrv {

// The 8-byte real of an entry (two integers, lower-addressed first).
inline real8 i2val(const int4* P) {
  real8 v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

// The regular entries of one buffer, whose control word is at Ctl and
// whose group counts labscf put in Ibf words 13 and 14, in the order every
// pass takes them: the first group (four distinct indices) to Gen(I, J, K,
// L, V) as written, then the second to Coi(I, J, K, code, V) from its last
// written entry to its first.  False at the first label outside the basis
// of order N (the entries before it handed on).
template <class FG, class FC>
bool i2regs(const IBFRec& Ibf, const int4* Ctl, int4 N, FG&& Gen, FC&& Coi) {
  auto inb = [N](int4 a) { return a >= 1 && a <= N; };
  Packed pk;
  for (int4 r = 0; r < Ibf(13); ++r) {
    const int4* e = Ctl + Ibf(21) + r * Ibf(28);
    pk.LabPk = e[0];
    unpck1(pk);
    if (!inb(pk.IPk) || !inb(pk.JPk) || !inb(pk.KPk) || !inb(pk.LPk)) return false;
    Gen(pk.IPk, pk.JPk, pk.KPk, pk.LPk, i2val(e + 1));
  }
  for (int4 r = Ibf(14) - 1; r >= 0; --r) {
    const int4* e = Ctl + Ibf(22) - r * Ibf(28);
    pk.LabPk = e[0];
    unpck2(pk);
    const bool kidx = pk.LPk != 3 && pk.LPk != 6 && pk.LPk != 7;
    if (!inb(pk.IPk) || (pk.LPk != 7 && !inb(pk.JPk)) || (kidx && !inb(pk.KPk))) return false;
    Coi(pk.IPk, pk.JPk, pk.KPk, pk.LPk, i2val(e + 1));
  }
  return true;
}

// One pass over the file Ibf describes, through the two buffers of Buf
// (2 intowp(/IBF/ word 29) words): each regular entry of the first group
// (four distinct indices) to Gen(I, J, K, L, V), of the second to Coi(I, J,
// K, code, V), each Raffenetti entry to Raf(p, q, VP, VK); a label outside
// the basis of order N ends the link (i2badl), and so does a count of
// entries other than /IBF/ word 26 at the end (Cnt, i2cnt unless the
// reader has its own message).  IRMode below 2
// reads the file (and becomes 2 when it was 1); 2 or more takes the two
// buffers as they stand.  /IBF/ words 5, 13 to 15, 18, 24 and 25 are the
// reader's own, in Ibf.  A file of the skeleton under symmetry (/IBF/ word
// 30) ends the link (i2skel) unless Opt says the reader takes it; Opt's
// fast kernels are offered each buffer before its entries are handed on.
template <class FG, class FC, class FR>
void i2pass(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, FG&& Gen, FC&& Coi, FR&& Raf,
            void (*Cnt)(const IBFRec&) = i2cnt, const I2Opt& Opt = {}) {
  const bool raf = Ibf(1) > 0;
  if (Ibf(30) != 0 && !Opt.Skel) i2skel();
  if (Ibf(2) == 2) lnk1e();
  const bool rd = IRMode < 2;
  const long ntt = long(N) * (N + 1) / 2;
  int4 cur = 1, oth = 2;
  Ibf(25) = 0;
  int4 unit = Ibf(7);
  Ibf(5) = 1;
  if (rd) {
    iwind(unit);
    iread(unit, 1, Buf, Ibf);
  }
  Ibf(24) = 1;
  int4 last = 0;
  const int4* ib = Buf;
  Packed pk;
  while (last == 0) {
    if (rd) iwait(unit);
    cur = std::abs(cur - 2) + 1;
    oth = std::abs(oth - 2) + 1;
    Ibf(15) = Ibf(15 + oth);
    Ibf(18) = Ibf(18 + oth);
    labscf(ib[Ibf(15) - 1], last, Ibf);
    if (last == 0) {
      if (long(Ibf(24)) == long(Ibf(5)) * Ibf(11)) {
        if (Ibf(5) >= 4) {
          last = 1;  // no fifth segment: the pass ends, and the count says so
        } else {
          if (rd) iwind(unit);
          ++Ibf(5);
          unit = Ibf(6 + Ibf(5));
          if (rd) iwind(unit);
        }
      }
      if (last == 0) {
        if (rd) iread(unit, cur, Buf, Ibf);
        ++Ibf(24);
      }
    }
    const int4 c = Ibf(15) - 1;  // 0-based control word
    if (!raf) {
      // The first group to the fast kernel, the rest handed on.
      if (Opt.Reg && Ibf(13) > 0 && Opt.Reg(ib + c, last)) {
        const int4 n1 = Ibf(13);
        Ibf(13) = 0;
        const bool ok = i2regs(Ibf, ib + c, N, Gen, Coi);
        Ibf(13) = n1;
        if (!ok) i2badl();
      } else if (!i2regs(Ibf, ib + c, N, Gen, Coi)) {
        i2badl();
      }
      Ibf(25) += Ibf(13) + Ibf(14);
    } else if (Opt.Raf && Ibf(13) > 0 && Opt.Raf(ib + c, last)) {
      Ibf(25) += Ibf(13);
    } else {
      for (int4 k = 0; k < Ibf(13); ++k) {
        pk.LabPk = ib[c + 1 + k];
        unpck3(pk);
        const long p = pk.IPk, q = pk.JPk;
        if (p < 1 || p > ntt || q < 1 || q > ntt) i2badl();
        const long v = long(Ibf(18)) + long(k) * Ibf(1);
        Raf(p, q, i2val(ib + 2 * v), i2val(ib + 2 * v + 2));
      }
      Ibf(25) += Ibf(13);
    }
  }
  if (rd) iwind(unit);
  Cnt(Ibf);
  if (IRMode == 1) IRMode = 2;
}

}  // namespace mrv
