/*
 * Tests LindEv, the worker loop that takes its own part's "LindEv -- Start" orders (part, NPart,
 * IType, MemReq, NProcS) from the tuple space, keeps one memory block sized for the largest
 * request so far, passes each order to the installed worker side and returns 1 on an order of type
 * 0. LindEvHere puts the orders beforehand and runs the loop in this process with recording worker
 * sides, so the global seen holds what each order delivered. LindEvWorkers evals real workers that
 * read shipped inputs and put their results, which the test process then collects as the master.
 */
#include "parallel/lindev.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "parallel/glin.h"
#include "parallel/prlin.h"
#include "sys/memory.h"
#include "testing/errcapt.h"
#include "testing/kittest.h"
#include "util/base/errend.h"

namespace mrv {
namespace {

// What the worker sides saw of each order.
struct Seen {
  int itype;
  long lenmem;
  const real8* x;
  // memwords() at the moment of the call; the tests expect two words more than LenMem while a
  // block is held, and 0 otherwise.
  long words;  // the block held (memwords)
};
// Filled by the recording worker sides and cleared before each case: one entry per order that
// reached a worker side.
std::vector<Seen> seen;

void recprsm(int, int, int IType, int, int, int, int, real8* X, long LenMem) {
  seen.push_back({IType, LenMem, X, memwords()});
}
// The quadrature side is handed no type, so its entries carry 3.
void reccald(int, int, int, int, int, int, real8* X, long LenMem) { seen.push_back({3, LenMem, X, memwords()}); }

struct Order {
  int itype;
  int memreq;
};

// The worker loop run in this process on orders put beforehand.
class LindEvHere : public kit::KitRun {
 protected:
  void SetUp() override {
    KitRun::SetUp();
    seen.clear();
    // Installs the recording routines as both worker sides; TearDown puts back the null pair,
    // which leaves the placeholders tested below.
    setworkside(recprsm, reccald);
  }
  void TearDown() override {
    setworkside(nullptr, nullptr);
    KitRun::TearDown();
  }
  // Puts one order tuple per entry for part IPart, each with NPart 3 and NProcS 1; a case that
  // must return ends its list with {0, 0}, the stop order.
  static void orders(int IPart, const std::vector<Order>& O) {
    for (const Order& o : O)
      kit::out("LindEv -- Start", {kit::I(IPart), kit::I(3), kit::I(o.itype), kit::I(o.memreq), kit::I(1)});
  }
};

// First case traced: 1000 gets a fresh block (1002 words held); 500 fits, so the same pointer
// comes again with LenMem 1000; 2000 replaces the block; the stop order is not passed on, hence
// three entries for four orders. A request of 0 or below hands a null block with LenMem 0.
TEST_F(LindEvHere, MemoryGrowsWithTheLargestOrder) {
  const struct {
    const char* what;
    std::vector<Order> orders;
    std::vector<long> lenmem;  // per order, as the worker side sees it
    std::vector<bool> fresh;   // a new block for that order
  } cases[] = {
      {"obtained, reused, replaced", {{1, 1000}, {1, 500}, {4, 2000}, {0, 0}}, {1000, 1000, 2000}, {true, false, true}},
      {"no memory asked for", {{1, 0}, {4, -5}, {0, 0}}, {0, 0}, {false, false}},
      {"equal request reuses", {{1, 300}, {1, 300}, {0, 0}}, {300, 300}, {true, false}},
      {"stop as the first order", {{0, 0}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    orders(5, c.orders);
    // Put after part 5's orders, this one must still be there when part 5's loop ends, because the
    // loop takes only tuples of its own part.
    orders(6, {{1, 10}});  // another part's order stays for its worker
    EXPECT_EQ(LindEv(0, 0, 5, 0), 1);
    EXPECT_EQ(memwords(), 0) << "the block is released at the end";
    ASSERT_EQ(seen.size(), c.lenmem.size());
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].itype, c.orders[k].itype);
      EXPECT_EQ(seen[k].lenmem, c.lenmem[k]) << k;
      EXPECT_EQ(seen[k].words, c.lenmem[k] > 0 ? c.lenmem[k] + 2 : 0) << k;
      EXPECT_EQ(seen[k].x == nullptr, c.lenmem[k] <= 0) << k;
      if (k > 0 && !c.fresh[k]) {
        EXPECT_EQ(seen[k].x, seen[k - 1].x) << k;
      }
    }
    int4 v = 0;
    // The loop announces its part with a "LindEv -- Ready" tuple; taking that tuple and part 6's
    // order here keeps the next case from seeing them.
    EXPECT_TRUE(kit::inp("LindEv -- Ready", {kit::I(5)})) << "announced";
    EXPECT_TRUE(kit::inp("LindEv -- Start", {kit::I(6), kit::fI(v), kit::fI(v), kit::fI(v), kit::fI(v)}));
  }
}

// Types 1, 3, 4 and 5 reach a worker side; any other nonzero type ends with the error message and
// leaves the stop order unread, so the case takes it away.
TEST_F(LindEvHere, WorkTypes) {
  const struct {
    int itype;
    const char* msg;  // the error end's output; null: runs
  } cases[] = {
      {1, nullptr},
      {4, nullptr},
      {3, nullptr},
      {5, nullptr},
      {2, " Illegal IType=           2 in LindEv.\n"},
      {-1, " Illegal IType=          -1 in LindEv.\n"},
      {6, " Illegal IType=           6 in LindEv.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itype);
    seen.clear();
    orders(1, {{c.itype, 0}, {0, 0}});
    if (c.msg) {
      // errcapt runs the loop and returns what the error end wrote.
      EXPECT_EQ(errcapt([] { LindEv(0, 0, 1, 0); }), c.msg);
      int4 v = 0;
      EXPECT_TRUE(kit::inp("LindEv -- Start", {kit::I(1), kit::fI(v), kit::fI(v), kit::fI(v), kit::fI(v)}));
    } else {
      EXPECT_EQ(LindEv(0, 0, 1, 0), 1);
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].itype, c.itype);
    }
    // inp does not wait, so this clears a Ready tuple only if the run left one.
    kit::inp("LindEv -- Ready", {kit::I(1)});
  }
}

