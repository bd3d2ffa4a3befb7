// Running whole jobs in the tests: a private working directory, the front
// end started as a real process, and what the job left behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mrvjob {

namespace fs = std::filesystem;

inline const std::string BinDir = MORVANE_BIN_DIR;
inline const std::string TestLinkDir = MORVANE_TESTLINK_DIR;
inline const std::string JobsDir = MORVANE_JOBS_DIR;
inline const std::string Morvane = BinDir + "/morvane";

inline std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spit(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Number of times Pat occurs in Text.
inline int count(const std::string& Text, const std::string& Pat) {
  int n = 0;
  for (std::size_t p = 0; (p = Text.find(Pat, p)) != std::string::npos; p += Pat.size()) ++n;
  return n;
}

// Shared memory segments of this user, with their creators' process ids.
inline std::map<int, int> segments() {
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

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// A job directory: every test runs its jobs in a fresh one.
class JobDir : public ::testing::Test {
 protected:
  fs::path top, work;
  std::map<int, int> segsbefore;

  void SetUp() override {
    char tmpl[] = "/tmp/mrv-job-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    top = tmpl;
    work = top / "work";
    fs::create_directory(work);
    segsbefore = segments();
  }
  void TearDown() override { fs::remove_all(top); }

  // Copies the input Name from tests/jobs into the work directory as As.
  void input(const std::string& Name, const std::string& As = "") {
    fs::copy_file(JobsDir + "/" + Name, work / (As.empty() ? Name : As));
  }

  // Runs Args in the work directory with MORVA_EXEDIR naming the programs
  // of the build and the runtime's test links.  Env entries "NAME=value"
  // are set, "NAME" alone is unset.
  Result run(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {},
             const std::string& Stdin = "") {
    fs::path in = top / "stdin", out = top / "stdout", err = top / "stderr";
    spit(in, Stdin);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(work.c_str()) != 0) ::_exit(120);
      ::setenv("MORVA_EXEDIR", (BinDir + ":" + TestLinkDir).c_str(), 1);
      ::unsetenv("MORVA_NPROC");
      ::unsetenv("MORVA_MEMKEY");
      ::unsetenv("MORVA_SCRDIR");
      for (const std::string& e : Env) {
        std::size_t eq = e.find('=');
        if (eq == std::string::npos)
          ::unsetenv(e.c_str());
        else
          ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      int fi = ::open(in.c_str(), O_RDONLY);
      int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fi, 0);
      ::dup2(fo, 1);
      ::dup2(fe, 2);
      std::vector<char*> argv;
      for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    Result r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }

  // Everything in the work directory, as paths relative to it.
  std::set<std::string> listing(const fs::path& Dir = {}) {
    fs::path d = Dir.empty() ? work : Dir;
    std::set<std::string> s;
    for (const auto& e : fs::recursive_directory_iterator(d)) s.insert(fs::relative(e.path(), d).string());
    return s;
  }

  // Shared segments of this user made since SetUp whose creator has ended:
  // a job's working memory that nobody removed.
  std::vector<int> leftsegments() {
    std::vector<int> left;
    for (const auto& [id, cpid] : segments())
      if (!segsbefore.count(id) && ::kill(cpid, 0) != 0 && errno == ESRCH) left.push_back(id);
    return left;
  }
};

}  // namespace mrvjob
