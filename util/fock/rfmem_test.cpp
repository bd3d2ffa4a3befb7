#include "util/fock/rfmem.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testing/envset.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/base/pgscr.h"
#include "util/fock/prmraf.h"
#include "util/fock/regraf.h"
#include "util/ints/erican.h"

namespace mrv {
namespace {

using namespace intfix;

// Reps builds on the pool from the forms at X (the second form Len words
// after the first) of K's densities: each equals the serial fofmem's (FA,
// FB), and the results are the same bits as those of the first process
// count tried (First, empty before it).
void poolbuilds(int Form, int ISpin, int NSet, const CoreCase& K, const double* X, long Len,
                const std::vector<double>& FA, const std::vector<double>& FB, std::vector<double>& First, int Reps = 1) {
  std::vector<double> GA(K.ntt, 7.0), GB(K.ntt, 7.0);
  for (int rep = 0; rep < Reps; ++rep) {
    ASSERT_TRUE(rfmfock(Form, ISpin, NSet, K.purd, K.purf, K.n, X, X + Len, K.PA.data(), K.PB.data(), GA.data(),
                        GB.data()));
    EXPECT_LT(maxdiff(GA, FA), 1e-12);
    EXPECT_LT(maxdiff(GB, FB), 1e-12);
  }
  GA.insert(GA.end(), GB.begin(), GB.end());
  if (First.empty()) First = GA;
  EXPECT_EQ(GA, First);
}

// The forms made on 1 to 8 processes are those of the serial fill and
// regraf, bit for bit; the Fock matrices from them equal the serial
// fofmem's, and are the same bits on every process count: water and the
// NH2 doublet (6-31G*, Cartesian d), both forms, closed and open shell.
TEST_F(IntFix, InMemoryFormsAndBuildsOnSeveralProcesses) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  for (const auto& c : cases) {
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    for (int form : {-2, 2}) {
      SCOPED_TRACE(std::string(c.mol->name) + " form " + std::to_string(form));
      const auto [r1, r2, FA, FB] = rafref(form, c.ispin, c.nset, k);
      const long len = rflen(form, n6);
      std::vector<double> first;
      for (int np : {1, 2, 3, 8}) {
        SCOPED_TRACE("processes " + std::to_string(np));
        Shared sh(2 * len + 1024);
        ASSERT_NE(sh.x, nullptr);
        std::fill(sh.x, sh.x + 2 * len + 1024, 7.0);  // written over, never read; the words after the forms kept
        rfmmake(np, purd, purf, 0.0, form, 2, sh.x, sh.x + len);
        EXPECT_EQ(std::memcmp(sh.x, r1.data(), sizeof(double) * len), 0);
        EXPECT_EQ(std::memcmp(sh.x + len, r2.data(), sizeof(double) * len), 0);
        poolbuilds(form, c.ispin, c.nset, k, sh.x, len, FA, FB, first);
        std::vector<double> GA(ntt), GB(ntt);
        // Other forms than those made: the caller builds.
        EXPECT_FALSE(rfmfock(-form, c.ispin, c.nset, purd, purf, n, sh.x, sh.x + len, PA.data(), PB.data(),
                             GA.data(), GB.data()));
        // The integrals given up: the processes' rows go back to the system,
        // and nothing beside them changes.
        rfmend(true);
        EXPECT_FALSE(rfmfock(form, c.ispin, c.nset, purd, purf, n, sh.x, sh.x + len, PA.data(), PB.data(), GA.data(),
                             GB.data()));
        EXPECT_TRUE(std::all_of(sh.x + 2 * len, sh.x + 2 * len + 1024, [](double v) { return v == 7.0; }));
        std::fill(sh.x, sh.x + 2 * len, 1.0);  // still working memory
        EXPECT_EQ(sh.x[len], 1.0);
      }
    }
  }
}

// The N words at X are shared working memory: a forked child's writes to
// them reach this process.
void sharedagain(double* X, long N) {
  std::fill(X, X + N, 1.0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (long i = 0; i < N; i += 256) X[i] = 2.0;
    ::_exit(0);
  }
  ASSERT_GT(pid, 0);
  ::waitpid(pid, nullptr, 0);
  long seen = 0;
  for (long i = 0; i < N; i += 256) seen += X[i] == 2.0;
  EXPECT_EQ(seen, (N + 255) / 256);
}

// The integrals themselves as the direct builder computes them, in the
// canonical order of the store.
std::vector<double> rawref(const CoreCase& K) {
  std::vector<double> r(rflen(-2, K.n6), 0.0);
  fofdir(600, 0, 1, K.purd, K.purf, K.n, nullptr, nullptr, 0.0, 1.0, r.data(), nullptr);
  return r;
}

// Rows kept apart (each process's in memory of its own, what another
// process filled of them gathered after the fill): the Fock matrices are
// the serial fofmem's and the same bits on every process count, and when
// the integrals are given up the parent's rows are shared working memory
// again, the words beside the forms untouched.  With Raw the integrals are
// also handed over (the conventional SCF writes its integral file from
// them): every row once, bit for bit the serial integrals, before the
// forms are made.
void keptapart(const CoreCase& K, int ISpin, int NSet, bool Raw) {
  const auto& [purd, purf, n, n6, ntt, PA, PB] = K;
  const auto [r1, r2, FA, FB] = rafref(-2, ISpin, NSet, K);
  const std::vector<double> raw = Raw ? rawref(K) : std::vector<double>{};
  const long len = rflen(-2, n6);
  std::vector<double> first;
  for (int np : {1, 2, 3, 8}) {
    SCOPED_TRACE("processes " + std::to_string(np));
    Shared sh(2 * len + 1024);
    ASSERT_NE(sh.x, nullptr);
    std::fill(sh.x, sh.x + 2 * len + 1024, 7.0);
    // The integrals handed over as the integral file is written from them:
    // row by row in this process on one, each process its own rows on
    // several (each copies them into Got at their place); the processes'
    // rows tile the store in their order.
    const long tt = long(n6) * (n6 + 1) / 2, ne = tt * (tt + 1) / 2;
    const auto elem0 = [](long C) { return C * (C + 1) / 2 * (C * (C + 1) / 2 + 1) / 2; };
    Shared got(ne);
    ASSERT_NE(got.x, nullptr);
    std::fill(got.x, got.x + ne, 7.0);
    int calls = 0;
    RfmRaw hand;
    hand.Rows = [&](const RfmRow& Row) {
      ++calls;
      for (long ij = 1, e = 0; ij <= tt; e += ij, ++ij) std::memcpy(got.x + e, Row(e, ij), sizeof(double) * ij);
    };
    hand.Count = [&](int C0, int C1, const real8*) { return elem0(C1) - elem0(C0); };
    hand.Plan = [&](long Total, real8* Plan) {
      ++calls;
      EXPECT_EQ(Total, ne);
      Plan[0] = 0.5;
    };
    hand.Put = [&](int C0, int C1, const real8* R, long Before, long Mine, const real8* Plan, real8* Out) {
      Out[0] = C0, Out[1] = C1;
      if (Plan[0] == 0.5 && Before == elem0(C0) && Mine == elem0(C1) - elem0(C0))
        std::memcpy(got.x + Before, R + Before, sizeof(double) * Mine);
    };
    hand.End = [&](const std::vector<long>& Before, const std::vector<long>& Mine,
                   const std::vector<const real8*>& Out) {
      ASSERT_EQ(Out.size(), std::size_t(np));
      for (int p = 0; p < np; ++p) {
        EXPECT_EQ(Out[p][0], p == 0 ? 0.0 : Out[p - 1][1]);
        EXPECT_EQ(Before[p], elem0(long(Out[p][0])));
        EXPECT_EQ(Mine[p], elem0(long(Out[p][1])) - Before[p]);
      }
      EXPECT_EQ(Out[np - 1][1], n6);
    };
    hand.NPlan = 1;
    hand.NOut = 2;
    rfmmake(np, purd, purf, 0.0, -2, 2, sh.x, sh.x + len, 1.0, Raw ? &hand : nullptr, true);
    EXPECT_EQ(calls, Raw ? 1 : 0);
    if (Raw) EXPECT_EQ(std::memcmp(got.x, raw.data(), sizeof(double) * ne), 0);
    poolbuilds(-2, ISpin, NSet, K, sh.x, len, FA, FB, first, 2);  // the rows are read again in every build
    rfmend(true);
    EXPECT_TRUE(std::all_of(sh.x + 2 * len, sh.x + 2 * len + 1024, [](double v) { return v == 7.0; }));
    sharedagain(sh.x, 2 * len);
  }
}

TEST_F(IntFix, InMemoryBuildsFromRowsKeptApart) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mol->name);
    keptapart(corecase(*c.mol, "6-31G*", -1), c.ispin, c.nset, false);
  }
}

