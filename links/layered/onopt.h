// The options of link 120, the layered model.
#pragma once

#include "morvane/records.h"

namespace mrv {

struct OnOpt {
  int4 IPrint = 0;       // IOp(33): above 0 the layer arrays and the final coordinates
  bool Restart = false;  // IOp(35) = 1 with IOp(36) = 0: grid point 3 (layers) - 3 restored first
  bool Assign = false;   // IOp(38) = 1: link atoms assigned and printed
  int NLayer = 0;        // IOp(52) units digit: 2 or 3 layers (others combine nothing)
  bool Embed = false;    // IOp(52) tens digit: atoms outside a layer keep embedding charges
  int Step = 0;     // IOp(53) units digit: 1..NLayer that layer's system; 4 energy, 5 gradient, 6 second derivatives
  int Save = 0;     // IOp(53) tens digit: grid point to save (9 also copies 997 to 684 first)
  int Restore = 0;  // IOp(53) hundreds digit: grid point to restore
  bool ReadFcs = false;  // IOp(54) = -1: the frequency scale factors read from the input
  int Fcs[3] = {};       // IOp(54) units, tens, hundreds digits: default scale factors of the levels (deffcs)
};

OnOpt onopt(const IOpRec& IOp);

}  // namespace mrv
