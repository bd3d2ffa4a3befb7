// Link 901 on single-bar buckets made here from the MO integrals of Psi4's
// orbitals (water RHF and NH2 UHF, 6-31G; testdata/mp2ref.py): the double-
// bar buckets and file 40 against <pq||rs> built here, the MP2 energies
// against Psi4, the row-by-row fallback against the full algorithm, the
// spin projection against the published formulas, and the MP2 density:
// traceless correction, closed shell = unrestricted with equal spins, and
// its dipole moment against Psi4's finite-field MP2 energies.
#include "doubar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "mp2ker.h"
#include "testing/errcapt.h"
#include "testing/trntest.h"
#include "util/ints/intst.h"
#include "util/scf/densto.h"
#include "util/scf/spin.h"

namespace mrv {
namespace {

using namespace trntest;

// Psi4's SCF: orbitals, orbital energies, SCF and MP2 energies, and the MP2
// energies in a field of +1.0D-4 and -1.0D-4 a.u. along z.
struct Psi4Ref {
  int n = 0;
  std::vector<double> ca, cb, ea, eb;
  double escf = 0, emp2 = 0, ep = 0, em = 0;
};
Psi4Ref loadref(const char* Name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA_DIR) + "/mp2ref_" + Name + ".txt");
  EXPECT_TRUE(in) << Name;
  Psi4Ref r;
  in >> r.n;
  r.ca.resize(long(r.n) * r.n), r.cb.resize(long(r.n) * r.n), r.ea.resize(r.n), r.eb.resize(r.n);
  for (auto* v : {&r.ca, &r.cb, &r.ea, &r.eb})
    for (double& x : *v) in >> x;
  in >> r.escf >> r.emp2 >> r.ep >> r.em;
  EXPECT_TRUE(in) << Name;
  return r;
}

const int4 NH2Z[3] = {7, 1, 1};
const double NH2C[9] = {0, 0, 0.2, 0, 1.5, -0.8, 0, -1.5, -0.8};

class Mp2Fix : public TrnFix {
 protected:
  Psi4Ref ref;
  bool open = false;
  std::vector<double> mo[2][2];  // (pq|rs), p q of the first spin, r s of the second
  std::vector<double> s;         // the overlap, square

