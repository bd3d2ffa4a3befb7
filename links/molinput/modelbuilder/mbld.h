// The model builder of link 101: a molecule described by its atoms and
// bonds instead of coordinates.
//
// mbld2 reads the atom cards (element and bonded partners: atom numbers,
// element symbols or substituent groups) and the AtomGeom and BondRot
// sections, and derives the bond list, the rings, the geometry at every
// atom, the bond kinds (model A) and the dihedral references.  It leaves
// all of it in the model-builder record (mbrec), which mbld3 reads: mbld3
// reads the BondLen section, gives every bond a length, every atom an angle
// and every bond a dihedral, orders the atoms into the rows of a model
// Z-matrix and converts it to Cartesian coordinates.  The builder works in
// angstrom and degrees.  docs/model.md describes the cards.  A dummy
// centre ("X") has no valence and is no neighbour to the valence rules.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/records.h"

namespace mrv {

constexpr int MBMaxAt = 20000;  // atoms of a model (MaxAtm)
constexpr int MBMaxBd = 20000;  // bond entries
constexpr int MBSlot = 6;       // neighbour slots per atom
constexpr int MBMaxRg = 10;     // rings
constexpr int MBRgLen = 9;      // atoms of the largest ring kept

// Geometry codes of an atom.
enum MBGeom : int4 { GNone = 0, GTetr = 1, GTrig = 2, GPyra = 3, GBent = 4, GLine = 5, GAsym = 6 };
// Bond rotation codes.
enum MBRot : int4 { RNone = 0, RCis = 7, RTran = 8, RGauP = 9, RGauM = 10, RSkew = 11 };
// Bond kinds (BdTyp) and ring types: single 13 ... dative 18; BdOrd n
// gives the kind 12 + n.  A ring is conjugated (12) or aromatic (16).
enum MBKind : int4 { KConj = 12, KSing = 13, KDoub = 14, KTrip = 15, KArom = 16, KTAro = 17, KDatv = 18 };

// The model-builder record.  Atoms are numbered from 1, bond entries from 1;
// index 0 of the per-atom and per-bond arrays is "none": IAn[0] = 0 and an
// empty slot (0) reads as an atom without neighbours.
struct MBRec {
  int NAtoms = 0;
  int MxAtAt = 0;  // the largest NAtAt
  int NBDat = 0;
  std::vector<int4> IAn;                       // atomic numbers
  std::vector<std::array<int4, MBSlot>> AtAt;  // neighbour slots (atom numbers, 0 empty)
  std::vector<std::array<int4, MBSlot>> AtBd;  // the bond entry of each slot
  std::vector<int4> NAtAt;                     // non-empty slots
  std::vector<int4> Dum;                       // 1: a dummy centre ("X", Keep 0)
  std::vector<int4> EV;                        // standard valence - neighbours
  std::vector<int4> Geom;                      // MBGeom
  std::vector<int4> GeomSet;                   // 1: Geom set by an AtomGeom card
  std::vector<real8> Angle;                    // degrees, for GAsym
  // Bond entries: entry 1 is (0, 1); 2..NAtoms the tree bonds in
  // breadth-first order (parent, child); then the ring closures (lower atom
  // first).
  std::vector<std::array<int4, 2>> BDat;
  std::vector<int4> BdOrd, BdTyp, BdRot;
  std::vector<int4> RotSet;                 // 1: BdRot set by a BondRot card
  std::vector<real8> RotAng;                // degrees, for RSkew
  std::vector<std::array<int4, 2>> RotRef;  // dihedral references on the side of BDat[b][0], [1]
  // Rings: the atoms as a closed list (first atom repeated at the end), the
  // bonds, the type (0, KConj or KArom).
  std::vector<std::vector<int4>> RgAt, RgBd;
  std::vector<int4> RingType;
  std::string LongTok;  // first field of the card that ended the last section
  // Set by mbld3: the atom of each row of the model Z-matrix and the row of
  // each atom.
  std::vector<int4> IAtRow, IRow;

