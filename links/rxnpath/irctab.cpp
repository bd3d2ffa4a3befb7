/*
 * Turns the stored path table into the printed summary and fits the IRCMax maximum. sumtab
 * converts each point's row into columns, reverses part of them and sorts by reaction coordinate;
 * irctab prints that SumTab in blocks of five columns. ircfit reads the table on its own: it takes
 * the highest-energy point, fits a parabola through it and two neighbours, interpolates the
 * geometry there and picks a restart point.
 */
#include "irctab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mrv {

namespace {

const std::string Rule = " " + std::string(70, '-');

}  // namespace

SumTab sumtab(const real8* PathTb, long NVar, long NExtra, long NPer, long NPtDon, int4 Dir,
              const std::vector<bool>& IsLen, const std::vector<std::string>& Names, real8 A0, bool LowLevel) {
  SumTab t;
  t.Cols = {LowLevel ? "LowLevel" : "ENERGY", "RX.COORD"};
  if (NExtra >= 3) t.Cols.push_back("HighLevel");
  if (NExtra >= 4) t.Cols.push_back("ZPE");
  for (long v = 0; v < NVar; ++v) t.Cols.push_back(v < static_cast<long>(Names.size()) ? Names[v] : "?");
  // ncol is the stride of one point's row in PathTb; only its first nc words, the header and the
  // variables, are tabulated.
  const long ncol = NPer * NVar + NExtra, nc = NExtra + NVar;
  // Truncation toward zero: an energy of -1234.56 gives k0 = -1234, so column 0 prints -0.56 and
  // the title adds 1234; above -1000 nothing is shifted.
  const long k0 = static_cast<long>(PathTb[0]);  // toward zero
  if (-k0 > 999) t.Shift = k0;
  // 180/pi, since atan(1) is pi/4.
  const real8 deg = 45.0 / std::atan(1.0);
  long neg = 0;
  for (long p = 0; p <= NPtDon; ++p) {
    const real8* w = PathTb + p * ncol;
    std::vector<real8> row(nc);
    for (long j = 0; j < nc; ++j) {
      // Counts every point of negative reaction coordinate, which sizes the reversal below.
      if (j == 1 && w[j] < 0.0) ++neg;
      if (j >= NExtra)
        row[j] = w[j] * (IsLen[j - NExtra] ? A0 : deg);
      else if (j == 0)
        row[j] = w[j] - static_cast<real8>(t.Shift);
      else
        row[j] = w[j];
    }
    t.Rows.push_back(std::move(row));
  }
  // Reversing before the stable sort decides the order kept among rows of equal reaction
  // coordinate.
  if (Dir != 1 && Dir != 4 && Dir != 5) std::reverse(t.Rows.begin(), t.Rows.begin() + std::min(neg + 1, NPtDon + 1));
  rcsort(t.Rows);
  return t;
}

void rcsort(std::vector<std::vector<real8>>& Rows) {
  // Stable: rows of equal reaction coordinate keep their order.
  std::stable_sort(Rows.begin(), Rows.end(),
                   [](const std::vector<real8>& A, const std::vector<real8>& B) { return A[1] < B[1]; });
}

void irctab(const SumTab& T, bool IrcMxS, long GCount, long NPtDon) {
  std::printf("%s\n", Rule.c_str());
  std::printf("%17s%s\n", "", IrcMxS ? "SUMMARY OF IRCMax REACTION PATH FOLLOWING: " : "SUMMARY OF REACTION PATH FOLLOWING: ");
  std::printf("%15s  (Int. Coord:  Angstroms, and Degrees)\n", "");
  if (T.Shift != 0) std::printf("%18sEnergy reported as Energy + %5ld a.u.\n", "", -T.Shift);
  std::printf("%s\n", Rule.c_str());
  const long nc = static_cast<long>(T.Cols.size());
  for (long c0 = 0; c0 < nc; c0 += 5) {
    const long c1 = std::min(nc, c0 + 5);
    std::printf("     ");
    // Cut to 14 characters so each name keeps a space in its 15-wide field.
    for (long c = c0; c < c1; ++c) std::printf("%15s", T.Cols[c].substr(0, 14).c_str());
    std::printf("\n");
    for (std::size_t r = 0; r < T.Rows.size(); ++r) {
      std::printf(" %4zu", r + 1);
      for (long c = c0; c < c1; ++c) std::printf("%15.7f", T.Rows[r][c]);
      std::printf("\n");
    }
  }
  std::printf("%s\n", Rule.c_str());
  std::printf("  TOTAL NUMBER OF GRADIENT CALCULATIONS:  %5ld\n", GCount);
  std::printf("  TOTAL NUMBER OF POINTS:  %5ld\n", NPtDon);
  std::printf("  AVERAGE NUMBER OF GRADIENT CALCULATIONS:  %10.5f\n",
              NPtDon > 0 ? static_cast<real8>(GCount) / static_cast<real8>(NPtDon) : 0.0);
  std::printf("%s\n", Rule.c_str());
}

