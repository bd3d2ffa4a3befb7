// Pairing the atoms of the reactant with those of the product, and the
// frame of the structures on the path.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Pairs every reactant atom with the product atom it becomes (Map 0: by
// element, each sweep taking the nearest unpaired pair of the element of
// product atom i; 1: in the order given; 2: a list of N integers read from
// the input, entry i the reactant atom of product atom i), checks the
// pairing, and puts the reactant CR into product order, atom 1 at the
// origin, turned into the frame of lstfrm.  MapRP (reactant -> product)
// and MapPR (product -> reactant) receive the pairing; Scr holds 3N reals.
// A list entry outside 1..N, an incomplete pairing or one of different
// elements prints its lines and ends the link (lnk1e).  ToAng: the first
// /PhyCon/ word, for the prints.
void Coince(int4 IOut, int4 IPrint, real8 ToAng, int4 N, int4 Map, const int4* IAnP, const real8* CP, const int4* IAnR,
            real8* CR, real8* Scr, int4* MapRP, int4* MapPR);

// Turns the N atoms of C (atom 1 at the origin) so that atom 2 lies on the
// +z axis and atom 3 in the xz-plane on the side of +x.  IPrint above 2
// prints the coordinates after the first two turns.
void lstfrm(int4 IOut, int4 IPrint, int4 N, const int4* IAn, real8* C);

}  // namespace mrv