  // The records of the SCF of Name from Psi4's orbitals; Unres treats the
  // closed shell of water as two equal spins.  The single-bar buckets of
  // level 6 from the MO integrals.
  void setup(const char* Name, bool Unres = false) {
    ref = loadref(Name);
    for (int k = 1; k <= 40; ++k) fileio(5, k, 0, nullptr, 0);
    fileio(5, IRwGDn, 0, nullptr, 0);
    const bool wat = std::string(Name) == "water";
    molecule(wat ? WatZ : NH2Z, wat ? WatC : NH2C, "6-31G", 5, wat ? 5 : 4);
    ASSERT_EQ(n, ref.n);
    open = !wat || Unres;
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> sp(ntt), t(ntt);
    intst(1, 1, sp.data(), t.data());
    puttri(IRwS, n, sp.data());
    s.assign(long(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) s[long(i) * n + j] = s[long(j) * n + i] = sp[long(i) * (i + 1) / 2 + j];
    std::vector<double> e(ref.ea);
    e.insert(e.end(), ref.eb.begin(), ref.eb.end());
    fileio(1, -IRwEig, 2 * n, e.data(), 0);
    putblk(IRwCA, n, n, ref.ca.data());
    putblk(IRwCB, n, n, ref.cb.data());
    // Densities: a closed shell's total in 528, else alpha and beta.
    auto den = [&](const std::vector<double>& C, int NOcc, double F) {
      std::vector<double> p(ntt, 0.0);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
          for (int k = 0; k < NOcc; ++k) p[long(i) * (i + 1) / 2 + j] += F * C[long(k) * n + i] * C[long(k) * n + j];
      return p;
    };
    std::vector<double> pa = den(ref.ca, Mol.NAE, open ? 1.0 : 2.0), pb = den(ref.cb, Mol.NBE, 1.0);
    puttri(IRwPA, n, pa.data());
    if (open) puttri(IRwPB, n, pb.data());
    std::vector<double> e501(47, 0.0);
    e501[31] = ref.escf;
    if (open) {
      real8 s2a = 0, s4 = 0;
      testing::internal::CaptureStdout();
      annil(6, 0, Mol.NAE, Mol.NBE, n, -1, ref.ca.data(), ref.cb.data(), sp.data(), s2a, s4);
      testing::internal::GetCapturedStdout();
      e501[43] = spin(n, Mol.NAE, Mol.NBE, den(ref.ca, Mol.NAE, 1.0).data(), pb.data(), sp.data());
      e501[28] = s4;
    }
    xwrite(IRwEn, e501.data(), 47);
    ldorb(open ? 1 : 0, 0, 0, Mol.NAE, Mol.NBE, n, n);
    intfile();
    putint(IRwIBF, ibf.data(), 30);
    std::vector<double> eri(long(n) * n * n * n);
    interi(1, 1, eri.data());
    const double* c[2] = {ref.ca.data(), open ? ref.cb.data() : ref.ca.data()};
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) mo[a][b] = moref(eri, n, n, c[a], c[b]);
    sbar();
  }
  TrDims dims() const { return TrDims{n, {Mol.NAE, open ? Mol.NBE : Mol.NAE}}; }
  // The single-bar buckets of level Lev (6: every block; 1: MP2's).
  void sbar(int Lev = 6) {
    const auto len = bklens(Lev, open, dims());
    for (int b = 1; b <= 21; ++b) {
      fileio(5, IRwSBar + b, 0, nullptr, 0);
      if (len[b] == 0) continue;
      const BkDef d = bkdef(b, dims());
      std::vector<double> v;
      for (const Quad& q : d.v) v.push_back(ints(d.s1, d.s2, q.p, q.q, q.r, q.s));
      xwrite(IRwSBar + b, v.data(), wlen(v.size()));
    }
  }
  // (pq|rs) over active orbitals numbered from 1, p q of spin S1.
  double ints(int S1, int S2, int p, int q, int r, int s) const {
    return mo[S1][S2][((long(p - 1) * n + q - 1) * n + r - 1) * n + s - 1];
  }
  // <pq||rs> of one spin: (pr|qs) - (ps|qr).
  double dbl(int S, int p, int q, int r, int s) const { return ints(S, S, p, r, q, s) - ints(S, S, p, s, q, r); }
  double eps(int S, int p) const { return (S == 0 ? ref.ea : ref.eb)[p - 1]; }

