/*
 * Opens a job's read-write file read only on a spare unit of the job-file table and runs a
 * caller's reader on it, with standard output sent to /dev/null meanwhile. Whatever the reader
 * does, it then closes the unit and restores the output. jobcur uses it to read the first word of
 * internal file IRwNxt.
 */
#include "util/job/jobpeek.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/stop.h"
#include "util/rwf/rwfile.h"

namespace mrv {

bool jobpeek(const std::string& RwfPath, const std::function<void(int Unit)>& Read) {
  // A free unit of the job-file table: the front end opens none of its own.
  int unit = MaxUnit;
  while (unit > UnitRWF && jobisopen(unit)) --unit;
  // The scan goes down from MaxUnit, so reaching UnitRWF means every unit above it is open.
  if (unit == UnitRWF) return false;
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) ::dup2(null, STDOUT_FILENO);
  bool ok = true;
  try {
    jobopen(unit, RwfPath.c_str(), JobOpen::Old);
    Read(unit);
  } catch (const ErrorEnd&) {
    ok = false;
  }
  jobclose(unit, false);
  std::fflush(stdout);
  if (saved >= 0 && null >= 0) ::dup2(saved, STDOUT_FILENO);
  if (saved >= 0) ::close(saved);
  if (null >= 0) ::close(null);
  return ok;
}

int jobcur(const std::string& RwfPath) {
  int4 w[2] = {0, 0};
  const bool ok = jobpeek(RwfPath, [&](int Unit) {
    const int f = filnum(IRwNxt, Unit);
    if (itqry(f) >= intowp(1)) fileio(2, -f, intowp(1), w, 0);
  });
  // A word read as 0 or 1, or a failed read, gives 0.
  return ok && w[0] > 1 ? w[0] : 0;
}

}  // namespace mrv