// The builds from the store that Make(np, X) makes on np = 1 to 3
// processes in shared memory (two forms of Len words at X, filled with 7s
// first), two each: they equal the serial FA and FB and are the same bits
// on every count.  Look(np, X) sees the store before the integrals are
// given up; the 1024 words after the forms are never written.
void storebuilds(const CoreCase& K, int ISpin, int NSet, long Len, const std::vector<double>& FA,
                 const std::vector<double>& FB, const std::function<void(int, double*)>& Make,
                 const std::function<void(int, const double*)>& Look = nullptr) {
  std::vector<double> first;
  for (int np : {1, 2, 3}) {
    SCOPED_TRACE("processes " + std::to_string(np));
    Shared sh(2 * Len + 1024);
    ASSERT_NE(sh.x, nullptr);
    std::fill(sh.x, sh.x + 2 * Len + 1024, 7.0);
    Make(np, sh.x);
    poolbuilds(-2, ISpin, NSet, K, sh.x, Len, FA, FB, first, 2);
    if (Look) Look(np, sh.x);
    rfmend(true);
    EXPECT_TRUE(std::all_of(sh.x + 2 * Len, sh.x + 2 * Len + 1024, [](double v) { return v == 7.0; }));
  }
}

// The store over the functions (Pure: pure d and f of cc-pVTZ, f shells
// from libint2 beside the suite's kernel) against the forms over the
// Cartesian components: the Fock matrices from it equal the serial
// fofmem's over the components (their J and K taken across to the
// functions) for water's closed shell and the NH2 doublet, rows shared or
// kept apart, and are the same bits on every process count.  The store
// holds rflen over the functions, and the words after it are not written.
TEST_F(IntFix, InMemoryStoreOverTheFunctions) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  for (const auto& c : cases) {
    const CoreCase k = corecase(*c.mol, "cc-pVTZ", 0);
    ASSERT_LT(k.n, k.n6);
    const auto [r1, r2, FA, FB] = rafref(-2, c.ispin, c.nset, k);
    const long len = rflen(-2, k.n);
    for (bool apart : {false, true}) {
      SCOPED_TRACE(std::string(c.mol->name) + (apart ? " rows apart" : " rows shared"));
      storebuilds(k, c.ispin, c.nset, len, FA, FB, [&](int NP, double* X) {
        rfmmake(NP, k.purd, k.purf, 0.0, -2, 2, X, X + len, 1.0, nullptr, apart, true);
      });
    }
  }
}

