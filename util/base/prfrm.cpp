#include "util/base/prfrm.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sys/env.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "util/base/errend.h"
#include "util/base/mdfork.h"
#include "util/print/fmtnum.h"

namespace mrv {

namespace {

const PrNet* net = nullptr;

// The runs of each driver in this process (prtally).
struct Tally {
  std::string name, what;
  long runs = 0;
  int least = 0, most = 0;
};
std::vector<Tally> tallies;

// " Process number   p did not complete successfully." (or the driver's
// own end of the line), how its process ended when End (its wait status)
// says it did not exit with 0 (prhow), and the error end.
[[noreturn]] void partfail(const PrFrame& F, int P, int End = 0) {
  std::printf("%s\n", prfail(P, F.Width, F.ChildLine).c_str());
  prhow(P, F.Width, End);
  if (F.ChildFail) mrverr(F.ChildFail);
  lnk1e(0);
}

// Closes the transfer unit however the run ends.
struct SubpUnit {
  int unit = 0;
  ~SubpUnit() {
    if (unit != 0) net->ClSubp(unit, -1);
  }
};

// Forks the children of processes N - 1 down to 1: each runs Child(p) and
// ends, with status 1 when it ends by an error.  Where no child can be
// forked the parent runs Child(p) itself.  Returns the processes of the
// children started, in the order they were started.
std::vector<int> forkkids(int N, const std::function<void(int)>& Child) {
  std::vector<int> forked;
  for (int p = N - 1; p >= 1; --p) {
    const int r = mdfork();
    if (r > 0) {
      forked.push_back(p);
      continue;
    }
    try {
      Child(p);
    } catch (...) {
      if (r == 0) mdexit(1);
      throw;
    }
    if (r == 0) mdexit(0);
  }
  return forked;
}

// Waits for the children of Forked: for each process 0 to N - 1 its wait
// status (0, an exit with 0, for those that were not forked).  A child
// killed or failed after it stored its completion value has not completed
// either: its status word alone cannot tell.
std::vector<int> joinkids(int N, const std::vector<int>& Forked) {
  std::vector<int> ends, all(N, 0);
  mdjoin(static_cast<int>(Forked.size()), &ends);
  for (std::size_t k = 0; k < ends.size(); ++k) all[Forked[k]] = ends[k];
  return all;
}

// The queued form of the frame (PrFrame::Chunks) on N processes: X holds
// the processes' status words, the chunk counter, then a region per chunk
// (its status word, FA, FB; 16 spare words after each).  The chunks are as
// many as fit, up to F.Chunks; returns false, having done nothing, when
// fewer than two a process fit.
bool prqueue(const PrFrame& F, int N, real8* X, long MDV, real8* FA, real8* FB) {
  const long reg = 1 + F.NFoc * (F.DoBeta ? 2 : 1), step = reg + 16;
  const long head = (N + 1 + 7) / 8 * 8;
  const long fit = (MDV - head - N * F.Scratch) / step;
  if (fit < 2L * N) return false;
  const int K = static_cast<int>(std::min<long>(F.Chunks, fit));
  real8* const ctr = X + N;
  auto region = [&](int c) { return X + head + static_cast<long>(c) * step; };
  // Every status word is set before any process starts (as for the parts).
  for (int p = 0; p < N; ++p) X[p] = -1.0;
  for (int c = 0; c < K; ++c) *region(c) = -1.0;
  std::atomic_ref<std::int64_t> next(*reinterpret_cast<std::int64_t*>(ctr));
  next.store(0);
  PrQueue q;
  q.NChunk = K;
  q.Take = [&next, K]() {
    const std::int64_t c = next.fetch_add(1);
    return c < K ? static_cast<int>(c) : -1;
  };
  q.Out = [&](int c, real8*& fa, real8*& fb, real8*& st) {
    if (c < 0 || c >= K) mrverr(std::string("Logic error in ") + F.Name + ".");
    st = region(c);
    fa = st + 1;
    fb = F.DoBeta ? st + 1 + F.NFoc : nullptr;
  };
  std::vector<int> forked;
  try {
    forked = forkkids(N, [&](int p) {
      q.Proc = p;
      F.Queue(q, X + p);
      q.Proc = 0;
    });
    real8 st = -1.0;
    F.Queue(q, &st);
    if (st != DidDone) mrverr(F.MainFail);
  } catch (...) {
    mdkill();
    throw;
  }
  const std::vector<int> ends = joinkids(N, forked);
  for (int p = 1; p < N; ++p)
    if (X[p] != DidDone || ends[p] != 0) partfail(F, p, ends[p]);
  // Every process has completed, so every chunk has been taken and built.
  for (int c = 0; c < K; ++c)
    if (*region(c) != DidDone) mrverr(std::string("Logic error in ") + F.Name + ".");
  std::fill(FA, FA + F.NFoc, 0.0);
  if (F.DoBeta) std::fill(FB, FB + F.NFoc, 0.0);
  for (int c = 0; c < K; ++c) {
    const real8* b = region(c) + 1;
    for (long i = 0; i < F.NFoc; ++i) FA[i] += b[i];
    if (F.DoBeta)
      for (long i = 0; i < F.NFoc; ++i) FB[i] += b[F.NFoc + i];
  }
  return true;
}

void sayred(const PrFrame& F, int N, int NPart) {
  std::printf(" %s:  requested number of processors reduced to:%4d ShMem%4d Tuples.\n", F.Name, N, NPart);
}

}  // namespace

int prnloc(const PrFrame& F, long MDV, bool Say) {
  PrWant w;
  w.NProc = F.NProc;
  w.RegLen = 1 + F.NFoc * (F.DoBeta ? 2 : 1);
  const PrPlan plan = prplan(w);
  int npart = 1, n = 1;
  if (prparts(plan, MDV, w.RegLen, npart, n, F.Scratch) < plan.Try && Say) sayred(F, n, npart);
  return n;
}

void prnetset(const PrNet* Net) { net = Net; }
const PrNet* prnetget() { return net; }

bool prnetuse() { return net != nullptr && (net->NetParts() > 1 || get_envint("MORVA_SUBPROC") == 1); }

PrPlan prplan(const PrWant& W) {
  PrPlan p;
  p.Subp = W.Subp && W.Transport;
  p.MaxShm = std::max(W.NProc, 1);
  p.MaxNet = W.Transport && !p.Subp ? std::max(W.NetParts, 1) : 1;
  p.Net = p.MaxNet > 1;
  p.Try = std::max(p.MaxShm, p.Net ? 2 : 1);
  p.RestShm = W.CurShm;
  p.RestNet = W.CurNet;
  p.Unit = p.Subp ? TrUnit : 0;
  // A network worker runs up to MaxShm parts through the frame: the
  // regions of its children, with their spare words.
  p.MemReq = static_cast<long>(p.MaxShm - 1) * (W.RegLen + 16) + 16;
  return p;
}

int prparts(const PrPlan& P, long MDV, long RegLen, int& NPart, int& NProcS, long Scratch) {
  int n = std::max(P.Try, 1);
  const bool netonly = P.MaxShm == 1 && P.MaxNet > 1;
  for (; n > 1; --n) {
    if (netonly ? MDV > RegLen + Scratch : static_cast<long>(n - 1) * (RegLen + 16) + n * Scratch <= MDV) break;
  }
  NPart = P.Net && n > 1 ? P.MaxNet : 1;
  NProcS = std::min(P.MaxShm, n);
  return n;
}

void prfrm(const PrFrame& F, real8* X, long MDV, real8* FA, real8* FB, const PartFn& Part) {
  if (F.NProc < 1) mrverr(std::string("Logic error in ") + F.Name + ".");
  // A child's region: the status word, FA, FB; 16 spare words after each.
  const long reg = 1 + F.NFoc * (F.DoBeta ? 2 : 1), step = reg + 16;
  const bool remote = F.IType > 0 && net != nullptr;
  PrWant w;
  w.NProc = F.NProc;
  w.RegLen = reg;
  if (remote) {
    w.Transport = true;
    w.NetParts = net->NetParts();
    w.Subp = get_envint("MORVA_SUBPROC") == 1;
    w.CurShm = net->NProc(0);
    w.CurNet = net->NProcL(0);
  }
  const PrPlan plan = prplan(w);
  // The process counts of the transport as they were.
  auto restore = [&] {
    if (remote) {
      net->NProc(-plan.RestShm);
      net->NProcL(-plan.RestNet);
    }
  };
  int npart = 1, n = 1;
  const int tried = prparts(plan, MDV, reg, npart, n, F.Scratch);
  if (tried < plan.Try) sayred(F, n, npart);
  prcount(F.Name, F.What, n * npart);
  // A share of a larger split (a network part's) must run all its parts:
  // fewer would leave parts of the split out of the sums.
  if (F.Total > 0 && n < F.NProc)
    mrverr(std::string(F.Name) + ": too little memory for the " + std::to_string(F.NProc) + " parts of a share.");
  if (F.Queue && F.Chunks > 0 && F.Integral == nullptr && F.Sum && F.Total == 0 && npart == 1 && !plan.Subp && n > 1 &&
      prqueue(F, n, X, MDV, FA, FB)) {
    restore();
    return;
  }
  const int total = F.Total > 0 ? F.Total : n * npart;
  const PrLens lens{F.DoBeta, F.NFoc, 0, 0, 0, 0};
  auto base = [&](int k) { return X + static_cast<long>(k - 1) * step; };
  // Every status word is set before any part starts: a part that never
  // reaches its end must not find the completion of an earlier run there.
  for (int k = 1; k < n; ++k) *base(k) = -1.0;
  SubpUnit su;
  if (plan.Subp) {
    net->OpSubp(plan.Unit);
    su.unit = plan.Unit;
  }
  if (npart > 1 || plan.Subp) net->Ship(F.IType, 1, plan.Debug, plan.Unit, F.In);
  auto done = [&](real8 s) { return F.Integral ? s != -1.0 : s == DidDone; };
  real8 st = -1.0;
  std::vector<int> forked;  // the parts of the started children, in order
  try {
    for (int ip = npart - 1; ip >= 1; --ip) net->Start(F.IType, plan.Print, plan.Debug, ip, npart, plan.MemReq, n);
    forked = forkkids(n, [&](int p) {
      real8* b = base(p);
      for (long i = 1; i < reg; ++i) b[i] = 0.0;
      Part(F.First + p, total, b + 1, F.DoBeta ? b + 1 + F.NFoc : nullptr, b);
    });
    if (plan.Subp) {
      // Part 0 in the sub-process: the caller's arrays go out as the
      // result template and come back with the part's results.
      PrSet t;
      t.FocA = FA;
      t.FocB = FB;
      net->Results(1, plan.Debug, 0, plan.Unit, lens, t);
      if (!net->StSubp(plan.Unit, F.IType, plan.Debug, F.First, total)) partfail(F, 0);
      net->Results(3, plan.Debug, 0, plan.Unit, lens, t);
      net->ClSubp(plan.Unit, -1);
      su.unit = 0;
      if (!done(t.Status)) partfail(F, 0);
      st = t.Status;
      if (F.EcTol) *F.EcTol = t.EcTol;
    } else {
      Part(F.First, total, FA, FB, &st);
      if (!done(st)) mrverr(F.MainFail);
    }
  } catch (...) {
    mdkill();
    throw;
  }
  const std::vector<int> ends = joinkids(n, forked);
  if (F.Integral) *F.Integral = st;
  // One part's status and results into the caller's.
  auto add = [&](real8 Status, const real8* A, const real8* B) {
    if (F.Integral) *F.Integral += Status;
    if (!F.Sum) return;
    for (long i = 0; i < F.NFoc; ++i) FA[i] += A[i];
    if (F.DoBeta)
      for (long i = 0; i < F.NFoc; ++i) FB[i] += B[i];
  };
  for (int p = 1; p < n; ++p) {
    const real8* b = base(p);
    if (!done(*b) || ends[p] != 0) partfail(F, p, ends[p]);
    add(*b, b + 1, b + 1 + F.NFoc);
  }
  // The network parts, each the sum of its own local parts, received in
  // ascending order over the first region (summed by now).
  for (int ip = 1; ip < npart; ++ip) {
    real8* b = X;
    PrSet r;
    r.FocA = b + 1;
    r.FocB = F.DoBeta ? b + 1 + F.NFoc : nullptr;
    net->Results(3, plan.Debug, ip, 0, lens, r);
    if (!done(r.Status)) partfail(F, n + ip - 1);
    add(r.Status, r.FocA, r.FocB);
  }
  if (npart > 1) net->Ship(F.IType, 4, plan.Debug, 0, F.In);
  restore();
}

std::string prfail(int P, int Width, const char* Tail) { return " Process number" + fmtI(P, Width) + Tail; }

void prhow(int P, int Width, int End) {
  if (End == 0 || End == -1) return;
  std::printf("%s\n", prfail(P, Width, (" ended " + endby(End) + ".").c_str()).c_str());
}

void prcount(const char* Name, const char* What, int Procs) {
  auto t = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& x) { return x.name == Name; });
  if (t == tallies.end()) {
    tallies.push_back({Name, What ? What : "", 0, Procs, Procs});
    t = tallies.end() - 1;
  }
  ++t->runs;
  t->least = std::min(t->least, Procs);
  t->most = std::max(t->most, Procs);
}

void prtally() {
  bool show = jobnproc() > 1;
  for (const Tally& t : tallies) show = show || t.most > 1;
  if (show)
    for (const Tally& t : tallies) {
      const std::string procs = t.least == t.most ? std::to_string(t.most)
                                                  : std::to_string(t.least) + " to " + std::to_string(t.most);
      std::printf(" Parallel step %s%s: %ld run%s on %s process%s.\n", t.name.c_str(),
                  t.what.empty() ? "" : (" (" + t.what + ")").c_str(), t.runs, t.runs == 1 ? "" : "s", procs.c_str(),
                  t.most == 1 ? "" : "es");
    }
  tallies.clear();
}

int shmproc(const real8* X) {
  const int np = jobnproc();
  if (np <= 1 || memsegid() < 0) return 1;
  const real8* m = membase();
  if (m == nullptr || X < m || X >= m + memwords()) return 1;
  return np;
}

}  // namespace mrv
