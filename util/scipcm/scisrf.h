// The isodensity cavity surface of the SCI-PCM reaction field and the
// density on points that builds it.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scipcm/getdat.h"

namespace mrv {

// The cavity surface: NPts points, arrays of points NPts x 3 column by
// column (all x, then all y, then all z).
struct SciSrf {
  int4 NPts = 0;
  std::vector<real8> XSrf;    // the points (bohr)
  std::vector<real8> NrmSrf;  // outward unit normals, -grad rho / |grad rho|
  std::vector<real8> WSrf;    // area elements
  std::vector<real8> DSelf;   // self terms of the charge equations
  std::vector<int4> IOrgP;    // origin of each point (from 1)
  std::vector<real8> XOrg;    // the origins, x, y, z of each in turn
  std::vector<real8> RRay;    // the radius of every ray from every origin, kept or not
  real8 Area = 0.0, Vol = 0.0;
};

// The density (and by IOrder 2 its gradient, by 3 also its second
// derivatives) of the packed Cartesian density matrix P (order NB6) at the
// NP points XYZ (LDP x 3), in batches that fit MDV words of work beside a
// reserve of 100000 words for the point kernel (rhgrrh): Rho(NP); Grad
// (LDG x 3: x, y, z) and Hess (LDH x 6: xx, yy, zz, xy, xz, yz) as IOrder
// asks, each batch at its own rows.  Not even one point in MDV words: the
// line " MDV= ..." and the error end "Out of space in DoRhGr.".
void DoRhGr(int4 IPrint, int4 IOrder, int4 NP, int4 LDP, int4 NB6, real8 Cutoff, const real8* XYZ, const real8* P,
            real8* Rho, int4 LDG, real8* Grad, int4 LDH, real8* Hess, wlen MDV);

// The cavity of the parameters Par (RhoIso, NAng1 x NAng2 directions,
// RStart, NSrfIt stages, ISurf and the origins IOrig, SrfTol) around the
// NAtoms nuclei of charges AtmChg at C, for the packed Cartesian total
// density P (order NB6): rays from each origin are marched out to the
// density RhoIso in steps halved from stage to stage (0.1 bohr first);
// several origins share the surface by Becke's partition.  Each point gets
// its normal, area element |v|^2 w / (v^ . n) (v from the origin, w the
// angular weight times the Becke weight) and self term 2 pi - sum over the
// other points j of a_j n_j . (r_j - r_i) / |r_j - r_i|^3.  The area and
// the volume (1/3 of the sum of a (r . n)) come with it.  PrtSw prints the
// search and the totals.  The density at the points comes from P's
// eigenvectors (RhoFac, util/grid/rhgrrh.h), in blocks of fixed size:
// IPrint, Cutoff and MDV are not used.  Error ends: " A
// solvent integration origin lies outside the cavity!" (density at an
// origin below RhoIso), and, for a point whose ray meets the surface at a
// grazing angle or where the density has no gradient, or two points on top
// of each other, the surface warning and "Surface Problems in SciFoc".
// RPrev, when given with a radius for every ray (RRay of the cavity of a
// nearby density, the last SCF cycle's), starts each ray there: Newton's
// steps along the ray put it on the surface, and only the rays that do not
// settle within 0.1 bohr of their start are marched.
SciSrf SCISrf(int4 IPrint, bool PrtSw, int4 NAtoms, const real8* C, const real8* AtmChg, int4 NB6, const real8* P,
              const SciPar& Par, real8 Cutoff, wlen MDV, const std::vector<real8>* RPrev = nullptr);

// The Becke weights of origin IO (from 1) at the NF points F (point by
// point x, y, z) among the NOrig origins XOrg: W(j) = P_IO(j) / sum_a P_a(j),
// P_a the product over the other origins b of s(mu_ab) (bckcel).
void BckWgt(int4 IO, int4 NOrig, const real8* XOrg, int4 NF, const real8* F, real8* W);

// The distances of the NOrig origins XOrg (x, y, z of each in turn) from
// each other, NOrig x NOrig, origin by origin.
std::vector<real8> orgrab(int4 NOrig, const real8* XOrg);

// An upper bound of BckWgt's weight of origin IO on the segment of the ray
// along the unit vector U from that origin between the radii R1 and R2 (0
// <= R1 <= R2); Rab (NOrig x NOrig) the distances of the origins.  Along a
// ray from its own origin every mu_(IO,b) grows (d(r_IO - r_b)/dR = 1 - u
// . (X - O_b)/r_b >= 0) and s falls as mu grows, so P_IO on the segment is
// at most P_IO at R1; the weight is P_IO / sum P_c <= P_IO / P_c for the
// origin c nearest the segment, whose P_c there is at least the product of
// s at the largest mu_(c,d) the segment allows: r_c at most its larger
// value at the two ends (a distance is convex along a line), r_d at least
// the distance of O_d from the segment.  1 where no such c is found.
real8 bckbnd(int4 IO, int4 NOrig, const real8* XOrg, const real8* Rab, const real8* U, real8 R1, real8 R2);

// Appends to S the NSel points F (point by point) found from origin IO at
// O, with their area weights AW (angular weight times |F - O|^2) and
// density gradients G (NSel x 3): the normal n = -g/|g|, the area element
// |v| AW / (v . n) and the volume sum a (F . n).  A gradient of zero, or a
// ray at a grazing angle to the surface (v^ . n at most 1e-8), ends the
// link with the surface warning.
void SrfSto(int4 IO, const real8* O, int4 NSel, const real8* F, const real8* AW, const real8* G, SciSrf& S);

}  // namespace mrv
