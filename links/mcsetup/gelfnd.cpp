// The Gelfand-tableau route's driver (Gelfnd): memory sizing, the three
// sections, the clean-up and the set-up dump (dumpco, gvbprt).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gel.h"
#include "gelscr.h"
#include "morvane/recnums.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/ci/meij.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Pairs below 800 map to 2000+P and the rest to 3000+P; e.g. 1 goes to 2001 and 800 to 3800, so
// the two ranges never meet.
int pairfile(int P) { return P < 800 ? 2000 + P : 3000 + P; }

// Deletes every fixed scratch item and one pair file per orbital pair, n(n-1)/2 of them (6 for
// four orbitals); GelGuard also calls this on an error end.
void delgel(int NOrb) {
  for (int item : {1001, 1002, 1003, 1004, 1101, 1102, 1103, 1110, 1109, 1201, 1300})
    fileio(5, item, wlen(0), nullptr, 0);
  for (int p = 1; p <= NOrb * (NOrb - 1) / 2; ++p) fileio(5, pairfile(p), wlen(0), nullptr, 0);
}

namespace {

// A memory section: the request (the words up to the last array), granted
// in full or the link ends through GetSCM.
void section(real8* W, wlen Words, const char* Label) {
  long got = 0;
  GetSCM(Words, W, got, Label, 0);
}

// Counts the words of GELF1's arrays: int4 arrays go through intowp, the buffer's reals count in
// full, and the rest is a fixed part.
wlen gelf1len(wlen MaxCfW, wlen NBuff) {
  return intowp(4 * MaxCfW) + intowp(2 * MaxCfW) + NBuff + intowp(3 * NBuff) + intowp(40) + intowp(40) +
         intowp(4 * MaxCfW) + intowp(4 + 40 / 4) + intowp(40) + intowp(2000) + intowp(60) + intowp(3000) + intowp(100) +
         intowp(60) + intowp(10) + 1;
}

}  // namespace

void Gelfnd(Gel& G, real8* W) {
  GelWtRec& wt = G.wt;
  // A zero IRdRes means no truncation, since level 99999 is never reached.
  wt.ITrnLv = G.O.MCOpt.IRdRes != 0 ? G.O.MCOpt.IRdRes : 99999;
  wt.IPalA = G.O.IPalA, wt.IPalB = G.O.IPalB, wt.IPalC = G.O.IPalC;
  wt.NOrbA = G.O.n;
  wt.IPrtL = G.O.IPrtL;
  long got = 0;
  // Asked with -1, GetSCM reports the available words in got; 1000 of them are held back.
  GetSCM(-1, W, got, "Gelfnd", 1);
  const long mdv = got - 1000;
  const int ipw = 2;  // 4-byte integers per word
  // For got = 2,000,000: mdv is 1,999,000, NMatEl 249875 and MaxCfW 166583. The two bounds of
  // nleft give 1492750 and 1163335, so nleft is 1163335 and NBuff is 465334, the figures the
  // memory test expects.
  G.NMatEl = static_cast<int4>(static_cast<double>(mdv) / (4.0 + 8.0 / ipw));
  G.MaxCfW = 2 * G.NMatEl / 3;
  const long nleft = std::min<long>(mdv - G.NMatEl - intowp(2L * G.NMatEl) - intowp(13000),
                                    mdv - intowp(10L * G.MaxCfW) - intowp(5500));
  G.NBuff = static_cast<int4>(static_cast<double>(nleft) / (1.0 + 3.0 / ipw));
  if (G.NMatEl < 1 || G.MaxCfW < 2 || G.NBuff < 1) {
    std::printf(" The working memory holds %ld words, too few for the Gelfand route.\n", got);
    mrverr("Allocate more memory.");
  }
  if (G.O.IPrtL == 1) {
    std::printf(" Memory allows %6d configs per weight.\n", G.MaxCfW);
    std::printf(" Nleft= %ld NBuff= %d\n", nleft, G.NBuff);
  }
  // GELF1: the configurations.
  section(W, gelf1len(G.MaxCfW, G.NBuff), "GELF1");
  smatel(G, W, mdv);
  // The sort and the products run only when IFlag[0] is zero; the same flag is passed to DelScr.
  if (G.O.MCOpt.IFlag[0] == 0) {
    section(W, G.NMatEl + 10 + intowp(2L * G.NMatEl) + intowp(3L * G.NBuff) + G.NBuff + 1, "GELF2");
    xsort(G, W, mdv);
    section(W, 4 * (intowp(2L * G.NMatEl) + G.NMatEl) + 1, "GELF3");
    SEIJ(G);
  }
  DelScr(G, G.O.MCOpt.IFlag[0]);
  dumpco(G);
}

