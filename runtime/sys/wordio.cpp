#include "runtime/sys/wordio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/sys/stop.h"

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

void say(const char* fmt, long a, long b) {
  char line[160];
  std::snprintf(line, sizeof line, fmt, a, b);
  gprterr(line);
}

// Byte offset of word Pos, or -1 when it cannot be a file offset.
long long byte_offset(wlen pos) {
  if (pos < 0 || pos > LLONG_MAX / 8) return -1;
  return static_cast<long long>(pos) * 8;
}

// Moves N words between a buffer and word Pos of Fd through Io(at, n,
// offset), which moves n bytes at byte `at` of the buffer (pread or
// pwrite), in as many calls as the system needs; returns the bytes moved.
// A failure ends through gperror with the caller's names: Seek for a
// position that is no file offset, Fail for the transfer, after the line
// Said (given the bytes moved and wanted) and the descriptor.
template <class Io>
wlen transfer(int Fd, wlen Pos, wlen N, Io io, const char* Seek, const char* Said, const char* Fail) {
  const long long off = byte_offset(Pos);
  if (off < 0) {
    say("Seek failed. value is %ld instead of %ld.", -1L, static_cast<long>(Pos) * 8);
    errno = EINVAL;
    gperror(Seek);
  }
  if (N <= 0) return 0;
  const long long want = N * 8;
  long long done = 0;
  while (done < want) {
    ssize_t r = io(done, static_cast<std::size_t>(want - done), off + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      int err = errno;
      say(Said, static_cast<long>(done), static_cast<long>(want));
      char line[40];
      std::snprintf(line, sizeof line, "fd = %d", Fd);
      gprterr(line);
      errno = err;
      gperror(Fail);
    }
    done += r;
  }
  return done;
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
      bool existed = false;
      if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = ::open(Path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
          ::close(fd);
          fd = -1;
          errno = EINVAL;
        }
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
      if (fd < 0) {
        int err = errno;
        char line[1200];
        std::snprintf(line, sizeof line, "fname=%s fd = %d", Path, fd);
        gprterr(line);
        errno = err;
        gperror("open-new-file");
      }
      if (!lock_exclusive(fd)) {
        int err = errno;
        char line[1200];
        std::snprintf(line, sizeof line, "fname=%s", Path);
        gprint(line);
        ::close(fd);
        errno = err;
        gperror("lock-new-file");
      }
      if (existed && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        gperror("open-new-file");
      }
      return fd;
    }
    case 2:
      fd = ::open(Path, O_RDWR | O_CLOEXEC);
      break;
    case 4:
    case 5:
      fd = ::open(Path, O_RDONLY | O_CLOEXEC);
      break;
    default: {
      char line[80];
      std::snprintf(line, sizeof line, "openwa: invalid mode %d.", Mode);
      gprterr(line);
      std::fflush(stdout);
      throw ErrorEnd{1, line};
    }
  }
  if (fd < 0) return -1;
  if (mode != 4 && !lock_exclusive(fd)) {
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

wlen readwa(int Fd, wlen Pos, wlen N, void* Buf) {
  char* p = static_cast<char*>(Buf);
  return transfer(
      Fd, Pos, N, [&](long long at, std::size_t n, long long off) { return ::pread(Fd, p + at, n, off); },
      "readwa-lseekm", "Erroneous read. Read %ld instead of %ld.", "readwa-readm");
}

wlen writwa(int Fd, wlen Pos, wlen N, const void* Buf) {
  const char* p = static_cast<const char*>(Buf);
  return transfer(
      Fd, Pos, N, [&](long long at, std::size_t n, long long off) { return ::pwrite(Fd, p + at, n, off); }, "writwa",
      "Erroneous write. write %ld instead of %ld.", "writwa");
}

int NtrExt1(int Fd, wlen N) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) gperror("ntrext1");
  long long blk = st.st_blksize > 0 ? st.st_blksize : 4096;
  long long total = ((std::max<wlen>(N, 0) * 8 + blk - 1) / blk) * blk;
  long long chunk = 64 * blk;
  const char* filler = zero_filler(static_cast<std::size_t>(chunk));
  while (total > 0) {
    off_t end = ::lseek(Fd, 0, SEEK_END);
    if (end < 0) {
      gprint("File extend in NtrExt1 failed.");
      gprint("You are probably out of disk space.");
      gperror("File extend in NtrExt1 failed; probably out of disk space.");
    }
    long long n = std::min(total, chunk);
    ssize_t w = ::write(Fd, filler, static_cast<std::size_t>(n));
    if (w != n) {
      int err = w < 0 ? errno : ENOSPC;
      char line[120];
      std::snprintf(line, sizeof line, "Erroneous write during file extend. write %ld instead of %ld",
                    static_cast<long>(w), static_cast<long>(n));
      gprterr(line);
      gprterr("Probably out of disk space.");
      errno = err;
      gperror("Write error in NtrExt1");
    }
    total -= n;
  }
  return 0;
}

wlen ntrsiz(int Fd) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) gperror("ntrsiz");
  return st.st_size / 8;
}

wlen ntrbks(int Fd) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) gperror("ntrbks");
  return st.st_blksize / 8;
}

int NtrTru(int Fd, wlen N) {
  long long off = byte_offset(N);
  if (off < 0) {
    errno = EINVAL;
    gperror("NtrTru");
  }
  while (::ftruncate(Fd, off) != 0) {
    if (errno != EINTR) gperror("NtrTru");
  }
  return 0;
}

int closwa(int Fd) {
  if (!unlock(Fd)) gperror("unlock failed.");
  return ::close(Fd);
}

void waitwa() {}
void asynwa() {}

int flock(int, int) { return 0; }

}  // namespace mrv
