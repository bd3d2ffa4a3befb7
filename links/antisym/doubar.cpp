#include "doubar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "mp2ker.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "ucmp2d.h"
#include "util/base/errend.h"
#include "util/base/finchk.h"
#include "util/base/mdcuto.h"
#include "util/bucket/bucket.h"
#include "util/job/chainx.h"
#include "util/print/fmtnum.h"
#include "util/rwf/chkpnt.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/iniorb.h"

namespace mrv {

namespace {

// Single-bar bucket k and double-bar bucket k.
inline int sb(int K) { return IRwSBar + K; }
inline int db(int K) { return K; }

void del(int F) { fileio(5, F, 0, nullptr, 0); }

// The cut-off pass over a double-bar bucket: values below the zero
// threshold become 0, chunk by chunk in place.  Only the stretches of
// Stretch words that hold such a value are written back (the buckets of a
// large job are hundreds of megabytes, nearly all of them unchanged).
void CutBuc(int F, wlen Len, real8* Work, wlen N) {
  constexpr wlen Stretch = 8192;
  wlen b = 0;
  fileio(22, 1, b, nullptr, 0);
  b = std::max<wlen>(b, 1);
  const wlen chunk = std::max<wlen>(1, (N / b) * b);
  const wlen n = std::min(chunk, N);
  const real8 thr = mdcuto(0);
  for (wlen p = 0; p < Len; p += n) {
    const wlen m = std::min(n, Len - p);
    fileio(2, -F, m, Work, p);
    for (wlen q = 0; q < m; q += Stretch) {
      const wlen k = std::min(Stretch, m - q);
      real8* w = Work + q;
      if (std::none_of(w, w + k, [thr](real8 v) { return v != 0.0 && std::abs(v) < thr; })) continue;
      ipopvc(k, w, thr, w);
      fileio(1, -F, k, w, p + q);
    }
  }
}

// A closed shell's (IA|JB) in the order the pair sums read it, Tr(I, J, A,
// B) (B fastest), made in memory from the packed single-bar bucket F (the
// pairs p = (I, A) <= q = (J, B), q fastest), read through Buf.
void ovtran(int F, wlen NO, wlen NV, real8* Tr, real8* Buf, wlen LBuf) {
  const wlen n = NO * NV, total = n * (n + 1) / 2;
  wlen i = 0, a = 0, j = 0, b = 0;  // p = (i, a), q = (j, b)
  for (wlen x0 = 0; x0 < total; x0 += LBuf) {
    const wlen m = std::min(LBuf, total - x0);
    fileio(2, -F, m, Buf, x0);
    for (wlen x = 0; x < m; ++x) {
      const real8 v = Buf[x];
      Tr[((i * NO + j) * NV + a) * NV + b] = v;
      Tr[((j * NO + i) * NV + b) * NV + a] = v;
      if (++b == NV) b = 0, ++j;
      if (j == NO) {
        if (++a == NV) a = 0, ++i;
        j = i, b = a;
      }
    }
  }
}

// Writes the square (IA|JB), rows (I, A) by columns (J, B), to the bucket
// F from Tr (as ovtran made it), whole rows at a time through Buf (at
// least NO NV words), its values below the cut-off set to 0.
void ovsquare(const real8* Tr, wlen NO, wlen NV, int F, real8* Buf, wlen LBuf) {
  const wlen n = NO * NV, rows = LBuf / n;
  const real8 thr = mdcuto(0);
  for (wlen r0 = 0; r0 < n; r0 += rows) {
    const wlen r1 = std::min(n, r0 + rows);
    for (wlen r = r0; r < r1; ++r) {
      const wlen i = r / NV, a = r % NV;
      for (wlen j = 0; j < NO; ++j) std::copy_n(Tr + ((i * NO + j) * NV + a) * NV, NV, Buf + (r - r0) * n + j * NV);
    }
    ipopvc(long((r1 - r0) * n), Buf, thr, Buf);
    fileio(1, -F, (r1 - r0) * n, Buf, r0 * n);
  }
}

// DifCpy: A = A - B (n = (NO NV)**2 words), then copied to Out.
void DifCpy(wlen NO, wlen NV, int FA, int FB, int Out, real8* Work, wlen N) {
  const wlen n = NO * NV * NO * NV;
  if (n == 0) return;
  sumn(FB, FA, n, -1.0, Work, N);
  trsfr(n, FA, Out, Work, N);
}

// What the checkpoint file keeps of this run, when it is kept: the energy
// record (501: the formatted checkpoint's "Total Energy" is then the MP2
// energy, its "SCF Energy" still the SCF's) and, when the run made it, the
// MP2 density (603).  A directory left there by an earlier run goes
// without one: it belongs to the energies of that run.
void chksav(bool Dens) {
  if (!tochk(IRwEn)) return;
  const int gd = filnum(IRwGDn, Munit(9));
  if (Dens)
    cpyfil(IRwGDn, gd, nullptr, 0);
  else if (itqry(gd) > 0)
    del(gd);
}

}  // namespace

void DOUBAR(real8* X) {
  drum();
  int4 sw1 = 0, sw3 = 0, sw21 = 0, sw22 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 3, sw3);
  ilsw(2, 21, sw21);
  ilsw(2, 22, sw22);
  OrbRec orb{};
  if (itqry(IRwOrb) >= intowp(28)) xread(IRwOrb, orb.data(), intowp(28));
  const DbrOpt o = dbropt(IOp, sw1, sw3, sw21, sw22, orbtwo(orb));
  long mdv = 0;
  GetSCM(-1, X, mdv, "DOUBAR", 0);
  dbrrun(o, X, mdv);
  chainx(0);
}

