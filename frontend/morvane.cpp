#include "morvane.h"

#include <fcntl.h>
#include <sys/file.h>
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
#include "sys/exelookup.h"
#include "sys/stop.h"
#include "sys/sysserv.h"
#include "util/input/fixnam.h"
#include "util/input/prsarg.h"
#include "util/input/tstfil.h"
#include "util/rwf/scfunc.h"

namespace mrv {

namespace {

// Prints Msg followed by Name in double quotes and a full stop.
void namerr(const char* Msg, const std::string& Name) {
  std::printf("%s\"%s\".\n", Msg, Name.c_str());
  std::fflush(stdout);
}

// Most names tried for the default input copy of one job step.
constexpr int MaxCopyTries = 100;

// Creates the input copy of a job step: it must not exist yet (not even as a
// symbolic link), so a job cannot write through a planted link or over
// another file.  With Stem empty Copy is the name the user gave; otherwise
// Copy becomes Stem ".inp", or, when a file of that name exists (left by an
// earlier job whose process had the same id), Stem "-1.inp", "-2.inp", ...
std::FILE* mkcopy(const std::string& Stem, std::string& Copy) {
  for (int n = 0;; ++n) {
    if (!Stem.empty()) Copy = n == 0 ? Stem + ".inp" : fixnam(Stem + "-", n, ".inp");
    if (Copy.size() > static_cast<std::size_t>(MaxNameLen)) {
      namerr(" Unable to parse input file name ", Copy);
      return nullptr;
    }
    int fd = ::open(Copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* f = ::fdopen(fd, "w");
      if (f) return f;
      std::printf(" Unable to write input copy \"%s\": %s.\n", Copy.c_str(), std::strerror(errno));
      ::close(fd);
      mrv::unlink(Copy.c_str());
      return nullptr;
    }
    if (errno != EEXIST || Stem.empty() || n + 1 == MaxCopyTries) {
      std::printf(" Unable to create input copy \"%s\": %s.\n", Copy.c_str(), std::strerror(errno));
      return nullptr;
    }
  }
}

// Standard output writes the log OutName.  The log is locked before it is
// emptied, so that a second job writing the same log is refused and leaves
// the first one's log as it is.  The lock (flock) belongs to the open log,
// which every link of the job inherits as its standard output: it holds
// until the last of them has ended, even one that outlives the front end.
// A record lock on the log names the front end's process to a second job,
// and one of the link's (runlk1) the link's, once the front end is gone.
// False after a message on standard error.
bool openlog(const std::string& OutName) {
  int fd = ::open(OutName.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, " Unable to open output file \"%s\": %s.\n", OutName.c_str(), std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    if (const long who = logwho(fd); who > 0)
      std::fprintf(stderr, " Output file \"%s\" is being written by another job (process %ld); this job is not run.\n",
                   OutName.c_str(), who);
    else
      std::fprintf(stderr, " Output file \"%s\" is being written by another job; this job is not run.\n",
                   OutName.c_str());
    ::close(fd);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    std::fprintf(stderr, " Unable to open output file \"%s\": %s.\n", OutName.c_str(), std::strerror(errno));
    ::close(fd);
    return false;
  }
  std::fflush(stdout);
  if (::dup2(fd, 1) < 0) {
    std::fprintf(stderr, " Unable to open output file \"%s\": %s.\n", OutName.c_str(), std::strerror(errno));
    ::close(fd);
    return false;
  }
  ::close(fd);
  // Taken on descriptor 1, since closing any descriptor of the file drops a
  // record lock; it ends with the front end.
  loglock(LogByFe);
  return true;
}

// Standard input reads the input file and standard output writes the output
// file; false (after a message) when that fails.
bool fixio(const std::string& Name, const std::string& OutName) {
  struct stat st;
  std::FILE* f = std::fopen(Name.c_str(), "r");
  bool readable = f && ::fstat(::fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
  if (f) std::fclose(f);
  if (!readable || !std::freopen(Name.c_str(), "r", stdin)) {
    namerr(" Unable to open input file ", Name);
    return false;
  }
  return openlog(OutName);
}

// The front end's work; morvane() checks the log after it.  Every write to
// the log is checked (logok) before a link starts and after it has ended: a
// failed one ends the job.
int runjob(int Argc, char** Argv) {
  IO = IORec{5, 6, 7};
  Substn.NSubst = 0;
  const char del = dirdel();
  const char sw = swflag();

  stpset();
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
  if (!logok()) return 1;
  const long pid = mrv::getpid();

  // Scratch directory: the first of the list, where link 1 puts the job
  // files and the front end the copy.
  if (scr.empty()) scr = getscd();
  scr = nextfn(scr, 1);
  if (scr.empty()) scr = std::string(".") + del;
  std::string dir = scr;
  if (dir.back() != del) dir += del;
  // Stem of the default input copy.
  const std::string stem = usercopy ? std::string() : fixnam(dir + defbsn(), pid, "");

  // The executable of link 1: from the command line's directory, else from
  // MORVA_EXEDIR, else from the front end's own directory, which then becomes
  // MORVA_EXEDIR for every link of the job.
  std::string path = exe, from = std::string(1, sw) + "exedir=" + exe;
  if (path.empty()) {
    const char* env = std::getenv("MORVA_EXEDIR");
    if (env && *env) path = env;
    from = "MORVA_EXEDIR=" + path;
  }
  if (path.empty()) {
    path = selfdir();
    if (path.empty()) {
      std::printf(" No directory of the link programs: give %cexedir=DIR or set MORVA_EXEDIR.\n", sw);
      std::fflush(stdout);
      return 1;
    }
    from = "the front end's own directory, " + path;
    ::setenv("MORVA_EXEDIR", path.c_str(), 1);
  }
  // The directory where the link programs were looked for, named as the
  // user gave it (the command line's option or the environment variable).
  if (std::string found; findexe("l1.exe", path.c_str(), found) == 0) {
    const std::string why = noexe("l1.exe", path.c_str());
    const std::string msg =
        !why.empty() ? why + "\n"
                     : " No executable for file l1.exe in " + from +
                           ": name the directory of the suite's link programs (l1.exe, l101.exe, ...; build/bin "
                           "of a build).\n";
    std::fputs(msg.c_str(), stdout);
    std::fputs(msg.c_str(), stderr);
    std::fflush(stdout);
    return 1;
  }
  // The links know the front end by its process id (the default input
  // copy's name holds it): a link that outlives a front end killed outright
  // deletes that copy, as the front end would have.
  ::setenv("MORVA_JOBPID", std::to_string(pid).c_str(), 1);
  // The links run BLAS and LAPACK on one thread (the work is spread over
  // processes); said before they start, OpenBLAS starts no thread pool when
  // it loads, which would cost each link's start tens of milliseconds.
  ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
  // Each link's heap grows in huge pages where the system offers them: a
  // link's records and work arrays then fault in a few 2 MB pages instead
  // of thousands of 4 KB ones, each of which costs microseconds on a
  // virtual machine (the static records ask for theirs, stathuge).
  ::setenv("GLIBC_TUNABLES", linktun(std::getenv("GLIBC_TUNABLES")).c_str(), 1);
  std::string lk1;
  try {
    lk1 = getexen(1, path.c_str());
  } catch (const ErrorEnd&) {
    std::fflush(stdout);
    return 1;
  }

  bool first = true, more = false, ok = true;
  bool unc = false;  // a step ended on results of an SCF that did not converge
  // The job's input, read whole while the first step's copy exists: a
  // faulty card anywhere stops the job before any step runs.
  std::vector<std::string> cards;
  std::size_t at = 0;
  bool readin = false;
  int left = 0;  // 0 copy gone, 1 copy left behind, 2 its name unreadable
  do {
    std::FILE* cp = mkcopy(stem, copy);
    if (!cp) return 1;
    if (!usercopy) stpcopy(copy);
    int bad = 0;
    if (!readin) {
      StopOpen open;
      bad = rdjob(stdin, stdout, cards);
      readin = true;
    }
    if (!bad) cpystp(cards, at, cp, first, more);
    if (std::fclose(cp) != 0 && !bad) {
      std::printf(" Unable to write input copy \"%s\": %s.\n", copy.c_str(), std::strerror(errno));
      bad = 1;
    }
    std::vector<std::string> args{lk1, copy, std::string(1, sw) + "scrdir=" + scr};
    if (!exe.empty()) args.push_back(std::string(1, sw) + "exedir=" + exe);
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    if (!bad) std::printf(" Initial command:\n %s\n", command.c_str());
    if (bad || !logok()) {
      if (!usercopy) mrv::unlink(copy.c_str());
      return 1;
    }
    const LinkEnd end = runlk1(args, dir);
    if (const std::string how = endhow(end); !how.empty()) std::printf("%s\n", how.c_str());
    if (stpsig() != 0) std::printf("%s\n", stpmsg(stpsig()).c_str());
    ok = end.status != -1 && WIFEXITED(end.status) && (WEXITSTATUS(end.status) == 0 || end.unconv) &&
         !end.unended && stpsig() == 0 && logok();
    unc = unc || end.unconv;
    std::string full;
    left = tstfil(copy, "", full);
  } while (left == 0 && ok && more);

  if (left == 1 && !usercopy) mrv::unlink(copy.c_str());
  stpcopy("");
  if (left != 0 || !ok) return 1;
  return unc ? UncStatus : 0;
}

}  // namespace

std::string linktun(const char* Tunables) {
  const std::string t = Tunables ? Tunables : "";
  if (t.find("glibc.malloc.hugetlb=") != std::string::npos) return t;
  return t.empty() ? "glibc.malloc.hugetlb=1" : t + ":glibc.malloc.hugetlb=1";
}

int morvane(int Argc, char** Argv) {
  const int status = runjob(Argc, Argv);
  return logok() ? status : 1;
}

}  // namespace mrv
