// Times the Rys step of link 703 (the two-electron part of the first
// derivatives, DPhnix) on caffeine with the core-Hamiltonian density as a
// closed shell, on MORVA_NPROC processes sharing the working memory, as
// the link runs it.  Prints the time of each pass and the sum of the
// absolute values of the derivatives as a check that every run did the
// same work.
//
//   build/bin/d1bench [basis] [repeats] [chunks N | second | second-chunks N]
//
// "second" times the second-derivative pass (ddphnx, the two-electron part
// of the force constants) instead, with the sum of the absolute values of
// its 3N(3N+1)/2 words.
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
  const std::string basis = argc > 1 ? argv[1] : "6-31G*";
  const int reps = argc > 2 ? std::atoi(argv[2]) : 1;
  const std::string mode = argc > 3 ? argv[3] : "";
  const bool chunks = mode == "chunks" || mode == "second-chunks";
  const bool second = mode == "second" || mode == "second-chunks";
  const int nch = argc > 4 && chunks ? std::atoi(argv[4]) : 0;
  if (reps < 0 || (chunks && nch < 1) || (!mode.empty() && !chunks && mode != "second")) {
    std::fprintf(stderr, "usage: d1bench [basis] [repeats] [chunks N | second | second-chunks N]\n");
    return 2;
  }
  try {
    const int nel = caffeine();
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
    p.HiTyp = B.MaxTyp;
    p.Thr = 1.0e-12;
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
    std::printf("caffeine %s: %d basis functions (%s d), %d shells, %d processes\n", basis.c_str(), n,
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
    }
    gfree();
  } catch (const ErrorEnd&) {
    return 1;
  }
  return 0;
}
