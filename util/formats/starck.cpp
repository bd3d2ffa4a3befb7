#include "util/formats/starck.h"

#include <sys/stat.h>

#include <cerrno>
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

}  // namespace

std::string starck(int IUnit, int K, std::string_view Default) {
  std::string name = getcmc(K);
  if (name.empty()) name = Default;
  if (name.empty()) mrverr(IUnit > 0 ? "No checkpoint file named." : "No formatted file named.");
  if (IUnit > 0) {
    name = completed(name, ".chk");
    jobread(IUnit, name.c_str());
    return name;
  }
  // A character device or a pipe that the name leads to is written as it
  // is (no extension added: /dev/null, /dev/stdout); a block device (a
  // disk) and any other name in the system's device directory are refused,
  // since no file is made there.
  struct stat st;
  auto inplace = [&] {
    return ::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  };
  if (!inplace()) {
    name = completed(name, ".fchk");
    if (::stat(name.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      mrverr("The formatted file " + name + " is a block device: name a file.");
    if (!inplace() && devnam(name))
      mrverr("The formatted file " + name +
             " would be made in the system's device directory: name a device there, or a file elsewhere.");
  }
  for (int u = 1; u <= MaxUnit; ++u)
    if (jobisopen(u) && samefile(name, jobpath(u)))
      mrverr("The formatted file " + name + " is the checkpoint file " + jobpath(u) + ".");
  if (!seqopn(-IUnit, name, true, SeqStatus::Replace))
    mrverr("Cannot open file " + name + ": " + std::strerror(errno) + ".");
  return name;
}

void endck(int IUnit) { jobclose(IUnit, false); }

}  // namespace mrv