  // The double-bar bucket K as it must be, built from the MO integrals.
  std::vector<double> want(int K) {
    const int na = n, no[2] = {Mol.NAE, open ? Mol.NBE : Mol.NAE};
    std::vector<double> v;
    auto occ = [&](int S) {
      std::vector<std::pair<int, int>> p;
      for (int i = 1; i <= no[S]; ++i)
        for (int j = i; j <= no[S]; ++j) p.push_back({i, j});
      return p;
    };
    auto vir = [&](int S) {
      std::vector<std::pair<int, int>> p;
      for (int a = no[S] + 1; a <= na; ++a)
        for (int b = a; b <= na; ++b) p.push_back({a, b});
      return p;
    };
    auto ssp = [&](int S) {  // same-spin pairs: <IJ||AB>, I<J, A<B, and the amplitudes
      for (int i = 1; i < no[S]; ++i)
        for (int j = i + 1; j <= no[S]; ++j)
          for (int a = no[S] + 1; a < na; ++a)
            for (int b = a + 1; b <= na; ++b) {
              const double x = dbl(S, i, j, a, b);
              v.push_back(K == 1 || K == 3 ? x : -x / (eps(S, a) + eps(S, b) - eps(S, i) - eps(S, j)));
            }
    };
    auto ex4 = [&](int S, int F, int L) {  // Exchn4 order over F..L
      for (int a = F; a < L; ++a)
        for (int b = a + 1; b <= L; ++b)
          for (int c = a; c < L; ++c)
            for (int d = c == a ? b : c + 1; d <= L; ++d) v.push_back(dbl(S, a, b, c, d));
    };
    auto rect = [&](int S1, int S2, const std::vector<std::pair<int, int>>& P,
                    const std::vector<std::pair<int, int>>& Q) {
      for (auto [p, q] : P)
        for (auto [r, s] : Q) v.push_back(ints(S1, S2, p, q, r, s));
    };
    auto mix = [&](int S) {
      std::vector<std::pair<int, int>> p;
      for (int i = 1; i <= no[S]; ++i)
        for (int a = no[S] + 1; a <= na; ++a) p.push_back({i, a});
      return p;
    };
    const int b2 = open ? 1 : 0;  // the spin of the second pair of the mixed blocks
    // A closed shell has no beta blocks; file 40 is the closed shell's.
    for (int b : {3, 8, 9, 10, 13, 14, 17, 18, 21, 24})
      if (!open && K == b) return v;
    if (open && K == 40) return v;
    switch (K) {
      case 1:
      case 22:
        ssp(0);
        break;
      case 3:
      case 24:
        ssp(1);
        break;
      case 2:
        rect(0, b2, mix(0), mix(b2));
        break;
      case 4:
        ex4(0, 1, no[0]);
        break;
      case 9:
        ex4(1, 1, no[1]);
        break;
      case 19:
        ex4(0, no[0] + 1, na);
        break;
      case 21:
        ex4(1, no[1] + 1, na);
        break;
      case 5:
      case 10: {
        const int S = K == 5 ? 0 : 1;
        for (auto [i, a] : mix(S))
          for (auto [j, b] : mix(S)) v.push_back(dbl(S, i, a, j, b));
        break;
      }
      case 6:
        rect(0, b2, occ(0), occ(b2));
        break;
      case 7:
        rect(0, b2, occ(0), vir(b2));
        break;
      case 8:
        rect(1, 0, occ(1), vir(0));
        break;
      case 11:
      case 14: {
        const int S = K == 11 ? 0 : 1;
        for (int i = 1; i < no[S]; ++i)
          for (int j = i + 1; j <= no[S]; ++j)
            for (auto [k, a] : mix(S)) v.push_back(dbl(S, i, j, k, a));
        break;
      }
      case 12:
        rect(0, b2, occ(0), mix(b2));
        break;
      case 13:
        rect(1, 0, occ(1), mix(0));
        break;
      case 15:
      case 18: {
        const int S = K == 15 ? 0 : 1;
        for (auto [i, a] : mix(S))
          for (int b = no[S] + 1; b < na; ++b)
            for (int c = b + 1; c <= na; ++c) v.push_back(dbl(S, i, a, b, c));
        break;
      }
      case 16:
        rect(0, b2, mix(0), vir(b2));
        break;
      case 17:
        rect(1, 0, mix(1), vir(0));
        break;
      case 20:
        rect(0, b2, vir(0), vir(b2));
        break;
      case 23:
        for (int i = 1; i <= no[0]; ++i)
          for (int j = 1; j <= no[b2]; ++j)
            for (int a = no[0] + 1; a <= na; ++a)
              for (int b = no[b2] + 1; b <= na; ++b)
                v.push_back(-ints(0, b2, i, a, j, b) / (eps(0, a) + eps(b2, b) - eps(0, i) - eps(b2, j)));
        break;
      case 40:
        for (auto [a, b] : vir(0))
          for (auto [c, d] : vir(0)) v.push_back(ints(0, 0, a, c, b, d) + ints(0, 0, a, d, b, c));
        break;
      default:
        break;
    }
    return v;
  }
  std::vector<double> file(int F) {
    std::vector<double> v(itqry(F));
    if (!v.empty()) fileio(2, -F, wlen(v.size()), v.data(), 0);
    return v;
  }
  // Runs link 901's work with MDV words; returns what it printed.
  std::string run(bool Dens, wlen MDV = 4000000) {
    DbrOpt o;
    o.IUnres = open ? 1 : 0;
    o.F40 = !open;
    o.Dens = Dens;
    o.IPrint = 1;
    std::vector<real8> x(MDV);
    testing::internal::CaptureStdout();
    try {
      dbrrun(o, x.data(), MDV);
    } catch (...) {
      ADD_FAILURE() << "error end:\n" << testing::internal::GetCapturedStdout();
      return "";
    }
    return testing::internal::GetCapturedStdout();
  }
  double value(const std::string& Log, const std::string& Key) {
    const std::size_t p = Log.find(Key);
    EXPECT_NE(p, std::string::npos) << Key << "\n" << Log;
    if (p == std::string::npos) return 0;
    std::string t = Log.substr(p + Key.size(), 30);
    std::replace(t.begin(), t.end(), 'D', 'E');
    return std::strtod(t.c_str(), nullptr);
  }
};

