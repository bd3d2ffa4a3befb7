// A test link that damages a record as a faulty disk or another program
// would: it writes NaN over word IOp(6) (counted from 1; 0 means 1) of
// internal file IOp(5) of the read-write file, says so and hands over.
// Placed on a real job's road (Links=), it shows that a value that is not
// a number never passes a later link as a result.
#include <cstdio>
#include <limits>
#include <string>

#include "morvane/records.h"
#include "runtime/drum.h"
#include "runtime/linkmain.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/rwf/rwfile.h"

namespace {

void nandrv(mrv::real8*) {
  using namespace mrv;
  drum();
  const int rec = IOp(5);
  const wlen at = IOp(6) > 0 ? IOp(6) - 1 : 0;
  if (rec <= 0 || itqry(rec) <= at)
    mrverr("Test link 9004: file " + std::to_string(rec) + " has no word " + std::to_string(at + 1) + ".");
  real8 nan = std::numeric_limits<real8>::quiet_NaN();
  fileio(1, -rec, 1, &nan, at);
  std::printf(" Test link 9004: word %ld of file %d made NaN.\n", static_cast<long>(at + 1), rec);
  chainx(0);
}

}  // namespace

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML9004", nandrv); }
