/*
 * Computes NDO two-electron integrals and passes each one to the caller's Put callback instead of
 * storing them. ndo2c gives one (mu mu|nu nu) for each pair of functions on different atoms, read
 * from packed gamma arrays. ndo1c gives the CNDO/INDO one-centre Coulomb and exchange integrals of
 * one atom. zdo1c first works out the 45 distinct ZINDO one-centre values from the Slater-Condon
 * parameters, then walks a fixed label table and emits only the rows the atom's function count
 * allows. The functions share no state and can be called in any order.
 */
#include "ndogen.h"

#include <cmath>

#include "ndopar.h"

namespace mrv {

namespace {

// Index into a symmetric matrix stored as its packed lower triangle, row after row, so the
// argument order does not matter. For example, (2,1) maps to 2*3/2+1 = 4, the fifth slot, which
// holds the (3,2) entry in 1-based atom terms.
long trpk(long i, long j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }  // 0-based

// Functions of an atom, offsets from its s function.
enum : int4 { s, x, y, z, Z2, XZ, YZ, X2, XY };

// One row of the ZINDO one-centre table: the value (index into the list of
// values), the number of functions (1 s; 4 s, p; 9 s, p, d) an atom needs
// for it, the four functions.
struct Ent {
  // a to d are offsets that zdo1c adds to IFirst. Because s is 0, offset 0 is the atom's first
  // function and its 1-based number is IFirst itself.
  int4 val, nmin, a, b, c, d;
};

// In emission order.
constexpr Ent ZdoTab[] = {
    {0, 1, s, s, s, s},      {1, 4, s, x, s, x},      {1, 4, s, y, s, y},      {1, 4, s, z, s, z},
    {2, 9, s, Z2, s, Z2},    {2, 9, s, X2, s, X2},    {2, 9, s, XY, s, XY},    {2, 9, s, XZ, s, XZ},
    {2, 9, s, YZ, s, YZ},    {0, 4, x, x, s, s},      {0, 4, y, y, s, s},      {0, 4, z, z, s, s},
    {4, 4, x, x, x, x},      {4, 4, y, y, y, y},      {4, 4, z, z, z, z},      {5, 4, x, y, x, y},
    {5, 4, x, z, x, z},      {5, 4, y, z, y, z},      {6, 9, x, Z2, x, Z2},    {6, 9, y, Z2, y, Z2},
    {7, 9, x, Z2, x, X2},    {7, 9, x, XY, y, Z2},    {7, 9, y, XY, x, Z2},    {8, 9, x, X2, x, X2},
    {8, 9, x, XY, x, XY},    {8, 9, x, XZ, x, XZ},    {8, 9, y, X2, y, X2},    {8, 9, y, XY, y, XY},
    {8, 9, y, YZ, y, YZ},    {8, 9, z, XZ, z, XZ},    {8, 9, z, YZ, z, YZ},    {9, 9, x, XY, y, X2},
    {10, 9, x, XZ, z, Z2},   {10, 9, y, YZ, z, Z2},   {11, 9, x, XZ, z, X2},   {11, 9, x, YZ, x, YZ},
    {11, 9, x, YZ, y, XZ},   {11, 9, x, YZ, z, XY},   {11, 9, y, XZ, y, XZ},   {11, 9, y, XZ, z, XY},
    {11, 9, z, X2, z, X2},   {11, 9, z, XY, z, XY},   {12, 4, y, y, x, x},     {12, 4, z, z, x, x},
    {12, 4, z, z, y, y},     {13, 9, y, X2, y, Z2},   {14, 9, y, XY, x, X2},   {15, 9, y, YZ, x, XZ},
    {15, 9, z, XZ, x, X2},   {15, 9, z, XZ, y, XY},   {15, 9, z, YZ, x, XY},   {16, 9, y, YZ, z, X2},
    {17, 9, z, Z2, z, Z2},   {18, 9, z, XZ, x, Z2},   {18, 9, z, YZ, y, Z2},   {19, 9, z, YZ, y, X2},
    {20, 9, Z2, Z2, s, s},   {20, 9, X2, X2, s, s},   {20, 9, XY, XY, s, s},   {20, 9, XZ, XZ, s, s},
    {20, 9, YZ, YZ, s, s},   {21, 9, Z2, Z2, x, x},   {21, 9, Z2, Z2, y, y},   {22, 9, Z2, Z2, z, z},
    {23, 9, Z2, Z2, Z2, Z2}, {23, 9, X2, X2, X2, X2}, {23, 9, XY, XY, XY, XY}, {23, 9, XZ, XZ, XZ, XZ},
    {23, 9, YZ, YZ, YZ, YZ}, {24, 9, Z2, X2, x, x},   {24, 9, Z2, XY, x, y},   {25, 9, Z2, X2, y, y},
    {26, 9, Z2, X2, Z2, X2}, {26, 9, Z2, XY, Z2, XY}, {27, 9, Z2, XZ, x, z},   {27, 9, Z2, YZ, y, z},
    {28, 9, Z2, XZ, Z2, XZ}, {28, 9, Z2, YZ, Z2, YZ}, {29, 9, X2, X2, x, x},   {29, 9, X2, X2, y, y},
    {29, 9, XY, XY, x, x},   {29, 9, XY, XY, y, y},   {29, 9, XZ, XZ, x, x},   {29, 9, XZ, XZ, z, z},
    {29, 9, YZ, YZ, y, y},   {29, 9, YZ, YZ, z, z},   {30, 9, X2, X2, z, z},   {30, 9, XY, XY, z, z},
    {30, 9, XZ, XZ, y, y},   {30, 9, YZ, YZ, x, x},   {31, 9, X2, X2, Z2, Z2}, {31, 9, XY, XY, Z2, Z2},
    {32, 9, X2, XY, X2, XY}, {33, 9, X2, XZ, x, z},   {33, 9, XY, XZ, y, z},   {33, 9, XY, YZ, x, z},
    {33, 9, XZ, YZ, x, y},   {34, 9, X2, XZ, Z2, XZ}, {34, 9, XY, XZ, Z2, YZ}, {34, 9, XY, YZ, Z2, XZ},
    {35, 9, X2, XZ, X2, XZ}, {35, 9, X2, YZ, X2, YZ}, {35, 9, XY, XZ, XY, XZ}, {35, 9, XY, YZ, XY, YZ},
    {35, 9, XZ, YZ, XZ, YZ}, {36, 9, X2, YZ, y, z},   {37, 9, X2, YZ, Z2, YZ}, {38, 9, X2, YZ, XY, XZ},
    {39, 9, XY, XY, X2, X2}, {40, 9, XY, YZ, X2, XZ}, {41, 9, XZ, XZ, Z2, Z2}, {41, 9, YZ, YZ, Z2, Z2},
    {42, 9, XZ, XZ, Z2, X2}, {42, 9, XZ, YZ, Z2, XY}, {43, 9, XZ, XZ, X2, X2}, {43, 9, XZ, XZ, XY, XY},
    {43, 9, YZ, YZ, X2, X2}, {43, 9, YZ, YZ, XY, XY}, {43, 9, YZ, YZ, XZ, XZ}, {44, 9, YZ, YZ, Z2, X2},
};

}  // namespace

// The Map arrays are used as follows: First and Last are indexed by 0-based atom and hold 1-based
// function numbers, so Type is read at function number minus one.
void ndo2c(int4 NAtoms, const NDOMap& Map, const real8* GammaSS, const real8* GammaSD, const real8* GammaDD,
           const NDOPut& Put) {
  // Starting a at 1 and requiring b < a covers each unordered pair of distinct atoms exactly once.
  // With a single atom, nothing is emitted.
  for (int4 a = 1; a < NAtoms; ++a)
    for (int4 mu = Map.First[a]; mu <= Map.Last[a]; ++mu)
      for (int4 b = 0; b < a; ++b)
        for (int4 nu = Map.First[b]; nu <= Map.Last[b]; ++nu) {
          const int4 tm = Map.Type[mu - 1], tn = Map.Type[nu - 1];
          real8 g = 0.0;
          // Type 1 on both functions selects GammaSS and type 2 on both selects GammaDD, each
          // through trpk. The mixed GammaSD is not symmetric. It is stored column by column, with
          // the s/p atom as the row and the d atom as the column. For example, with NAtoms 3, s/p
          // on atom 2 and d on atom 0, the index is 2 + 3*0 = 2. The long cast keeps NAtoms*b from
          // overflowing int4.
          if (tm == 1 && tn == 1)
            g = GammaSS[trpk(a, b)];
          else if (tm == 2 && tn == 2)
            g = GammaDD[trpk(a, b)];
          else if (tm == 1)
            g = GammaSD[a + static_cast<long>(NAtoms) * b];  // s/p on A, d on B
          else
            g = GammaSD[b + static_cast<long>(NAtoms) * a];  // s/p on B, d on A
          // Only this one label is emitted. The mirrored (nu nu|mu mu) is left for the consumer to
          // infer by symmetry.
          Put(mu, mu, nu, nu, g);
        }
}

void ndo1c(int4 IFirst, int4 ILast, real8 F0, real8 G1sp, real8 F2pp, const NDOPut& Put) {
  for (int4 mu = IFirst; mu <= ILast; ++mu)
    for (int4 nu = IFirst; nu <= mu; ++nu) {
      // ms and ns mark the s function. Since nu never exceeds mu, ms implies ns, so the branches
      // below cover s-s (defaults), p-s, p with itself, and two different p functions.
      const bool ms = mu == IFirst, ns = nu == IFirst;
      // These defaults are already the s-s case: Coulomb F0 and no exchange.
      real8 coul = F0, exch = 0.0;
      if (!ms && ns) {
        // The p-s case keeps the Coulomb integral at F0. For example, G1sp 0.27 gives an exchange
        // of 0.09.
        exch = G1sp / 3.0;
      } else if (!ms && mu == nu) {
        // With F0 0.6 and F2pp 0.175, this gives 0.6 + 0.7/25 = 0.628.
        coul = F0 + 4.0 * F2pp / 25.0;
      } else if (!ms) {
        // With the same numbers, the Coulomb integral is 0.586 and the exchange below is 0.021.
        coul = F0 - 2.0 * F2pp / 25.0;
        exch = 3.0 * F2pp / 25.0;
      }
      Put(mu, mu, nu, nu, coul);
      // (mu mu|mu mu) is the Coulomb integral just given: no second entry.
      if (mu != nu) Put(mu, nu, mu, nu, exch);
    }
}

void zdo1c(int4 IFirst, int4 Z, real8 F0, real8 F0sd, real8 F0dd, const real8 SC[8], const NDOPut& Put) {
  // SC must hold eight parameters in exactly this order, the order zdosc fills.
  const real8 F2pp = SC[0], G1sp = SC[1], F2pd = SC[2], F2dd = SC[3], F4dd = SC[4], G1pd = SC[5], G2sd = SC[6],
              G3pd = SC[7];
  // The square root of 3 appears only in the integrals that mix dz2 with the other d functions.
  const real8 r3 = std::sqrt(3.0);
  // The 45 entries are indexed by Ent::val. Entries 0 and 3 are both F0 but are kept as separate
  // slots because they serve different table rows.
  const real8 v[45] = {F0,
                       G1sp / 3.0,
                       G2sd / 5.0,
                       F0,
                       F0 + 4.0 * F2pp / 25.0,
                       3.0 * F2pp / 25.0,
                       G1pd / 15.0 + 18.0 * G3pd / 245.0,
                       -r3 * G1pd / 15.0 - 3.0 * r3 * G3pd / 245.0,
                       3.0 * G1pd / 15.0 + 24.0 * G3pd / 245.0,
                       21.0 * G3pd / 245.0 - 3.0 * G1pd / 15.0,
                       2.0 * r3 * G1pd / 15.0 - 9.0 * r3 * G3pd / 245.0,
                       15.0 * G3pd / 245.0,
                       F0 - 2.0 * F2pp / 25.0,
                       r3 * G1pd / 15.0 + 3.0 * r3 * G3pd / 245.0,
                       3.0 * G1pd / 15.0 - 21.0 * G3pd / 245.0,
                       3.0 * G1pd / 15.0 - 6.0 * G3pd / 245.0,
                       -15.0 * G3pd / 245.0,
                       4.0 * G1pd / 15.0 + 27.0 * G3pd / 245.0,
                       12.0 * r3 * G3pd / 245.0 - r3 * G1pd / 15.0,
                       6.0 * G3pd / 245.0 - 3.0 * G1pd / 15.0,
                       F0sd,
                       F0sd - 2.0 * F2pd / 35.0,
                       F0sd + 4.0 * F2pd / 35.0,
                       F0dd + 4.0 * F2dd / 49.0 + 36.0 * F4dd / 441.0,
                       -2.0 * r3 * F2pd / 35.0,
                       2.0 * r3 * F2pd / 35.0,
                       4.0 * F2dd / 49.0 + 15.0 * F4dd / 441.0,
                       r3 * F2pd / 35.0,
                       F2dd / 49.0 + 30.0 * F4dd / 441.0,
                       F0sd + 2.0 * F2pd / 35.0,
                       F0sd - 4.0 * F2pd / 35.0,
                       F0dd - 4.0 * F2dd / 49.0 + 6.0 * F4dd / 441.0,
                       35.0 * F4dd / 441.0,
                       3.0 * F2pd / 35.0,
                       r3 * F2dd / 49.0 - 5.0 * r3 * F4dd / 441.0,
                       3.0 * F2dd / 49.0 + 20.0 * F4dd / 441.0,
                       -3.0 * F2pd / 35.0,
                       5.0 * r3 * F4dd / 441.0 - r3 * F2dd / 49.0,
                       15.0 * F4dd / 441.0 - 3.0 * F2dd / 49.0,
                       F0dd + 4.0 * F2dd / 49.0 - 34.0 * F4dd / 441.0,
                       3.0 * F2dd / 49.0 - 15.0 * F4dd / 441.0,
                       F0dd + 2.0 * F2dd / 49.0 - 24.0 * F4dd / 441.0,
                       10.0 * r3 * F4dd / 441.0 - 2.0 * r3 * F2dd / 49.0,
                       F0dd - 2.0 * F2dd / 49.0 - 4.0 * F4dd / 441.0,
                       2.0 * r3 * F2dd / 49.0 - 10.0 * r3 * F4dd / 441.0};
  // ndonbf returns 1 for Z up to 2, 4 up to 18 and for 30 and 48, and 9 otherwise. Iron therefore
  // gets all 120 rows, zinc gets the 16 rows with nmin up to 4, and hydrogen gets only (ss|ss).
  const int4 nbf = ndonbf(Z);
  // Rows that reference d offsets all have nmin 9. An atom with 4 functions is therefore never
  // given labels beyond IFirst+3.
  for (const Ent& e : ZdoTab)
    if (nbf >= e.nmin) Put(IFirst + e.a, IFirst + e.b, IFirst + e.c, IFirst + e.d, v[e.val]);
}

}  // namespace mrv