TEST_F(Mp2Fix, DoubleBarBucketsAndFile40AreTheAntisymmetrisedIntegrals) {
  for (const char* name : {"water", "nh2"}) {
    SCOPED_TRACE(name);
    setup(name);
    const std::string log = run(false);
    EXPECT_NE(log.find(" SINGLE-BAR TO DOUBLE-BAR CONVERSION"), std::string::npos) << log;
    // The total MP2 energy of Psi4 on the same orbitals.
    EXPECT_NEAR(value(log, "EUMP2="), ref.emp2, 1e-9) << log;
    for (int k = 1; k <= 21; ++k) EXPECT_EQ(itqry(IRwSBar + k), 0) << "single-bar bucket " << k << " left";
    int checked = 0;
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 40}) {
      SCOPED_TRACE(k);
      const std::vector<double> got = file(k), exp = want(k);
      ASSERT_EQ(got.size(), exp.size());
      double dmax = 0;
      for (std::size_t i = 0; i < got.size(); ++i) dmax = std::max(dmax, std::abs(got[i] - exp[i]));
      EXPECT_LT(dmax, 1e-11);
      checked += !got.empty();
    }
    EXPECT_EQ(checked, open ? 24 : 15);
    for (int k = 1; k <= 40; ++k) fileio(5, k, 0, nullptr, 0);
  }
}

// A second run on the same buckets (deleted by the first) is refused
// rather than adding the first run's energy to itself.
TEST_F(Mp2Fix, ASecondRunFindsNoBuckets) {
  setup("water");
  run(false);
  DbrOpt o;
  std::vector<real8> x(100000);
  EXPECT_NE(errcapt([&] { dbrrun(o, x.data(), wlen(x.size())); }).find("Link 901 finds no MO-integral buckets"),
            std::string::npos);
}

TEST_F(Mp2Fix, TheRowByRowFallbackGivesTheSameBuckets) {
  for (const char* name : {"water", "nh2"}) {
    SCOPED_TRACE(name);
    setup(name);
    run(false);
    std::map<int, std::vector<double>> big;
    for (int k = 1; k <= 40; ++k) big[k] = file(k), fileio(5, k, 0, nullptr, 0);
    sbar();
    // 8 virtual orbitals: 200 words hold a row of 64, not a slab of 512.
    const std::string log = run(false, 2 * n + intowp(n + 1) + 200);
    EXPECT_NE(log.find(open ? " Exchn4:  NO**2 IN-CORE ALGORITHM." : " Xxchn4:  NO**2 IN-CORE ALGORITHM."),
              std::string::npos)
        << log;
    for (int k = 1; k <= 40; ++k) EXPECT_TRUE(file(k) == big[k]) << "bucket " << k;
  }
}

