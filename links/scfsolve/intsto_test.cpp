#include "intsto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sys/stop.h"

namespace mrv {
namespace {

// The options and the other inputs of the layout.
struct LayCase {
  SCFOpt o;
  SCFLayIn l;
};

LayCase laywater() {
  LayCase in;
  in.l.N = 19;
  in.l.NB6 = 19;
  in.l.NAE = 5;
  return in;
}

// The layout of the areas follows one from the other; the densities and
// Fock matrices of both spins fit; RComp puts both sets in one area.
TEST(IntSto, Layout) {
  LayCase in = laywater();
  SCFLay l = scflay(in.o, in.l);
  EXPECT_EQ(l.NAll, 21);  // the period + 1 exceeds NB6
  EXPECT_EQ(l.NAllTT, 231);
  EXPECT_EQ(l.ID, 1 + 64 + intowp_c(232));
  EXPECT_EQ(l.IDB, l.ID + 231);
  EXPECT_EQ(l.IF, l.ID + 21 + 441 + 7);
  EXPECT_GE(l.IF, l.IDB + 231);
  EXPECT_EQ(l.IFB, l.IF + 231);
  EXPECT_EQ(l.IScr2, l.IF + 441 + 21);
  EXPECT_EQ(l.IV, l.IScr2 + 5 * 21 + 7);
  EXPECT_EQ(l.IMin1, l.IV + 2 * 231 - 1 + 65 * 65);
  EXPECT_EQ(l.IEnd, l.IMin1);
  in.o.RComp = true;
  l = scflay(in.o, in.l);
  EXPECT_EQ(l.IDB, l.ID);
  EXPECT_EQ(l.IF, l.ID);
  EXPECT_EQ(l.IFA, l.ID + 231);
  EXPECT_EQ(l.IFB, l.IFA);
}

struct Choice {
  int4 method = 0;
  long ninmem = 0;
  bool ended = false;
  std::string log;
  SCFLay lay;
};
Choice choose(const LayCase& in, int4 inttyp, long mdv) {
  Choice c;
  c.lay = scflay(in.o, in.l);
  testing::internal::CaptureStdout();
  try {
    c.method = intsto(in.o, in.l, c.lay, inttyp, mdv, c.ninmem);
  } catch (ErrorEnd&) {
    c.ended = true;
  }
  c.log = testing::internal::GetCapturedStdout();
  return c;
}

std::string i12(long v) { return std::string(12 - std::to_string(v).size(), ' ') + std::to_string(v); }

// A direct SCF keeps the Raffenetti forms in canonical form when they fit
// (with the cycle's work), else it recomputes the integrals; requests that
// cannot be met end the link with their messages.
TEST(IntSto, StorageChoice) {
  LayCase in = laywater();
  in.l.CycWork = 5000;
  const SCFLay l = scflay(in.o, in.l);
  const long tt = 190, one = tt * (tt + 1) / 2;
  const long ncn = nreqcn(in.o, in.l, l);
  EXPECT_EQ(ncn, l.IMin + 14 + one);
  Choice c = choose(in, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.ninmem, one);
  EXPECT_EQ(c.log, " Keep R1 integrals in memory in canonical form, NReq=" + i12(ncn) + ".\n");
  // The forms lie after the old IV; the cycle's areas move past them.
  EXPECT_EQ(c.lay.IR1, l.IV + 7);
  EXPECT_EQ(c.lay.IR2, c.lay.IR1);
  EXPECT_EQ(c.lay.IV, c.lay.IR1 + one + 7);
  EXPECT_EQ(c.lay.IEnd, ncn);
  EXPECT_EQ(choose(in, -1, 10000000).method, 3);
  EXPECT_EQ(choose(in, 3, 10000000).method, 3);
  c = choose(in, 1, 10000000);
  EXPECT_EQ(c.method, 1);
  EXPECT_EQ(c.ninmem, 0);
  EXPECT_EQ(c.log, "");
  // Just enough memory, and one word less: then the integrals are recomputed.
  EXPECT_EQ(choose(in, 0, ncn + in.l.CycWork).method, 3);
  c = choose(in, 0, ncn + in.l.CycWork - 1);
  EXPECT_EQ(c.method, 1);
  EXPECT_EQ(c.log, "");

  // Two forms (open shell).
  LayCase two = in;
  two.l.TwoForms = true;
  c = choose(two, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.log, " Keep R1 and R2 integrals in memory in canonical form, NReq=" + i12(l.IMin + 14 + 2 * one) + ".\n");
  EXPECT_EQ(c.lay.IR2, c.lay.IR1 + one);

  // The skeleton under symmetry: its words decide and place the forms (one
  // form and two), and a memory that holds them but not the whole forms
  // keeps them.
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "skeleton, two forms" : "skeleton, one form");
    LayCase sk = in;
    sk.l.TwoForms = tf;
    sk.l.NSkel = one / 3;
    const long nf = tf ? 2 : 1, need = nreqcn(sk.o, sk.l, l);
    EXPECT_EQ(need, l.IMin + 14 + nf * sk.l.NSkel);
    c = choose(sk, 0, need + sk.l.CycWork);
    EXPECT_EQ(c.method, 3);
    EXPECT_EQ(c.ninmem, sk.l.NSkel);
    EXPECT_EQ(c.lay.IR2, tf ? c.lay.IR1 + sk.l.NSkel : c.lay.IR1);
    EXPECT_EQ(c.lay.IEnd, need);
    EXPECT_EQ(choose(sk, 0, need + sk.l.CycWork - 1).method, 1);
  }
  // A count of integrals to save (IOp(52)).
  LayCase sav = in;
  sav.o.NSave = 1000;
  c = choose(sav, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.log, " Save up to        1000 integrals in memory.\n");

