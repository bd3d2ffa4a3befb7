// Times the suite's two-electron kernel (erios) against libint2, class by
// class, over the quartets of groups of shells that a Coulomb and exchange
// build meets: benzene in cc-pVTZ (single f and d shells of one primitive
// against contracted s and p groups) or the scandium atom in cc-pVDZ
// (general contractions).  A pair class names the highest angular momentum
// of either group, the higher first, with "*" where either group holds
// several shells; a quartet class the two pair classes, the higher first.
// For every quartet class with an f pair (or all, with "all"): the
// quartets whose Schwarz bound reaches 1.0D-10 (each unique quartet of
// groups once), the CPU seconds of the kernel's blocks and of libint2's
// shell quartets of the same blocks (the least of the repeats), and their
// ratio.
//
//   build/bin/eribench [benzene | scandium | caffeine] [repeats] [all | prim | fill]
//
// "fill" times instead the whole canonical store of the SCF's integrals in
// memory (erican, caffeine 6-31G*: 2.7 GB; benzene over its 264 cc-pVTZ
// functions, as link 502 keeps it: 4.7 GB): CPU and wall seconds into
// fresh pages (their first-touch faults included) and again into the same.
//
// The basis directory is found as for any program of the suite (MORVA_BASDIR
// or data/basis beside the build tree).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchmol.h"
#include "morvane/records.h"
#include "util/basis/basisset.h"
#include "util/ints/cvbas.h"
#include "util/ints/erican.h"
#include "util/ints/eriset.h"
#include "util/ints/erios.h"
#include "util/ints/eristo.h"