  MBRec();
  void clear();
  int nring() const { return static_cast<int>(RgAt.size()); }
  // The neighbours of atom A that are atoms, not dummy centres: the count
  // that the valences, the default geometries and the bond-length tables
  // take.
  int nreal(int A) const;
  // The slot (1..MBSlot) of atom A that holds atom B, 0 when none.
  int slotof(int A, int B) const;
  // The bond entry joining A and B as listed on A's card, 0 when none.
  int bondof(int A, int B) const;
  // True when ring r lies in one plane: typed aromatic or conjugated, or
  // made of trigonal atoms and atoms of two neighbours, one trigonal at
  // least.
  bool planar(int r) const;
};

// The record that mbld2 builds and mbld3 reads.
MBRec& mbrec();

// The first stage.  IMod 0 model A (bond orders perceived from valences),
// 1 model B (no bond kinds).  IPrint the print level; IOp20 the units
// option (angles in radians when IOp20 mod 4 is 2 or 3).  Reads the atom
// cards and the AtomGeom and BondRot sections from the free-format reader.
// Out: NAtoms, IAn (atomic numbers of atoms 1..NAtoms, at IAn[0..]) and
// Keep (-1 an atom, 0 a dummy centre "X", built as a hydrogen).  EndFlg
// (in/out) is 1 once the blank card that ends the model cards was read.
// Bad cards end the link with a message.
void mbld2(int IMod, int IPrint, int IOp20, int4& NAtoms, int4* IAn, int4& EndFlg, int4* Keep);

// Reads the next card of the model cards and keeps its first field (a
// section keyword) in R.LongTok; at a blank card or the end of the input
// LongTok is empty and EndFlg 1.  Nothing is read once EndFlg is 1.
void mbnext(MBRec& R, int4& EndFlg);

// Appends the atoms of the substituent group named Txt (compared over its
// first three characters, letter case ignored) to the record, carried by
// atom I in its slot K (1..MBSlot): the first group atom holds I in slot 1
// and its partners in the group after it; the other group atoms hold their
// partners from slot 1.  Keep of the new atoms is -1.  False when Txt
// names no group (nothing changed).
bool AddGrp(int K, int I, int& NAtoms, std::string_view Txt, MBRec& R, int4* Keep);

// Tabulated length (angstrom) of a single (KSing) or double (KDoub) bond
// between an atom of element Z1 with N1 neighbours and one of element Z2
// with N2 neighbours; 0.0 when the pair, a neighbour count or the kind is
// not tabulated.
real8 TabBL(int Z1, int N1, int Z2, int N2, int Kind);

// The interior angles (degrees) of a planar ring whose sides, in order
// round the ring, have the lengths Len (side k joins vertex k to vertex
// k + 1, the last side vertex N - 1 to vertex 0): Ang[v] is the angle at
// vertex v, between sides v - 1 and v.  Of the convex polygons with these
// sides the one whose angles lie nearest those of the regular polygon (the
// least sum of squared differences) is taken, so that the ring keeps the
// symmetry of its pattern of sides.  False, with the regular angles in Ang,
// when the sides close no convex polygon (one side as long as the others
// together).
bool RingAng(const std::vector<real8>& Len, std::vector<real8>& Ang);

// The second stage, on the record of the mbld2 call before it.  LenFac
// (angstrom per bohr) scales BondLen lengths when IOp20 is odd.  Out: the
// model Z-matrix of NAtoms rows (NAtoms in/out: one more when the first
// three rows lie on one line, which takes a dummy centre, Keep 0, as row
// 3): IAnZ, the references RefTab (four columns
// of MBMaxAt rows: RefTab[(k - 1) * MBMaxAt + row - 1]), BL (angstrom),
// Alpha and Beta (radians); the atomic numbers IAn and the Cartesian
// coordinates C (angstrom, x, y, z of each row) of the rows; Keep in row
// order.  Reads the BondLen section and the rest of the model cards up to
// the blank card that ends them.
void mbld3(int IMod, int IPrint, int IOp20, real8 LenFac, int4& NAtoms, int4* IAn, real8* C, int4* Keep, int4* RefTab,
           real8* BL, real8* Alpha, real8* Beta, int4* IAnZ, int4& EndFlg);

}  // namespace mrv