// A first argument of 1 prints a line at the top, one per received order, and one when memory is
// obtained, with LenMem still the size held before the order (0 here).
TEST_F(LindEvHere, TraceLines) {
  orders(7, {{1, 1000}, {0, 0}});
  testing::internal::CaptureStdout();
  LindEv(1, 0, 7, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " Top of LindEv, IPart= 7.\n"
            " LindEv IPart= 7 received NPart= 3 IType=1 MemReq=        1000.\n"
            " IPart= 7 LenMem=           0 MemReq=        1000.\n"
            " LindEv IPart= 7 received NPart= 3 IType=0 MemReq=           0.\n");
}

// With both sides reset to null, orders of type 1 and type 3 reach placeholder routines that end
// with an error naming prsmev or caldev; no stop order is needed, because the error ends the loop.
TEST_F(LindEvHere, TheWorkerSidesArePlaceholdersUntilInstalled) {
  setworkside(nullptr, nullptr);
  orders(1, {{1, 0}});
  EXPECT_EQ(errcapt([] { LindEv(0, 0, 1, 0); }), " prsmev called.\n");
  orders(1, {{3, 0}});
  EXPECT_EQ(errcapt([] { LindEv(0, 0, 1, 0); }), " caldev called.\n");
}

// A worker side as the library's will be: read the shipped inputs, compute
// the part, put its results.  FocA(i) = IPart * Dens(i) + value 5; Ex =
// IPart * value 42; status the part number.
constexpr int NDens = 40;
// Reads with action 2, not 3, so the inputs stay for the other parts; with the values start ships,
// part p's FocA(i) is p*Dens(i)+100.
void testprsm(int IOut, int, int, int IPart, int, int, int, real8*, long) {
  PrLinVals v;
  prlin1(2, 0, IPart, 0, v);
  std::vector<real8> dens(NDens), foca(NDens);
  GLinRe(2, IOut, 0, IPart, 0, "Test -- Dens", dens.data(), NDens);
  // A true logical travels as -1, whose low bit is set; the kill comes after the reads and before
  // any result is put.
  if (v.L[70] & 1) ::kill(::getpid(), SIGKILL);  // value 70 asks the workers to die
  for (int i = 0; i < NDens; ++i) foca[i] = IPart * dens[i] + v.I[5];
  real8 status = IPart, ex = IPart * v.R[42], ec = 0, ectol = 0;
  // Action 1 puts this part's status, Ex, Ec, EcTol and FocA; every other array has count 0 and
  // does not travel.
  PrLin3(1, IOut, 0, IPart, 0, false, NDens, 0, 0, 0, 0, status, ex, ec, ectol, foca.data(), nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr);
}

