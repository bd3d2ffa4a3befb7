#include "sys/wordio.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sys/stop.h"

namespace mrv {
namespace {

class WordIO : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mrv-wordio-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string path(const char* name) const { return dir + "/" + name; }
  static void put(const std::string& p, const std::string& text) {
    FILE* f = std::fopen(p.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  static off_t size(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_size : -1;
  }
  std::string dir;
};

TEST_F(WordIO, OpenModesOnMissingAndExistingFiles) {
  std::string f = path("a.rwf");
  EXPECT_EQ(openwa(f.c_str(), 2), -1);
  EXPECT_EQ(openwa(f.c_str(), -4), -1);
  EXPECT_EQ(openwa(f.c_str(), 5), -1);
  put(f, "0123456789abcdef");
  int fd = openwa(f.c_str(), -1);  // an existing file is emptied
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ntrsiz(fd), 0);
  closwa(fd);
  fd = openwa(f.c_str(), 4);
  ASSERT_GE(fd, 0);
  closwa(fd);
  EXPECT_THROW(openwa(f.c_str(), 3), ErrorEnd);
}

TEST_F(WordIO, NewFileNeverFollowsASymbolicLink) {
  std::string target = path("victim"), link = path("link.rwf"), dangling = path("dangling.rwf");
  put(target, "precious data");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink(path("nowhere").c_str(), dangling.c_str()), 0);
  for (const std::string& l : {link, dangling}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(openwa(l.c_str(), 1), ErrorEnd);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Unable to create file " + l + ": it is a symbolic link, which is never followed.\n";
    EXPECT_EQ(out, line);
    EXPECT_EQ(err, line);
  }
  EXPECT_EQ(size(target), 13);           // not emptied through the link
  EXPECT_EQ(size(path("nowhere")), -1);  // nothing created through the link
}

TEST_F(WordIO, TheExportedFlockDoesNotReleaseTheRealLock) {
  std::string f = path("locked.rwf");
  int fd = openwa(f.c_str(), 1);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(mrv::flock(fd, LOCK_UN), 0);
  EXPECT_EQ(openwa(f.c_str(), 2), -1);  // still held
  EXPECT_EQ(openwa(f.c_str(), 5), -1);
  int ro = openwa(f.c_str(), 4);  // read-only without a lock is allowed
  EXPECT_GE(ro, 0);
  closwa(ro);
  closwa(fd);
  fd = openwa(f.c_str(), 2);
  EXPECT_GE(fd, 0);
  // A second job asking for a new file on the same name must not empty it.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(openwa(f.c_str(), 1), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Unable to lock file " + f + ": it is in use by another process.\n");
  closwa(fd);
}

// The pauses of a wait for a lock double from 5 ms; those of a second or
// more (the ninth, 1.28 s) are slept whole, not refused by the system as
// a nanosecond count beyond a second.
TEST(DblPau, EachPauseIsSleptWhole) {
  for (const int t : {1, 4, 9}) {
    const auto t0 = std::chrono::steady_clock::now();
    dblpau(t);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 5L << (t - 1)) << t;
  }
}

// The whole-job lock of a checkpoint file, against holders of every kind.
// A holder can end between the refused lock and the look-up of its
// process: a job that then finds nobody takes the lock and runs, and is
// never refused with nobody named.  A lock whose descriptor is in flight on
// a socket (no process has it) stands for such a holder: released a moment
// after the refusal, it is taken; never released, it is reported held by
// nobody.
TEST_F(WordIO, JoblckTakesALockWhoseHolderHasGone) {
  const std::string f = path("k.chk");
  put(f, "data");
  // Closes this process's descriptors of f: the lock joblck took.
  auto drop = [&] {
    struct stat want;
    ASSERT_EQ(::stat(f.c_str(), &want), 0);
    for (int fd = 3; fd < 1024; ++fd) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) ::close(fd);
    }
  };
  auto lockon = [&](int Fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::fcntl(Fd, F_OFD_SETLK, &l) == 0;
  };
  enum Holder { None, Child, InFlightReleased, InFlightKept };
  const struct {
    const char* what;
    Holder holder;
    int result;
    bool named;  // Owner is the holder's process
  } cases[] = {
      {"nobody", None, 0, false},
      {"a live process", Child, 1, true},
      {"a holder gone after the refusal", InFlightReleased, 0, false},
      {"a holder that no look-up names", InFlightKept, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pid_t child = 0;
    int sv[2] = {-1, -1}, go[2] = {-1, -1};
    std::thread release;
    if (c.holder == Child) {
      ASSERT_EQ(::pipe(go), 0);
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        const int fd = ::open(f.c_str(), O_RDWR);
        const char ok = fd >= 0 && lockon(fd) ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        char x;
        (void)!::read(go[0], &x, 1);
        ::_exit(0);
      }
      ::close(ready[1]);
      char ok = 0;
      ASSERT_EQ(::read(ready[0], &ok, 1), 1);
      ::close(ready[0]);
      ASSERT_EQ(ok, 1);
    } else if (c.holder != None) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, sv), 0);
      const int fd = ::open(f.c_str(), O_RDWR);
      ASSERT_TRUE(lockon(fd));
      char byte = 0, ctl[CMSG_SPACE(sizeof(int))] = {};
      iovec io{&byte, 1};
      msghdr m{};
      m.msg_iov = &io;
      m.msg_iovlen = 1;
      m.msg_control = ctl;
      m.msg_controllen = sizeof ctl;
      cmsghdr* cm = CMSG_FIRSTHDR(&m);
      cm->cmsg_level = SOL_SOCKET;
      cm->cmsg_type = SCM_RIGHTS;
      cm->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(cm), &fd, sizeof fd);
      ASSERT_EQ(::sendmsg(sv[0], &m, 0), 1);
      ::close(fd);
      // Closing the socket drops the descriptor in flight, and its lock.
      if (c.holder == InFlightReleased)
        release = std::thread([&sv] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          ::close(sv[0]);
          ::close(sv[1]);
        });
    }
    long owner = -1;
    EXPECT_EQ(joblck(f.c_str(), owner), c.result);
    EXPECT_EQ(owner, c.named ? child : 0);
    if (release.joinable()) release.join();
    if (c.holder == InFlightKept) {
      ::close(sv[0]);
      ::close(sv[1]);
    }
    if (child > 0) {
      ::close(go[1]);
      ::close(go[0]);
      int st = 0;
      ::waitpid(child, &st, 0);
    }
    drop();
  }
  long owner = -1;
  EXPECT_EQ(joblck(path("none.chk").c_str(), owner), 2);
  EXPECT_EQ(owner, 0);
}

