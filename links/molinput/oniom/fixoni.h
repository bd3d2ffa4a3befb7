// Link 101, layered (ONIOM) models: the check of the layer fields of the
// molecule cards and their move from card to atom numbering (FixOni), and
// the check of the charge and multiplicity of each layer's model (laychg).
#pragma once

#include <string>
#include <vector>

#include "links/molinput/molopt.h"
#include "links/molinput/rdgeom.h"
#include "links/molinput/zmatrix/molinput.h"
#include "util/rwf/route.h"

namespace mrv {

// The layer fields L of the NZ cards (IAnZ below 0 a dummy card), by card
// on entry, by atom on return: a link atom on a dummy card ("Dummy atom
// cannot become a model atom !"), bonded to a dummy card ("Model atom
// cannot be connected to dummy atom !") or to a centre that is no card end
// the link; bonded centres are renumbered to atoms, the dummy cards
// dropped, a layer below 1 taken as 1, a layer above MaxL ends the link
// ("Layer number out of range in FixOni."), and the layers used are
// numbered 1, 2, ... in their order.  When the number of layers used is
// not NLayer the link ends after " Atoms in N layers were specified for a
// M layer ONIOM!".  The entries past the last atom are cleared.  Returns
// the number of atoms.
int FixOni(int MaxL, int NLayer, int NZ, const int4* IAnZ, const ZLayer& L);

// What makes the charges and multiplicities IChgL, MulL of the NLayer
// models unfit for their electrons ("" when nothing does).  Model k holds
// the atoms of layers 1 to k (of the NAt atoms IAn, layer fields L by atom)
// and the link atoms of the atoms of the layers below it that are bonded to
// one of them (an atom whose bonded centre is not given: its link atom
// serves the model just above its own layer); the last model is the whole
// molecule.  Its electrons, the nuclear charges less its charge, must be 0
// or more, and its multiplicity must be odd for an even count and even for
// an odd one, and at most the electrons plus 1.
std::string laychg(int NLayer, int NAt, const int4* IAn, const ZLayer& L, const int4* IChgL, const int4* MulL);

// The layers of the structure just read, when the job has more than one:
// the fields of the molecule cards of the input (O.Where 0) moved to the
// atoms (FixOni; those of a checkpoint structure are by atom already), then
// the charges and multiplicities of the models checked (laychg): a model
// whose multiplicity its electrons cannot have ends the link with a line
// naming it and "Inconsistent charges and multiplicities of the layers.".
void onilay(const MolOpt& O, const int4* IChgL, const int4* MulL, LayArr& L);

// What makes the structure just read a layered model ("" when nothing
// does): more than one layer asked for (NLayer), or, on the NZ molecule
// cards of the input (FromCards), a card in a layer below High or with a
// link atom (Layer and LnkIAn by card).
std::string laywhy(int NLayer, bool FromCards, int NZ, const int4* Layer, const int4* LnkIAn);
// True when the route Route computes with the molecule as one whole: it
// holds a link other than 101, and not link 120, which combines the
// energies of the layers.
bool plainr(const std::vector<RouteEntry>& Route);
// A layered model on a route that would compute the whole molecule at one
// level ends the link: layered calculations are not built yet.  Link 101
// alone (Links=(101)) reads and stores the layers as ever.
void nolayr(const MolOpt& O, const LayArr& L);

}  // namespace mrv