void dbrrun(const DbrOpt& O, real8* X, wlen MDV) {
  if (O.RO)
    mrverr(
        "The MP2 energy needs canonical RHF or UHF orbitals; the reference is a restricted open shell "
        "(switch 22).");
  const bool unres = O.IUnres != 0;
  if (O.IPrint >= 1) std::printf(" SINGLE-BAR TO DOUBLE-BAR CONVERSION\n %s\n", std::string(35, '*').c_str());
  MP2Sum sum;
  const int4 nbasis = Mol.NBasis;
  const wlen lfix = 2 * wlen(nbasis) + intowp(nbasis + 1);
  wlen mdvb = MDV - lfix;
  if (mdvb < 16) mrverr("DOUBAR needs more working memory: " + std::to_string(MDV) + " words.");
  real8* e = X;
  int4* ioff = reinterpret_cast<int4*>(X + 2 * wlen(nbasis));
  real8* w = X + lfix;
  if (O.MemLine) std::printf(" DOUBAR:  MDV=%9ld\n", long(mdvb));

  OrbRec orb{};
  xread(IRwOrb, orb.data(), intowp(28));
  const wlen na = orb(3), noa = orb(4), nva = orb(5), nob = orb(6), nvb = orb(7);
  if (2 * na > 2 * wlen(nbasis) || na < 1) mrverr("The orbital window (file 545, /Orb/) does not fit the basis.");
  const wlen nova = noa * nva, novb = nob * nvb, ntoa = orb(14), nsoa = orb(15), ntob = orb(16), nsob = orb(17);
  const wlen ntva = orb(18), nsva = orb(19), ntvb = orb(20), nsvb = orb(21), novov = nova * novb;
  wlen found[22] = {};
  bool any = false;
  for (int k = 1; k <= 21; ++k) found[k] = itqry(sb(k)), any = any || found[k] > 0;
  // A window without a pair of an occupied and a virtual orbital of one
  // spin (He or H- in STO-3G, the H atom, Li+ or Be2+ with the core
  // frozen) has nothing to correlate: link 802 makes no buckets, and the
  // second-order energy is zero.
  if (!any && nova == 0 && novb == 0) {
    std::string why;
    if (noa + nob == 0)
      why = "no occupied orbital is correlated (the frozen core holds every electron)";
    else if (nva + nvb == 0)
      why = "the basis has no virtual orbital";
    else
      why = "no spin has both an occupied and a virtual orbital";
    if (O.Dens) mrverr("The MP2 density is not formed: " + why + ", so there is nothing to correlate.");
    std::printf(" Nothing to correlate: %s.  E2 = 0, and the MP2 energy is the SCF energy.\n", why.c_str());
    std::vector<real8> e501(47, 0.0);
    const wlen l501 = std::min<wlen>(itqry(IRwEn), 47);
    if (l501 > 0) fileio(2, -IRwEn, l501, e501.data(), 0);
    std::string lines;
    mp2ene(MP2Sum{}, O.Amp, O.Set43, O.IUnres, int4(noa), int4(nob), mdcuto(0), e501.data(), &lines);
    std::fputs(lines.c_str(), stdout);
    if (O.Amp) {
      xwrite(IRwEn, e501.data(), 47);
      chksav(false);
    }
    return;
  }
  // Without a bucket the energies would be the record's old words alone.
  if (!any)
    mrverr("Link 901 finds no MO-integral buckets (files 51 to 71): link 802 runs before it, once for each run of it.");
  xread(orb(26), e, 2 * na);

  // Sizes of the double-bar buckets (those of 19 to 21 where they are made).
  wlen size[25] = {};
  auto has = [&](int K) { return found[K] > 0; };
  if (has(5)) size[1] = nsoa * nsva;
  if (has(4)) size[4] = nsoa * (nsoa + 1) / 2;
  if (has(5) && has(1)) size[5] = nova * nova;
  if (has(11)) size[11] = nova * nsoa;
  if (has(15)) size[15] = nova * nsva;
  size[22] = size[1];
  if (!unres) {
    if (has(5)) size[2] = novov;
    if (has(4)) size[6] = ntoa * ntob;
    if (has(1)) size[7] = ntvb * ntoa;
    if (has(11)) size[12] = novb * ntoa;
    if (has(15)) size[16] = ntvb * nova;
    size[23] = size[2];
  } else {
    if (has(2)) size[2] = novov;
    if (has(10)) size[3] = nsob * nsvb;
    if (has(6)) size[6] = ntoa * ntob;
    if (has(7)) size[7] = ntvb * ntoa;
    if (has(8)) size[8] = ntva * ntob;
    if (has(9)) size[9] = nsob * (nsob + 1) / 2;
    if (has(10) && has(3)) size[10] = novb * novb;
    if (has(12)) size[12] = novb * ntoa;
    if (has(13)) size[13] = ntob * nova;
    if (has(14)) size[14] = nsob * novb;
    if (has(16)) size[16] = ntvb * nova;
    if (has(17)) size[17] = ntva * novb;
    if (has(18)) size[18] = nsvb * novb;
    size[23] = size[2];
    size[24] = size[3];
  }
  if (!O.Amp) size[22] = size[23] = size[24] = 0;
  // Buckets whose values below the cut-off were set to 0 as they were
  // written: the cut-off pass at the end skips them.
  bool cut[32] = {};
  auto define = [&](int K) {
    if (size[K] > 0) defbuc(db(K), size[K]);
    return size[K] > 0;
  };
  auto copy = [&](int K, int From) {
    if (define(K)) trsfr(size[K], sb(From), db(K), w, mdvb);
  };
  // Bucket K made by an antisymmetriser through two scratch files of L words.
  auto anti = [&](int K, wlen L, auto&& Kernel) {
    define(K);
    const int s1 = igetrw(L, 0), s2 = igetrw(L, 0);
    Kernel(s1, s2);
    freerw(s1);
    freerw(s2);
  };

  // Virtual block.
  if (has(19)) {
    const int s1 = igetrw(nvb * nvb * nvb * nvb, 0), s2 = igetrw(nvb * nvb * nvb * nvb, 0);
    const wlen l = nsva * (nsva + 1) / 2, l2 = ntva * ntvb;
    size[19] = l;
    define(19);
    if (O.F40) {
      const int s3 = igetrw(nvb * nvb * nvb * nvb, 0);
      if (l2 > 0) defbuc(IRwF40, l2);
      Xxchn4(int4(nva), sb(19), db(19), IRwF40, s1, s2, s3, w, mdvb);
      freerw(s3);
    } else if (l > 0) {
      Exchn4(int4(nva), sb(19), db(19), s1, s2, w, mdvb);
    }
    if (unres) del(sb(19));
    if (l2 > 0) {
      size[20] = l2;
      define(20);
      if (unres) {
        trsfr(l2, sb(20), db(20), w, mdvb);
        del(sb(20));
      } else {
        expsym(1, ntva, sb(19), db(20), w, mdvb);
        del(sb(19));
      }
    }
    if (unres && nsvb * (nsvb + 1) / 2 > 0) {
      size[21] = nsvb * (nsvb + 1) / 2;
      define(21);
      Exchn4(int4(nvb), sb(21), db(21), s1, s2, w, mdvb);
      del(sb(21));
    }
    freerw(s1);
    freerw(s2);
  }

  // A closed shell's MP2 block in memory: the mixed pairs (IA|JB) are made
  // in the working memory, in the order the pair sums read them, from the
  // packed single-bar bucket; the same-spin and mixed-spin sums read them
  // there, and the square bucket 2 is written once at the end.  The file
  // path writes the square, reads it back into a transposed copy, and
  // reads that copy twice (the block five times through the page cache).
  // Taken when the block and a row of it fit beside the rest of the link's
  // work, and no block that needs the whole work area runs between
  // (methods beyond MP2 make those).
  const bool inmem = !unres && size[2] > 0 && !has(1) && size[7] == 0 && size[12] == 0 && size[11] == 0 &&
                     size[6] == 0 && size[4] == 0 && mdvb - novov >= std::max(2 * nva * nva, nova);
  real8* tr = nullptr;

  // Blocks with one virtual pair index.
  if (size[15] > 0) {
    anti(15, nva * nva * nva * noa,
         [&](int s1, int s2) { AntIABC(int4(noa), int4(nva), sb(15), db(15), s1, s2, w, mdvb); });
    if (unres) del(sb(15));
  }
  if (unres && size[18] > 0) {
    anti(18, nvb * nvb * nvb * nob,
         [&](int s1, int s2) { AntIABC(int4(nob), int4(nvb), sb(18), db(18), s1, s2, w, mdvb); });
    del(sb(18));
  }
  if (size[16] > 0) {
    copy(16, unres ? 16 : 15);
    del(sb(unres ? 16 : 15));
  }
  if (unres && size[17] > 0) {
    copy(17, 17);
    del(sb(17));
  }
  if (size[8] > 0) {
    copy(8, 8);
    del(sb(8));
  }
  if (size[2] > 0) {
    define(2);
    if (inmem) {
      tr = w;
      w += novov;
      mdvb -= novov;
      if (O.IPrint >= 1) std::printf(" The mixed (IA|JB) block held in memory: %ld words.\n", long(novov));
      ovtran(sb(5), noa, nva, tr, w, mdvb);
      del(sb(5));
    } else if (!unres) {
      expsym(1, nova, sb(5), db(2), w, mdvb);
      del(sb(5));
    } else {
      trsfr(size[2], sb(2), db(2), w, mdvb);
      del(sb(2));
    }
  }
  if (size[7] > 0) {
    copy(7, unres ? 7 : 1);
    if (unres) del(sb(7));
  }

  // Same-spin MP2 blocks: alpha, then (unrestricted) beta.  For a closed
  // shell the alpha block's reordered integrals (kind 2 of file 2) are the
  // ones the mixed-spin block needs: the scratch file is kept for it
  // (Keep2) unless the (ij|ab) step writes over it.
  int keep2 = 0;
  auto spin = [&](wlen NO, wlen NV, int B1, int D5, int D1, int DAmp, int SB5, const real8* ES, bool Alpha) {
    const wlen nov = NO * NV;
    define(D5);
    define(D1);
    if (O.Amp) define(DAmp);
    // With the block in memory (tr) no scratch file is made.
    int s1 = 0, s2 = 0, square = 0;
    if (!tr) {
      s1 = igetrw(nov * nov, 0), s2 = igetrw(nov * nov, 0);
      square = s1;
      if (!Alpha || unres)
        expsym(1, nov, sb(SB5), s1, w, mdvb);
      else
        square = db(2);
    }
    if (size[D1] > 0) {
      if (!tr) mattrn(NO, NV, NO, NV, 2, square, s2, mdvb / 2, w);
      const MP2Sum before = sum;
      SSPair(O.Amp, int4(NO), int4(NV), s2, db(D1), db(DAmp), ES, ioff, w, mdvb, sum, tr);
      cut[D1] = true;
      if (O.Amp) cut[DAmp] = true;
      if (!unres) {
        sum.Norm += sum.Norm - before.Norm;
        sum.E2 += sum.E2 - before.E2;
      }
    }
    if (unres) del(sb(SB5));
    const bool keep = !unres && Alpha && size[D1] > 0 && !(has(B1) && size[D5] > 0);
    if (has(B1)) {
      if (size[D5] > 0) {
        const int s3 = unres ? igetrw(nov * nov, 0) : s1;
        exp78(NO, NV, sb(B1), s2, w, mdvb);
        mattrn(NO, NO, NV, NV, 2, s2, s3, mdvb / 2, w);
        mattrn(NO, NV, NO, NV, 1, square, s2, mdvb / 2, w);
        DifCpy(NO, NV, s3, s2, db(D5), w, mdvb);
        if (unres) freerw(s3);
      }
      del(sb(B1));
    }
    if (tr) return;
    freerw(s1);
    if (keep)
      keep2 = s2;
    else
      freerw(s2);
  };
  if (nova != 0) spin(noa, nva, 1, 5, 1, 22, 5, e, true);
  if (unres && nob >= 1) spin(nob, nvb, 3, 10, 3, 24, 10, e + na, false);

  // Blocks with occupied pair indices.
  if (size[12] > 0) copy(12, unres ? 12 : 11);
  if (unres) del(sb(12));
  if (size[11] > 0)
    anti(11, noa * noa * noa * nva,
         [&](int s1, int s2) { AntIJKA(int4(noa), int4(nva), sb(11), db(11), s1, s2, w, mdvb); });
  del(sb(11));
  if (unres && size[13] > 0) {
    copy(13, 13);
    del(sb(13));
  }
  if (unres && size[14] > 0) {
    anti(14, nob * nob * nob * nvb,
         [&](int s1, int s2) { AntIJKA(int4(nob), int4(nvb), sb(14), db(14), s1, s2, w, mdvb); });
    del(sb(14));
  }
  if (size[6] > 0) {
    define(6);
    if (!unres)
      expsym(1, ntoa, sb(4), db(6), w, mdvb);
    else
      trsfr(size[6], sb(6), db(6), w, mdvb);
  }
  del(sb(6));
  if (size[4] > 0)
    anti(4, noa * noa * noa * noa, [&](int s1, int s2) { Exchn4(int4(noa), sb(4), db(4), s1, s2, w, mdvb); });
  del(sb(4));
  if (unres && size[9] > 0) {
    anti(9, nob * nob * nob * nob, [&](int s1, int s2) { Exchn4(int4(nob), sb(9), db(9), s1, s2, w, mdvb); });
    del(sb(9));
  }

  // Mixed-spin MP2 block.
  if (size[2] > 0) {
    if (O.Amp) define(23);
    cut[23] = O.Amp;
    // On the file the sums read the transposed copy (kept from the same-
    // spin step, or made here); with the block in memory, the block.
    int s1 = 0;
    if (!tr) {
      s1 = keep2 != 0 ? keep2 : igetrw(novb * nova, 0);
      if (keep2 == 0) mattrn(noa, nva, nob, nvb, 2, db(2), s1, mdvb / 2, w);
      keep2 = 0;
    }
    exchn3(O.Amp, s1, db(23), e, int4(na), int4(noa), int4(nva), int4(nob), int4(nvb), O.IUnres, orb(27), orb(28),
           O.IPrint, w, mdvb, sum, std::max(1, jobnproc()), tr);
    if (tr) {
      // The sums are made: the square goes to its bucket, cut off, and the
      // working memory is whole again.
      ovsquare(tr, noa, nva, db(2), w, mdvb);
      cut[2] = true;
      w = tr;
      mdvb += novov;
      tr = nullptr;
    } else {
      freerw(s1);
    }
  }
  if (keep2 != 0) freerw(keep2);

  // Energies.
  std::vector<real8> e501(47, 0.0);
  const wlen l501 = std::min<wlen>(itqry(IRwEn), 47);
  if (l501 > 0) fileio(2, -IRwEn, l501, e501.data(), 0);
  std::string lines;
  mp2ene(sum, O.Amp, O.Set43, O.IUnres, int4(noa), int4(nob), mdcuto(0), e501.data(), &lines);
  std::fputs(lines.c_str(), stdout);
  if (O.Amp) xwrite(IRwEn, e501.data(), 47);

  // The buckets present, each through the cut-off pass.
  std::vector<int> list;
  for (int k = 1; k <= 31; ++k) {
    const wlen len = itqry(db(k));
    if (len == 0) continue;
    list.push_back(k);
    if (!cut[k]) CutBuc(db(k), len, w, mdvb);
  }
  if (O.IPrint >= 1)
    for (std::size_t k = 0; k < list.size(); k += 21) {
      std::printf(" THE FOLLOWING DOUBLE-BAR BUCKETS ARE PRESENT:");
      for (std::size_t j = k; j < std::min(list.size(), k + 21); ++j) std::printf("%4d", list[j]);
      std::printf("\n");
    }

  if (O.Dens) UCMP2D(O.IPrint, O.IUnres, nbasis, e, w, mdvb);
  if (O.Amp) chksav(O.Dens);
}

