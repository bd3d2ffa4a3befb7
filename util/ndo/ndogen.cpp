#include "ndogen.h"

#include <cmath>

namespace mrv {

namespace {

long pk(long i, long j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }  // 0-based

// Functions of an atom, offsets from its s function.
enum : int4 { s, x, y, z, Z2, XZ, YZ, X2, XY };

// One row of the ZINDO one-centre table: the value (index into the list of
// values), the atomic number from which it is emitted, the four functions.
struct Ent {
  int4 val, zmin, a, b, c, d;
};

// In emission order.
constexpr Ent ZdoTab[] = {
    {0, 1, s, s, s, s},       {1, 3, s, x, s, x},       {1, 3, s, y, s, y},       {1, 3, s, z, s, z},
    {2, 19, s, Z2, s, Z2},    {2, 19, s, X2, s, X2},    {2, 19, s, XY, s, XY},    {2, 19, s, XZ, s, XZ},
    {2, 19, s, YZ, s, YZ},    {0, 3, x, x, s, s},       {0, 3, y, y, s, s},       {0, 3, z, z, s, s},
    {4, 3, x, x, x, x},       {4, 3, y, y, y, y},       {4, 3, z, z, z, z},       {5, 3, x, y, x, y},
    {5, 3, x, z, x, z},       {5, 3, y, z, y, z},       {6, 19, x, Z2, x, Z2},    {6, 19, y, Z2, y, Z2},
    {7, 19, x, Z2, x, X2},    {7, 19, x, XY, y, Z2},    {7, 19, y, XY, x, Z2},    {8, 19, x, X2, x, X2},
    {8, 19, x, XY, x, XY},    {8, 19, x, XZ, x, XZ},    {8, 19, y, X2, y, X2},    {8, 19, y, XY, y, XY},
    {8, 19, y, YZ, y, YZ},    {8, 19, z, XZ, z, XZ},    {8, 19, z, YZ, z, YZ},    {9, 19, x, XY, y, X2},
    {10, 19, x, XZ, z, Z2},   {10, 19, y, YZ, z, Z2},   {11, 19, x, XZ, z, X2},   {11, 19, x, YZ, x, YZ},
    {11, 19, x, YZ, y, XZ},   {11, 19, x, YZ, z, XY},   {11, 19, y, XZ, y, XZ},   {11, 19, y, XZ, z, XY},
    {11, 19, z, X2, z, X2},   {11, 19, z, XY, z, XY},   {12, 3, y, y, x, x},      {12, 3, z, z, x, x},
    {12, 3, z, z, y, y},      {13, 19, y, X2, y, Z2},   {14, 19, y, XY, x, X2},   {15, 19, y, YZ, x, XZ},
    {15, 19, z, XZ, x, X2},   {15, 19, z, XZ, y, XY},   {15, 19, z, YZ, x, XY},   {16, 19, y, YZ, z, X2},
    {17, 19, z, Z2, z, Z2},   {18, 19, z, XZ, x, Z2},   {18, 19, z, YZ, y, Z2},   {19, 19, z, YZ, y, X2},
    {20, 19, Z2, Z2, s, s},   {20, 19, X2, X2, s, s},   {20, 19, XY, XY, s, s},   {20, 19, XZ, XZ, s, s},
    {20, 19, YZ, YZ, s, s},   {21, 19, Z2, Z2, x, x},   {21, 19, Z2, Z2, y, y},   {22, 19, Z2, Z2, z, z},
    {23, 19, Z2, Z2, Z2, Z2}, {23, 19, X2, X2, X2, X2}, {23, 19, XY, XY, XY, XY}, {23, 19, XZ, XZ, XZ, XZ},
    {23, 19, YZ, YZ, YZ, YZ}, {24, 19, Z2, X2, x, x},   {24, 19, Z2, XY, x, y},   {25, 19, Z2, X2, y, y},
    {26, 19, Z2, X2, Z2, X2}, {26, 19, Z2, XY, Z2, XY}, {27, 19, Z2, XZ, x, z},   {27, 19, Z2, YZ, y, z},
    {28, 19, Z2, XZ, Z2, XZ}, {28, 19, Z2, YZ, Z2, YZ}, {29, 19, X2, X2, x, x},   {29, 19, X2, X2, y, y},
    {29, 19, XY, XY, x, x},   {29, 19, XY, XY, y, y},   {29, 19, XZ, XZ, x, x},   {29, 19, XZ, XZ, z, z},
    {29, 19, YZ, YZ, y, y},   {29, 19, YZ, YZ, z, z},   {30, 19, X2, X2, z, z},   {30, 19, XY, XY, z, z},
    {30, 19, XZ, XZ, y, y},   {30, 19, YZ, YZ, x, x},   {31, 19, X2, X2, Z2, Z2}, {31, 19, XY, XY, Z2, Z2},
    {32, 19, X2, XY, X2, XY}, {33, 19, X2, XZ, x, z},   {33, 19, XY, XZ, y, z},   {33, 19, XY, YZ, x, z},
    {33, 19, XZ, YZ, x, y},   {34, 19, X2, XZ, Z2, XZ}, {34, 19, XY, XZ, Z2, YZ}, {34, 19, XY, YZ, Z2, XZ},
    {35, 19, X2, XZ, X2, XZ}, {35, 19, X2, YZ, X2, YZ}, {35, 19, XY, XZ, XY, XZ}, {35, 19, XY, YZ, XY, YZ},
    {35, 19, XZ, YZ, XZ, YZ}, {36, 19, X2, YZ, y, z},   {37, 19, X2, YZ, Z2, YZ}, {38, 19, X2, YZ, XY, XZ},
    {39, 19, XY, XY, X2, X2}, {40, 19, XY, YZ, X2, XZ}, {41, 19, XZ, XZ, Z2, Z2}, {41, 19, YZ, YZ, Z2, Z2},
    {42, 19, XZ, XZ, Z2, X2}, {42, 19, XZ, YZ, Z2, XY}, {43, 19, XZ, XZ, X2, X2}, {43, 19, XZ, XZ, XY, XY},
    {43, 19, YZ, YZ, X2, X2}, {43, 19, YZ, YZ, XY, XY}, {43, 19, YZ, YZ, XZ, XZ}, {44, 19, YZ, YZ, Z2, X2},
};

}  // namespace

void ndo2c(int4 NAtoms, const NDOMap& Map, const real8* GammaSS, const real8* GammaSD, const real8* GammaDD,
           const NDOPut& Put) {
  for (int4 a = 1; a < NAtoms; ++a)
    for (int4 mu = Map.First[a]; mu <= Map.Last[a]; ++mu)
      for (int4 b = 0; b < a; ++b)
        for (int4 nu = Map.First[b]; nu <= Map.Last[b]; ++nu) {
          const int4 tm = Map.Type[mu - 1], tn = Map.Type[nu - 1];
          real8 g = 0.0;
          if (tm == 1 && tn == 1)
            g = GammaSS[pk(a, b)];
          else if (tm == 2 && tn == 2)
            g = GammaDD[pk(a, b)];
          else if (tm == 1)
            g = GammaSD[a + static_cast<long>(NAtoms) * b];  // s/p on A, d on B
          else
            g = GammaSD[b + static_cast<long>(NAtoms) * a];  // s/p on B, d on A
          Put(mu, mu, nu, nu, g);
        }
}

void ndo1c(int4 IFirst, int4 ILast, real8 F0, real8 G1sp, real8 F2pp, const NDOPut& Put) {
  for (int4 mu = IFirst; mu <= ILast; ++mu)
    for (int4 nu = IFirst; nu <= mu; ++nu) {
      const bool ms = mu == IFirst, ns = nu == IFirst;
      real8 coul = F0, exch = 0.0;
      if (!ms && ns) {
        exch = G1sp / 3.0;
      } else if (!ms && mu == nu) {
        coul = F0 + 4.0 * F2pp / 25.0;
      } else if (!ms) {
        coul = F0 - 2.0 * F2pp / 25.0;
        exch = 3.0 * F2pp / 25.0;
      }
      Put(mu, mu, nu, nu, coul);
      // (mu mu|mu mu) is the Coulomb integral just given: no second entry.
      if (mu != nu) Put(mu, nu, mu, nu, exch);
    }
}

void zdo1c(int4 IFirst, int4 Z, real8 F0, real8 F0sd, real8 F0dd, const real8 SC[8], const NDOPut& Put) {
  const real8 F2pp = SC[0], G1sp = SC[1], F2pd = SC[2], F2dd = SC[3], F4dd = SC[4], G1pd = SC[5], G2sd = SC[6],
              G3pd = SC[7];
  const real8 r3 = std::sqrt(3.0);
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
  for (const Ent& e : ZdoTab)
    if (Z >= e.zmin) Put(IFirst + e.a, IFirst + e.b, IFirst + e.c, IFirst + e.d, v[e.val]);
}

}  // namespace mrv
