/*
 * Keeps a table of MaxXFiles name, device and inode entries as internal file 989 of the read-write
 * file. Entry k is registered with the signal handler on slot FirstSlot + k. jobxadd records and
 * registers a new file, jobxnote registers the stored table again at link start, and jobxdrop
 * releases those slots. jobxgone reads the table from a closed job's file and unlinks each entry
 * whose name still leads to the recorded device and inode.
 */
#include "util/job/jobxf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/signals.h"
#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/job/jobpeek.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// One entry of internal file 989: the file's name in the scratch
// directory, its device and inode.
struct XEnt {
  char name[16];
  std::uint64_t dev;
  std::uint64_t ino;
};
static_assert(sizeof(XEnt) == 32);
// With MaxXFiles at 4 and 32-byte entries, the table is 16 words.
constexpr wlen XWords = MaxXFiles * sizeof(XEnt) / 8;
// The job's files take the last MaxXFiles slots of the handler's list.
constexpr int FirstSlot = SigSlots - MaxXFiles;

struct XTab {
  XEnt e[MaxXFiles];
};

XTab load(int IFile = IRwXFl) {
  XTab t{};
  // A record shorter than the table, or absent, leaves every entry empty.
  if (itqry(IFile) >= XWords) xread(IFile, &t, XWords);
  return t;
}

std::string dirof(const std::string& Path) {
  const auto p = Path.rfind('/');
  return p == std::string::npos ? std::string(".") : Path.substr(0, p);
}

std::string base(const std::string& Path) {
  const auto p = Path.rfind('/');
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

}  // namespace

std::string jobxpath(const std::string& Name) { return dirof(RWFName.s) + "/" + Name; }

bool jobxown(const std::string& Path) {
  const XTab t = load();
  struct stat st;
  if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  for (const XEnt& e : t.e)
    if (e.name[0] != '\0' && base(Path) == e.name && e.dev == st.st_dev && e.ino == st.st_ino) return true;
  return false;
}

void jobxadd(const std::string& Path) {
  struct stat st;
  if (::lstat(Path.c_str(), &st) != 0) mrverr("The file " + Path + " made by this link is gone.");
  const std::string name = base(Path);
  // A name of at most 15 bytes leaves room for the terminating zero byte.
  if (name.size() >= sizeof(XEnt::name)) mrverr("The name of " + Path + " is too long for the job's file list.");
  XTab t = load();
  // An entry of the same name is reused, otherwise the first empty one is used.
  int k = 0;
  while (k < MaxXFiles && t.e[k].name[0] != '\0' && name != t.e[k].name) ++k;
  if (k == MaxXFiles) mrverr("The job has made more than " + std::to_string(MaxXFiles) + " files of its own.");
  XEnt& e = t.e[k];
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.name, name.data(), name.size());
  e.dev = st.st_dev;
  e.ino = st.st_ino;
  sigfile(FirstSlot + k, Path.c_str(), &SavUnx.SavRWF);
  xwrite(IRwXFl, &t, XWords);
}

void jobxnote() {
  if (itqry(IRwXFl) < XWords) return;
  const XTab t = load();
  for (int k = 0; k < MaxXFiles; ++k)
    if (t.e[k].name[0] != '\0')
      sigfile(FirstSlot + k, jobxpath(t.e[k].name).c_str(), &SavUnx.SavRWF, t.e[k].dev, t.e[k].ino);
}

void jobxdrop() {
  for (int k = 0; k < MaxXFiles; ++k) sigdrop(FirstSlot + k);
}

void jobxgone(const std::string& RwfPath) {
  XTab t{};
  if (!jobpeek(RwfPath, [&](int Unit) { t = load(filnum(IRwXFl, Unit)); })) t = XTab{};
  for (const XEnt& e : t.e) {
    // Entries read from disk may lack a terminating zero or hold a slash; either is skipped, so
    // the path stays in the directory.
    if (e.name[0] == '\0' || std::memchr(e.name, '\0', sizeof e.name) == nullptr) continue;
    if (std::strchr(e.name, '/') != nullptr) continue;
    const std::string path = dirof(RwfPath) + "/" + e.name;
    struct stat st;
    // lstat does not follow a symbolic link, so only a regular file that matches the recorded
    // device and inode is removed.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == e.dev && st.st_ino == e.ino)
      ::unlink(path.c_str());
  }
}

}  // namespace mrv
