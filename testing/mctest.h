// Tests of link 405: random active-space integrals, an independent
// determinant full CI over them, the CI Hamiltonian assembled from coupling
// lists, and the link's set-up run in the test's process.
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "links/mcsetup/geltop.h"
#include "morvane/recnums.h"
#include "sys/memory.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/ci/meij.h"
#include "util/ci/pack.h"
#include "util/formats/sequnit.h"

namespace mrv::mctest {

inline long binom(int n, int k) {
  if (k < 0 || k > n) return 0;
  double c = 1;
  for (int m = 1; m <= k; ++m) c = c * (n - k + m) / m;
  return std::lround(c);
}

// Spin functions of N electrons with total spin twos/2 in n orbitals: the
// Weyl dimension (2S+1)/(n+1) C(n+1, N/2-S) C(n+1, N/2+S+1).
inline long weyl(int N, int n, int twos) {
  if ((N + twos) % 2 || twos > N) return 0;
  const int a = (N - twos) / 2;
  return (twos + 1) * binom(n + 1, a) * binom(n + 1, a + twos + 1) / (n + 1);
}

// Random one- and two-electron integrals over n orbitals, the two-electron
// ones with the eightfold symmetry of real orbitals.
struct Ints {
  int n = 0;
  std::vector<double> h, g;
  double H(int i, int j) const { return h[(i - 1) * n + j - 1]; }
  double G(int i, int j, int k, int l) const { return g[(((i - 1) * n + j - 1) * n + k - 1) * n + l - 1]; }
};

inline Ints randints(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Ints I;
  I.n = n;
  I.h.assign(n * n, 0.0);
  I.g.assign(n * n * n * n, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) I.h[(i - 1) * n + j - 1] = I.h[(j - 1) * n + i - 1] = u(rng);
  auto at = [&](int i, int j, int k, int l) -> double& { return I.g[(((i - 1) * n + j - 1) * n + k - 1) * n + l - 1]; };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k)
        for (int l = 1; l <= n; ++l) {
          if (at(i, j, k, l) != 0.0) continue;
          const double v = 0.5 * u(rng);
          for (auto [a, b, c, d] : {std::array{i, j, k, l},
                                    {j, i, k, l},
                                    {i, j, l, k},
                                    {j, i, l, k},
                                    {k, l, i, j},
                                    {l, k, i, j},
                                    {k, l, j, i},
                                    {l, k, j, i}})
            at(a, b, c, d) = v;
        }
  return I;
}

// Occupations of NEl electrons in n orbitals, as bit masks in lexical
// order of their occupied-orbital lists.
inline std::vector<std::uint64_t> combos(int NEl, int n) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t m = 0; m < (std::uint64_t{1} << n); ++m)
    if (std::popcount(m) == NEl) out.push_back(m);
  auto key = [&](std::uint64_t m) {
    std::vector<int> o;
    for (int b = 0; b < n; ++b)
      if (m >> b & 1) o.push_back(b);
    return o;
  };
  std::sort(out.begin(), out.end(), [&](auto a, auto b) { return key(a) < key(b); });
  return out;
}

// A determinant over 2n spin orbitals (alpha 0..n-1, beta n..2n-1) with a
// coefficient; an annihilator or creator applied in place.
struct Det {
  std::uint64_t m;
  double c;
};
inline bool ann(Det& d, int q) {
  if (!(d.m >> q & 1)) return false;
  if (std::popcount(d.m & ((std::uint64_t{1} << q) - 1)) % 2) d.c = -d.c;
  d.m &= ~(std::uint64_t{1} << q);
  return true;
}
inline bool cre(Det& d, int p) {
  if (d.m >> p & 1) return false;
  if (std::popcount(d.m & ((std::uint64_t{1} << p) - 1)) % 2) d.c = -d.c;
  d.m |= std::uint64_t{1} << p;
  return true;
}

// Determinant full CI of na alpha and nb beta electrons: the determinants
// (alpha string A, beta string B) numbered NB + B as the strings
// route numbers them, H and S^2 in that basis.
struct Fci {
  std::vector<std::uint64_t> dets;
  Eigen::MatrixXd H, S2;
};

