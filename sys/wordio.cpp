#include "sys/wordio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "sys/stop.h"

namespace mrv {

namespace {

// The real exclusive lock of a job file.  It is deliberately not mrv::flock,
// which is the exported no-op: whole-file BSD locks belong to the open file,
// survive fork, and go away when the last descriptor is closed.
bool lock_exclusive(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool unlock(int fd) { return ::flock(fd, LOCK_UN) == 0; }

// The files open through openwa by descriptor, so that every message names
// the file.
std::map<int, std::string>& names() {
  static std::map<int, std::string> n;
  return n;
}

std::string file(int fd) {
  auto it = names().find(fd);
  return it != names().end() ? "file " + it->second : "the file on descriptor " + std::to_string(fd);
}

// Stops with one line: "Unable to <what>: <why>."
[[noreturn]] void fail(const std::string& what, const std::string& why) {
  gfail("Unable to " + what + ": " + why + ".");
}
[[noreturn]] void fail(const std::string& what, int err) { fail(what, std::string(std::strerror(err))); }

// Byte offset of word Pos, or -1 when it cannot be a file offset.
long long byte_offset(wlen pos) {
  if (pos < 0 || pos > LLONG_MAX / 8) return -1;
  return static_cast<long long>(pos) * 8;
}

// Moves N words between a buffer and word Pos of Fd through Io(at, n,
// offset), which moves n bytes at byte `at` of the buffer (pread or
// pwrite), in as many calls as the system needs; returns the bytes moved.
// A failure stops with the verb (read, write) and the bytes moved.
template <class Io>
wlen transfer(int Fd, wlen Pos, wlen N, Io io, const char* Verb) {
  const long long off = byte_offset(Pos);
  if (off < 0)
    fail(std::string(Verb) + " " + file(Fd) + " at word " + std::to_string(Pos), "no file has such a position");
  if (N <= 0) return 0;
  const long long want = N * 8;
  long long done = 0;
  while (done < want) {
    ssize_t r = io(done, static_cast<std::size_t>(want - done), off + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      const int err = errno;
      const std::string what = std::string(Verb) + " " + file(Fd) + " (" + std::to_string(done) + " of " +
                               std::to_string(want) + " bytes at byte " + std::to_string(off) + ")";
      if (r < 0) fail(what, err);
      fail(what, Verb[0] == 'r' ? "the file ends too soon" : "the system wrote none of the rest");
    }
    done += r;
  }
  return done;
}

// Makes the whole pages of a read's buffer present before the read, in one
// call, where the system offers it: a link reads its records (several MB
// each, a few per link) into memory it has not touched yet, and the kernel
// then faulted it in a 4 KB page at a time in the middle of the copy, each
// fault dear on a virtual machine.  Reads under 64 KB are left alone, and
// a buffer the call cannot populate (not writable, not mapped) is left to
// the read, which reports what fails.
void prefault(char* p, wlen N) {
#ifdef MADV_POPULATE_WRITE
  if (N < 8192) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto a = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const auto e = (reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(N) * 8) / page * page;
  if (e > a) ::madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)N;
#endif
}

// Zero filler for NtrExt1: one block of at least 64 file-system blocks,
// obtained once and kept, so an extension allocates nothing per call.
const char* zero_filler(std::size_t bytes) {
  static std::vector<char> zeros;
  if (zeros.size() < bytes) zeros.assign(bytes, 0);
  return zeros.data();
}

}  // namespace

int openwa(const char* Path, int Mode) {
  int mode = Mode < 0 ? -Mode : Mode;
  int fd = -1;
  switch (mode) {
    case 1: {
      // Create it new without following a link; an existing regular file is
      // opened (again without following a link), locked, and only then emptied.
      fd = ::open(Path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      bool existed = false, regular = true;
      if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = ::open(Path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
          ::close(fd);
          fd = -1;
          regular = false;
        }
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
      if (fd < 0) {
        const int err = errno;
        const std::string what = std::string("create file ") + Path;
        if (!regular) fail(what, "a file of that name exists and is not a regular file");
        if (existed && err == ELOOP) fail(what, "it is a symbolic link, which is never followed");
        fail(what, err);
      }
      if (!lock_exclusive(fd)) {
        const int err = errno;
        ::close(fd);
        fail(std::string("lock file ") + Path,
             err == EWOULDBLOCK ? std::string("it is in use by another process") : std::string(std::strerror(err)));
      }
      if (existed && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        fail(std::string("empty file ") + Path, err);
      }
      names()[fd] = Path;
      return fd;
    }
    case 2:
      fd = ::open(Path, O_RDWR | O_CLOEXEC);
      break;
    case 4:
    case 5:
      fd = ::open(Path, O_RDONLY | O_CLOEXEC);
      break;
    default:
      gfail("openwa: invalid mode " + std::to_string(Mode) + ".");
  }
  if (fd < 0) return -1;
  if (mode != 4 && !lock_exclusive(fd)) {
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  names()[fd] = Path;
  return fd;
}

wlen readwa(int Fd, wlen Pos, wlen N, void* Buf) {
  char* p = static_cast<char*>(Buf);
  prefault(p, N);
  return transfer(
      Fd, Pos, N, [&](long long at, std::size_t n, long long off) { return ::pread(Fd, p + at, n, off); }, "read");
}

wlen writwa(int Fd, wlen Pos, wlen N, const void* Buf) {
  const char* p = static_cast<const char*>(Buf);
  return transfer(
      Fd, Pos, N, [&](long long at, std::size_t n, long long off) { return ::pwrite(Fd, p + at, n, off); }, "write");
}

int NtrExt1(int Fd, wlen N) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) fail("get the status of " + file(Fd), errno);
  long long blk = st.st_blksize > 0 ? st.st_blksize : 4096;
  long long total = ((std::max<wlen>(N, 0) * 8 + blk - 1) / blk) * blk;
  const std::string what = "extend " + file(Fd) + " by " + std::to_string(total) + " bytes";
  long long chunk = 64 * blk;
  const char* filler = zero_filler(static_cast<std::size_t>(chunk));
  while (total > 0) {
    if (::lseek(Fd, 0, SEEK_END) < 0) fail(what, errno);
    long long n = std::min(total, chunk);
    ssize_t w = ::write(Fd, filler, static_cast<std::size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) fail(what, errno);
    if (w != n) fail(what, ENOSPC);
    total -= n;
  }
  return 0;
}

wlen ntrsiz(int Fd) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) fail("get the size of " + file(Fd), errno);
  return st.st_size / 8;
}

