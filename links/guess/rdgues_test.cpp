#include "rdgues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "coregs.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/errcapt.h"
#include "testing/gstest.h"
#include "testing/testrwf.h"
#include "util/basis/cmpbas.h"
#include "util/basis/rdwrb.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// What F prints on standard output (F must not end in error).
template <class F>
std::string said(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Largest |C^T S C - 1| of the N x M orbitals C.
real8 orthdev(const Vec& s, const Vec& c, int n, int m) {
  Vec g(ntt(m));
  vfvmul(0, 0, 0, 0, n, m, n, s.data(), c.data(), nullptr, g.data(), nullptr);
  real8 d = 0.0;
  for (int i = 0, q = 0; i < m; ++i)
    for (int j = 0; j <= i; ++j, ++q) d = std::max(d, std::fabs(g[q] - (i == j ? 1.0 : 0.0)));
  return d;
}

// The S-projector C_k (C_k^T S C_k)^-1 C_k^T onto the space of the first k
// orbitals, as a full N x N matrix.
Vec projector(const Vec& s, const Vec& c, int n, int k) {
  Vec g(ntt(k)), u(k * k), e(k), a(n * n, 0.0);
  vfvmul(0, 0, 0, 0, n, k, n, s.data(), c.data(), nullptr, g.data(), nullptr);
  diagd(g.data(), u.data(), e.data(), k, nullptr, nullptr, k, 0);
  Vec cu(n * k);
  matmpy(n, k, k, c.data(), u.data(), cu.data());
  for (int l = 0; l < k; ++l)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) a[j * n + i] += cu[l * n + i] * cu[l * n + j] / e[l];
  return a;
}

