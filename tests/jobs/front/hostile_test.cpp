// Hostile inputs, each a whole job: input that the suite must refuse, and
// input whose refusal must say in the user's terms what is wrong and what
// to do (no internal routine, record or option the user never set).  Each
// ends with its status, the link that ends it and its lines, and leaves no
// job file behind.
#include <cstdlib>

#include "jobrun.h"

namespace mrvjob {

namespace {

class Hostile : public JobDir {};

// Water, and butane in two layers (the high ethyl end's C2 cut from C3 by a
// hydrogen link atom), as cards.
const std::string Water = "O\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
const std::string ButLow = "C    1.69362    0.02570    0.02377  L  H  2  0.7238\n";
std::string butane(const std::string& C3) {
  return "C    0.01001    0.03178    0.02205  H\n"
         "C    0.84462    1.24493    0.02988  H\n" +
         C3 +
         "C    2.59724    1.24516   -0.01773  L\n"
         "H   -0.22539   -0.30381   -1.02731  H\nH    0.53196   -0.76387    0.53725  H\n"
         "H   -0.92947    0.24380    0.49106  H\nH    0.83942    1.89924    0.85349  H\n"
         "H    0.82946    1.89143   -0.89268  H\nH    1.76658   -0.61898   -0.88885  L\n"
         "H    1.73295   -0.64952    0.85092  L\nH    2.78098    1.57569   -1.05162  L\n"
         "H    2.06169    2.02472    0.54024  L\nH    3.51141    1.03764    0.54426  L\n\n";
}
// The two ends of the HCN <-> HNC linear synchronous transit.
const std::string Hcn = "HCN\n\n0 1\nC\nN 1 rcn\nH 1 rch 2 180.0\nVariables:\nrcn 1.153\nrch 1.070\n\n";
const std::string Hnc = "HNC\n\n0 1\nC\nN 1 rcn\nH 2 rnh 1 180.0\nVariables:\nrcn 1.169\nrnh 0.995\n\n";
// Benzene: 264 functions in cc-pVTZ.
const std::string Benzene =
    "C 0.0 1.3915 0.0\nC 1.2051 0.69575 0.0\nC 1.2051 -0.69575 0.0\nC 0.0 -1.3915 0.0\n"
    "C -1.2051 -0.69575 0.0\nC -1.2051 0.69575 0.0\nH 0.0 2.4715 0.0\nH 2.1404 1.23575 0.0\n"
    "H 2.1404 -1.23575 0.0\nH 0.0 -2.4715 0.0\nH -2.1404 -1.23575 0.0\nH -2.1404 1.23575 0.0\n\n";

// The end of a log (its last lines), for a failure's message.
std::string tail(const std::string& Log) {
  std::size_t at = Log.size();
  for (int k = 0; k < 12 && at > 0; ++k) at = Log.rfind('\n', at - 1);
  return at == std::string::npos ? Log : Log.substr(at);
}

struct Case {
  const char* name;
  std::string input;
  const char* link;               // the link that ends it in error; null: a normal end
  std::vector<std::string> lines;  // each once in the log
  std::string before = {};         // a job run first in the same directory (its checkpoint)
  std::vector<std::string> env = {};     // the job's environment ("NAME=value")
  std::vector<std::string> absent = {};  // internal lines that must not follow the message
};

TEST_F(Hostile, EachEndsAsItMustWithAMessageInTheUsersTerms) {
  const std::vector<Case> cases = {
      // Input that was accepted and should not be.
      {"optwice", "# HF/STO-3G CIS=(Roots=3,Roots=5)\n\nw\n\n0 1\n" + Water, "1",
       {" Malformed keyword \"CIS=(Roots=3,Roots=5)\" in the route: option \"Roots\" is given twice.\n"}},
      {"onipairs", "# ONIOM(HF/STO-3G:HF/STO-3G)\n\nb\n\n0 1 0 1 0 1\n" + butane(ButLow), "101",
       {" Input line 5: 0 1 0 1 0 1\n",
        " The charge and multiplicity card holds more than 2 pairs of numbers: the model has 2 layers, each with one "
        "pair, the high level's first.\n"}},
      {"onilink", "# ONIOM(HF/STO-3G:HF/STO-3G)\n\nb\n\n0 1 0 1\n" +
                      butane("C    1.69362    0.02570    0.02377  H  H  2  0.7238\n"),
       "101",
       {" Card 3 gives a link atom (\"H\") to an atom of the high layer: only atoms of the medium and low layers, "
        "which a link atom replaces in the inner systems, have one.\n"}},
      {"lstsame", "# RHF/STO-3G LST\n\n" + Hcn + Hcn, "101",
       {" The reactant and the product of the linear synchronous transit are one structure (the same atoms at the "
        "same distances): there is no path between them.\n"}},
      {"lstthree", "# RHF/STO-3G LST\n\n" + Hcn + Hnc + Hcn, "101",
       {" The input holds more structures after the product of the linear synchronous transit: LST reads two, the "
        "reactant and the product.\n"}},
      {"casscis", "# CASSCF(2,2,SetUp)/STO-3G CIS\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"CASSCF(2,2,SetUp)\" and \"CIS\" exclude each other: the MCSCF set-up takes the place of "
        "the SCF"}},
      {"cisstates", "# HF/STO-3G CIS IOp(914/41=2147483647)\n\nw\n\n0 1\n" + Water, "1",
       {" IOp(914/41=2147483647): at most 10000 excited states are solved for (as with Roots=N).\n"}},
      {"rxnofc", "# HF/STO-3G ReactionPath\n\nw\n\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n", "115",
       {" No force constants were found on the checkpoint file ",
        ": the reaction path starts from them and reads them there by default (FCCheck).  Compute them in this job "
        "with ReactionPath=CalcFC, give them in the input with ReactionPath=FCInput, or name with Checkpoint= the "
        "file of an earlier job that computed them for this molecule (ReactionPath=CalcFC).\n"}},
      // A reaction path on a molecule without Z-matrix variables: refused
      // with the molecule, before the SCF.
      {"rxatom", "# HF/STO-3G ReactionPath\n\nHe\n\n0 1\nHe\n\n", "101",
       {" A reaction path follows the variables of a Z-matrix, and this molecule has none (a single atom has none): "
        "give it as a Z-matrix whose bonds and angles the path moves by names, with their values in a section after "
        "it.\n"}},
      {"rxcart", "# HF/STO-3G ReactionPath\n\nw\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.757 0.587\nH 0.0 -0.757 0.587\n\n",
       "101",
       {" A reaction path follows the variables of a Z-matrix, and this molecule has none (its cards give every "
        "coordinate as a number: Cartesian coordinates, or a Z-matrix of constants): give it as a Z-matrix whose "
        "bonds and angles the path moves by names, with their values in a section after it.\n"}},
      {"rxconst", "# HF/STO-3G IRCMax=(Energy=HF/STO-3G)\n\nw\n\n0 1\n" + Water, "101",
       {" and this molecule has none (its cards give every coordinate as a number: "}},
      {"pcmbare", "# HF/6-31G IsoSolv\n\nH2 2+\n\n2 1\nH\nH 1 0.74\n\n", "502",
       {" IsoSolv: the molecule has no electrons (nuclear charge 2, charge 2), so there is no electron density whose "
        "isodensity surface would be its cavity in the solvent.\n"}},
      {"ecpcisfreq", "# HF/def2-SVP CIS Freq\n\nHI\n\n0 1\nH\nI 1 1.61\n\n", "301",
       {" The basis set def2-SVP puts core potentials on I (atom 2), and the second derivatives of an excited state "
        "(CIS with Freq) take none in this build: an all-electron basis set is wanted for them.\n"}},
      // Refusals that named a routine, a record or an option the user never set.
      {"ndoiso", "# CNDO IsoSolv\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"CNDO\" and \"IsoSolv\" exclude each other: the reaction field's cavity is a surface of the "
        "density of Gaussian basis functions, which the NDO methods do not have.\n"}},
      {"oniiso", "# ONIOM(HF/STO-3G:HF/STO-3G) IsoSolv\n\nb\n\n0 1 0 1\n" + butane(ButLow), "1",
       {" Route keywords \"ONIOM(HF/STO-3G:HF/STO-3G)\" and \"IsoSolv\" exclude each other: a layered model has no "
        "reaction field in this build.\n"}},
      {"onistab", "# ONIOM(HF/STO-3G:HF/STO-3G) Stability=Correct\n\nb\n\n0 1 0 1\n" + butane(ButLow), "1",
       {" Route keywords \"ONIOM(HF/STO-3G:HF/STO-3G)\" and \"Stability=Correct\" exclude each other"}},
      {"lstfc", "# RHF/STO-3G LST ReactionPath=FCInput\n\n" + Hcn + Hnc, "1",
       {" Route keywords \"LST\" and \"ReactionPath=FCInput\" exclude each other: the force constants of the input "
        "would be those of the structure that LST has not found yet"}},
      {"routeonly", "# HF/STO-3G\n", "101",
       {" The input has no molecule: a title section, a blank line, the charge and multiplicity card and the "
        "molecule cards follow the route section.\n"}},
      {"lstone", "# RHF/STO-3G LST\n\n" + Hcn, "101",
       {" The input has no product of the linear synchronous transit: LST reads two structures, the reactant and then "
        "the product, each with its title, a blank line, the charge and multiplicity card and the molecule cards.\n"}},
      {"rxrst101", "# HF/STO-3G ReactionPath=Restart Checkpoint=rx101\n\nw\n\n0 1\n\n", "115",
       {" The checkpoint file rx101.chk holds no reaction path to take up: ReactionPath=Restart continues the path "
        "that an earlier ReactionPath job left there.  Run the path anew, without Restart.\n"},
       // A job that stopped after link 101 leaves a checkpoint with the molecule alone.
       "# HF/STO-3G Checkpoint=rx101 Links=(101)\n\nw\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.93 0.0 -0.24\n\n"},
      {"rxrstcis", "# HF/STO-3G ReactionPath=Restart Checkpoint=rxcis\n\nw\n\n0 1\n\n", "115",
       {" The checkpoint file rxcis.chk holds no reaction path to take up"},
       "# HF/STO-3G CIS Checkpoint=rxcis\n\nw\n\n0 1\n" + Water},
      // An empty basis record: a damaged file, or a method without Gaussians
      // (a route of links given by hand).
      {"ndo914", "# ZINDO Links=(101,302,401,502,914)\n\nw\n\n0 1\n" + Water, "914",
       {" The basis set on the read-write file is empty: the file is damaged, or the route's method has no Gaussian "
        "basis functions (the NDO methods), which the excited states need.\n"}},
      {"rohfstab", "# ROHF/STO-3G Stability\n\nw\n\n0 3\n" + Water, "1",
       {" Route keywords \"ROHF\" and \"Stability\" exclude each other: the excited states and the stability analysis "
        "take an RHF or UHF reference (UHF for an open shell).\n"}},
      {"b3cisforce", "# B3LYP/STO-3G CIS(Root=1) Force\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"B3LYP\" and \"Force\" exclude each other: the forces of a CIS state are computed on a "
        "Hartree-Fock reference only in this build (CIS beside a functional runs without them).\n"}},
      {"stabroot", "# HF/STO-3G Stability IOp(914/8=50)\n\nw\n\n0 1\n" + Water, "1",
       {" IOp(914/8=50) turns the stability analysis of \"Stability\" into excited states: IOp(914/8) stays below 0 "
        "with Stability; excited states are asked for with CIS, TDHF or TDDFT (Root=N).\n"}},
      {"nonewline", "# HF/STO-3G\n\nw\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5", "101",
       {" The input ends within the molecule cards, after line 8: a blank line must follow the last of them.\n"}},
      {"nan", "# HF/STO-3G\n\nw\n\n0 1\nO 0.0 0.0 nan\nH 0.0 0.0 0.96\n\n", "101",
       {" Input line 6: O 0.0 0.0 nan\n",
        " \"nan\" is not a finite number: the values of a molecule card are finite numbers or the names of "
        "variables.\n"}},
      {"inf", "# HF/STO-3G\n\nw\n\n0 1\nO 0.0 inf 0.0\nH 0.0 0.0 0.96\n\n", "101",
       {" \"inf\" is not a finite number"}},
      // MP2: nothing to correlate, a basis with functions removed, one too large.
      {"mp2he", "# MP2/STO-3G\n\nHe\n\n0 1\nHe 0.0 0.0 0.0\n\n", nullptr,
       {" Nothing to correlate: the basis has no virtual orbital.  E2 = 0, and the MP2 energy is the SCF energy.\n"}},
      {"mp2h", "# MP2/STO-3G\n\nH\n\n0 2\nH 0.0 0.0 0.0\n\n", nullptr,
       {" Nothing to correlate: no spin has both an occupied and a virtual orbital.  E2 = 0"}},
      {"mp2li", "# MP2=FrozenCore 6-31G*\n\nLi+\n\n1 1\nLi 0.0 0.0 0.0\n\n", nullptr,
       {" Nothing to correlate: no occupied orbital is correlated (the frozen core holds every electron).  E2 = 0"}},
      {"mp2lindep", "# MP2/aug-cc-pVDZ\n\nH2 squeezed\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.15\n\n", "302",
       {" MP2 cannot use this basis: the check of linear dependence removed 1 of its 18 functions, and the "
        "transformation of the integrals works over the whole basis.  A basis set with fewer diffuse functions, or a "
        "lower threshold of the check (IOp(302/59=N)), keeps it whole.\n"}},
      {"mp2big", "# MP2/cc-pVTZ\n\nbenzene\n\n0 1\n" + Benzene, "301",
       {" The integral file holds at most 255 basis functions, not 264: MP2 keeps the integrals there for their "
        "transformation, so this basis is too large for MP2 in this build.\n"}},
      // Excited states without derivatives are named as what they are.
      {"tdhfforce", "# HF/STO-3G TDHF(Root=1) Force\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"TDHF\" and \"Force\" exclude each other: TDHF excited states have no derivatives in this "
        "build (those of a CIS state have: CIS(Root=N)).\n"}},
      {"tddftgrad", "# B3LYP/STO-3G TDDFT Gradient\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"TDDFT\" and \"Gradient\" exclude each other: TDDFT excited states have no derivatives in "
        "this build (those of a CIS state on a Hartree-Fock reference have: CIS(Root=N)).\n"}},
      // One message in the user's terms, once: no internal line after it.
      {"memenv", "# HF/STO-3G\n\nw\n\n0 1\n" + Water, "1",
       {" Invalid memory size \"MORVA_MEMORY=1KB\": 128 words of 8 bytes (1024 bytes) are too little for any job: at "
        "least 128KB is wanted.\n"},
       {}, {"MORVA_MEMORY=1KB"}, {"Out of memory", "STVDrv"}},
      {"memenvw", "# HF/STO-3G\n\nw\n\n0 1\n" + Water, "1",
       {" Invalid memory size \"MORVA_MEMORY=1000\": 1000 words of 8 bytes (8000 bytes) are too little for a job; a "
        "unit is probably meant: MORVA_MEMORY=1000MB.\n"},
       {}, {"MORVA_MEMORY=1000"}},
      {"links502", "# HF/STO-3G Links=(502)\n\nw\n\n0 1\n" + Water, "502",
       {" The read-write file holds no basis set: the links that read the molecule and the basis set (101 and 301) "
        "run before this one, and this road of links (Links=) leaves them out, or the file is damaged.\n"},
       {}, {}, {"NBsUse"}},
      {"grid1006", "# B3LYP/STO-3G DFTGrid=1006\n\nw\n\n0 1\n" + Water, "502",
       {" The integration grid DFTGrid=1006 (1 radial shell of 6 points an atom) is too coarse for this density: a "
        "finer grid is wanted (the default is DFTGrid=75302).\n Error termination in ML502"},
       {}, {}, {"CalDSu"}},
      {"iop802", "# MP2/STO-3G IOp(802/6=6)\n\nw\n\n0 1\n" + Water, "1",
       {" IOp(802/6=6): the transformation level runs from 0, the (ia|jb) integrals of the MP2 energy, to 5, the "
        "(ab|cd) integrals.\n"}},
      {"gradtwice", "# HF/STO-3G Gradient Gradient\n\nw\n\n0 1\n" + Water, "1",
       {" Route keyword \"Gradient\" is given twice: give it once.\n"}},
      {"hesstwice", "# HF/STO-3G Hessian2E Hessian2E\n\nw\n\n0 1\n" + Water, "1",
       {" Route keyword \"Hessian2E\" is given twice: give it once.\n"}},
      {"cistwice", "# HF/STO-3G CIS CIS\n\nw\n\n0 1\n" + Water, "1",
       {" Route keyword \"CIS\" is given twice: give it once.\n"}},
      {"isotwice", "# HF/STO-3G IsoSolv IsoSolv=Eps=2\n\nw\n\n0 1\n" + Water, "1",
       {" Route keyword \"IsoSolv\" is given twice, as \"IsoSolv\" and \"IsoSolv=Eps=2\": give it once, with all its "
        "options in one list.\n"}},
      // An empty title: the blank line named, not the line it left over.
      {"notitle", "# HF/STO-3G\n\n\nw\n\n0 1\n" + Water, "1",
       {" Input line 3 is blank where a title is wanted: the title section is empty, or a blank line too many stands "
        "before it, and every section after it is read one section early.  A title of one line or more is wanted, "
        "with one blank line before it and one after it.\n"},
       {}, {}, {"is read by no link"}},
      // A blank line where the charge card belongs: no neutral singlet
      // taken for granted.
      {"chgblank", "# HF/STO-3G\n\nWater cation\n\n\n" + Water, "101",
       {" Input line 5, where the charge and multiplicity card belongs, is blank: no charge or multiplicity is taken "
        "for granted."}},
      // A level shift beyond any use, whose advice once doubled it.
      {"vshift", "# HF/STO-3G SCF=(VShift=99999999)\n\nw\n\n0 1\n" + Water, "1",
       {" Malformed keyword \"VShift=99999999\" in the route: a level shift in millihartree from 0 to 2000"}},
      // A label two cards carry, which a reference took for the first.
      {"duplabel", "# HF/STO-3G\n\nh3o+\n\n1 1\nO1\nH1 O1 0.96\nH1 O1 0.96 H1 110.0\nH2 O1 0.96 H1 110.0 2 120.0\n\n",
       "101", {" Center name \"H1\" is the label of cards 2 and 3: a reference to it on card 4 could mean either."}},
      // Refused at the route, not after the whole MP2 energy.
      {"mp2fcden", "# MP2(FrozenCore)/STO-3G IOp(901/30=10)\n\nw\n\n0 1\n" + Water, "1",
       {" Route keywords \"MP2(FrozenCore)\" and \"IOp(901/30=10)\" exclude each other: the MP2 density is formed "
        "with every orbital correlated, and the frozen core leaves the core orbitals out; run MP2 without "
        "FrozenCore for the density.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> left{std::string(c.name) + ".com", std::string(c.name) + ".log"};
    if (!c.before.empty()) {
      spill(work / "before.com", c.before);
      run({Morvane, "before"});
      for (const auto& e : fs::directory_iterator(work)) left.insert(e.path().filename().string());
    }
    spill(work / (std::string(c.name) + ".com"), c.input);
    const Result r = run({Morvane, c.name}, c.env);
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(r.status, c.link ? 1 : 0) << tail(log);
    for (const std::string& l : c.lines) EXPECT_EQ(count(log, l), 1) << l << "\n" << tail(log);
    for (const std::string& l : c.absent) EXPECT_EQ(count(log + r.err, l), 0) << l << "\n" << tail(log) << r.err;
    if (c.link) {
      EXPECT_EQ(count(log, " Error termination in ML" + std::string(c.link) + ", status 1.\n"), 1) << tail(log);
      EXPECT_EQ(count(log, "Normal termination"), 0) << tail(log);
    } else {
      // E2 = 0: the MP2 energy is the SCF's.
      const std::vector<Done> d = dones(log);
      const std::size_t at = log.find(" E2=");
      ASSERT_EQ(d.size(), 1u) << tail(log);
      ASSERT_NE(at, std::string::npos) << tail(log);
      std::string e = log.substr(at, log.find('\n', at) - at);
      for (char& ch : e)
        if (ch == 'D') ch = 'E';
      EXPECT_EQ(std::strtod(e.c_str() + 4, nullptr), 0.0) << e;
      EXPECT_NEAR(std::strtod(e.c_str() + e.find("EUMP2=") + 6, nullptr), d[0].e, 1e-9) << e;
    }
    EXPECT_EQ(listing(), left);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

// A link program without its execute permission is named as such, once,
// and not as a file that does not exist: link 1 refuses the route before
// any link runs (l502.exe), and the front end a link 1 it cannot start.
TEST_F(Hostile, ALinkProgramThatCannotBeRunIsNamed) {
  for (const char* prog : {"l502.exe", "l1.exe"}) {
    SCOPED_TRACE(prog);
    const fs::path bin = top / "bin";
    fs::remove_all(bin);
    fs::create_directory(bin);
    for (const auto& e : fs::directory_iterator(BinDir))
      if (e.path().filename() != prog) fs::create_symlink(e.path(), bin / e.path().filename());
    spill(bin / prog, "#!/bin/sh\nexit 0\n");
    fs::permissions(bin / prog, fs::perms(0644));
    spill(work / "noexe.com", "# HF/STO-3G\n\nw\n\n0 1\n" + Water);
    const Result r = run({Morvane, "noexe"}, {"MORVA_EXEDIR=" + bin.string()});
    const std::string there = (bin / prog).string(), log = slurp(work / "noexe.log");
    const std::string line = " The link program " + there +
                             " is not executable: its execute permission is not set (chmod +x " + there + ").\n";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(count(log + r.out, line), 1) << log << r.out;
    EXPECT_EQ(count(r.err, line), 1) << r.err;
    for (const char* raw : {"No such file", "Search path", "No executable"})
      EXPECT_EQ(count(log + r.out + r.err, raw), 0) << raw << "\n" << log << r.out << r.err;
    std::set<std::string> left = listing();
    left.erase("noexe.log");
    EXPECT_EQ(left, std::set<std::string>{"noexe.com"});
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
  EXPECT_TRUE(leftsegments().empty());
}

}  // namespace
}  // namespace mrvjob