// The skeleton under water's two-fold axis (and NH2's, both forms, open
// shell): the rows of the units that hold nothing in it (eriliv, the first
// hydrogen's) are left out of the store, which holds rfmslen words a form.
// On one process the store is the live rows of the skeleton's forms made
// whole, in order, bit for bit, and the words after it are not written; on
// every process count the Fock matrices (their average over the operations
// taken as the identity here) equal the serial fofmem's from the skeleton stored whole, its
// empty rows as zeros, the same bits each time.
TEST_F(IntFix, SkeletonStoreHoldsTheRowsThatHoldSomething) {
  struct {
    const Mol3* mol;
    int ispin;
  } cases[] = {{&H2O, 0}, {&NH2, 1}};
  const double ops[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, 0, 0, 0, -1, 0, 0, 0, 1}, cen[3] = {0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mol->name);
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    SkelSym sym;
    sym.Fill = erisym(purd, purf, 2, ops, cen, 1.0e-8);
    ASSERT_EQ(sym.Fill.NOp, 2);
    sym.Inv = [](const double*, const double*) { return true; };
    // The density's mean over the operations and the average taken back
    // as they stand (the operations' matrices as the identity), so that
    // the builds are the skeleton's own.
    sym.Img = [ntt](int, bool, const double* P, double* Q) { std::copy(P, P + ntt, Q); };
    const std::vector<char> live = eriliv(sym.Fill);
    const std::vector<int> off = ericof(purd, purf);
    const long len = rflen(-2, n6), slen = rfmslen(purd, purf, false, sym.Fill);
    RafRef ref;
    ref.r1.assign(len, 0.0), ref.r2.assign(len, 0.0);
    for (int g = 0; g < ericnu(purd, purf); ++g) ericun(purd, purf, 0.0, ref.r1.data(), g, 0, nullptr, 0, false, &sym.Fill);
    regraf(-2, 2, n6, ref.r1.data(), ref.r2.data());
    ref.FA.resize(ntt), ref.FB.resize(ntt);
    fofmem(-2, c.ispin, 2, purd, purf, n, ref.r1.data(), ref.r2.data(), PA.data(), PB.data(), ref.FA.data(),
           ref.FB.data());
    // The live rows of the whole forms, in order.
    std::vector<double> want;
    for (const std::vector<double>* r : {&ref.r1, &ref.r2})
      for (std::size_t g = 0; g < live.size(); ++g)
        if (live[g]) want.insert(want.end(), r->begin() + rflen(-2, off[g]), r->begin() + rflen(-2, off[g + 1]));
    EXPECT_LT(slen, len);
    ASSERT_EQ(long(want.size()), 2 * slen);
    storebuilds(
        k, c.ispin, 2, slen, ref.FA, ref.FB,
        [&](int NP, double* X) { rfmmake(NP, purd, purf, 0.0, -2, 2, X, X + slen, 1.0, nullptr, true, false, &sym); },
        [&](int NP, const double* X) {
          // Rows apart are seen by their own processes alone: the store is
          // read here on one process.
          if (NP == 1) EXPECT_EQ(std::memcmp(X, want.data(), sizeof(double) * want.size()), 0);
        });
  }
}