real8 maxdiff(const Vec& a, const Vec& b) {
  real8 d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// Water/STO-3G: the core orbitals over S, and an overlap S1 of a slightly
// changed geometry (off-diagonal elements scaled).
struct Water {
  MatFix f = loadfix(MORVANE_TEST_DATA_DIR "/h2o_sto3g.txt");
  int n = f.n;
  Vec x, c, e, s1, x1;
  Water() {
    x.resize(n * n);
    formv(n, n, 0.0, f.s.data(), x.data());
    c.resize(n * n);
    e.resize(n);
    Vec pa(ntt(n)), pb(ntt(n)), w(n * n + ntt(n));
    CoreGs(n, n, 5, 5, f.h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
    s1 = f.s;
    for (int i = 0, q = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++q)
        if (i != j) s1[q] *= 0.97;
    x1.resize(n * n);
    formv(n, n, 0.0, s1.data(), x1.data());
  }
};

TEST(OrtGes, OrthonormalOrbitalsComeBackUnchanged) {
  Water w;
  Vec c = w.c;
  EXPECT_LT(OrtGes(w.n, w.n, 5, 5, w.f.s.data(), w.x.data(), c.data()), 1e-12);
  EXPECT_LT(maxdiff(c, w.c), 1e-12);
}

// A changed overlap: orthonormal again, the occupied spaces (5 of both
// spins, 5 and 6 of a restricted open shell) kept exactly.
TEST(OrtGes, ChangedOverlapKeepsTheOccupiedSpaces) {
  Water w;
  const int n = w.n;
  for (int nb : {5, 4}) {
    SCOPED_TRACE(nb);
    Vec c = w.c;
    const real8 dev = OrtGes(n, n, 5, nb, w.s1.data(), w.x1.data(), c.data());
    EXPECT_NEAR(dev, orthdev(w.s1, w.c, n, n), 1e-14);
    EXPECT_GT(dev, 1e-3);
    EXPECT_LT(orthdev(w.s1, c, n, n), 1e-12);
    for (int k : {nb, 5}) EXPECT_LT(maxdiff(projector(w.s1, c, n, k), projector(w.s1, w.c, n, k)), 1e-11) << k;
  }
}

// Fewer functions in use than in the basis: the orbitals are taken into the
// space of the orthogonalising vectors and made orthonormal there.
TEST(OrtGes, OrbitalsGoIntoTheSpaceOfTheFunctionsInUse) {
  const int n = 8;
  std::mt19937_64 g(11);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  const Vec s = depovl(n, g);
  Vec x(n * n);
  const int m = formv(n, n, 1e-6, s.data(), x.data());
  ASSERT_EQ(m, n - 1);
  Vec c(n * m);
  for (auto& v : c) v = u(g);
  OrtGes(n, m, 3, 3, s.data(), x.data(), c.data());
  EXPECT_LT(orthdev(s, c, n, m), 1e-10);
  // C = X X^T S C: nothing outside the space of X.
  Vec sq(n * n), sc(n * m), d(m * m), xd(n * m);
  square(s.data(), sq.data(), n, n, 0);
  matmpy(n, n, m, sq.data(), c.data(), sc.data());
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) d[j * m + i] = sprod(n, x.data() + i * n, sc.data() + j * n);
  matmpy(n, m, m, x.data(), d.data(), xd.data());
  EXPECT_LT(maxdiff(xd, c), 1e-9);
}

TEST(OrtGes, DependentOrbitalsEndTheLink) {
  Water w;
  Vec c = w.c;
  std::copy(c.begin() + 5 * w.n, c.begin() + 6 * w.n, c.begin() + 6 * w.n);  // orbital 7 = orbital 6
  const std::string out = errcapt([&] { OrtGes(w.n, w.n, 5, 5, w.f.s.data(), w.x.data(), c.data()); });
  EXPECT_NE(out.find(" The orbitals read are not independent over the current basis (overlap eigenvalue"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" in orbitals 6 to 7): the molecule has changed too much for them."), std::string::npos) << out;
}

// A small basis: two shells on atom 1, one on atom 2.
std::unique_ptr<BRec> basis() {
  auto b = std::make_unique<BRec>();
  const int t[3] = {0, 1, 0}, a[3] = {1, 1, 2}, np[3] = {2, 1, 1}, f[3] = {1, 2, 5};
  const real8 ex[4] = {5.0, 1.2, 0.8, 3.4}, cc[4] = {0.4, 0.7, 1.0, 1.0};
  for (int p = 1; p <= 4; ++p) {
    b->EXX(p) = ex[p - 1];
    b->CC(p) = cc[p - 1];
  }
  for (int s = 1, p = 1; s <= 3; ++s) {
    b->ShellT(s) = t[s - 1];
    b->JAn(s) = a[s - 1];
    b->ShellN(s) = np[s - 1];
    b->ShellA(s) = p;
    b->AOS(s) = f[s - 1];
    b->ShellZ(s) = a[s - 1] == 2 ? 1.4 : 0.0;
    p += np[s - 1];
  }
  b->NShell = 3;
  b->MaxTyp = 1;
  return b;
}

TEST(CmpBas, SameFunctionsWhereverTheCentres) {
  auto a = basis(), b = basis();
  EXPECT_EQ(CmpBas(*a, *b), 0);
  b->ShellZ(3) = 1.5;  // another geometry
  EXPECT_EQ(CmpBas(*a, *b), 0);
  const struct {
    void (*edit)(BRec&);
    int4 shell;
  } cases[] = {
      {[](BRec& x) { x.EXX(2) = 1.25; }, 1},  // another exponent
      {[](BRec& x) { x.CC(4) = 0.9; }, 3},    // another coefficient
      {[](BRec& x) { x.ShellT(2) = 2; }, 2},  // another type
      {[](BRec& x) { x.AOS(3) = 6; }, 3},     // Cartesian instead of pure before it
      {[](BRec& x) { x.JAn(3) = 3; }, 3},     // another atom
      {[](BRec& x) { x.NShell = 4; }, 4},     // one shell more
      {[](BRec& x) { x.NShell = 2; }, 3},     // one shell less
  };
  for (const auto& k : cases) {
    auto c = basis();
    k.edit(*c);
    EXPECT_EQ(CmpBas(*a, *c), k.shell);
    EXPECT_EQ(CmpBas(*c, *a), k.shell);
  }
}

// The read-write file and a checkpoint file on their units, water/STO-3G
// overlap and core Hamiltonian on the read-write file.
class RdGuesTest : public ::testing::Test {
 protected:
  TestRwf rwf{true};  // the read-write and checkpoint files
  Water w;
  int n = w.n;
  void SetUp() override {
    Munit(9) = UnitChk;
    put(IRwS, w.f.s);
    Vec h4(4 * w.f.h.size(), 0.0);
    std::copy(w.f.h.begin(), w.f.h.end(), h4.begin());
    std::copy(w.f.h.begin(), w.f.h.end(), h4.begin() + w.f.h.size());
    put(IRwH, h4);
  }
  void TearDown() override { Munit(9) = 0; }
  static void put(int rec, const Vec& v) { xwrite(rec, v.data(), wlen(v.size())); }
  static Vec get(int rec) {
    Vec v(itqry(rec));
    if (!v.empty()) xread(rec, v.data(), wlen(v.size()));
    return v;
  }
  // The checkpoint records of an SCF with alpha orbitals CA and beta CB
  // (energies E for both): 522 2M, 524, 526, 528 the alpha density.
  void putchk(const Vec& ca, const Vec& cb) {
    const int m = n;
    Vec e2(2 * m);
    for (int i = 0; i < m; ++i) e2[i] = e2[m + i] = w.e[i];
    put(filnum(IRwEig, UnitChk), e2);
    put(filnum(IRwCA, UnitChk), ca);
    put(filnum(IRwCB, UnitChk), cb);
    Vec p(ntt(n));
    const real8 hist[3] = {};
    formpsa(0, true, 0, n, m, 5, 0.0, nullptr, 0.0, hist, nullptr, ca.data(), p.data(), nullptr);
    put(filnum(IRwPA, UnitChk), p);
  }
  // Beta orbitals unlike the alpha ones: occupied 5 turned towards virtual 6.
  Vec turned() const {
    Vec c = w.c;
    const real8 a = 0.3, co = std::cos(a), si = std::sin(a);
    for (int i = 0; i < n; ++i) {
      const real8 u = w.c[4 * n + i], v = w.c[5 * n + i];
      c[4 * n + i] = co * u + si * v;
      c[5 * n + i] = -si * u + co * v;
    }
    return c;
  }
};

// The core orbitals stored and read back at the same geometry: the guess
// records as the core guess writes them, the orbitals still solving
// H C = S C e and orthonormal.
TEST_F(RdGuesTest, OrbitalsReadBackAtTheSameGeometry) {
  putchk(w.c, w.c);
  const std::string out = said([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(out.find(" Orbitals read from the checkpoint file " + rwf.path("chk") + ".\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" The checkpoint file holds no basis set: only the numbers of functions are compared.\n"),
            std::string::npos);
  const Vec e = get(IRwEig), ca = get(IRwCA), p = get(IRwPA);
  ASSERT_EQ(e.size(), std::size_t(n));
  EXPECT_EQ(get(IRwCB), ca);
  EXPECT_EQ(itqry(IRwPB), 0);
  const Residuals r = residuals(w.f.h, w.f.s, ca, e, n, n);
  EXPECT_LT(r.eig, 1e-10);
  EXPECT_LT(r.orth, 1e-12);
  EXPECT_NEAR(scftrc(p.data(), w.f.s.data(), n, 1), 10.0, 1e-10);  // the total density
  // The same records as the core guess.
  WrGues(n, n, 5, 5, false);
  EXPECT_LT(maxdiff(get(IRwCA), ca), 1e-12);
  EXPECT_LT(maxdiff(get(IRwPA), p), 1e-12);
}

// Restricted and unrestricted checkpoints read for closed shells, open
// shells and a restricted open shell.
TEST_F(RdGuesTest, SpinOfTheCheckpointAndOfTheJob) {
  const Vec beta = turned();
  const struct {
    const char* what;
    bool unrestricted;  // the checkpoint's beta orbitals differ
    int4 nae, nbe;
    bool open, ro;
    bool betaread;  // 526 written from the checkpoint's beta orbitals
  } cases[] = {
      {"RHF read for RHF", false, 5, 5, false, false, false},
      {"UHF read for RHF (alpha orbitals)", true, 5, 5, false, false, false},
      {"RHF read for a cation UHF", false, 5, 4, true, false, false},
      {"UHF read for UHF", true, 5, 4, true, false, true},
      {"UHF read for ROHF (alpha orbitals)", true, 5, 4, true, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (int r : {IRwEig, IRwCA, IRwCB, IRwPA, IRwPB}) fileio(5, r, wlen{0}, nullptr, 0);
    putchk(w.c, k.unrestricted ? beta : w.c);
    said([&] { RdGues(n, n, k.nae, k.nbe, k.open, k.ro); });
    const Vec e = get(IRwEig), ca = get(IRwCA), cb = get(IRwCB), pa = get(IRwPA), pb = get(IRwPB);
    EXPECT_LT(maxdiff(ca, w.c), 1e-12);
    EXPECT_LT(maxdiff(cb, k.betaread ? beta : w.c), 1e-12);
    EXPECT_LT(orthdev(w.f.s, cb, n, n), 1e-12);
    ASSERT_EQ(e.size(), std::size_t(k.open ? 2 * n : n));
    ASSERT_EQ(pb.size(), k.open ? ntt(n) : 0u);
    if (k.open) {
      EXPECT_NEAR(scftrc(pa.data(), w.f.s.data(), n, 1), k.nae, 1e-10);
      EXPECT_NEAR(scftrc(pb.data(), w.f.s.data(), n, 1), k.nbe, 1e-10);
    } else {
      EXPECT_NEAR(scftrc(pa.data(), w.f.s.data(), n, 1), 2.0 * k.nae, 1e-10);
    }
  }
}

// A changed geometry: the orbitals of the old overlap are orthonormal over
// the new one, the deviation is reported.
TEST_F(RdGuesTest, ChangedGeometryIsReorthonormalised) {
  putchk(w.c, w.c);
  put(IRwS, w.s1);
  const std::string out = said([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(out.find(" Largest deviation from orthonormality over the current overlap:" +
                     fmtD(orthdev(w.s1, w.c, n, n), 10, 2, 1) + "; orbitals re-orthonormalised.\n"),
            std::string::npos)
      << out;
  const Vec c = get(IRwCA), p = get(IRwPA);
  EXPECT_LT(orthdev(w.s1, c, n, n), 1e-12);
  EXPECT_NEAR(scftrc(p.data(), w.s1.data(), n, 1), 10.0, 1e-10);
}

// What cannot be read ends the link with a message; the checkpoint keeps
// its records.
TEST_F(RdGuesTest, MissingOrUnfitOrbitalsAreRefused) {
  std::string out = errcapt([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(out.find(" Guess=Read: the checkpoint file " + rwf.path("chk") + " holds no orbitals.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(itqry(IRwCA), 0);

  putchk(w.c, w.c);
  out = errcapt([&] { RdGues(n + 1, n + 1, 5, 5, false, false); });
  EXPECT_NE(out.find(" Guess=Read: the orbitals of the checkpoint file are over 7 basis functions (7 in use); this"
                     " job has 8 (8 in use).  Guess=Read takes the orbitals of the same basis set and molecule: leave "
                     "it out for the default guess.\n"),
            std::string::npos)
      << out;
  out = errcapt([&] { RdGues(n, n - 1, 5, 5, false, false); });
  EXPECT_NE(out.find("(7 in use); this job has 7 (6 in use)."), std::string::npos) << out;

  // Another basis set of the same size.
  auto cur = basis(), old = basis();
  old->EXX(1) = 5.5;
  B = *cur;
  rdwrb(1, 0);
  xwrite(filnum(IRwB, UnitChk), old.get(), BWords);
  out = errcapt([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(
      out.find(
          " Guess=Read: the orbitals of the checkpoint file are over another basis set (shell 1 differs)."
          "  Guess=Read takes the orbitals of the same basis set and molecule: leave it out for the default guess.\n"),
      std::string::npos)
      << out;
  // The same basis set is accepted without the note.
  xwrite(filnum(IRwB, UnitChk), cur.get(), BWords);
  out = said([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_EQ(out.find("holds no basis set"), std::string::npos) << out;
  EXPECT_NE(out.find(" Orbitals read from the checkpoint file"), std::string::npos) << out;

  // Records that do not fit together, and orbitals that are not numbers.
  put(filnum(IRwPA, UnitChk), Vec(27, 0.0));
  out = errcapt([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(out.find(" (files " + std::to_string(IRwEig) + ", " + std::to_string(IRwCA) + ", " + std::to_string(IRwPA) +
                     ") do not fit together.\n"),
            std::string::npos)
      << out;
  putchk(w.c, w.c);
  Vec bad = w.c;
  bad[3] = std::nan("");
  put(filnum(IRwCA, UnitChk), bad);
  out = errcapt([&] { RdGues(n, n, 5, 5, false, false); });
  EXPECT_NE(out.find(" are not finite numbers.\n"), std::string::npos) << out;
  EXPECT_EQ(itqry(filnum(IRwCA, UnitChk)), wlen(n) * n);
}

// Damaged checkpoint files: the SCF records and the basis set of a good
// checkpoint with counts, first primitives, values and lengths changed at
// random (a fixed seed), one to three changes a run.  Every read either
// takes the orbitals or ends the link with a message; none may take the
// process down.
TEST_F(RdGuesTest, DamagedCheckpointRecordsEndTheLinkWithAMessage) {
  auto cur = basis();
  B = *cur;
  rdwrb(1, 0);
  const int recs[] = {IRwEig, IRwCA, IRwCB, IRwPA, IRwB, IRwB, IRwB};
  // The integers of the shell table that the comparison follows (4 bytes each).
  const std::size_t shl[] = {offsetof(BRec, NShell), offsetof(BRec, ShellA), offsetof(BRec, ShellN),
                             offsetof(BRec, ShellT), offsetof(BRec, JAn),    offsetof(BRec, AOS)};
  const std::int64_t odd[] = {0, -1, 1, 3, 7, 54999, 55001, 20001, INT32_MAX, INT32_MIN, INT64_MIN, 0x7ff8000000000000};
  std::mt19937_64 g(401);
  int ended = 0, runs = 300;
  testing::internal::CaptureStdout();
  for (int run = 0; run < runs; ++run) {
    putchk(w.c, turned());
    xwrite(filnum(IRwB, UnitChk), cur.get(), BWords);
    for (int k = 0; k <= run % 3; ++k) {
      const int f = filnum(recs[g() % 7], UnitChk);
      const wlen len = itqry(f);
      const std::int64_t v = odd[g() % 12];
      if (len > 0 && g() % 4 == 0) {  // another length, or none
        const wlen to[] = {0, 1, len - 1, len + 1, len / 2, 2 * len}, l = to[g() % 6];
        l == 0 ? fileio(5, f, wlen{0}, nullptr, 0) : conddf(f, l);
      } else if (len > 0) {  // an integer of the shell table, or any word
        const std::size_t at = f % UnitStride == IRwB ? shl[g() % 6] + 4 * (g() % 4) : 8 * (g() % len);
        if (wlen(at / 8) >= len) continue;
        std::int64_t word = 0;
        fileio(2, -f, 1, &word, at / 8);
        std::memcpy(reinterpret_cast<char*>(&word) + at % 8, &v, at % 8 == 0 && g() % 2 ? 8 : 4);
        fileio(1, -f, 1, &word, at / 8);
      }
    }
    try {
      RdGues(n, n, 5, run % 2 ? 4 : 5, run % 2 == 1, false);
    } catch (const ErrorEnd&) {
      ++ended;
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_GT(ended, 0) << out;
  EXPECT_LT(ended, runs) << out;
}

}  // namespace
}  // namespace mrv
