// The first mistakes of a newcomer, each with the lines of its log that
// lead to the fix: a misspelt keyword, a basis set the build lacks, a
// missing blank line after the title (or no title, or none after the
// route), a Cartesian card whose x has no decimal point, a memory size
// without its unit, a count or unit written the way of other programs, an
// undefined variable, a task the suite does not have, a route indented, a
// method without its basis set, an MCSCF asked for in full, the settings
// and spellings of other programs, a variable's value after "=", degrees
// read as radians, the charge card's pair swapped.
#include <sched.h>

#include <set>
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class Newcomer : public JobDir {};

TEST_F(Newcomer, MistakesAndTheLinesThatLeadToTheFix) {
  const std::string water = "0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
  struct Case {
    const char* name;
    std::string input;
    std::string lines;  // consecutive lines of the log
  } cases[] = {
      {"misspelt", "# HF/STO-3G Checkpiont=water\n\nWater\n\n" + water,
       " Unrecognized keyword \"Checkpiont=water\" in the route: did you mean Checkpoint?\n"},
      {"misspeltopt", "# HF/STO-3G SCF=(MaxCylce=100)\n\nWater\n\n" + water,
       " Unrecognized option \"MaxCylce=100\" of keyword SCF in the route: did you mean MaxCycle?\n"},
      {"basis", "# HF/6-311+G(2d,p)\n\nWater\n\n" + water,
       " Unrecognized keyword \"6-311+G(2d,p)\" in the route: this build has no basis set of that name; its sets "
       "are STO-3G, 3-21G, 6-31G, 6-31G*, 6-31G**, cc-pVDZ, 6-31+G*, 6-311G**, cc-pVTZ, aug-cc-pVDZ, def2-SVP, "
       "def2-TZVP.\n"},
      {"noblank", "# HF/STO-3G\n\nWater\n" + water,
       " The input ends after line 8, where the charge and multiplicity card should follow.\n"
       " The title runs to the first blank line: lines 3 to 7 were read as the title, and line 4, \"0 1\", looks "
       "like the charge and multiplicity card.\n"
       " Is the blank line after the title missing?\n"
       " The input has no molecule: a title section, a blank line, the charge and multiplicity card and the "
       "molecule cards follow the route section.\n"},
      {"notitle", "# HF/STO-3G\n\n" + water,
       " The title runs to the first blank line: lines 3 to 6 were read as the title, and line 3, \"0 1\", looks "
       "like the charge and multiplicity card.\n"
       " Is the title missing?  A title line and a blank line come before that card.\n"},
      {"novars", "# HF/STO-3G\n\nWater\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n",
       " Input line 9: r 0.96\n"
       " The title runs to the first blank line: lines 3 to 7 were read as the title, and line 4, \"0 1\", looks "
       "like the charge and multiplicity card.\n"
       " Is the blank line after the title missing?\n"},
      {"cartzero", "# HF/STO-3G\n\nWater\n\n0 1\nO 0 0 0\nH 0 0.757 0.587\nH 0 -0.757 0.587\n\n",
       " Input line 6: O 0 0 0\n"
       " The first number, \"0\", has no decimal point: it is read as the 0 that starts a card \"0 x y z\", not "
       "as x.\n"
       " For Cartesian coordinates write x as a real: \"O 0.0 0 0\".\n"},
      {"cartcentre", "# HF/STO-3G\n\nWater\n\n0 1\nO 0.0 0.0 0.0\nH 1 0 0\nH 0.0 1.0 0.0\n\n",
       " Input line 7: H 1 0 0\n"
       " The first number, \"1\", has no decimal point: it is read as the number of an earlier centre (a "
       "Z-matrix card), not as x.\n"
       " For Cartesian coordinates write x as a real: \"H 1.0 0 0\".\n"},
      // A task of other programs that the suite lacks: what it has
      // instead, and where the README lists what it does not do.
      {"opt", "# HF/STO-3G Opt\n\nWater\n\n" + water,
       " Route keyword \"Opt\": geometry optimisation and transition-state searches are not part of this suite; LST "
       "guesses a transition structure and ReactionPath follows the path down from one (README.md, \"What the suite "
       "does not do\").\n"},
      {"memory", "# HF/STO-3G Memory=500\n\nWater\n\n" + water,
       " Malformed keyword \"Memory=500\" in the route: 500 words of 8 bytes (4000 bytes) are too little for a "
       "job; a unit is probably meant: Memory=500MB.\n"},
      // The number of states written as the keyword's value.
      {"cisfive", "# HF/STO-3G CIS=5\n\nWater\n\n" + water,
       " Unrecognized option \"5\" of keyword CIS in the route: the number of states is its option Roots, "
       "CIS=(Roots=5).\n"},
      // A unit spelt out.
      {"angstrom", "# HF/STO-3G Units=Angstrom\n\nWater\n\n" + water,
       " Unrecognized option \"Angstrom\" of keyword Units in the route: did you mean Ang?\n"},
      // No blank line between the route and the title.
      {"titleroute", "# HF/STO-3G\nWater molecule\n\n" + water,
       " Unrecognized keyword \"Water\" in the route: line 2 of the route seems to be the title; the route ends "
       "at a blank line, and the title follows it.\n"},
      // A variable the molecule uses but no card defines: the symbol as
      // written.
      {"undefvar", "# HF/STO-3G\n\nWater\n\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96\n\n",
       " Undefined symbol \"a\" (the angle alpha of card 3): no variable or constant of that name follows the "
       "molecule.\n"},
      // The Z-matrix's variables without the blank line before them.
      {"zblank", "# HF/STO-3G\n\nWater\n\n0 1\nO\nH 1 roh\nH 1 roh 2 a\nroh 0.96\na 104.5\n\n",
       " Unknown element \"roh\" in atom field \"roh\".\n"
       " Input line 9: roh 0.96\n"
       " This looks like a variable of the Z-matrix: its variables follow a blank line after the last atom's card.  Is "
       "that blank line missing?\n"},
      // A fourth atom's card without its dihedral.
      {"zdihedral", "# HF/STO-3G\n\nHydrogen peroxide\n\n0 1\nO\nO 1 1.4\nH 1 0.96 2 105.0\nH 2 0.96 1 105.0\n\n",
       " Card 4 ends after its angle: an atom after the third needs a third reference atom and the dihedral angle to "
       "it, as in \"H 2 0.96 1 105.0 3 120.0\".\n"
       " Input line 9: H 2 0.96 1 105.0\n"},
      // No charge and multiplicity card: the first atom in its place.
      {"nocharge", "# HF/STO-3G\n\nWater\n\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n",
       " Is the charge and multiplicity card missing?\n"},
      // A comma after a keyword, a unit named as other programs name it,
      // MP2 over a restricted open shell.
      {"comma", "# HF/STO-3G, NoSymm\n\nWater\n\n" + water,
       " Unrecognized keyword \"STO-3G,\" in the route: route keywords are separated by blanks, not commas; write "
       "\"STO-3G\" and a blank before the next one.\n"},
      {"bohr", "# HF/STO-3G Units=Bohr\n\nWater\n\n" + water,
       " Unrecognized option \"Bohr\" of keyword Units in the route: lengths in bohr are Units=AU.\n"},
      {"rohfmp2", "# ROHF MP2/STO-3G\n\nWater\n\n" + water,
       " Route keywords \"ROHF\" and \"MP2\" exclude each other: MP2 takes an RHF or UHF reference, not a restricted "
       "open shell; for an open shell give UHF MP2 (or UMP2), which also prints the spin-projected PMP2 energy.\n"},
      // A second derivative given with a variable but without its flag.
      {"hessdiag", "# HF/STO-3G ReactionPath=HessDiag\n\nWater\n\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96 0.5\na 104.5\n\n",
       " Variable r: field 3 \"0.5\" is a number where its flag goes (a letter F, H, D, A, T or S, or a code).  A "
       "second derivative after the value needs the flag H before it, as in \"r 0.96 H 0.5\".\n"},
      // Tasks and models of other programs that the suite lacks.
      {"dispersion", "# B3LYP-D3/6-31G*\n\nWater\n\n" + water,
       " Route keyword \"B3LYP-D3\": empirical dispersion corrections are not part of this suite; its density "
       "functionals are SVWN, BLYP, B3LYP, PBE and PBE0 (and their R and U forms), without one (README.md, \"What "
       "the suite does not do\").\n"},
      {"wb97xd", "# wB97X-D/6-31G*\n\nWater\n\n" + water, " Route keyword \"wB97X-D\": empirical dispersion"},
      {"gd3", "# B3LYP/6-31G* EmpiricalDispersion=GD3\n\nWater\n\n" + water,
       " Route keyword \"EmpiricalDispersion=GD3\": empirical dispersion"},
      {"counterpoise", "# HF/STO-3G Counterpoise=2\n\nWater\n\n" + water,
       " Route keyword \"Counterpoise=2\": counterpoise corrections are not part of this suite, which has no ghost "
       "atoms (basis functions without a nucleus); each fragment can be computed as a job of its own, in its own "
       "basis set (README.md, \"What the suite does not do\").\n"},
      {"scan", "# HF/STO-3G Scan\n\nWater\n\n" + water,
       " Route keyword \"Scan\": scans of the energy over Z-matrix variables are not part of this suite; LST=Scan "
       "computes the energies along the linear synchronous transit path between two structures (README.md, \"What the "
       "suite does not do\").\n"},
      // A blank before the route's "#": the route the reader skipped.
      {"indented", " # HF/STO-3G\n\nWater\n\n" + water,
       " No route in the input: no line starts with \"#\"; line 1 has blanks before its \"#\", and the route's \"#\" "
       "must be the first character of its line.\n"},
      // A grid named as other programs name theirs: the number wanted.
      {"gridname", "# B3LYP/STO-3G DFTGrid=UltraFine\n\nWater\n\n" + water,
       " Malformed keyword \"DFTGrid=UltraFine\" in the route: the grid is a whole number, NRad * 1000 + NAng: NRad "
       "radial shells of NAng angular points per atom (the default is 75302, 75 shells of 302 points; 150974 is "
       "finer).\n"},
      // An option cut short, and a solvent misspelt: the near name, its
      // sentence ended once.
      {"geomcheck", "# HF/STO-3G Geom=Check\n\nWater\n\n" + water,
       " Unrecognized option \"Check\" of keyword Geom in the route: did you mean CheckPoint?\n"},
      {"solvent", "# HF/STO-3G IsoSolv=Solvent=Watr\n\nWater\n\n" + water,
       " Malformed keyword \"Solvent=Watr\" in the route: did you mean Water?  The solvents of the table are Water, "
       "Acetonitrile, Methanol, Ethanol, DMSO, DMF, Acetone, Dichloromethane, Chloroform, THF, Toluene, Benzene, "
       "Cyclohexane, Heptane, CCl4, DiethylEther, Nitromethane, Octanol, Pyridine, Formamide.\n"},
      // A cube file, which no job writes: what the suite offers.
      {"cube", "# HF/STO-3G Cube=Density\n\nWater\n\n" + water,
       " Route keyword \"Cube=Density\": no job of this suite writes a cube file; chkformat writes the orbitals and "
       "densities to a formatted checkpoint file, from which other programs make cube files, and cubetool combines "
       "and examines cube files (README.md, \"What the suite does not do\").\n"},
      // An option of ReactionPath that IRCMax has not: not in this build.
      {"ircrestart", "# HF/STO-3G IRCMax=(Energy=HF/6-31G*,Restart)\n\nWater\n\n" + water,
       " Option \"Restart\" of keyword IRCMax is not in this build: a stopped IRCMax path is not taken up again "
       "(ReactionPath=Restart takes up the path of the route's method alone); run the IRCMax job again from its "
       "start.\n"},
      // A method without its basis set, and an element the set lacks: the
      // sets there are, and those that have it.
      {"nobasis", "# B3LYP\n\nWater\n\n" + water,
       " No basis set: the route names none; write it after the method, Method/Basis as in B3LYP/6-31G*.  The sets "
       "of this build are STO-3G, 3-21G, 6-31G, 6-31G*, 6-31G**, cc-pVDZ, 6-31+G*, 6-311G**, cc-pVTZ, aug-cc-pVDZ, "
       "def2-SVP, def2-TZVP.\n"},
      {"iodine", "# HF/6-31G*\n\nHydrogen iodide\n\n0 1\nH 0.0 0.0 0.0\nI 0.0 0.0 1.609\n\n",
       " Basis set 6-31G* has no functions for element I (atom 2); the sets of this build that have I are STO-3G, "
       "3-21G, def2-SVP, def2-TZVP.\n"},
      // A whole MCSCF asked for, and irreps that the orbitals do not have:
      // the SetUp that the suite does, and why the orbitals have one irrep
      // (no SCF before link 405; a group whose orbitals the set-up cannot
      // take).
      {"casfull", "# CASSCF(4,4)/STO-3G\n\nWater\n\n" + water,
       " The MCSCF iterations are not part of Morvane: the job ends after the MCSCF set-up.\n For the set-up alone, "
       "which ends normally, add SetUp: CASSCF(4,4,SetUp) (on a route with Links=, IOp(405/48=1)).\n"},
      {"irrnoscf", "# CASSCF(4,4,SetUp)/STO-3G IOp(405/72=2)\n\nWater\n\n" + water,
       " IOp(405/72) keeps irrep 2, but every orbital is of irrep 1: the irreps are those of the SCF's orbitals, and "
       "no SCF runs before link 405 on this route (CASSCF starts from the guess); put one before it: "
       "Links=(101,301,302,401,502,405).\n Illegal irrep requested.\n"},
      {"irrc3v",
       "# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=2)\n\nAmmonia\n\n0 1\nN 0.0 0.0 "
       "0.0\nH 0.935677 0.0 -0.380275\nH -0.467838 0.810320 -0.380275\nH -0.467838 -0.810320 -0.380275\n\n",
       " IOp(405/72) keeps irrep 2, but every orbital is of irrep 1: the SCF's orbitals of C3V are labelled in that "
       "group, whose degenerate irreps the set-up's products (those of D2h and its subgroups) do not hold.\n Illegal "
       "irrep requested.\n"},
      // Lines before the route that other programs read as settings: the
      // route keyword that says the same (skipped, the checkpoint file
      // asked for was made under another name and deleted).
      {"pctchk", "%chk=water.chk\n%mem=1GB\n%nproc=1\n# HF/6-31G*\n\nWater\n\n" + water,
       " Input line 1, \"%chk=water.chk\", is not read: the lines before the route are skipped, so the checkpoint "
       "file would get another name and be deleted at the end of the job.  The checkpoint file is named in the "
       "route: Checkpoint=water.chk.\n"},
      {"pctmem", "! water\n%Mem=1GB\n# HF/STO-3G\n\nWater\n\n" + water,
       " Input line 2, \"%Mem=1GB\", is not read: the lines before the route are skipped, so the job would run with "
       "the default working memory.  The working memory is given in the route, Memory=1GB, or for every job by the "
       "environment variable MORVA_MEMORY.\n"},
      {"pctmw", "%mem=100MW\n# HF/STO-3G\n\nWater\n\n" + water,
       "The working memory is given in the route, Memory=N with a unit KB, MB or GB (Memory=1GB), or"},
      {"pctnproc", "%nprocshared=4\n# HF/STO-3G\n\nWater\n\n" + water,
       " Input line 1, \"%nprocshared=4\", is not read: the lines before the route are skipped, so the job would run "
       "on the default number of processes.  The number of processes is given in the route, NProc=4, or for every "
       "job by the environment variable MORVA_NPROC.\n"},
      {"pctother", "%oldchk=old.chk\n# HF/STO-3G\n\nWater\n\n" + water,
       " Input line 1, \"%oldchk=old.chk\", is not read: the lines before the route are skipped, and a line that "
       "begins with \"%\" would set nothing.  The settings of a job are keywords of the route: Checkpoint= (the "
       "checkpoint file), Memory= (the working memory), NProc= (the number of processes).\n"},
      // A letter after the route's "#", as other programs read it.
      {"hashp", "#P HF/STO-3G\n\nWater\n\n" + water,
       " Unrecognized keyword \"P\" in the route: the route begins with \"#\" alone, and the \"P\" after it is read "
       "as a keyword, which this suite does not have; remove it.  The log's detail is set by Print=N: Print=1 adds "
       "the CPU-time stamps of the steps and more.\n"},
      {"hashn", "#n HF/STO-3G\n\nWater\n\n" + water,
       " Unrecognized keyword \"n\" in the route: the route begins with \"#\" alone, and the \"n\" after it"},
      {"hasht", "#T HF/STO-3G\n\nWater\n\n" + water, " the \"T\" after it is read as a keyword"},
      {"hashblank", "# P HF/STO-3G\n\nWater\n\n" + water, " the \"P\" after it is read as a keyword"},
      // Keywords and options as other programs spell them: the suite's.
      {"td", "# B3LYP/STO-3G TD=(NStates=5)\n\nWater\n\n" + water,
       " Unrecognized keyword \"TD=(NStates=5)\" in the route: excited states are TDDFT for a density functional "
       "and TDHF for HF, and the number of states is their option Roots: TDDFT=(Roots=5).\n"},
      {"stable", "# HF/STO-3G Stable=Opt\n\nWater\n\n" + water,
       " Unrecognized keyword \"Stable=Opt\" in the route: the stability analysis is Stability, and "
       "Stability=Correct follows an instability to a stable wavefunction: write Stability=Correct.\n"},
      {"intgrid", "# B3LYP/STO-3G Int=UltraFine\n\nWater\n\n" + water,
       " Unrecognized keyword \"Int=UltraFine\" in the route: the integrals need no keyword, and the integration "
       "grid of the density functionals is DFTGrid=, a whole number NRad * 1000 + NAng (the default is 75302; "
       "150974 is finer).\n"},
      {"m062x", "# M062X/6-31G*\n\nWater\n\n" + water,
       " Route keyword \"M062X\": the density functionals of this suite are SVWN, BLYP, B3LYP, PBE and PBE0"},
      {"sp", "# HF/STO-3G SP\n\nWater\n\n" + water,
       " Unrecognized keyword \"SP\" in the route: a single point, the energy at the geometry given, is what a "
       "route without a task computes; it needs no keyword: remove SP.\n"},
      {"allcheck", "# HF/STO-3G Geom=AllCheck Checkpoint=w\n\n",
       " Unrecognized option \"AllCheck\" of keyword Geom in the route: the molecule of an earlier job is read from "
       "its checkpoint file with Geom=CheckPoint and Checkpoint=NAME, and the input still holds the title, the "
       "charge and multiplicity card and a blank line.\n"},
      // A second route line that begins with "#" is route (its Units=Rad
      // reaches link 101, which names the degrees read as radians).
      {"hashline", "# HF/STO-3G\n# Units=Rad\n\nWater\n\n" + water,
       " The angles are read in radians (Units=Rad), and the angle alpha of card 3, 104.5, lies beyond pi: it looks "
       "like degrees.  Degrees are the default: leave Rad out of Units, or give every angle in radians.\n"},
      {"eqvar", "# HF/STO-3G\n\nWater\n\n0 1\nO\nH 1 roh\nH 1 roh 2 a\n Variables:\nroh=0.96\na=104.5\n\n",
       " Input line 10: roh=0.96\n A variable's or a constant's value follows its name after a blank, without "
       "\"=\": write \"roh 0.96\".\n"},
      {"chargeswap", "# HF/STO-3G\n\nWater\n\n1 0\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n",
       " Input line 5: 1 0\n The card gives the charge first and then the spin multiplicity 2S+1, which is at least 1 "
       "(\"0 1\" for a neutral molecule whose electrons are all paired, \"0 2\" for one unpaired electron).  Is \"0 "
       "1\" meant: charge 0 and multiplicity 1?\n Multiplicity is zero.\n"},
      {"guessmix", "# UHF/STO-3G Guess=Mix\n\nWater\n\n" + water,
       " Unrecognized option \"Mix\" of keyword Guess in the route: a guess that mixes the frontier orbitals is not "
       "in this build; a broken-symmetry wavefunction is reached by Stability=Correct (with UHF)"},
      {"symnone", "# HF/STO-3G Symmetry=None\n\nWater\n\n" + water, " write NoSymm.\n"},
      {"xqc", "# HF/STO-3G SCF=XQC\n\nWater\n\n" + water, " SCF=(MaxIter=N), or a level shift"},
      {"mp2full", "# MP2=Full/STO-3G\n\nWater\n\n" + water, " MP2 correlates every electron by default"},
      {"connect", "# HF/STO-3G Geom=Connectivity\n\nWater\n\n" + water, " remove it (IOp(101/57=2)"},
      {"raman", "# HF/STO-3G Freq=Raman\n\nWater\n\n" + water, "are not in this suite); and Freq needs CIS: "},
      {"commanoblank", "# HF/STO-3G,NoSymm\n\nWater\n\n" + water, " not commas; write \"STO-3G NoSymm\".\n"},
      {"b3lypmp2", "# B3LYP/STO-3G MP2\n\nWater\n\n" + water, " exclude each other: they are two methods"},
      {"stabcis", "# HF/6-31G Stability=Correct CIS=(Roots=4)\n\nWater\n\n" + water,
       " exclude each other: the stability analysis and the excited states are two tasks of link 914"},
      // Blanks around the "/" of Method/Basis.
      {"slashblanks", "# HF / 6-31G*\n\nWater\n\n" + water,
       " Malformed keyword \"/\" in the route: a method and its basis set are one word, without blanks around the "
       "\"/\": HF/6-31G*.\n"},
      {"slashbefore", "# HF /6-31G*\n\nWater\n\n" + water,
       " Malformed keyword \"/6-31G*\" in the route: a method and its basis set are one word, without blanks "
       "around the \"/\": HF/6-31G*.\n"},
      {"slashafter", "# B3LYP/ 6-31G*\n\nWater\n\n" + water,
       " Malformed keyword \"B3LYP/\" in the route: a method and its basis set are one word, without blanks around "
       "the \"/\": B3LYP/6-31G*.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runinput(c.name, c.input, 1);
    EXPECT_NE(log.find(c.lines), std::string::npos) << log;
  }
  // Each mistake ends its job before any file of it is left.
  std::set<std::string> left;
  for (const Case& c : cases) left.insert({std::string(c.name) + ".com", std::string(c.name) + ".log"});
  EXPECT_EQ(listing(), left);
}

// Mistakes that leave a job that runs: a warning or note says what was
// probably meant.  Water's coordinates in bohr read as angstrom (every
// bond 1.87 times the covalent radii); triplets asked of a doublet's
// states; more processes than cores.
TEST_F(Newcomer, NotesOnAJobThatRunsAllTheSame) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int cores = CPU_COUNT(&set);
  const std::string many = std::to_string(cores + 1);
  struct Case {
    const char* name;
    std::string input;
    std::string lines;
  } cases[] = {
      {"bohrnums", "# HF/STO-3G\n\nWater in bohr\n\n0 1\nO 0.0 0.0 0.2226\nH 0.0 1.4276 -0.8904\nH 0.0 -1.4276 -0.8904\n\n",
       " Warning: no two atoms are bonded: every atom's nearest neighbour is 1.5 to 2.5 times the sum of their "
       "covalent radii away, the closest atoms 1 (O) and 2 (H) 1.8102 Angstrom (1.87 times).\n"
       " Are the numbers in bohr?  Then give Units=AU: without it they are read in Angstrom.\n"},
      {"tripdoublet",
       "# UHF/STO-3G CIS=(Triplets,Roots=2)\n\nNH2\n\n0 2\nN 0.0 0.0 0.14\nH 0.0 0.8 -0.5\nH 0.0 -0.8 -0.5\n\n",
       " Note: triplets asked of the excited states, but the molecule is an open shell (multiplicity 2), whose states "
       "are neither singlets nor triplets: the lowest states are computed, each with its <S**2>.\n"},
      // IOp(405/72) on the strings route, which keeps every irrep.
      {"strings72", "# CASSCF(4,9,SetUp)/6-31G IOp(405/72=1)\n\nWater\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n",
       " IOp(405/72=1) is ignored: the strings route, taken for more than 8 active orbitals (or with IOp(405/46)), "
       "keeps the configurations of every irrep.\n"},
      {"nproc", "# HF/STO-3G NProc=" + many + "\n\nWater\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n",
       " Note: " + many + " processes for the parallel steps, but " + std::to_string(cores) + " core" +
           (cores == 1 ? "" : "s") + " to run them on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runinput(c.name, c.input, 0);
    EXPECT_EQ(count(log, c.lines), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
  // A molecule that is right gets none of them.
  const std::string log = job("hfsto3g", 0);
  EXPECT_EQ(count(log, " Note:"), 0) << log;
  EXPECT_EQ(count(log, "no two atoms are bonded"), 0) << log;
}

// A step short of memory says how much it lacks and what Memory= gives
// it; the job run again with that memory gets past the step.
TEST_F(Newcomer, OutOfMemoryNamesTheMemoryToGive) {
  const std::string water = "0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
  spill(work / "mp2short.com", "# MP2/6-31G* Memory=1MB\n\nWater\n\n" + water);
  EXPECT_NE(run({Morvane, "mp2short"}).status, 0);
  const std::string log = slurp(work / "mp2short.log");
  const std::size_t p = log.find(" Out of memory in ");
  ASSERT_NE(p, std::string::npos) << log;
  // The SCF of this RHF job says it is the SCF, and its shortfall of some
  // thousand words is not 0.0 MB.
  EXPECT_EQ(log.find(" Out of memory in the SCF (UHFOPN, link 502, for RHF, ROHF and UHF alike):\n"), p) << log;
  EXPECT_EQ(count(log, " needs 0.0 MB more"), 0) << log;
  const std::string step = log.substr(p + 18, log.find(':', p) - p - 18);
  const std::size_t g = log.find(" give Memory=", p);
  ASSERT_NE(g, std::string::npos) << log;
  EXPECT_NE(log.find(" The step needs ", p), std::string::npos) << log;
  const std::string mem = log.substr(g + 13, log.find(' ', g + 13) - g - 13);
  spill(work / "mp2more.com", "# MP2/6-31G* Memory=" + mem + "\n\nWater\n\n" + water);
  run({Morvane, "mp2more"});
  const std::string more = slurp(work / "mp2more.log");
  EXPECT_EQ(count(more, " Out of memory in " + step + ":"), 0) << more;
}

}  // namespace
}  // namespace mrvjob
