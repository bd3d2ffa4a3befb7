/*
 * Tests the word-addressed file layer, each test in a fresh temporary directory that SetUp makes
 * and TearDown removes. The tests cover open modes and locking, refusal of symbolic links for new
 * files, word transfers and sizes, short-transfer messages, zero extension and offsets above 3
 * GiB. Error ends are caught as ErrorEnd, and the printed lines are captured from stdout and
 * stderr to check the messages.
 */
#include "runtime/sys/wordio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/sys/stop.h"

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
  // Modes 2, 4 and 5 never create a file, so a missing name gives -1. The -4 case shows that a
  // negative mode is taken by its absolute value.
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
  // Mode 3 is not an openwa mode: it throws ErrorEnd instead of returning -1.
  EXPECT_THROW(openwa(f.c_str(), 3), ErrorEnd);
}

TEST_F(WordIO, NewFileNeverFollowsASymbolicLink) {
  std::string target = path("victim"), link = path("link.rwf"), dangling = path("dangling.rwf");
  put(target, "precious data");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink(path("nowhere").c_str(), dangling.c_str()), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(openwa(link.c_str(), 1), ErrorEnd);
  EXPECT_THROW(openwa(dangling.c_str(), 1), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // Each failed open reports fd -1 with the link's own path, through gprterr, which also writes to
  // stdout.
  EXPECT_NE(out.find("fname=" + link + " fd = -1"), std::string::npos);
  EXPECT_NE(out.find("open-new-file"), std::string::npos);
  EXPECT_EQ(size(target), 13);           // not emptied through the link
  EXPECT_EQ(size(path("nowhere")), -1);  // nothing created through the link
}

TEST_F(WordIO, TheExportedFlockDoesNotReleaseTheRealLock) {
  std::string f = path("locked.rwf");
  int fd = openwa(f.c_str(), 1);
  ASSERT_GE(fd, 0);
  // The exported mrv::flock is a no-op returning 0, so the lock taken by mode 1 stays held.
  EXPECT_EQ(mrv::flock(fd, LOCK_UN), 0);
  // BSD locks belong to each open, so this second open in the same process conflicts. Modes 2 and
  // 5 lock without waiting and return -1.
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
  // Mode 1 on an existing file takes the lock before truncating. Here the lock fails, so the file
  // is not emptied and the message is lock-new-file.
  EXPECT_THROW(openwa(f.c_str(), 1), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("lock-new-file"), std::string::npos);
  closwa(fd);
}

TEST_F(WordIO, TransfersSizesAndExtension) {
  std::string f = path("t.rwf");
  int fd = openwa(f.c_str(), 1);
  std::vector<double> a(1000), b(1000);
  for (int i = 0; i < 1000; ++i) a[i] = i * 0.5;
  // 1000 words at word 10 are 8000 bytes, and the file grows to 10 + 1000 = 1010 words, with its
  // first 80 bytes a hole.
  EXPECT_EQ(writwa(fd, 10, 1000, a.data()), 8000);
  EXPECT_EQ(ntrsiz(fd), 1010);
  EXPECT_EQ(readwa(fd, 10, 1000, b.data()), 8000);
  EXPECT_EQ(a, b);
  EXPECT_EQ(readwa(fd, 99999, 0, b.data()), 0);  // 0 words: positions only
  EXPECT_GT(ntrbks(fd), 0);

  EXPECT_EQ(NtrTru(fd, 1), 0);
  ASSERT_EQ(ftruncate(fd, 12), 0);
  // ntrsiz divides the byte size by 8 and drops the rest: 12 / 8 = 1.
  EXPECT_EQ(ntrsiz(fd), 1);  // a 12-byte file holds one whole word

  EXPECT_EQ(NtrTru(fd, 0), 0);
  struct stat st;
  fstat(fd, &st);
  // NtrExt1 rounds 8 bytes up to whole blocks: with blksize 4096, (8 + 4095) / 4096 * 4096 = 4096
  // zero bytes are appended to the empty file.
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
  // Only 2 words (16 bytes) exist. Reading 4 words from word 1 wants 32 bytes from byte 8 and gets
  // 8; the next pread returns 0, which transfer reports as EIO after the "Read 8 instead of 32"
  // line.
  EXPECT_THROW(readwa(fd, 1, 4, x), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Erroneous read. Read 8 instead of 32."), std::string::npos);
  EXPECT_NE(out.find("fd = "), std::string::npos);
  EXPECT_NE(err.find("readwa-readm: "), std::string::npos);
  closwa(fd);

  // /dev/full fails every write with ENOSPC. The check is skipped where it cannot be opened and
  // locked.
  int full = openwa("/dev/full", 2);
  if (full >= 0) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(writwa(full, 0, 4, x), ErrorEnd);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Erroneous write. write 0 instead of 32."), std::string::npos);
    EXPECT_NE(err.find("writwa: No space left on device"), std::string::npos);
    closwa(full);
  }
}

TEST_F(WordIO, OffsetsBeyondTwoGigabytes) {
  std::string f = path("big.rwf");
  int fd = openwa(f.c_str(), 1);
  // (3 << 30) / 8 + 5 = 402653189 words, a byte offset of 3221225512, which is beyond a 32-bit
  // signed offset.
  const wlen far = (wlen{3} << 30) / 8 + 5;  // byte offset above 3 GiB, sparse below it
  double x[3] = {1.5, -2.5, 3.25}, y[3] = {};
  writwa(fd, far, 3, x);
  writwa(fd, 7, 1, x);
  // The size follows the highest write, far + 3 words. The write at word 7 lands in the hole and
  // does not change it.
  EXPECT_EQ(ntrsiz(fd), far + 3);
  readwa(fd, far, 3, y);
  EXPECT_EQ(std::memcmp(x, y, sizeof x), 0);
  readwa(fd, 7, 1, y);
  EXPECT_EQ(y[0], 1.5);
  closwa(fd);
}

}  // namespace
}  // namespace mrv
