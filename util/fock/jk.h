// The Coulomb and exchange service: one request, one entry point (jkserve),
// for every link that forms Coulomb and exchange matrices (the SCF of link
// 502, the guess, and the links that contract batches of densities).  The
// request names the batch of densities and their symmetry, what to form,
// the screening, the basis, the way the integrals are had (recomputed,
// kept in memory, or stored on the integral file) and the processes; the
// service chooses the builder and leaves its inputs untouched.  Contracts
// in docs/conventions.md ("Fock builders") and docs/parallel.md.
#pragma once

#include "morvane/records.h"
#include "util/base/prfrm.h"
#include "util/fock/fsymm.h"
#include "util/ints/fockjs.h"

namespace mrv {

struct BRec;

// How the two-electron integrals are had.
enum class JkWay {
  Direct,  // recomputed for every request (util/ints, fockjs)
  InMem,   // kept in memory in the Raffenetti forms R1 and R2 (regraf.h)
  Stored,  // on the integral file of /IBF/ (util/intfile), regular integrals
};

// What comes back.
enum class JkForm {
  // J and K of every density of the batch, apart:
  //   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
  //   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si), times ExFac.
  JK,
  // The two-electron parts of the Fock matrices of the SCF, from the alpha
  // (and beta) densities PA, PB, packed (the builders' contract, docs/
  // conventions.md "Fock builders"):
  //   ISpin 0: PA half the total density, FA = 2 J(PA) - ExFac K(PA), and
  //            FB (when given) the same;
  //   ISpin 1: FA = J(PA + PB) - ExFac K(PA), FB = J(PA + PB) - ExFac K(PB);
  //   Coul:    FA = J(Pt) of the total density Pt (2 PA, or PA + PB), and
  //            FB (when given) the same.
  Fock,
  // The two-electron parts of Fock-type matrices of NDen densities
  // (squares, or packed symmetric ones with Packed), into the first result
  // (the second is not used), ExFac the exchange share:
  //   ISpin 0: G = 2 J(D) - ExFac K(D) of each density D (one spin's; any
  //            symmetry: a closed shell's response, or the singlet half of
  //            a transition density);
  //   ISpin 1: symmetric densities (Herm JkSym), the first NDen/2 the alpha
  //            ones, the others the beta ones, pair p being Da = D(p), Db =
  //            D(p + NDen/2): G(p) = J(Da + Db) - ExFac K(Da), G(p + NDen/2)
  //            = J(Da + Db) - ExFac K(Db).
  // In memory, ISpin 0 where R1 holds the share ExFac (RXFac) is 2 R1 s -
  // ExFac R3 a, s and a the batch's symmetric and antisymmetric parts
  // (regraf.h): one supermatrix product with R1 for a symmetric batch (R2
  // and R3 not needed), R3 beside it otherwise, so that two forms serve
  // what J and K apart need three for.  With all three forms held, a batch
  // that is not symmetric takes J and K apart; ISpin 1 takes J and K from
  // the products of R1 and R2 (R3 not needed); the other ways form J and K
  // as the JK form does and combine them.
  G,
};

struct JkReq {
  // ---- The basis: a basis record (null: the job's /B/) and its pure
  // choice (switches 2 and 16: 0 pure, non-zero Cartesian d and f).
  const BRec* Bas = nullptr;
  int IPurD = 0, IPurF = 0;

  // ---- What is formed.
  JkForm Form = JkForm::JK;
  // JK: NDen densities P, each an N x N square stored column by column
  // (P(mu,nu) at P[nu*N + mu]), N*N reals apart, of the symmetry Herm
  // (JkSym, JkAnti, JkNon: fockjs.h); Packed: symmetric densities (Herm
  // JkSym) as packed lower triangles, N(N+1)/2 reals apart, and the
  // results packed the same way.
  int NDen = 1;
  const real8* P = nullptr;
  int Herm = JkNon;
  bool Packed = false;
  // Fock: the order N of the packed densities (the functions of the basis
  // as used; the stored and in-memory ways of the semi-empirical methods
  // have no basis record), the spin count (the G form's too), the
  // densities and whether only the Coulomb matrix of the total density is
  // wanted (a functional without exact exchange).
  int N = 0;
  int ISpin = 0;
  const real8* PA = nullptr;
  const real8* PB = nullptr;
  bool Coul = false;
  // The exact-exchange share: K of the JK form comes back times ExFac
  // (0: K is not formed and comes back zero); the Fock form subtracts
  // ExFac K (the stored way serves Hartree-Fock exchange, 1, or Coul; the
  // in-memory way any share, from both forms when it is not 1).
  real8 ExFac = 1.0;

  // ---- The screening of the direct way.  JK: the threshold of a shell
  // quartet, its Schwarz bound times the largest density element it meets
  // (fockjs.h; 0 or less: 1.0D-14).  Fock: the accuracy wanted of the Fock
  // matrix (0 or less: 1.0D-10), quartets screened a hundred times
  // tighter (fofdir.h).
  real8 Thr = 0.0;

