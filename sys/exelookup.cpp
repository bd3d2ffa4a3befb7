/*
 * Locates a link's executable "l<N>.exe" and other files along ':'-separated lists of directories.
 * each_entry splits a list and stops at the first entry its callback accepts, and every lookup
 * here is built on it together with join and isexe. getexen tries the Substn entries for the link
 * first, then the search path from its argument or exepath(). When nothing is found it ends with a
 * message naming the file and the path, or names a file that exists without its execute bit
 * (noexe). Trace lines depend on bit 8192 of IOp(1).
 */
#include "sys/exelookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "morvane/records.h"
#include "sys/env.h"
#include "sys/stop.h"

namespace mrv {

namespace {

bool trace() { return (IOp(1) & 8192) != 0; }

// A '/' is added only when dir is non-empty and lacks one: ("/b/", "l7.exe") gives "/b/l7.exe",
// and ("", "l9.exe") gives "l9.exe", a name looked up in the current directory.
std::string join(std::string_view dir, std::string_view file) {
  std::string s(dir);
  if (!s.empty() && s.back() != '/') s += '/';
  s.append(file);
  return s;
}

// Step through the ':'-separated entries of path; true when fn accepts one.
template <class F>
bool each_entry(std::string_view path, F fn) {
  size_t start = 0;
  while (true) {
    size_t end = path.find(':', start);
    // "a::b" gives "a", "" and "b"; a path with no ':' is one entry, and an empty path yields a
    // single empty entry.
    std::string_view e = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (fn(e)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> pathdirs(std::string_view Path) {
  std::vector<std::string> dirs;
  each_entry(Path, [&](std::string_view e) {
    dirs.emplace_back(e);
    // Returning false makes each_entry visit every entry, so empty ones are kept too.
    return false;
  });
  return dirs;
}

bool isexe(const char* Path) {
  struct stat st;
  if (stat(Path, &st) != 0) return false;
  // Only the one class of bits that applies is checked: an owner without S_IXUSR is refused even
  // when the others' bit is set.
  if (st.st_uid == geteuid()) return (st.st_mode & S_IXUSR) != 0;
  if (st.st_gid == getegid()) return (st.st_mode & S_IXGRP) != 0;
  return (st.st_mode & S_IXOTH) != 0;
}

int findexe(const char* Name, const char* Path, std::string& Dst) {
  // Returning here keeps an empty Path from being taken as one empty entry, which would look for
  // Name in the current directory.
  if (!Path || !*Path) return 0;
  return each_entry(Path,
                    [&](std::string_view e) {
                      std::string c = join(e, Name);
                      if (!isexe(c.c_str())) return false;
                      Dst = c;
                      return true;
                    })
             ? 1
             : 0;
}

std::string getexen(int Link, const char* Path) {
  char file[32];
  std::snprintf(file, sizeof file, "l%d.exe", Link);
  char line[2048];
  // The count is clamped to 0..MaxSubst so that a bad NSubst cannot index past the Substn arrays.
  int nsub = Substn.NSubst < 0 ? 0 : (Substn.NSubst > MaxSubst ? MaxSubst : Substn.NSubst);
  for (int i = 0; i < nsub; ++i) {
    if (Substn.LnkSub[i] != Link) continue;
    int len = Substn.LenSub[i];
    if (len < 0) len = 0;
    if (len > LenDirSub) len = LenDirSub;
    // DirSub is a fixed-width field that is not NUL-ended (blank-filled in the tests), so the
    // clamped LenSub alone gives the directory.
    std::string_view dir(Substn.DirSub[i], len);
    if (trace()) {
      std::snprintf(line, sizeof line, "Taking exe name from subst %d, link %d, len %d, dir %.*s.\n", i, Link, len, len,
                    Substn.DirSub[i]);
      gprint(line);
    }
    std::string exe = join(dir, file);
    if (isexe(exe.c_str())) return exe;
    std::snprintf(line, sizeof line, "No executable for file %s.\n", exe.c_str());
    // A matching substitution without an executable ends the link here through gperror; the search
    // path is never tried for that link.
    gperror(line);
  }
  // A non-null Path is used even when it is "", in which case the search below is skipped
  // entirely.
  const std::string path = Path ? std::string(Path) : exepath();
  std::string exe;
  if (!path.empty() && each_entry(path, [&](std::string_view e) {
        std::string c = join(e, file);
        if (!isexe(c.c_str())) return false;
        exe = c;
        return true;
      })) {
    if (trace()) {
      std::snprintf(line, sizeof line, "Taking exe name from MORVA_EXEDIR -- %s.\n", exe.c_str());
      gprint(line);
    }
    return exe;
  }
  // A program that is there but cannot be run is named as such: the
  // system's "No such file or directory" would send the user looking for
  // a file that exists.
  if (const std::string why = noexe(file, path.c_str()); !why.empty()) gfail(why);
  std::snprintf(line, sizeof line, "No executable for file %s.\n", file);
  gprterr(line);
  std::string msg = "Search path MORVA_EXEDIR is \"" + path + "\"";
  // The system's error text ends up on this line, after the whole search path.
  gperror(msg.c_str());
}

std::string exepath() {
  // The cached value from fixenv wins over the process's MORVA_EXEDIR.
  if (!exepath_cache().empty()) return exepath_cache();
  const char* v = std::getenv("MORVA_EXEDIR");
  return v ? v : "";
}

std::string noexe(const char* Name, const char* Path) {
  std::string found;
  if (Path && *Path)
    each_entry(Path, [&](std::string_view e) {
      std::string c = join(e, Name);
      struct stat st;
      // Missing files, non-regular files and files that can be run are all passed over, so only
      // the first regular file without the bit that applies is named.
      if (::stat(c.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || isexe(c.c_str())) return false;
      found = c;
      return true;
    });
  if (found.empty()) return found;
  return " The link program " + found + " is not executable: its execute permission is not set (chmod +x " + found +
         ").";
}

int envfil(const char* VarName, const char* File, int Mode, std::string& Dst) {
  const char* v = VarName ? std::getenv(VarName) : nullptr;
  bool found_dir = false;
  if (v) {
    std::string_view path(v);
    size_t blank = path.find(' ');
    // For "/x /b" only "/x" is searched.
    if (blank != std::string_view::npos) path = path.substr(0, blank);  // a blank ends the list
    bool ok = each_entry(path, [&](std::string_view e) {
      std::string dir(e);
      struct stat st;
      // Entries that are not existing directories are skipped and do not set found_dir; in Mode 0
      // the first existing directory is accepted whether or not File is in it.
      if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
      found_dir = true;
      std::string c = dir + "/" + File;
      if (Mode != 0) {
        struct stat fs;
        if (stat(c.c_str(), &fs) != 0) return false;
        // Unlike isexe, the owner's bit is required whoever owns the file.
        if (Mode != 1 && !(fs.st_mode & S_IXUSR)) return false;
      }
      Dst = c;
      return true;
    });
    if (ok) return 1;
  }
  // A miss returns 0 only when Mode is not 0 and some listed directory existed; an unset variable,
  // or one whose directories are all missing, returns -1.
  return (Mode != 0 && found_dir) ? 0 : -1;
}

}  // namespace mrv
