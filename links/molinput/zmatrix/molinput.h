// Molecule input (link 101): the card grammar of the molecule section.
//
// zget reads the molecule cards (Z-matrix or Cartesian, numbers or
// symbols), the variables and the constants into /ZMat/ and /ZSubst/; the
// routines below it read one card, one field or one definition.  All
// printing goes to the job's output (standard output); every malformed card
// ends the link with a message that names the card.  The grammar is in
// docs/input.md.
#pragma once

#include <string>
#include <string_view>

#include "morvane/records.h"
#include "morvane/zmat.h"
#include "util/input/ffread.h"
#include "util/molecule/zprint.h"

namespace mrv {

constexpr int LenSym = 480000;  // characters of the symbols text
constexpr int LenLab = 240000;  // characters of the labels text

// Per-card data of a layered model, arrays of MaxZ entries owned by the
// driver: layer (1 high, 2 medium, 3 low), atomic number, type and value of
// the link atom that replaces the centre in the higher layer (0: none), the
// centre it is bonded to, and the scale factor of the link bond (0.0: not
// given).
struct ZLayer {
  int4* LayerZ;
  int4* LnkIAn;
  int4* LnkTyp;
  real8* LnkChg;
  int4* LnkBnd;
  real8* LnkScl;
};

// Reads the molecule cards, the variables and the constants from the input
// into Z and S, checks that every symbol is defined exactly once, and (when
// FromInp) converts to bohr and radians by IOp(20).  AllowScan: scan codes
// on variable cards (IOp(60) is 1); ConVar: constants become frozen
// variables.  SymTxt (LenSym characters) and LabTxt (LenLab) are the
// caller's scratch texts.
void zget(bool Print, bool AllowScan, int4 IOp20, const PhyConRec& PC, bool FromInp, bool ConVar, ZMatRec& Z,
          ZSubstRec& S, char* SymTxt, char* LabTxt, const ZLayer& L);
// The molecule cards, up to a blank card or a card that begins with
// "Variable"; NUndef = the symbolic values read.
void ZSymb(bool Print, int& NUndef, char* SymTxt, ZMatRec& Z, char* LabTxt, const ZLayer& L);
// Binds the definition Name = Value (variable NVar when IsVar) to every
// value that names it; Found is set when one does.
void BndAll(bool& Found, const char* SymTxt, const std::string& Name, real8 Value, bool IsVar, int NVar, int& NUndef,
            ZMatRec& Z);

// The layer fields at the end of card N (layer word, link-atom field, bonded
// centre, scale factor).
void zsyoni(int N, bool DefBnd, const ZMatRec& Z, const ZLayer& L, bool Print);

// One definition card: name, then a value, "*" or a flag letter, then an
// optional flag (letter or integer code) and an optional step.  False at a
// blank card, a card that begins with "Constant", or the end of the input.
// Code is written only when a flag field is present.
bool RdVCrd(bool AllowScan, std::string& Name, bool& HaveVal, real8& Value, bool& HaveFlag, int4& Code, bool& HaveStep,
            real8& Step);
// Largest number of scan steps a flag field may give.
constexpr int4 MaxScn = 99999;
// The flag code -1001 - n of a scan of n steps, the integer field F; a count
// outside 0 to MaxScn ends the link with a line that names it and the card.
int4 scncod(const FFld& F);
// The listing line of one definition.
void PrVar(bool Found, bool HaveFlag, const std::string& Name, real8 Value, int4 Code, real8 Step);
// Binds a definition to the next stored symbolic value (read position Pos in
// SymTxt, reference Ref and value ZVal of that value).
void BndSym(bool IsVar, int IVar, const std::string& Name, real8 Value, const char* SymTxt, int& Pos, int4& Ref,
            real8& ZVal, int& NUndef, bool& Found);
// True when Z has cards and all of them are Cartesian cards without
// variables.
bool AllCon(const ZMatRec& Z);
// The replacement values of the variables of a Z-matrix from the checkpoint.
// True when a card gave a variable another value (a flag or a step alone,
// or the value it had, is no change of the structure).
bool newvar(int4 IOp20, real8 PhyCon1, ZSubstRec& S, const ZMatRec& Z);
// Factors from the input units to bohr (Lf) and radians (Af) by IOp(20):
// lengths are in bohr when IOp(20) is odd, angles in radians when IOp(20)
// mod 4 is 2 or 3.
void unitfc(int4 Units, real8 PhyCon1, real8& Lf, real8& Af);

// One centre field of card NCard: a label of an earlier card or a centre
// number; with AllowFP a real (ICenter -2, X the x coordinate); with
// AllowEnd the end of the card (ICenter 1).  A negative centre number is
// followed by the x coordinate, read into X.
void zcentr(bool Echo, bool AllowEnd, bool AllowFP, int4& ICenter, const char* LabTxt, int NCard, real8& X);
// The number of the first of the N labels of LabTxt that equals Label.
int FndCen(const std::string& Label, const char* LabTxt, int N);
// One value field: a number (Ref 2) or, with AllowSym, a symbol with an
// optional minus sign (Ref 3 or -3; the symbol appended to SymTxt at Pos).
// StoreNum: a number appends the item "0".  A card that ends before the
// field is named by the value it lacks: Slot 0, 1 or 2 of card NCard (the
// bond length, angle and dihedral angle, or x, y and z of a Cartesian card,
// Cart); Slot -1 names no value.
void ZValFd(bool Echo, real8& Value, int4& Ref, char* SymTxt, int& Pos, int& NUndef, bool StoreNum, bool AllowSym,
            int NCard = 0, int Slot = -1, bool Cart = false);
// Removes a leading "-" from Sym; Sign -1 when there was one, else 1.
void StrpMn(std::string& Sym, int& Sign);

// The echo line of link 101: Op 0 clears it, Op 2 prints and clears it, Op 1
// appends an item of the given type (0, 1 integer; 2 real; 3 text; -3 "-"
// and text; 4 or more text of that least width).
void SZPrnt(int Op);
void SZPrnt(int Op, int4 I, int Type);
void SZPrnt(int Op, real8 X, int Type);
void SZPrnt(int Op, std::string_view S, int Type);

}  // namespace mrv
