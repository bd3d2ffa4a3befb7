#include "util/formats/sequnit.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>

#include "util/base/errend.h"

namespace mrv {

namespace {

struct Unit {
  std::FILE* f = nullptr;
  std::string name;
  bool formatted = false;
  // Replace: the file written and the path it is to take (empty
  // otherwise), and the mode it is to get.
  std::string tmp, dest;
  mode_t mode = 0;
  // A unit on a descriptor the program was given (seqfd): never removed.
  bool given = false;
};

// The temporary files of the Replace units, for the handler of seqtrap:
// a slot holds a name while its file exists under it.  The handler only
// reads the slots; they change with the trapped signals held back.
constexpr int TmpSlots = 8;
char tmpname[TmpSlots][PATH_MAX];
volatile sig_atomic_t tmpset[TmpSlots] = {};

// The signals whose default action ends the program and that it can catch.
constexpr int Trapped[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                           SIGXCPU};

// Holds the trapped signals back while it lives.
class Hold {
 public:
  Hold() {
    sigset_t s;
    sigemptyset(&s);
    for (int n : Trapped) sigaddset(&s, n);
    ::sigprocmask(SIG_BLOCK, &s, &old_);
  }
  ~Hold() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  sigset_t old_;
};

void notetmp(const std::string& name) {
  if (name.size() >= PATH_MAX) return;
  for (int k = 0; k < TmpSlots; ++k)
    if (!tmpset[k]) {
      std::memcpy(tmpname[k], name.c_str(), name.size() + 1);
      tmpset[k] = 1;
      return;
    }
}

// Removes the temporary file NAME (a Replace unit's, dropped or failed) and
// forgets it.
void droptmp(const std::string& name) {
  Hold h;
  ::unlink(name.c_str());
  for (int k = 0; k < TmpSlots; ++k)
    if (tmpset[k] && name == tmpname[k]) tmpset[k] = 0;
}

extern "C" void ontrap(int sig) {
  const int err = errno;
  for (int k = 0; k < TmpSlots; ++k)
    if (tmpset[k]) ::unlink(tmpname[k]);
  // The signal again with its default action, once the handler returns
  // (it is held back until then): the program ends by it, as it would have.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::kill(::getpid(), sig);
  errno = err;
}

std::map<int, Unit>& units() {
  static std::map<int, Unit> u;
  return u;
}

Unit& unit(int n) {
  auto it = units().find(n);
  if (it == units().end() || it->second.f == nullptr) mrverr("Unit " + std::to_string(n) + " is not open.");
  return it->second;
}

[[noreturn]] void ioerr(const char* what, const Unit& u) {
  std::string why = errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
  mrverr(std::string("Error ") + what + " file " + u.name + why + ".");
}

const std::string& noname() {
  static const std::string s;
  return s;
}

// A Replace unit's file: a new file beside the path the name leads to (the
// target of a symbolic link), which takes the mode of the file there or,
// for a new one, that of a file created (0666 less the umask).  Null, with
// errno set, when it cannot be made; Status becomes New for a name that is
// there as no regular file.
std::FILE* beside(const std::string& name, SeqStatus& status, Unit& u) {
  struct stat st;
  std::string dest = name;
  if (::stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      status = SeqStatus::New;
      return nullptr;
    }
    char* real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) return nullptr;
    dest = real;
    std::free(real);
    u.mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return nullptr;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    u.mode = 0666 & ~mask;
  }
  std::string tmp = dest + ".XXXXXX";
  int fd;
  {
    Hold h;  // the file is noted as soon as it exists
    fd = ::mkstemp(tmp.data());
    if (fd < 0) return nullptr;
    notetmp(tmp);
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    droptmp(tmp);
    errno = err;
    return nullptr;
  }
  u.tmp = tmp;
  u.dest = dest;
  return f;
}

}  // namespace

bool seqopn(int unit, const std::string& name, bool formatted, SeqStatus status) {
  seqcls(unit);
  std::FILE* f = nullptr;
  Unit u{nullptr, name, formatted};
  // A name there as no regular file turns Replace into New.
  if (status == SeqStatus::Replace) f = beside(name, status, u);
  if (status == SeqStatus::Excl) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    f = ::fdopen(fd, "wb");
    if (f == nullptr) {
      const int err = errno;
      ::close(fd);
      ::unlink(name.c_str());
      errno = err;
    }
  } else if (status != SeqStatus::Replace) {
    f = std::fopen(name.c_str(), status == SeqStatus::Old ? "rb" : "wb");
  }
  if (f == nullptr) return false;
  u.f = f;
  units()[unit] = u;
  return true;
}

