// Tests: running a program of the suite (the front end, a link, a tool) as a
// process of its own, with given arguments, environment, standard input and
// working directory, and collecting its exit status and everything it wrote
// to standard output and standard error.  Also the small helpers that such
// tests share: reading and writing whole files, a temporary directory, the
// shared memory segments of this user.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mrv::testrun {

struct ProgResult {
  int status = -1;        // exit status; 128 + signal number when killed
  bool timedout = false;  // killed because it ran longer than allowed
  std::string out;        // standard output
  std::string err;        // standard error
};

// The whole file P ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spill(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// Number of times Pat occurs in Text (occurrences do not overlap).
inline int count(const std::string& Text, const std::string& Pat) {
  int n = 0;
  for (std::size_t p = 0; (p = Text.find(Pat, p)) != std::string::npos; p += Pat.size()) ++n;
  return n;
}

// The lines of Text, without their line ends.
inline std::vector<std::string> lines(const std::string& Text) {
  std::vector<std::string> v;
  std::istringstream is(Text);
  for (std::string l; std::getline(is, l);) v.push_back(l);
  return v;
}

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mrvtestXXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) std::abort();
    path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// How a program is started: the text on its standard input, the directory
// it runs in (empty: the current one), and changes to the environment it
// inherits, in order: "NAME=value" sets NAME, "NAME" alone unsets it.
struct ProgEnv {
  std::string input{};
  std::filesystem::path cwd{};
  std::vector<std::string> env{};
};

// A program running as its own process.  Its standard input, output and
// error are files of a private directory, so nothing can block on a full
// pipe.
class Proc {
 public:
  Proc(const std::string& prog, const std::vector<std::string>& args, const ProgEnv& how = {})
      : io_(std::make_unique<TempDir>()) {
    spill(*io_ / "in", how.input);
    const std::string fin = (*io_ / "in").string(), fout = (*io_ / "out").string(), ferr = (*io_ / "err").string();
    std::vector<std::string> words{prog};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!how.cwd.empty() && ::chdir(how.cwd.c_str()) != 0) ::_exit(120);
      for (const std::string& e : how.env) {
        const std::size_t eq = e.find('=');
        if (eq == std::string::npos)
          ::unsetenv(e.c_str());
        else
          ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      const int i = ::open(fin.c_str(), O_RDONLY);
      const int o = ::open(fout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(ferr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (i < 0 || o < 0 || e < 0) ::_exit(126);
      ::dup2(i, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execv(prog.c_str(), argv.data());
      ::_exit(127);
    }
  }
  Proc(Proc&& o) noexcept : io_(std::move(o.io_)), pid_(std::exchange(o.pid_, 0)) {}
  Proc& operator=(Proc&&) = delete;
  ~Proc() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  // What the process has written to standard output so far.
  std::string outsofar() const { return slurp(*io_ / "out"); }

  // Waits for the end of the process and returns what it left.  With a
  // limit (seconds above 0) a process still running then is killed.
  ProgResult wait(int seconds = 0) {
    ProgResult r;
    if (pid_ <= 0) return r;
    int st = 0;
    if (seconds <= 0) {
      if (::waitpid(pid_, &st, 0) != pid_) return r;
    } else {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (::waitpid(pid_, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &st, 0);
          r.timedout = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    pid_ = 0;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = slurp(*io_ / "out");
    r.err = slurp(*io_ / "err");
    return r;
  }

 private:
  std::unique_ptr<TempDir> io_;
  pid_t pid_ = 0;
};

// Runs PROG (a path) with ARGS to its end.
inline ProgResult runprog(const std::string& prog, const std::vector<std::string>& args, const ProgEnv& how = {}) {
  return Proc(prog, args, how).wait();
}
inline ProgResult runprog(const std::string& prog, const std::vector<std::string>& args, const std::string& input,
                          const std::filesystem::path& cwd = {}) {
  return runprog(prog, args, ProgEnv{input, cwd, {}});
}

// Path of a program of build/bin.
inline std::string binprog(const std::string& name) { return std::string(MORVANE_BIN_DIR) + "/" + name; }

// The shared memory segments of this user, with the process ids of their
// creators.
inline std::map<int, int> shmsegs() {
  std::map<int, int> seg;
  std::ifstream f("/proc/sysvipc/shm");
  std::string line;
  std::getline(f, line);  // header
  while (std::getline(f, line)) {
    std::istringstream s(line);
    long key, id, perms, size, cpid, lpid, nattch, uid, gid, cuid;
    if (s >> key >> id >> perms >> size >> cpid >> lpid >> nattch >> uid >> gid >> cuid &&
        cuid == static_cast<long>(::geteuid()))
      seg[static_cast<int>(id)] = static_cast<int>(cpid);
  }
  return seg;
}

// Waits until Cond() holds, polling, for at most Seconds: a deadline long
// enough for a loaded machine, so that a test fails on the condition and
// never on time.  Returns Cond().
template <class F>
bool until(F Cond, int Seconds = 120) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (!Cond()) {
    if (std::chrono::steady_clock::now() > end) return Cond();
    ::usleep(2000);
  }
  return true;
}

// True when the process Pid has ended: it is gone, or a zombie that its
// parent has not reaped yet.
inline bool ended(pid_t Pid) {
  const std::string stat = slurp("/proc/" + std::to_string(Pid) + "/stat");
  const std::size_t rp = stat.rfind(')');
  return rp == std::string::npos || stat.compare(rp, 3, ") Z") == 0 || stat.compare(rp, 3, ") X") == 0;
}

// True when the process Pid catches the signal Sig and lets it through now
// (its handler installed, the signal not blocked): a front end that waits
// for its input, or for its link.
inline bool letsthrough(pid_t Pid, int Sig) {
  const std::string status = slurp("/proc/" + std::to_string(Pid) + "/status");
  auto mask = [&](const std::string& Key) {
    const std::size_t at = status.find("\n" + Key + ":\t");
    return at == std::string::npos ? 0ULL : std::strtoull(status.c_str() + at + Key.size() + 3, nullptr, 16);
  };
  const unsigned long long bit = 1ULL << (Sig - 1);
  return (mask("SigCgt") & bit) != 0 && (mask("SigBlk") & bit) == 0;
}

// A child process of Parent, 0 when it has none: the link a front end runs.
inline pid_t childof(pid_t Parent) {
  const std::string p = std::to_string(Parent);
  return static_cast<pid_t>(std::atol(slurp("/proc/" + p + "/task/" + p + "/children").c_str()));
}

// The front end's stop signals take their default action in the processes
// a test starts, also when the test itself was started with them ignored
// (a background job of a script, nohup).
inline void stopdefault() {
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) ::signal(s, SIG_DFL);
  }
}

// Signals that end a link outright, with their names as the system gives
// them, and the front end's line in the log for a link ended by one.
struct Death {
  int sig;
  const char* name;
};
inline const Death Deaths[] = {
    {SIGKILL, "Killed"}, {SIGHUP, "Hangup"}, {SIGSEGV, "Segmentation fault"}, {SIGXFSZ, "File size limit exceeded"}};
inline std::string endline(const Death& D, int Link) {
  return " Job step ended by signal " + std::to_string(D.sig) + " (" + D.name + ") in link " + std::to_string(Link) +
         ".\n";
}

}  // namespace mrv::testrun
