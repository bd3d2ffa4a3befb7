// The scratch items of the Gelfand route and their record streams.
//
// Buffer stream k is item 1200 + k (records of one-step generator entries:
// a count c, then c orbitals, c parent labels and c child labels as 4-byte
// integers, and c coefficients); item 1300 holds one pair-count record per
// weight (the entry count and the 80 x 80 table NPrGen); block stream k is
// item 1100 + k, stream 4 record 613 (block records: I, J and the count c
// one word each, then c first labels, c second labels, c values); item 1110
// is a second reading position on item 1109.  A stream's position flag is
// -1 when its next transfer starts at the item's beginning.
#pragma once

#include <vector>

#include "gel.h"

namespace mrv {

int blkitem(int K);
// One block record on Item at its position (flag -1: from the item's start;
// the flag becomes 1): written, read, skipped.
void wrbrec(int Item, int4& Flag, int4 I, int4 J, long C, const int4* L1, const int4* L2, const real8* V);
void rdbrec(int Item, int4& Flag, GBlk& B);
void skbrec(int Item, int4& Flag);
// The configuration estimate NCnfMx and the buffer item 1201.
void opn1(Gel& G, int n, int a, int b, int c);
// Mode 1: the items of the sort (1102, 1109 and its second name 1110);
// other modes: those of the products (1201 deleted; 1101, 1103, 613).
void openg(Gel& G, int Mode);
// Item 1300 for D + 1 weights.
void DefPrC(Gel& G, int D);
void WrBuf(Gel& G, int4 C, const int4* Col3, const int4* Col2, const int4* Col1, const real8* Val, int K);
// Reads the next buffer record into the arrays (capacity NBuff); returns its count.
int4 RdBuf(Gel& G, int4* Col3, int4* Col2, int4* Col1, real8* Val, int K);
void WrBlk(Gel& G, int4 I, int4 J, long C, const int4* L1, const int4* L2, const real8* V, int K);
inline void WrBlk(Gel& G, const GBlk& B, int K) { WrBlk(G, B.I, B.J, B.n(), B.l1.data(), B.l2.data(), B.v.data(), K); }
void RdBlk(Gel& G, GBlk& B, int K);
void SkBlk(Gel& G, int K);
void BkBlk(Gel& G, int K);
void WrPrC(Gel& G, int4 E);
void RdPrC(Gel& G, int4& E);
void RwBuf(Gel& G, int K);
void RwBlk(Gel& G, int K);
void RwPrC(Gel& G);
void wrierr(Gel& G, int K);
// The clean-up at the end of the route: F not 1 the items of the sort and
// products, always item 1300.
void DelScr(Gel& G, int F);

}  // namespace mrv
