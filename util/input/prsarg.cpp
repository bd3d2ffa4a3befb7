/*
 * Splits the front end's arguments into two directory switches and up to three file names,
 * printing the first fault followed by the usage line. prsarg walks the arguments once, from the
 * second on. Each argument that starts with the switch character and has more after it goes to
 * takesw, first for "scrdir=" and then for "exedir=". Any other argument fills the next of the
 * input, output and copy names in turn. The first refusal returns 1 at once.
 */
#include "util/input/prsarg.h"

#include <cstring>
#include <string_view>

namespace mrv {

char dirdel() { return '/'; }
char swflag() { return '-'; }

namespace {

void usage(std::FILE* Out) {
  std::fprintf(Out, " Usage: morvane [%cscrdir=DIR] [%cexedir=DIR] [input[.com] [output[.log] [copy[.inp]]]]\n",
               swflag(), swflag());
}

// Takes the value of switch Key ("scrdir=") from Arg into Dst.  Returns 1 when
// Arg is that switch, 0 when it is another one, -1 on a fault (printed).
int takesw(std::FILE* Out, std::string_view Arg, std::string_view Key, std::string& Dst, bool& Seen) {
  // Arg holds at least two characters here, so the key is compared from the character after the
  // switch. For "-scrdir=/scr", "scrdir=" matches and "/scr" is left as the value.
  if (Arg.substr(1, Key.size()) != Key) return 0;
  std::string_view val = Arg.substr(1 + Key.size());
  if (val.empty()) {
    std::fprintf(Out, " Option \"%.*s\" has no value.\n", static_cast<int>(Arg.size()), Arg.data());
    return -1;
  }
  // An empty value is reported before a repeat, so a second "-scrdir=" with no value is reported
  // as having no value.
  if (Seen) {
    std::fprintf(Out, " Option \"%c%.*s\" is given twice.\n", swflag(), static_cast<int>(Key.size()), Key.data());
    return -1;
  }
  if (val.size() > static_cast<std::size_t>(MaxNameLen)) {
    std::fprintf(Out, " Directory name of \"%c%.*s\" is longer than %d characters.\n", swflag(),
                 static_cast<int>(Key.size()), Key.data(), MaxNameLen);
    return -1;
  }
  Dst.assign(val);
  Seen = true;
  return 1;
}

}  // namespace

int prsarg(std::FILE* Out, int Argc, const char* const* Argv, std::string& Scr, std::string& Exe, std::string& Inp,
           std::string& OutNam, std::string& Copy) {
  // Every text starts empty, so a text the command line does not give stays empty. On a refusal,
  // the texts read before the fault stay filled.
  Scr.clear();
  Exe.clear();
  Inp.clear();
  OutNam.clear();
  Copy.clear();
  std::string* names[3] = {&Inp, &OutNam, &Copy};
  int nnames = 0;
  bool seenscr = false, seenexe = false;
  for (int i = 1; i < Argc; ++i) {
    std::string_view arg = Argv[i];
    // A lone "-" is no switch; it is taken as a file name.
    if (arg.size() > 1 && arg[0] == swflag()) {
      int r = takesw(Out, arg, "scrdir=", Scr, seenscr);
      if (r == 0) r = takesw(Out, arg, "exedir=", Exe, seenexe);
      if (r == 0) std::fprintf(Out, " Unknown option \"%.*s\".\n", static_cast<int>(arg.size()), arg.data());
      if (r != 1) {
        usage(Out);
        return 1;
      }
      continue;
    }
    if (nnames == 3) {
      std::fprintf(Out, " Too many file names on the command line: \"%.*s\".\n", static_cast<int>(arg.size()),
                   arg.data());
      usage(Out);
      return 1;
    }
    if (arg.empty()) {
      std::fprintf(Out, " Empty file name on the command line.\n");
      usage(Out);
      return 1;
    }
    names[nnames++]->assign(arg);
  }
  return 0;
}

}  // namespace mrv
