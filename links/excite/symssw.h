// The spatial symmetry of the excited states in the report: the
// representation of a state's leading excitation (symssw), and, where two
// degenerate orbitals make that product reducible, the representation the
// state's vector spans (with the states degenerate with it).
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"
#include "morvane/repcom.h"
#include "util/scf/orbsym.h"

namespace mrv {

// The representation of the excitation IOcc -> IVir (MO numbers from 1)
// with the orbital labels LabO of the occupied and LabV of the virtual
// spin: the first representation of R whose characters are the products of
// the two orbitals' (within 1e-6).  Returns 0 with the label in Lab, 1 when
// an orbital's label is not one of the table's, 2 when no representation
// matches; both print " Excited state symmetry could not be determined."
// unless Quiet.  Work holds R.NOp integers (the rounded products).
// Gnd, when given, holds the characters of the reference's representation
// in each class (gndchr): the state's representation is its product with
// the excitation's.
int symssw(int4 IOcc, int4 IVir, const int4* LabO, const int4* LabV, const RepComRec& R, int4* Work, std::string& Lab,
           bool Quiet = false, const real8* Gnd = nullptr);

// The characters G (one a class of R) of the representation of an open
// shell's reference determinant, from the representations LabA and LabB
// (from 1) of its NA alpha and NB beta occupied orbitals: a representation
// of one dimension contributes its character to the power of its count;
// one of d dimensions only whole shells (counts that d divides) whose
// number over both spins is even, which contribute 1.  False when the
// occupation fits neither (an orbital without a label, an open degenerate
// shell, an odd number of whole degenerate shells): the reference then
// has no representation to label the states by.
bool gndchr(const RepComRec& R, int4 NA, const int4* LabA, int4 NB, const int4* LabB, real8* G);

// One block of a state vector: NOcc x NVir amplitudes (virtual fastest)
// between the occupied orbitals of file OccF and the virtual ones of VirF
// (files of NBasis-long columns: OccCol0 and VirCol0 their first columns).
struct ExcBlk {
  int4 NOcc = 0, NVir = 0;
  int OccF = 0, VirF = 0;
  int4 OccCol0 = 0, VirCol0 = 0;
};

// The labels of the states of one block of a report: /RepCom/ and the two
// spins' orbital records as link 914 found them, and for the reducible
// products the states' vectors (NRoots of them back to back in VecF,
// energies Eig) over the blocks Blk.
class ExcSym {
 public:
  ExcSym(int4 NBasis, int4 RecO, int4 RecV, const std::vector<ExcBlk>& Blk, int VecF, int4 NRoots, const real8* Eig);
  // False when the records are missing (the report then says so for each
  // state).
  bool ok() const { return ok_; }
  // "labels of D2H, a subgroup of D6H" where the labels are a subgroup's
  // (subgrp), else empty.
  std::string subgroup() const { return ok_ ? subgrp(rc_) : std::string(); }
  // An open shell's states: each label is the product of the reference's
  // representation (from the NAE alpha and NBE beta occupied orbitals of
  // records 563 and 564) and the excitation's, not the excitation's alone.
  void ground(int4 NAE, int4 NBE);
  // The label of root K (from 0) whose leading pair is IOcc -> IVir (MO
  // numbers) in the orbital records RecO and RecV of the constructor; "" when
  // it cannot be determined (the report's line printed unless Quiet).
  std::string label(int4 K, int4 IOcc, int4 IVir, bool Quiet = false);

 private:
  bool vecsym(int4 K, std::string& Lab);
  bool ok_ = false;
  int4 nb_;
  std::vector<ExcBlk> blk_;
  int vecf_;
  int4 nroots_;
  const real8* eig_;
  RepComRec rc_{};
  std::vector<int4> labo_, labv_;
  // The reference's characters (empty: a closed shell, all 1); GndBad_ an
  // open shell whose reference has none.
  std::vector<real8> gnd_;
  bool gndbad_ = false;
  // The orbitals' representations, made when first needed: for each
  // block, the occupied and the virtual matrices of every class.
  bool haverep_ = false, repok_ = false;
  OrbSym os_;
  std::vector<std::vector<real8>> dOcc_, dVir_;
};

}  // namespace mrv
