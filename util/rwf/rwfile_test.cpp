#include "util/rwf/rwfile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sys/stop.h"
#include "sys/wordio.h"
#include "testing/errcapt.h"

namespace mrv {
namespace {

double pattern(int file, wlen i) { return file * 1.0e7 + static_cast<double>(i); }

std::vector<double> filled(int file, wlen n, wlen from = 0) {
  std::vector<double> v(n);
  for (wlen i = 0; i < n; ++i) v[i] = pattern(file, from + i);
  return v;
}

// Every test works in its own directory with no job file open at the start.
class RWFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mrv-rwfile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    rwf = dir + "/job.rwf";
    chk = dir + "/job.chk";
  }
  void TearDown() override {
    jobcloseall();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  static std::vector<double> read(int file, wlen n, wlen pos = 0) {
    std::vector<double> v(n);
    fileio(2, -file, n, v.data(), pos);
    return v;
  }
  static void write(int file, const std::vector<double>& v, wlen pos = 0) {
    fileio(1, -file, static_cast<wlen>(v.size()), const_cast<double*>(v.data()), pos);
  }
  // Closes and reopens the read-write file, as the next link process does.
  void reopen() {
    jobclose(UnitRWF, false);
    jobopen(UnitRWF, rwf.c_str(), JobOpen::Old);
  }
  std::string dir, rwf, chk;
};

TEST_F(RWFile, RecordsOfEverySizeClassSurviveReopening) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  const wlen sizes[] = {0, 1, 2, 511, 512, 513, 4096, 100000, 3000001};
  int f = 100;
  for (wlen n : sizes) {
    conddf(f, n);
    if (n) write(f, filled(f, n));
    ++f;
  }
  reopen();
  f = 100;
  for (wlen n : sizes) {
    EXPECT_EQ(itqry(f), n) << "file " << f;
    if (n) {
      EXPECT_EQ(read(f, n), filled(f, n)) << "file " << f;
    }
    ++f;
  }
  EXPECT_EQ(itqry(99), 0);
  EXPECT_EQ(itqry(0), 0);
}

TEST_F(RWFile, SequentialTransfersKeepSeparateReadAndWritePositions) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  auto v = filled(7, 30);
  wlen ten = 10, zero = 0;
  fileio(1, -7, zero, nullptr, 0);      // position the write at the start
  fileio(1, 7, ten, v.data(), 0);       // words 0-9
  fileio(1, 7, ten, v.data() + 10, 0);  // continues: 10-19
  fileio(1, 7, ten, v.data() + 20, 0);  // 20-29 (the file grows)
  EXPECT_EQ(itqry(7), 30);
  std::vector<double> r(10);
  fileio(2, -7, ten, r.data(), 5);  // read from word 5: the write position is untouched
  EXPECT_EQ(r, std::vector<double>(v.begin() + 5, v.begin() + 15));
  fileio(2, 7, ten, r.data(), 0);  // continues at 15
  EXPECT_EQ(r, std::vector<double>(v.begin() + 15, v.begin() + 25));
  fileio(2, 7, wlen{3}, r.data(), -8);  // continues 8 words back: 17
  EXPECT_EQ(r[0], v[17]);
  wlen one = 1;
  double x = -1;
  fileio(1, 7, one, &x, 0);  // the write continues at 30
  EXPECT_EQ(itqry(7), 31);
  fileio(2, -7, zero, nullptr, 29);  // a read of 0 words positions only
  fileio(2, 7, wlen{2}, r.data(), 0);
  EXPECT_EQ(r[0], v[29]);
  EXPECT_EQ(r[1], -1.0);
}

TEST_F(RWFile, ErrorsEndTheLinkWithAMessage) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  std::vector<double> r(4);
  testing::internal::CaptureStdout();
  EXPECT_THROW(fileio(2, -5, wlen{4}, r.data(), 0), ErrorEnd);  // no such file
  write(5, filled(5, 3));
  EXPECT_THROW(fileio(2, -5, wlen{4}, r.data(), 0), ErrorEnd);                   // past its end
  EXPECT_THROW(fileio(9, -5, wlen{4}, r.data(), 0), ErrorEnd);                   // no such operation
  EXPECT_THROW(fileio(2, -filnum(5, UnitChk), wlen{1}, r.data(), 0), ErrorEnd);  // unit not open
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" fileio: file 5 does not exist"), std::string::npos);
  EXPECT_NE(out.find("goes past its end (3 words)"), std::string::npos);
  EXPECT_NE(out.find("no job file is open on unit 2"), std::string::npos);
  EXPECT_THROW(jobopen(UnitRWF, rwf.c_str(), JobOpen::Old), ErrorEnd);  // already open
}

