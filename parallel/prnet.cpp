/*
 * Runs the parallel frame's parts on the kit's network workers and in forked sub-processes.
 * prnetreg installs the PrNet table of entry points, LindEv's worker sides and the shipping and
 * work routines of types 1, 3, 4 and 5. The master calls start to eval a worker if needed and to
 * put its order, and calls ship and results to move data through the tuple space; a sub-process
 * part goes through opsubp, stsubp and clsubp on a temporary transfer unit. On a worker, prsmev
 * looks up the type's routine and runs it, on shared memory when the part has several local
 * processes.
 */
#include "parallel/prnet.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "morvane/records.h"
#include "parallel/caldwork.h"
#include "parallel/didwork.h"
#include "parallel/jkwork.h"
#include "kit/kit.h"
#include "parallel/lindev.h"
#include "parallel/prlin.h"
#include "parallel/rfwork.h"
#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/base/mdfork.h"
#include "util/base/prfrm.h"
#include "util/formats/sequnit.h"

namespace mrv {

namespace {

// How one work type's inputs are shipped and the routine that does its work; slots 1 to 8 are
// filled by prwork, slot 0 never.
struct WorkType {
  ShipFn ship = nullptr;
  WorkFn work = nullptr;
};
WorkType types[9];

// A type outside 1 to 8, or one without a work routine, ends the run with an error, so a type
// registered with only a ship routine is refused here.
const WorkType& wtype(int IType) {
  if (IType < 1 || IType > 8 || types[IType].work == nullptr)
    mrverr("No worker routine for work type " + std::to_string(IType) + ".");
  return types[IType];
}

// The files behind the open transfer units.
std::map<int, std::string>& subpfiles() {
  static std::map<int, std::string> f;
  return f;
}
// Network parts of this master whose worker was started (eval): a worker
// just started may not have announced itself yet when the next run looks.
// They belong to one kit: a new kit (a new server) starts afresh.
std::set<int>& evaled() {
  static std::set<int> s;
  static int server = 0;
  if (server != kit::kitserver()) {
    s.clear();
    server = kit::kitserver();
  }
  return s;
}

// In the kit's master the parts are this process plus nprocl(0) workers; outside the kit, or
// inside a worker, there is one part.
int netparts() { return kit::kiton() && !kit::kitworker() ? 1 + nprocl(0) : 1; }

void ship(int IType, int Action, int Debug, int Unit, const void* In) {
  const WorkType& t = wtype(IType);
  if (t.ship == nullptr) mrverr("No shipping for work type " + std::to_string(IType) + ".");
  t.ship(Action, Debug, Unit, In);
}

int evkind(int IType) { return IType == 4 ? EvPrmRaf : IType == 3 ? EvCalDFT : EvDidar; }

void start(int IType, int Print, int Debug, int IPart, int NPart, long MemReq, int NProcS) {
  // A part is evaled at most once per kit: if it is already in evaled, or its worker has put a
  // "LindEv -- Ready" tuple, only the order is put.
  if (!evaled().count(IPart) && !kit::rdp("LindEv -- Ready", {kit::I(IPart)})) {
    kit::eval("LindEv -- Return", evkind(IType), Print, Debug, IPart);
    evaled().insert(IPart);
  }
  // MemReq travels as an int4, so 2147483647 words is the most a single order can carry.
  if (MemReq > 0x7fffffffL) mrverr("A network part needs more memory than one order can ask for.");
  kit::out("LindEv -- Start",
           {kit::I(IPart), kit::I(NPart), kit::I(IType), kit::I(static_cast<int4>(MemReq)), kit::I(NProcS)});
}

void results(int Action, int Debug, int IPart, int Unit, const PrLens& L, PrSet& R) {
  auto run = [&] {
    PrLin3(Action, IO.IOut, Debug, IPart, Unit, L.DoBeta, static_cast<int>(L.NFoc), static_cast<int>(L.NCForce),
           static_cast<int>(L.NFocD), static_cast<int>(L.NFFXYZ), static_cast<int>(L.NGrid), R.Status, R.Ex, R.Ec,
           R.EcTol, R.FocA, R.FocB, R.CForce, R.FocDA, R.FocDB, R.FFXYZ, R.Grid);
  };
  // Putting, and any transfer on a unit, runs unguarded; only the tuple-space reads can end in a
  // caught error.
  if (Action == 1 || Unit != 0) return run();
  // A worker that died can send nothing more: the kit has said so, and the
  // part counts as failed, which the frame reports by its number.
  try {
    run();
  } catch (const ErrorEnd&) {
    // -1 marks the part as failed for the frame, and the error goes no further.
    R.Status = -1.0;
  }
}

void opsubp(int Unit) {
  const char* t = std::getenv("TMPDIR");
  // TMPDIR is used only when it is an absolute path; mkstemp fills in the six X to make a unique
  // name and creates the file.
  std::string name = std::string(t != nullptr && t[0] == '/' ? t : "/tmp") + "/mrv-subp-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) gperror("The transfer unit of the sub-process could not be made");
  ::close(fd);
  subpfiles()[Unit] = name;
  if (!seqopn(Unit > 0 ? Unit : -Unit, name, Unit > 0, SeqStatus::New)) {
    ::unlink(name.c_str());
    subpfiles().erase(Unit);
    gperror("The transfer unit of the sub-process could not be opened");
  }
}

void clsubp(int Unit, int) {
  // A failed close is ignored so that the file is removed in any case; a unit that opsubp did not
  // open is only closed.
  const int u = Unit > 0 ? Unit : -Unit;
  auto it = subpfiles().find(Unit);
  try {
    seqcls(u);
  } catch (const ErrorEnd&) {
  }
  if (it == subpfiles().end()) return;
  ::unlink(it->second.c_str());
  subpfiles().erase(it);
}

bool reopen(int Unit, SeqStatus S) {
  auto it = subpfiles().find(Unit);
  return it != subpfiles().end() && seqopn(Unit > 0 ? Unit : -Unit, it->second, Unit > 0, S);
}

bool stsubp(int Unit, int IType, int Debug, int Part, int Total) {
  const WorkFn w = wtype(IType).work;
  // Closed first, so the written inputs are complete on the file before the sub-process opens it
  // for reading.
  seqcls(Unit > 0 ? Unit : -Unit);
  // r > 0 is the parent, which waits; r == 0 is the child; below 0 no sub-process exists, and this
  // process runs the work itself without exiting.
  const int r = mdfork();
  bool ok = true;
  if (r > 0) {
    ok = mdjoinlast();
  } else {
    // The sub-process (or, when none can be started, this process itself).
    try {
      if (!reopen(Unit, SeqStatus::Old)) mrverr("The sub-process cannot read its transfer unit.");
      // The work routine reads its inputs from the unit and, through subpturn, opens it again to
      // write its results.
      w(Debug, Unit, 0, 1, Part, Total, nullptr, 0);
      seqcls(Unit > 0 ? Unit : -Unit);
    } catch (...) {
      ok = false;
    }
    if (r == 0) mdexit(ok ? 0 : 1);
  }
  // The parent reopens the file to read the results; the result is false if the work failed or the
  // file cannot be opened.
  return ok && reopen(Unit, SeqStatus::Old);
}

// The worker side of quadrature orders: the work type's routine, as prsmev
// runs those of the other types.
void caldevw(int IOut, int IArg, int IPart, int NPart, int IArg4, int NProcS, real8* X, long LenMem) {
  prsmev(IOut, IArg, 3, IPart, NPart, IArg4, NProcS, X, LenMem);
}

int nprocq(int K) { return nproc(K); }
int nproclq(int K) { return nprocl(K); }

const PrNet table = {netparts, nprocq, nproclq, ship, start, results, opsubp, stsubp, clsubp};

}  // namespace

void prwork(int IType, ShipFn Ship, WorkFn Work) {
  if (IType >= 1 && IType <= 8) types[IType] = WorkType{Ship, Work};
}

void subpturn(int Unit) {
  seqcls(Unit > 0 ? Unit : -Unit);
  // Called after the inputs are read, so that the same file then takes the results.
  if (!reopen(Unit, SeqStatus::New)) mrverr("The sub-process cannot write its transfer unit.");
}

void prsmev(int, int IArg, int IType, int IPart, int NPart, int, int NProcS, real8*, long LenMem) {
  const WorkFn w = wtype(IType).work;
  // For example, IPart 2, NPart 3 and NProcS 2 call the routine with 2 local processes, first
  // index 4 and total 6.
  const int nloc = NProcS > 1 ? NProcS : 1;
  real8* x = nullptr;
  long len = 0;
  // The X handed in by LindEv is not used; a shared anonymous mapping is made instead, which
  // processes forked afterwards share. With one local process, or no request, x stays null and len
  // stays 0.
  if (nloc > 1 && LenMem > 0) {
    void* p = ::mmap(nullptr, LenMem * sizeof(real8), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) gperror("A network worker could not obtain its shared memory");
    x = static_cast<real8*>(p);
    len = LenMem;
  }
  // Unmaps on every way out of the function, including an error end thrown by the work routine.
  struct Unmap {
    real8* x;
    long n;
    ~Unmap() {
      if (x) ::munmap(x, n * sizeof(real8));
    }
  } um{x, len};
  w(IArg, 0, IPart, nloc, IPart * nloc, NPart * nloc, x, len);
}

// Type 3 orders reach caldevw, which runs them through prsmev like the others; types 2 and 6 to 8
// get no routine.
void prnetreg() {
  lindreg();
  setworkside(prsmev, caldevw);
  prnetset(&table);
  prwork(1, didship, didwork);
  prwork(3, cdship, caldev);
  prwork(4, rfship, rfwork);
  prwork(5, jkship, jkwork);
}

}  // namespace mrv
