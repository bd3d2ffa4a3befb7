#include "morvane.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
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
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

namespace mrv {

namespace {

// Prints Msg followed by Name in double quotes and a full stop.
void namerr(const char* Msg, const std::string& Name) {
  std::printf("%s\"%s\".\n", Msg, Name.c_str());
  std::fflush(stdout);
}

// After " Unable to open input file": why, in the system's words and the
// user's: Err the error of the open, or 0 when Name is a directory.  Given
// is the name as the command line gave it: when the extension was added to
// it, the line says so, since the file the user meant may be Given itself
// (/dev/null), which a name without an extension never reaches.
void inwhy(const std::string& Name, int Err, const std::string& Given) {
  struct stat st;
  if (Err == 0 || (::stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    std::printf(" It is a directory: name the job's input file, as in \"%s/job.com\".\n", Name.c_str());
  else if (Err == ENAMETOOLONG)
    std::printf(" %s: a name of a file or directory holds at most 255 characters, and a path at most 4095.\n",
                std::strerror(Err));
  else if (Err == ENOENT && Given != Name && Name.starts_with(Given))
    std::printf(" %s: \"%s\" was added to \"%s\", a name without an extension%s.\n", std::strerror(Err),
                Name.substr(Given.size()).c_str(), Given.c_str(),
                ::stat(Given.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)
                    ? ("; a file without one is read as standard input: morvane < " + Given).c_str()
                    : "");
  else
    std::printf(" %s.\n", std::strerror(Err));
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

// Descriptors 0, 1 and 2 that the front end was started without (a shell's
// ">&-") are opened on /dev/null before anything else.  Otherwise the files
// the job opens would take them: the log, opened on 1, would be closed again
// as it is moved onto 1, and a job file opened on 2 would get the messages
// meant for standard error.  Returns the set of those that were closed (bit
// N for descriptor N).
int stdfds() {
  int closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed |= 1 << fd;
    // The lowest free descriptor, fd itself: those below it are open by now.
    const int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (n > fd) {
      ::dup2(n, fd);
      ::close(n);
    }
  }
  return closed;
}

// Standard input reads the input file, opened once and read through that
// one descriptor: a named pipe gives its text to the one open of it, where
// a second open would wait for a writer that has gone.  The open of a pipe
// waits for its writer: the stop signals come through meanwhile, and end
// the front end at once (stpset).  False after a message.
bool openin(const std::string& Name, const std::string& Given) {
  int fd;
  {
    StopOpen open;
    while ((fd = ::open(Name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
  }
  const int err = fd < 0 ? errno : 0;
  struct stat st;
  const bool dir = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  const bool ok = fd >= 0 && !dir && (fd == 0 || ::dup2(fd, 0) == 0);
  const int why = ok || dir ? 0 : fd < 0 ? err : errno;
  if (fd > 0) ::close(fd);
  if (!ok) {
    namerr(" Unable to open input file ", Name);
    inwhy(Name, why, Given);
  }
  return ok;
}

// An output name that, as the user gave it, names a device, a pipe or a
// name of the system's device directory (/dev/null, /dev/tty, /dev/stdout)
// is taken as it is: no ".log" is added to it (openlog).
bool asis(const std::string& Out) {
  struct stat st;
  if (::stat(Out.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return !S_ISREG(st.st_mode) || Out.starts_with("/dev/");
}

// The first bytes of Name, up to Max, when it is a regular file (a pipe or
// a device is not opened for it); nullopt otherwise or when it cannot be read.
std::optional<std::string> head(const std::string& Name, std::size_t Max) {
  const int fd = ::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::string buf;
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    buf.resize(std::min<std::size_t>(Max, static_cast<std::size_t>(st.st_size)));
    n = buf.empty() ? 0 : ::pread(fd, buf.data(), buf.size(), 0);
  }
  ::close(fd);
  if (n < 0) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// A formatted checkpoint file as fchkpn writes it (util/formats/fchkpn.h):
// the title, the line of the job type, then the section "Number of atoms",
// its name in 40 columns, 3 blanks and its kind, I.
bool isfchk(const std::string& Head) {
  const std::size_t l2 = Head.find('\n'), l3 = l2 == std::string::npos ? l2 : Head.find('\n', l2 + 1);
  if (l3 == std::string::npos) return false;
  const std::string line = Head.substr(l3 + 1, 44);
  return line.size() == 44 && line.starts_with("Number of atoms ") && line.ends_with("   I") &&
         line.find_first_not_of(' ', 15) == 43;
}

// How far a job file is searched for its route: a route after a megabyte
// of comments is no job anyone writes.
constexpr std::size_t RouteSeen = 1 << 20;

// The number of the first line of Head that starts a route as link 1 reads
// it, a "#" in column 1 ("#!" of a script is none); 0 when there is none.
long routeln(const std::string& Head) {
  long n = 1;
  for (std::size_t p = 0; p < Head.size(); ++n) {
    if (Head[p] == '#' && (p + 1 == Head.size() || Head[p + 1] != '!')) return n;
    p = Head.find('\n', p);
    if (p == std::string::npos) break;
    ++p;
  }
  return 0;
}

// The log must not take the place of a file of the suite: the checkpoint
// file a route of the job names, an existing job file (a checkpoint file
// kept by another job), a formatted checkpoint file, or another job's
// input: a file that holds a route, or one that carries the extension of
// this job's input file (Input, ".com" as a rule), as "morvane a.com
// b.com" names one.  Opening one as the log would empty it; it is refused
// before the log is opened, and left as it is.  A log of the suite (its
// first line the front end's banner) and an empty file are written over.
// So is a block device (a disk).  False after a message.
bool outok(const std::string& OutName, const std::string& Input, const std::vector<std::string>& Cards) {
  struct stat st;
  const bool there = ::stat(OutName.c_str(), &st) == 0;
  if (there && S_ISBLK(st.st_mode)) {
    std::printf(" Output file \"%s\" is a block device: name a file, a terminal or a pipe for the log.\n",
                OutName.c_str());
    std::fflush(stdout);
    return false;
  }
  // Compared as the same file, or, for a checkpoint the job is still to
  // make, as the same name made absolute and normalised ("./new.chk",
  // "/dir/new.chk" and "sub/../new.chk" are all "new.chk", and so is a
  // symbolic link to new.chk, which a create through the link would make).
  for (const std::string& chk : rtechk(Cards)) {
    if (samename(chk, OutName)) {
      std::printf(" Output file would overwrite the checkpoint file \"%s\" that the route names (Checkpoint=): name "
                  "another output file.\n",
                  chk.c_str());
      std::fflush(stdout);
      return false;
    }
  }
  // Only a regular file is read: a pipe is not opened for it.
  const std::optional<std::string> text = there && S_ISREG(st.st_mode) ? head(OutName, RouteSeen) : std::nullopt;
  std::string kind;
  if (text && !text->empty() && !text->starts_with(" Entering Morvane System")) {
    const std::string ext = std::filesystem::path(Input).extension().string();
    auto hasext = [&](const std::string& N) { return std::filesystem::path(N).extension().string() == ext; };
    if (isjobf(OutName.c_str()))
      kind = "a checkpoint or other job file";
    else if (isfchk(*text))
      kind = "a formatted checkpoint file";
    else if (const long line = routeln(*text); line > 0)
      kind = "a job file (its route on line " + std::to_string(line) + ")";
    else if (!ext.empty() && (hasext(OutName) || hasext(absnam(OutName))))
      kind = "a file named with the extension of the input file (" + ext + ")";
  }
  if (!kind.empty()) {
    std::printf(" Output file would overwrite \"%s\", %s, which is no log: name another output file.\n",
                OutName.c_str(), kind.c_str());
    std::fflush(stdout);
    return false;
  }
  return true;
}

// Standard output writes the log OutName.  A log that is a regular file is
// locked before it is emptied, so that a second job writing the same log is
// refused and leaves the first one's log as it is.  The lock (flock) belongs
// to the open log, which every link of the job inherits as its standard
// output: it holds until the last of them has ended, even one that outlives
// the front end.  A record lock on the log names the front end's process to
// a second job, and one of the link's (runlk1) the link's, once the front
// end is gone.  A device or a pipe is no file of one job (/dev/null): it is
// not locked, as standard output is not.  A log taken as it is (AsIs, asis)
// is written at its end and never emptied, and one that is the front end's
// own standard output (/dev/stdout) stays that, as the shell opened it.
// False after a message on standard error.
bool openlog(const std::string& OutName, bool AsIs) {
  struct stat st, out;
  if (AsIs && ::stat(OutName.c_str(), &st) == 0 && ::fstat(1, &out) == 0 && st.st_dev == out.st_dev &&
      st.st_ino == out.st_ino)
    return true;
  const int how = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | (AsIs ? O_APPEND : 0);
  int fd;
  {
    // The open of a pipe waits for its reader.
    StopOpen open;
    while ((fd = ::open(OutName.c_str(), how, 0666)) < 0 && errno == EINTR) {
    }
  }
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::fprintf(stderr, " Unable to open output file \"%s\": %s.\n", OutName.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  const bool file = S_ISREG(st.st_mode);
  if (file && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    if (const long who = logwho(fd); who > 0)
      std::fprintf(stderr, " Output file \"%s\" is being written by another job (process %ld); this job is not run.\n",
                   OutName.c_str(), who);
    else
      std::fprintf(stderr, " Output file \"%s\" is being written by another job; this job is not run.\n",
                   OutName.c_str());
    ::close(fd);
    return false;
  }
  if (file && !AsIs && ::ftruncate(fd, 0) != 0) {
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
  if (file) loglock(LogByFe);
  return true;
}

// The front end's work; morvane() checks the log after it.  Every write to
// the log is checked (logok) before a link starts and after it has ended: a
// failed one ends the job.
int runjob(int Argc, char** Argv) {
  IO = IORec{5, 6, 7};
  Substn.NSubst = 0;
  const char del = dirdel();
  const char sw = swflag();

  const int closed = stdfds();
  stpset();
  std::string scr, exe, inp, out, copy;
  if (prsarg(stdout, Argc, Argv, scr, exe, inp, out, copy) != 0) return 1;
  const bool usercopy = !copy.empty();

  // Input, output and copy names.
  std::string name, outname;
  bool outasis = false;
  if (!inp.empty()) {
    int r = tstfil(inp, ".com", name);
    if (r == 2) {
      namerr(" Unable to parse input file name ", inp);
      return 1;
    }
    if (r != 1) {
      struct stat st;
      const bool there = ::stat(name.c_str(), &st) == 0;
      const int err = there ? 0 : errno;
      namerr(" Unable to open input file ", name);
      if (!there || S_ISDIR(st.st_mode)) inwhy(name, err, inp);
      return 1;
    }
    std::string def;
    if (tstfil(".log", name, def) == 2) {
      namerr(" Unable to parse default output file name ", name);
      return 1;
    }
    if (!out.empty() && asis(out)) {
      outname = out;
      outasis = true;
    } else if (!out.empty()) {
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
    if (!openin(name, inp)) return 1;
  } else if (closed & 2) {
    // The log is standard output, which the front end was started without.
    std::fprintf(stderr, " Unable to write the log (standard output): %s.\n", std::strerror(EBADF));
    return 1;
  }

  // The job's input, read whole before the log is opened (the routes name
  // the checkpoint files, which the log must not be) and before any step
  // runs: a faulty card anywhere stops the job before anything is computed.
  // The reading waits for the text of a pipe: the stop signals come through
  // meanwhile.
  std::vector<std::string> cards;
  std::string fault;
  int bad;
  {
    StopOpen open;
    bad = rdjob(stdin, cards, fault);
  }
  if (!name.empty() && (!outok(outname, name, cards) || !openlog(outname, outasis))) return 1;

  std::printf(" Entering Morvane System, Link 0=%s\n", Argc > 0 ? Argv[0] : "morvane");
  if (!name.empty()) {
    std::printf(" Input=%s\n", name.c_str());
    std::printf(" Output=%s\n", outname.c_str());
  }
  if (!logok()) return 1;
  if (bad) {
    std::fputs(fault.c_str(), stdout);
    std::fflush(stdout);
    return 1;
  }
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
  std::size_t at = 0;
  int left = 0;  // 0 copy gone, 1 copy left behind, 2 its name unreadable
  int step = 0;
  do {
    // The step's number, which link 1 names when the step is empty.
    ::setenv("MORVA_JOBSTEP", std::to_string(++step).c_str(), 1);
    std::FILE* cp = mkcopy(stem, copy);
    if (!cp) return 1;
    cpystp(cards, at, cp, first, more);
    const bool unwritten = std::fclose(cp) != 0;
    if (unwritten) std::printf(" Unable to write input copy \"%s\": %s.\n", copy.c_str(), std::strerror(errno));
    std::vector<std::string> args{lk1, copy, std::string(1, sw) + "scrdir=" + scr};
    if (!exe.empty()) args.push_back(std::string(1, sw) + "exedir=" + exe);
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    if (!unwritten) std::printf(" Initial command:\n %s\n", command.c_str());
    if (unwritten || !logok()) {
      if (!usercopy) mrv::unlink(copy.c_str());
      return 1;
    }
    const LinkEnd end = runlk1(args, dir);
    if (const std::string how = endhow(end); !how.empty()) std::printf("%s\n", how.c_str());
    const bool normal =
        end.status != -1 && WIFEXITED(end.status) && (WEXITSTATUS(end.status) == 0 || end.unconv) && !end.unended;
    // The last step's normal end is the job's: once its link has written
    // it, a stop signal that comes after changes neither the log nor the
    // exit status (the link holds the signals back from that line on).
    const bool late = normal && !more && stpsig() != 0;
    if (stpsig() != 0 && !late) std::printf("%s\n", stpmsg(stpsig()).c_str());
    ok = normal && (stpsig() == 0 || late) && logok();
    unc = unc || end.unconv;
    std::string full;
    left = tstfil(copy, "", full);
  } while (left == 0 && ok && more);

  if (left == 1 && !usercopy) mrv::unlink(copy.c_str());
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