inline Fci fci(const Ints& I, int na, int nb) {
  const int n = I.n;
  Fci F;
  for (auto a : combos(na, n))
    for (auto b : combos(nb, n)) F.dets.push_back(a | b << n);
  const long nd = static_cast<long>(F.dets.size());
  F.H = Eigen::MatrixXd::Zero(nd, nd);
  F.S2 = Eigen::MatrixXd::Zero(nd, nd);
  std::map<std::uint64_t, long> at;
  for (long k = 0; k < nd; ++k) at[F.dets[k]] = k;
  auto index = [&](std::uint64_t m) { return at.at(m); };
  for (long c = 0; c < nd; ++c) {
    auto put = [&](Eigen::MatrixXd& M, const Det& d, double f) { M(index(d.m), c) += f * d.c; };
    for (int s = 0; s < 2; ++s)
      for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
          Det d{F.dets[c], 1.0};
          if (ann(d, q + s * n) && cre(d, p + s * n)) put(F.H, d, I.H(p + 1, q + 1));
        }
    for (int s = 0; s < 2; ++s)
      for (int q = 0; q < n; ++q) {
        Det d1{F.dets[c], 1.0};
        if (!ann(d1, q + s * n)) continue;
        for (int t = 0; t < 2; ++t)
          for (int u = 0; u < n; ++u) {
            Det d2 = d1;
            if (!ann(d2, u + t * n)) continue;
            for (int r = 0; r < n; ++r) {
              Det d3 = d2;
              if (!cre(d3, r + t * n)) continue;
              for (int p = 0; p < n; ++p) {
                Det d = d3;
                if (cre(d, p + s * n)) put(F.H, d, 0.5 * I.G(p + 1, q + 1, r + 1, u + 1));
              }
            }
          }
      }
    // S^2 = S- S+ + Sz (Sz + 1).
    const double sz = 0.5 * (na - nb);
    F.S2(c, c) += sz * (sz + 1);
    for (int p = 0; p < n; ++p)
      for (int q = 0; q < n; ++q) {
        Det d{F.dets[c], 1.0};
        if (ann(d, q + n) && cre(d, q) && ann(d, p) && cre(d, p + n)) put(F.S2, d, 1.0);
      }
  }
  return F;
}

// The eigenvalues of the full CI whose total spin S satisfies Keep(S).
template <class P>
std::vector<double> spinroots(const Fci& F, P Keep) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(F.H);
  std::vector<double> out;
  for (long k = 0; k < es.eigenvalues().size(); ++k) {
    const Eigen::VectorXd v = es.eigenvectors().col(k);
    const double s2 = v.dot(F.S2 * v);
    const int twos = static_cast<int>(std::lround(std::sqrt(1.0 + 4.0 * s2) - 1.0));
    if (Keep(twos)) out.push_back(es.eigenvalues()(k));
  }
  return out;
}

inline std::vector<double> roots(const Eigen::MatrixXd& H) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(H);
  return {es.eigenvalues().data(), es.eigenvalues().data() + es.eigenvalues().size()};
}

// The CI Hamiltonian of NConf configurations that the coupling lists of a
// stream give with the integrals I: each element adds its value times the
// block's integral at (first, second) and at (second, first).
inline Eigen::MatrixXd hstream(const MeStream& S, const Ints& I, long NConf) {
  Eigen::MatrixXd H = Eigen::MatrixXd::Zero(NConf, NConf);
  for (const MeBlock& b : S.blocks) {
    int i, j, k, l;
    unpk4(b.label, i, j, k, l);
    const double g = i == 0 ? I.H(j, l) : I.G(i, j, k, l);
    for (std::size_t e = 0; e < b.ilab.size(); ++e) {
      int4 f, s;
      upk2(b.ilab[e], f, s);
      H(f - 1, s - 1) += g * b.vals[e];
      H(s - 1, f - 1) += g * b.vals[e];
    }
  }
  return H;
}

