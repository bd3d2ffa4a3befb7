// The Z-matrix records /ZMat/ and /ZSubst/.
//
// Link 101 fills them from the molecule cards and stores their images as
// internal files 507 (/ZMat/) and 570 (/ZSubst/); the optimisation, reaction
// path and interpolation links read them back by those numbers.  The
// layouts are the stored ones, pinned by the static_asserts; docs/records.md
// describes them.
#pragma once

#include <cstddef>

#include "morvane/records.h"

namespace mrv {

constexpr int MaxZ = 20000;       // Z-matrix cards
constexpr int MaxVar = 3 * MaxZ;  // variables
constexpr int LenNam = 480000;    // characters of the variable-name text
constexpr int MaxNam = 12;        // characters of a variable name
constexpr int MaxLab = 4;         // characters of a centre label

// /ZMat/: the Z-matrix, one card per centre.
struct ZMatRec {
  int4 IAnZ[MaxZ];    // atomic number of each card; -1 a dummy centre
  int4 IZv[4][MaxZ];  // references, column k-1 for reference k: use IZ(i, k)
  real8 BL[MaxZ];     // bond length in bohr (x of a Cartesian card)
  real8 Alpha[MaxZ];  // angle in radians (y of a Cartesian card)
  real8 Beta[MaxZ];   // second angle or dihedral in radians (z)
  int4 LBl[MaxZ];     // +-k: BL is (minus) variable k; 0 a constant
  int4 LAlpha[MaxZ];  // the same for Alpha
  int4 LBeta[MaxZ];   // the same for Beta
  int4 NZ;            // number of cards
  int4 NVar;          // number of variables
  int4 ZW3, ZW4;      // cleared by the Cartesian builders; no other use
  int4 IAtTyZ[MaxZ];  // atom type of each card
  real8 ZChg[MaxZ];   // real value of each card's atom field (a charge)

  // IZ(i, k), card i and reference k from 1: the first, second and third
  // reference centres and (k = 4) the fourth integer of the card.
  int4& IZ(int i, int k) { return IZv[k - 1][i - 1]; }
  int4 IZ(int i, int k) const { return IZv[k - 1][i - 1]; }
};
constexpr long LenZ = intowp_c(180004) + 80000;  // words of internal file 507
static_assert(sizeof(ZMatRec) == LenZ * 8);
static_assert(offsetof(ZMatRec, IZv) == 80000);
static_assert(offsetof(ZMatRec, BL) == 400000);
static_assert(offsetof(ZMatRec, Alpha) == 560000);
static_assert(offsetof(ZMatRec, Beta) == 720000);
static_assert(offsetof(ZMatRec, LBl) == 880000);
static_assert(offsetof(ZMatRec, LAlpha) == 960000);
static_assert(offsetof(ZMatRec, LBeta) == 1040000);
static_assert(offsetof(ZMatRec, NZ) == 1120000);
static_assert(offsetof(ZMatRec, NVar) == 1120004);
static_assert(offsetof(ZMatRec, IAtTyZ) == 1120016);
static_assert(offsetof(ZMatRec, ZChg) == 1200016);

// /ZSubst/: the variables of the Z-matrix.
struct ZSubstRec {
  // Variable names as a delimited text (util/print/text.h): a kind-5 delimiter at
  // position 0, each name followed by a kind-2 delimiter, a kind-5 delimiter
  // after the last name.
  char ZNames[LenNam];
  real8 ZVals[MaxVar];   // value of each variable, bohr or radians
  int4 ZFlags[MaxVar];   // flag code: -1 fixed, 0 active, 1 H, 3 D, -1001-n scan of n steps
  real8 ZSteps[MaxVar];  // scan step, or (flag code 1) the diagonal force constant
};
constexpr long LenS = intowp_c(60000) + 180000;  // words of internal file 570
static_assert(sizeof(ZSubstRec) == LenS * 8);
static_assert(offsetof(ZSubstRec, ZVals) == 480000);
static_assert(offsetof(ZSubstRec, ZFlags) == 960000);
static_assert(offsetof(ZSubstRec, ZSteps) == 1200000);

}  // namespace mrv