class LindEvWorkers : public kit::KitRun {
 protected:
  void SetUp() override {
    // What the workers run must be in place before the kit starts.
    lindreg();
    // Only the prsm side is installed, since every order here has type 1.
    setworkside(testprsm, nullptr);
    KitRun::SetUp();
  }
  void TearDown() override {
    KitRun::TearDown();
    setworkside(nullptr, nullptr);
  }
  // Ships the inputs and starts parts 1 to 3 on evaled workers.
  std::vector<real8> start(bool Die) {
    PrLinVals v;
    v.I[5] = 100;
    v.R[42] = 0.5;
    // True is -1, the form in which the logicals travel.
    v.L[70] = Die ? -1 : 0;
    prlin1(1, 0, 0, 0, v);
    std::vector<real8> dens(NDens);
    for (int i = 0; i < NDens; ++i) dens[i] = 0.125 * i;
    GLinRe(1, 6, 0, 0, 0, "Test -- Dens", dens.data(), NDens);
    for (int part = 1; part <= 3; ++part) {
      // Each part's worker is evaled directly, so each one ends with one "LindEv -- Return" tuple
      // that the tests take.
      kit::eval("LindEv -- Return", EvDidar, 0, 0, part);
      // Two processes per part: the workers hold their memory in shared
      // segments, as on a node with several processors; none may outlive
      // them.
      kit::out("LindEv -- Start", {kit::I(part), kit::I(3), kit::I(1), kit::I(1000), kit::I(2)});
    }
    return dens;
  }
};

// Sums over parts 1 to 3: Ex is 0.5*(1+2+3) = 3.0, and FocA adds up to (1+2+3)*Dens(i) + 3*100 =
// 6*Dens(i)+300, with Dens(i) = 0.125*i.
TEST_F(LindEvWorkers, ThreeWorkersReadTheInputsAndReturnTheirParts) {
  std::vector<real8> dens = start(false);
  std::vector<real8> sum(NDens, 0.0), foca(NDens);
  real8 exsum = 0;
  for (int part = 1; part <= 3; ++part) {
    real8 status = 0, ex = 0, ec = 0, ectol = 0;
    PrLin3(3, 6, 0, part, 0, false, NDens, 0, 0, 0, 0, status, ex, ec, ectol, foca.data(), nullptr, nullptr, nullptr,
           nullptr, nullptr, nullptr);
    EXPECT_EQ(status, part);
    exsum += ex;
    for (int i = 0; i < NDens; ++i) sum[i] += foca[i];
  }
  noteworkers();
  int held = 0;
  // Counts the shared segments listed under a process id among the noted workers; NProcS 2 with
  // MemReq 1000 makes each worker map one.
  for (auto [id, cpid] : testrun::shmsegs()) held += workers.count(cpid);
  EXPECT_EQ(held, 3) << "each worker holds its memory in a segment of its own";
  EXPECT_EQ(exsum, 3.0);
  for (int i = 0; i < NDens; ++i) EXPECT_EQ(sum[i], 6 * dens[i] + 300) << i;
  // The workers serve until told to stop; each then returns 1.
  for (int part = 1; part <= 3; ++part)
    kit::out("LindEv -- Start", {kit::I(part), kit::I(3), kit::I(0), kit::I(0), kit::I(1)});
  for (int k = 0; k < 3; ++k) {
    int4 st = 0;
    kit::in("LindEv -- Return", {kit::fI(st)});
    EXPECT_EQ(st, 1);
  }
  // Action 4 removes the inputs and Dens, after which the rdp probes find neither input nor result
  // tuples left.
  PrLinVals none;
  prlin1(4, 0, 0, 0, none);
  GLinRe(4, 6, 0, 0, 0, "Test -- Dens", dens.data(), NDens);
  int4 ck = 0, n = 0;
  for (const char* name : {"Didar -- IntAry", "/IOp/", "Test -- Dens", "Results -- FocA"})
    EXPECT_FALSE(kit::rdp(name40(name), {kit::fI(ck), kit::fRA(dens.data(), 0, n)})) << name;
}

TEST_F(LindEvWorkers, AKilledWorkerEndsTheMastersCollectionWithAMessage) {
  // Every worker kills itself once it has read its inputs.
  start(true);
  std::vector<real8> foca(NDens);
  real8 status = 0, ex = 0, ec = 0, ectol = 0;
  std::string out = errcapt([&] {
    PrLin3(3, 6, 0, 1, 0, false, NDens, 0, 0, 0, 0, status, ex, ec, ectol, foca.data(), nullptr, nullptr, nullptr,
           nullptr, nullptr, nullptr);
  });
  // Taking part 1's status ends with the kit's message instead of waiting, and the dead worker's
  // return tuple carries KitErr.
  EXPECT_NE(out.find("Tuple space: a worker ended abnormally; no tuple \"Results - Status\" can come."),
            std::string::npos)
      << out;
  int4 st = 0;
  kit::in("LindEv -- Return", {kit::fI(st)});
  EXPECT_EQ(st, kit::KitErr);
}

}  // namespace
}  // namespace mrv