// Pages of [P, P + Len) that hold memory of their own: present and mapped
// by this process alone (/proc/self/pagemap), which the system's page of
// zeros, mapped where a page is only read, is not.  -1 where the map
// cannot be read.
long ownpages(const void* P, std::size_t Len) {
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const int fd = ::open("/proc/self/pagemap", O_RDONLY);
  if (fd < 0) return -1;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(P) / pg, b = (reinterpret_cast<std::uintptr_t>(P) + Len + pg - 1) / pg;
  std::vector<std::uint64_t> e(b - a);
  const ssize_t want = static_cast<ssize_t>(e.size() * sizeof(std::uint64_t));
  const bool ok = ::pread(fd, e.data(), want, static_cast<off_t>(a * sizeof(std::uint64_t))) == want;
  ::close(fd);
  if (!ok) return -1;
  return std::count_if(e.begin(), e.end(), [](std::uint64_t x) { return (x >> 63 & 1) && (x >> 56 & 1); });
}

// Ethylene 6-31G* (Cartesian d) under D2h, closed shell: the skeleton's
// NForm forms made on one process by rfmmake, with MORVA_ZEROPAGE at Road
// (1: the store left to read as zeros and written where it holds
// something, 0: made present and written whole), in a private mapping
// that holds other words (7.0) and is asked for huge pages as the working
// memory is.  The store starts inside a page, with words before and after
// it.  Want: the live rows of the whole forms, in order; Own: of the
// Pages whole pages inside the store, those that hold memory of their own
// (-1: not known), and Full those that hold something but zeros.
struct SkelRun {
  std::vector<double> got, want;
  double before = 0, after = 0;
  long own = -1, full = 0, pages = 0;
};
SkelRun skelrun(const char* Road, int NForm) {
  const EnvSet road("MORVA_ZEROPAGE", Road);
  atoms({{6, {0, 0, 1.2652}},
         {6, {0, 0, -1.2652}},
         {1, {0, 1.7554, 2.3283}},
         {1, {0, -1.7554, 2.3283}},
         {1, {0, 1.7554, -2.3283}},
         {1, {0, -1.7554, -2.3283}}});
  int purd = 0, purf = 0, n = 0;
  basisset("6-31G*", -1, -1, purd, purf, n);
  const int n6 = getnb6();
  // D2h: the eight sign changes of the axes.
  std::vector<double> ops;
  for (int op = 0; op < 8; ++op)
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) ops.push_back(r != c ? 0.0 : (op >> r & 1) ? -1.0 : 1.0);
  const double cen[3] = {0, 0, 0};
  SkelSym sym;
  sym.Fill = erisym(purd, purf, 8, ops.data(), cen, 1.0e-8);
  sym.Inv = [](const double*, const double*) { return true; };
  sym.Img = [](int, bool, const double*, double*) {};
  SkelRun run;
  if (sym.Fill.NOp != 8) {
    ADD_FAILURE() << "D2h not found: " << sym.Fill.NOp << " operations";
    return run;
  }
  const std::vector<char> live = eriliv(sym.Fill);
  const std::vector<int> off = ericof(purd, purf);
  const long len = rflen(-2, n6), slen = rfmslen(purd, purf, false, sym.Fill);
  std::vector<double> r1(len, 0.0), r2(len, 0.0);
  for (int g = 0; g < ericnu(purd, purf); ++g) ericun(purd, purf, 0.0, r1.data(), g, 0, nullptr, 0, false, &sym.Fill);
  regraf(-2, NForm, n6, r1.data(), r2.data());
  for (const std::vector<double>* r : {&r1, NForm == 2 ? &r2 : nullptr})
    if (r != nullptr)
      for (std::size_t g = 0; g < live.size(); ++g)
        if (live[g]) run.want.insert(run.want.end(), r->begin() + rflen(-2, off[g]), r->begin() + rflen(-2, off[g + 1]));
  const long words = NForm * slen;
  const long pw = ::sysconf(_SC_PAGESIZE) / static_cast<long>(sizeof(double));
  const std::size_t bytes = static_cast<std::size_t>(words + 2 * pw) * sizeof(double);
  void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) {
    ADD_FAILURE() << "no mapping of " << bytes << " bytes";
    return run;
  }
  ::madvise(m, bytes, MADV_HUGEPAGE);
  auto* x = static_cast<double*>(m) + 3;
  std::fill(x - 3, x + words + 2 * pw - 3, 7.0);
  rfmmake(1, purd, purf, 0.0, -2, NForm, x, x + slen, 1.0, nullptr, true, false, &sym);
  run.got.assign(x, x + words);
  run.before = x[-1];
  run.after = x[words];
  for (long p = pw; p + pw <= words + 3; p += pw, ++run.pages)
    run.full += std::any_of(x - 3 + p, x - 3 + p + pw, [](double v) { return v != 0.0; });
  run.own = ownpages(static_cast<double*>(m) + pw, static_cast<std::size_t>(run.pages * pw) * sizeof(double));
  rfmend(true);
  ::munmap(m, bytes);
  return run;
}

