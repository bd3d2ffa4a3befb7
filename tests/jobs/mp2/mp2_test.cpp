// MP2 jobs through links 802 and 901 against Psi4 1.3.2 (mp2_type conv,
// scf_type pk, puream false, e_convergence 1e-12, d_convergence 1e-11),
// the geometries of mp2wat.com (bohr), 6-31G* with Cartesian d:
//   water RHF      SCF -76.0104810782  MP2 total -76.1990299830  correlation -0.1885489048
//   water RHF, frozen core (freeze_core true)  total -76.1966284402  correlation -0.1861473620
//   NH2 UHF        SCF -55.5501590855  MP2 total -55.6830677801  correlation -0.1329086946
// and water UHF-MP2 (reference uhf, ump2wat_psi4.py): the water RHF numbers.
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

class Mp2Job : public JobDir {};

// The values after Key in the log, in order (D exponents read).
std::vector<double> values(const std::string& Log, const std::string& Key) {
  std::vector<double> v;
  for (std::size_t p = 0; (p = Log.find(Key, p)) != std::string::npos; p += Key.size()) {
    std::string t = Log.substr(p + Key.size(), 30);
    for (char& c : t)
      if (c == 'D') c = 'E';
    v.push_back(std::strtod(t.c_str(), nullptr));
  }
  return v;
}

TEST_F(Mp2Job, EnergiesOfPsi4) {
  const std::string log = job("mp2wat", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  ASSERT_EQ(scf.size(), 3u) << log;
  ASSERT_EQ(e.size(), 3u) << log;
  const double total[3] = {-76.1990299830, -76.1966284402, -55.6830677801};
  const double corr[3] = {-0.1885489048, -0.1861473620, -0.1329086946};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e[k], total[k], 1e-9) << k;
    EXPECT_NEAR(e[k] - scf[k].e, corr[k], 1e-9) << k;
  }
  EXPECT_NEAR(scf[2].e, -55.5501590855, 1e-9);
  EXPECT_EQ(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  // The spin projection of the unrestricted reference (its values are
  // checked against the formulas in links/antisym/doubar_test.cpp).
  EXPECT_EQ(count(log, " (S**2,0)="), 1) << log;
  EXPECT_EQ(count(log, " E(PUHF)="), 1) << log;
}

// The UHF of a closed shell (UMP2, UMP2=FC, UHF beside MP2): its orbital
// window holds two sets of orbitals, which links 802 and 901 take as an
// unrestricted reference (the switches are those of a closed shell), and
// the energies are the RMP2 ones (Psi4 1.3.2's UHF-MP2 of ump2wat_psi4.py,
// equal to those of mp2wat_psi4.py above).  A singlet's spin expectation
// values are 0, and its spin projection changes no energy.
TEST_F(Mp2Job, UHFOfAClosedShellGivesTheRMP2Energies) {
  const std::string log = job("ump2wat", 0);
  EXPECT_EQ(count(log, Normal), 3) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(UHF)"), 3) << log;
  EXPECT_EQ(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2="), s0 = values(log, "(S**2,0)="), s1 = values(log, "(S**2,1)="),
                            epuhf = values(log, "E(PUHF)="), epmp2 = values(log, "E(PMP2)=");
  ASSERT_EQ(scf.size(), 3u) << log;
  ASSERT_EQ(e.size(), 3u) << log;
  ASSERT_EQ(s0.size(), 3u) << log;
  ASSERT_EQ(s1.size(), 3u) << log;
  ASSERT_EQ(epuhf.size(), 3u) << log;
  ASSERT_EQ(epmp2.size(), 3u) << log;
  const double total[3] = {-76.1990299830, -76.1966284402, -76.1990299830};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(scf[k].e, -76.0104810782, 1e-9);
    EXPECT_NEAR(e[k], total[k], 1e-9);
    EXPECT_NEAR(s0[k], 0.0, 1e-9);
    EXPECT_NEAR(s1[k], 0.0, 1e-9);
    EXPECT_NEAR(epuhf[k], scf[k].e, 1e-9);
    EXPECT_NEAR(epmp2[k], e[k], 1e-9);
  }
}

