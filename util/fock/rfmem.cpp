#include "util/fock/rfmem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "sys/wordio.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/basis/basisset.h"
#include "util/fock/prmraf.h"
#include "util/fock/regraf.h"
#include "util/ints/erican.h"

namespace mrv {

namespace {

// Blocks of the products: fixed, so that the sums do not depend on the
// process count; a process takes a run of consecutive blocks, so that it
// reads the same rows in every build.
constexpr int NChunk = 32;
// Runs of the pool.
enum Job { Fill = 1, Forms = 2, Product = 3, Release = 4, Gather = 5, Count = 6, Put = 7 };
// The pool's shared words: ND at 0, the densities at Head, each block's
// products after them (2 T6 words a block), then the words of the
// integrals handed over on the processes (rfmmake's RfmRaw): its plan, and
// for each process its count and its results.
constexpr long Head = 16;

// A range of the store with a shared mapping of its own.
struct Span {
  void* At = nullptr;
  std::size_t Len = 0;
  int Proc = 0;  // the process that gives its pages back
  int Form = 1;  // of R1 or R2
  // The bytes from At of the whole pages that hold no row of the next
  // process (the last page of the span can hold its first rows).
  std::size_t Whole = 0;
  int Fd = -1;  // the memory file under the mapping (byte 0 at At), or none
};

struct RfMem {
  std::unique_ptr<PrPool> Pool;
  std::vector<Span> Own;  // the processes' mappings (ownmaps)
  bool Apart = false;     // each process's rows private to it (rfmmake's Apart)
  bool Pure = false;      // the store over the functions of the basis as used (rfmmake's Pure)
  const real8* R1 = nullptr;
  int IForm = -2, NForm = 1, NB6 = 0;
  long T6 = 0;
  std::vector<int> Cut;
  // The skeleton under symmetry (rfmmake's Sym), and whether a density
  // without the symmetry has been said.
  std::shared_ptr<const SkelSym> Sym;
};
RfMem& cur() {
  static RfMem m;
  return m;
}

// The first stored row of component c (0-based) and of the rows after it.
long row0(int C) { return static_cast<long>(C) * (C + 1) / 2; }
// The first element (0-based) of the canonical form's rows of component c.
long elem0(int C) {
  const long r = row0(C);
  return r * (r + 1) / 2;
}

// Process P of N takes the blocks [P NChunk / N, (P + 1) NChunk / N).
int blk0(int P, int N) { return P * NChunk / N; }

// Whether each component's rows are left out of the store (Off: ericof's
// units): those of the units that hold nothing in the skeleton Sym
// (eriliv), none without one.
std::vector<char> skipped(const std::vector<int>& Off, const EriSym* Sym) {
  std::vector<char> skip(Off.back(), 0);
  if (Sym == nullptr) return skip;
  const std::vector<char> live = eriliv(*Sym);
  for (std::size_t g = 0; g + 1 < Off.size(); ++g)
    if (!live[g]) std::fill(skip.begin() + Off[g], skip.begin() + Off[g + 1], 1);
  return skip;
}

// The word where each component's rows begin in the canonical store, the
// store's length after the last: the rows left out (Skip) take no room.
std::vector<long> starts(const std::vector<char>& Skip) {
  const int n = static_cast<int>(Skip.size());
  std::vector<long> at(n + 1, 0);
  for (int c = 0; c < n; ++c) at[c + 1] = at[c] + (Skip[c] ? 0 : elem0(c + 1) - elem0(c));
  return at;
}

// F(A, B) for each run [A, B) of components in [C0, C1) whose rows are
// made and read (Skip[c] unset; every component when Skip is empty).
template <class Fn>
void liveruns(const std::vector<char>& Skip, int C0, int C1, const Fn& F) {
  const auto off = [&](int C) { return C < static_cast<int>(Skip.size()) && Skip[C]; };
  for (int a = C0; a < C1;) {
    while (a < C1 && off(a)) ++a;
    int b = a;
    while (b < C1 && !off(b)) ++b;
    if (b > a) F(a, b);
    a = b;
  }
}

// Gives the rows of each process's blocks of the canonical form at R (Len
// words; component c's rows from word At[c] on) a shared mapping of its
// own in place of the working memory's (whole pages inside R; what was
// there is not kept: the fill writes every element).  With one segment under the whole store the last process out
// freed all its pages alone when the link ended (0.6 s for caffeine's
// 2.7 GB, while every other step ran on all processes); each mapping's
// pages can be given back by its own process side by side (rfmend), and
// the faults of the fill take each mapping's own locks.  The mappings are
// shared with the children forked after them as the segment is, so every
// process sees every row as before.  None when a mapping cannot be made
// (the segment's rows stay).
std::vector<Span> ownmaps(int N, const std::vector<int>& Cut, const std::vector<long>& At, real8* R, long Len,
                          int Form) {
  std::vector<Span> own;
  if (N < 2 || R == nullptr) return own;
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto up = [&](const real8* A) { return (reinterpret_cast<std::uintptr_t>(A) + pg - 1) / pg * pg; };
  // Process P's first element.
  const auto at = [&](int P) { return R + At[Cut[blk0(P, N)]]; };
  const auto first = [&](int P) { return up(at(P)); };  // rounded up to a page
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(R + Len) / pg * pg;
  for (int p = 0; p < N; ++p) {
    const std::uintptr_t a = first(p), b = p + 1 < N ? std::min(first(p + 1), end) : end;
    if (b <= a) continue;
    // Made apart first, then moved over the rows: a mapping that cannot be
    // made leaves the segment's rows as they were.  A memory file of its
    // own under it where the system gives one (rows of another process's
    // units are written through it, unitout), shared anonymous memory
    // otherwise.
    int fd = ::memfd_create("morvane-rows", MFD_CLOEXEC);
    if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(b - a)) != 0) {
      ::close(fd);
      fd = -1;
    }
    void* q = ::mmap(nullptr, b - a, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE | (fd < 0 ? MAP_ANONYMOUS : 0),
                     fd, 0);
    if (q == MAP_FAILED) {
      if (fd >= 0) ::close(fd);
      break;
    }
    if (::mremap(q, b - a, b - a, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(a)) == MAP_FAILED)
      mrverr("rfmmake: the rows of the integrals in memory cannot be mapped.");
    const std::uintptr_t w = p + 1 < N ? std::min(reinterpret_cast<std::uintptr_t>(at(p + 1)) / pg * pg, b) : b;
    own.push_back({reinterpret_cast<void*>(a), b - a, p, Form, std::max(w, a) - a, fd});
  }
  return own;
}