  // NB6 above 300 or RComp: never in memory.
  LayCase big = in;
  big.l.N = big.l.NB6 = 301;
  EXPECT_EQ(choose(big, 0, 2000000000L).method, 1);
  LayCase rc = in;
  rc.o.RComp = true;
  EXPECT_EQ(choose(rc, 0, 10000000).method, 1);

  // Square form: from a conventional file only; a direct SCF that asks for
  // it always ends, printing NReq - MDV as it is.
  const long nsq = nreqsq(in.o, in.l, l);
  c = choose(in, 4, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Could not store integrals in square form, short by" + i12(nsq - 10000000) + " words.\n");
  LayCase conv = in;
  conv.o.Direct = false;
  c = choose(conv, 4, 10000000);
  EXPECT_EQ(c.method, 4);
  EXPECT_EQ(c.log, " Keep integrals in memory in square form, NReq=" + i12(nsq) + ".\n");
  EXPECT_EQ(c.lay.IV, c.lay.IR1 + tt * tt + 7);

  c = choose(in, 3, 1000);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Could not store integrals in canonical form, short by"), std::string::npos);
  // A calculation that can keep no integrals in memory is told why, not
  // given a shortfall (which came out negative).
  for (const auto& [set, why] : std::vector<std::pair<void (*)(LayCase&), std::string>>{
           {[](LayCase& x) { x.o.RComp = true; }, "a single set of density and Fock matrices is held (RComp)"},
           {[](LayCase& x) { x.o.NoMem = 1; }, "integrals in memory are turned off (IOp(502/29))"}}) {
    LayCase no = in;
    set(no);
    for (int4 typ : {3, 4}) {
      c = choose(no, typ, 100000000);
      EXPECT_TRUE(c.ended);
      EXPECT_EQ(c.log, std::string(" Could not store integrals in ") + (typ == 4 ? "square" : "canonical") +
                           " form: " + why + ".\n");
    }
  }
  c = choose(in, 5, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log,
            " The integral storage 5 of IOp(502/19) is none of this build's: its units digit is 0 or 1 the\n"
            " integral file, 2 that file in memory, 3 the canonical forms in memory (SCF=InMemory), 4 the square\n"
            " form in memory.\n");
  c = choose(in, 1, l.IMin - 1);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Out of memory in the SCF (UHFOPN, link 502, for RHF, ROHF and UHF alike):"),
            std::string::npos);
}

// A conventional SCF keeps an integral file of at most two buffers in the
// buffer area (method 2) when IntTyp is 0 or 2 and it fits; the buffer area
// then starts at IMin1 + 1 and the layout ends at IEndB.  A longer file, a
// request for method 1, or too little memory read the file in every cycle.
TEST(IntSto, FileInMemory) {
  LayCase in = laywater();
  in.o.Direct = false;
  in.l.NWIIB = 1000;
  in.l.CycWork = 5000;
  struct {
    int4 nbuf, inttyp;
    long mdv;
    int4 method;
  } cases[] = {{1, 0, 10000000, 2}, {2, 2, 10000000, 2}, {3, 0, 10000000, 1}, {2, 1, 10000000, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.nbuf) + " buffers, IntTyp " + std::to_string(k.inttyp));
    in.l.NBufF = k.nbuf;
    const SCFLay l = scflay(in.o, in.l);
    EXPECT_EQ(l.NWIIB, 1000);
    EXPECT_EQ(l.IMin, std::max(l.IMin1, 2 * 500 + l.IV - 1));
    EXPECT_EQ(l.IEndB, k.nbuf <= 2 ? 500 * k.nbuf + l.IMin1 : l.IMin);
    const Choice c = choose(in, k.inttyp, k.mdv);
    EXPECT_EQ(c.method, k.method);
    if (k.method == 2) {
      EXPECT_EQ(c.lay.IBuf2E, l.IMin1 + 1);
      EXPECT_EQ(c.log, " Two-electron integrals will be kept in memory, NGetB=" + i12(l.IEndB) + ".\n");
    } else {
      EXPECT_EQ(c.log, "");
    }
  }
  // One word short of the file and the cycle's work: read in every cycle.
  in.l.NBufF = 2;
  const SCFLay l = scflay(in.o, in.l);
  EXPECT_EQ(choose(in, 0, l.IEndB + in.l.CycWork).method, 2);
  EXPECT_EQ(choose(in, 0, l.IEndB + in.l.CycWork - 1).method, 1);
}

