#include "runtime/sys/memory.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/sys/env.h"
#include "runtime/sys/signals.h"
#include "runtime/sys/stop.h"

namespace mrv {

namespace {

real8* Base = nullptr;  // first word of the working memory
void* Raw = nullptr;    // what malloc or shmat returned
long Words = 0;         // words held
int SegId = -1;         // shared segment, -1 for heap memory

[[noreturn]] void end_link(const std::string& what) {
  logok();
  throw ErrorEnd{1, what};
}

}  // namespace

real8* galloc(long N, int WordLen, int /*Spare*/) {
  if (WordLen != 8) throw ErrorEnd{1, "galloc: word length not 8"};
  if (Base) gfree();
  std::size_t bytes = static_cast<std::size_t>(N + 2) * 8;
  if (get_envint("MORVA_NPROC") <= 1) {
    Raw = std::malloc(bytes);
    if (!Raw) gperror("malloc failed.");
    SegId = -1;
  } else {
    // A private segment, marked for removal as soon as it is attached: the
    // system frees it when the last process holding it ends, however that
    // happens.  No signal may come between the two.
    SigHold hold;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | IPC_EXCL | 0600);
    if (id < 0) gperror("shmget failed.");
    void* p = shmat(id, nullptr, 0);
    int err = errno;
    shmctl(id, IPC_RMID, nullptr);
    if (p == reinterpret_cast<void*>(-1)) {
      errno = err;
      gperror("shmat failed.");
    }
    Raw = p;
    SegId = id;
  }
  set_abt_free(gfree);
  // malloc and shmat return blocks aligned far beyond 8 bytes.
  Base = static_cast<real8*>(Raw);
  Words = N + 2;
  return Base;
}

real8* galloc1(long N) {
  void* p = std::malloc(static_cast<std::size_t>(N + 2) * 8);
  if (!p) gperror("malloc failed.");
  return static_cast<real8*>(p);
}

void gfree() {
  if (SegId != -1) {
    if (Raw && shmdt(Raw) != 0) std::perror("shmdt failed.");
    SegId = -1;
  } else if (Raw) {
    std::free(Raw);
  }
  Raw = nullptr;
  Base = nullptr;
  Words = 0;
}

void gfree1(void* P) { std::free(P); }

void* gmalloc(std::size_t Size) { return std::malloc(Size); }

void* mrv_malloc(std::size_t Size) {
  void* p = std::malloc(Size ? Size : 1);
  if (!p) {
    gprterr("Malloc failed.");
    throw ErrorEnd{1, "Malloc failed."};
  }
  return p;
}

real8* membase() { return Base; }
long memwords() { return Words; }
int memsegid() { return SegId; }

void GetSCM(long Need, const void* Core, long& Got, std::string_view Name, int Flag) {
  std::string label(Name.substr(0, 31));
  long max = MaxMem.MaxMem;
  if (IOp(2) > 0 && max > IOp(2)) max = IOp(2);
  if (max > Words - 2) max = Words > 2 ? Words - 2 : 0;  // never beyond the block held
  // Word offsets from the start of the working memory stand in for addresses.
  auto base = reinterpret_cast<std::uintptr_t>(Base);
  auto core = reinterpret_cast<std::uintptr_t>(Core);
  long coreoff = static_cast<long>(static_cast<std::intptr_t>(core - base) / 8);
  char line[256];
  std::string head = " GetSCM:  Allocation for " + label + ":  ";
  if (IOp(1) & 512) {
    gprint(head.c_str());
    std::snprintf(line, sizeof line, "Core=%ld Need=%ld MrvSpace=%d MaxMem=%ld.", coreoff, Need, 0, max);
    gprint(line);
  }
  if (Need < -3) {
    gprint(head.c_str());
    gperror("Bogus Need argument to GetSCM.");
  }
  if (!Base || core < base || core > base + 8 * static_cast<std::uintptr_t>(max < 0 ? 0 : max)) {
    gprint(head.c_str());
    std::snprintf(line, sizeof line, "Bogus memory allocation request, Core=%ld, MrvSpace=%d, MaxMem=%ld.", coreoff, 0,
                  max);
    gprint(line);
    end_link("Bogus memory allocation request");
  }
  long avail = max - static_cast<long>((core - base) / 8);
  if (Need == -3) {
    Got = Kjob.KjMem > 0 ? Kjob.KjMem : max;
    if (Got > avail) Got = avail;
  } else if (Need == -2) {
    Got = max < avail ? max : avail;
  } else if (Need == -1) {
    Got = avail;
  } else if (Need <= avail) {
    Got = Need;
  } else if (Flag != 0) {
    Got = avail;
  } else {
    std::snprintf(line, sizeof line, "GetSCM:  Allocation for %s failed:", label.c_str());
    gprint(line);
    std::snprintf(line, sizeof line, "Core=%ld Need=%ld MrvSpace=%d MaxMem=%ld Avail=%ld.", coreoff, Need, 0, max,
                  avail);
    gprint(line);
    end_link("GetSCM allocation failed");
  }
}

}  // namespace mrv
