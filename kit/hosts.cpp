/*
 * Finds and checks the worker-host file named by MORVA_KITHOSTS, counts the machines it lists,
 * makes a nonzero job identity, reads the boot id, and locates mrvkit.exe and the build's mpirun.
 * hostbad runs its own file checks first and only then calls hostcount.
 */
#include "kit/hosts.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sys/exelookup.h"

namespace mrv::kit {

std::string hostfile() {
  const char* f = std::getenv("MORVA_KITHOSTS");
  return f ? std::string(f) : std::string();
}

int hostcount(const std::string& File) {
  struct stat st {};
  // Returns -1 for an empty name, a missing file or a non-regular file, which keeps "unreadable"
  // apart from "no machines" (0).
  if (File.empty() || ::stat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  std::ifstream in(File);
  if (!in) return -1;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Text from the first '#' on is dropped, so "node1 slots=4 # x" counts once and "# x" not at
    // all.
    line = line.substr(0, line.find('#'));
    std::istringstream w(line);
    std::string first;
    if (w >> first) ++n;
  }
  return n;
}

std::string hostbad(const std::string& File) {
  struct stat st {};
  if (::stat(File.c_str(), &st) != 0)
    return errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  // The access test comes after the type tests, so a directory gets its own message rather than a
  // permission error.
  if (::access(File.c_str(), R_OK) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  const int n = hostcount(File);
  if (n < 0) return "cannot be read";
  if (n == 0) return "names no machine";
  return {};
}

std::uint64_t newjob() {
  std::uint64_t j = 0;
  while (j == 0)
    if (::getrandom(&j, sizeof j, 0) != static_cast<ssize_t>(sizeof j)) j = static_cast<std::uint64_t>(::getpid()) << 32 | 1;
  return j;
}

std::string machineid() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  in >> id;
  return id;
}

std::string kitprogram() {
  std::string dst;
  if (const char* p = std::getenv("MORVA_EXEDIR"); p && *p && findexe("mrvkit.exe", p, dst) == 1) return dst;
  char self[4096];
  // readlink does not add a terminator, so n is used as the length. Cutting at the last '/' leaves
  // the program's directory.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string dir(self, static_cast<std::size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  return findexe("mrvkit.exe", dir.c_str(), dst) == 1 ? dst : std::string();
}

std::string mpirunpath() {
#ifdef MRV_MPIEXEC
  return MRV_MPIEXEC;
#else
  return {};
#endif
}

}  // namespace mrv::kit