// A conventional SCF that may compute its integrals into memory (MemConv)
// keeps them there in canonical form with the default request when its
// file is longer than two buffers and the form, the cycle's work and the
// file's two buffers fit; a shorter file stays in the buffer area, and a
// request for method 1, or a word too few, reads the file in every cycle.
TEST(IntSto, ConventionalComputedIntoMemory) {
  LayCase in = laywater();
  in.o.Direct = false;
  in.l.NWIIB = 1000;
  in.l.CycWork = 5000;
  in.l.MemConv = true;
  const long tt = 19 * 20 / 2;
  in.l.NBufF = 3;
  const long need = nreqcn(in.o, in.l, scflay(in.o, in.l)) + in.l.CycWork + 1000;
  struct {
    int4 nbuf, inttyp;
    long mdv;
    bool memconv;
    int4 method;
  } cases[] = {{3, 0, need, true, 3},      {3, 0, need - 1, true, 1}, {3, 1, 10000000, true, 1},
               {3, 0, 10000000, false, 1}, {2, 0, 10000000, true, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.nbuf) + " buffers, IntTyp " + std::to_string(k.inttyp) + " MDV " +
                 std::to_string(k.mdv) + (k.memconv ? "" : " MemConv false"));
    in.l.NBufF = k.nbuf;
    in.l.MemConv = k.memconv;
    const Choice c = choose(in, k.inttyp, k.mdv);
    EXPECT_EQ(c.method, k.method);
    if (k.method == 3) {
      EXPECT_EQ(c.ninmem, tt * (tt + 1) / 2);
      EXPECT_EQ(c.log, " Keep R1 integrals in memory in canonical form, NReq=" + i12(need - 5000 - 1000) + ".\n");
    }
  }
}

// The store of significant integral blocks: a tenth of the tightest
// quartet threshold (a hundredth of the Fock accuracy) for a direct SCF
// that recomputes by its own choice; none where another storage was
// chosen or asked for, or the options rule integrals in memory out.
TEST(IntSto, StoreThreshold) {
  struct {
    const char* what;
    void (*set)(SCFOpt&, int4&, int4&, bool&);
    double thr;
  } cases[] = {
      {"default", [](SCFOpt&, int4&, int4&, bool&) {}, 1.0e-13},
      {"IntTyp 0", [](SCFOpt&, int4& t, int4&, bool&) { t = 0; }, 1.0e-13},
      {"recomputation asked for", [](SCFOpt&, int4& t, int4&, bool&) { t = 1; }, 0.0},
      {"in memory", [](SCFOpt&, int4&, int4& s, bool&) { s = 3; }, 0.0},
      {"conventional", [](SCFOpt& o, int4&, int4&, bool&) { o.Direct = false; }, 0.0},
      {"Kohn-Sham", [](SCFOpt&, int4&, int4&, bool& d) { d = true; }, 0.0},
      {"RComp", [](SCFOpt& o, int4&, int4&, bool&) { o.RComp = true; }, 0.0},
      {"a count to save", [](SCFOpt& o, int4&, int4&, bool&) { o.NSave = 1000; }, 0.0},
      {"in memory turned off", [](SCFOpt& o, int4&, int4&, bool&) { o.NoMem = 1; }, 0.0},
      // Reduced accuracy first: the final stage's 0.01 CrRMS is the tighter.
      {"IAcc 3", [](SCFOpt& o, int4&, int4&, bool&) { o.IAcc = 3, o.CrRMS = 1.0e-8, o.CrRed = 1.0e-8; }, 1.0e-13},
      {"IAcc 4", [](SCFOpt& o, int4&, int4&, bool&) { o.IAcc = 4, o.CrRMS = 1.0e-5, o.CrRed = 1.0e-5; }, 1.0e-10},
  };
  for (const auto& c : cases) {
    SCFOpt o;
    int4 ityp = -1, isto = 1;
    bool dft = false;
    c.set(o, ityp, isto, dft);
    EXPECT_NEAR(stothr(o, ityp, isto, dft), c.thr, 1e-6 * c.thr) << c.what;
  }
}

}  // namespace
}  // namespace mrv