// The whole pages of a span of this process's rows made private to it,
// and where the shared mapping that was there lies now (what the other
// processes wrote of these rows is read from it).  Each process has its
// own list (a child its copy of the parent's, empty at the fork).
struct PrivSpan {
  void* At = nullptr;
  std::size_t Len = 0;
  int Form = 1;
  void* View = nullptr;
};
struct ApartState {
  std::vector<PrivSpan> Spans;
  std::vector<char> Mine;  // the units this process filled: 1 of its list, 2 of another's
};
ApartState& apart() {
  static ApartState a;
  return a;
}

// Puts a private mapping over the whole pages of this process's span O (not
// its last page, which can hold the next process's first rows), the shared
// one moved aside: the rows' pages are then private memory, faulted in (and
// given back) at the cost of private pages, where shared ones cost about
// half as much again to map and twice as much to free, and they can be
// huge pages, which shared memory cannot (on the development machine, a
// virtual one, the first touch of each small page cost microseconds).
// Nothing changes when a step cannot be made: the process then fills and
// reads the shared rows, as the others do.
void goapart(const Span& O) {
  const std::size_t len = O.Whole;
  if (len == 0) return;
  void* v = ::mmap(nullptr, len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (v == MAP_FAILED) return;
  void* q = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (q == MAP_FAILED) {
    ::munmap(v, len);
    return;
  }
  if (::mremap(O.At, len, len, MREMAP_MAYMOVE | MREMAP_FIXED, v) == MAP_FAILED) {
    ::munmap(v, len);
    ::munmap(q, len);
    return;
  }
  if (::mremap(q, len, len, MREMAP_MAYMOVE | MREMAP_FIXED, O.At) == MAP_FAILED) {
    if (::mremap(v, len, len, MREMAP_MAYMOVE | MREMAP_FIXED, O.At) == MAP_FAILED)
      mrverr("rfmmake: the rows of the integrals in memory cannot be mapped.");
    ::munmap(q, len);
    return;
  }
  pgfill(static_cast<real8*>(O.At), static_cast<long>(len / sizeof(real8)), true);
  apart().Spans.push_back({O.At, len, O.Form, v});
}

// Gives this process's private pages back to the system; shared memory is
// put in their place (in the parent the rows are working memory again).
void endapart() {
  for (const PrivSpan& a : apart().Spans) {
    if (a.View != nullptr) ::munmap(a.View, a.Len);
    void* q = ::mmap(nullptr, a.Len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (q != MAP_FAILED && ::mremap(q, a.Len, a.Len, MREMAP_MAYMOVE | MREMAP_FIXED, a.At) != MAP_FAILED) continue;
    if (q != MAP_FAILED) ::munmap(q, a.Len);
    if (::mmap(a.At, a.Len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      mrverr("rfmend: the rows of the integrals in memory cannot be mapped back.");
  }
  apart() = ApartState{};
}

// Puts the elements U0 to U1 - 1 of R1, made at S, in their places: where
// they lie in a mapping of Spans with a memory file, by writing the file
// (the kernel takes the pages a call at a time, where each first write of
// a small page of shared memory through the mapping is a fault: 0.59 s
// against 0.10 s for 188 MB on the development machine; a write the
// system refuses ends the job, as every write of the job's files does); in
// this process's own private rows and wherever no such mapping lies, by a
// copy.
void unitout(const std::vector<Span>& Spans, real8* R1, long U0, long U1, const real8* S) {
  using uptr = std::uintptr_t;
  const auto addr = [](const void* P) { return reinterpret_cast<uptr>(P); };
  const uptr lo = addr(R1 + U0), hi = addr(R1 + U1);
  const auto src = [&](uptr At) { return reinterpret_cast<const char*>(S) + (At - lo); };
  for (uptr at = lo; at < hi;) {
    uptr end = hi;
    // Whether At..At + Len holds at; the piece from at ends at its end, or
    // before it where it begins after at.
    const auto holds = [&](const void* At, std::size_t Len) {
      const uptr a = addr(At), b = a + Len;
      if (at >= a && at < b) {
        end = std::min(end, b);
        return true;
      }
      if (a > at) end = std::min(end, a);
      return false;
    };
    const Span* file = nullptr;
    bool mem = false;
    for (const PrivSpan& p : apart().Spans) mem = holds(p.At, p.Len) || mem;
    if (!mem)
      for (const Span& o : Spans)
        if (o.Form == 1 && holds(o.At, o.Len)) file = o.Fd >= 0 ? &o : nullptr;
    // Whole elements throughout: the mappings begin on page boundaries.
    if (file != nullptr)
      writwa(file->Fd, static_cast<wlen>((at - addr(file->At)) / sizeof(real8)),
             static_cast<wlen>((end - at) / sizeof(real8)), src(at));
    else
      std::memcpy(reinterpret_cast<void*>(at), src(at), end - at);
    at = end;
  }
}

}  // namespace

std::vector<int> rfmcuts(int IForm, int NB6, int NChunk, const std::vector<char>& Skip) {
  const long t = row0(NB6);
  // Elements of the rows before component c, those of the components Skip
  // leaves out not counted.
  std::vector<long double> upto(NB6 + 1, 0.0L);
  for (int c = 0; c < NB6; ++c) {
    const long double r0 = row0(c), r1 = row0(c + 1);
    const long double e = IForm == 2 ? (r1 - r0) * t : (r1 * (r1 + 1) - r0 * (r0 + 1)) / 2;
    upto[c + 1] = upto[c] + (c < static_cast<int>(Skip.size()) && Skip[c] ? 0.0L : e);
  }
  const long double all = upto[NB6];
  std::vector<int> cut(NChunk + 1, NB6);
  cut[0] = 0;
  int c = 0;
  for (int k = 1; k < NChunk; ++k) {
    while (c < NB6 && upto[c] * NChunk < all * k) ++c;
    cut[k] = c;
  }
  return cut;
}

long rfmslen(int IPurD, int IPurF, bool Pure, const EriSym& Sym) {
  return starts(skipped(ericof(IPurD, IPurF, Pure), &Sym)).back();
}

void rfmend(bool Free) {
  RfMem& m = cur();
  // A process that fails to give its pages back is no error of the job:
  // the system takes them back when the link ends.
  if (Free && m.Pool && m.Pool->live() && !m.Own.empty()) try {
      m.Pool->run(Release);
    } catch (...) {
    }
  for (const Span& o : m.Own)
    if (o.Fd >= 0) ::close(o.Fd);
  m = RfMem{};
  // The parent's private rows become working memory again however the
  // processes ended.
  endapart();
}

void rfmmake(int NProc, int IPurD, int IPurF, real8 Cutoff, int IForm, int NForm, real8* R1, real8* R2, real8 XFac,
             const RfmRaw* Raw, bool Apart, bool Pure, const SkelSym* Sym) {
  rfmend();
  RfMem& m = cur();
  if (Sym != nullptr && (Raw || !Apart || IForm != -2 || !Sym->Inv || !Sym->Img))
    mrverr("Logic error in rfmmake: the skeleton of the integrals is read through rfmfock alone.");
  const std::shared_ptr<const SkelSym> sym =
      Sym != nullptr && Sym->Fill.NOp > 1 ? std::make_shared<const SkelSym>(*Sym) : nullptr;
  const EriSym* fsym = sym ? &sym->Fill : nullptr;
  // The set-up of the integrals is made once, here, and inherited by the
  // children.
  const int nu = ericnu(IPurD, IPurF);
  const std::vector<int> off = ericof(IPurD, IPurF, Pure);
  // The store's indices: the Cartesian components, or the functions (Pure).
  const int nb6 = Pure ? off.back() : getnb6();
  const long t6 = row0(nb6);
  const int np = std::max(NProc, 1);
  // The skeleton's units whose rows hold nothing (eriliv) are neither made
  // nor read, and the store holds the other rows alone (rfmslen): for
  // benzene under D2h about half of the words.  The blocks of the products
  // share the rows that are read.
  const std::vector<char> skip = skipped(off, IForm == -2 ? fsym : nullptr);
  const std::vector<int> cut = rfmcuts(IForm, nb6, NChunk, skip);
  const std::vector<long> at = starts(skip);
  // A run [A, B) of live components is stored from at[A] on: its elements'
  // numbers over the whole store less this.
  const auto gap = [at](int A) { return elem0(A) - at[A]; };
  // On one process the caller leaves the pages of the skeleton's store to
  // this link.  Most of the skeleton's words are zeros, and whole pages
  // hold nothing else (benzene cc-pVTZ under D2h: 34 % of its 4 KB pages,
  // 5 % of its 2 MB ones): the store is given back to read as zeros, and
  // the fill and the forms write only what holds something, so that those
  // pages are never made present nor cleared by the system; the products
  // read them as the system's page of zeros.  Every word is the same as if
  // it had been written.  Huge pages where the system gives them: the
  // first touch of each base page costs more on a virtual machine than
  // the zeros save (bench/README.md).  That saving needs a system that
  // maps its page of zeros where a page is only read (pgzpage): where
  // each page read gets a fresh page of its own, cleared by the system,
  // the pages given back would all be made and cleared again by the
  // products, and the store is made present in one call instead, its
  // pages kept where they are present already, and written whole.
  const bool skel1 = Sym != nullptr && np == 1;
  const bool zeroed = skel1 && pgzpage();
  if (skel1)
    for (real8* r : {R1, NForm == 2 ? R2 : nullptr})
      if (r != nullptr) zeroed ? pgzero(r, at[nb6], true) : pgfill(r, at[nb6], true);
  if (IForm == -2 && np > 1) {
    const long len = at[nb6];
    m.Own = ownmaps(np, cut, at, R1, len, 1);
    if (NForm == 2 && !m.Own.empty()) {
      const std::vector<Span> own2 = ownmaps(np, cut, at, R2, len, 2);
      m.Own.insert(m.Own.end(), own2.begin(), own2.end());
    }
  }
  // Rows private to each process where the caller reads the forms only
  // through rfmfock, and every build is made on the pool.  The integrals
  // themselves handed over (Raw) are then read by each process, its own.
  m.Apart = Apart && !m.Own.empty() && !prnetuse();
  const std::vector<Span> spans = m.Own;
  const bool apt = m.Apart;
  if (Raw && (apt ? !Raw->Count || !Raw->Plan || !Raw->Put || !Raw->End : !Raw->Rows))
    mrverr("Logic error in rfmmake: the integrals are handed over by each process where it keeps its rows apart, by "
           "this one where it sees them all.");
  // The pool's words of the integrals handed over: the plan, then each
  // process's count and results.
  const long hand = Head + 2 * t6 * (1 + NChunk), nplan = Raw && apt ? Raw->NPlan : 0,
             nout = Raw && apt ? Raw->NOut : 0;
  const auto slot = [hand, nplan, nout](int P) { return hand + nplan + P * (1 + nout); };
  // The counts of the processes before process P, from the pool's words W.
  const auto upto = [slot](const real8* W, int P) {
    long sum = 0;
    for (int p = 0; p < P; ++p) sum += static_cast<long>(W[slot(p)]);
    return sum;
  };
  // The words of unit G's rows in the store.
  auto unit = [off, at](int G) { return std::pair<long, long>{at[off[G]], at[off[G + 1]]}; };
  // The largest unit of another process's list a process makes in a buffer
  // of its own (unitout): an eighth of a process's share of the store.
  const long scrmax = at[nb6] / (8L * np);
  auto work = [=](PrPool& P, int J, int Me) {
    const int n = P.nproc();
    if (J == Release) {
      // The pages of the store go back to the system, each process's
      // mappings by that process (its private pages with their mapping).
      // Under private rows the shared pages hold only what other processes
      // filled of them: each gives back the pages of the units it filled
      // of the others' lists.
      const std::vector<char> mine = apart().Mine;
      endapart();
      for (const Span& o : spans)
        if (o.Proc % n == Me) ::madvise(o.At, o.Len, MADV_REMOVE);
      if (apt) {
        // Runs of such units, the whole pages inside them (a page shared
        // with a unit filled by another process is left to the link's end).
        const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        for (int g = 0, h = 0; g < nu; g = h) {
          for (h = g + 1; mine[g] == 2 && h < nu && mine[h] == 2;) ++h;
          if (mine[g] != 2) continue;
          const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(R1 + unit(g).first) + pg - 1) / pg * pg,
                               b = reinterpret_cast<std::uintptr_t>(R1 + unit(h - 1).second) / pg * pg;
          if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_REMOVE);
        }
      }
      return;
    }
    if (J == Put) {
      // This process's rows handed over (each process sees its own rows
      // whole since the counting run), after the counts of those before.
      real8* w = P.mem();
      Raw->Put(cut[blk0(Me, n)], cut[blk0(Me + 1, n)], R1, upto(w, Me), static_cast<long>(w[slot(Me)]), w + hand,
               w + slot(Me) + 1);
      return;
    }
    if (J == Gather || J == Forms || J == Count) {
      // What the other processes wrote of this process's private rows,
      // from the shared rows into its own (the shared pages are given back
      // with the rest, Release), copied through the kernel: this process
      // never touched those shared pages.
      ApartState& ap = apart();
      for (PrivSpan& a : ap.Spans) {
        if (a.View == nullptr) continue;
        auto* at = static_cast<real8*>(a.At);
        auto* view = static_cast<real8*>(a.View);
        const long len = static_cast<long>(a.Len / sizeof(real8)), o = at - R1;
        if (a.Form == 1)
          for (int g = 0; g < nu; ++g) {
            if (ap.Mine[g]) continue;
            const auto [u0, u1] = unit(g);
            const long e0 = std::max(u0 - o, 0L), e1 = std::min(u1 - o, len);
            if (e1 > e0) pgcopy(at + e0, view + e0, e1 - e0);
          }
        ::munmap(a.View, a.Len);
        a.View = nullptr;
      }
      if (J == Count)
        P.mem()[slot(Me)] = static_cast<real8>(Raw->Count(cut[blk0(Me, n)], cut[blk0(Me + 1, n)], R1));
      if (J == Gather || J == Count) return;
      for (int c = blk0(Me, n); c < blk0(Me + 1, n); ++c)
        liveruns(skip, cut[c], cut[c + 1],
                 [&](int A, int B) { regrafi(NForm, nb6, R1, R2, A, B, XFac, nullptr, gap(A), zeroed); });
      return;
    }
    if (J == Fill) {
      // Each process first fills the units whose rows lie in its blocks of
      // the products (so that it maps those pages once, as it writes them),
      // the dearest (the last) first, then takes what is left of the
      // others' as it frees up; every list has a counter of its own.
      std::vector<std::vector<int>> own(n);
      for (int g = nu - 1, q = n - 1; g >= 0; --g) {
        while (q > 0 && off[g] < cut[blk0(q, n)]) --q;
        if (!skip[off[g]]) own[q].push_back(g);
      }
      // Private rows: the process's spans of the form(s) made private
      // before it writes them; what the others fill of its list lands in
      // the shared rows, and is copied over after the fill (Forms, Gather).
      if (apt && n == np)
        for (const Span& o : spans)
          if (o.Proc == Me) goapart(o);
      std::vector<char>& mine = apart().Mine;
      mine.assign(nu, 0);
      // Under private rows what a process makes of rows not its own (a
      // unit of another list, or the end of the last unit of its own list,
      // which runs into the next process's rows) is made in this buffer
      // and then put in the shared rows (unitout); with no buffer to be had,
      // through the mappings as the process's own.
      std::unique_ptr<real8[]> scr;
      long nscr = 0;
      auto buf = [&](long N) -> real8* {
        if (nscr < N) {
          scr.reset(new (std::nothrow) real8[static_cast<std::size_t>(N)]);
          nscr = scr ? N : 0;
        }
        return scr.get();
      };
      // The first element of the next process's rows (the store's end for
      // the last process).
      const long lim = at[cut[blk0(Me + 1, n)]];
      for (int d = 0; d < n; ++d) {
        const int q = (Me + d) % n;
        const long len = static_cast<long>(own[q].size());
        for (long k = P.take(q); k < len; k = P.take(q)) {
          const int g = own[q][k];
          // Words u0 to u1 of the store; element E of the whole store at
          // word E - s.
          const auto [u0, u1] = unit(g);
          const long s = gap(off[g]);
          real8* b = nullptr;
          if (apt && q != Me && u1 - u0 <= scrmax && (b = buf(u1 - u0)) != nullptr) {
            ericun(IPurD, IPurF, Cutoff, b, g, u0 + s, nullptr, 0, Pure, fsym);
            unitout(spans, R1, u0, u1, b);
          } else if (apt && q == Me && u1 > lim && u1 - lim <= scrmax && (b = buf(u1 - lim)) != nullptr) {
            ericun(IPurD, IPurF, Cutoff, R1, g, s, b, lim + s, Pure, fsym);
            unitout(spans, R1, lim, u1, b);
          } else {
            ericun(IPurD, IPurF, Cutoff, R1, g, s, nullptr, 0, Pure, fsym, zeroed);
          }
          mine[g] = q == Me ? 1 : 2;
        }
      }
      return;
    }
    // The products of this process's blocks.
    real8* w = P.mem();
    const int nd = static_cast<int>(w[0]);
    const real8* d6 = w + Head;
    for (int c = blk0(Me, n); c < blk0(Me + 1, n); ++c) {
      const long r0 = row0(cut[c]), r1 = row0(cut[c + 1]);
      const long y0 = IForm == 2 ? r0 : 0;
      real8* y = w + Head + 2 * t6 * (1 + c);
      std::fill(y + y0, y + r1, 0.0);
      if (nd == 2) std::fill(y + t6 + y0, y + t6 + r1, 0.0);
      liveruns(skip, cut[c], cut[c + 1], [&](int A, int B) {
        supmvr(IForm, t6, R1, 1.0, d6, y, row0(A), row0(B), gap(A));
        if (nd == 2) supmvr(IForm, t6, R2, 0.25, d6 + t6, y + t6, row0(A), row0(B), gap(A));
      });
    }
  };
  m.Pool = std::make_unique<PrPool>(np, slot(np), work);
  m.Pool->run(Fill);
  const bool forms = IForm != 2 && (XFac != 0.0 || NForm == 2);
  if (Raw && IForm != -2) mrverr("rfmmake: the integrals themselves are handed over in canonical form only.");
  if (Raw && m.Apart) {
    // Each process hands over its own rows (they are completed at the
    // start of the counting run): no process reads another's.
    PrPool& p = *m.Pool;
    p.run(Count);
    const int n = p.nproc();
    const real8* w = p.mem();
    std::vector<long> before(n), own(n);
    std::vector<const real8*> out(n);
    for (int q = 0; q < n; ++q) {
      before[q] = upto(w, q);
      own[q] = static_cast<long>(w[slot(q)]);
      out[q] = w + slot(q) + 1;
    }
    Raw->Plan(upto(w, n), p.mem() + hand);
    p.run(Put);
    Raw->End(before, own, out);
  } else {
    // Private rows are completed at the start of the forms' run, or in a
    // run of their own.
    if (m.Apart && !forms) m.Pool->run(Gather);
    if (Raw) Raw->Rows([R1](long First, long) { return R1 + First; });
  }
  // The square form is spread out from the canonical one in one process;
  // the Coulomb form alone is the integrals as they are.
  if (IForm == 2)
    regraf(2, NForm, nb6, R1, R2, XFac);
  else if (forms)
    m.Pool->run(Forms);
  m.R1 = R1;
  m.Pure = Pure;
  m.Sym = sym;
  m.IForm = IForm;
  m.NForm = NForm;
  m.NB6 = nb6;
  m.T6 = t6;
  m.Cut = cut;
}

bool rfmfock(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
             const real8* PA, const real8* PB, real8* FA, real8* FB) {
  RfMem& m = cur();
  if (!m.Pool || m.R1 != R1) return false;
  if (m.IForm != IForm || m.NB6 != (m.Pure ? N : getnb6()) || prnetuse() ||
      (ISpin == 1 && (m.NForm != 2 || R2 == nullptr))) {
    // Rows kept apart in the processes cannot be read here, nor forms over
    // the functions by the builds over the components.
    if (m.Apart) mrverr("Logic error in rfmfock: the integrals in memory lie apart in its processes.");
    if (m.Pure) mrverr("Logic error in rfmfock: the integrals in memory are over the functions, not the components.");
    if (m.Sym) mrverr("Logic error in rfmfock: the integrals in memory are the skeleton under symmetry.");
    return false;
  }
  const long t6 = m.T6;
  prcount("PrRfSu", "Fock build from the integrals in memory", m.Pool->nproc());
  const auto build = [&](const real8* A, const real8* B, real8* GA, real8* GB) {
    rfbuild(ISpin, NSet, IPurD, IPurF, N, A, B, GA, GB, [&](int ND, const real8* D6, real8* G6) {
      real8* w = m.Pool->mem();
      w[0] = ND;
      std::copy(D6, D6 + ND * t6, w + Head);
      m.Pool->run(Product);
      std::fill(G6, G6 + ND * t6, 0.0);
      for (int c = 0; c < NChunk; ++c) {
        const long r0 = IForm == 2 ? row0(m.Cut[c]) : 0, r1 = row0(m.Cut[c + 1]);
        const real8* y = w + Head + 2 * t6 * (1 + c);
        for (int d = 0; d < ND; ++d)
          for (long i = r0; i < r1; ++i) G6[d * t6 + i] += y[d * t6 + i];
      }
    }, m.Pure);
  };
  if (!m.Sym) {
    build(PA, PB, FA, FB);
    return true;
  }
  fskel(*m.Sym, N, PA, ISpin == 1 ? PB : nullptr, FA, FB, NSet == 2 && FB != nullptr, build);
  return true;
}

// ---- Link 914's forms on the processes that made them (rfxmake).

namespace {

// Runs of the forms' pool.
enum XJob { XFill = 1, XProd = 2 };
// The vectors a product run takes: as many as XWords words of the pool
// hold (the batch's vectors and every process's results for each), XMin
// to XMax; a larger batch goes in slices.  Each run reads every process's
// rows of the three forms once: a fresh iteration's first batches (four
// guesses a state, 20 for five states) take one run, not two.  Only the
// words a run uses are ever touched.
constexpr int XMin = 16, XMax = 64;
constexpr long XWords = 1L << 25;
int xcap(int NProc, long T6) {
  return static_cast<int>(std::clamp(XWords / ((2 + 3L * NProc) * std::max(T6, 1L)), long{XMin}, long{XMax}));
}

struct RfX {
  std::unique_ptr<PrPool> Pool;
  real8 *R1 = nullptr, *R2 = nullptr, *R3 = nullptr;
  long T6 = 0;
  int Cap = XMin;        // the vectors of a product run (xcap)
  std::vector<int> Off;  // the units' first components (ericof)
};
RfX& xcur() {
  static RfX x;
  return x;
}

// The first unit of each of N processes' runs of units, the units' count
// after the last: boundaries of units nearest to shares 1/N of the
// canonical form's elements (the fill, the forms and the products all cost
// about in proportion to them).
std::vector<int> xunits(const std::vector<int>& Off, int N) {
  const int nu = static_cast<int>(Off.size()) - 1;
  const long double all = elem0(Off[nu]);
  std::vector<int> u(N + 1, nu);
  u[0] = 0;
  for (int p = 1, g = 0; p < N; ++p) {
    const long double want = all * p / N;
    while (g < nu && elem0(Off[g]) < want) ++g;
    int b = g;
    if (g > u[p - 1] && want - elem0(Off[g - 1]) < elem0(Off[g]) - want) b = g - 1;
    u[p] = std::max(b, u[p - 1]);
  }
  return u;
}

}  // namespace

void rfxend() { xcur() = RfX{}; }

bool rfxhas(const real8* R1) {
  const RfX& x = xcur();
  return x.Pool && x.R1 == R1;
}

int rfxnproc() { return xcur().Pool ? xcur().Pool->nproc() : 0; }

void rfxmake(int NProc, int IPurD, int IPurF, real8* R1, real8* R2, real8* R3, real8 XFac, int Held) {
  rfxend();
  RfX& x = xcur();
  // The integrals' set-up made here, once, and inherited by the children;
  // with Held, the units of the first Held components alone.
  std::vector<int> off = ericof(IPurD, IPurF);
  if (Held > 0 && Held < off.back()) {
    const auto end = std::find(off.begin(), off.end(), Held);
    if (end == off.end()) mrverr("Logic error in rfxmake: " + std::to_string(Held) + " components end no unit.");
    off.erase(end + 1, off.end());
  }
  const int nb6 = off.back();
  const long t6 = row0(nb6);
  const int np = std::max(NProc, 1), cap = xcap(np, t6);
  auto work = [=](PrPool& P, int J, int Me) {
    const std::vector<int> u = xunits(off, P.nproc());
    const int c0 = off[u[Me]], c1 = off[u[Me + 1]];
    if (c1 <= c0) return;
    if (J == XFill) {
      // This process's rows of the forms made present in its own
      // pages at once, then filled and turned into their forms.
      const long e0 = elem0(c0), e1 = elem0(c1);
      for (real8* r : {R1, R2, R3})
        if (r != nullptr) pgfill(r + e0, e1 - e0, true);
      for (int g = u[Me]; g < u[Me + 1]; ++g) ericun(IPurD, IPurF, 0.0, R1, g);
      regrafi(R2 != nullptr ? 2 : 1, nb6, R1, R2, c0, c1, XFac, R3);
      return;
    }
    // The products of this process's rows: its results (as far as its
    // last row, which the canonical form's products reach) in its place
    // of the pool's words.
    real8* w = P.mem();
    const int nd = static_cast<int>(w[0]);
    const real8* s = w + Head;
    const real8* a = s + cap * t6;
    real8* y = w + Head + (2 + 3L * Me) * cap * t6;
    const long r0 = row0(c0), r1 = row0(c1);
    const real8* rf[3] = {R1, R2, R3};
    for (int f = 0; f < 3; ++f) {
      if (w[1 + f] == 0.0) continue;
      real8* yf = y + f * cap * t6;
      for (int d = 0; d < nd; ++d) std::fill(yf + d * t6, yf + d * t6 + r1, 0.0);
      supmmr(-2, t6, rf[f], 1.0, nd, f == 2 ? a : s, yf, r0, r1);
    }
  };
  x.Pool = std::make_unique<PrPool>(np, Head + (2 + 3L * np) * cap * t6, work);
  x.Pool->run(XFill);
  x.R1 = R1, x.R2 = R2, x.R3 = R3;
  x.T6 = t6;
  x.Cap = cap;
  x.Off = off;
}

void rfxprod(int ND, const real8* S, const real8* A, bool Y1, bool Y2, bool Y3, real8* G1, real8* G2, real8* G3) {
  RfX& x = xcur();
  if (!x.Pool) mrverr("Logic error in rfxprod: no forms on processes.");
  const long t6 = x.T6;
  const int n = x.Pool->nproc();
  const std::vector<int> u = xunits(x.Off, n);
  real8* w = x.Pool->mem();
  real8* g[3] = {G1, G2, G3};
  const bool y[3] = {Y1, Y2, Y3};
  const int cap = x.Cap;
  for (int d0 = 0; d0 < ND; d0 += cap) {
    const int nd = std::min(cap, ND - d0);
    w[0] = nd;
    for (int f = 0; f < 3; ++f) w[1 + f] = y[f] ? 1.0 : 0.0;
    if (Y1 || Y2) std::copy(S + d0 * t6, S + (d0 + nd) * t6, w + Head);
    if (Y3) std::copy(A + d0 * t6, A + (d0 + nd) * t6, w + Head + cap * t6);
    x.Pool->run(XProd);
    // The processes' parts added in their order, each as far as its last row.
    for (int f = 0; f < 3; ++f) {
      if (!y[f]) continue;
      real8* o = g[f] + d0 * t6;
      std::fill(o, o + nd * t6, 0.0);
      for (int p = 0; p < n; ++p) {
        if (u[p + 1] <= u[p]) continue;
        const long r1 = row0(x.Off[u[p + 1]]);
        const real8* yp = w + Head + (2 + 3L * p + f) * cap * t6;
        for (int d = 0; d < nd; ++d)
          for (long i = 0; i < r1; ++i) o[d * t6 + i] += yp[d * t6 + i];
      }
    }
  }
}

}  // namespace mrv
