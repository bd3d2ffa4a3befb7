// Times the Coulomb and exchange build of the integral layer (fockjk, as
// fofdir calls it) on caffeine with 6-31G* (14 heavy atoms, 230 Cartesian
// functions) for the core-Hamiltonian density; with "batch", the build of
// square densities (fockjs) for a transition density instead, which is not
// symmetric.  With "fock", the direct Fock build of the SCF instead
// (F = 2J - K through PrsmSu, on MORVA_NPROC processes sharing the working
// memory, as link 502 runs it); with "parts N", each of the N parts of that
// build one after another in this process, with their CPU times (the least
// of repeats runs of each), to show how evenly the split divides the work.  A last argument scales the density of
// "fock" and "parts" (1.0D-4, say: a density change of the late SCF cycles, where the screening drops most quartets).
// With "service N", the JK service (util/fock/jk.h, one process) for one
// request of the symmetric core density against one request of a batch of
// N (default 10) transition densities (not symmetric: from the N highest
// occupied core orbitals to the lowest virtual one), and against N requests
// of one transition density each: CPU seconds, the least of the repeats.
// "service-sym" and "service-batch N" make only the one request or the
// other, repeats times, for timing whole processes side by side
// (hyperfine with both commands); with MORVA_NPROC of 2 or more, on that
// many processes kept over the repeats, as link 914 keeps them over its
// products.
//
//   build/bin/jkbench [basis] [repeats] [batch | fock [scale] | parts N [scale] | service [N]
//                      | service-sym | service-batch [N]]
//
// The basis directory is found as for any program of the suite (MORVA_BASDIR
// or data/basis beside the build tree).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchmol.h"
#include "morvane/basis.h"
#include "morvane/records.h"
#include "sys/env.h"
#include "sys/memory.h"
#include "sys/stop.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/fock/didar.h"
#include "util/fock/jk.h"
#include "util/fock/prsmsu.h"
#include "util/ints/fockjk.h"
#include "util/ints/fockjs.h"
#include "util/linalg/linalg.h"