// The MP2 density as docs/mp2.md asks for it, MP2 IOp(901/30=10): the
// route raises link 802's transformation to the integrals the density
// needs.  Its dipole moment, sum Z z - tr(P z) over density 8 of the
// generalized-density directory (603) and the dipole integrals (518, kept
// by IOp(302/44=1)), read from the job's read-write file, is the field
// derivative of the MP2 energy: Psi4 1.3.2's MP2 energies (6-31G, mp2_type
// conv, scf_type pk) in fields of +-1.0D-4 a.u. along z
// (links/antisym/testdata/mp2ref.py; the same molecules in bohr).  A
// stand-in for l901.exe runs the real link with the keep flag of the
// read-write file (the seventh word of its command line) set, and notes
// the file's name.
TEST_F(Mp2Job, DensityRouteDipoleAgainstFiniteFieldEnergies) {
  const fs::path wrap = top / "wrap", name = top / "rwfname";
  fs::create_directory(wrap);
  spill(wrap / "l901.exe", "#!/bin/sh\necho \"$6\" > '" + name.string() +
                               "'\na1=$1 a2=$2 a3=$3 a4=$4 a5=$5 a6=$6\nshift 7\nexec '" + BinDir +
                               "/l901.exe' \"$a1\" \"$a2\" \"$a3\" \"$a4\" \"$a5\" \"$a6\" 1 \"$@\"\n");
  fs::permissions(wrap / "l901.exe", fs::perms::owner_all);
  const std::vector<std::string> env{"MORVA_EXEDIR=" + wrap.string() + ":" + BinDir + ":" + TestLinkDir};
  const struct {
    const char* name;
    double emp2, ep, em;
    int z[3];
    double zc[3];
    bool open;
  } cases[] = {
      {"mp2denw", -76.112718604783, -76.112818894525, -76.112618361369, {8, 1, 1}, {0.222593, -0.890370, -0.890370}, false},
      {"mp2denn", -55.609264992935, -55.609358067896, -55.609171967086, {7, 1, 1}, {0.2, -0.8, -0.8}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input(std::string(c.name) + ".com");
    const Result r = run({Morvane, c.name}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(count(log, Normal), 1) << log;
    const std::vector<double> e = values(log, "EUMP2=");
    ASSERT_EQ(e.size(), 1u) << log;
    EXPECT_NEAR(e[0], c.emp2, 1e-9);
    std::string rwf = slurp(name);
    while (!rwf.empty() && (rwf.back() == '\n' || rwf.back() == ' ')) rwf.pop_back();
    const std::string img = slurp(fs::path(rwf).is_absolute() ? fs::path(rwf) : work / rwf);
    const long nb = 13, ntt = nb * (nb + 1) / 2;
    // 603: the pair (count, -1), the pair (code 8, length), the density.
    const std::size_t gd = recoff(img, 603);
    std::int32_t head[4];
    std::memcpy(head, img.data() + gd, sizeof head);
    const std::int32_t len = c.open ? 2 * ntt : ntt;
    EXPECT_TRUE((head[2] == 8 && head[3] == len) || (head[3] == 8 && head[2] == len)) << head[2] << " " << head[3];
    std::vector<double> p(len), dip(3 * ntt);
    std::memcpy(p.data(), img.data() + gd + 16, 8 * p.size());
    std::memcpy(dip.data(), img.data() + recoff(img, 518), 8 * dip.size());
    double mu = 0.0;
    for (int a = 0; a < 3; ++a) mu += c.z[a] * c.zc[a];
    for (long i = 0, k = 0; i < nb; ++i)
      for (long j = 0; j <= i; ++j, ++k) {
        const double pt = p[k] + (c.open ? p[ntt + k] : 0.0);
        mu -= (i == j ? 1.0 : 2.0) * pt * dip[2 * ntt + k];
      }
    EXPECT_NEAR(mu, (c.ep - c.em) / 2e-4, 1e-5);
    fs::remove(fs::path(rwf).is_absolute() ? fs::path(rwf) : work / rwf);
  }
}

}  // namespace

// A conventional SCF whose integral file is longer than the two buffers
// keeps the integrals, computed, in memory for its cycles and still writes
// the file for the later links: water 6-311G** (pure d, 52,492 integrals in
// 3 buffers) against the same SCF reading the file in every cycle
// (IOp(502/19=1)), Psi4's RHF, and the MP2 energy from that file (the
// SCF-only steps keep every integral on the file, IOp(502/17=20), which
// would otherwise hold their skeleton under C2v, docs/symmetry.md; Psi4
// 1.3.2, the geometry of the job in bohr, puream true, scf_type pk,
// mp2_type conv, no frozen core: -76.28279345740921).
TEST_F(Mp2Job, ConventionalSCFInMemoryWritesTheFileForTheTransformation) {
  const std::string log = job("scfconvmem", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  EXPECT_EQ(count(log, " Two-electron integrals stored:       52492 integrals in       3 buffers."), 3) << log;
  EXPECT_EQ(count(log, " Keep R1 integrals in memory in canonical form"), 2) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  ASSERT_EQ(scf.size(), 3u) << log;
  ASSERT_EQ(e.size(), 1u) << log;
  for (const Done& d : scf) EXPECT_NEAR(d.e, mrv::refener("H2O", "6-311G**", "RHF").e, 1e-9);
  EXPECT_NEAR(scf[0].e, scf[1].e, 1e-10);
  EXPECT_NEAR(e[0], -76.28279345740921, 1e-9);
}

// A conventional SCF that keeps its integrals in memory in canonical form
// over Cartesian functions writes the file from them; formaldehyde
// 6-31G* (34 functions) on 1, 2 and 4 processes and with the file computed
// for itself (the SCF reading it in every cycle, IOp(502/19=1)): the same
// integrals on the file, the same energies to every printed digit (link
// 802's orbitals and link 901's pair sums split among the processes too),
// and Psi4's (mp2ch2o_psi4.in: SCF -113.8652781577, MP2 total
// -114.1745813044, correlation -0.3093031467).
TEST_F(Mp2Job, IntegralFileWrittenFromTheSCFsMemory) {
  const std::string log = job("mp2ch2o", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 4) << log;
  EXPECT_EQ(count(log, " Two-electron integrals stored:       67814 integrals in       4 buffers."), 4) << log;
  // Written after the store is made (its line first) in the first three.
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t keep = log.find(" Keep R1 integrals in memory in canonical form", at);
    const std::size_t file = log.find(" Two-electron integrals stored:", at);
    ASSERT_NE(keep, std::string::npos) << k;
    EXPECT_LT(keep, file) << k;
    at = log.find(" Normal termination of Morvane", file);
    ASSERT_NE(at, std::string::npos) << k;
  }
  EXPECT_EQ(log.find(" Keep R1 integrals in memory in canonical form", at), std::string::npos);
  // Link 802 reads the file, in canonical order, into memory on the
  // processes, and splits its batch of 8 occupied orbitals among them.
  EXPECT_EQ(count(log, " Parallel step AOTri (AO integrals into memory): 1 run on 2 processes."), 1) << log;
  EXPECT_EQ(count(log, " Parallel step AOTri (AO integrals into memory): 1 run on 4 processes."), 1) << log;
  EXPECT_EQ(count(log, " Parallel step TrBat (integral transformation): 1 run on 2 processes."), 1) << log;
  EXPECT_EQ(count(log, " Parallel step TrBat (integral transformation): 1 run on 4 processes."), 1) << log;
  // Link 901 splits the mixed-spin pair sums' occupied orbitals too.
  EXPECT_EQ(count(log, " Parallel step Exchn3 (MP2 pair sums): 1 run on 2 processes."), 1) << log;
  EXPECT_EQ(count(log, " Parallel step Exchn3 (MP2 pair sums): 1 run on 4 processes."), 1) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  const std::vector<double> e2 = values(log, "E2=");
  ASSERT_EQ(scf.size(), 4u) << log;
  ASSERT_EQ(e.size(), 4u) << log;
  ASSERT_EQ(e2.size(), 4u) << log;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(e[k], e[0]) << k;
    EXPECT_EQ(e2[k], e2[0]) << k;
    EXPECT_NEAR(scf[k].e, -113.8652781577, 1e-9) << k;
  }
  // (printed to 11 digits)
  EXPECT_NEAR(e[0], -114.1745813044, 6e-9);
  EXPECT_NEAR(e2[0], -0.3093031467, 6e-9);
}

}  // namespace mrvjob