// On one process the skeleton's store is the live rows of its forms, bit
// for bit, the words before and after it untouched, on either road the
// system's kind may take (left to read as zeros and written sparsely, or
// written whole), with one form and with two.
TEST_F(IntFix, SkeletonStoreOnOneProcessIsTheSameOnEitherRoad) {
  for (const char* road : {"1", "0"})
    for (int nform : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "MORVA_ZEROPAGE=" << road << ", " << nform << " forms");
      const SkelRun r = skelrun(road, nform);
      ASSERT_EQ(r.got.size(), r.want.size());
      EXPECT_EQ(std::memcmp(r.got.data(), r.want.data(), sizeof(double) * r.want.size()), 0);
      EXPECT_EQ(r.before, 7.0);
      EXPECT_EQ(r.after, 7.0);
    }
}

// Where the system gives each page read a page of its own, the store is
// made present and written whole: every page inside it is the process's
// own once rfmmake returns, none left for the products' reads to make.
TEST_F(IntFix, SkeletonStoreWrittenWholeHoldsEveryPage) {
  const SkelRun r = skelrun("0", 1);
  if (r.own < 0) GTEST_SKIP() << "/proc/self/pagemap cannot be read here";
  EXPECT_EQ(r.own, r.pages);
}

// Left to read as zeros, the store's pages that hold only zeros take no
// memory where the system maps its page of zeros on a read: every page
// the store holds something on is the process's own, and fewer pages are
// in all.  With the process's huge pages turned off (a store of 2 MB has
// no whole huge page to leave out).
TEST_F(IntFix, SkeletonStoreLeftToReadAsZerosLeavesItsEmptyPagesOut) {
  if (pgzprobe() != 1)
    GTEST_SKIP() << "a read of an untouched page here "
                 << (pgzprobe() == 0 ? "gets a page of its own, not the system's page of zeros"
                                     : "maps what the probe cannot tell")
                 << ": no empty page can be left out";
  struct NoHuge {
    bool on = ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0;
    ~NoHuge() {
      if (on) ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    }
  } nohuge;
  if (!nohuge.on) GTEST_SKIP() << "the process's huge pages cannot be turned off here (PR_SET_THP_DISABLE)";
  const SkelRun r = skelrun("1", 1);
  if (r.own < 0) GTEST_SKIP() << "/proc/self/pagemap cannot be read here";
  EXPECT_GE(r.own, r.full);
  EXPECT_LT(r.own, r.pages);
}

