#include "util/formats/starck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "util/base/errend.h"
#include "util/formats/sequnit.h"
#include "util/input/cmdline.h"
#include "util/input/fixnam.h"
#include "util/rwf/jobread.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

std::string completed(std::string name, const char* ext) {
  std::size_t base = name.rfind('/');
  base = base == std::string::npos ? 0 : base + 1;
  if (name.find('.', base) == std::string::npos) name += ext;
  return name;
}

// Standard output as it was when stdsep kept it for the formatted file
// (-1: not kept), and the name that led to it (/dev/stdout leads to
// standard error from then on).
int stdfd = -1;
std::string stdname;

// True when NAME leads to the file open on descriptor FD.
bool leadsto(const std::string& name, int fd) {
  struct stat st, out;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && ::fstat(fd, &out) == 0 && st.st_dev == out.st_dev &&
         st.st_ino == out.st_ino;
}

// Sends the program's lines to standard error from now on.
bool tostderr() {
  std::fflush(stdout);
  return ::dup2(2, 1) >= 0;
}

}  // namespace

void stdsep(int K) {
  const std::string name = getcmc(K);
  if (stdfd >= 0 || !leadsto(name, 1)) return;
  std::fflush(stdout);
  const int d = ::fcntl(1, F_DUPFD_CLOEXEC, 0);
  if (d < 0) return;
  if (!tostderr()) {
    ::close(d);
    return;
  }
  stdfd = d;
  stdname = name;
}

std::string starck(int IUnit, int K, std::string_view Default) {
  std::string name = getcmc(K);
  if (name.empty()) name = Default;
  if (name.empty()) mrverr(IUnit > 0 ? "No checkpoint file named." : "No formatted file named.");
  if (IUnit > 0) {
    name = completed(name, ".chk");
    jobread(IUnit, name.c_str());
    return name;
  }
  // A name that leads to the program's standard output (/dev/stdout,
  // /dev/fd/1, or the file or pipe it is) is written there, as it is: the
  // data alone, the program's own lines going to standard error from now
  // on, so that they never mix with the data.
  const int outfd = stdfd >= 0 ? stdfd : 1;
  const bool tostd = stdfd >= 0 ? name == stdname : leadsto(name, 1);
  struct stat st;
  // A character device or a pipe that the name leads to is written as it
  // is (no extension added: /dev/null, /dev/tty); a block device (a disk),
  // with or without the extension, and any other name in the system's
  // device directory are refused, since no file is made there.
  auto inplace = [&] {
    return ::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  };
  auto block = [&] {
    if (::stat(name.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      mrverr("The formatted file " + name + " is a block device: name a file.");
  };
  if (!tostd) block();
  if (!tostd && !inplace()) {
    name = completed(name, ".fchk");
    block();
    if (!inplace() && devnam(name))
      mrverr("The formatted file " + name +
             " would be made in the system's device directory: name a device there, or a file elsewhere.");
  }
  for (int u = 1; u <= MaxUnit; ++u)
    if (jobisopen(u) && samefile(name, jobpath(u)))
      mrverr("The formatted file " + name + " is the checkpoint file " + jobpath(u) + ".");
  if (tostd) {
    if (!seqfd(-IUnit, outfd, name, true) || (outfd == 1 && !tostderr()))
      mrverr("Cannot write file " + name + ": " + std::strerror(errno) + ".");
    return name;
  }
  if (!seqopn(-IUnit, name, true, SeqStatus::Replace))
    mrverr("Cannot open file " + name + ": " + std::strerror(errno) + ".");
  return name;
}

void endck(int IUnit) { jobclose(IUnit, false); }

}  // namespace mrv