// A closed shell's mixed block held in memory (the least work area that
// takes it: the block and a row of it beside it) and through the scratch
// files (one word less): the same buckets and the same energies, to the bit.
TEST_F(Mp2Fix, TheMixedBlockInMemoryGivesTheFilePathsBucketsAndEnergies) {
  setup("water");
  sbar(1);
  std::vector<real8> e501(47);
  fileio(2, -IRwEn, 47, e501.data(), 0);
  const wlen nv = n - Mol.NAE, nova = wlen(Mol.NAE) * nv;
  const wlen least = 2 * wlen(n) + intowp(n + 1) + nova * nova + std::max(2 * nv * nv, nova);
  const std::string line = " The mixed (IA|JB) block held in memory: " + std::to_string(nova * nova) + " words.";
  const std::string mem = run(false, least);
  EXPECT_NE(mem.find(line), std::string::npos) << mem;
  EXPECT_NEAR(value(mem, "EUMP2="), ref.emp2, 1e-9) << mem;
  std::map<int, std::vector<double>> held;
  for (int k = 1; k <= 40; ++k) held[k] = file(k), fileio(5, k, 0, nullptr, 0);
  sbar(1);
  xwrite(IRwEn, e501.data(), 47);
  const std::string disk = run(false, least - 1);
  EXPECT_EQ(disk.find(" block held in memory"), std::string::npos) << disk;
  for (int k = 1; k <= 40; ++k) {
    const std::vector<double> got = file(k);
    ASSERT_EQ(got.size(), held[k].size()) << "bucket " << k;
    EXPECT_TRUE(got.empty() || std::memcmp(got.data(), held[k].data(), got.size() * sizeof(double)) == 0)
        << "bucket " << k;
  }
  EXPECT_FALSE(held[2].empty());
  EXPECT_FALSE(held[23].empty());
  // The energy lines, every digit.
  auto energies = [](const std::string& Log) {
    std::string out;
    for (std::size_t p = Log.find("E2"); p != std::string::npos; p = Log.find("E2", Log.find('\n', p))) {
      const std::size_t b = Log.rfind('\n', p) + 1;
      out += Log.substr(b, Log.find('\n', p) - b) + "\n";
    }
    return out;
  };
  EXPECT_NE(energies(mem).find("EUMP2"), std::string::npos) << mem;
  EXPECT_EQ(energies(mem), energies(disk));
}

// The spin projection of the unrestricted reference from the published
// formulas: with the alpha-beta overlaps <p|q> of the orbitals, the double
// excitations I->A (alpha), j->b (beta) of first-order coefficients
// a = <Ij|Ab> / (e_I + e_j - e_A - e_b) have <Psi|S**2|0> = -<A|j><I|b>;
//   <S**2>_1 = <S**2>_0 + 2 sum a <Psi|S**2|0>,
//   dE(PUHF) = sum <0|H|Psi><Psi|S**2|0> / (<S**2>_0 - (s+1)(s+2)),
//   E(PMP2) = E(UMP2) + dE(PUHF) (1 - <Phi1|S**2|0> (<S**2>_0 - (s+1)(s+2))
//             / (<S**4>_0 - <S**2>_0**2)), <Phi1|S**2|0> = sum a <Psi|S**2|0>.
TEST_F(Mp2Fix, SpinProjectionOfTheUnrestrictedReference) {
  setup("nh2");
  const std::string log = run(false);
  std::vector<double> e501(47);
  xread(IRwEn, e501.data(), 47);
  const int noa = Mol.NAE, nob = Mol.NBE;
  auto ovl = [&](int p, int q) {  // <p alpha|q beta>
    double v = 0;
    for (int m = 0; m < n; ++m)
      for (int l = 0; l < n; ++l) v += ref.ca[long(p - 1) * n + m] * s[long(m) * n + l] * ref.cb[long(q - 1) * n + l];
    return v;
  };
  double phi1 = 0, num = 0;
  for (int i = 1; i <= noa; ++i)
    for (int j = 1; j <= nob; ++j)
      for (int a = noa + 1; a <= n; ++a)
        for (int b = nob + 1; b <= n; ++b) {
          const double h = ints(0, 1, i, a, j, b);  // <Ij|Ab>
          const double coef = h / (eps(0, i) + eps(1, j) - eps(0, a) - eps(1, b));
          const double s2 = -ovl(a, j) * ovl(i, b);
          phi1 += coef * s2;
          num += h * s2;
        }
  const double s0 = e501[43], s4 = e501[28], sq = 0.5 * (noa - nob), p = (sq + 1) * (sq + 2);
  const double dpuhf = num / (s0 - p);
  const double eump2 = value(log, "EUMP2=");
  const double epmp2 = eump2 + dpuhf * (1 - phi1 * (s0 - p) / (s4 - s0 * s0));
  EXPECT_NEAR(value(log, "(S**2,1)="), s0 + 2 * phi1, 1e-5) << log;
  EXPECT_NEAR(e501[44], s0 + 2 * phi1, 1e-12);
  EXPECT_NEAR(e501[14], dpuhf, 1e-12);
  EXPECT_NEAR(e501[15], ref.escf + dpuhf, 1e-10);
  EXPECT_NEAR(e501[18], epmp2, 1e-9);
  EXPECT_NEAR(value(log, "E(PMP2)="), epmp2, 1e-9) << log;
  EXPECT_NEAR(e501[32], ref.emp2, 1e-9);
  EXPECT_GT(std::abs(dpuhf), 1e-4);
}