TEST_F(RWFile, GrowingShrinkingDeletingAndReusingSpace) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  write(1, filled(1, 1000));
  write(2, filled(2, 1000));
  write(3, filled(3, 1000));
  wlen more = 5000;
  fileio(20, 1, more, nullptr, 0);  // file 1 is not last: it moves
  EXPECT_EQ(itqry(1), 6000);
  EXPECT_EQ(read(1, 1000), filled(1, 1000));
  EXPECT_EQ(read(1, 5000, 1000), std::vector<double>(5000, 0.0));
  conddf(2, 10);  // shrink; the cut words read as zeros when it grows again
  conddf(2, 1000);
  auto r = read(2, 1000);
  EXPECT_EQ(std::vector<double>(r.begin(), r.begin() + 10), filled(2, 10));
  EXPECT_EQ(std::vector<double>(r.begin() + 10, r.end()), std::vector<double>(990, 0.0));
  fileio(5, 3, 0, nullptr, 0);
  fileio(5, 3, 0, nullptr, 0);  // deleting a missing file is harmless
  EXPECT_EQ(itqry(3), 0);
  conddf(4, 700);  // reuses freed space, which must read as zeros
  EXPECT_EQ(read(4, 700), std::vector<double>(700, 0.0));
  wlen room = 7;
  fileio(19, 4, room, nullptr, 0);
  EXPECT_EQ(room, -1);
  wlen blk = 0;
  fileio(22, 1, blk, nullptr, 0);
  EXPECT_GT(blk, 0);
  reopen();
  EXPECT_EQ(read(1, 1000), filled(1, 1000));
  EXPECT_EQ(itqry(2), 1000);
  EXPECT_EQ(itqry(3), 0);
  EXPECT_EQ(itqry(4), 700);
}

TEST_F(RWFile, ManyFilesAndHighNumbers) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  for (int f = 1; f <= 600; ++f) xwrite(f * 17, filled(f, 3).data(), 3);
  xwrite(UnitStride - 1, filled(9, 2).data(), 2);
  reopen();
  for (int f = 1; f <= 600; ++f) ASSERT_EQ(read(f * 17, 3), filled(f, 3)) << f;
  EXPECT_EQ(read(UnitStride - 1, 2), filled(9, 2));
  wlen n, nfree, wused, wint, wend;
  int hi;
  ASSERT_EQ(fistat(UnitRWF, n, nfree, wused, wint, wend, hi), 1);
  EXPECT_EQ(n, 601);
  EXPECT_EQ(wused, 1802);
  EXPECT_EQ(hi, UnitStride - 1);
  EXPECT_EQ(fistat(UnitChk, n, nfree, wused, wint, wend, hi), 0);
}

TEST_F(RWFile, XwriteLeavesTheExactLength) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  xwrite(996, filled(996, 50).data(), 50);
  xwrite(996, filled(1, 20).data(), 20);
  EXPECT_EQ(itqry(996), 20);
  std::vector<double> r(20);
  xread(996, r.data(), 20);
  EXPECT_EQ(r, filled(1, 20));
}

TEST_F(RWFile, FilnumAddressesTheOtherJobFiles) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  jobopen(UnitChk, chk.c_str(), JobOpen::Any);
  EXPECT_EQ(filnum(635, 1), 635);
  EXPECT_EQ(filnum(635, 0), 635);
  int k = filnum(635, UnitChk);
  EXPECT_EQ(k, 2 * UnitStride + 635);
  xwrite(k, filled(2, 40).data(), 40);
  xwrite(635, filled(1, 10).data(), 10);
  EXPECT_EQ(itqry(k), 40);
  EXPECT_EQ(itqry(635), 10);
  cpyfil(k, 635, nullptr, 0);  // the checkpoint's record onto the read-write file
  EXPECT_EQ(read(635, 40), filled(2, 40));
  jobclose(UnitChk, false);
  jobopen(UnitChk, chk.c_str(), JobOpen::Any);  // the checkpoint file is kept
  EXPECT_EQ(read(k, 40), filled(2, 40));
  jobclose(UnitChk, true);
  struct stat st;
  EXPECT_NE(::stat(chk.c_str(), &st), 0);
  EXPECT_GT(joblen(UnitRWF), 0);
  EXPECT_EQ(joblen(UnitChk), 0);
}

