#include "util/input/fixnam.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace mrv {

std::string getscd() {
  const char* v = std::getenv("MORVA_SCRDIR");
  return v ? std::string(v) : std::string();
}

std::string nextfn(std::string_view List, int N) {
  std::size_t start = 0;
  for (int i = 1;; ++i) {
    std::size_t end = List.find(':', start);
    if (i == N) return std::string(List.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

std::string defbsn() { return "Mrv-"; }

std::string fixnam(std::string_view Prefix, long Id, std::string_view Ext) {
  std::string s(Prefix);
  s += std::to_string(Id);
  s += Ext;
  return s;
}

std::vector<std::string> jobnam(std::string_view Dir, long Pid) {
  std::string base(Dir.empty() ? "." : Dir);
  if (base.back() != '/') base += '/';
  base += defbsn();
  std::vector<std::string> names;
  for (const char* ext : JobExt) names.push_back(fixnam(base, Pid, ext));
  return names;
}

bool samefile(const std::string& A, const std::string& B) {
  struct stat sa, sb;
  return ::stat(A.c_str(), &sa) == 0 && ::stat(B.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// Name made absolute and normalised, lexically: no link resolved.
std::filesystem::path lexabs(const std::string& Name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(Name, ec);
  return (ec ? std::filesystem::path(Name) : p).lexically_normal();
}

bool exists(const std::string& Name) {
  struct stat st;
  return ::stat(Name.c_str(), &st) == 0;
}

}  // namespace

// Most symbolic links followed in a row, as the system follows them.
constexpr int MaxLinks = 40;

std::string absnam(const std::string& Name) {
  std::filesystem::path p = lexabs(Name);
  std::error_code ec;
  // A symbolic link whose target is not there yet (a dangling link) names
  // the file that a create through it makes: its target, followed link by
  // link; weakly_canonical would keep the link's own name.
  for (int hop = 0;; ++hop) {
    const std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
    if (!ec) p = real.lexically_normal();
    struct stat st;
    if (hop == MaxLinks || ::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(p.c_str(), &st) == 0)
      break;
    const std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

bool samename(const std::string& A, const std::string& B) {
  if (samefile(A, B)) return true;
  return !exists(A) && !exists(B) && absnam(A) == absnam(B);
}

bool devnam(const std::string& Name) {
  struct stat st;
  if (::stat(Name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) return true;
  auto under = [](const std::string& P) { return P.starts_with("/dev/") && !P.starts_with("/dev/shm/"); };
  return under(lexabs(Name).string()) || under(absnam(Name));
}

}  // namespace mrv