// Makes process_vm_readv fail with EPERM in this process and its
// children; false where the system does not take the filter.
bool denyreads() {
  sock_filter f[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_process_vm_readv, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog prog{static_cast<unsigned short>(sizeof(f) / sizeof(f[0])), f};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

TEST_F(IntFix, InMemoryIntegralsHandedOverFromRowsKeptApart) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  bool filtered = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mol->name);
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    keptapart(k, c.ispin, c.nset, true);
    // The same where the system refuses the reads of memory through the
    // kernel (a filter on the call, in a child of the test): the private
    // rows are then completed by plain copies.  A failed expectation there
    // gives the child's exit status.
    const bool failed = ::testing::Test::HasFailure();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!denyreads()) ::_exit(77);
      keptapart(k, c.ispin, c.nset, true);
      ::_exit(::testing::Test::HasFailure() && !failed ? 1 : 0);
    }
    ASSERT_GT(pid, 0);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << st;
    if (WEXITSTATUS(st) == 77) {
      filtered = false;
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(st), 0) << "with the reads through the kernel refused";
  }
  if (!filtered) GTEST_SKIP() << "the system takes no filter of system calls: the plain copies' path not run";
}

// rfxmake's three forms of the first Held components (0: all of the N6)
// on NP processes in a fresh private mapping: rfxprod's products of ND
// vectors over their pairs equal those of the leading elements of the
// whole forms Ref (Len words each) made on one process, to rounding, and
// rfxend lets the mapping go.
void xprod(const CoreCase& K, const std::vector<double>& Ref, long Len, int NP, int Held, int ND) {
  const int m = Held > 0 ? Held : K.n6;
  const long lh = rflen(-2, m), th = long(m) * (m + 1) / 2;
  std::vector<double> s(ND * th), a(ND * th);
  for (long e = 0; e < ND * th; ++e) {
    s[e] = std::sin(0.37 * e + 0.1);
    a[e] = std::cos(0.53 * e + 0.2);
  }
  // One process's products: the forms' rows all here.
  std::vector<std::vector<double>> want(3, std::vector<double>(ND * th, 0.0));
  for (int f = 0; f < 3; ++f)
    supmmr(-2, th, Ref.data() + f * Len, 1.0, ND, f == 2 ? a.data() : s.data(), want[f].data(), 0, th);
  const std::size_t bytes = sizeof(double) * 3 * lh;
  void* q = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(q, MAP_FAILED);
  auto* r = static_cast<double*>(q);
  rfxmake(NP, K.purd, K.purf, r, r + lh, r + 2 * lh, 1.0, Held);
  ASSERT_TRUE(rfxhas(r));
  EXPECT_EQ(rfxnproc(), NP);
  std::vector<std::vector<double>> got(3, std::vector<double>(ND * th, 7.0));
  rfxprod(ND, s.data(), a.data(), true, true, true, got[0].data(), got[1].data(), got[2].data());
  for (int f = 0; f < 3; ++f) {
    double big = 0.0;
    for (double v : want[f]) big = std::max(big, std::abs(v));
    EXPECT_LT(maxdiff(got[f], want[f]), 1e-13 * big) << f;
  }
  rfxend();
  EXPECT_FALSE(rfxhas(r));
  ::munmap(q, bytes);
}

