#include "util/formats/starck.h"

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
  name = completed(name, ".fchk");
  for (int u = 1; u <= MaxUnit; ++u)
    if (jobisopen(u) && samefile(name, jobpath(u)))
      mrverr("The formatted file " + name + " is the checkpoint file " + jobpath(u) + ".");
  if (!seqopn(-IUnit, name, true, SeqStatus::Replace))
    mrverr("Cannot open file " + name + ": " + std::strerror(errno) + ".");
  return name;
}

void endck(int IUnit) { jobclose(IUnit, false); }

}  // namespace mrv
