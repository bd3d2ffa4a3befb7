// The working memory of link 115 as its path arrays: the memory, the sizes
// and the layout (rxlay.h), with the arrays by their start words.
#pragma once

#include "morvane/records.h"
#include "rxlay.h"

namespace mrv {

struct RxMem {
  real8* W = nullptr;
  RxSize S;
  RxLay L;
  // The real array (the integer array) that starts at word Off.
  real8* r(long Off) const { return W + Off; }
  int4* i(long Off) const { return reinterpret_cast<int4*>(W + Off); }
  char* c(long Off) const { return reinterpret_cast<char*>(W + Off); }
};

}  // namespace mrv