  // ---- The way.
  JkWay Way = JkWay::Direct;
  // InMem: the forms (IForm -2 canonical, 2 square) over the NB6 Cartesian
  // components as regraf makes them from erican (Cart), or over the N
  // functions of the basis as used as lodraf makes them from the integral
  // file (Cart false).  The JK form and an open shell need both forms; a
  // closed shell's Fock form needs R1 alone.  RXFac: the share of exchange
  // R1 holds (regraf's XFac); a closed shell's Fock form whose share (0
  // for Coul) is that one is R1's product alone, whatever the other form.
  // R3: the antisymmetric exchange form of regraf (Hartree-Fock R1 and
  // R2 beside it, RXFac 1, the forms over the Cartesian components).  With
  // it the JK form is three supermatrix products of the whole batch (J and
  // K of the symmetric parts from R1 and R2, K of the antisymmetric parts
  // from R3), each form read once a request; without it every unique
  // integral is rebuilt from R1 and R2 and contracted one by one.  R2 null:
  // the G form of a closed shell alone (R1 holding RXFac = ExFac, R3 beside it).
  int IForm = -2;
  bool Cart = true;
  const real8* R1 = nullptr;
  const real8* R2 = nullptr;
  const real8* R3 = nullptr;
  real8 RXFac = 1.0;
  // Held (0: all of them): the forms are those of the first Held Cartesian
  // components alone (regraf's forms over Held components, rflen(-2, Held)
  // words each; Held on a boundary of ericof's units), where memory holds
  // no more; the integrals with a component beyond them are recomputed for
  // every request (the direct way's quartets beyond, JkSets::From6) and
  // added.  The JK and G forms from R1, R2 and R3 (or R1 and R3 of the G
  // form) alone.
  int Held = 0;
  // Stored: /IBF/ of the file, two buffers of /IBF/ word 29 integers, and
  // the read mode of the Fock passes (i2fock: below 2 the file is read, 1
  // becoming 2; 2 or more the two buffers hold the whole file).
  IBFRec* Ibf = nullptr;
  int4* Buf = nullptr;
  int4* IRMode = nullptr;
  // A file of the skeleton under symmetry (/IBF/ word 30 = 1): the
  // symmetry it was made under, with which the Fock form's builds from the
  // file, and from the forms lodraf made of it (InMem, Cart false), are
  // made whole (fskel).  The JK form is not served from such a file.
  const SkelSym* Sym = nullptr;

  // ---- The processes: NProc local processes sharing the MDV words at X
  // (0: the job's count, as the drivers take it, shmproc(X)); the direct
  // way also runs network parts of the tuple-space kit and the sub-process
  // when the parallel layer's transport is installed (Net).  One process
  // without the transport is the serial build.
  int NProc = 0;
  real8* X = nullptr;
  long MDV = 0;
  bool Net = true;
};

// The request R answered: JK form, J and K (either may be null when not
// wanted; NDen results each, as the densities are stored); Fock form, FA
// and FB (FB may be null; packed); G form, G in the first (NDen results, as
// the densities are stored; the second not read).  The inputs are not changed.  A request
// that the way cannot serve ends the link with a message saying why.
void jkserve(const JkReq& R, real8* J, real8* K);

// While a JkKeep lives, the local processes of the direct way's requests
// are kept from one request to the next (a link's Davidson products, as the
// SCF keeps its processes over its cycles): forked at the first request
// that runs on several processes, forked anew when a request needs another
// basis or process count, ended when the last JkKeep goes.  Without one
// they end with each request.
class JkKeep {
 public:
  JkKeep();
  ~JkKeep();
  JkKeep(const JkKeep&) = delete;
  JkKeep& operator=(const JkKeep&) = delete;
};

// The inputs of a direct JK run as the parallel driver hands them to the
// shipping of its network parts and sub-process (work type 5): the basis,
// the batch (squares), its symmetry, what is formed, the threshold.
struct JkIn {
  const BRec* Bas = nullptr;
  int IPurD = 0, IPurF = 0, N = 0, NDen = 0, Herm = JkNon;
  bool DoJ = true, DoK = true;
  real8 Thr = 0.0;
  const real8* P = nullptr;
  int From6 = 0;  // the quartets within the first From6 components left out (local runs alone)
};
// Words of the results of a run: J then K, NDen squares each.
long jklen(const JkIn& In);
// The frame of the service's runs on NProc local processes, Len words of
// results a part (the direct build unless What says otherwise).
PrFrame jkfrm(int NProc, long Len, const char* What = "direct Coulomb and exchange build");
// Part IPart of NPart of the direct build of In: Out (jklen words) is
// overwritten with the part's J and K, then DidDone goes into *Status.
void jkpart(const JkIn& In, real8* Out, real8* Status, int IPart, int NPart);

}  // namespace mrv
