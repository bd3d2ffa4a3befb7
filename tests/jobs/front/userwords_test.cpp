// Mistakes of the input and of the road of links whose refusal once spoke
// the reader's language ("Field 2 "1.5" is FP: INT expected.") or blamed
// what was not at fault (a directory that exists, functions that were never
// dropped): each job ends with one message that names the card or the
// keyword, what it wants and how to put it right, in the user's words, and
// leaves no job file.
#include "jobrun.h"

namespace mrvjob {
// Its own namespace: the test files compile in batches, where the local
// names of another file would clash with these.
namespace uwords {
namespace {

class UserWords : public JobDir {};

const std::string Water = "O\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
std::string deck(const std::string& Route, const std::string& Charge, const std::string& Mol) {
  return Route + "\n\nw\n\n" + Charge + "\n" + Mol;
}
// The charge card's text after what is wrong with it.
const std::string ChgCard =
    "  The card gives the charge and then the spin multiplicity 2S+1 of the molecule, each a whole number: \"0 1\" for "
    "a neutral molecule whose electrons are all paired, \"0 3\" for one with two unpaired electrons, \"1 2\" for a "
    "cation with one.\n";
// The two ends of HCN <-> HNC, the product's variables with the re-ordering
// map of LST=ReadOrder after them.
const std::string Hcn = "HCN\n\n0 1\nC\nN 1 rcn\nH 1 rch 2 180.0\nVariables:\nrcn 1.153\nrch 1.070\n\n";
const std::string Hnc = "HNC\n\n0 1\nC\nN 1 rcn\nH 2 rnh 1 180.0\nVariables:\nrcn 1.169\nrnh 0.995\n";

struct Case {
  const char* name;
  std::string input;
  const char* link;                // the link that ends it
  std::vector<std::string> lines;  // each once in the log
  std::vector<std::string> absent = {};  // the reader's words and other blame
  std::string before = {};               // a job run first in the same directory
  bool wrap = false;                     // link 502 is a wrapper that exits with 0
  const char* lacks = nullptr;           // a program the directory of the programs lacks
};

TEST_F(UserWords, EachNamesTheCardWhatItWantsAndTheFix) {
  const std::vector<std::string> reader = {" is FP:", " is STR:", " is INT:", " is missing:", "expected."};
  const std::vector<Case> cases = {
      {"chg15",
       deck("# HF/STO-3G", "0 1.5", Water),
       "101",
       {" Input line 5: 0 1.5\n", " The multiplicity \"1.5\" is not a whole number." + ChgCard},
       reader},
      {"chg05",
       deck("# HF/STO-3G", "0.5 1", Water),
       "101",
       {" The charge \"0.5\" is not a whole number." + ChgCard},
       reader},
      {"chg1e0",
       deck("# HF/STO-3G", "1e0 1", Water),
       "101",
       {" The charge \"1e0\" is written as a real number: write it as a whole number, as in \"1 1\"." + ChgCard},
       reader},
      {"chghex",
       deck("# HF/STO-3G", "0x0 1", Water),
       "101",
       {" The charge \"0x0\" is not a number." + ChgCard},
       reader},
      {"chgone",
       deck("# HF/STO-3G", "0", Water),
       "101",
       {" The card holds the charge, 0, and no multiplicity after it." + ChgCard},
       reader},
      // Variables given by one another.
      {"varvar",
       deck("# HF/STO-3G", "0 1", "O\nH 1 r\nH 1 r2 2 a\nVariables:\nr r2\nr2 r\na 104.5\n\n"),
       "101",
       {" Input line 10: r r2\n",
        " The value of r, \"r2\", is not a number: a variable's or a constant's value is a number, as in \"r 0.96\", "
        "and one variable cannot be given by another.  To give two coordinates the same value, write one name on "
        "both molecule cards.\n"},
       reader},
      {"constonly",
       deck("# HF/STO-3G", "0 1", "O\nH 1 r\nH 1 r 2 a\nConstants:\nr 0.96\na 104.5\n\n"),
       "101",
       {" Input line 9: Constants:\n",
        " \"Constants:\" follows the molecule cards directly, but the molecule cards end at a blank line or at a "
        "\"Variables:\" line, and the constants come after the variables.  Put a \"Variables:\" line (or a blank "
        "line) before \"Constants:\".\n"},
       {"too long"}},
      // A file cut short within its last card.
      {"cut",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.0\nH 0.0 0.757 0.587\nH 0.0 -0.757"),
       "101",
       {" Card 3 ends before its z coordinate: a card of Cartesian coordinates gives x, y and z after the atom, as in "
        "\"H 0.0 0.757 0.587\".\n Input line 8: H 0.0 -0.757\n The input ends with this card: the file seems cut "
        "short within it.  Complete the card, and end the molecule with a blank line.\n"},
       reader},
      {"split",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.22 2593\nH 0.0 0.757 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" Input line 6: O 0.0 0.0 0.22 2593\n",
        " Card 1 has a field too many: \"2593\" follows its coordinates, where the card ends (or where a layered "
        "model's card gives its layer: High, Medium or Low).  Remove it.  A blank within a number splits it in two: "
        "is \"0.22 2593\" meant to be \"0.222593\"?\n"},
       reader},
      {"order",
       "# RHF/STO-3G LST=ReadOrder\n\n" + Hcn + Hnc + "1 2 3\n\n",
       "101",
       {" Input line 22: 1 2 3\n",
        " A card among the variables begins with a variable's name, as in \"r1 0.96\"; this one begins with the "
        "number \"1\".  A blank line ends the variables: is it missing before this card?  A list that follows the "
        "molecule (the atom order of LST=ReadOrder) comes after that blank line.\n"},
       reader},
      // The road of links: a link this build does not have; a wrapper of
      // a link that exits with 0; the guess after the SCF.
      {"link999",
       deck("# HF/STO-3G Links=(101,999)", "0 1", Water),
       "1",
       {" The road of links (Links=) names link 999, which this build does not have: its program l999.exe is in none "
        "of the directories of the link programs, MORVA_EXEDIR: "},
       {"No such file", "Search path"}},
      {"wrapped",
       deck("# HF/STO-3G", "0 1", Water),
       nullptr,
       {" Job step ended with status 0 in link 502.\n"},
       {},
       {},
       true},
      {"nol401",
       deck("# HF/STO-3G", "0 1", Water),
       "1",
       {" The route runs link 401, and its program l401.exe is in none of the directories of the link programs, "
        "MORVA_EXEDIR: ",
        ": the installation lacks it, or MORVA_EXEDIR names other directories than those of the suite's programs.\n"},
       {"No such file", "Search path"},
       {},
       false,
       "l401.exe"},
      {"swapped",
       deck("# HF/STO-3G Links=(101,301,302,502,401)", "0 1", Water),
       "502",
       {" The read-write file holds no orbital energies of the initial guess for the SCF: it comes from the initial "
        "guess (link 401), which runs before the SCF (link 502), and this road of links (Links=) leaves that link "
        "out or runs it after the SCF, or the file is damaged.\n"},
       {"(file 522)"}},
      // Too few functions for the electrons, none of them dropped.
      {"chgm10",
       deck("# HF/STO-3G", "-10 1", Water),
       "302",
       {" The basis set has 7 functions, too few for the 10 alpha and 10 beta electrons of this molecule (charge -10, "
        "multiplicity 1): each electron of a spin needs an orbital of its own.  Check the charge and multiplicity "
        "card, or take a larger basis set.\n"},
       {"remain after the linear-dependence check"}},
      {"mult11",
       deck("# HF/STO-3G", "0 11", Water),
       "302",
       {" The basis set has 7 functions, too few for the 10 alpha and 0 beta electrons of this molecule (charge 0, "
        "multiplicity 11)"},
       {"remain after the linear-dependence check"}},
      // Options after an element as other programs read them, blanks and
      // signs that are not what they look like.
      {"iso",
       deck("# HF/STO-3G", "0 1", "O\nH(Iso=2) 1 0.96\nH 1 0.96 2 104.5\n\n"),
       "101",
       {" Input line 7: H(Iso=2) 1 0.96\n",
        " The atom \"H(Iso=2)\" has options in parentheses after its element, which this suite does not read: write "
        "the element (or a label of up to 4 characters) alone, as in \"H\"; every atom has the mass of its element's "
        "most abundant isotope, and fragments are not marked.\n"},
       {"is not accepted here", "too long"}},
      {"fragment",
       deck("# HF/STO-3G", "0 1", "O(Fragment=1) 0.0 0.0 0.0\nH 0.0 0.757 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" The atom \"O(Fragment=1)\" has options in parentheses after its element"},
       {"is not accepted here", "too long"}},
      {"nbsp",
       deck("# HF/STO-3G", "0 1",
            "O 0.0 0.0 0.0\nH\xC2\xA0"
            "0.0 0.757 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" Field 1, \"H\xC2\xA0"
        "0.0\", holds the character U+00A0 (no-break space) where a blank is meant: write it "
        "with the blank of the keyboard, \"H 0.0\".\n"},
       {"is not accepted here"}},
      // Blanks and invisible characters of other alphabets, and a byte of
      // another encoding, each named with its place.
      {"emsp",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.0\nH 0.0\xE2\x80\x83" "0.757 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" Field 2, \"0.0\xE2\x80\x83" "0.757\", holds the character U+2003 (em space) where a blank is meant: write "
        "it with the blank of the keyboard, \"0.0 0.757\".\n"},
       {"too long"}},
      {"zwsp",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.0\nH 0.0 0.7\xE2\x80\x8B" "57 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" Field 3, \"0.7\xE2\x80\x8B" "57\", holds at its character 4 the invisible character U+200B (zero-width "
        "space): delete it, \"0.757\".\n"},
       {"is not accepted here", "is not a number"}},
      {"latin1",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.0\nH 0.0\xA0" "0.757 0.587\nH 0.0 -0.757 0.587\n\n"),
       "101",
       {" Field 2, \"0.0<0xA0>0.757\", holds at its character 4 the byte 0xA0, which is no UTF-8 text (a file saved "
        "in another encoding): write the field again with the characters of the keyboard.\n"},
       {"too long"}},
      {"lonedash",
       deck("# HF/STO-3G", "0 1", "O 0.0 0.0 0.0\nH 0.0 0.757 0.587\nH 0.0 - 0.757 0.587\n\n"),
       "101",
       {" Input line 8: H 0.0 - 0.757 0.587\n",
        " Field 3 of card 3 is a \"-\" alone: a minus sign is written against the number or the variable it belongs "
        "to, without a blank, as in \"-0.757\" or \"-r\".\n"},
       reader},
      // The end-of-file mark some editors add, a line the log showed as "".
      {"ctrlz",
       deck("# HF/STO-3G", "0 1", Water + "\x1a\n"),
       "1",
       {" Input line 10 holds the control character of code 26 (Ctrl-Z, the end-of-file mark that some editors and "
        "systems add) and nothing else, after the last section the route reads: delete the line.\n"},
       {"is read by no link"}},
      // Options of links given as numbers (IOp) that a link cannot take:
      // the option, what its values are and what to write instead.
      // Raw options whose values printed stars, a wrong energy or a
      // message of the program's own words: refused with their values
      // before any link runs, or (a solvent model or an integral storage
      // that this build cannot give) by the link in the option's terms.
      {"iopshift",
       deck("# HF/STO-3G Units=AU IOp(502/10=2147483647)", "0 1", Water),
       "1",
       {" IOp(502/10=2147483647): the level shift of the virtual orbitals runs from 0 to 2000 millihartree (as with "
        "SCF=LevelShift=N), -1 none.\n"},
       {"SCF Done", "****"}},
      {"iopdens",
       deck("# HF/STO-3G Gradient Units=AU IOp(703/13=-1)", "0 1", Water),
       "1",
       {" IOp(703/13=-1): the density contracted is 0 or 1, the SCF's; 2 or 3 with an external two-particle "
        "density; 4, 5 or 7 a CI-singles state's; 6 the derivatives of the SCF density.\n"},
       {"SCF Done", "****"}},
      {"iopperiod",
       deck("# HF/STO-3G IOp(502/37=2147483647)", "0 1", Water),
       "1",
       {" IOp(502/37=2147483647): the period of the incremental Fock restarts is at most 2000 cycles (0: 20; -1: 2; "
        "below -1 no incremental formation).\n"},
       {"max_size"}},
      {"iopsolv",
       deck("# HF/STO-3G IOp(502/40=2147483647)", "0 1", Water),
       "1",
       {" IOp(502/40=2147483647): the solvent field: its last four digits the model (1000 SCI-PCM, as IsoSolv asks), "
        "the digits above them how often the field is updated, every 1 to 2000 cycles.\n"},
       {"SetSol"}},
      {"solvkind3",
       deck("# HF/STO-3G IOp(502/40=3000)", "0 1", Water),
       "502",
       {" Solvation models other than SCI-PCM are not available in this build: the solvent field of this build is "
        "SCI-PCM, asked for by the keyword IsoSolv (or IOp(502/40=1000)).\n"},
       {"SetSol"}},
      {"where9",
       deck("# HF/STO-3G IOp(101/29=9)", "0 1", Water),
       "1",
       {" IOp(101/29=9): its units digit says where the structure comes from: 0 or 1 the input's cards, 2 the "
        "checkpoint file (Geom=CheckPoint), 3 the checkpoint's Cartesian coordinates, 4 or 5 the model builder "
        "(Geom=ModelA, Geom=ModelB), 6 the checkpoint with new values of its variables, 7 the checkpoint with its "
        "charge and multiplicity.\n"},
       {"RdStrc"}},
      {"inttyp9",
       deck("# HF/STO-3G IOp(502/19=9)", "0 1", Water),
       "1",
       {" IOp(502/19=9): its units digit names the integral storage: 0 or 1 the integral file, 2 that file in "
        "memory, 3 canonical forms in memory (SCF=InMemory), 4 the square form in memory.\n"},
       {"IntTyp"}},
      {"inttyp2",
       deck("# HF/STO-3G IOp(502/19=2)", "0 1", Water),
       "502",
       {" The two-electron integrals cannot be kept in memory as a file (IOp(502/19) units digit 2): a direct SCF "
        "has no integral file;\n leave the option out or ask for SCF=Conventional.\n"},
       {"IntTyp"}},
      {"csf",
       deck("# CASSCF(4,9,SetUp)/6-31G IOp(405/46=-1)", "0 1", Water),
       "1",
       {" IOp(405/46=-1): the CSF basis is 0, the Gelfand route, or its units digit names the basis of the strings "
        "route, 1 Hartree-Waller singlets, 2 Hartree-Waller triplets, 3 determinants, and its tens digit 1 writes "
        "the coupling lists.\n"}},
      {"degrees",
       deck("# CIS/STO-3G Polar IOp(1014/13=2147483647)", "0 1", Water),
       "1",
       {" IOp(1014/13=2147483647): the degrees differentiated are 1 the nuclei, 10 the field (Polar), 11 both "
        "(Freq; 0 the same): its units digit (the nuclei) and its tens digit (the field) are each 0 or 1.\n"},
       {"cmodrv", "file 588"}},
      {"nucpolar",
       deck("# CIS/STO-3G Polar IOp(1014/13=11)", "0 1", Water),
       "1014",
       {" IOp(1014/13=11) asks for the nuclear derivatives, whose derivative integrals no link of this route "
        "computed: a CIS state's force constants are asked for with Freq (CIS=(Root=1) Freq), its polarizability "
        "alone with Polar.\n"},
       {"cmodrv", "file 588"}},
      {"method1014",
       deck("# CIS/STO-3G Polar IOp(1014/12=3)", "0 1", Water),
       "1014",
       {" 2nd Derivatives for Method =   3 not implemented in link 1014.\n IOp(1014/12=3) names a method that link "
        "1014 does not have: it computes the second derivatives of a CIS state (5, the default: CIS Freq, CIS "
        "Polar) and the polarizability of the SCF (1: Polar without CIS); leave the option out.\n"}},
      {"ndoiop",
       deck("# HF/STO-3G IOp(302/41=2147483647)", "0 1", Water),
       "302",
       {" Error:  NBasis=   7 but NBZDO=   6.\n The basis set of the route has 7 functions, and ZINDO/S, asked for by "
        "IOp(302/41=2147483647), takes its own minimal valence basis of 6: an NDO method is named in the route as "
        "CNDO, INDO or ZINDO, without a basis set and without IOp(302/41).\n"}},
      {"lindep",
       deck("# HF/STO-3G IOp(302/59=-1)", "0 1", Water),
       "302",
       {" Only 0 of the 7 basis functions remain after the linear-dependence check: too few for 5 alpha and 5 beta "
        "electrons.  The check drops a function for each eigenvalue of the overlap below its threshold, 1.0D+01, "
        "10**-N of IOp(302/59=-1): leave the option out for the default, 1.0D-04, or give a larger N.\n"}},
      // A saved step of a reaction path's checkpoint file (the path on the
      // analytic surface of the stand-in energy link 9115).
      {"rxstep",
       "# Geom=CheckPoint IOp(101/41=2) Checkpoint=rxs Links=(101)\n\nw\n\n0 1\n\n",
       "101",
       {" The saved steps of the checkpoint file (its internal file 575) are not those of an optimisation: a reaction "
        "path keeps its points there in a layout of its own, and IOp(101/41) takes a step that an optimisation "
        "saved.  Take the last structure that the path left with Geom=CheckPoint alone, or continue the path with "
        "ReactionPath=Restart.\n"},
       {"Consistency failure", "****"},
       "# ReactionPath=(HessInput,Points=2) Links=(101,9115,115) Units=AU Checkpoint=rxs\n\nSurface\n\n0 1\nC\nH 1 "
       "R1\nO 1 R2 2 110.0\n\nR1 2.0\nR2 2.0\n\n                    -1.0\n  -0.10000   0.00000   0.50000\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env;
    std::set<std::string> left{std::string(c.name) + ".com", std::string(c.name) + ".log"};
    if (c.wrap) {
      // A wrapper that an interpreter runs (its process no longer bears
      // the link's name) and that exits with 0 in the link's place.
      const fs::path own = top / "own";
      fs::create_directories(own);
      spill(own / "l502.exe", "#!/usr/bin/env sh\nexit 0\n");
      fs::permissions(own / "l502.exe", fs::perms::owner_all);
      env.push_back("MORVA_EXEDIR=" + own.string() + ":" + BinDir + ":" + TestLinkDir);
    }
    if (c.lacks) {
      // The build's programs but one.
      const fs::path part = top / "part";
      fs::create_directories(part);
      for (const auto& e : fs::directory_iterator(BinDir))
        if (e.path().filename() != c.lacks && !fs::exists(part / e.path().filename()))
          fs::create_symlink(e.path(), part / e.path().filename());
      env.push_back("MORVA_EXEDIR=" + part.string() + ":" + TestLinkDir);
    }
    if (!c.before.empty()) {
      spill(work / "before.com", c.before);
      const Result b = run({Morvane, "before"});
      ASSERT_EQ(b.status, 0) << slurp(work / "before.log");
      for (const auto& e : fs::directory_iterator(work)) left.insert(e.path().filename().string());
    }
    spill(work / (std::string(c.name) + ".com"), c.input);
    const Result r = run({Morvane, c.name}, env);
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(r.status, 1) << log;
    for (const std::string& l : c.lines) EXPECT_EQ(count(log, l), 1) << l << "\n" << log;
    for (const std::string& l : c.absent) EXPECT_EQ(count(log, l), 0) << l << "\n" << log;
    if (c.link) EXPECT_EQ(count(log, " Error termination in ML" + std::string(c.link) + ", status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, "Normal termination"), 0) << log;
    EXPECT_EQ(listing(), left);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

}  // namespace
}  // namespace uwords
}  // namespace mrvjob
