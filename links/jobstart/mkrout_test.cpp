// The route keywords: text of a route section -> route entries.
#include "mkrout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/iops/l1014.h"
#include "morvane/iops/l120.h"
#include "morvane/iops/l302.h"
#include "morvane/iops/l502.h"
#include "morvane/iops/l701.h"
#include "rdrout.h"
#include "testing/errcapt.h"
#include "util/input/ffread.h"
#include "util/scf/stbcor.h"

namespace mrv {

namespace {

std::vector<RouteEntry> route(const std::string& Text) { return bldrte(mkrout(sptrte({Text}), kwtab())); }

std::vector<int4> links(const std::vector<RouteEntry>& R) {
  std::vector<int4> v;
  for (const RouteEntry& e : R) v.push_back(e.link);
  return v;
}

// IOp(n) of the first entry for link L (-999 when L is not on the route).
int4 iop(const std::vector<RouteEntry>& R, int4 L, int N) {
  for (const RouteEntry& e : R)
    if (e.link == L) return e.iop[N - 1];
  return -999;
}

}  // namespace

TEST(Route, KeywordsGiveLinksAndOptions) {
  const std::vector<int4> sp = {101, 301, 302, 401, 502};
  struct Case {
    const char* route;
    std::vector<int4> links;
    std::vector<std::array<int4, 3>> iops;  // link, n, value
  } cases[] = {
      {"# HF/STO-3G", sp, {{301, 5, 1}, {502, 27, 0}, {502, 28, 0}}},
      {"# hf/sto-3g", sp, {{301, 5, 1}}},
      {"# UHF 6-31G*", sp, {{301, 5, 4}, {502, 27, 1}}},
      {"# RHF/6-31G(d)", sp, {{301, 5, 4}, {502, 27, 0}, {502, 28, 1}}},
      {"# HF/6-31G(D,P)", sp, {{301, 5, 5}}},
      {"# HF/6-31g**", sp, {{301, 5, 5}}},
      {"# HF/3-21G", sp, {{301, 5, 2}}},
      {"# HF/6-31G", sp, {{301, 5, 3}}},
      {"# HF/CC-PVDZ", sp, {{301, 5, 6}}},
      {"# ROHF/STO-3G", sp, {{301, 5, 1}, {502, 27, 0}}},
      {"# HF SCF=InMemory", sp, {{502, 19, 3}, {502, 5, 2}}},
      {"# HF SCF=Conventional", sp, {{502, 5, 1}}},
      {"# HF SCF(InCore,Tight)", sp, {{502, 19, 3}, {502, 6, 8}}},
      {"#", sp, {{301, 5, 0}, {301, 6, 0}, {301, 7, 0}}},
      {"# HF/6-31G* Pure", sp, {{301, 5, 4}, {301, 6, 1}, {301, 7, 1}}},
      {"# cartesian HF/cc-pVDZ", sp, {{301, 5, 6}, {301, 6, 2}, {301, 7, 2}}},
      {"# HF/STO-3G Links=(101)", {101}, {}},
      {"# HF/STO-3G links=101", {101}, {}},
      {"# Links=(101, 302, 101)", {101, 302, 101}, {}},
      {"# Units=AU HF/STO-3G Links=(101)", {101}, {{101, 20, 1}}},
      {"# Units=(AU,Rad)", sp, {{101, 20, 3}}},
      // A keyword or option given again with the same value is no harm;
      // options of two keywords are another matter (MP2 with the SCF's).
      {"# Units=AU Units=(Rad,AU)", sp, {{101, 20, 3}}},
      {"# Units=(AU,Deg) Units=AU", sp, {{101, 20, 1}}},
      {"# SCF=Tight SCF=(Converge=8,MaxIter=99)", sp, {{502, 6, 8}, {502, 7, 99}}},
      {"# Guess=Read guess(read) Print=1 Print=1", sp, {{401, 5, 1}, {502, 33, 1}}},
      {"# IOp(502/7=5,502/7=5) IOp(502/7=5)", sp, {{502, 7, 5}}},
      {"# MP2 SCF=Conventional", {101, 301, 302, 401, 502, 802, 901}, {{502, 5, 1}}},
      {"# units(deg)", sp, {{101, 20, 0}}},
      {"# Coord=Redundant", sp, {{101, 18, 20}}},
      {"# coord(rededit)", sp, {{101, 18, 120}}},
      {"# Print=2", sp, {{101, 33, 2}, {502, 33, 2}}},
      {"# Print=2 IOp(502/33=5)", sp, {{101, 33, 2}, {502, 33, 5}}},
      {"# IOp(101/20=1,502/7=-3) Links=(101,502)", {101, 502}, {{101, 20, 1}, {502, 7, -3}}},
      {"# IOp(502/7=9) Links=(502,101,502)", {502, 101, 502}, {{502, 7, 9}}},
      // The SCF: direct on the road; its options.
      {"# HF", sp, {{502, 5, 2}, {502, 6, 0}, {502, 7, 0}}},
      {"# SCF=(MaxIter=99,Converge=7,LevelShift=250,NoDIIS,NoFinal)",
       sp,
       {{502, 7, 99}, {502, 6, 7}, {502, 10, 250}, {502, 22, 1}, {502, 20, 0}, {502, 5, 2}}},
      {"# SCF=Tight", sp, {{502, 6, 8}}},
      // NDO methods: their own road and integrals, the core guess, a
      // conventional SCF over the unit overlap; the slash forms taken whole.
      {"# CNDO", {101, 302, 401, 502}, {{302, 41, 100000}, {302, 25, 2}, {401, 5, 2}, {502, 5, 1}, {502, 35, 1}}},
      {"# cndo/2 Units=AU", {101, 302, 401, 502}, {{302, 41, 100000}, {101, 20, 1}}},
      {"# INDO/2", {101, 302, 401, 502}, {{302, 41, 200000}}},
      {"# ZINDO/1", {101, 302, 401, 502}, {{302, 41, 300000}}},
      {"# ZINDO/S", {101, 302, 401, 502}, {{302, 41, 400000}}},
      {"# ZINDO", {101, 302, 401, 502}, {{302, 41, 400000}}},
      {"# INDO Guess=Read", {101, 302, 401, 502}, {{401, 5, 1}}},
      {"# scf(maxcycle=20,vshift=-1,direct)", sp, {{502, 7, 20}, {502, 10, -1}, {502, 5, 2}}},
      {"# IOp(502/5=12)", sp, {{502, 5, 12}}},
      // The initial guess.
      {"# HF", sp, {{401, 5, 0}}},
      {"# Guess=Read", sp, {{401, 5, 1}}},
      {"# Guess=Core", sp, {{401, 5, 2}}},
      {"# Guess=Read Links=(101,301,302,401)", {101, 301, 302, 401}, {{401, 5, 1}}},
      // The MCSCF set-up in place of the SCF.
      {"# CASSCF(6,6)/6-31G*", {101, 301, 302, 401, 405}, {{301, 5, 4}, {405, 17, 6}, {405, 18, 6}, {405, 48, 0}}},
      {"# cas(4,3,setup) IOp(405/46=13)",
       {101, 301, 302, 401, 405},
       {{405, 17, 4}, {405, 18, 3}, {405, 48, 1}, {405, 46, 13}}},
      {"# CASSCF=(2,2,SetUp) Guess=Core", {101, 301, 302, 401, 405}, {{401, 5, 2}, {405, 48, 1}}},
      // The gradient: links 701, 703 and 716 after the SCF; a functional
      // and its grid reach link 703 too.
      {"# HF/STO-3G Gradient", {101, 301, 302, 401, 502, 701, 703, 716}, {{703, 60, 0}}},
      {"# B3LYP/6-31G* DFTGrid=99590 gradient",
       {101, 301, 302, 401, 502, 701, 703, 716},
       {{502, 44, 3}, {703, 60, 3}, {502, 42, 99590}, {703, 61, 99590}}},
      {"# UPBE Gradient", {101, 301, 302, 401, 502, 701, 703, 716}, {{502, 27, 1}, {703, 60, 4}}},
      // MP2: a conventional SCF that leaves the orbital window, links 802
      // and 901 after it.
      {"# MP2/6-31G*", {101, 301, 302, 401, 502, 802, 901}, {{502, 5, 1}, {502, 8, 1}, {301, 5, 4}, {802, 6, 0}}},
      // The MP2 density: link 802 transforms up to the (ia|bc) class it
      // reads, whatever level the route gives it.
      {"# MP2/6-31G IOp(901/30=10)", {101, 301, 302, 401, 502, 802, 901}, {{901, 30, 10}, {802, 6, 4}}},
      {"# MP2/6-31G IOp(901/30=10,802/6=1)", {101, 301, 302, 401, 502, 802, 901}, {{802, 6, 4}}},
      {"# MP2/6-31G IOp(901/30=10,802/6=5)", {101, 301, 302, 401, 502, 802, 901}, {{802, 6, 5}}},
      {"# mp2(frozencore)/STO-3G", {101, 301, 302, 401, 502, 802, 901}, {{502, 5, 1}, {502, 8, 2}, {302, 44, 0}}},
      // The forms of MP2 that users write: options with "=" before the
      // basis, FC for the frozen core, UMP2, and the reference's SCF
      // keyword beside MP2.
      {"# MP2=FrozenCore/6-31G*", {101, 301, 302, 401, 502, 802, 901}, {{502, 8, 2}, {301, 5, 4}}},
      {"# MP2(FC)/6-31G*", {101, 301, 302, 401, 502, 802, 901}, {{502, 8, 2}, {301, 5, 4}, {502, 27, 0}}},
      {"# UMP2/6-31G*", {101, 301, 302, 401, 502, 802, 901}, {{502, 5, 1}, {502, 8, 1}, {502, 27, 1}, {301, 5, 4}}},
      {"# ump2=fc STO-3G", {101, 301, 302, 401, 502, 802, 901}, {{502, 8, 2}, {502, 27, 1}, {301, 5, 1}}},
      {"# RHF/6-31G* MP2", {101, 301, 302, 401, 502, 802, 901}, {{502, 28, 1}, {502, 5, 1}, {301, 5, 4}}},
      {"# UHF/STO-3G MP2(FrozenCore)", {101, 301, 302, 401, 502, 802, 901}, {{502, 27, 1}, {502, 8, 2}}},
      {"# HF/6-31G* MP2", {101, 301, 302, 401, 502, 802, 901}, {{502, 27, 0}, {502, 28, 0}, {502, 8, 1}}},
      {"# UMP2 HF/STO-3G", {101, 301, 302, 401, 502, 802, 901}, {{502, 27, 1}}},
      // CIS: link 914 after the SCF, the number of states and the spin;
      // link 302 stores the dipole integrals for it.
      {"# CIS/STO-3G", {101, 301, 302, 401, 502, 914}, {{914, 41, 0}, {914, 48, 0}, {914, 60, 0}, {302, 44, 1}}},
      {"# CIS=(Roots=5,Triplets)", {101, 301, 302, 401, 502, 914}, {{914, 41, 5}, {914, 48, 3}}},
      {"# cis(nstates=2,singlets)", {101, 301, 302, 401, 502, 914}, {{914, 41, 2}, {914, 48, 1}}},
      {"# CIS=(Triplets,Singlets) B3LYP", {101, 301, 302, 401, 502, 914}, {{914, 48, 2}, {914, 60, 3}}},
      // Options with "=" before the basis, as with parentheses alone.
      {"# CIS=(Roots=4)/6-31G*", {101, 301, 302, 401, 502, 914}, {{914, 41, 4}, {301, 5, 4}}},
      {"# CIS(Roots=4)/6-31G*", {101, 301, 302, 401, 502, 914}, {{914, 41, 4}, {301, 5, 4}}},
      {"# CIS=Triplets/STO-3G", {101, 301, 302, 401, 502, 914}, {{914, 48, 3}, {301, 5, 1}}},
      {"# B3LYP TDDFT=(TDA,Roots=2)/6-31G*",
       {101, 301, 302, 401, 502, 914},
       {{914, 70, -1}, {914, 41, 2}, {301, 5, 4}}},
      // TDDFT of the route's functional, its grid; TDA the Tamm-Dancoff form.
      {"# PBE/6-31G* TDDFT=(Roots=5) DFTGrid=150974",
       {101, 301, 302, 401, 502, 914},
       {{914, 41, 5}, {914, 60, 4}, {914, 61, 150974}, {914, 70, 0}, {302, 44, 1}}},
      {"# B3LYP TDDFT=(TDA,Triplets)", {101, 301, 302, 401, 502, 914}, {{914, 48, 3}, {914, 60, 3}, {914, 70, -1}}},
      // The stability analysis; corrected: link 918 and the SCF again.
      {"# HF Stability", {101, 301, 302, 401, 502, 914}, {{914, 8, -2}}},
      {"# HF Stability=Correct", {101, 301, 302, 401, 502, 914, 918, 502}, {{914, 8, -2}, {502, 5, 2}}},
      {"# UHF stability(correct)", {101, 301, 302, 401, 502, 914, 918, 502}, {{502, 27, 1}}},
      // The forces of a CIS state: link 914 before the derivative links,
      // its relaxed density for link 701, its two-particle density for 703.
      {"# CIS(Root=2)/6-31G* Force",
       {101, 301, 302, 401, 502, 914, 701, 703, 716},
       {{914, 8, 2}, {914, 9, 8}, {914, 15, 1}, {914, 18, 1}, {701, 12, 6}, {703, 13, 2}}},
      {"# UHF/6-31G* Gradient CIS", {101, 301, 302, 401, 502, 914, 701, 703, 716}, {{914, 8, 0}, {914, 18, 1}}},
      // Polar: the polarizability of a CIS state (link 1014's method 0,
      // CIS; link 914's relaxed density without the two-particle density
      // that only link 703 reads) or, without CIS, that of the SCF (method
      // 1), both with the dipole integrals and the field degrees alone.
      {"# CIS(Root=1)/6-31G* Polar",
       {101, 301, 302, 401, 502, 914, 1014},
       {{1014, 12, 0}, {1014, 13, 10}, {302, 44, 1}, {914, 18, 2}}},
      {"# UHF/6-31G* Polar", {101, 301, 302, 401, 502, 1014}, {{1014, 12, 1}, {1014, 13, 10}, {302, 44, 1}}},
      // The state of link 1014 is link 914's requested one.
      {"# CIS=(Root=3,Singlets,Triplets)/6-31G* Polar",
       {101, 301, 302, 401, 502, 914, 1014},
       {{914, 8, 3}, {1014, 28, 3}, {1014, 13, 10}}},
      // The SCI-PCM reaction field: water unless a constant or a solvent is
      // named; with the input line the constant comes from the line unless
      // the route gives one (in any order of the options).
      {"# IsoSolv", sp, {{502, 40, 1000}, {502, 72, 783900}, {502, 73, 0}, {502, 74, 0}, {502, 76, 0}}},
      {"# IsoSolv=(Eps=2.5,Iso=0.001)", sp, {{502, 72, 25000}, {502, 73, 100000}}},
      {"# IsoSolv=Solvent=Methanol", sp, {{502, 40, 1000}, {502, 72, 326130}}},
      {"# isosolv(solvent=ch3cn)", sp, {{502, 72, 356880}}},
      {"# IsoSolv=(Solvent=Formamide)", sp, {{502, 72, 1089400}}},
      {"# IsoSolv=Read", sp, {{502, 40, 1000}, {502, 72, 0}, {502, 74, 1}}},
      {"# IsoSolv=(Read,Eps=2.5)", sp, {{502, 72, 25000}, {502, 74, 1}}},
      {"# IsoSolv=(Eps=2.5,Read)", sp, {{502, 72, 25000}, {502, 74, 1}}},
      {"# IsoSolv=(Read,Solvent=DMSO)", sp, {{502, 72, 468260}, {502, 74, 1}}},
      {"# IsoSolv=(GasPhase,Read)", sp, {{502, 72, 0}, {502, 74, 1}, {502, 76, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    std::vector<RouteEntry> r = route(c.route);
    EXPECT_EQ(links(r), c.links);
    for (const auto& [l, n, v] : c.iops) EXPECT_EQ(iop(r, l, n), v) << "IOp(" << l << "/" << n << ")";
    if (c.links.size() == 3 && c.links[0] == 502) {
      EXPECT_EQ(r[0].iop[6], 9);  // every run of the link gets the option
      EXPECT_EQ(r[2].iop[6], 9);
    }
  }
}

TEST(Route, ReactionPathLoopsBackToTheEnergyLinks) {
  // Link 115 goes back to the links after link 101 on chainx(0) and on
  // (the end) on chainx(1), with a pass limit; its options.
  const struct {
    const char* route;
    std::vector<int4> links;
    int4 back;
    std::vector<std::array<int4, 3>> iops;
  } cases[] = {
      {"# HF/STO-3G ReactionPath",
       {101, 301, 302, 401, 502, 701, 703, 716, 115},
       2,
       {{115, 42, 0}, {115, 10, 0}, {115, 22, 0}}},
      {"# HF/STO-3G ReactionPath=(Points=10,Step=5,MaxCycle=30,FCInput,Forward)",
       {101, 301, 302, 401, 502, 701, 703, 716, 115},
       2,
       {{115, 42, 10}, {115, 39, 5}, {115, 6, 30}, {115, 10, 6}, {115, 22, 1}}},
      {"# ReactionPath(Reverse,HessInput)",
       {101, 301, 302, 401, 502, 701, 703, 716, 115},
       2,
       {{115, 22, 2}, {115, 10, 1}}},
      {"# ReactionPath(FCCheck) Print=1",
       {101, 301, 302, 401, 502, 701, 703, 716, 115},
       2,
       {{115, 10, 5}, {115, 33, 1}}},
      {"# ReactionPath=HessPairs", {101, 301, 302, 401, 502, 701, 703, 716, 115}, 2, {{115, 10, 2}}},
      {"# ReactionPath=Restart", {101, 301, 302, 401, 502, 701, 703, 716, 115}, 2, {{115, 35, 2}, {101, 29, 2}}},
      {"# ReactionPath=CalcFC", {101, 301, 302, 401, 502, 701, 703, 716, 115}, 2, {{115, 10, 4}}},
      {"# ReactionPath=HessDiag", {101, 301, 302, 401, 502, 701, 703, 716, 115}, 2, {{115, 10, 8}}},
      {"# ReactionPath Links=(101,302,502,115,301)", {101, 302, 502, 115, 301}, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    const std::vector<RouteEntry> r = route(c.route);
    EXPECT_EQ(links(r), c.links);
    for (const auto& [l, n, v] : c.iops) EXPECT_EQ(iop(r, l, n), v) << "IOp(" << l << "/" << n << ")";
    std::size_t e = 0;
    while (r[e].link != 115) ++e;
    EXPECT_EQ(r[e].next0, c.back);
    EXPECT_EQ(r[e].next1, e + 1 < r.size() ? static_cast<int4>(e) + 2 : RouteEnd);  // on: the next entry, or the end
    EXPECT_EQ(r[e].maxrun, 2);
    EXPECT_EQ(rtechk(r), "");
    for (std::size_t k = 0; k < r.size(); ++k)
      if (k != e) { EXPECT_EQ(r[k].maxrun, 0); }
  }
}

TEST(Route, StabilityCorrectLoopsUntilTheWavefunctionIsStable) {
  // The SCF after the correction goes back to the analysis (entry 6); the
  // analysis leaves on chainx(1) to the end, and runs at most once more
  // than the corrections and retries allowed.  The plain analysis makes no
  // loop.
  for (const char* rt : {"# HF/6-31G Stability=Correct", "# UHF stability(correct) NoSymm"}) {
    SCOPED_TRACE(rt);
    const std::vector<RouteEntry> r = route(rt);
    ASSERT_EQ(links(r), (std::vector<int4>{101, 301, 302, 401, 502, 914, 918, 502}));
    EXPECT_EQ(r[5].next0, 0);
    EXPECT_EQ(r[5].next1, RouteEnd);
    EXPECT_EQ(r[5].maxrun, StabMaxCor + 1 + StabMaxTry);
    EXPECT_EQ(r[7].next0, 6);
    EXPECT_EQ(r[7].next1, 6);
    for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) EXPECT_EQ(r[k].maxrun, 0) << k;
    EXPECT_EQ(rtechk(r), "");
    // The SCF after the correction may take twice the default cycles; the
    // first SCF keeps the default.
    EXPECT_EQ(r[4].iop[l502::MaxCyc - 1], 0);
    EXPECT_EQ(r[7].iop[l502::MaxCyc - 1], 128);
  }
  // SCF=MaxCycle holds for both SCFs.
  const std::vector<RouteEntry> m = route("# UHF/STO-3G Stability=Correct SCF=(MaxCycle=40)");
  EXPECT_EQ(m[4].iop[l502::MaxCyc - 1], 40);
  EXPECT_EQ(m[7].iop[l502::MaxCyc - 1], 40);
  const std::vector<RouteEntry> r = route("# HF/6-31G Stability");
  for (const RouteEntry& e : r) {
    EXPECT_EQ(e.next0, 0);
    EXPECT_EQ(e.next1, 0);
    EXPECT_EQ(e.maxrun, 0);
  }
}

TEST(Route, IRCMaxRunsTheSecondMethodAndTheEnergyEntryBeforeThePath) {
  // The second method's road after link 101 (its basis and functional),
  // the energy entry (link 115, IOp(48) = 2, the path's options), then the
  // path's road; the path's loop goes back to entry 2.  The route's other
  // keywords (SCF=Tight) hold for both methods.
  const std::vector<RouteEntry> r = route("# HF/STO-3G SCF=Tight IRCMax=(Energy=B3LYP/6-31G(d),FCInput,Points=8)");
  EXPECT_EQ(links(r), (std::vector<int4>{101, 301, 302, 401, 502, 115, 301, 302, 401, 502, 701, 703, 716, 115}));
  EXPECT_EQ(r[1].iop[4], 4);   // 6-31G*
  EXPECT_EQ(r[6].iop[4], 1);   // STO-3G
  EXPECT_GT(r[4].iop[43], 0);  // the functional
  EXPECT_EQ(r[9].iop[43], 0);
  EXPECT_EQ(r[4].iop[5], r[9].iop[5]);  // SCF=Tight on both
  EXPECT_EQ(r[4].iop[5], iop(route("# SCF=Tight"), 502, 6));
  for (std::size_t e : {5u, 13u}) {
    EXPECT_EQ(r[e].iop[57], 1) << e;  // IRCMax
    EXPECT_EQ(r[e].iop[41], 8) << e;
    EXPECT_EQ(r[e].iop[9], 6) << e;
  }
  EXPECT_EQ(r[5].iop[47], 2);
  EXPECT_EQ(r[13].iop[47], 0);
  EXPECT_EQ(r[5].next0, 0);
  EXPECT_EQ(r[5].maxrun, 0);
  EXPECT_EQ(r[13].next0, 2);
  EXPECT_EQ(r[13].next1, RouteEnd);
  EXPECT_EQ(r[13].maxrun, 2);
  EXPECT_EQ(rtechk(r), "");
  // IOp(L/n=v) sets every run of link L.
  const std::vector<RouteEntry> u = route("# HF/STO-3G IRCMax=(Energy=HF/6-31G*) IOp(115/79=2)");
  EXPECT_EQ(u[5].iop[78], 2);
  EXPECT_EQ(u[13].iop[78], 2);
}

// An MP2 second energy: its SCF keeps the integrals on the integral file
// (IOp(502/5) = 1) and leaves the orbital window (IOp(502/8), 2 with the
// frozen core), links 802 and 901 follow it, and the energy entry then
// takes link 901's energy; the path's SCF stays direct.
TEST(Route, IRCMaxWithAnMP2SecondEnergyRunsLinks802And901) {
  for (const auto& [kw, window] : {std::pair{"MP2/6-31G*", 1}, {"MP2(FrozenCore)/6-31G*", 2}}) {
    SCOPED_TRACE(kw);
    const std::vector<RouteEntry> r = route(std::string("# HF/6-31G* IRCMax=(Energy=") + kw + ",FCInput)");
    EXPECT_EQ(links(r),
              (std::vector<int4>{101, 301, 302, 401, 502, 802, 901, 115, 301, 302, 401, 502, 701, 703, 716, 115}));
    EXPECT_EQ(r[4].iop[4], 1);
    EXPECT_EQ(r[4].iop[7], window);
    EXPECT_EQ(r[11].iop[4], 2);
    EXPECT_EQ(r[11].iop[7], 0);
    EXPECT_EQ(r[7].iop[47], 2);
    EXPECT_EQ(r[15].next0, 2);
    EXPECT_EQ(rtechk(r), "");
  }
}

TEST(Route, OtherKeywordsFillThePlan) {
  JobPlan p = mkrout(sptrte({"# HF/STO-3G NoSymm Memory=2GB NProc=4 Checkpoint=water"}), kwtab());
  EXPECT_EQ(p.memwords, 2L * 1024 * 1024 * 1024 / 8);
  EXPECT_EQ(p.nproc, 4);
  EXPECT_EQ(p.chk, "water.chk");
  ASSERT_EQ(p.sws.size(), 1u);
  EXPECT_EQ(p.sws[0].sw, 26);
  EXPECT_EQ(p.sws[0].v, 1);
  // ROHF: switch 22.
  p = mkrout(sptrte({"# ROHF/6-31G*"}), kwtab());
  ASSERT_EQ(p.sws.size(), 1u);
  EXPECT_EQ(p.sws[0].sw, 22);
  EXPECT_EQ(p.sws[0].v, 1);
  struct Mem {
    const char* kw;
    long words;
  } mems[] = {{"Memory=1000000", 1000000},
              {"Memory=65536", 65536},  // the least number of words without a unit
              {"memory=128kb", 16384},  // the least any job takes
              {"Memory=10MB", 10L * 1024 * 128},
              {"Memory=1gb", 128L * 1024 * 1024}};
  for (const Mem& m : mems) EXPECT_EQ(mkrout(sptrte({std::string("# ") + m.kw}), kwtab()).memwords, m.words) << m.kw;
  EXPECT_EQ(mkrout(sptrte({"# Checkpoint=run/x.dat"}), kwtab()).chk, "run/x.dat");
  // A keyword with "=" before a slash stays whole unless it is a method's.
  EXPECT_EQ(mkrout(sptrte({"# HF/STO-3G IRCMax=Energy=B3LYP/6-31G*"}), kwtab()).ircmax, "B3LYP/6-31G*");
}

TEST(Route, RouteMaySpanCardsUpToABlankOne) {
  inptxt("!comment before the route\n#p HF\n Links=(101,\n  502) NoSymm\n\nTitle card\n\n0 1\n");
  std::vector<std::string> lines;
  rdrout(lines);
  EXPECT_EQ(inpcnt(), 5);  // through the blank card: the title comes next
  ASSERT_EQ(lines.size(), 3u);
  std::string next;
  ASSERT_EQ(inprd(next), 0);
  EXPECT_EQ(next, "Title card");
  inpcls();

  // "#p" makes "p" a keyword of its own, which is unknown: the message
  // says so, and how to get more output.
  std::string out = errcapt([&] { mkrout(sptrte(lines), kwtab()); });
  EXPECT_NE(out.find(" Unrecognized keyword \"p\" in the route: the route begins with \"#\" alone"), std::string::npos)
      << out;
  lines[0] = "# HF";
  JobPlan p = mkrout(sptrte(lines), kwtab());
  EXPECT_EQ(links(bldrte(p)), (std::vector<int4>{101, 502}));

  inptxt("# HF\n");  // no blank card: the route ends with the input
  rdrout(lines);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(inpcnt(), 1);
  inpcls();
}

// A later route line that begins with "#", as the first does: read as
// route, its "#" dropped; "#P" there is answered as on the first line.
TEST(Route, ALaterRouteLineMayBeginWithAHash) {
  struct Case {
    const char* input;
    std::vector<int4> links;  // empty: the step ends with msg
    const char* msg;
  } cases[] = {
      {"# HF/6-31G*\n# Gradient\n NoSymm\n\nwater\n", {101, 301, 302, 401, 502, 701, 703, 716}, ""},
      {"# HF/6-31G*\n#Gradient NoSymm\n\nwater\n", {101, 301, 302, 401, 502, 701, 703, 716}, ""},
      {"# HF/6-31G*\n#\n# Gradient\n\nwater\n", {101, 301, 302, 401, 502, 701, 703, 716}, ""},
      {"# HF/6-31G*\n#P Gradient\n\nwater\n", {},
       " Unrecognized keyword \"P\" in the route: the route begins with \"#\" alone"},
      // A title run on into the route is still named as one.
      {"# HF/6-31G*\nWater molecule\n\n", {}, "line 2 of the route seems to be the title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    inptxt(c.input);
    std::vector<std::string> lines;
    rdrout(lines);
    inpcls();
    if (c.links.empty()) {
      const std::string out = errcapt([&] { mkrout(sptrte(lines), kwtab()); });
      EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    } else {
      EXPECT_EQ(links(bldrte(mkrout(sptrte(lines), kwtab()))), c.links);
    }
  }
}

TEST(Route, BadRoutesNameTheKeyword) {
  inptxt("Title\n\n0 1\n");
  std::vector<std::string> lines;
  EXPECT_NE(errcapt([&] { rdrout(lines); }).find(" No route in the input: no line starts with \"#\"."),
            std::string::npos);
  inpcls();
  struct Case {
    const char* route;
    const char* msg;
  } cases[] = {
      {"# HF/STO-3G Foo", " Unrecognized keyword \"Foo\" in the route.\n"},
      {"# HF/STO-4G",
       " Unrecognized keyword \"STO-4G\" in the route: this build has no basis set of that name; its sets are "
       "STO-3G, 3-21G, 6-31G, 6-31G*, "},
      // Near names: a swapped pair, a letter left out, a doubled one; an
      // option of a keyword among that keyword's options; nothing near.
      {"# HF/STO-3G Checkpiont=x", " Unrecognized keyword \"Checkpiont=x\" in the route: did you mean Checkpoint?"},
      {"# HF/STO-3G NoSym", " Unrecognized keyword \"NoSym\" in the route: did you mean NoSymm?"},
      {"# B3LPY/STO-3G", " Unrecognized keyword \"B3LPY\" in the route: did you mean B3LYP?"},
      {"# HF/STO-3G SCF=(MaxIterr=99)",
       " Unrecognized option \"MaxIterr=99\" of keyword SCF in the route: did you mean MaxIter?"},
      {"# HF/STO-3G Guess=Red", " Unrecognized option \"Red\" of keyword Guess in the route: did you mean Read?"},
      {"# HF/STO-3G Freq", " Route keyword \"Freq\" needs CIS: the force constants of an SCF alone are not complete"},
      {"# CIS/STO-3G Freq Gradient", " Route keywords \"Freq\" and \"Gradient\" exclude each other: Freq gives the forces"},
      {"# HF/cc-pVQZ", " Unrecognized keyword \"cc-pVQZ\" in the route: this build has no basis set"},
      {"# 6-311+G** HF", " Unrecognized keyword \"6-311+G**\" in the route: this build has no basis set"},
      // A number of words too small for any job: a unit was left out.
      {"# Memory=100",
       " Malformed keyword \"Memory=100\" in the route: 100 words of 8 bytes (800 bytes) are too little for a "
       "job; a unit is probably meant: Memory=100MB."},
      {"# Memory=4", " a unit is probably meant: Memory=4MB or Memory=4GB."},
      {"# Memory=65535", " 65535 words of 8 bytes (524280 bytes) are too little for a job"},
      // Methods and tasks of other programs that the suite lacks: what it
      // has instead, and the README's list of what it does not do.
      {"# B3PW91/STO-3G",
       " Route keyword \"B3PW91\": the density functionals of this suite are SVWN, BLYP, B3LYP, PBE and PBE0"},
      {"# Opt HF/6-31G*",
       " Route keyword \"Opt\": geometry optimisation and transition-state searches are not part of this suite; "
       "LST guesses a transition structure and ReactionPath follows the path down from one (README.md, \"What the "
       "suite does not do\").\n"},
      {"# HF/6-31G* opt=(ts,calcfc)", " Route keyword \"opt=(ts,calcfc)\": geometry optimisation"},
      {"# CCSD(T)/cc-pVDZ", " Route keyword \"CCSD(T)\": of the correlated methods this suite has the MP2 energy"},
      {"# QCISD/6-31G*", " Route keyword \"QCISD\": of the correlated methods"},
      {"# HF/6-31G* Pop=Full", " Route keyword \"Pop=Full\": population analysis"},
      {"# HF/6-31G* SCRF=(PCM,Solvent=Water)", " Route keyword \"SCRF=(PCM,Solvent=Water)\": the one solvent model"},
      {"# PM3", " Route keyword \"PM3\": the semi-empirical methods of this suite are CNDO/2, INDO/2 and ZINDO/S"},
      {"# HF/STO-3G Freq", "(Hessian2E gives their two-electron part; README.md, \"What the suite does not do\")."},
      // MP2 beside its reference, but not beside another method or a
      // reference it cannot take.
      {"# RHF UMP2/STO-3G", " Route keywords \"RHF\" and \"UMP2\" exclude each other."},
      {"# ROHF MP2/STO-3G",
       " Route keywords \"ROHF\" and \"MP2\" exclude each other: MP2 takes an RHF or UHF reference, not a restricted "
       "open shell; for an open shell give UHF MP2 (or UMP2), which also prints the spin-projected PMP2 energy."},
      {"# UMP2 ROHF/STO-3G",
       " Route keywords \"UMP2\" and \"ROHF\" exclude each other: MP2 takes an RHF or UHF reference, not a "
       "restricted open shell; for an open shell give UHF MP2 (or UMP2), which also prints the spin-projected PMP2 "
       "energy."},
      {"# HF/STO-3G, NoSymm",
       " Unrecognized keyword \"STO-3G,\" in the route: route keywords are separated by blanks, not commas; write "
       "\"STO-3G\" and a blank before the next one."},
      {"# HF/STO-3G Units=Bohr", " Unrecognized option \"Bohr\" of keyword Units in the route: lengths in bohr are Units=AU."},
      {"# MP2 UMP2/STO-3G", " Route keywords \"MP2\" and \"UMP2\" exclude each other."},
      // A functional beside MP2: two methods, the reason said.
      {"# B3LYP/STO-3G MP2",
       " Route keywords \"B3LYP\" and \"MP2\" exclude each other: they are two methods, and a route computes one; MP2 "
       "is computed on a Hartree-Fock reference (HF, RHF or UHF beside it names it), not on the orbitals of a density "
       "functional, so run the functional and MP2 as two jobs.\n"},
      {"# UMP2 UPBE0/STO-3G", " Route keywords \"UMP2\" and \"UPBE0\" exclude each other: they are two methods"},
      // The stability analysis and excited states: the two steps that do both.
      {"# HF/6-31G Stability=Correct CIS=(Roots=4)",
       " Route keywords \"Stability=Correct\" and \"CIS=(Roots=4)\" exclude each other: the stability analysis and "
       "the excited states are two tasks of link 914, which does one per job step; run the stability analysis "
       "(Stability=Correct, with Checkpoint=NAME) as a first job step, then, after a --Link1-- line, the excited "
       "states from its stable wavefunction in a second: Guess=Read Checkpoint=NAME CIS=(Roots=4), with UHF as the "
       "method where the correction ended unrestricted (after an RHF -> UHF instability), since HF of a singlet would "
       "read its orbitals into an RHF.\n"},
      {"# HF/6-31G TDHF Stability", " Route keywords \"TDHF\" and \"Stability\" exclude each other: the stability "
                                    "analysis and the excited states are two tasks of link 914"},
      {"# HF/6-31G Stability CIS", "in a second: Guess=Read Checkpoint=NAME CIS, with UHF as the method"},
      // Options and keywords other programs spell otherwise: the suite's
      // word, before any near name.
      {"# UHF/STO-3G Guess=Mix",
       " Unrecognized option \"Mix\" of keyword Guess in the route: a guess that mixes the frontier orbitals is not "
       "in this build; a broken-symmetry wavefunction is reached by Stability=Correct (with UHF), which follows an "
       "instability of the SCF to a stable, lower wavefunction.\n"},
      {"# HF/STO-3G Symmetry=None",
       " Unrecognized keyword \"Symmetry=None\" in the route: a molecule is computed without its symmetry with "
       "NoSymm: write NoSymm.\n"},
      {"# HF/STO-3G Symmetry=Loose", " in the route: link 101 finds the point group from the geometry itself"},
      {"# HF/STO-3G SCF=XQC",
       " Unrecognized option \"XQC\" of keyword SCF in the route: the quadratically convergent SCF is not in this "
       "build; an SCF that does not converge gets more cycles, SCF=(MaxIter=N), or a level shift of the virtual "
       "orbitals, SCF=(LevelShift=N).\n"},
      {"# HF/STO-3G SCF=(Tight,QC)", " Unrecognized option \"QC\" of keyword SCF in the route: the quadratically"},
      {"# MP2=Full/STO-3G",
       " Unrecognized option \"Full\" of keyword MP2 in the route: MP2 correlates every electron by default: write "
       "MP2 alone (MP2=FrozenCore leaves the core out).\n"},
      {"# HF/STO-3G Geom=Connectivity",
       " Unrecognized option \"Connectivity\" of keyword Geom in the route: the bonds come from the geometry, and no "
       "keyword reads them after the molecule: remove it (IOp(101/57=2) reads connectivity cards, docs/input.md).\n"},
      // A value that names what the suite lacks, on a keyword of none:
      // both reasons at once; with CIS only the first.
      {"# HF/STO-3G Freq=Raman",
       " Malformed keyword \"Freq=Raman\" in the route: it takes no value (Raman: magnetic properties and vibrational "
       "spectra beyond CIS Freq are not in this suite); and Freq needs CIS: the force constants of an SCF alone are "
       "not complete in this build (Hessian2E gives their two-electron part; README.md, \"What the suite does not "
       "do\").\n"},
      {"# CIS/STO-3G Freq=Raman",
       " Malformed keyword \"Freq=Raman\" in the route: it takes no value (Raman: magnetic properties and vibrational "
       "spectra beyond CIS Freq are not in this suite).\n"},
      {"# HF/STO-3G Freq=VCD", "it takes no value (VCD: magnetic properties"},
      // A comma with no blank after it: the keywords as meant.
      {"# HF/STO-3G,NoSymm",
       " Unrecognized keyword \"STO-3G,NoSymm\" in the route: route keywords are separated by blanks, not commas; "
       "write \"STO-3G NoSymm\".\n"},
      {"# HF/6-31G(d,p),NoSymm,SCF=(Tight,NoDIIS)", "write \"HF/6-31G(d,p) NoSymm SCF=(Tight,NoDIIS)\".\n"},
      {"# HF MP2 UHF/STO-3G", " Route keywords \"HF\" and \"UHF\" exclude each other."},
      {"# B3LYP PBE/STO-3G", " Route keywords \"B3LYP\" and \"PBE\" exclude each other."},
      {"# PBE/STO-3G DFTGrid=75", " Malformed keyword \"DFTGrid=75\" in the route:"},
      {"# ROHF UHF/STO-3G", " Route keywords \"ROHF\" and \"UHF\" exclude each other."},
      {"# HF/6-31G* CIS TDHF", " Route keywords \"CIS\" and \"TDHF\" exclude each other."},
      {"# B3LYP TDDFT TDHF", " Route keywords \"TDDFT\" and \"TDHF\" exclude each other."},
      {"# HF/6-31G* TDDFT=(Roots=3)",
       "Route keyword \"TDDFT\" needs a density functional in the route (TDHF for Hartree-Fock)."},
      {"# HF/6-31G* Stability CIS=(Roots=3)",
       " Route keywords \"Stability\" and \"CIS=(Roots=3)\" exclude each other: the stability analysis and the excited "
       "states are two tasks of link 914"},
      {"# ROHF MP2/STO-3G", " Route keywords \"ROHF\" and \"MP2\" exclude each other: MP2 takes an RHF or UHF"},
      {"# MP2=Full", " Unrecognized option \"Full\" of keyword MP2 in the route: MP2 correlates every electron"},
      {"# HF UHF", " Route keywords \"HF\" and \"UHF\" exclude each other."},
      {"# HF/STO-3G 6-31G*", " Route keywords \"STO-3G\" and \"6-31G*\" exclude each other."},
      {"# CNDO HF", " Route keywords \"CNDO\" and \"HF\" exclude each other."},
      {"# CNDO/STO-3G",
       " Route keywords \"CNDO\" and \"STO-3G\" exclude each other: the NDO method uses its own minimal valence "
       "basis."},
      {"# 6-31G* INDO/2", " Route keywords \"INDO/2\" and \"6-31G*\" exclude each other"},
      {"# CNDO Gradient",
       " Route keywords \"CNDO\" and \"Gradient\" exclude each other: the NDO methods have no gradient in this "
       "build."},
      {"# CNDO ReactionPath",
       " Route keywords \"CNDO\" and \"ReactionPath\" exclude each other: the NDO methods have no gradient in "
       "this build."},
      // Methods whose energy the derivative links do not differentiate.
      {"# MP2/STO-3G Gradient",
       " Route keywords \"MP2\" and \"Gradient\" exclude each other: the MP2 energy has no derivatives in this "
       "build"},
      {"# Hessian2E MP2=FrozenCore STO-3G", " Route keywords \"MP2\" and \"Hessian2E\" exclude each other"},
      {"# CIS/STO-3G ReactionPath", " Route keywords \"CIS\" and \"ReactionPath\" exclude each other"},
      {"# CIS/STO-3G Hessian2E",
       " Route keywords \"CIS\" and \"Hessian2E\" exclude each other: of an excited state only the forces"},
      // TDHF and TDDFT states have none, CIS states have: the message says which.
      {"# TDHF(Root=1)/STO-3G Force",
       " Route keywords \"TDHF\" and \"Force\" exclude each other: TDHF excited states have no derivatives in this "
       "build (those of a CIS state have: CIS(Root=N))."},
      // The CIS-MP2 correction has none either: not the CIS state's forces
      // under its energy.
      {"# CIS(MP2)/STO-3G Force",
       " Route keywords \"MP2\" and \"Force\" exclude each other: the CIS-MP2 correction (CIS=MP2) has no "
       "derivatives in this build; those of the CIS state itself are computed without MP2."},
      {"# CIS=(Root=2,MP2)/STO-3G Freq", " Route keywords \"MP2\" and \"Freq\" exclude each other: the CIS-MP2"},
      {"# B3LYP/STO-3G TDDFT Gradient",
       " Route keywords \"TDDFT\" and \"Gradient\" exclude each other: TDDFT excited states have no derivatives"},
      {"# CIS(Root=0)", " Malformed keyword \"Root=0\" in the route: a state number from 1 to 10000 is wanted."},
      {"# IsoSolv=(Eps=2.0,Solvent=Water)", " Route keywords \"Eps=2.0\" and \"Solvent=Water\" exclude each other."},
      {"# IsoSolv=(Read,Iso=0.001)", " Route keywords \"Read\" and \"Iso=0.001\" exclude each other."},
      // The near name's question mark ends its sentence, the table another.
      {"# IsoSolv=Solvent=Watr",
       " Malformed keyword \"Solvent=Watr\" in the route: did you mean Water?  The solvents of the table are Water, "
       "Acetonitrile,"},
      {"# IsoSolv=Solvent=Watr", ", Pyridine, Formamide.\n"},
      {"# IsoSolv=Solvent=Brine", "(Water, Acetonitrile, Methanol,"},
      {"# HF/STO-3G IsoSolv Gradient",
       " Route keywords \"IsoSolv\" and \"Gradient\" exclude each other: the reaction field's terms"},
      {"# HF/STO-3G Pure Cartesian", " Route keywords \"Pure\" and \"Cartesian\" exclude each other."},
      // Options that set one thing two ways, and d and f functions for a
      // method that has none.
      {"# Geom=(ModelA,ModelB)", " Route keywords \"ModelA\" and \"ModelB\" exclude each other."},
      {"# Geom=CheckPoint Geom=ModelB", " Route keywords \"CheckPoint\" and \"ModelB\" exclude each other."},
      {"# CNDO Pure", " Route keywords \"CNDO\" and \"Pure\" exclude each other: the NDO method uses its own"},
      {"# Cartesian ZINDO", " Route keywords \"ZINDO\" and \"Cartesian\" exclude each other: the NDO method"},
      {"# SCF=(Foo)", " Unrecognized option \"Foo\" of keyword SCF in the route."},
      // The cycle limit, whose history the SCF keeps, (N+1)**2 words.
      {"# SCF=(MaxIter=0)", " Malformed keyword \"MaxIter=0\" in the route: a number of cycles from 1 to 2000 is wanted"},
      {"# SCF=MaxIter=30000",
       " Malformed keyword \"MaxIter=30000\" in the route: a number of cycles from 1 to 2000 is wanted (the SCF sets "
       "(N+1)**2 words of its memory aside for the history of its cycles)."},
      {"# SCF=MaxCycle=2147483647", " Malformed keyword \"MaxCycle=2147483647\" in the route: a number of cycles"},
      {"# HF/STO-3G IOp(502/7=2001)",
       " IOp(502/7=2001): at most 2000 SCF cycles (as with SCF=MaxIter=N): the SCF sets (N+1)**2 words of its memory "
       "aside for the history of its cycles."},
      {"# SCF=Converge=21", " Malformed keyword \"Converge=21\" in the route: a whole number N from 1 to 20"},
      {"# SCF=LevelShift=-2", " Malformed keyword \"LevelShift=-2\" in the route: a level shift in millihartree"},
      {"# SCF=(VShift=99999999)",
       " Malformed keyword \"VShift=99999999\" in the route: a level shift in millihartree from 0 to 2000 (2 hartree), "
       "or -1 for none, is wanted."},
      // A number that is none: the keyword's own check says what it stands for.
      {"# SCF=MaxIter=x", " Malformed keyword \"MaxIter=x\" in the route: a number of cycles from 1 to 2000 is wanted"},
      {"# Guess=Huckel", " Unrecognized option \"Huckel\" of keyword Guess in the route."},
      {"# Units=Miles", " Unrecognized option \"Miles\" of keyword Units in the route."},
      {"# Units=(AU=2)", " Malformed keyword \"Units=(AU=2)\" in the route: option \"AU=2\" takes no value."},
      {"# NoSymm=1", " Malformed keyword \"NoSymm=1\" in the route: it takes no value."},
      {"# Memory", " Malformed keyword \"Memory\" in the route: it needs a value."},
      {"# Memory=", " Malformed keyword \"Memory=\" in the route: it cannot be read."},
      {"# Memory=lots", " Malformed keyword \"Memory=lots\" in the route: a positive amount of memory"},
      {"# Memory=-5MB", " Malformed keyword \"Memory=-5MB\" in the route: a positive amount of memory"},
      // What is wrong with a size: its unit, a number that is not whole, too
      // much, or too little for any job.
      {"# Memory=100TB",
       " Malformed keyword \"Memory=100TB\" in the route: \"TB\" is no unit of memory: KB, MB or GB is wanted (units "
       "of 1024), and at most 2147483647 words of 8 bytes, the most a job takes (just under 16GB)."},
      {"# Memory=10tb", " \"TB\" is no unit of memory"},
      {"# Memory=1.5GB", " Malformed keyword \"Memory=1.5GB\" in the route: a whole number of GB is wanted (1536MB for "
                         "1.5GB)."},
      {"# Memory=0.5mb", " a whole number of MB is wanted (512KB for 0.5mb)."},
      {"# Memory=2.5", " a whole number of words is wanted."},
      {"# Memory=64GB",
       " Malformed keyword \"Memory=64GB\" in the route: more than 2147483647 words of 8 bytes, the most a job takes "
       "(just under 16GB)."},
      {"# Memory=1KB",
       " Malformed keyword \"Memory=1KB\" in the route: 128 words of 8 bytes (1024 bytes) are too little for any job: "
       "at least 128KB is wanted."},
      {"# Memory=127KB", " 16256 words of 8 bytes (130048 bytes) are too little for any job"},
      // The dielectric constant's range said, not only its lower end.
      {"# HF/STO-3G IsoSolv=Eps=1.00001",
       " Malformed keyword \"Eps=1.00001\" in the route: a dielectric constant from 1.0001 to 200000 is wanted."},
      {"# HF/STO-3G IsoSolv=Eps=1e308", " a dielectric constant from 1.0001 to 200000 is wanted."},
      {"# NProc=0", " Malformed keyword \"NProc=0\" in the route: a number of processes from 1 to 1024"},
      {"# Print=x", " Malformed keyword \"Print=x\" in the route: a whole number is wanted."},
      {"# Links=(101,x)", " Malformed keyword \"Links=(101,x)\" in the route: \"x\" is not the number of a link"},
      {"# Links=(1)", " Malformed keyword \"Links=(1)\" in the route: \"1\" is not the number of a link"},
      {"# Links=(998)", " Malformed keyword \"Links=(998)\" in the route: \"998\" is not the number"},
      {"# Links=()", " Malformed keyword \"Links=()\" in the route: it cannot be read."},
      {"# IOp(502/101=1)", " Malformed keyword \"IOp(502/101=1)\" in the route: \"502/101=1\" is not L/n=v"},
      {"# IOp(502/7)", " Malformed keyword \"IOp(502/7)\" in the route: \"502/7\" is not L/n=v"},
      {"# IOp(502/7=99999999999)", " Malformed keyword \"IOp(502/7=99999999999)\" in the route"},
      {"# IOp(303/7=1)", " IOp(303/7=1): link 303 is not on the route."},
      {"# HF(x)y", " Malformed keyword \"HF(x)y\" in the route: it cannot be read."},
      {"# Links=(101", " Unbalanced parentheses in the route."},
      {"# Checkpoint=dir/", " Malformed keyword \"Checkpoint=dir/\" in the route: not a file name."},
      {"# ReactionPath=(Forward,Reverse)", " Route keywords \"Forward\" and \"Reverse\" exclude each other."},
      {"# HF/STO-3G IRCMax", " Malformed keyword \"IRCMax\" in the route: it needs a value."},
      {"# HF/STO-3G IRCMax=(FCInput)",
       " Malformed keyword \"IRCMax=(FCInput)\" in the route: the second method is wanted: "
       "IRCMax=(Energy=B3LYP/6-31G*)."},
      {"# HF/STO-3G IRCMax=(Energy=CIS/6-31G*)",
       " The second method of IRCMax, \"CIS/6-31G*\": only an SCF energy (HF or a density functional) or an MP2 "
       "energy can be searched along the path in this build."},
      {"# HF/STO-3G IRCMax=(Energy=CNDO)", " The second method of IRCMax, \"CNDO\": only an SCF energy"},
      {"# HF/STO-3G IRCMax=(Energy=HF)",
       " The second method of IRCMax, \"HF\", names no basis set: the second method is Method/Basis, "
       "IRCMax=(Energy=HF/6-31G*)."},
      {"# HF/STO-3G IRCMax=(Energy=B3LYP,Points=4)", " The second method of IRCMax, \"B3LYP\", names no basis set"},
      // Options of ReactionPath that IRCMax lacks: not in this build, and why.
      {"# HF/STO-3G IRCMax=(Energy=HF/6-31G*,Restart)",
       " Option \"Restart\" of keyword IRCMax is not in this build: a stopped IRCMax path is not taken up again"},
      {"# HF/STO-3G IRCMax=(Energy=HF/6-31G*,CalcFC)",
       " Option \"CalcFC\" of keyword IRCMax is not in this build: IRCMax takes the force constants of its path from "
       "a checkpoint file"},
      {"# HF/STO-3G ReactionPath IRCMax=(Energy=HF/6-31G*)",
       " Route keywords \"ReactionPath\" and \"IRCMax=(Energy=HF/6-31G*)\" exclude each other."},
      {"# CNDO IRCMax=(Energy=HF/6-31G*)", " Route keywords \"CNDO\" and \"IRCMax\" exclude each other"},
      {"# HF/STO-3G IRCMax=(Energy=HF/6-31G*) Links=(101,115)",
       " Route keywords \"IRCMax\" and \"Links\" exclude each other"},
      {"# ReactionPath=(FCInput,HessDiag)", " Route keywords \"FCInput\" and \"HessDiag\" exclude each other."},
      {"# ReactionPath=(Points=0)", " Malformed keyword \"Points=0\" in the route: a whole number of 1 or more"},
      {"# ReactionPath=Step=x", " Malformed keyword \"Step=x\" in the route: a whole number of 1 or more is wanted."},
      {"# ReactionPath Links=(115,502)",
       " The route has no loop from link 115 back to the links after link 101: link 101 is not on it."},
      {"# ReactionPath Links=(101,502)",
       " The route has no loop from link 115 back to the links after link 101: link 115 is not on it."},
      {"# ReactionPath Links=(115,101)",
       " The route has no loop from link 115 back to the links after link 101: link 101 does not come before it."},
      {"# CASSCF(6)", " Malformed keyword \"CASSCF(6)\" in the route: CASSCF(N,n) or CASSCF(N,n,SetUp) with N"},
      {"# CASSCF(6,x)", " Malformed keyword \"CASSCF(6,x)\" in the route: CASSCF(N,n)"},
      {"# CASSCF(0,4)", " Malformed keyword \"CASSCF(0,4)\" in the route: CASSCF(N,n)"},
      {"# CASSCF(4,4,Full)", " Malformed keyword \"CASSCF(4,4,Full)\" in the route: CASSCF(N,n)"},
      {"# CASSCF(4,4,SetUp,1)", " Malformed keyword \"CASSCF(4,4,SetUp,1)\" in the route: CASSCF(N,n)"},
      {"# CASSCF", " Malformed keyword \"CASSCF\" in the route: it needs a value."},
      {"# HF CASSCF(2,2)", " Route keywords \"HF\" and \"CASSCF(2,2)\" exclude each other."},
      // A keyword or option given twice with two values, and options of a
      // keyword that set one thing two ways: one value would go unsaid.
      {"# Units=Ang Units=AU",
       " Route keywords \"Units=Ang\" and \"Units=AU\" exclude each other: they give IOp(101/20) two values; give one "
       "of them."},
      {"# Units=(Rad,AU,Ang)", " Route keywords \"Units=AU\" and \"Units=Ang\" exclude each other: they give IOp(101/20)"},
      {"# Guess=Core guess(read)", " Route keywords \"Guess=Core\" and \"guess=read\" exclude each other: they give "
                                   "IOp(401/5) two values"},
      {"# SCF=(Tight,Converge=4)",
       " Route keywords \"SCF=Tight\" and \"SCF=Converge=4\" exclude each other: they give IOp(502/6) two values"},
      {"# SCF=Tight HF scf=conver=6", " Route keywords \"SCF=Tight\" and \"scf=conver=6\" exclude each other"},
      {"# SCF=(Direct,Conventional)",
       " Route keywords \"SCF=Direct\" and \"SCF=Conventional\" exclude each other: they give IOp(502/5) two values"},
      {"# LST=(MaxSteps=5) LST=MaxSteps=6", " Route keywords \"LST=MaxSteps=5\" and \"LST=MaxSteps=6\" exclude"},
      {"# Checkpoint=a Checkpoint=b",
       " Route keywords \"Checkpoint=a\" and \"Checkpoint=b\" exclude each other: they give the checkpoint file two "
       "values; give one of them."},
      {"# NProc=1 NProc=2", " Route keywords \"NProc=1\" and \"NProc=2\" exclude each other: they give the number of "
                            "processes two values"},
      {"# Memory=1GB Memory=2GB", " Route keywords \"Memory=1GB\" and \"Memory=2GB\" exclude each other: they give "
                                  "the working memory two values"},
      {"# Print=1 Print=2", " Route keywords \"Print=1\" and \"Print=2\" exclude each other: they give IOp(33) of "
                            "every link two values"},
      {"# B3LYP DFTGrid=75302 DFTGrid=99590", " Route keywords \"DFTGrid=75302\" and \"DFTGrid=99590\" exclude"},
      {"# Links=(101,502) Links=(101,301)",
       " Route keywords \"Links=(101,502)\" and \"Links=(101,301)\" exclude each other: they give the road of links"},
      {"# IOp(502/7=1,502/7=2)",
       " Route keywords \"IOp(502/7=1)\" and \"IOp(502/7=2)\" exclude each other: they give IOp(502/7) two values"},
      {"# IOp(502/7=1) Print=1 IOp(502/7=2)", " Route keywords \"IOp(502/7=1)\" and \"IOp(502/7=2)\" exclude"},
      // A keyword given twice, once without its options: one of the two
      // would be taken (as a keyword of no options, or one of a group, twice).
      {"# IsoSolv=(Eps=2) IsoSolv",
       " Route keyword \"IsoSolv\" is given twice, as \"IsoSolv=(Eps=2)\" and \"IsoSolv\": give it once, with all its "
       "options in one list."},
      {"# IsoSolv IsoSolv=(Eps=2)", " Route keyword \"IsoSolv\" is given twice, as \"IsoSolv\" and \"IsoSolv=(Eps=2)\""},
      {"# HF/STO-3G Gradient Gradient", " Route keyword \"Gradient\" is given twice: give it once."},
      {"# HF/STO-3G CIS CIS", " Route keyword \"CIS\" is given twice: give it once."},
      // The MP2 density with a frozen core: refused here, not by link 901
      // after the whole MP2 energy; so is a transformation level no class has.
      {"# MP2=FrozenCore 6-31G IOp(901/30=10)",
       " Route keywords \"MP2=FrozenCore\" and \"IOp(901/30=10)\" exclude each other: the MP2 density is formed with "
       "every orbital correlated"},
      {"# MP2/6-31G IOp(901/30=10,502/8=2)", " Route keywords \"IOp(502/8=2)\" and \"IOp(901/30=10)\" exclude"},
      {"# MP2/6-31G IOp(802/6=-1)", " IOp(802/6=-1): the transformation level runs from 0"},
      {"# MP2/6-31G IOp(802/6=6)", " IOp(802/6=6): the transformation level runs from 0"},
      // An option twice (one value would go unsaid), also under an alias.
      {"# CIS=(Roots=3,Roots=5)",
       " Malformed keyword \"CIS=(Roots=3,Roots=5)\" in the route: option \"Roots\" is given twice."},
      {"# CIS=(NStates=3,Singlets,Roots=3)", " in the route: option \"Roots\" is given twice."},
      // Combinations that no later step can carry out, refused in the
      // route's terms (they ended in a step that found a record missing).
      {"# CASSCF(2,2,SetUp) CIS",
       " Route keywords \"CASSCF(2,2,SetUp)\" and \"CIS\" exclude each other: the MCSCF set-up takes the place of "
       "the SCF"},
      {"# CAS(2,2) Force", " Route keywords \"CAS(2,2)\" and \"Force\" exclude each other: the MCSCF set-up"},
      {"# CNDO IsoSolv",
       " Route keywords \"CNDO\" and \"IsoSolv\" exclude each other: the reaction field's cavity is a surface of "
       "the density of Gaussian basis functions, which the NDO methods do not have."},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) IsoSolv=(Eps=2)",
       " Route keywords \"ONIOM(HF/6-31G*:HF/STO-3G)\" and \"IsoSolv=(Eps=2)\" exclude each other: a layered "
       "model has no reaction field in this build."},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) Stability=Correct",
       " Route keywords \"ONIOM(HF/6-31G*:HF/STO-3G)\" and \"Stability=Correct\" exclude each other: the "
       "corrected wavefunction would be that of one layer's system only"},
      {"# ROHF/STO-3G Stability",
       " Route keywords \"ROHF\" and \"Stability\" exclude each other: the excited states and the stability "
       "analysis take an RHF or UHF reference"},
      {"# ROHF/STO-3G TDHF", " Route keywords \"ROHF\" and \"TDHF\" exclude each other"},
      {"# B3LYP/STO-3G CIS(Root=1) Force",
       " Route keywords \"B3LYP\" and \"Force\" exclude each other: the forces of a CIS state are computed on a "
       "Hartree-Fock reference only in this build"},
      {"# PBE/STO-3G CIS Freq", " Route keywords \"PBE\" and \"Freq\" exclude each other: the forces of a CIS"},
      {"# RHF/STO-3G LST ReactionPath=FCInput",
       " Route keywords \"LST\" and \"ReactionPath=FCInput\" exclude each other: the force constants of the input "
       "would be those of the structure that LST has not found yet; ReactionPath=CalcFC computes them at that "
       "structure."},
      {"# ZINDO CIS",
       " Route keywords \"ZINDO\" and \"CIS\" exclude each other: the excited states and the stability analysis of "
       "this build work over Gaussian basis functions, which the NDO methods do not have."},
      {"# HF/STO-3G Stability IOp(914/8=50)",
       " IOp(914/8=50) turns the stability analysis of \"Stability\" into excited states: IOp(914/8) stays below 0 "
       "with Stability"},
      {"# HF/STO-3G CIS IOp(914/41=2147483647)",
       " IOp(914/41=2147483647): at most 10000 excited states are solved for (as with Roots=N)."},
      // A raw option outside the values its link gives meaning, refused
      // with them before any link runs: the level shift that printed stars
      // and a wrong energy, the density type that printed a gradient of
      // stars, the period that asked for a vector beyond any memory, digits
      // that name no structure source or integral storage.
      {"# HF/STO-3G Units=AU IOp(502/10=2147483647)",
       " IOp(502/10=2147483647): the level shift of the virtual orbitals runs from 0 to 2000 millihartree (as with "
       "SCF=LevelShift=N), -1 none."},
      {"# HF/STO-3G IOp(502/10=-2)", " IOp(502/10=-2): the level shift of the virtual orbitals runs from 0 to 2000"},
      {"# HF/STO-3G Gradient Units=AU IOp(703/13=-1)",
       " IOp(703/13=-1): the density contracted is 0 or 1, the SCF's; 2 or 3 with an external two-particle "
       "density; 4, 5 or 7 a CI-singles state's; 6 the derivatives of the SCF density."},
      {"# HF/STO-3G Gradient IOp(703/13=2147483647)", " IOp(703/13=2147483647): the density contracted is 0 or 1"},
      {"# HF/STO-3G IOp(502/37=2147483647)",
       " IOp(502/37=2147483647): the period of the incremental Fock restarts is at most 2000 cycles"},
      {"# HF/STO-3G IOp(502/40=2147483647)", " IOp(502/40=2147483647): the solvent field: its last four digits"},
      {"# HF/STO-3G IOp(101/29=9)",
       " IOp(101/29=9): its units digit says where the structure comes from: 0 or 1 the input's cards, 2 the "
       "checkpoint file (Geom=CheckPoint)"},
      {"# HF/STO-3G IOp(101/29=1000008)", " IOp(101/29=1000008): where the structure comes from takes at most six"},
      {"# HF/STO-3G IOp(502/19=9)",
       " IOp(502/19=9): its units digit names the integral storage: 0 or 1 the integral file, 2 that file in "
       "memory"},
      {"# HF/STO-3G IOp(502/19=-25)", " IOp(502/19=-25): the integral storage runs from -24 to 24"},
      {"# HF/STO-3G IOp(502/17=40)", " IOp(502/17=40): its tens digit says how the integral symmetry is used"},
      {"# HF/STO-3G IOp(502/83=-1)", " IOp(502/83=-1): the DIIS subspace holds at most 2000 matrices (0: 20)."},
      {"# HF/STO-3G IOp(101/20=4)", " IOp(101/20=4): the units of the input are 0, angstrom and degrees"},
      // The basis code, the pure or Cartesian functions and the guess's
      // source, which their links refused only when they ran; the
      // derivatives asked of the gradient's links.
      {"# HF/STO-3G IOp(301/5=13)",
       " IOp(301/5=13): the basis set is named by its code: 1 STO-3G, 2 3-21G, 3 6-31G, 4 6-31G*, 5 6-31G**, 6 "
       "cc-pVDZ, 7 6-31+G*, 8 6-311G**, 9 cc-pVTZ, 10 aug-cc-pVDZ, 11 def2-SVP, 12 def2-TZVP (as the basis keywords "
       "set it)."},
      {"# HF/STO-3G IOp(301/5=0)", " IOp(301/5=0): the basis set is named by its code: 1 STO-3G"},
      {"# HF/6-31G* IOp(301/6=3)", " IOp(301/6=3): the d functions are 1, pure, or 2, Cartesian"},
      {"# HF/6-31G* IOp(301/7=-1)", " IOp(301/7=-1): the f functions are 1, pure, or 2, Cartesian"},
      {"# HF/STO-3G IOp(401/5=-2147483648)",
       " IOp(401/5=-2147483648): the guess comes from 0, the superposition of atomic densities; 1, the checkpoint "
       "file (Guess=Read); 2, the core Hamiltonian (Guess=Core)."},
      {"# HF/STO-3G Gradient IOp(701/10=4)", " IOp(701/10=4): the derivatives computed are 0, the gradient; 1,"},
      {"# HF/STO-3G Gradient IOp(716/10=-1)", " IOp(716/10=-1): what is printed is 0, the gradient; 1, the"},
      {"# CAS(2,2) CNDO", " Route keywords \"CAS(2,2)\" and \"CNDO\" exclude each other."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    std::string out = errcapt([&] { route(c.route); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

// The values at the ends of an option's range, and the digits of a word
// that each has its range, are taken and reach the link's options.
TEST(Route, OptionsAtTheEndsOfTheirRangesAreTaken) {
  const struct {
    const char* route;
    int4 link, n, v;
  } cases[] = {
      {"# HF/STO-3G IOp(502/10=-1)", 502, 10, -1},
      {"# HF/STO-3G IOp(502/10=2000)", 502, 10, 2000},
      {"# HF/STO-3G IOp(502/19=-24)", 502, 19, -24},
      {"# HF/STO-3G IOp(502/37=-5)", 502, 37, -5},
      {"# HF/STO-3G IOp(502/40=20001000)", 502, 40, 20001000},
      {"# HF/STO-3G IOp(101/29=100237)", 101, 29, 100237},
      {"# HF/STO-3G Gradient IOp(703/13=7)", 703, 13, 7},
      {"# HF/STO-3G CIS IOp(914/41=-3)", 914, 41, -3},
      {"# HF/STO-3G IOp(301/5=12)", 301, 5, 12},
      {"# HF/STO-3G IOp(301/6=2)", 301, 6, 2},
      {"# HF/STO-3G IOp(401/5=2)", 401, 5, 2},
      {"# HF/STO-3G Gradient IOp(701/10=3)", 701, 10, 3},
      {"# HF/STO-3G Gradient IOp(716/10=3)", 716, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    bool seen = false;
    for (const RouteEntry& e : route(c.route))
      if (e.link == c.link) {
        EXPECT_EQ(e.iop[c.n - 1], c.v);
        seen = true;
      }
    EXPECT_TRUE(seen);
  }
}

TEST(Route, AControlCharacterInTheRouteEndsTheLink) {
  // "Checkpoint=a<SOH>b" would otherwise name a file with a control
  // character in it; a NUL would cut the keyword short.
  for (const char* text : {"# HF/STO-3G\n Checkpoint=a\001b\n\nTitle\n", "# HF\x7f\n\nTitle\n"}) {
    inptxt(text);
    std::vector<std::string> lines;
    const std::string out = errcapt([&] { rdrout(lines); });
    EXPECT_NE(out.find(" holds a control character (code "), std::string::npos) << out;
    inpcls();
  }
  inptxt(std::string("# HF\0/STO-3G\n\nTitle\n", 20));
  std::vector<std::string> lines;
  EXPECT_NE(errcapt([&] { rdrout(lines); }).find(" Input line 1 holds a control character (code 0)."),
            std::string::npos);
  inpcls();
  // A tab is a separator.
  inptxt("#\tHF/STO-3G\tNoSymm\n\nTitle\n");
  rdrout(lines);
  EXPECT_EQ(links(bldrte(mkrout(sptrte(lines), kwtab()))), (std::vector<int4>{101, 301, 302, 401, 502}));
  inpcls();
}

TEST(Route, TheTableCanBeExtended) {
  // A later issue's keyword: a link of its own and an option taken from the
  // keyword's number, with an option list of its own.  Its options are
  // named as a link's header names them.
  constexpr IOpId PopPrint{601, 33}, PopLevel{601, 7};
  std::vector<KwEntry> tbl = kwtab();
  tbl.push_back({.name = "Pop",
                 .arg = KwArg::Options,
                 .links = {601},
                 .opts = {{.name = "Full", .iops = {{PopPrint, 1}}},
                          {.name = "NBO", .refuse = "Pop=NBO is not available."},
                          {.name = "Level", .arg = KwArg::Int, .iops = {{PopLevel, 0, IOpHow::Arg}}}}});
  std::vector<RouteEntry> r = bldrte(mkrout(sptrte({"# HF/STO-3G Pop=(Full,Level=3)"}), tbl));
  EXPECT_EQ(links(r), (std::vector<int4>{101, 301, 302, 401, 502, 601}));
  EXPECT_EQ(iop(r, 601, 33), 1);
  EXPECT_EQ(iop(r, 601, 7), 3);
  EXPECT_NE(errcapt([&] { mkrout(sptrte({"# Pop=NBO"}), tbl); }).find(" Pop=NBO is not available."), std::string::npos);
  EXPECT_NE(errcapt([&] {
              mkrout(sptrte({"# Pop=Level"}), tbl);
            }).find(" Malformed keyword \"Pop=Level\" in the route: option \"Level\" needs a value."),
            std::string::npos);
}

}  // namespace mrv

namespace mrv {

// A layered model: link 101, then per grid point a run of link 120 (save
// the last one, make the next system) and the level's calculation, then the
// combination.
TEST(Route, LayeredModelRoads) {
  struct Case {
    const char* route;
    std::vector<int4> links;
    std::vector<int4> iop53;  // IOp(53) of the runs of link 120
    std::vector<int4> basis;  // IOp(301/5) of the runs of link 301
  } cases[] = {
      {"# ONIOM(HF/6-31G*:HF/STO-3G)",
       {101, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 120},
       {91, 11, 22, 34},
       {1, 4, 1}},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) Gradient",
       {101, 120, 301, 302, 401, 502, 701, 703, 120, 301, 302, 401,
        502, 701, 703, 120, 301, 302, 401, 502, 701, 703, 120, 716},
       {91, 11, 22, 35},
       {1, 4, 1}},
      // The force constants' two-electron part of every level, combined
      // by the last run of link 120 (step 6) before link 716 prints them.
      {"# ONIOM(B3LYP/6-31G*:HF/STO-3G) Hessian2E",
       {101, 120, 301, 302, 401, 502, 701, 703, 120, 301, 302, 401,
        502, 701, 703, 120, 301, 302, 401, 502, 701, 703, 120, 716},
       {91, 11, 22, 36},
       {1, 4, 1}},
      {"# ONIOM(MP2/6-31G*:HF/STO-3G)",
       {101, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 802, 901, 120, 301, 302, 401, 502, 120},
       {91, 11, 22, 34},
       {1, 4, 1}},
      {"# ONIOM(HF/6-31G*:HF/3-21G:HF/STO-3G)",
       {101, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502,
        120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 120, 301, 302, 401, 502, 120},
       {91, 11, 22, 31, 42, 53, 64},
       {1, 2, 1, 4, 2, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<RouteEntry> r = route(c.route);
    EXPECT_EQ(links(r), c.links) << c.route;
    std::vector<int4> i53, bas;
    for (const RouteEntry& e : r) {
      if (e.link == 120) {
        i53.push_back(e.iop[52]);
        EXPECT_EQ(e.iop[51], c.basis.size() == 3 ? 2 : 3) << c.route;
        EXPECT_EQ(e.iop[37], i53.size() == 1 ? 1 : 0) << c.route;
      }
      if (e.link == 301) bas.push_back(e.iop[4]);
      EXPECT_EQ(e.next0, 0);
    }
    EXPECT_EQ(i53, c.iop53) << c.route;
    EXPECT_EQ(bas, c.basis) << c.route;
    EXPECT_EQ(iop(r, 101, 52), static_cast<int4>(c.basis.size() == 3 ? 2 : 3));
  }
  // Restart: the molecule, one run of link 120 that restores and combines.
  const std::vector<RouteEntry> rr = route("# ONIOM(HF/6-31G*:HF/STO-3G,restart) Gradient Geom=CheckPoint");
  EXPECT_EQ(links(rr), (std::vector<int4>{101, 120, 716}));
  EXPECT_EQ(iop(rr, 120, 35), 1);
  EXPECT_EQ(iop(rr, 120, 53), 5);
  EXPECT_EQ(iop(route("# ONIOM(HF/6-31G*:HF/STO-3G,restart) Hessian2E Geom=CheckPoint"), 120, 53), 6);
  // Options of the route reach every level; IOp(L/n=v) every run of L.
  const std::vector<RouteEntry> r = route("# ONIOM(HF/6-31G*:HF/STO-3G) SCF=MaxIter=77 Print=1 IOp(120/33=2)");
  for (const RouteEntry& e : r) {
    if (e.link == 502) { EXPECT_EQ(e.iop[6], 77); }
    if (e.link == 120) { EXPECT_EQ(e.iop[32], 2); }
    if (e.link == 301) { EXPECT_EQ(e.iop[32], 1); }
  }
}

TEST(Route, LayeredModelRefusals) {
  struct Case {
    const char* route;
    const char* msg;
  } cases[] = {
      {"# ONIOM(HF/6-31G*)", "two or three levels are wanted"},
      {"# ONIOM(HF:HF:HF:HF)", "two or three levels are wanted"},
      {"# ONIOM(HF:HF,Again)", "\"Again\" is no option of ONIOM (Restart is)"},
      {"# ONIOM(HF/6-31G*:)", "two or three levels are wanted"},
      {"# HF ONIOM(HF:HF)", "exclude each other"},
      {"# ONIOM(HF/6-31G*:CNDO)", "Level \"CNDO\" of ONIOM(...): the NDO methods cannot"},
      {"# ONIOM(HF/6-31G*:CASSCF(2,2))", "only the methods of the single-point road"},
      {"# ONIOM(ROHF/6-31G*:HF)", "sets a job switch"},
      {"# ONIOM(MP2/6-31G*:HF/STO-3G) Gradient", "Route keywords \"MP2\" and \"Gradient\" exclude each other"},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) ReactionPath", "a route that loops (ReactionPath, LST) cannot"},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) STO-3G", "exclude each other"},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) IOp(115/1=1)", "link 115 is not on the route"},
      // The layers' excited states would be combined as if they were one.
      {"# ONIOM(HF/6-31G*:HF/STO-3G) CIS=(Roots=3)", "Route keyword \"CIS=(Roots=3)\" cannot go with ONIOM(...)"},
      {"# ONIOM(HF/6-31G*:HF/STO-3G) TDHF", "Route keyword \"TDHF\" cannot go with ONIOM(...)"},
      // An excited state at a lower level: refused; at the high level it is
      // the layered model of the state.
      {"# ONIOM(HF/6-31G*:CIS/STO-3G)",
       "Level \"CIS/STO-3G\" of ONIOM(...): an excited state (\"CIS\") is computed at the high level alone"},
      {"# ONIOM(CIS/6-31G*:TDHF/3-21G:HF/STO-3G)", "Level \"TDHF/3-21G\" of ONIOM(...): an excited state"},
      // A TDHF state has no polarizability, nor has a functional's SCF.
      {"# ONIOM(TDHF=(Root=1)/6-31G*:HF/STO-3G) Polar", "Route keywords \"Polar\" and \"TDHF\" exclude each other"},
      {"# ONIOM(CIS=(Root=1)/6-31G*:B3LYP/STO-3G) Polar", "Route keywords \"B3LYP\" and \"Polar\" exclude each other"},
      {"# ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G) Freq",
       "Route keywords \"ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G)\" and \"Freq\" exclude each other: the force "
       "constants of a layered model"},
  };
  for (const Case& c : cases) EXPECT_NE(errcapt([&] { route(c.route); }).find(c.msg), std::string::npos) << c.route;
  // The layered model of an excited state: link 914 and the state's
  // densities for the gradient on the high level's calculation alone.
  const std::vector<RouteEntry> x = route("# ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G) Gradient");
  EXPECT_EQ(links(x), (std::vector<int4>{101, 120, 301, 302, 401, 502, 701, 703, 120, 301, 302, 401, 502, 914, 701, 703,
                                          120, 301, 302, 401, 502, 701, 703, 120, 716}));
  std::vector<int4> dens701, dip302;
  for (const RouteEntry& e : x) {
    if (e.link == 701) dens701.push_back(e.iop[l701::Density.n - 1]);
    if (e.link == 302) dip302.push_back(e.iop[l302::Dipole.n - 1]);
  }
  EXPECT_EQ(dens701, (std::vector<int4>{0, 6, 0}));
  EXPECT_EQ(dip302, (std::vector<int4>{0, 1, 0}));
  // Polar: every level's link 1014, the SCF's road (l1014::Method 1) at
  // the lower levels and the state's (0: CIS) at the high one, with the
  // dipole integrals; the last run of link 120 combines the electric
  // properties (step 6).
  const std::vector<RouteEntry> p = route("# ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G) Polar");
  EXPECT_EQ(links(p), (std::vector<int4>{101, 120, 301, 302, 401, 502, 1014, 120, 301, 302, 401, 502, 914, 1014, 120,
                                          301, 302, 401, 502, 1014, 120}));
  std::vector<int4> meth, dipp;
  for (const RouteEntry& e : p) {
    if (e.link == 1014) meth.push_back(e.iop[l1014::Method.n - 1]);
    if (e.link == 302) dipp.push_back(e.iop[l302::Dipole.n - 1]);
  }
  EXPECT_EQ(meth, (std::vector<int4>{l1014::MethodSCF, 0, l1014::MethodSCF}));
  // The high level's run takes the state of its link 914, the others none.
  std::vector<int4> st;
  for (const RouteEntry& e : route("# ONIOM(CIS=(Root=2)/6-31G*:HF/STO-3G) Polar"))
    if (e.link == 1014) st.push_back(e.iop[l1014::State.n - 1]);
  EXPECT_EQ(st, (std::vector<int4>{0, 2, 0}));
  EXPECT_EQ(dipp, (std::vector<int4>{1, 1, 1}));
  EXPECT_EQ(p.back().iop[l120::Step.n - 1], 36);
  // The stability analysis leaves the ground state's energy: it may stay.
  const std::vector<RouteEntry> r = route("# ONIOM(HF/6-31G*:HF/STO-3G) Stability");
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const RouteEntry& e) { return e.link == 914; }), 3);
}

}  // namespace mrv