wlen ntrbks(int Fd) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) fail("get the block size of " + file(Fd), errno);
  return st.st_blksize / 8;
}

int NtrTru(int Fd, wlen N) {
  long long off = byte_offset(N);
  if (off < 0)
    fail("set the length of " + file(Fd) + " to " + std::to_string(N) + " words", "no file has such a length");
  while (::ftruncate(Fd, off) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    const std::string what = "set the length of " + file(Fd) + " to " + std::to_string(off) + " bytes";
    if (err == EINVAL || err == EBADF) fail(what, "it is not a regular file open for writing");
    fail(what, err);
  }
  return 0;
}

void ntrend(int Fd, wlen Pos, wlen N, const char* Verb) {
  const long long off = byte_offset(Pos);
  if (off < 0 || N <= 0) return;
  struct stat st;
  if (::fstat(Fd, &st) != 0) fail("get the size of " + file(Fd), errno);
  if (!S_ISREG(st.st_mode) || off <= st.st_size) return;
  fail(std::string(Verb) + " " + file(Fd) + " (0 of " + std::to_string(N * 8) + " bytes at byte " +
           std::to_string(off) + ")",
       "the file ends too soon, at byte " + std::to_string(st.st_size) + " (it was cut short)");
}

int closwa(int Fd) {
  const std::string f = file(Fd);
  names().erase(Fd);
  if (!unlock(Fd)) {
    const int err = errno;
    ::close(Fd);
    fail("unlock " + f, err);
  }
  return ::close(Fd);
}

void waitwa() {}
void asynwa() {}

