// Test helper of the tools: runs a program of build/bin as its own process,
// with given arguments, standard input text and working directory, and
// returns its exit status and everything it wrote to standard output and
// standard error.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mrv::testing {

struct ProgResult {
  int status = -1;  // exit status; 128 + signal number when killed
  std::string out;  // standard output
  std::string err;  // standard error
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void spill(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mrvtoolXXXXXX").string();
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

// Runs PROG (a path) with ARGS in directory CWD, feeding INPUT on standard
// input.  Output goes through files, so nothing can block on a full pipe.
inline ProgResult runprog(const std::string& prog, const std::vector<std::string>& args,
                          const std::string& input = {},
                          const std::filesystem::path& cwd = std::filesystem::current_path()) {
  TempDir io;
  spill(io / "in", input);
  std::string fin = (io / "in").string(), fout = (io / "out").string(), ferr = (io / "err").string();
  std::vector<std::string> words{prog};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ProgResult r;
  pid_t pid = ::fork();
  if (pid == 0) {
    int i = ::open(fin.c_str(), O_RDONLY);
    int o = ::open(fout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(ferr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (i < 0 || o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(i, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(prog.c_str(), argv.data());
    ::_exit(127);
  }
  int st = 0;
  if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = slurp(io / "out");
  r.err = slurp(io / "err");
  return r;
}

// Path of a program of build/bin.
inline std::string binprog(const std::string& name) { return std::string(MORVANE_BIN_DIR) + "/" + name; }

}  // namespace mrv::testing
