#include "util/input/cmdline.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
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

// The least memory a size without a unit takes as a number of words
// (512 KB).  Every size in megabytes up to the largest a link takes (16384
// MB) lies below it, so a unit left out is caught.
constexpr long MinWords = 65536;

// The least memory a job runs with: link 302 alone takes 10000 words for
// the smallest molecule (one H atom in STO-3G), so no job runs with less
// than 128 KB.
constexpr long MinJob = 16384;

// What is wrong with a size that memsiz cannot read (Why -1) or finds
// beyond a job's memory (-2): its unit, a number that is not whole, or its
// size.
std::string badsize(const std::string& Text, long Why) {
  const std::string most = std::to_string(INT_MAX) + " words of 8 bytes, the most a job takes (just under 16GB)";
  std::string num = Text, unit;
  while (!num.empty() && std::isalpha(static_cast<unsigned char>(num.back()))) {
    unit.insert(unit.begin(), static_cast<char>(std::toupper(static_cast<unsigned char>(num.back()))));
    num.pop_back();
  }
  if (!num.empty() && !unit.empty() && unit != "KB" && unit != "MB" && unit != "GB")
    return "\"" + unit + "\" is no unit of memory: KB, MB or GB is wanted (units of 1024), and at most " + most;
  char* end = nullptr;
  const double v = num.empty() ? 0.0 : std::strtod(num.c_str(), &end);
  if (Why == -1 && end == num.c_str() + num.size() && v > 0.0 && v != std::floor(v)) {
    std::string w = "a whole number " + (unit.empty() ? std::string("of words") : "of " + unit) + " is wanted";
    const double lower = v * 1024.0;
    if (unit != "KB" && !unit.empty() && lower == std::floor(lower) && lower < 1e15)
      w += " (" + std::to_string(static_cast<long long>(lower)) + (unit == "GB" ? "MB" : "KB") + " for " + Text + ")";
    return w;
  }
  if (Why == -2) return "more than " + most;
  return "a positive amount of memory is wanted (words, or KB, MB, GB)";
}

}  // namespace

std::string memwhy(const std::string& Name, const std::string& Text) {
  const long words = memsiz(Text);
  if (words < 1) return badsize(Text, words);
  // A number without a unit is words of 8 bytes: below MinWords it is too
  // little for any job, and a size in megabytes or gigabytes was meant.
  const char last = Text.empty() ? ' ' : Text.back();
  if (last >= '0' && last <= '9' && words < MinWords) {
    std::string n = Text;
    if (n.front() == '+') n.erase(0, 1);
    std::string alt = Name + "=" + n + "MB";
    if (words <= 16) alt += " or " + Name + "=" + n + "GB";
    return std::to_string(words) + " words of 8 bytes (" + std::to_string(8 * words) +
           " bytes) are too little for a job; a unit is probably meant: " + alt;
  }
  if (words < MinJob)
    return std::to_string(words) + " words of 8 bytes (" + std::to_string(8 * words) +
           " bytes) are too little for any job: at least 128KB is wanted";
  return {};
}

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
      d.Words = memwhy("MORVA_MEMORY", e).empty() ? memsiz(e) : -1;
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