// The MP2 density (density 8): its correction is traceless over the
// overlap, its dipole moment is the field derivative of Psi4's MP2 energy,
// and a closed shell gives the same density treated as two equal spins.
TEST_F(Mp2Fix, DensityDipoleAgainstFiniteFieldMP2Energies) {
  std::vector<double> closed;
  for (const char* name : {"water", "nh2", "water-as-two-spins"}) {
    SCOPED_TRACE(name);
    const bool two = std::string(name) == "water-as-two-spins";
    setup(two ? "water" : name, two);
    run(true);
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<real8> p((open ? 2 : 1) * ntt);
    ASSERT_TRUE(denget(IRwGDn, 8, wlen(p.size()), p.data()));
    std::vector<double> pt(p.begin(), p.begin() + ntt);
    if (open)
      for (long k = 0; k < ntt; ++k) pt[k] += p[ntt + k];
    // Electron count (the SCF part) and the traceless correction.
    double tr = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        tr += pt[i >= j ? long(i) * (i + 1) / 2 + j : long(j) * (j + 1) / 2 + i] * s[long(i) * n + j];
    EXPECT_NEAR(tr, Mol.NAE + Mol.NBE, 1e-10);
    // mu_z = sum Z z - tr(P z).
    std::vector<double> d(3 * ntt);
    intdip(1, 1, d.data());
    double mu = 0;
    for (int a = 0; a < 3; ++a) mu += Mol.AtmChg[a] * Mol.C[a][2];
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j)
        mu -= (i == j ? 1.0 : 2.0) * pt[long(i) * (i + 1) / 2 + j] * d[2 * ntt + long(i) * (i + 1) / 2 + j];
    EXPECT_NEAR(mu, (ref.ep - ref.em) / 2e-4, 1e-5);
    if (!two && !open) closed = pt;
    if (two) {
      double dmax = 0;
      for (long k = 0; k < ntt; ++k) dmax = std::max(dmax, std::abs(pt[k] - closed[k]));
      EXPECT_LT(dmax, 1e-10);
    }
    for (int k = 1; k <= 40; ++k) fileio(5, k, 0, nullptr, 0);
    fileio(5, IRwGDn, 0, nullptr, 0);
  }
}

// exchn3's split of the alpha occupied orbitals: contiguous runs, at most
// one process an orbital (more processes than orbitals), one for none.
TEST(Ex3Split, ContiguousRunsAtMostOneProcessAnOrbital) {
  struct Case {
    int4 noa;
    int np;
    std::vector<int4> want;
  };
  const Case cases[] = {{5, 1, {0, 5}},       {5, 2, {0, 2, 5}},    {7, 3, {0, 2, 4, 7}}, {5, 8, {0, 1, 2, 3, 4, 5}},
                        {1, 4, {0, 1}},       {0, 3, {0, 0}},       {4, 0, {0, 4}},       {31, 4, {0, 7, 15, 23, 31}}};
  for (const Case& c : cases) EXPECT_EQ(ex3split(c.noa, c.np), c.want) << c.noa << " orbitals, " << c.np << " processes";
}