void seqcls(int n) {
  auto it = units().find(n);
  if (it == units().end() || it->second.f == nullptr) return;
  Unit u = it->second;
  units().erase(it);
  errno = 0;
  bool bad = std::ferror(u.f) != 0;
  if (!u.tmp.empty() && !bad) bad = ::fchmod(::fileno(u.f), u.mode) != 0;
  if (std::fclose(u.f) != 0 || bad) {
    const int err = errno;
    if (!u.tmp.empty()) droptmp(u.tmp);
    errno = err;
    ioerr("closing", u);
  }
  if (u.tmp.empty()) return;
  int err = 0;
  {
    Hold h;  // renamed and forgotten at once
    if (::rename(u.tmp.c_str(), u.dest.c_str()) != 0) err = errno;
    for (int k = 0; k < TmpSlots; ++k)
      if (tmpset[k] && u.tmp == tmpname[k]) tmpset[k] = 0;
  }
  if (err != 0) {
    droptmp(u.tmp);
    errno = err;
    ioerr("replacing", u);
  }
}

void seqdrop(int n) {
  auto it = units().find(n);
  if (it == units().end() || it->second.f == nullptr) return;
  Unit u = it->second;
  units().erase(it);
  std::fclose(u.f);
  struct stat st;
  if (!u.tmp.empty())
    droptmp(u.tmp);
  else if (!u.given && ::lstat(u.name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::unlink(u.name.c_str());
}

bool seqfd(int unit, int fd, const std::string& name, bool formatted) {
  seqcls(unit);
  const int d = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (d < 0) return false;
  std::FILE* f = ::fdopen(d, "wb");
  if (f == nullptr) {
    const int err = errno;
    ::close(d);
    errno = err;
    return false;
  }
  Unit u{f, name, formatted};
  u.given = true;
  units()[unit] = u;
  return true;
}

void seqtrap() {
  struct sigaction sa {};
  sa.sa_handler = ontrap;
  sigemptyset(&sa.sa_mask);
  for (int n : Trapped) sigaddset(&sa.sa_mask, n);
  for (int n : Trapped) {
    struct sigaction old {};
    // One the program was started with ignored (nohup) stays ignored.
    if (::sigaction(n, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(n, &sa, nullptr);
  }
}

const std::string& seqnam(int n) {
  auto it = units().find(n);
  return it == units().end() ? noname() : it->second.name;
}

bool seqfmt(int n) {
  auto it = units().find(n);
  return it != units().end() && it->second.formatted;
}

bool seqid(int n, unsigned long& dev, unsigned long& ino) {
  auto it = units().find(n);
  struct stat st;
  if (it == units().end() || ::fstat(::fileno(it->second.f), &st) != 0) return false;
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

bool rdline(int n, std::string& line) {
  Unit& u = unit(n);
  line.clear();
  int c;
  bool any = false;
  while ((c = std::getc(u.f)) != EOF) {
    any = true;
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(u.f)) ioerr("reading", u);
  return any;
}

void wrline(int n, std::string_view line) {
  Unit& u = unit(n);
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), u.f) != line.size() || std::fputc('\n', u.f) == EOF) ioerr("writing", u);
}

bool rdrecu(int n, std::vector<char>& rec) {
  Unit& u = unit(n);
  std::uint32_t head = 0, tail = 0;
  std::size_t got = std::fread(&head, 1, 4, u.f);
  if (got == 0 && std::feof(u.f)) return false;
  errno = 0;
  if (got != 4) ioerr("reading (truncated record in)", u);
  rec.resize(head);
  if (std::fread(rec.data(), 1, head, u.f) != head || std::fread(&tail, 1, 4, u.f) != 4)
    ioerr("reading (truncated record in)", u);
  if (tail != head) ioerr("reading (bad record framing in)", u);
  return true;
}

void wrrecu(int n, const void* buf, std::size_t len) {
  Unit& u = unit(n);
  if (len > 0x7fffffffu) mrverr("Record too long for file " + u.name + ".");
  std::uint32_t m = static_cast<std::uint32_t>(len);
  errno = 0;
  if (std::fwrite(&m, 4, 1, u.f) != 1 || std::fwrite(buf, 1, len, u.f) != len || std::fwrite(&m, 4, 1, u.f) != 1)
    ioerr("writing", u);
}

bool rdreal(std::string_view s, double& x) {
  std::size_t i = 0, n = s.size();
  auto blank = [&](std::size_t k) { return s[k] == ' ' || s[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  while (n > i && blank(n - 1)) --n;
  if (i == n) return false;
  std::string t;
  if (s[i] == '+' || s[i] == '-') t.push_back(s[i++]);
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) t.push_back(s[i++]), ++digits;
  if (i < n && s[i] == '.') {
    t.push_back(s[i++]);
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) t.push_back(s[i++]), ++digits;
  }
  if (digits == 0) return false;
  if (i < n) {
    char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D')
      ++i;
    else if (c != '+' && c != '-')
      return false;
    t.push_back('e');
    if (i < n && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
    std::size_t ed = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) t.push_back(s[i++]), ++ed;
    if (ed == 0 || i != n) return false;
  }
  errno = 0;
  x = std::strtod(t.c_str(), nullptr);
  return std::isfinite(x);
}

bool rdint(std::string_view s, long& v) {
  std::size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  if (i == n) return false;
  std::string t(s.substr(i, n - i));
  char* end = nullptr;
  errno = 0;
  v = std::strtol(t.c_str(), &end, 10);
  return errno == 0 && end == t.c_str() + t.size() && std::isdigit(static_cast<unsigned char>(t.back()));
}

}  // namespace mrv