TEST_F(WordIO, TransfersSizesAndExtension) {
  std::string f = path("t.rwf");
  int fd = openwa(f.c_str(), 1);
  std::vector<double> a(1000), b(1000);
  for (int i = 0; i < 1000; ++i) a[i] = i * 0.5;
  EXPECT_EQ(writwa(fd, 10, 1000, a.data()), 8000);
  EXPECT_EQ(ntrsiz(fd), 1010);
  EXPECT_EQ(readwa(fd, 10, 1000, b.data()), 8000);
  EXPECT_EQ(a, b);
  EXPECT_EQ(readwa(fd, 99999, 0, b.data()), 0);  // 0 words: positions only
  EXPECT_GT(ntrbks(fd), 0);

  EXPECT_EQ(NtrTru(fd, 1), 0);
  ASSERT_EQ(ftruncate(fd, 12), 0);
  EXPECT_EQ(ntrsiz(fd), 1);  // a 12-byte file holds one whole word

  EXPECT_EQ(NtrTru(fd, 0), 0);
  struct stat st;
  fstat(fd, &st);
  NtrExt1(fd, 1);  // one word becomes one whole block of zeros
  EXPECT_EQ(size(f), st.st_blksize);
  std::vector<char> blk(st.st_blksize, 1);
  ASSERT_EQ(pread(fd, blk.data(), blk.size(), 0), (ssize_t)blk.size());
  EXPECT_EQ(std::count(blk.begin(), blk.end(), 0), (long)blk.size());
  closwa(fd);
}

TEST_F(WordIO, ShortTransfersStopWithTheirMessages) {
  std::string f = path("s.rwf");
  int fd = openwa(f.c_str(), 1);
  double x[4] = {1, 2, 3, 4};
  writwa(fd, 0, 2, x);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(readwa(fd, 1, 4, x), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Unable to read file " + f + " (8 of 32 bytes at byte 8): the file ends too soon.\n");
  EXPECT_EQ(err, out);
  closwa(fd);

  int full = openwa("/dev/full", 2);
  if (full >= 0) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(writwa(full, 0, 4, x), ErrorEnd);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Unable to write file /dev/full (0 of 32 bytes at byte 0): No space left on device.\n");
    EXPECT_EQ(err, out);
    closwa(full);
  }
}

// A large read lands in memory that was never touched, whole and exact,
// whatever the buffer's offset from a page; into memory that cannot be
// written it still fails with the system's reason, the buffer untouched.
TEST_F(WordIO, LargeReadsIntoFreshOrReadOnlyMemory) {
  const std::string f = path("big.rwf");
  int fd = openwa(f.c_str(), 1);
  const wlen n = 40000;  // 320000 bytes: above the size whose pages are made present first
  std::vector<double> a(n);
  for (wlen i = 0; i < n; ++i) a[i] = 0.25 * i - 7.0;
  ASSERT_EQ(writwa(fd, 3, n, a.data()), n * 8);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), len = (n + 2) * 8 + 2 * page;
  for (const std::size_t lead : {std::size_t{0}, std::size_t{8}, page - 8}) {
    void* m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    auto* b = reinterpret_cast<double*>(static_cast<char*>(m) + lead);
    b[n] = 99.0;  // the word after the read stays as it was
    EXPECT_EQ(readwa(fd, 3, n, b), n * 8);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b)) << "lead " << lead;
    EXPECT_EQ(b[n], 99.0);
    munmap(m, len);
  }
  void* ro = mmap(nullptr, len, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(ro, MAP_FAILED);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(readwa(fd, 3, n, ro), ErrorEnd);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Unable to read file " + f + " (0 of 320000 bytes at byte 24): Bad address.\n");
  const auto* z = static_cast<const double*>(ro);
  EXPECT_TRUE(std::all_of(z, z + n, [](double v) { return v == 0.0; }));
  munmap(ro, len);
  closwa(fd);
}

