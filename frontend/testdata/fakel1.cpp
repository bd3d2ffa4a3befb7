// Stand-in for link 1 in the front end's tests.
//
// Appends to the file named by MRVFAKE_LOG one record per run: its process
// id, its arguments, the MORVA_EXEDIR, OPENBLAS_NUM_THREADS and
// GLIBC_TUNABLES it sees and the contents of the copy (argv[1]).
// MRVFAKE_ACTS is a comma-separated list of what run n does:
//   ok      delete the copy, exit 0 (the default)
//   fail    leave the copy, exit 1
//   kill    leave the copy, die by SIGTERM
//   goneN   delete the copy, exit with status N (gone2: the normal end of a
//           step on results of an SCF that did not converge)
//   sigN    make the job files as link 1 names them, leave the copy, die by
//           signal N (no core file)
//   exitN   make the job files, leave the copy, exit with status N (as a
//           library's exit or a program that cannot be loaded ends)
//   wait    make the job files, print " fake link 1 waits", wait for a signal
//   fill    write to standard output up to the file-size limit, delete the
//           copy, exit 0
//   unread  wait until standard output, a pipe, has no reader left, delete
//           the copy, exit 0
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Makes the five job files in the scratch directory of the command line;
// no core file when the process dies by a signal afterwards.
void jobfiles(int argc, char** argv) {
  struct rlimit nocore {};
  ::setrlimit(RLIMIT_CORE, &nocore);
  std::string dir = ".";
  for (int i = 2; i < argc; ++i)
    if (std::string(argv[i]).rfind("-scrdir=", 0) == 0) dir = argv[i] + 8;
  if (dir.back() != '/') dir += '/';
  for (const char* ext : {".rwf", ".chk", ".int", ".d2e", ".skr"})
    std::ofstream(dir + "Mrv-" + std::to_string(::getpid()) + ext) << "job file\n";
}

}  // namespace

int main(int argc, char** argv) {
  const char* logname = std::getenv("MRVFAKE_LOG");
  if (!logname || argc < 2) return 2;
  int run = 0;
  {
    std::ifstream old(logname);
    std::string line;
    while (std::getline(old, line))
      if (line == "run") ++run;
  }
  std::string act = "ok";
  if (const char* acts = std::getenv("MRVFAKE_ACTS")) {
    std::stringstream ss(acts);
    std::string a;
    for (int i = 0; std::getline(ss, a, ','); ++i)
      if (i == run) act = a;
  }
  std::ofstream log(logname, std::ios::app);
  log << "run\n";
  log << "pid " << ::getpid() << "\n";
  for (int i = 0; i < argc; ++i) log << "arg " << argv[i] << "\n";
  const char* exedir = std::getenv("MORVA_EXEDIR");
  log << "exedir-env " << (exedir ? exedir : "(unset)") << "\n";
  const char* blas = std::getenv("OPENBLAS_NUM_THREADS");
  log << "blas-env " << (blas ? blas : "(unset)") << "\n";
  const char* tun = std::getenv("GLIBC_TUNABLES");
  log << "tunables-env " << (tun ? tun : "(unset)") << "\n";
  std::ifstream copy(argv[1]);
  std::stringstream text;
  text << copy.rdbuf();  // an empty copy leaves text empty
  log << "copy-begin\n" << text.str();
  log << "copy-end\n";
  log.close();
  std::printf(" fake link 1, run %d\n", run + 1);
  std::fflush(stdout);
  if (act == "fail") return 1;
  if (act == "kill") std::raise(SIGTERM);
  if (act.rfind("sig", 0) == 0) {
    jobfiles(argc, argv);
    std::raise(std::atoi(act.c_str() + 3));
  }
  if (act.rfind("exit", 0) == 0) {
    jobfiles(argc, argv);
    std::fflush(nullptr);
    ::_exit(std::atoi(act.c_str() + 4));
  }
  if (act == "wait") {
    jobfiles(argc, argv);
    std::printf(" fake link 1 waits\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  if (act == "unread") {
    struct pollfd out {
      .fd = 1, .events = POLLOUT, .revents = 0
    };
    while (::poll(&out, 1, -1) >= 0 && !(out.revents & POLLERR)) ::usleep(1000);
  }
  if (act == "fill") {
    struct rlimit lim {};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    const off_t at = ::lseek(1, 0, SEEK_END);
    if (lim.rlim_cur == RLIM_INFINITY || at < 0 || static_cast<rlim_t>(at) > lim.rlim_cur) return 2;
    const std::string text(static_cast<std::size_t>(lim.rlim_cur - static_cast<rlim_t>(at)), '.');
    if (::write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 2;
  }
  ::unlink(argv[1]);
  return act.rfind("gone", 0) == 0 ? std::atoi(act.c_str() + 4) : 0;
}