int main(int argc, char** argv) {
  using namespace mrv;
  using namespace mrvbench;
  const std::string mol = argc > 1 ? argv[1] : "benzene";
  const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string sel = argc > 3 ? argv[3] : "";
  const bool all = sel == "all" || sel == "prim";
  const bool fill = sel == "fill";
  const bool prim = sel == "prim";
  if ((mol != "benzene" && mol != "scandium" && mol != "caffeine") || reps < 1) {
    std::fprintf(stderr, "usage: eribench [benzene | scandium | caffeine] [repeats] [all | prim | fill]\n");
    return 2;
  }
  // Benzene as bench/benztz.com has it (angstrom), or one scandium atom.
  const double ang = 1.0 / 0.52917721067;
  struct At {
    int z;
    double x, y;
  };
  const std::vector<At> benz = {{6, 1.390000, 0.000000},   {6, 0.695000, 1.203775},   {6, -0.695000, 1.203775},
                                {6, -1.390000, 0.000000},  {6, -0.695000, -1.203775}, {6, 0.695000, -1.203775},
                                {1, 2.470000, 0.000000},   {1, 1.235000, 2.139083},   {1, -1.235000, 2.139083},
                                {1, -2.470000, 0.000000},  {1, -1.235000, -2.139083}, {1, 1.235000, -2.139083}};
  const std::vector<At> sc = {{21, 0.0, 0.0}};
  const std::vector<At>& at = mol == "benzene" ? benz : sc;
  Mol.NAtoms = 0;
  for (const At& a : at) {
    Mol.IAn[Mol.NAtoms] = a.z;
    Mol.C[Mol.NAtoms][0] = a.x * ang, Mol.C[Mol.NAtoms][1] = a.y * ang, Mol.C[Mol.NAtoms][2] = 0.0;
    ++Mol.NAtoms;
  }
  if (mol == "caffeine") caffeine();
  int purd, purf, n;
  basisset(mol == "benzene" ? "cc-pVTZ" : mol == "caffeine" ? "6-31G*" : "cc-pVDZ", -1, -1, purd, purf, n);
  const CvBas& cb = cvbas(purd, purf);
  EriSet& es = eriset(cb);
  const int ng = static_cast<int>(es.Grp.size());
  const double thr = 1.0e-10, prec = 1.0e-3 * thr;
  es.Coul->setprec(prec);

  if (fill) {
    // The canonical store of the SCF's integrals in memory (erican, the
    // default bound): into fresh pages (their first-touch faults included)
    // and again into the same pages.  Over the functions where the basis
    // has pure ones (ericun's Pure, as link 502 keeps it).
    const bool pure = cb.N < cb.N6;
    const long nb = pure ? cb.N : cb.N6, t6 = nb * (nb + 1) / 2, len = t6 * (t6 + 1) / 2;
    std::printf("%s: %ld %s, store of %ld MB; seconds, the least of %d\n", mol.c_str(), nb,
                pure ? "functions" : "Cartesian components", len / 131072, reps);
    auto store = [&](double* St) {
      if (!pure) return erican(purd, purf, 0.0, St);
      for (int g = 0; g < ericnu(purd, purf); ++g) ericun(purd, purf, 0.0, St, g, 0, nullptr, 0, true);
    };
    double cf = 0.0, wf = 0.0, ca = 0.0, wa = 0.0, sum = 0.0;
    for (int r = 0; r < reps; ++r) {
      const std::unique_ptr<double[]> st(new double[len]);  // untouched pages
      double c0 = cpunow(), w0 = now();
      store(st.get());
      const double c1 = cpunow() - c0, w1 = now() - w0;
      c0 = cpunow(), w0 = now();
      store(st.get());
      const double c2 = cpunow() - c0, w2 = now() - w0;
      for (long x = 0; x < len; x += 4099) sum += st.get()[x];
      cf = r == 0 ? c1 : std::min(cf, c1), wf = r == 0 ? w1 : std::min(wf, w1);
      ca = r == 0 ? c2 : std::min(ca, c2), wa = r == 0 ? w2 : std::min(wa, w2);
    }
    std::printf("fresh pages: CPU %.3f s, wall %.3f s\nagain:       CPU %.3f s, wall %.3f s\n(checksum %.6e)\n", cf,
                wf, ca, wa, sum);
    return 0;
  }

  // Every pair of groups the kernel can take, whatever the rule says.
  std::vector<OSPair> sp(es.GSp.size());
  auto pc = [&](int g, int h) {
    const OSShl &a = es.Grp[g].Shl, &b = es.Grp[h].Shl;
    const int la = *std::max_element(a.L.begin(), a.L.end()), lb = *std::max_element(b.L.begin(), b.L.end());
    std::string c = {"spdf"[std::max(la, lb)], "spdf"[std::min(la, lb)]};
    if (a.L.size() * b.L.size() > 1) c += "*";
    return c;
  };
  for (int g = 0; g < ng; ++g)
    for (int h : es.GKL[g])
      if (es.Grp[g].Own && es.Grp[h].Own) ospair(es.Grp[g].Shl, es.Grp[h].Shl, sp[g * (g + 1) / 2 + h]);

  // The quartets of each class.
  struct Q {
    int g1, g2, g3, g4;
  };
  std::map<std::string, std::vector<Q>> cls;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : es.GKL[g1]) {
      if (!es.Grp[g1].Own || !es.Grp[g2].Own) continue;
      for (int g3 = 0; g3 <= g1; ++g3) {
        const int g4max = g3 == g1 ? g2 : g3;
        for (int g4 : es.GKL[g3]) {
          if (g4 > g4max) break;
          if (!es.Grp[g3].Own || !es.Grp[g4].Own) continue;
          if (es.GQ[g1 * ng + g2] * es.GQ[g3 * ng + g4] < thr) continue;
          std::string a = pc(g1, g2), b = pc(g3, g4);
          if (a < b) std::swap(a, b);
          if (!all && a[0] != 'f' && b[0] != 'f') continue;
          if (prim) {
            // By the product of the pairs' primitive pairs, and whether
            // either pair holds a group of several shells.
            const long k = static_cast<long>(sp[g1 * (g1 + 1) / 2 + g2].NP) * sp[g3 * (g3 + 1) / 2 + g4].NP;
            const bool grp = a.back() == '*' || b.back() == '*';
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%6ld", grp ? "grp " : "one ", k <= 4 ? k : k <= 16 ? 16 : k <= 64 ? 64 : k <= 256 ? 256 : 9999);
            cls[buf].push_back({g1, g2, g3, g4});
            continue;
          }
          cls[a + "|" + b].push_back({g1, g2, g3, g4});
        }
      }
    }

  std::vector<double> blk(es.MaxBlk);
  double sink = 0.0;
  auto best = [&](auto&& f) {
    double t = 0.0;
    for (int r = 0; r < reps; ++r) {
      const double a = cpunow();
      f();
      const double b = cpunow() - a;
      t = r == 0 ? b : std::min(t, b);
    }
    return t;
  };
  std::printf("%s: %d functions, %d groups of shells; CPU seconds, the least of %d\n", mol.c_str(), n, ng, reps);
  std::printf("blocks kept at a bound of 1.0D-13: %ld MB\n", erisln(cb, 1.0e-13) / 131072);
  std::printf("%-10s %9s %10s %10s %7s\n", "class", "quartets", "kernel", "libint2", "ratio");
  for (const auto& [name, qs] : cls) {
    const double tk = best([&] {
      for (const Q& q : qs) {
        erios(sp[q.g1 * (q.g1 + 1) / 2 + q.g2], sp[q.g3 * (q.g3 + 1) / 2 + q.g4], prec, blk.data());
        sink += blk[0];
      }
    });
    const double tl = best([&] {
      for (const Q& q : qs)
        eachsq(es, q.g1, q.g2, q.g3, q.g4, [&](int s1, int s2, int s3, int s4) {
          const double* b = es.Coul->two(s1, s2, s3, s4);
          if (b != nullptr) sink += b[0];
        });
    });
    std::printf("%-10s %9zu %10.4f %10.4f %7.2f\n", name.c_str(), qs.size(), tk, tl, tk / tl);
  }
  std::printf("(checksum %.3e)\n", sink);
  return 0;
}
