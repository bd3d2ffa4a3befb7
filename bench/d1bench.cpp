// Times the Rys step of link 703 (the two-electron part of the first
// derivatives, DPhnix) on caffeine (or, with "-m water" first, water) with
// the core-Hamiltonian density as a closed shell, on MORVA_NPROC processes sharing the working memory, as
// the link runs it.  Prints the time of each pass and the sum of the
// absolute values of the derivatives as a check that every run did the
// same work.
//
//   build/bin/d1bench [-m water] [basis] [repeats] [chunks N | second | second-chunks N | general | compare | ialg3
//                                         | noprim | primcmp | unfused | fusecmp | nosp | spcmp
//                                         | window LO HI [general | unfused]]
//
// "second" times the second-derivative pass (ddphnx, the two-electron part
// of the force constants) instead, with the sum of the absolute values of
// its 3N(3N+1)/2 words.  "window LO HI" runs the first-derivative pass
// over the quartets whose highest shell type lies from LO to HI (0 1: the
// s and p quartets alone).  "general" runs the pass with the fast path
// off (every quartet by the general path); "compare" runs it with the fast
// path, then without, and prints the second time and the largest
// difference of the derivatives.  "ialg3" runs it as IOp(703/11=3) does:
// the quartets with a d or f shell by the general path, those of s and p
// shells by the fast path beside them.  The first-derivative pass leaves
// out the primitive quartets below the link's bound (D1PThr) as the link
// does; "noprim" runs it with every primitive quartet, "primcmp" with the
// bound, then without, and prints the second time and the largest
// difference of the derivatives.  The general path's primitive quartets
// go through the fused kernel (DFuse1) as in the link; "unfused" runs them
// through the 2D sets and the root sums one after the other (d2zer, DAsm1),
// as before, and "fusecmp" runs the pass fused, then unfused, and prints the
// second time and the largest difference of the derivatives.  The fast path
// takes an s shell and the p shell after it with the same exponents as one
// sp slot, as in the link; "nosp" runs it with each shell by itself, and
// "spcmp" runs the pass with sp slots, then without, and prints the second
// time and the largest difference of the derivatives.
//
// With "chunks N" the chunks of a run on N processes (the Fock build's
// units and costs, prchunks(N) chunks of decreasing cost) are run one after
// another in this process and timed (CPU), and the processes' taking them
// in order as they free up is played through: the speed-up the split
// allows, whatever the load of the machine.  "second-chunks N" does the
// same for the second-derivative pass (ddqrt).
//
// With repeats 0 the set-up alone runs (basis, density, Schwarz bounds): a
// whole-process time with 0 subtracted from one with R passes, divided by
// R, is the time of a pass.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchmol.h"
#include "links/intderiv/intderiv.h"
#include "morvane/basis.h"
#include "morvane/records.h"
#include "sys/env.h"
#include "sys/memory.h"
#include "sys/stop.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/fock/prsmsu.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/fockjs.h"