// The mixed-spin pair sums on 1 to 8 processes (the alpha occupied orbitals
// split among them; a work area of a few words makes every process read
// its rows in many pieces), from the file or from memory: the sums against
// the ones formed here from the integrals, the unrestricted spin sums too;
// the amplitudes (those below the cut-off written as 0) and the sums the
// same bits on every process count.
TEST_F(Mp2Fix, MixedSpinSumsAreTheSameBitsOnAnyProcessCount) {
  const int4 noa = 5, nva = 4, nob = 3, nvb = 6, na = noa + nva;
  const wlen len = wlen(noa) * nva * nob * nvb, lsab = wlen(na) * na;
  const int in = 60, amp = 61, fsab = 62;
  std::vector<real8> v(len), sab(lsab), e(2 * na);
  for (wlen k = 0; k < len; ++k) v[k] = std::sin(0.37 * k + 0.1) * 0.05;
  v[7] = 3.0e-13;  // its amplitude is below the cut-off: written as 0
  for (wlen k = 0; k < lsab; ++k) sab[k] = std::cos(0.11 * k) * 0.9;
  for (int4 p = 0; p < na; ++p) {
    e[p] = p < noa ? -1.5 + 0.2 * p : 0.3 + 0.25 * (p - noa);
    e[na + p] = p < nob ? -1.4 + 0.3 * p : 0.2 + 0.15 * (p - nob);
  }
  fileio(1, -in, len, v.data(), 0);
  fileio(1, -fsab, lsab, sab.data(), 0);
  // The sums formed here, term by term in one order.
  MP2Sum ref;
  long double spin = 0;
  wlen k = 0;
  for (int4 i = 0; i < noa; ++i)
    for (int4 j = 0; j < nob; ++j)
      for (int4 a = 0; a < nva; ++a)
        for (int4 b = 0; b < nvb; ++b, ++k) {
          const real8 d = e[noa + a] + e[na + nob + b] - e[i] - e[na + j];
          const real8 t = v[k] / d, s12 = sab[wlen(nob + b) * na + i] * sab[wlen(j) * na + noa + a];
          ref.Norm += t * t;
          ref.E2 -= v[k] * t;
          spin += s12 * t;
          ref.Proj -= s12 * v[k];
        }
  ref.Spin = real8(2 * spin);
  for (int4 unres : {0, 1}) {
    SCOPED_TRACE(unres);
    MP2Sum one;
    std::vector<real8> amp1;
    struct Run {
      int np;
      wlen work;
      bool mem;  // the values read from memory, not from the file
    };
    for (const Run r : {Run{1, 4096, false}, Run{1, 7, false}, Run{2, 4096, false}, Run{2, 7, false}, Run{3, 11, false},
                        Run{4, 4096, false}, Run{8, 5, false}, Run{1, 4096, true}, Run{1, 7, true}, Run{3, 11, true},
                        Run{4, 4096, true}}) {
      SCOPED_TRACE(testing::Message() << r.np << " processes, " << r.work << " words" << (r.mem ? ", memory" : ""));
      fileio(5, amp, 0, nullptr, 0);
      defbuc(amp, len);
      std::vector<real8> w(r.work + lsab);
      MP2Sum s;
      exchn3(true, r.mem ? 0 : in, amp, e.data(), na, noa, nva, nob, nvb, unres, fsab, lsab, 0, w.data(),
             wlen(w.size()), s, r.np, r.mem ? v.data() : nullptr);
      std::vector<real8> got(len);
      fileio(2, -amp, len, got.data(), 0);
      for (wlen q = 0; q < len; ++q) {
        const int4 i = int4(q / (wlen(nob) * nva * nvb)), j = int4(q / (wlen(nva) * nvb) % nob);
        const int4 a = int4(q / nvb % nva), b = int4(q % nvb);
        const real8 d = e[noa + a] + e[na + nob + b] - e[i] - e[na + j];
        const real8 t = -(v[q] / d);
        ASSERT_EQ(got[q], std::abs(t) < 1e-12 ? 0.0 : t) << q;
      }
      EXPECT_NEAR(s.Norm, ref.Norm, 1e-14 * std::abs(ref.Norm));
      EXPECT_NEAR(s.E2, ref.E2, 1e-14 * std::abs(ref.E2));
      EXPECT_NEAR(s.Spin, unres ? ref.Spin : 0.0, 1e-13);
      EXPECT_NEAR(s.Proj, unres ? ref.Proj : 0.0, 1e-13);
      if (r.np == 1 && r.work == 4096) {
        one = s;
        amp1 = got;
        continue;
      }
      EXPECT_EQ(got, amp1);
      EXPECT_EQ(s.Norm, one.Norm);
      EXPECT_EQ(s.E2, one.E2);
      EXPECT_EQ(s.Spin, one.Spin);
      EXPECT_EQ(s.Proj, one.Proj);
    }
  }
  for (int f : {in, amp, fsab}) fileio(5, f, 0, nullptr, 0);
}

}  // namespace
}  // namespace mrv