IrcFit ircfit(const real8* PathTb, long NVar, long NExtra, long NPer, long NPtDon, int4 TolDiv) {
  IrcFit f;
  const long ncol = NPer * NVar + NExtra;
  auto rho = [&](long k) { return PathTb[k * ncol + 1]; };
  auto en = [&](long k) { return PathTb[k * ncol + 2]; };
  auto x = [&](long k) { return PathTb + k * ncol + NExtra; };
  // Strict comparison: of equal highest energies in column 2 the first point wins.
  for (long k = 1; k <= NPtDon; ++k)
    if (en(f.b) < en(k)) f.b = k;
  // The nearest points on either side of b along the reaction coordinate.
  long l1 = -1, l2 = -1, r1 = -1, r2 = -1;
  real8 dl1 = 0.0, dl2 = 0.0, dr1 = 0.0, dr2 = 0.0;
  for (long k = 0; k <= NPtDon; ++k) {
    if (k == f.b) continue;
    const real8 d = rho(f.b) - rho(k);
    // d <= 0 puts k at or beyond b; the two d nearest zero are kept here, the two smallest
    // positive d on the other side.
    if (d <= 0.0) {
      if (r1 < 0 || d > dr1) {
        r2 = r1;
        dr2 = dr1;
        r1 = k;
        dr1 = d;
      } else if (r2 < 0 || d > dr2) {
        r2 = k;
        dr2 = d;
      }
    } else {
      if (l1 < 0 || d < dl1) {
        l2 = l1;
        dl2 = dl1;
        l1 = k;
        dl1 = d;
      } else if (l2 < 0 || d < dl2) {
        l2 = k;
        dl2 = d;
      }
    }
  }
  // An empty side borrows the other side's second nearest point; if that is missing too, the index
  // stays -1 and is clamped to 0.
  if (l1 < 0) l1 = r2;
  if (r1 < 0) r1 = l2;
  f.a = std::max(l1, 0L);
  f.e = std::max(r1, 0L);
  const real8 ra = rho(f.a), rb = rho(f.b), re = rho(f.e);
  const real8 ea = en(f.a), eb = en(f.b), ee = en(f.e);
  const real8 d1 = ra - rb, d2 = ra - re, q1 = ra * ra - rb * rb, q2 = ra * ra - re * re;
  f.EStar = eb;
  f.RStar = rb;
  // The parabola al r² + be r + c through the three points: differences eliminate c, giving al
  // then be; the vertex is at -be/(2 al), where the energy reduces to ea − al (ra − RStar)².
  if (l1 >= 0 && r1 >= 0 && d1 != 0.0 && d2 != 0.0 && re != rb) {
    const real8 den = q1 - q2 * d1 / d2;
    const real8 al = den != 0.0 ? ((ea - eb) - (ea - ee) * d1 / d2) / den : 0.0;
    if (al != 0.0) {
      const real8 be = ((ea - eb) - al * q1) / d1;
      f.RStar = -be / (2.0 * al);
      f.EStar = ea - al * ra * ra + 2.0 * al * ra * f.RStar - al * f.RStar * f.RStar;
      f.Fit = true;
    }
  }
  // The geometry at the maximum, by the same parabola of each variable.
  const real8 t = f.RStar;
  real8 sum = 0.0;
  f.XStar.resize(std::max(NVar, 0L));
  for (long i = 0; i < NVar; ++i) {
    real8& xs = f.XStar[i];
    xs = x(f.b)[i];
    // Lagrange interpolation at t: each weight is 1 at its own point, so t = rb returns b's value.
    if (f.Fit)
      xs = x(f.a)[i] * (t - rb) * (t - re) / ((ra - rb) * (ra - re)) +
           x(f.b)[i] * (t - ra) * (t - re) / ((rb - ra) * (rb - re)) +
           x(f.e)[i] * (t - ra) * (t - rb) / ((re - ra) * (re - rb));
    const real8 d = std::fabs(xs - x(f.b)[i]);
    f.DMax = std::max(f.DMax, d);
    sum += d * d;
  }
  // The norm of the differences divided by NVar itself.
  f.DRms = NVar > 0 ? std::sqrt(sum) / static_cast<real8>(NVar) : 0.0;
  // TolDiv 2, for example, gives TRms 0.0005 and TMax 0.00075.
  f.TRms = TolDiv != 0 ? 0.001 / TolDiv : 0.0006;
  f.TMax = 1.5 * f.TRms;
  f.Conv = f.DMax < f.TMax && f.DRms < f.TRms;
  // The usable point nearest below |RStar| on its side of the transition
  // structure (the same sign of the reaction coordinate): a point of the
  // other side as near the transition structure would send the path on
  // down that side, away from the maximum.
  const real8 as = std::fabs(f.RStar);
  for (long k = 1; k <= NPtDon; ++k) {
    bool use = false;
    // A point is usable only when the words after its variables are not all zero.
    for (long i = 0; i < 2 * NVar && !use; ++i) use = x(k)[NVar + i] != 0.0;
    // The last test prefers larger |rho(k)|, so q ends at the qualifying point closest below
    // |RStar|, or stays 0.
    if (use && rho(k) * f.RStar > 0.0 && std::fabs(rho(k)) < as && as - std::fabs(rho(k)) < as - std::fabs(rho(f.q)))
      f.q = k;
  }
  f.Delta = std::fabs(rho(f.q) - f.RStar);
  return f;
}

}  // namespace mrv