// Every failure says in one line what failed, on which file and why.
TEST_F(WordIO, FailuresNameTheFileAndTheReason) {
  const std::string f = path("f.rwf"), sub = path("sub"), missing = path("none") + "/x.rwf";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  int fd = openwa(f.c_str(), 1);
  ASSERT_GE(fd, 0);
  int ro = openwa(f.c_str(), 4);
  ASSERT_GE(ro, 0);
  double x[4] = {};
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string line;
  };
  const Case cases[] = {
      {"length of a file open only for reading", [&] { NtrTru(ro, 1); },
       "Unable to set the length of file " + f + " to 8 bytes: it is not a regular file open for writing."},
      {"negative length", [&] { NtrTru(fd, -1); },
       "Unable to set the length of file " + f + " to -1 words: no file has such a length."},
      {"negative position", [&] { readwa(fd, -1, 1, x); },
       "Unable to read file " + f + " at word -1: no file has such a position."},
      {"new file in a missing directory", [&] { openwa(missing.c_str(), 1); },
       "Unable to create file " + missing + ": No such file or directory."},
      {"new file where a directory is", [&] { openwa(sub.c_str(), 1); },
       "Unable to create file " + sub + ": Is a directory."},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(c.fail(), ErrorEnd) << c.what;
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, c.line + "\n") << c.what;
    EXPECT_EQ(err, c.line + "\n") << c.what;
  }
  closwa(ro);
  closwa(fd);

  int full = openwa("/dev/full", 2);
  if (full >= 0) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(NtrExt1(full, 1), ErrorEnd);
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.starts_with("Unable to extend file /dev/full by ")) << out;
    EXPECT_TRUE(out.ends_with(" bytes: No space left on device.\n")) << out;
    closwa(full);
  }
}

// A file another program cut short (truncate) under the writer's open
// descriptor: a write or an extension from past its new end stops, since
// the system would make the words between a hole that reads as zeros; from
// its end or inside it nothing stops.
TEST_F(WordIO, AFileCutShortIsNotWrittenPastItsEnd) {
  const std::string f = path("cut.rwf");
  int fd = openwa(f.c_str(), 1);
  std::vector<double> a(100, 1.5);
  writwa(fd, 0, 100, a.data());
  ASSERT_EQ(::truncate(f.c_str(), 40 * 8 + 4), 0);
  struct Case {
    wlen pos, n;
    const char* verb;
    std::string line;  // "" nothing stops
  };
  const std::string tail = ": the file ends too soon, at byte 324 (it was cut short).\n";
  const Case cases[] = {
      {80, 2, "write", "Unable to write file " + f + " (0 of 16 bytes at byte 640)" + tail},
      {100, 50, "extend", "Unable to extend file " + f + " (0 of 400 bytes at byte 800)" + tail},
      {41, 1, "write", "Unable to write file " + f + " (0 of 8 bytes at byte 328)" + tail},
      {40, 10, "write", ""},  // from inside its last, partial word
      {10, 5, "write", ""},
      {80, 0, "write", ""},  // nothing to write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos) + " " + c.verb);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool stopped = false;
    try {
      ntrend(fd, c.pos, c.n, c.verb);
    } catch (const ErrorEnd&) {
      stopped = true;
    }
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, !c.line.empty());
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(err, c.line);
  }
  EXPECT_EQ(size(f), 324);  // the checks never change the file
  closwa(fd);
  int null = openwa("/dev/null", 2);  // no regular file: no end to check
  if (null >= 0) {
    ntrend(null, 1000, 1, "write");
    closwa(null);
  }
}

TEST_F(WordIO, OffsetsBeyondTwoGigabytes) {
  std::string f = path("big.rwf");
  int fd = openwa(f.c_str(), 1);
  const wlen far = (wlen{3} << 30) / 8 + 5;  // byte offset above 3 GiB, sparse below it
  double x[3] = {1.5, -2.5, 3.25}, y[3] = {};
  writwa(fd, far, 3, x);
  writwa(fd, 7, 1, x);
  EXPECT_EQ(ntrsiz(fd), far + 3);
  readwa(fd, far, 3, y);
  EXPECT_EQ(std::memcmp(x, y, sizeof x), 0);
  readwa(fd, 7, 1, y);
  EXPECT_EQ(y[0], 1.5);
  closwa(fd);
}

}  // namespace
}  // namespace mrv