namespace {
double trpk(const std::vector<double>& P, const std::vector<double>& K, long Len) {
  double e = 0.0;
  for (long i = 0; i < Len; ++i) e += P[i] * K[i];
  return e;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace mrv;
  using namespace mrvbench;
  const std::string basis = argc > 1 ? argv[1] : "6-31G*";
  const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string mode = argc > 3 ? argv[3] : "";
  const bool batch = mode == "batch";
  const bool svsym = mode == "service-sym", svbat = mode == "service-batch";
  const bool serv = mode == "service" || svsym || svbat;
  const int nserv = (mode == "service" || svbat) && argc > 4 ? std::atoi(argv[4]) : 10;
  const int nparts = mode == "parts" && argc > 4 ? std::atoi(argv[4]) : 0;
  const int iscale = mode == "parts" ? 5 : 4;
  const double scale = (mode == "fock" || mode == "parts") && argc > iscale ? std::atof(argv[iscale]) : 1.0;
  if ((!mode.empty() && !batch && !serv && mode != "fock" && mode != "parts") || (mode == "parts" && nparts < 1) ||
      reps < 0 || !(scale > 0.0) || nserv < 1) {
    std::fprintf(stderr, "usage: jkbench [basis] [repeats] [batch | fock [scale] | parts N [scale] | service [N]]\n");
    return 2;
  }
  try {
    const int nel = caffeine();
    int purd, purf, n;
    basisset(basis, -1, -1, purd, purf, n);
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    // Core-Hamiltonian density of the nel/2 lowest orbitals.
    CoreH h = coreh(purd, purf, n, nel);
    const std::vector<double>& C = h.C;
    std::vector<double>& P = h.P;

    std::printf("caffeine %s: %d basis functions (%s d), %d shells\n", basis.c_str(), n, purd ? "Cartesian" : "pure",
                B.NShell);
    std::printf("  S, T, V                 %8.3f s\n", h.tstv);
    if (serv) {
      const long nsq = static_cast<long>(n) * n;
      std::vector<double> ps(nsq), pt(nserv * nsq), j(nserv * nsq), k(nserv * nsq);
      square(P.data(), ps.data(), n, n, 0);
      const int nocc = nel / 2;
      if (nserv > nocc) throw ErrorEnd{};
      const double* ca = C.data() + static_cast<long>(nocc) * n;
      for (int d = 0; d < nserv; ++d) {
        const double* ci = C.data() + static_cast<long>(nocc - 1 - d) * n;
        for (int q = 0; q < n; ++q)
          for (int i = 0; i < n; ++i) pt[d * nsq + static_cast<long>(q) * n + i] = ci[i] * ca[q];
      }
      JkReq r;
      r.IPurD = purd;
      r.IPurF = purf;
      r.Thr = 1.0e-10;
      auto best = [&](auto&& f) {
        double t = 0.0;
        for (int q = 0; q < std::max(reps, 1); ++q) {
          const double a = cpunow();
          f();
          const double b = cpunow() - a;
          t = q == 0 ? b : std::min(t, b);
        }
        return t;
      };
      if (svsym || svbat) {
        r.NDen = svsym ? 1 : nserv;
        r.P = svsym ? ps.data() : pt.data();
        r.Herm = svsym ? JkSym : JkNon;
        // With MORVA_NPROC of 2 or more, the requests run on processes kept
        // over all of them (as link 914's products), in working memory
        // shared as a link gets it: room for the densities, the results and
        // their work areas, and 16 chunks' accumulators.
        const long nproc = std::max(1L, get_envint("MORVA_NPROC"));
        if (nproc > 1) {
          setnproc(static_cast<int>(nproc));
          r.MDV = 8 * nserv * nsq + 17 * (3 * nserv * nsq + 64) + 100000;
          r.X = galloc(r.MDV, 8);
        }
        {
          JkKeep keep;
          for (int q = 0; q < std::max(reps, 1); ++q) {
            const double a = now();
            jkserve(r, j.data(), k.data());
            std::printf("  request %d: %.3f s\n", q + 1, now() - a);
          }
        }
        if (r.X != nullptr) gfree();
        std::printf("  %s: tr P^T K = %.10f\n", mode.c_str(), svsym ? trpk(ps, k, nsq) : trpk(pt, k, nserv * nsq));
        return 0;
      }
      r.NDen = 1;
      r.P = ps.data();
      r.Herm = JkSym;
      jkserve(r, j.data(), k.data());  // the set-up
      const double t1 = best([&] { jkserve(r, j.data(), k.data()); });
      double e1 = 0.0;
      for (long i = 0; i < nsq; ++i) e1 += ps[i] * (2.0 * j[i] - k[i]);
      r.NDen = nserv;
      r.P = pt.data();
      r.Herm = JkNon;
      const double tb = best([&] { jkserve(r, j.data(), k.data()); });
      double eb = 0.0;
      for (long i = 0; i < nserv * nsq; ++i) eb += pt[i] * k[i];
      r.NDen = 1;
      const double ts = best([&] {
        for (int d = 0; d < nserv; ++d) {
          r.P = pt.data() + d * nsq;
          jkserve(r, j.data() + d * nsq, k.data() + d * nsq);
        }
      });
      double es = 0.0;
      for (long i = 0; i < nserv * nsq; ++i) es += pt[i] * k[i];
      std::printf("  JK service, one process, cutoff 1e-10 (CPU s, least of %d):\n", std::max(reps, 1));
      std::printf("  1 symmetric density            %8.3f s\n", t1);
      std::printf("  %2d non-symmetric, one batch    %8.3f s  (%.2f x the symmetric one)\n", nserv, tb, tb / t1);
      std::printf("  %2d non-symmetric, one by one   %8.3f s  (%.2f x)\n", nserv, ts, ts / t1);
      std::printf("  tr P(2J-K) = %.10f; sum tr Pt^T K: batch %.12f, one by one %.12f\n", e1, eb, es);
      return 0;
    }
    if (batch) {
      // The transition density from the highest occupied orbital i of the
      // core Hamiltonian to the lowest virtual one a, P(mu,nu) = C(mu,i) C(nu,a).
      const long nsq = static_cast<long>(n) * n;
      std::vector<double> Pt(nsq), Jt(nsq), Kt(nsq);
      const double *ci = C.data() + static_cast<long>(nel / 2 - 1) * n, *ca = C.data() + static_cast<long>(nel / 2) * n;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) Pt[static_cast<long>(j) * n + i] = ci[i] * ca[j];
      double a = now();
      fockjs(purd, purf, 1, Pt.data(), 1.0e-10, Jt.data(), Kt.data());
      double b = now(), tjk = 0, tk = 0;
      for (int r = 0; r < reps; ++r) {
        double c = now();
        fockjs(purd, purf, 1, Pt.data(), 1.0e-10, Jt.data(), Kt.data());
        double d = now();
        fockjs(purd, purf, 1, Pt.data(), 1.0e-10, nullptr, Kt.data());
        double e = now();
        tjk += d - c, tk += e - d;
      }
      // tr P^T K = sum over mu,nu of P(mu,nu) K(mu,nu), as a check.
      double ek = 0;
      for (long i = 0; i < nsq; ++i) ek += Pt[i] * Kt[i];
      std::printf("  one transition density (fockjs):\n");
      std::printf("  first J+K (with setup)  %8.3f s\n", b - a);
      std::printf("  J+K, cutoff 1e-10       %8.3f s  (mean of %d)\n", tjk / reps, reps);
      std::printf("  K alone                 %8.3f s\n", tk / reps);
      std::printf("  tr P^T K = %.10f\n", ek);
      return 0;
    }

    // tr P F with F = 2J - K, the same check as below.
    auto trpf = [&](const std::vector<double>& F) {
      double e = 0;
      for (int i = 0, k = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j, ++k) e += (i == j ? 1.0 : 2.0) * P[k] * F[k];
      return e;
    };
    // The Fock build screens with a hundredth of its cutoff: 1.0D-10 as in fockjk below.
    const double fcut = 1.0e-8;
    if (scale != 1.0)
      for (double& x : P) x *= scale;
    if (mode == "fock") {
      // Working memory as a link gets it: a shared segment when MORVA_NPROC
      // is 2 or more, room for the results of the chunks or of the children.
      const long nproc = std::max(1L, get_envint("MORVA_NPROC"));
      setnproc(static_cast<int>(nproc));  // as a link takes it from /Kjob/
      const long mdv = (prchunks(static_cast<int>(nproc)) + nproc + 8) * (2 * ntt + 32);
      real8* X = galloc(mdv, 8);
      std::vector<double> F(ntt);
      double a = now();
      PrsmSu(0, 0, 1, purd, purf, n, P.data(), nullptr, fcut, 1.0, F.data(), nullptr, X, mdv);
      double b = now(), tf = 0;
      for (int r = 0; r < reps; ++r) {
        double c = now();
        PrsmSu(0, 0, 1, purd, purf, n, P.data(), nullptr, fcut, 1.0, F.data(), nullptr, X, mdv);
        double d = now();
        std::printf("  build %d                 %8.3f s\n", r + 1, d - c);
        tf += d - c;
      }
      std::printf("  Fock build (2J-K) on %d processes:\n", shmproc(X));
      std::printf("  first (with setup)      %8.3f s\n", b - a);
      if (reps > 0) std::printf("  F, cutoff 1e-10         %8.3f s  (mean of %d)\n", tf / reps, reps);
      std::printf("  tr P(2J-K) = %.10f\n", trpf(F));
      gfree();
      return 0;
    }
    if (nparts > 0) {
      // Each part in turn, after a whole build that makes the set-up.
      std::vector<double> F(ntt), S(ntt, 0.0);
      real8 st = -1.0;
      didar(0, 0, 1, purd, purf, n, P.data(), nullptr, fcut, 1.0, F.data(), nullptr, &st, 0, 1);
      double tsum = 0, tmax = 0;
      for (int p = 0; p < nparts; ++p) {
        // The least of repeats runs: interference from other work only adds.
        double t = 0.0;
        for (int r = 0; r < std::max(reps, 1); ++r) {
          double a = cpunow();
          didar(0, 0, 1, purd, purf, n, P.data(), nullptr, fcut, 1.0, F.data(), nullptr, &st, p, nparts);
          double b = cpunow() - a;
          t = r == 0 ? b : std::min(t, b);
        }
        std::printf("  part %3d of %3d         %8.3f s CPU\n", p, nparts, t);
        tsum += t, tmax = std::max(tmax, t);
        for (long i = 0; i < ntt; ++i) S[i] += F[i];
      }
      std::printf("  parts: sum %.3f s, largest %.3f s, mean/largest %.3f (the speed-up the split allows: %.2f)\n",
                  tsum, tmax, tsum / nparts / tmax, tsum / tmax);
      std::printf("  tr P(2J-K) = %.10f\n", trpf(S));
      return 0;
    }

    std::vector<double> J(ntt), K(ntt);
    double t2 = now();
    fockjk(purd, purf, 1, P.data(), 1.0e-10, J.data(), K.data());
    double t3 = now();
    double tjk = 0, tj = 0;
    for (int r = 0; r < reps; ++r) {
      double a = now();
      fockjk(purd, purf, 1, P.data(), 1.0e-10, J.data(), K.data());
      double b = now();
      fockjk(purd, purf, 1, P.data(), 1.0e-10, J.data(), nullptr);
      double c = now();
      tjk += b - a, tj += c - b;
    }
    double e2 = 0;
    for (int i = 0, k = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++k) e2 += (i == j ? 1.0 : 2.0) * P[k] * (2.0 * J[k] - K[k]);
    std::printf("  first J+K (with setup)  %8.3f s\n", t3 - t2);
    std::printf("  J+K, cutoff 1e-10       %8.3f s  (mean of %d)\n", tjk / reps, reps);
    std::printf("  J alone                 %8.3f s\n", tj / reps);
    std::printf("  tr P(2J-K) = %.10f\n", e2);
  } catch (const ErrorEnd&) {
    return 1;
  }
  return 0;
}