// The stream of the file "NDATA" (unformatted records: a header, then per
// block label, 0, count, the labels and the values, last a zero record).
inline MeStream rdndata(const std::string& Path) {
  MeStream s;
  EXPECT_TRUE(seqopn(91, Path, false, SeqStatus::Old)) << Path;
  std::vector<char> rec;
  EXPECT_TRUE(rdrecu(91, rec));
  EXPECT_EQ(rec.size(), 24u);
  int4 h[6];
  std::memcpy(h, rec.data(), sizeof h);
  s.nconf = h[2];
  s.norb = h[3];
  bool ended = false;
  while (rdrecu(91, rec)) {
    if (rec.size() == 24) {
      ended = true;
      break;
    }
    int4 b[3];
    std::memcpy(b, rec.data(), 12);
    MeBlock m;
    m.label = b[0];
    m.ilab.resize(b[2]);
    m.vals.resize(b[2]);
    EXPECT_EQ(rec.size(), 12u + 12u * b[2]);
    std::memcpy(m.ilab.data(), rec.data() + 12, 4 * b[2]);
    std::memcpy(m.vals.data(), rec.data() + 12 + 4 * b[2], 8 * b[2]);
    s.blocks.push_back(std::move(m));
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(rdrecu(91, rec));
  seqcls(91);
  return s;
}

// The stream of the file "MC000": a header line (0, 0, configurations,
// orbitals); per block a line of its four orbital indices, 0 and the count,
// then one line per element (two configuration numbers and the value).
inline MeStream rdmc000(const std::string& Path) {
  MeStream s;
  EXPECT_TRUE(seqopn(92, Path, true, SeqStatus::Old)) << Path;
  std::string line;
  EXPECT_TRUE(rdline(92, line));
  s.nconf = std::stoi(line.substr(20, 10));
  s.norb = std::stoi(line.substr(30, 10));
  for (;;) {
    EXPECT_TRUE(rdline(92, line));
    if (line.size() < 59) {
      EXPECT_EQ(line, "        0         0         0         0         0");
      break;
    }
    int x[6];
    for (int k = 0; k < 6; ++k) x[k] = std::stoi(line.substr(k == 0 ? 0 : 9 + 10 * (k - 1), k == 0 ? 9 : 10));
    MeBlock m;
    pk4(x[0], x[1], x[2], x[3], m.label);
    for (int e = 0; e < x[5]; ++e) {
      EXPECT_TRUE(rdline(92, line));
      int4 lab = 0;
      pk2(lab, std::stol(line.substr(0, 10)), std::stol(line.substr(10, 10)));
      m.ilab.push_back(lab);
      m.vals.push_back(std::stod(line.substr(20, 20)));
    }
    s.blocks.push_back(std::move(m));
  }
  EXPECT_FALSE(rdline(92, line));
  seqcls(92);
  return s;
}

// The set-up run in the test's process on a read-write file of its own:
// a molecule of NAE alpha and NBE beta electrons over NBasis orbitals, the
// options IOps of link 405.  Returns what it printed (and, in Opt, the
// decoded options); an error end is caught and marked in Ended.
struct McRun {
  std::string out;
  bool ended = false;
  McOpt opt;
};

inline McRun runsetup(TestRwf& Rwf, int NAE, int NBE, int NBasis, const std::vector<std::pair<int, int>>& IOps,
                      long Words = 4000000) {
  static real8* W = nullptr;
  static long held = 0;
  if (held != Words) {
    W = galloc(Words, 8);
    held = Words;
  }
  MaxMem.MaxMem = static_cast<int4>(Words);
  Mol = MolRec{};
  Mol.NAE = NAE;
  Mol.NBE = NBE;
  Mol.NE = NAE + NBE;
  Mol.Multip = NAE - NBE + 1;
  Mol.NBasis = Mol.NBsUse = NBasis;
  IOp = IOpRec{};
  for (auto [k, v] : IOps) IOp(k) = v;
  // The files the set-up makes beside the job files go beside this one.
  const std::string rwfname = Rwf.path("rwf");
  std::snprintf(RWFName.s, sizeof RWFName.s, "%s", rwfname.c_str());
  McRun r;
  testing::internal::CaptureStdout();
  try {
    r.opt = mcsetup(W);
  } catch (const ErrorEnd&) {
    r.ended = true;
  }
  std::fflush(stdout);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// The integer printed after Label on its line (-1 when the label is not printed).
inline long printed(const std::string& Out, const std::string& Label) {
  const auto p = Out.find(Label);
  if (p == std::string::npos) return -1;
  return std::stol(Out.substr(p + Label.size(), Out.find('\n', p) - p - Label.size()));
}

}  // namespace mrv::mctest