// Link 914's three forms made and kept on 2 and 3 processes (rfxmake):
// the products of a batch (rfxprod) equal those of the forms made on one
// process (erican, regraf) to rounding, for a batch that one run takes
// (20 vectors, a fresh iteration's first batch for five states) and for
// one larger than a run takes, made in slices (70 vectors); and the forms
// of the first components alone (rfxmake's Held, two boundaries of the
// integrals' units), whose products over their pairs equal those of the
// leading elements of the whole forms.  Water 6-31G*, Cartesian d.
TEST_F(IntFix, FormsOnProcessesMultiplyWholeBatchesAndSlices) {
  const CoreCase k = corecase(H2O, "6-31G*", -1);
  const long len = rflen(-2, k.n6);
  std::vector<double> ref(3 * len);
  erican(k.purd, k.purf, 0.0, ref.data());
  regraf(-2, 2, k.n6, ref.data(), ref.data() + len, 1.0, ref.data() + 2 * len);
  for (int nd : {20, 70})
    for (int np : {2, 3}) {
      SCOPED_TRACE(std::to_string(nd) + " vectors on " + std::to_string(np) + " processes");
      xprod(k, ref, len, np, 0, nd);
    }
  const std::vector<int> off = ericof(k.purd, k.purf);
  ASSERT_GT(off.size(), 4u);
  for (int held : {off[off.size() / 2], off[off.size() - 2]})
    for (int np : {2, 3}) {
      SCOPED_TRACE("the first " + std::to_string(held) + " components on " + std::to_string(np) + " processes");
      xprod(k, ref, len, np, held, 20);
    }
}

// The blocks of the products: consecutive, covering the components, each
// about a 1/32 share of the elements (within the largest single
// component's rows).
TEST(RfmCuts, BlocksShareTheElements) {
  for (int form : {-2, 2})
    for (int nb6 : {1, 7, 230, 300}) {
      SCOPED_TRACE(std::to_string(form) + " " + std::to_string(nb6));
      const std::vector<int> cut = rfmcuts(form, nb6, 32);
      ASSERT_EQ(cut.size(), 33u);
      EXPECT_EQ(cut.front(), 0);
      EXPECT_EQ(cut.back(), nb6);
      EXPECT_TRUE(std::is_sorted(cut.begin(), cut.end()));
      const long t = long(nb6) * (nb6 + 1) / 2;
      auto upto = [&](int c) {
        const double r = double(c) * (c + 1) / 2;
        return form == 2 ? r * t : r * (r + 1) / 2;
      };
      const double all = upto(nb6), big = upto(nb6) - upto(nb6 - 1);
      for (int b = 0; b < 32; ++b) EXPECT_LE(upto(cut[b + 1]) - upto(cut[b]), all / 32 + big) << b;
    }
  // Components whose rows are left out count nothing: the blocks share the
  // rest (here every block but the last ends before the left-out rows).
  const int nb6 = 300;
  std::vector<char> skip(nb6, 0);
  std::fill(skip.begin() + 200, skip.end(), 1);
  const std::vector<int> cut = rfmcuts(-2, nb6, 32, skip);
  auto elems = [&](int a, int b) {
    double e = 0;
    for (int c = a; c < b; ++c) {
      const double r0 = double(c) * (c + 1) / 2, r1 = double(c + 1) * (c + 2) / 2;
      e += skip[c] ? 0.0 : (r1 * (r1 + 1) - r0 * (r0 + 1)) / 2;
    }
    return e;
  };
  const double all = elems(0, nb6), big = elems(199, 200);  // the largest component counted
  EXPECT_EQ(cut.front(), 0);
  EXPECT_EQ(cut.back(), nb6);
  for (int b = 0; b < 32; ++b) EXPECT_LE(elems(cut[b], cut[b + 1]), all / 32 + big) << b;
  EXPECT_LE(cut[31], 200);
}

}  // namespace
}  // namespace mrv