void dumpco(Gel& G) {
  // Writes the set-up dump in a fixed order, each part right after the last, and the readers
  // depend on that order; e.g. the reference record starts at int4 7410.
  conddf(IRwGDp, intowp(7600));
  const MCOptRec& C = G.O.MCOpt;
  fileio(1, -IRwGDp, intowp(7410), &G.wt, 0);
  fileio(1, IRwGDp, intowp(54), &G.ref, 0);
  fileio(1, IRwGDp, intowp(44), &G.scr, 0);
  fileio(1, IRwGDp, intowp(8), const_cast<int4*>(C.ITapCd), 0);
  fileio(1, IRwGDp, intowp(7) + 1, const_cast<int4*>(&C.IWrMC0), 0);
  fileio(1, IRwGDp, intowp(10), const_cast<int4*>(C.IFlag), 0);
  fileio(1, IRwGDp, intowp(10), const_cast<int4*>(&C.IDetBs), 0);
  fileio(1, IRwGDp, intowp(4), Msmeij.data(), 0);
  if (C.IDirCI == 0) return;
  // A direct CI: the size of the configuration space heads record 2800.
  conddf(IRwMCE, 20);
  // E.g. a direct CAS(4,4) gives {1, 9, 20, 20, 4}.
  const int4 h[5] = {1, G.wt.NWtGen, C.NCnfMx, G.ref.NSec + G.ref.NRef, G.wt.NOrbA};
  for (int k = 0; k < 5; ++k) {
    // Each value takes a whole word with its second half zero; the first write starts the record
    // and the rest follow it.
    int4 w[2] = {h[k], 0};
    fileio(1, k == 0 ? -IRwMCE : IRwMCE, wlen(1), w, 0);
  }
  Msmeij(4) += 5;
}

void gvbprt(Gel& G, long NTot, int A, int N, int n) {
  const int p = G.O.NGVBAd;
  G.NOrbGv = 2 * p + n;
  // The pair orbitals lengthen both columns by p.
  const int l1 = A + p, l2 = (N - A) + p;
  std::fputs(fmt("(/,1X,'GVBCAS calculation. Real configurations are set ','out below.',/,1X,\"Replace 0's with "
                 "orbital\",' labels from above.')")
                 .c_str(),
             stdout);
  // One block of NTot configurations is printed per occupation pattern of the p pairs. Bit p-t of
  // k puts pair t either in orbital t at the top rows or in orbital 2p+n+1-t at the bottom rows.
  // E.g. p=1, n=4, A=2: k=0 prints 1 0 0 and k=1 prints 0 0 6.
  for (long k = 0; k < (1L << p); ++k) {
    std::vector<int> c1(l1, 0), c2(l2, 0);
    int top = 0, bot1 = l1 - 1, bot2 = l2 - 1;
    for (int t = 1; t <= p; ++t) {
      if (((k >> (p - t)) & 1) == 0) {
        c1[top] = c2[top] = t;
        ++top;
      } else {
        c1[bot1--] = c2[bot2--] = 2 * p + n + 1 - t;
      }
    }
    // Block k numbers configurations k*NTot+1 to (k+1)*NTot.
    const long first = k * NTot + 1, last = first + NTot - 1;
    std::vector<FmtItem> it{first, last};
    for (int x : c1) it.emplace_back(x);
    std::fputs(fmt("(/,1X,I8,'-',I8,2X,99I3)", it).c_str(), stdout);
    std::fputs(fmt("(20X,99I3)", fmtlist(c2.data(), l2)).c_str(), stdout);
  }
}

}  // namespace mrv
