// libint2's shells of a basis (cvbas.h) and its engines.  This is the only translation
// unit that sees libint2; everything else uses lbint.h.
#include "util/ints/lbint.h"

// GCC 12 reports a spurious out-of-bounds read inside the small-vector
// moves of libint2's shells (boost::container); the code is correct.
#pragma GCC diagnostic ignored "-Wstringop-overread"
#include <libint2.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "sys/env.h"

namespace mrv {

namespace {

using libint2::BraKet;
using libint2::Engine;
using libint2::Operator;
using libint2::Shell;
using libint2::ShellPair;

void lbinit() {
  static bool done = false;
  if (!done) {
    libint2::initialize();
    done = true;
  }
}

// The shells of the basis C as libint2's.
std::vector<Shell> lbshl(const CvBas& C) {
  lbinit();
  std::vector<Shell> sh;
  sh.reserve(C.NSh);
  for (int s = 0; s < C.NSh; ++s) {
    libint2::svector<double> a(C.Alpha[s].begin(), C.Alpha[s].end()), c(C.Coef[s].begin(), C.Coef[s].end());
    // The coefficients already carry the x^l normalisation: libint2 uses them as they are.
    Shell::Contraction ct;
    ct.l = C.L[s];
    ct.pure = false;
    ct.coeff = std::move(c);
    libint2::svector<Shell::Contraction> cs;
    cs.push_back(std::move(ct));
    sh.emplace_back(std::move(a), std::move(cs), C.O[s], false);
  }
  return sh;
}

Operator lbop(LbOp Op) {
  switch (Op) {
    case LbOp::Ovl:
      return Operator::overlap;
    case LbOp::Kin:
      return Operator::kinetic;
    case LbOp::Pot:
      return Operator::nuclear;
    case LbOp::Dip:
      return Operator::emultipole1;
    default:
      return Operator::coulomb;
  }
}

// The engine of an operator and its sizes (most primitives of a shell,
// highest shell type) is made once in each thread and shared by every LbEng
// of that operator and sizes the thread makes.  Making an engine clears
// libint2's data of every primitive quartet it can meet, MaxNP^4 entries of
// 904 bytes for the Coulomb operator (1.2 MB at six primitives), fresh pages
// at each make; the kept Schwarz set-ups of eriset each hold an engine, so
// a link that sets up several bases of the same sizes (the atomic guess:
// one for every kind of atom) faulted that memory in for each.  An engine
// keeps nothing of one block for the next but its precision, which each
// LbEng keeps for itself and puts back on the engine before it computes,
// so a shared engine's blocks are a new engine's to the bit.  Engines of
// point charges (the charges are state of their own) are never shared;
// MORVA_ENGFRESH=1 gives every LbEng an engine of its own, as before.
struct EngKey {
  LbOp Op;
  int NP, L;
  bool operator==(const EngKey&) const = default;
};

bool engown(LbOp Op) { return Op == LbOp::Pot || get_envint("MORVA_ENGFRESH") == 1; }

Engine* engmake(const CvBas& C, LbOp Op) {
  lbinit();
  return new Engine(lbop(Op), C.MaxNP, C.MaxL, 0);
}

// This thread's shared engine of C's sizes and the operator Op.
Engine& engshared(const CvBas& C, LbOp Op) {
  thread_local std::vector<std::pair<EngKey, std::unique_ptr<Engine>>> made;
  const EngKey k{Op, C.MaxNP, C.MaxL};
  for (auto& m : made)
    if (m.first == k) return *m.second;
  made.emplace_back(k, engmake(C, Op));
  return *made.back().second;
}

}  // namespace

// An LbEng holds its engine through a pointer and is never moved or
// assigned: libint2's move assignment of an engine does not release the
// engine it replaces.
struct LbEng::Impl {
  std::vector<Shell> sh;
  std::unique_ptr<Engine> own;  // an engine of its own, or none: the thread's shared one
  Engine& e;
  double prec = std::numeric_limits<double>::epsilon();  // a new engine's
  std::vector<ShellPair> sp;  // pair data for (s1, s2), s2 <= s1, at s1(s1+1)/2 + s2
  Impl(const CvBas& C, LbOp Op)
      : sh(lbshl(C)), own(engown(Op) ? engmake(C, Op) : nullptr), e(own ? *own : engshared(C, Op)) {}
  // The engine with this LbEng's precision.
  Engine& use() {
    if (e.precision() != prec) e.set_precision(prec);
    return e;
  }
};

LbEng::LbEng(const CvBas& C, LbOp Op) : P(std::make_unique<Impl>(C, Op)) {}
LbEng::~LbEng() = default;

void LbEng::charges(int NCen, const double* Q, const double* XYZ) {
  std::vector<std::pair<double, std::array<double, 3>>> q;
  for (int c = 0; c < NCen; ++c) q.push_back({Q[c], {XYZ[3 * c], XYZ[3 * c + 1], XYZ[3 * c + 2]}});
  P->e.set_params(q);
}

void LbEng::setprec(double Prec) {
  P->prec = Prec;
  P->use();
}

double LbEng::prec() const { return P->prec; }

void LbEng::pairs(const std::vector<std::vector<int>>& KL) {
  const int nsh = static_cast<int>(P->sh.size());
  const double ln_prec = std::log(std::numeric_limits<double>::epsilon());
  P->sp.clear();
  P->sp.resize(static_cast<size_t>(nsh) * (nsh + 1) / 2);
  for (int s1 = 0; s1 < nsh; ++s1)
    for (int s2 : KL[s1]) P->sp[s1 * (s1 + 1) / 2 + s2].init(P->sh[s1], P->sh[s2], ln_prec);
}

// compute1 rather than compute: compute dispatches through libint2's table
// of every two-body variant, which instantiates all of them here (most of
// this file's compile time); the one-body operators need none of them.
const double* LbEng::one(int S1, int S2, int K) {
  Engine& e = P->use();
  e.compute1(P->sh[S1], P->sh[S2]);
  return e.results()[K];
}

const double* LbEng::two(int S1, int S2, int S3, int S4) {
  const std::vector<Shell>& sh = P->sh;
  Engine& e = P->use();
  if (P->sp.empty())
    e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(sh[S1], sh[S2], sh[S3], sh[S4]);
  else
    e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(sh[S1], sh[S2], sh[S3], sh[S4], &P->sp[S1 * (S1 + 1) / 2 + S2],
                                                    &P->sp[S3 * (S3 + 1) / 2 + S4]);
  return e.results()[0];
}

}  // namespace mrv