int main(int argc, char** argv) {
  using namespace mrv;
  using namespace mrvbench;
  // "-m water" before the other arguments: water instead of caffeine.
  bool wat = false;
  if (argc > 2 && std::string(argv[1]) == "-m") {
    wat = std::string(argv[2]) == "water";
    if (!wat) {
      std::fprintf(stderr, "d1bench: -m takes water\n");
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  const std::string basis = argc > 1 ? argv[1] : "6-31G*";
  const int reps = argc > 2 ? std::atoi(argv[2]) : 1;
  const std::string mode = argc > 3 ? argv[3] : "";
  const bool chunks = mode == "chunks" || mode == "second-chunks";
  const bool second = mode == "second" || mode == "second-chunks";
  const bool window = mode == "window";
  const bool general = mode == "general" || mode == "compare" || (window && argc > 6 && std::string(argv[6]) == "general");
  const bool ialg3 = mode == "ialg3";
  const bool compare = mode == "compare";
  const bool noprim = mode == "noprim", primcmp = mode == "primcmp";
  const bool unfused = mode == "unfused" || (window && argc > 6 && std::string(argv[6]) == "unfused"),
             fusecmp = mode == "fusecmp";
  const bool nosp = mode == "nosp", spcmp = mode == "spcmp";
  const int nch = argc > 4 && chunks ? std::atoi(argv[4]) : 0;
  const int lo = window && argc > 5 ? std::atoi(argv[4]) : 0, hi = window && argc > 5 ? std::atoi(argv[5]) : 3;
  if (reps < 0 || (chunks && nch < 1) || (window && (argc < 6 || lo < 0 || hi < lo)) ||
      (!mode.empty() && !chunks && !window && mode != "second" && !general && !ialg3 && !noprim && !primcmp && !unfused &&
                           !fusecmp && !nosp && !spcmp)) {
    std::fprintf(stderr, "usage: d1bench [basis] [repeats] [chunks N | second | second-chunks N | general | compare | ialg3 | noprim | primcmp | unfused | fusecmp | nosp | spcmp | window LO HI [general | unfused]]\n");
    return 2;
  }
  try {
    const int nel = wat ? water() : caffeine();
    for (int a = 0; a < Mol.NAtoms; ++a) Mol.AtmChg[a] = Mol.IAn[a];
    int purd, purf, n;
    basisset(basis, -1, -1, purd, purf, n);
    const int nb6 = getnb6();
    CoreH h = coreh(purd, purf, n, nel);
    const long ntt6 = static_cast<long>(nb6) * (nb6 + 1) / 2;
    std::vector<double> d1(ntt6), d3(ntt6);
    p2cart(purd, purf, 1, h.P.data(), d1.data());
    for (long k = 0; k < ntt6; ++k) d3[k] = 0.5 * d1[k];
    eriset(cvbas(purd, purf));
    const long nproc = std::max(1L, get_envint("MORVA_NPROC"));
    setnproc(static_cast<int>(nproc));  // as a link takes it from /Kjob/
    const long nat3 = 3L * Mol.NAtoms, nf = second ? nat3 * (nat3 + 1) / 2 : nat3;
    const long mdv = (prchunks(static_cast<int>(nproc)) + nproc + 8) * (nf + 32);
    real8* X = galloc(mdv, 8);
    D1Pass p;
    p.ISCF = 0;
    p.Den.D1 = p.Den.D2 = d1.data();
    p.Den.D3 = p.Den.D4 = d3.data();
    p.NAtoms = Mol.NAtoms;
    p.NB6 = nb6;
    p.IPurD = purd;
    p.IPurF = purf;
    p.Fast = !general || compare;
    p.Fused = !unfused;
    p.SPMerge = !nosp;
    p.SPFast = ialg3;
    p.LoTyp = ialg3 ? 2 : lo;
    p.HiTyp = std::min(hi, B.MaxTyp);
    p.Thr = 1.0e-12;
    p.PThr = noprim || second ? 0.0 : D1PThr;
    p.X = X;
    p.MDV = mdv;
    std::vector<double> f(second ? nat3 * (nat3 + 1) / 2 : nat3);
    real8 ev = 0.0;
    if (nch > 0) {
      EriSet& es = eriset(cvbas(purd, purf));
      const std::vector<std::vector<std::array<int, 2>>> uns = d1units(es);
      const std::vector<double> dm = d1dmax(p);
      double dmx = 0.0;
      for (double x : dm) dmx = std::max(dmx, x);
      const int nc = prchunks(nch);
      const std::vector<int> ch = jkchunks(jkcost(es, p.Thr / std::max(dmx * dmx, 1.0e-300)), nc);
      std::vector<std::vector<std::array<int, 2>>> sets(nc);
      for (size_t u = 0; u < uns.size(); ++u) sets[ch[u]].insert(sets[ch[u]].end(), uns[u].begin(), uns[u].end());
      std::vector<double> t(nc);
      double tot = 0.0;
      for (int c = 0; c < nc; ++c) {
        std::fill(f.begin(), f.end(), 0.0);
        long nq = 0;
        const double a = cpunow();
        if (second)
          ddqrt(p, sets[c], dm, es.Q, f.data(), nq);
        else
          dphqrt(p, sets[c], dm, es.Q, f.data(), nq);
        t[c] = cpunow() - a;
        tot += t[c];
      }
      // The processes take the chunks in order, each the next when it is free.
      std::vector<double> busy(nch, 0.0);
      for (int c = 0; c < nc; ++c) *std::min_element(busy.begin(), busy.end()) += t[c];
      const double span = *std::max_element(busy.begin(), busy.end());
      std::printf("  %d chunks on %d processes: %.3f s CPU in all, the last process ends at %.3f s: speed-up %.2f\n",
                  nc, nch, tot, span, tot / span);
      std::printf("  the first chunk %.3f s, the last %.3f s\n", t[0], t[nc - 1]);
      return 0;
    }
    std::printf("%s %s: %d basis functions (%s d), %d shells, %d processes\n", wat ? "water" : "caffeine",
                basis.c_str(), n,
                purd ? "Cartesian" : "pure", B.NShell, shmproc(X));
    for (int r = 0; r < reps; ++r) {
      const double a = now();
      if (second) {
        std::fill(f.begin(), f.end(), 0.0);
        ddphnx(p, f.data());
      } else {
        DPhnix(p, ev, f.data());
      }
      const double b = now();
      double s = 0.0;
      for (double v : f) s += std::abs(v);
      std::printf("  pass %d  %8.3f s   sum |%s| = %.10f\n", r + 1, b - a, second ? "d2E" : "dE/dX", s);
      if (compare || primcmp || fusecmp || spcmp) {
        std::vector<double> g(f.size());
        D1Pass q = p;
        if (compare) q.Fast = false;
        if (primcmp) q.PThr = 0.0;
        if (fusecmp) q.Fused = false;
        if (spcmp) q.SPMerge = false;
        const double c = now();
        DPhnix(q, ev, g.data());
        const double e = now();
        double m = 0.0;
        for (size_t k = 0; k < f.size(); ++k) m = std::max(m, std::abs(f[k] - g[k]));
        if (compare)
          std::printf("  general path %8.3f s; largest difference from the fast path %.3e\n", e - c, m);
        else if (spcmp)
          std::printf("  each shell by itself %8.3f s; largest difference from the sp slots %.3e\n", e - c, m);
        else if (fusecmp)
          std::printf("  unfused %8.3f s; largest difference from the fused kernel %.3e\n", e - c, m);
        else
          std::printf("  every primitive quartet %8.3f s; largest difference %.3e\n", e - c, m);
      }
    }
    gfree();
  } catch (const ErrorEnd&) {
    return 1;
  }
  return 0;
}
