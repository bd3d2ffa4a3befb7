// chkformat [-c] checkpoint [formatted]: the checkpoint file as a formatted
// checkpoint file.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "sys/memory.h"
#include "sys/stop.h"
#include "util/formats/fchkpn.h"
#include "util/formats/sequnit.h"
#include "util/formats/starck.h"
#include "util/input/cmdline.h"
#include "util/input/prsarg.h"
#include "util/print/upcase.h"
#include "util/rwf/jobread.h"
#include "util/rwf/rwfile.h"

namespace {

constexpr int IOut = 6;     // standard output
constexpr int IFUnit = 27;  // the formatted file
constexpr long MemWords = 3000000;

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG instead
  // of ending the program by SIGXFSZ: the program says so, removes the
  // formatted file cut short and ends with status 1, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  mrv::setcmd(argc, argv);
  std::string fmtname;
  bool opened = false;
  try {
    // "-c" (the switch character and C, either case) in a 10-character
    // field; anything else is the checkpoint's name.
    std::string opt = std::string(1, mrv::swflag()) + "C";
    std::string first = mrv::getcmc(1).substr(0, 10);
    first.resize(10, ' ');
    opt.resize(10, ' ');
    mrv::upcase(first);
    const bool flag = first == opt;
    const int k = flag ? 2 : 1;
    if (argc - 1 < k || argc - 1 > k + 1) {
      std::fputs(" Usage: chkformat [-c] checkpoint-file [formatted-file]\n", stdout);
      return 1;
    }

    // Formatted data on standard output goes there alone: the program's
    // lines go to standard error.
    mrv::stdsep(k + 1);
    // A signal that ends the program removes the formatted file it was
    // writing under its temporary name.
    mrv::seqtrap();
    std::string chkname = mrv::starck(mrv::UnitChk, k);
    std::size_t dot = chkname.rfind('.');
    fmtname = mrv::starck(-IFUnit, k + 1, dot == std::string::npos ? chkname : chkname.substr(0, dot));
    opened = true;
    std::printf(" Read checkpoint file %s\n", chkname.c_str());

    mrv::real8* x = mrv::galloc(MemWords, 8);
    std::vector<std::string> remarks;
    mrv::fchkpn(IOut, mrv::UnitChk, IFUnit, flag, x, MemWords, &remarks);
    mrv::gfree();
    // A job that took the checkpoint meanwhile may have written part of
    // what was read: that is no result, and the formatted file goes.
    mrv::jobsame(mrv::UnitChk);
    mrv::seqcls(IFUnit);
    opened = false;
    // The formatted file is announced once it stands whole in its place,
    // every check passed (the last of them after the reading), so that no
    // refusal and no failed write ever follows the announcement.
    std::printf(" Write formatted file %s\n", fmtname.c_str());
    for (const std::string& r : remarks) std::printf("%s\n", r.c_str());
    mrv::endck(mrv::UnitChk);
  } catch (const mrv::ErrorEnd& e) {
    // A formatted file cut short is worse than none: what was written goes,
    // and a file of that name that was there stays as it was.
    if (opened) mrv::seqdrop(IFUnit);
    mrv::jobcloseall();
    mrv::gfree();
    std::fflush(stdout);
    return e.status;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
