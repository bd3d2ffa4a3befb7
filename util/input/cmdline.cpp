#include "util/input/cmdline.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "morvane/records.h"
#include "sys/env.h"
#include "util/base/errend.h"
#include "util/input/fixnam.h"

namespace mrv {

namespace {

std::vector<std::string> args;
std::string scr = ".";

bool isnum(const std::string& s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void setname(NameRec& r, const std::string& s) {
  if (s.size() >= sizeof r.s) mrverr("File name too long: " + s.substr(0, 60) + "...");
  std::memset(r.s, 0, sizeof r.s);
  std::memcpy(r.s, s.data(), s.size());
}

int keepflag(const std::string& s) {
  if (s.size() != 1 || s[0] < '0' || s[0] > '2') mrverr("Invalid keep flag \"" + s + "\" on the command line.");
  return s[0] - '0';
}

}  // namespace

void setcmd(int argc, char** argv) {
  args.assign(argv, argv + argc);
  scr.assign(1, '.');
}

bool cmdnew() { return !(args.size() >= 2 && isnum(args[1])); }

void argnames() {
  NameRec* names[7] = {&ChkName, &IntName, &RWFName, &D2EName, &ScrName, &InpName, &OutName};
  int4* keep[7] = {&SavUnx.SavChk, &SavUnx.SavInt, &SavUnx.SavRWF, &SavUnx.SavD2E,
                   &SavUnx.SavScr, &SavUnx.SavInp, &SavUnx.SavOut};
  if (!cmdnew()) {
    if (args.size() != 16)
      mrverr("Link command line needs the memory size and seven file names with keep flags, got " +
             std::to_string(args.size() - 1) + " arguments.");
    for (int i = 0; i < 7; ++i) {
      setname(*names[i], args[2 + 2 * i]);
      *keep[i] = keepflag(args[3 + 2 * i]);
    }
    return;
  }
  if (args.size() < 2 || args[1].empty() || args[1][0] == '-') mrverr("Link command line has no input copy name.");
  std::string exedir;
  bool have_exe = false;
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a.substr(0, 8) == "-scrdir=") {
      scr = std::string(a.substr(8));
      if (scr.empty()) scr.assign(1, '.');
    } else if (a.substr(0, 8) == "-exedir=") {
      exedir = std::string(a.substr(8));
      have_exe = true;
    } else {
      mrverr("Unknown argument \"" + std::string(a) + "\" on the link command line.");
    }
  }
  const std::vector<std::string> files = jobnam(scr, getpid());
  setname(RWFName, files[0]);
  setname(ChkName, files[1]);
  setname(IntName, files[2]);
  setname(D2EName, files[3]);
  setname(ScrName, files[4]);
  setname(InpName, args[1]);
  setname(OutName, "-");
  SavUnx = SavUnxRec{0, 0, 0, 0, 0, 0, 1};
  if (have_exe) {
    // The later links are started with the process environment.
    setenv("MORVA_EXEDIR", exedir.c_str(), 1);
    fixenv("MORVA_EXEDIR", exedir);
  }
}

const MemDefault& newmem() {
  static const MemDefault m = [] {
    if (const char* e = std::getenv("MORVA_MEMORY"); e && *e) {
      MemDefault d;
      d.Words = memsiz(e);
      d.Why = std::string("MORVA_MEMORY=") + e;
      return d;
    }
    return defmem();
  }();
  return m;
}

long getcmn(int I) {
  if (I == 1 && cmdnew()) return newmem().Words;
  if (I < 0 || static_cast<size_t>(I) >= args.size() || !isnum(args[I])) return -1;
  return std::atol(args[I].c_str());
}

std::string getcmc(int I) {
  if (I < 0 || static_cast<size_t>(I) >= args.size()) return {};
  return args[I];
}

const std::string& scrdir() { return scr; }

}  // namespace mrv