TEST_F(RWFile, JobFileOpeningRules) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(jobopen(UnitRWF, rwf.c_str(), JobOpen::Old), ErrorEnd);  // missing
  std::string junk = dir + "/junk";
  FILE* f = std::fopen(junk.c_str(), "w");
  std::fputs(std::string(9000, 'x').c_str(), f);
  std::fclose(f);
  EXPECT_THROW(jobopen(UnitRWF, junk.c_str(), JobOpen::Old), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("is not a job file"), std::string::npos);
  EXPECT_FALSE(jobisopen(UnitRWF));

  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  xwrite(1, filled(1, 1).data(), 1);
  pid_t pid = fork();
  if (pid == 0) {  // another process cannot open a job file in use
    int status = 3;
    try {
      jobopen(UnitRWF, rwf.c_str(), JobOpen::Old);
      status = 0;
    } catch (const ErrorEnd&) {
      status = 7;
    }
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  testing::internal::CaptureStdout();
  waitpid(pid, &status, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(WEXITSTATUS(status), 7);
  jobclose(UnitRWF, false);
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);  // New empties it
  EXPECT_EQ(itqry(1), 0);
}

// A job file is known by its header, whoever made it and whether it is
// open or not; nothing else is taken for one, and a pipe is not waited on.
TEST_F(RWFile, IsjobfKnowsAJobFileByItsHeader) {
  jobopen(UnitChk, chk.c_str(), JobOpen::New);
  xwrite(filnum(1, UnitChk), filled(1, 4).data(), 4);
  EXPECT_TRUE(isjobf(chk.c_str()));  // open
  jobclose(UnitChk, false);
  const struct {
    const char* name;
    std::string text;  // "" makes a directory; "|" a named pipe
    bool job;
  } cases[] = {
      {"job.chk", "", true},  // the checkpoint above, closed
      {"header", std::string("MRVRWF01") + std::string(4088, '\0'), true},
      {"short", "MRVRWF0", false},
      {"text", " Entering Morvane System, Link 0=morvane\n", false},
      {"empty", "-", false},
      {"dir", "", false},
      {"pipe", "|", false},
      {"missing", "none", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = dir + "/" + c.name;
    if (c.text == "|")
      ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    else if (c.text == "-")
      std::ofstream{p};
    else if (c.text.empty() && !c.job)
      std::filesystem::create_directory(p);
    else if (!c.text.empty() && c.text != "none")
      std::ofstream(p, std::ios::binary) << c.text;
    EXPECT_EQ(isjobf(p.c_str()), c.job);
  }
}

// What a name leads to, to the byte: the kind of file, the target of a
// symbolic link, the contents of a regular file ("" when there is nothing).
std::string state(const std::string& Path) {
  struct stat st;
  if (::lstat(Path.c_str(), &st) != 0) return "";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(Path).string();
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "directory" : "pipe";
  std::ifstream f(Path, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return "file " + o.str();
}

// A job empties or deletes only the job files it made (its process, the
// links it execs into).  Any other file a name leads to is refused, or
// opened and closed again, and stays as it was to the byte: a job file of
// another process, a text file, a symbolic link, a pipe (never waited on),
// a directory.
TEST_F(RWFile, OnlyTheFilesAJobMadeAreEmptiedOrDeleted) {
  const std::string other = dir + "/other.chk", text = dir + "/job.com", link = dir + "/link.chk",
                    fifo = dir + "/fifo.chk", sub = dir + "/sub.chk", tiny = dir + "/tiny.chk";
  const pid_t pid = fork();
  if (pid == 0) {  // another process makes a job file
    try {
      jobopen(UnitChk, other.c_str(), JobOpen::New);
      xwrite(filnum(5, UnitChk), filled(5, 10).data(), 10);
      jobclose(UnitChk, false);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_EQ(status, 0);
  std::ofstream(text) << "# HF/STO-3G Checkpoint=job.com\n\nTitle\n\n0 1\nH\n\n";
  std::ofstream(tiny) << "Tiny\n";
  ASSERT_EQ(::symlink("job.com", link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::string path;
    JobOpen how;
    std::string msg;  // "": it opens (and is closed with Delete)
  } cases[] = {
      {"a job file of another process, made anew", other, JobOpen::New,
       "already exists and was not made by this job: it is left as it is."},
      {"a job file of another process", other, JobOpen::Old, ""},
      {"a job file of another process, opened or made", other, JobOpen::Any, ""},
      {"a text file", text, JobOpen::Any, "The file " + text + " is not a job file of this suite."},
      {"a text file, made anew", text, JobOpen::New, "already exists"},
      {"a few bytes of text (less than a word)", tiny, JobOpen::Any, "is not a job file of this suite."},
      {"a symbolic link to a text file", link, JobOpen::Any, "is not a job file of this suite."},
      {"a symbolic link, made anew", link, JobOpen::New, "is a symbolic link"},
      {"a pipe", fifo, JobOpen::Any, "is not a job file of this suite (not a regular file)."},
      {"a pipe, made anew", fifo, JobOpen::New, "(not a regular file)."},
      {"a directory", sub, JobOpen::Old, "(not a regular file)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = state(c.path), target = state(text);
    testing::internal::CaptureStdout();
    bool opened = false;
    try {
      jobopen(UnitChk, c.path.c_str(), c.how);
      opened = true;
      EXPECT_EQ(itqry(filnum(5, UnitChk)), 10);
      jobclose(UnitChk, true);
    } catch (const ErrorEnd&) {
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, c.msg.empty()) << out;
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    EXPECT_FALSE(jobisopen(UnitChk));
    EXPECT_EQ(state(c.path), before);
    EXPECT_EQ(state(text), target);
  }

  // A job file this process made goes when asked, but not a file that its
  // name has come to lead to since.
  const std::string mine = dir + "/mine.chk";
  jobopen(UnitChk, mine.c_str(), JobOpen::New);
  jobclose(UnitChk, true);
  EXPECT_EQ(state(mine), "");
  jobopen(UnitChk, mine.c_str(), JobOpen::Any);
  ASSERT_EQ(::rename(mine.c_str(), (mine + ".moved").c_str()), 0);
  std::ofstream(mine) << "a user's file\n";
  jobclose(UnitChk, true);
  EXPECT_EQ(state(mine), "file a user's file\n");
  EXPECT_NE(state(mine + ".moved"), "");
}

TEST_F(RWFile, AFileMadeButNotMadeAJobFileDoesNotStay) {
  // A file-size limit below the header: the new file cannot become a job
  // file, and what was made goes again.  In a child, which keeps the limit.
  const pid_t pid = fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      100, 100
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    int code = 4;
    testing::internal::CaptureStdout();
    try {
      jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
      code = 3;
    } catch (const ErrorEnd&) {
      code = ::access(rwf.c_str(), F_OK) == 0 ? 2 : 0;
    }
    testing::internal::GetCapturedStdout();
    _exit(code);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the half-made file stayed; 3: it opened";
}

TEST_F(RWFile, OffsetsBeyondTwoGigabytesInASparseFile) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  const wlen big = (wlen{3} << 30) / 8;  // 3 GiB of words, never written
  conddf(11, big);
  auto tail = filled(11, 100, big - 100);
  write(11, tail, big - 100);
  write(12, filled(12, 10));  // lies after the 3 GiB
  reopen();
  EXPECT_EQ(itqry(11), big);
  EXPECT_EQ(read(11, 100, big - 100), tail);
  EXPECT_EQ(read(11, 4, 1000), std::vector<double>(4, 0.0));
  EXPECT_EQ(read(12, 10), filled(12, 10));
  struct stat st;
  ASSERT_EQ(::stat(rwf.c_str(), &st), 0);
  EXPECT_GT(st.st_size, (off_t{3} << 30));
  EXPECT_LT(st.st_blocks * 512, off_t{64} << 20);  // still sparse
}

TEST_F(RWFile, SubFilesWindowsAndSecondNames) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  const wlen hdr = intowp(10), nv = 6, nr = 3;
  conddf(635, hdr + (2 * nv + 1) * nr);
  // Position 635 after its header, then lay out three sub-files in a row.
  fileio(1, -635, 0, nullptr, hdr);
  fileio(2, -635, 0, nullptr, hdr);
  defsf(635, -2993, 0, nv * nr);
  defsf(635, -2975, 0, nv * nr);
  defsf(635, -2990, 0, nr);
  EXPECT_EQ(itqry(2993), nv * nr);
  EXPECT_EQ(itqry(2990), nr);
  inibuc(2990, nr, 0.0, nullptr, 0);
  write(2975, filled(2975, nv * nr));
  write(2990, filled(2990, nr));
  EXPECT_EQ(read(635, nv * nr, hdr + nv * nr), filled(2975, nv * nr));
  EXPECT_EQ(read(635, nr, hdr + 2 * nv * nr), filled(2990, nr));
  // The same layout from a negative parent number and an explicit offset.
  defsf(-635, -2993, hdr, nv * nr);
  write(2993, filled(2993, nv * nr));
  EXPECT_EQ(read(635, nv * nr, hdr), filled(2993, nv * nr));
  testing::internal::CaptureStdout();
  EXPECT_THROW(write(2990, filled(1, nr + 1)), ErrorEnd);  // a sub-file cannot grow
  testing::internal::GetCapturedStdout();
  wlen room = 5;
  fileio(19, 2990, room, nullptr, 0);
  EXPECT_EQ(room, 0);

  // Windows from igetsf, released with freerw.
  int f = igetrw(100, 0);
  EXPECT_GE(f, ScratchBase);
  EXPECT_EQ(igetsf(f, 100, 0), f);
  int w = igetsf(f, 20, 30);
  EXPECT_NE(w, f);
  write(w, filled(w, 20));
  EXPECT_EQ(read(f, 20, 30), filled(w, 20));
  freerw(w);
  EXPECT_EQ(itqry(w), 0);
  EXPECT_EQ(itqry(f), 100);
  inibuc(f, 50, 2.5, nullptr, 0);
  EXPECT_EQ(read(f, 50), std::vector<double>(50, 2.5));
  EXPECT_EQ(itqry(f), 50);
  freerw(f);
  EXPECT_EQ(itqry(f), 0);
  freerw(0);
  freerw(635);  // a fixed record is not a scratch file: left alone
  EXPECT_GT(itqry(635), 0);

  // Operation 4: a second, independently positioned name of a file.
  write(1109, filled(1109, 40));
  int4 list[2] = {-1109, 1110};
  fileio(4, 2, wlen{40}, list, 0);
  std::vector<double> a(10), b(10);
  fileio(2, -1109, wlen{10}, a.data(), 0);
  fileio(2, -1110, wlen{10}, b.data(), 20);
  fileio(2, 1109, wlen{10}, a.data(), 0);
  fileio(2, 1110, wlen{10}, b.data(), 0);
  EXPECT_EQ(a, filled(1109, 10, 10));
  EXPECT_EQ(b, filled(1109, 10, 30));
  write(1109, filled(1, 10), 40);  // the second name follows the file's length
  EXPECT_EQ(itqry(1110), 50);
}

// Where a file's words lie in the job file: a child forked before the file
// was defined writes into it there, and the file reads them back with its
// place and length kept, the file beside it untouched; a word past a
// file's end, or a file that does not exist, ends the link.
TEST_F(RWFile, WordsWrittenWhereFileatSaysTheyLie) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  write(1201, filled(1201, 300));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    long at[2];
    const bool got = ::read(fds[0], at, sizeof at) == static_cast<ssize_t>(sizeof at);
    const std::vector<double> v = filled(1202, 90, 10);
    ::_exit(got && writwa(static_cast<int>(at[0]), at[1] + 10, 90, v.data()) == 720 ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  conddf(1202, 100);
  wlen word = -1;
  const long at[2] = {fileat(1202, 0, word), 0};
  const long msg[2] = {at[0], word};
  ASSERT_EQ(::write(fds[1], msg, sizeof msg), static_cast<ssize_t>(sizeof msg));
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  EXPECT_EQ(itqry(1202), 100);
  EXPECT_EQ(read(1202, 90, 10), filled(1202, 90, 10));
  EXPECT_EQ(read(1202, 10), std::vector<double>(10, 0.0));
  EXPECT_EQ(read(1201, 300), filled(1201, 300));
  wlen w2 = 0;
  EXPECT_EQ(fileat(1202, 100, w2), at[0]);
  EXPECT_EQ(w2, word + 100);
  testing::internal::CaptureStdout();
  EXPECT_THROW(fileat(1202, 101, w2), ErrorEnd);
  EXPECT_THROW(fileat(1203, 0, w2), ErrorEnd);
  testing::internal::GetCapturedStdout();
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(RWFile, ScratchNumbersAreFreshAndReadAsZeros) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  xwrite(ScratchBase, filled(1, 4).data(), 4);  // a leftover with a scratch number
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(igetrw(-(i + 1) * 100, 0));  // negative: |Len|
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NE(got[i], ScratchBase);
    EXPECT_EQ(itqry(got[i]), static_cast<wlen>((i + 1) * 100));
    EXPECT_EQ(read(got[i], 3), std::vector<double>(3, 0.0));
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(got[i], got[j]);
  }
  for (int g : got) freerw(g);
  int z = igetrz(10, 0);
  EXPECT_EQ(read(z, 10), std::vector<double>(10, 0.0));
}

// A scratch file in memory behaves as one on the job file for the
// operations it takes, and never touches the job file.
TEST_F(RWFile, ScratchFilesInMemory) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  const int disk = igetrw(10, 0);
  const wlen before = joblen(UnitRWF);
  const int m = igetmw(-5);  // negative: |Len|
  EXPECT_GE(m, ScratchBase);
  EXPECT_NE(m, disk);
  EXPECT_EQ(itqry(m), 5);
  EXPECT_EQ(read(m, 5), std::vector<double>(5, 0.0));
  write(m, filled(m, 4), 8);  // a write past the end lengthens it, the gap zeros
  EXPECT_EQ(itqry(m), 12);
  EXPECT_EQ(read(m, 12), [&] {
    std::vector<double> v(8, 0.0);
    for (double x : filled(m, 4)) v.push_back(x);
    return v;
  }());
  // Sequential transfers keep their own positions.
  std::vector<double> a(2), b(2);
  fileio(2, -m, 0, nullptr, 8);
  fileio(2, m, wlen{2}, a.data(), 0);
  fileio(2, m, wlen{2}, b.data(), 0);
  EXPECT_EQ(a, filled(m, 2));
  EXPECT_EQ(b, filled(m, 2, 2));
  // Cut words read as zeros when the file grows again (conddf, op 20).
  conddf(m, 9);
  fileio(20, m, wlen{3}, nullptr, 0);
  EXPECT_EQ(read(m, 4, 8), (std::vector<double>{pattern(m, 0), 0.0, 0.0, 0.0}));
  wlen room = 0;
  fileio(19, m, room, nullptr, 0);
  EXPECT_EQ(room, -1);
  xwrite(m, filled(7, 3).data(), 3);
  EXPECT_EQ(itqry(m), 3);
  trsfr(3, m, disk, nullptr, 0);
  EXPECT_EQ(read(disk, 3), filled(7, 3));
  testing::internal::CaptureStdout();
  EXPECT_THROW(read(m, 4), ErrorEnd);  // past the end
  EXPECT_THROW(igetsf(m, 2, 0), ErrorEnd);
  EXPECT_THROW(cpyfil(m, 40, nullptr, 0), ErrorEnd);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(joblen(UnitRWF), before);
  int gone = 0;
  {
    ScrFile s(4, InMemory{});
    gone = s.num();
    EXPECT_NE(gone, m);
    EXPECT_EQ(itqry(gone), 4);
  }
  EXPECT_EQ(itqry(gone), 0);
  freerw(m);
  EXPECT_EQ(itqry(m), 0);
  EXPECT_EQ(joblen(UnitRWF), before);
}

TEST_F(RWFile, CopiesBetweenFiles) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  write(31, filled(31, 1000));
  double work[7];
  trsfr(1000, 31, 32, work, 7);  // a small borrowed buffer: many passes
  EXPECT_EQ(read(32, 1000), filled(31, 1000));
  // Without a borrowed buffer the layer's own serves, sized to the copy: a
  // small copy, then larger ones and fills that need it grown, each exact
  // (its words are never cleared, so a stale piece would show here).
  trsfr(10, 31, 34, nullptr, 0);
  EXPECT_EQ(read(34, 10), filled(31, 10));
  write(35, filled(35, 3000));
  trsfr(3000, 35, 36, nullptr, 0);
  EXPECT_EQ(read(36, 3000), filled(35, 3000));
  inibuc(37, 2000, -1.5, nullptr, 0);
  EXPECT_EQ(read(37, 2000), std::vector<double>(2000, -1.5));
  trsfr(1000, 31, 36, nullptr, 0);
  EXPECT_EQ(read(36, 1000), filled(31, 1000));
  EXPECT_EQ(read(36, 2000, 1000), filled(35, 2000, 1000));
  fileio(2, -31, 0, nullptr, 100);
  fileio(1, -33, 0, nullptr, 5);
  fcopy(31, 33, 50, nullptr, 0);
  EXPECT_EQ(read(33, 50, 5), filled(31, 50, 100));
  EXPECT_EQ(read(33, 5), std::vector<double>(5, 0.0));
}

// cpyfil without a buffer has the system copy the record from file to file;
// with a lent buffer it copies through it.  Both give the same record, the
// same length and the same positions after, from the checkpoint file to the
// read-write file and back and within one file, onto a record that is
// absent, shorter or longer, and for records of a few words to several
// pages (the checkpoint's copies of a reaction path's records are MB).
TEST_F(RWFile, CpyfilCopiesInTheSystemAsThroughABuffer) {
  jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
  jobopen(UnitChk, chk.c_str(), JobOpen::Any);
  struct Case {
    int from_unit, to_unit;
    wlen len, before;  // the source's length, the target's before (-1 absent)
  };
  const Case cases[] = {
      {UnitChk, UnitRWF, 3, -1},      {UnitChk, UnitRWF, 700000, 5},  {UnitRWF, UnitChk, 700000, 900000},
      {UnitRWF, UnitRWF, 513, -1},    {UnitRWF, UnitRWF, 4096, 8192}, {UnitChk, UnitChk, 1, 1},
      {UnitRWF, UnitChk, 1500000, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    const int src = filnum(700 + n, c.from_unit);
    write(src, filled(src, c.len));
    double work[5] = {};
    std::vector<double> got[2];
    wlen end[2];
    for (int lent = 0; lent < 2; ++lent) {
      const int dst = filnum(800 + 2 * n + lent, c.to_unit);
      if (c.before >= 0) write(dst, filled(9, c.before));
      cpyfil(src, dst, lent ? work : nullptr, lent ? 5 : 0);
      got[lent] = read(dst, itqry(dst));
      // The write position is at the end: a sequential write lengthens the
      // record by its words.
      fileio(1, dst, wlen{1}, work, 0);
      end[lent] = itqry(dst);
    }
    EXPECT_EQ(got[0], filled(src, c.len));
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(end[0], c.len + 1);
    EXPECT_EQ(end[0], end[1]);
    ++n;
  }
  jobclose(UnitChk, false);
  jobopen(UnitChk, chk.c_str(), JobOpen::Any);  // what the system copied is on the file
  EXPECT_EQ(read(filnum(800, UnitRWF), 3), filled(filnum(700, UnitChk), 3));
  EXPECT_EQ(read(filnum(812, UnitChk), 1500000), filled(filnum(706, UnitRWF), 1500000));
}

// A job file that another program cuts short (truncate) while a link holds
// it open: nothing the link does afterwards makes the file grow back over
// the cut with a hole, whose words would read as zeros in place of the
// records that lay there; it stops with the file layer's message.  Words
// that were never written (a record defined and read before any write)
// still read as zeros.
TEST_F(RWFile, AFileCutShortIsRefusedNeverReadAsZeros) {
  constexpr wlen n = 3000;
  struct Case {
    const char* what;
    std::function<void()> act;
    bool stops;
  };
  double work[8] = {};
  const Case cases[] = {
      {"a write into a record past the cut", [&] { write(3, filled(3, 10)); }, true},
      {"a write into the cut part of a record", [&] { write(2, filled(2, 10), 2000); }, true},
      {"a new record", [&] { conddf(5, 100); }, true},
      {"a record that grows", [&] { fileio(20, 4, wlen{5000}, nullptr, 0); }, true},
      {"a copy into a record past the cut", [&] { cpyfil(1, 3, nullptr, 0); }, true},
      {"a record filled with a value", [&] { inibuc(3, n, 2.0, work, 8); }, true},
      {"a read of the cut part", [&] { read(2, n); }, true},
      {"a write before the cut", [&] { write(1, filled(7, 10)); }, false},
      {"a read before the cut", [&] { EXPECT_EQ(read(1, 10, 20), filled(1, 10, 20)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
    for (int f = 1; f <= 3; ++f) write(f, filled(f, n));
    conddf(4, 2000);  // defined, never written: it reads as zeros
    EXPECT_EQ(read(4, 2000), std::vector<double>(2000, 0.0));
    const wlen first = 2 * 512, cut = first + 4 * 1024 + 500;  // inside file 2
    ASSERT_EQ(::truncate(rwf.c_str(), cut * 8), 0);
    if (c.stops) {
      const std::string out = errcapt(c.act);
      EXPECT_NE(out.find("the file ends too soon"), std::string::npos) << out;
      EXPECT_NE(out.find(rwf), std::string::npos) << out;
    } else {
      c.act();
    }
    struct stat st;
    ASSERT_EQ(::stat(rwf.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, cut * 8) << "the file grew back over its cut";
    jobclose(UnitRWF, true);
  }
}

// A writer killed in the middle of its work leaves every record it wrote
// before intact and the job file readable.
TEST_F(RWFile, KilledWriterLeavesEarlierRecordsIntact) {
  const int nrec = 150;
  auto size_of = [](int f) -> wlen { return 1 + (f * 7919) % 20000; };
  for (int round = 0; round < 4; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      try {
        jobopen(UnitRWF, rwf.c_str(), JobOpen::New);
        for (int f = 1; f <= nrec; ++f) xwrite(f, filled(f, size_of(f)).data(), size_of(f));
        for (int f = 7; f <= nrec; f += 7) fileio(5, f, 0, nullptr, 0);
        char c = 'r';
        if (::write(pipefd[1], &c, 1) != 1) _exit(2);
        std::vector<double> big = filled(9000, 4 << 20);  // 32 MiB
        for (int k = 0;; ++k) {                           // records move, grow, shrink and come and go
          xwrite(9000 + k % 3, big.data(), static_cast<wlen>(big.size()) - k % 5);
          int s = igetrw(1000 + k, 0);
          conddf(s, 50000);
          fileio(20, 9000 + (k + 1) % 3, wlen{4096}, nullptr, 0);
          if (k % 2) freerw(s);
          conddf(9000 + (k + 2) % 3, 100);
        }
      } catch (...) {
        _exit(3);
      }
    }
    close(pipefd[1]);
    char c = 0;
    ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
    close(pipefd[0]);
    usleep(20000 + 45000 * round);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

    jobopen(UnitRWF, rwf.c_str(), JobOpen::Old);
    for (int f = 1; f <= nrec; ++f) {
      if (f % 7 == 0) {
        EXPECT_EQ(itqry(f), 0);
        continue;
      }
      ASSERT_EQ(itqry(f), size_of(f)) << "round " << round << " file " << f;
      ASSERT_EQ(read(f, size_of(f)), filled(f, size_of(f))) << "round " << round << " file " << f;
    }
    xwrite(nrec + 1, filled(1, 10).data(), 10);  // and it takes new records
    EXPECT_EQ(read(nrec + 1, 10), filled(1, 10));
    jobclose(UnitRWF, false);
    ::unlink(rwf.c_str());  // the next writer makes its own
  }
}

}  // namespace
}  // namespace mrv