namespace {

// The lock fields of a line "kind ADVISORY WRITE pid maj:min:inode ..." of
// /proc/locks or a "lock:" line of /proc/<pid>/fdinfo; true when it locks
// the file Dev, Ino (its process in Pid, -1 for an open-file-description
// lock).
bool lkline(const char* Line, dev_t Dev, ino_t Ino, long& Pid) {
  const char* p = std::strchr(Line, ':');
  if (!p || std::strstr(Line, "->")) return false;
  char kind[16] = {}, adv[16] = {}, rw[16] = {};
  unsigned maj = 0, mnr = 0;
  unsigned long ino = 0;
  return std::sscanf(p + 1, "%15s %15s %15s %ld %x:%x:%lu", kind, adv, rw, &Pid, &maj, &mnr, &ino) == 7 &&
         ino == Ino && maj == major(Dev) && mnr == minor(Dev);
}

// The process holding a lock on the file (device Dev, inode Ino): a BSD or
// POSIX lock from /proc/locks (waiters, "->", passed over); else the
// lowest process whose descriptors (/proc/<pid>/fdinfo) hold an
// open-file-description lock on it, the job's link before the workers it
// forked (/proc/locks gives such a lock no process).  0 when none is found.
long lockpid(dev_t Dev, ino_t Ino) {
  long who = 0;
  if (std::FILE* f = std::fopen("/proc/locks", "re")) {
    char line[256];
    long pid = 0;
    while (!who && std::fgets(line, sizeof line, f))
      if (lkline(line, Dev, Ino, pid) && pid > 0) who = pid;
    std::fclose(f);
  }
  if (who) return who;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end || (who && pid >= who)) continue;
    const std::string dir = std::string("/proc/") + e->d_name + "/fdinfo";
    DIR* fds = ::opendir(dir.c_str());
    if (!fds) continue;
    bool found = false;
    while (const dirent* d = found ? nullptr : ::readdir(fds)) {
      if (d->d_name[0] == '.') continue;
      std::FILE* f = std::fopen((dir + "/" + d->d_name).c_str(), "re");
      if (!f) continue;
      char line[256];
      long p = 0;
      while (!found && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "lock:", 5) == 0 && lkline(line + 5, Dev, Ino, p)) found = true;
      std::fclose(f);
    }
    ::closedir(fds);
    if (found) who = pid;
  }
  ::closedir(proc);
  return who;
}

// A descriptor of this process, inherited across exec (no close-on-exec),
// open read-write on the file St: the lock descriptor an earlier link of
// the job took.
bool ownlck(const struct stat& St) {
  for (int fd = 3; fd < 1024; ++fd) {
    const int fl = ::fcntl(fd, F_GETFD);
    if (fl < 0 || (fl & FD_CLOEXEC)) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_dev == St.st_dev && st.st_ino == St.st_ino &&
        (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR)
      return true;
  }
  return false;
}

}  // namespace

void dblpau(int T) {
  const long ms = 5L << (T - 1);
  struct timespec pause {ms / 1000, (ms % 1000) * 1'000'000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

int joblck(const char* Path, long& Owner) {
  // The holder can end between the refused lock and the look-up of its
  // process (a job of a few seconds, a busy machine): nobody is found, and
  // the lock is free, or soon will be (an ending process lets its files go
  // a moment after it leaves the process table).  It is then tried again,
  // as for a file found free, after a pause that doubles each time, so that
  // the job runs (or is refused naming whoever took the lock meanwhile).  A
  // holder that no look-up can name (a process this one cannot see) is
  // reported without its process once the pauses add up to about a second.
  constexpr int Tries = 9;
  for (int t = 1;; ++t) {
    if (t > 1) dblpau(t - 1);
    Owner = 0;
    struct stat st;
    if (::stat(Path, &st) != 0) return errno == ENOENT ? 2 : -1;
    if (!S_ISREG(st.st_mode)) return -1;
    // The job's own log (standard output), which the front end holds: no
    // checkpoint, and the job-file checks say so.
    struct stat out;
    if (::fstat(1, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) return -1;
    if (ownlck(st)) return 0;
    const int fd = ::open(Path, O_RDWR | O_NONBLOCK | O_NOCTTY);
    struct stat now;
    if (fd < 0) return -1;
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      return -1;
    }
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &l) == 0) return 0;  // the descriptor stays open: it is the lock
    const int err = errno;
    ::close(fd);
    if (err != EAGAIN && err != EACCES) return -1;
    Owner = lockpid(now.st_dev, now.st_ino);
    if (Owner > 0 || t == Tries) return 1;
  }
}

long jobheld(int Fd) {
  struct flock l {};
  l.l_type = F_RDLCK;  // meets a write lock, which is what a job holds
  l.l_whence = SEEK_SET;
  struct stat st;
  if (::fcntl(Fd, F_OFD_GETLK, &l) != 0 || l.l_type == F_UNLCK || ::fstat(Fd, &st) != 0) return 0;
  const long who = lockpid(st.st_dev, st.st_ino);
  return who > 0 ? who : -1;
}

int flock(int, int) { return 0; }

}  // namespace mrv
