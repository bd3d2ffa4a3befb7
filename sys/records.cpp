/*
 * Defines the process-wide records as globals, plus clear_records, which puts each one back to the
 * value it starts with here, so that every run or test begins from the same state.
 */
#include "morvane/records.h"

#include <cstring>
#include <initializer_list>

namespace mrv {

// IO is the only record given explicit starting values here, and clear_records must repeat the
// same three.
IORec IO{5, 6, 7};
IOpRec IOp{};
InfoRec Info{};
KjobRec Kjob{};
SubstnRec Substn{};
TmpRteRec TmpRte{};
SavUnxRec SavUnx{};
MaxMemRec MaxMem{};
ClcksRec Clcks{};
NameRec LnkNmC{};
NameRec ChkName{}, IntName{}, RWFName{}, D2EName{}, ScrName{}, InpName{}, OutName{};
MunitRec Munit{};
PhyConRec PhyCon{};
MolRec Mol{};
Sym1Rec Sym1{};
int4 ineofc = 0;

void clear_records() {
  IO = IORec{5, 6, 7};
  IOp = IOpRec{};
  Info = InfoRec{};
  Kjob = KjobRec{};
  std::memset(&Substn, 0, sizeof Substn);
  TmpRte = TmpRteRec{};
  SavUnx = SavUnxRec{};
  MaxMem = MaxMemRec{};
  Clcks = ClcksRec{};
  for (NameRec* n : {&LnkNmC, &ChkName, &IntName, &RWFName, &D2EName, &ScrName, &InpName, &OutName})
    std::memset(n->s, 0, sizeof n->s);
  Munit = MunitRec{};
  PhyCon = PhyConRec{};
  std::memset(&Mol, 0, sizeof Mol);
  Sym1 = Sym1Rec{};
  ineofc = 0;
}

}  // namespace mrv
