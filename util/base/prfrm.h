// The frame of the parallel drivers: one piece of work divided into parts
// run on forked children that share the working memory, on network workers
// of the tuple-space kit, and (part 0) in a sub-process fed through a
// transfer unit (docs/parallel.md, "Fock builds on several processes" and
// "Network parts and the sub-process").
#pragma once

#include <functional>
#include <string>

#include "morvane/records.h"

namespace mrv {

// The value a part leaves in its status word when it has completed; any
// other value after a part means that it failed.
inline constexpr real8 DidDone = -1.234e10;

// One part of a build: Part (0 to NPart - 1) writes its contributions over
// FA (and FB when the build has beta results) and, when complete, DidDone
// into *Status.
using PartFn = std::function<void(int Part, int NPart, real8* FA, real8* FB, real8* Status)>;

// A build in chunks that the local processes take as they free up (the
// frame's queued form): Take() gives the next chunk (0 to NChunk - 1), -1
// when none is left; Out says where chunk Chunk's FA, FB and status word
// go.  A process writes each chunk's results over them (not adding), then
// DidDone into the chunk's status word.
using PrOut = std::function<void(int Chunk, real8*& FA, real8*& FB, real8*& Status)>;
struct PrQueue {
  int Proc = 0;  // the process: 0 the parent, 1 to N - 1 its children
  int NChunk = 0;
  std::function<int()> Take;
  PrOut Out;
};
// One process's share of a queued build: chunks from Q until none is left,
// then DidDone into *Status.
using QueueFn = std::function<void(const PrQueue& Q, real8* Status)>;

// The driver frame.  Name names the driver in its messages; Width is the
// field of the part number in the failure line; MainFail the message when
// the parent's own part fails.  NProc is the number of processes wanted;
// X (MDV words) memory shared with forked children, where every child gets
// a region of one status word and its results (NFoc words, twice when
// DoBeta): NProc is reduced to what fits, with the line
//   " Name:  requested number of processors reduced to:   n ShMem   m Tuples."
// on standard output.  The parent runs part 0 straight into FA and FB;
// the children's results are added in ascending part order, then those of
// the network parts.  A part that does not complete ends the link
// (" Process number   p did not complete successfully.", lnk1e); every
// child's status word is reset before it starts, so a status left by an
// earlier run never counts.
//
// With a work type (IType above 0) and the transport installed (prnetset)
// the frame also runs network parts and the sub-process mode (prplan).
// The local parts then compute parts First + p of Total (Total 0: of the
// local count), which lets a network worker run its own share of a larger
// split through the same frame.
struct PrFrame {
  const char* Name = "PrsmSu";
  const char* What = "direct Fock build";  // what the driver builds, for the log (prtally)
  int Width = 4;
  const char* MainFail = "Main DIDAR process failed !";
  int NProc = 1;
  long NFoc = 0;
  bool DoBeta = false;
  bool Sum = true;           // false: the parts run, only part 0's results are kept
  int IType = 0;             // work type: 1 DIDAR, 3 quadrature, 4 PrmRaf, 5 JkServ; 0 local parts only
  const void* In = nullptr;  // the driver's inputs, for the work type's shipping
  int First = 0;
  int Total = 0;
  // Words of scratch every part (the parent's included) needs beside the
  // children's regions; NProc is reduced until they fit as well.
  long Scratch = 0;
  // Set: a status word holds the part's integrated density instead of
  // DidDone, -1 marks a part that has not completed, and *Integral gets the
  // sum of all parts' status words (part 0 first, then ascending).
  real8* Integral = nullptr;
  // The end of the failure line of a child, and the message of the error
  // end after it (nullptr: lnk1e).
  const char* ChildLine = " did not complete successfully.";
  const char* ChildFail = nullptr;
  // Receives the EcTol of part 0 when it ran in the sub-process.
  real8* EcTol = nullptr;
  // Queued: when the parts are local only (no network parts, no
  // sub-process), the work is Chunks chunks that the processes take as they
  // free up through Queue, each into a region of its own, and the chunks'
  // results are added in ascending chunk order, so that they do not depend
  // on the number of processes nor on which process built which chunk.
  // The chunks are as many as fit in MDV, up to Chunks; without room for
  // two a process, or with a single process, the fixed parts of Part run
  // instead.
  int Chunks = 0;
  QueueFn Queue;
};
void prfrm(const PrFrame& F, real8* X, long MDV, real8* FA, real8* FB, const PartFn& Part);
// The local processes prfrm gives a run of F over MDV words when no network
// part nor the sub-process takes parts: F.NProc, reduced as prfrm reduces
// it, with its line when Say.  A driver that runs its parts on processes of
// its own (PrPool) takes its count from here, so that the count and the
// log do not depend on which way the parts run.
int prnloc(const PrFrame& F, long MDV, bool Say);

// The line that reports part P as failed, its number in a field of Width
// digits (stars when it does not fit).
std::string prfail(int P, int Width, const char* Tail = " did not complete successfully.");
// After that line, how the part's process ended, from its wait status End,
// when it did not exit with 0: " Process number   1 ended by signal 9
// (Killed)." or " Process number   1 ended with status 3." (nothing for
// End 0, or -1: not known).
void prhow(int P, int Width, int End);

// Shared-memory processes for a build over X: the process count of the
// job (jobnproc, from /Kjob/), and 1 when X is not inside the shared
// working-memory segment.
int shmproc(const real8* X);

// What the parallel steps of this process took, per driver: prfrm counts
// every run with its processes (the local ones times the network parts),
// and a driver that runs serially without the frame counts its run with
// prcount(Name, What, 1).  prtally prints one line per driver, in the
// order they first ran,
//   " Parallel step PrsmSu (direct Fock build): 10 runs on 4 processes."
// ("on 2 to 4 processes" when the runs differ), when the job's process
// count (jobnproc) is more than one or a run took more than one, and nothing
// otherwise; then forgets the counts.  The normal end of a link
// (chainx) calls it, so that a job of NProc=N says what its steps used.
void prcount(const char* Name, const char* What, int Procs);
void prtally();

// ---- The plan of a run -------------------------------------------------

// The twelve values of a run's plan.
struct PrPlan {
  bool Subp = false;  // 1: part 0 runs in the sub-process through Unit
  int Print = 0;      // 2: print flag of the network workers started
  int Debug = 0;      // 3: debug flag of the transfers and the workers
  int Arg4 = 0;       // 4: not used
  int MaxShm = 1;     // 5: shared-memory processes at most
  int MaxNet = 1;     // 6: network parts at most (the master's own included)
  int Try = 1;        // 7: parts to try first
  int RestShm = 1;    // 8: shared-memory process count restored at the end
  int RestNet = 0;    // 9: network worker count restored at the end
  int Unit = 0;       // 10: transfer unit (0 the tuple space)
  bool Net = false;   // 11: network parts may be used
  long MemReq = 0;    // 12: words a network worker holds for its parts
};
// What the plan is made from: the shared-memory processes wanted, the
// network parts the kit offers (1 + its workers; 1 without the kit), the
// sub-process setting (MORVA_SUBPROC), whether the transport is installed,
// the process counts to restore, and the words of one part's region.
struct PrWant {
  int NProc = 1;
  int NetParts = 1;
  bool Subp = false;
  bool Transport = false;
  int CurShm = 1;
  int CurNet = 0;
  long RegLen = 1;
};
// The plan: the sub-process needs the transport and excludes network parts
// (the inputs go to the transfer unit, not to the tuple space); the
// transfer unit is TrUnit, unformatted.
inline constexpr int TrUnit = -60;
PrPlan prplan(const PrWant& W);
// The part count: N from Try down to 1, the first that fits (network only,
// MaxShm 1 and MaxNet above 1: MDV > RegLen; otherwise the N - 1 child
// regions of RegLen + 16 words fit in MDV); NPart = MaxNet when Net and
// N > 1, else 1; NProcS = min(MaxShm, N).  Returns N.  Scratch words of
// every local part must fit beside the regions too.
int prparts(const PrPlan& P, long MDV, long RegLen, int& NPart, int& NProcS, long Scratch = 0);

// ---- The transport, installed by the parallel layer --------------------

// Lengths of one part's results and the result set, in the order in which
// the results of a part travel (PrLin3); arrays of length 0 do not travel
// and may be null.
struct PrLens {
  bool DoBeta = false;
  long NFoc = 0, NCForce = 0, NFocD = 0, NFFXYZ = 0, NGrid = 0;
};
struct PrSet {
  real8 Status = -1.0, Ex = 0.0, Ec = 0.0, EcTol = 0.0;
  real8 *FocA = nullptr, *FocB = nullptr, *CForce = nullptr, *FocDA = nullptr, *FocDB = nullptr, *FFXYZ = nullptr,
        *Grid = nullptr;
};

// The hook table: the network parts and the sub-process of every driver.
// util cannot reach the tuple space, so the parallel layer installs it at
// link start (prnetset); without it every run is local.  The contract
// (docs/parallel.md, "Network parts and the sub-process"):
struct PrNet {
  // Network parts the kit offers: 1 + its workers (1: none, or not the
  // master of the tuple space).
  int (*NetParts)();
  // The process counts: K 0 asks, a negative K sets -K (nproc, nprocl).
  int (*NProc)(int K);
  int (*NProcL)(int K);
  // Ships the driver's inputs In of work type IType with Action (1 put on
  // the tuple space or write on Unit, 4 remove from the tuple space).
  void (*Ship)(int IType, int Action, int Debug, int Unit, const void* In);
  // Starts network part IPart (1 to NPart - 1): a worker for IPart unless
  // one has announced itself, then its order ("LindEv -- Start", IPart,
  // NPart, IType, MemReq, NProcS).
  void (*Start)(int IType, int Print, int Debug, int IPart, int NPart, long MemReq, int NProcS);
  // One part's status and results (PrLin3) with Action on Unit (0 the
  // tuple space): 1 put or write, 3 take or read.
  void (*Results)(int Action, int Debug, int IPart, int Unit, const PrLens& L, PrSet& R);
  // The sub-process: OpSubp opens a new transfer unit for writing; StSubp
  // runs part Part of Total of work type IType (with the debug flag) in a
  // sub-process that reads
  // the unit (the inputs, then the result template) and writes the results
  // back, and leaves the unit open for reading them; false when the
  // sub-process failed (nothing is to be read then).  ClSubp closes the
  // unit and removes its file; it may be called whatever state it is in.
  void (*OpSubp)(int Unit);
  bool (*StSubp)(int Unit, int IType, int Debug, int Part, int Total);
  void (*ClSubp)(int Unit, int IStat);
};
// Installs the hook table (null: none); the table must outlive its use.
void prnetset(const PrNet* Net);
const PrNet* prnetget();
// Whether a run of a driver with a work type may leave the local
// processes: the transport is installed and the kit offers network parts,
// or the sub-process is asked for (MORVA_SUBPROC=1).
bool prnetuse();

}  // namespace mrv