MP2Ene mp2ene(const MP2Sum& S, bool Amp, bool Set43, int4 IUnres, int4 NOA, int4 NOB, real8 Cut, real8* E,
              std::string* Lines) {
  MP2Ene r;
  std::string out;
  real8 n2 = 1.0 + S.Norm;
  if (Amp) {
    r.E2 = S.E2 + E[32];
    n2 += E[41] * E[41];
    r.EUMP2 = r.E2 + E[31];
  } else {
    r.E2 = S.E2;
    r.EUMP2 = S.E2 + E[26];
  }
  finchk("The MP2 energy EUMP2", &r.EUMP2);
  E[32] = r.EUMP2;
  if (Set43) E[42] = r.EUMP2;
  r.Norm = std::sqrt(n2);
  E[41] = r.Norm;
  E[46] = 1.0;
  out += " NORM(A1)=" + fmtD(r.Norm, 13, 5) + "\n";
  if (Amp)
    out += " E2=" + fmtD(r.E2, 22, 8) + "        EUMP2=" + fmtD(r.EUMP2, 24, 11) + "\n";
  else
    out += " E2(BD)=" + fmtD(r.E2, 22, 8) + " EUMP2(BD)=" + fmtD(r.EUMP2, 24, 11) + "\n";
  if (IUnres != 0) {
    real8 s0 = E[43], spin = S.Spin;
    if (s0 < Cut) s0 = 0.0;
    if (std::abs(spin) < Cut) spin = 0.0;
    r.S0 = s0;
    r.S1 = s0 + spin;
    E[44] = E[43] + S.Spin;
    out += " (S**2,0)=" + fmtD(r.S0, 13, 5) + std::string(11, ' ') + "(S**2,1)=" + fmtD(r.S1, 13, 5) + "\n";
    const real8 x = 0.5 * (NOA - NOB) + 1.0, p = x * (x + 1.0);
    // A pure spin state has neither a projection nor a spin variance: the
    // terms whose denominators vanish with them are left out.
    r.DPUHF = std::abs(s0 - p) < Cut ? 0.0 : S.Proj / (s0 - p);
    r.EPUHF = E[31] + r.DPUHF;
    const real8 var = E[28] - s0 * s0;
    if (std::abs(r.DPUHF) < Cut && std::abs(var) < Cut)
      r.EPMP2 = r.EUMP2;
    else if (std::abs(var) < Cut)
      r.EPMP2 = r.EUMP2 + r.DPUHF;
    else
      r.EPMP2 = r.EUMP2 + r.DPUHF * (1.0 - 0.5 * spin * (s0 - p) / var);
    out += " E(PUHF)=" + fmtD(r.EPUHF, 24, 11) + std::string(8, ' ') + "E(PMP2)=" + fmtD(r.EPMP2, 24, 11) + "\n";
    E[14] = r.DPUHF;
    E[15] = r.EPUHF;
    E[18] = r.EPMP2;
  }
  if (Lines) *Lines = out;
  return r;
}

}  // namespace mrv
