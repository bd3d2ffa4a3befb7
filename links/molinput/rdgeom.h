// Link 101: the molecule of a job step.
//
// RdGeom reads the title, the charge and multiplicity and the molecule (from
// the molecule cards of the input or from the checkpoint file), converts a
// Z-matrix to Cartesian coordinates in bohr in /Mol/, writes the records of
// the molecule (502 title, 503 connectivity, 507 and 570 Z-matrix and
// variables, 511 /Grdnt/, 674 layer data; with redundant internal
// coordinates 665 the list, 669 the symbolic Z-matrix, 671 the G matrix)
// and stores them, with /Mol/, in the checkpoint file as well.  The records are described in
// docs/records.md, the cards in docs/input.md.
#pragma once

#include <string>
#include <vector>

#include "links/molinput/redundant/redin.h"
#include "links/molinput/zmatrix/molinput.h"
#include "molopt.h"
#include "morvane/records.h"
#include "morvane/zmat.h"

namespace mrv {

// /ZMat/ and /ZSubst/ of link 101 (the images of internal files 507, 570).
extern ZMatRec ZMat;
extern ZSubstRec ZSubst;

// Words of internal file 502, the image of /Label/, and where the title
// (400 characters, LenTtl words) lies in it.
constexpr long LenLbl = 22050;
constexpr long PosTtl = 20000;
constexpr long LenTtl = 50;
constexpr int MxTitl = 400;  // characters of the title

// Connectivity: the most bonds of one atom.
constexpr int MxBond = 100;

// The layer arrays of the driver, MaxZ entries each.
struct LayArr {
  std::vector<int4> Layer, LnkIAn, LnkTyp, LnkBnd;
  std::vector<real8> LnkChg, LnkScl;
  LayArr();
  ZLayer lay() { return {Layer.data(), LnkIAn.data(), LnkTyp.data(), LnkChg.data(), LnkBnd.data(), LnkScl.data()}; }
};

// ---------------------------------------------------------------- driver
// The driver of link 101: drum, RdMol, /Info/ word 2 left at the input
// lines consumed, chainx(0).
void RdGeom(real8* X);
// What the driver does between drum and chainx: the options decoded from
// /IOp/ (molopt), then the steps from the structure to the records on the
// read-write and checkpoint files.
void RdMol();
// The two ends of a linear synchronous transit: RdMol for the reactant,
// then for the product, which goes to internal file 588 (a /Mol/ image)
// while the reactant stays in /Mol/.  The records of the Z-matrix (507,
// 570) are the product's, whose atom order the path takes.  Ends with a
// message when the two differ in atom count, charge or multiplicity.
void RdLst();
// Stores the molecule in the checkpoint file on unit IChk: /Mol/ (997),
// the title (502), and 503, 507, 570, 665 and 674 as the read-write file
// holds them.  A record the read-write file lacks is deleted from the
// checkpoint file, unless Same: the structure came from the checkpoint
// file, whose records then still describe it.
void wrchk(int IChk, bool Same);

// The redundant internal coordinates of the structure: its atoms and
// Cartesian coordinates (bohr) in a slot of MaxRed entries, its list
// (redin.h) and the per-atom codes of the generator.  On (RedOn, or the
// checkpoint's coordinates taken) when the list is in use; ChkRed: the
// list came from the checkpoint file.  NAt, Chg, Mul: the structure's atom
// count, charge and multiplicity.  Ends: for the list common to several
// input structures, the values of each of them over it (665 keeps the
// first two in place of the values of the structure and those to hold).
// Path: in a path run, the Cartesian coordinates of the path's structures
// one after another (3 NAt each; 665 keeps them and, for three, the third's
// values).
// GenDrv: the driver generates the list once the per-atom codes of the
// structure are known (gencor after genitr), and redsts leaves it empty.
struct RedSet {
  bool On = false;
  bool ChkRed = false;
  bool GenDrv = false;
  bool NoFrz = true;
  int MaxRed = 1;
  int NAt = 0;
  int4 Chg = 0, Mul = 1;
  int4 Cnt[4] = {};
  std::vector<int4> IRed, Flg, IAnStr, FrzAt, ITRead;
  std::vector<real8> Val, Stp, Hold, CStr;
  std::vector<std::vector<real8>> Ends;
  std::vector<real8> Path;
  explicit RedSet(int MaxRed);
  RedLst lst() { return {Cnt, IRed.data(), Val.data(), Flg.data(), Stp.data(), Hold.data(), MaxRed}; }
};

// ------------------------------------------------------ structure reader
// Reads one structure (title, charge and multiplicity, molecule) from the
// source O.Where into /Mol/, /ZMat/ and /ZSubst/.  ZRead: /ZMat/ holds a
// Z-matrix to save.  With R.On the structure is stored in R with its list
// (redsts), or, R.ChkRed, taken with its list from the checkpoint file.
void RdStrc(const MolOpt& O, bool& ZRead, int4* IChgL, int4* MulL, LayArr& L, RedSet& R);
// Stores the structure in R: the atoms of /Mol/, or, when /Mol/ holds none,
// those of /ZMat/ with its variables put in, converted to Cartesian
// coordinates that /Mol/ then holds as well.  Then, unless R.GenDrv,
// generates its list of redundant internal coordinates (gencor without
// codes).  A structure whose coordinates exceed R.MaxRed ends the link.
void redsts(int4 IPrint, RedSet& R);
// Generates the list of the structure stored in R, all its coordinates
// active, except that with the per-atom codes ITRead (genitr) those among
// atoms held fixed are frozen (util/redund redcor).  Second values are 0.
// A list longer than R.MaxRed ends the link with a line naming MaxRed.
void gencor(int4 IPrint, RedSet& R, const int4* ITRead);
// Reads the redundant internal coordinates of the NAtoms atoms from
// internal file F (665 of the checkpoint file) into R, every count and atom
// checked first; the values are then recomputed from /Mol/.
void rdred(int F, RedSet& R);
// Applies the optimisation-flags card (ReadFrz) and the unfreeze option
// (Unfrz) to the list of R and writes it to internal file 665.
void SaveZR(bool ReadFrz, bool Unfrz, RedSet& R, int4* Keep);
// Writes internal file 671: the G matrix of the list of R at the atoms of
// /Mol/ and the room after it for the later links.
void wrg671(int4 IPrint, const RedSet& R);
// The Cartesian coordinates of the Z-matrix Z (its variable values already
// in its cards) into /Mol/ with the atom types and per-atom values of its
// cards.
void zmtoc(const ZMatRec& Z);
// Prints the Z-matrix of /ZMat/ with its variables (lengths in angstrom,
// angles in degrees).
void ptzsym(real8 ToAng);
// Prints the name of the checkpoint file on unit IChk.
void prtnam(int IChk);

// ----------------------------------------------------------------- title
// Reads the title section (or takes the title from the checkpoint file on
// unit IChk when FromChk), stores it in internal file 502 and prints it.
// The title is the text of the cards up to a blank card joined by single
// blanks (leading and trailing blanks of each card dropped), at most 400
// characters.  Returns the title.
std::string rdtitl(int IChk, bool FromChk, int4 IOp32);
// Where the last title read from the input lay: its first and last lines,
// the line after which it ended (the blank line, or the last line of the
// input), and its first line that reads as a charge-and-multiplicity card
// (two integers, the second above 0; 0 when none): the mark of a title
// that ran on into the molecule because its closing blank line is missing.
struct TitlNt {
  long first = 0, last = 0, end = -1, chg = 0;
  std::string chgcard;
};
const TitlNt& titlnt();

// ------------------------------------------------ charge and multiplicity
// The charge and multiplicity of NLayer layers: from the card that follows
// the title (GetChg) or, FromChk, from /Mol/ as read from the checkpoint.
// Sets ICharg and Multip of /Mol/ to the last pair and switch 1 (0 closed
// shell, 1 open shell) and prints the pairs.
void SetChg(int4 ISet, bool FromChk, bool ChkBlank, int NLayer, int4* IChgL, int4* MulL);
void GetChg(int4 ISet, bool ChkBlank, int NLayer, int4* IChgL, int4* MulL);
// What GetChg says when the input ends before the card: Which names the
// structure being read ("the product of the linear synchronous transit"),
// Needs what the route needs of the input; both empty for the molecule of
// a job (the default).
void chgwhat(const std::string& Which, const std::string& Needs);
void prtchg(int NLayer, const int4* IChgL, const int4* MulL);

// ------------------------------------------------------ geometry records
// Applies the optimisation-flags card (ReadFrz) and the unfreeze option
// (Unfrz) to the variables, writes /Grdnt/ (511), replaces tetrahedral
// angles (TetChk) and, when Save, writes /ZSubst/ into IFS at word
// LenZ * ISlot and /ZMat/ (the variable values put into the cards) at word
// 0 of IFZ.  Keep: MaxVar logicals (the flags read).
void savezm(bool ReadFrz, bool Unfrz, bool TetChk, bool Save, int IFZ, int IFS, int ISlot, int4* Keep);
// tetrnd on every variable that is no distance; the number replaced.
int TetVar();
// Reads N optimisation flags (T or F, 50 to a card in columns 1 to 50)
// into Keep and prints them after " OptVar=".
void rdflag(int N, int4* Keep);

// --------------------------------------------- Cartesian Z-matrix builders
// /ZMat/ as constant Cartesian cards of the atoms of /Mol/; Q becomes the
// per-card reals.
void CartZ(const real8* Q);
// Every coordinate a variable: from the atoms of /Mol/ (FromMol) or from
// the Cartesian cards of /ZMat/.
void CartZV(bool FromMol);
// The structure of slot ISel (slots of MaxRed entries) into /Mol/ and into
// /ZMat/ as constant Cartesian cards.
void UseStr(int ISel, int MaxRed, const int4* IAnStr, const real8* CStr);

// ----------------------------------------------------------- connectivity
// The connectivity of the NAtoms atoms by the mode IOpt (units digit: 2
// cards of the input, 3 from the geometry, 4 and 5 from internal file
// IFRead; tens digit 1: extra-bond cards follow), made symmetric, written
// to internal file IFWrite (0: not written) and printed when IPrint >= 2.
// On return the lists have leading dimension MaxB: NBond (NAtoms), IBond
// and BondOrder (NAtoms * MaxB).
void DoCon(int4 IPrint, int4 IOpt, int IFRead, int IFWrite, int NAtoms, const int4* IAn, const real8* C, real8 ToAng,
           int& MaxB, std::vector<int4>& NBond, std::vector<int4>& IBond, std::vector<real8>& BondOrder);
// One bonded atom and its order from the current card for atom I (lists of
// leading dimension MxBond); the atom read, 0 or less at the end of the card.
int Rd1Con(bool First, int I, int NAtoms, int4* NBond, int4* IBond, real8* BondOrder);
// Removes J from the list of atom I.
void DelBnd(int I, int J, int4* NBond, int4* IBond, real8* BondOrder);
// Makes the lists symmetric (a missing side added, unequal orders averaged).
void symcon(int4 IPrint, int NAtoms, int4* NBond, int4* IBond, real8* BondOrder);
// The smallest position in Lo..Hi (IOrd: position of each atom) of an atom
// bonded to atom A, 0 when none; lists of leading dimension MxBond.
int Bonded(const int4* IOrd, const int4* IAtOf, int A, int Lo, int Hi, const int4* NBond, const int4* IBond);
// The number of distinct values among IT(R, 1..N) (leading dimension Ld).
int CntDst(int Ld, int N, int R, const int4* IT);
// Prints the connectivity (leading dimension MaxB).
void prtcon(const char* Title, int NAtoms, const int4* IAn, int MaxB, const int4* NBond, const int4* IBond,
            const real8* BondOrder);

}  // namespace mrv
