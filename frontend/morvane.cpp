#include "morvane.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpystp.h"
#include "morvane/records.h"
#include "runlk1.h"
#include "runtime/sys/exelookup.h"
#include "runtime/sys/stop.h"
#include "runtime/sys/sysserv.h"
#include "util/input/fixnam.h"
#include "util/input/prsarg.h"
#include "util/input/tstfil.h"

namespace mrv {

namespace {

// Prints Msg followed by Name in double quotes and a full stop.
void namerr(const char* Msg, const std::string& Name) {
  std::printf("%s\"%s\".\n", Msg, Name.c_str());
  std::fflush(stdout);
}

// Creates the input copy: it must not exist yet (not even as a symbolic
// link), so a job cannot write through a planted link or over another file.
std::FILE* mkcopy(const std::string& Copy) {
  int fd = ::open(Copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::printf(" Unable to create input copy \"%s\": %s.\n", Copy.c_str(), std::strerror(errno));
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) ::close(fd);
  return f;
}

// Standard input reads the input file and standard output writes the output
// file; false (after a message) when that fails.
bool fixio(const std::string& Name, const std::string& OutName) {
  struct stat st;
  std::FILE* f = std::fopen(Name.c_str(), "r");
  bool readable = f && ::fstat(::fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
  if (f) std::fclose(f);
  if (!readable) {
    namerr(" Unable to open input file ", Name);
    return false;
  }
  std::fflush(stdout);
  try {
    fixinout(Name.c_str(), OutName.c_str());
  } catch (const ErrorEnd&) {
    std::fprintf(stderr, " Unable to open output file \"%s\".\n", OutName.c_str());
    return false;
  }
  return true;
}

// True when the two paths name the same existing file.
bool samefile(const std::string& A, const std::string& B) {
  struct stat sa, sb;
  return ::stat(A.c_str(), &sa) == 0 && ::stat(B.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int morvane(int Argc, char** Argv) {
  IO = IORec{5, 6, 7};
  Substn.NSubst = 0;
  const char del = dirdel();
  const char sw = swflag();

  std::string scr, exe, inp, out, copy;
  if (prsarg(stdout, Argc, Argv, scr, exe, inp, out, copy) != 0) return 1;
  const bool usercopy = !copy.empty();

  // Input, output and copy names.
  std::string name, outname;
  if (!inp.empty()) {
    int r = tstfil(inp, ".com", name);
    if (r == 2) {
      namerr(" Unable to parse input file name ", inp);
      return 1;
    }
    if (r != 1) {
      namerr(" Unable to open input file ", name);
      return 1;
    }
    std::string def;
    if (tstfil(".log", name, def) == 2) {
      namerr(" Unable to parse default output file name ", name);
      return 1;
    }
    if (!out.empty()) {
      if (tstfil(out, def, outname) == 2) {
        namerr(" Unable to parse output file name ", out);
        return 1;
      }
    } else {
      outname = def;
    }
    if (usercopy) {
      std::string given = copy;
      if (tstfil(given, ".inp", copy) == 2) {
        namerr(" Unable to parse input file name ", given);
        return 1;
      }
    }
    if (samefile(name, outname)) {
      namerr(" Output file would overwrite the input file ", name);
      return 1;
    }
    if (!fixio(name, outname)) return 1;
  }

  std::printf(" Entering Morvane System, Link 0=%s\n", Argc > 0 ? Argv[0] : "morvane");
  if (!name.empty()) {
    std::printf(" Input=%s\n", name.c_str());
    std::printf(" Output=%s\n", outname.c_str());
  }
  const long pid = mrv::getpid();

  // Scratch directory: the first of the list, where link 1 puts the job
  // files and the front end the copy.
  if (scr.empty()) scr = getscd();
  scr = nextfn(scr, 1);
  if (scr.empty()) scr = std::string(".") + del;
  if (!usercopy) {
    std::string dir = scr;
    if (dir.back() != del) dir += del;
    copy = fixnam(dir + defbsn(), pid, ".inp");
    if (copy.size() > static_cast<std::size_t>(MaxNameLen)) {
      namerr(" Unable to parse input file name ", copy);
      return 1;
    }
  }

  // The executable of link 1: from the command line's directory, else from
  // MORVA_EXEDIR, else from the front end's own directory, which then becomes
  // MORVA_EXEDIR for every link of the job.
  std::string path = exe;
  if (path.empty()) {
    const char* env = std::getenv("MORVA_EXEDIR");
    if (env && *env) path = env;
  }
  if (path.empty()) {
    path = selfdir();
    if (path.empty()) {
      std::printf(" No directory of the link programs: give %cexedir=DIR or set MORVA_EXEDIR.\n", sw);
      std::fflush(stdout);
      return 1;
    }
    ::setenv("MORVA_EXEDIR", path.c_str(), 1);
  }
  std::string lk1;
  try {
    lk1 = getexen(1, path.c_str());
  } catch (const ErrorEnd&) {
    std::fflush(stdout);
    return 1;
  }

  std::vector<std::string> args{lk1, copy, std::string(1, sw) + "scrdir=" + scr};
  if (!exe.empty()) args.push_back(std::string(1, sw) + "exedir=" + exe);
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;

  bool first = true, more = false, ok = true;
  long nline = 0;
  int left = 0;  // 0 copy gone, 1 copy left behind, 2 its name unreadable
  do {
    std::FILE* cp = mkcopy(copy);
    if (!cp) return 1;
    int bad = cpystp(stdin, cp, stdout, first, more, nline);
    if (std::fclose(cp) != 0 && !bad) {
      std::printf(" Unable to write input copy \"%s\": %s.\n", copy.c_str(), std::strerror(errno));
      bad = 1;
    }
    if (bad) {
      if (!usercopy) mrv::unlink(copy.c_str());
      return 1;
    }
    std::printf(" Initial command:\n %s\n", command.c_str());
    std::fflush(stdout);
    int status = runlk1(args);
    if (status != -1 && WIFSIGNALED(status)) {
      std::printf(" Job step ended by signal %d.\n", WTERMSIG(status));
      std::fflush(stdout);
    }
    ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::string full;
    left = tstfil(copy, "", full);
  } while (left == 0 && ok && more);

  if (left == 1 && !usercopy) mrv::unlink(copy.c_str());
  return left == 0 && ok ? 0 : 1;
}

}  // namespace mrv
