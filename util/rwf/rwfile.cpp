// The container of numbered internal files behind every job file.
//
// Layout (all offsets in 8-byte words; a page is 512 words = 4096 bytes):
//   page 0   header: magic "MRVRWF01", version, entry size, page size, first
//            directory block
//   page 1   first directory block; later blocks anywhere, chained
//   ...      extents of the internal files, each starting on a page
// A directory block is a 32-byte head (magic "MRVDIR01", byte offset of the
// next block) and 127 entries of 32 bytes: number, check word, offset,
// length, capacity.  Space not covered by an entry is free; it is found again
// when the file is reopened, so nothing but the entries is ever trusted.
//
// Crash safety rests on ordering: every change of an internal file's place or
// size is made visible by one 32-byte entry write that cannot straddle a page
// (so a killed process leaves it whole or untouched), and it is written only
// after the space it names is in the file and, when moved, holds the copied
// words.  Space is reused only after the entry that owned it was rewritten.
#include "util/rwf/rwfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/rwf/jobread.h"

namespace mrv {

namespace {

constexpr wlen PageWords = 512;
constexpr long long PageBytes = 4096;
constexpr int EntryBytes = 32;
constexpr int EntriesPerBlock = 127;
constexpr wlen DataStart = 2 * PageWords;  // after the header and the first directory block
constexpr char HeadMagic[8] = {'M', 'R', 'V', 'R', 'W', 'F', '0', '1'};
constexpr char DirMagic[8] = {'M', 'R', 'V', 'D', 'I', 'R', '0', '1'};
constexpr std::int32_t Version = 1;

struct DiskHeader {
  char magic[8];
  std::int32_t version;
  std::int32_t entry_bytes;
  std::int64_t page_bytes;
  std::int64_t first_dir;  // byte offset
  std::int64_t maker[2];   // the process that created the file (Maker), 0 0 unknown
  std::int64_t reserved[2];
};
static_assert(sizeof(DiskHeader) == 64);

struct DiskDirHead {
  char magic[8];
  std::int64_t next;  // byte offset of the next block, 0 at the end
  std::int64_t self;
  std::int64_t reserved;
};
static_assert(sizeof(DiskDirHead) == EntryBytes);

struct DiskEntry {
  std::int32_t num;  // 0: free slot
  std::uint32_t check;
  std::int64_t off;
  std::int64_t len;
  std::int64_t cap;
};
static_assert(sizeof(DiskEntry) == EntryBytes);

std::uint32_t entry_check(std::int32_t num, std::int64_t off, std::int64_t len, std::int64_t cap) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ static_cast<std::uint32_t>(num);
  for (std::int64_t v : {off, len, cap}) {
    h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

struct Extent {
  wlen off = 0;        // first word
  wlen len = 0;        // words in use
  wlen cap = 0;        // words reserved (a multiple of a page)
  long long slot = 0;  // byte offset of its directory entry
};

struct Container {
  int fd = -1;
  std::string path;
  std::unordered_map<int, Extent> recs;
  std::vector<long long> dirblocks;  // byte offsets, in chain order
  std::vector<long long> freeslots;  // byte offsets of free entries (taken from the back)
  std::map<wlen, wlen> gaps;         // free space below `end`: offset -> words
  wlen end = DataStart;              // first word after every extent
  wlen phys = 0;                     // size of the file in words
  bool mine = false;                 // this process created the file: it may delete it
  bool ronly = false;                // opened to be read alone (jobread), unlocked
  struct stat seen {};               // its status when it was opened (ronly)
};

// A sub-file, window or second name of an internal file: process-local.
struct View {
  int base;    // key of the internal file it lies in
  wlen off;    // first word within it
  wlen len;    // words (ignored for an alias)
  bool alias;  // a second name of the whole file, following its length
};

struct Positions {
  wlen rd = 0;
  wlen wr = 0;
};

std::map<int, Container> units;
// Scratch files held in this process's memory (igetmw), by number.
std::unordered_map<int, std::vector<real8>> memfiles;
std::unordered_map<int, View> views;
std::unordered_map<int, Positions> positions;
int trace_level = 0;
bool trace_on = false;
int next_scratch = ScratchBase;

[[noreturn]] void fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void fail(const char* fmt, ...) {
  char line[1400];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  mrverr(line);
}

void trace(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void trace(int level, const char* fmt, ...) {
  if (!trace_on || trace_level < level) return;
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
  std::fputc('\n', stdout);
}

wlen round_page(wlen n) { return (n + PageWords - 1) / PageWords * PageWords; }

// ------------------------------------------------------------ numbering
struct Name {
  int unit;  // 1..MaxUnit
  int file;  // 1..UnitStride-1
  int key;   // normalised number (file on unit 1, unit*stride+file otherwise)
};

Name decode(int n) {
  if (n == INT32_MIN) fail("fileio: file number %d is not valid.", n);
  int a = n < 0 ? -n : n;
  Name nm{a / UnitStride, a % UnitStride, 0};
  if (nm.unit == 0) nm.unit = 1;
  if (nm.file == 0) fail("fileio: file number %d is not valid.", n);
  nm.key = nm.unit == 1 ? nm.file : nm.unit * UnitStride + nm.file;
  return nm;
}

Container& unit_of(const Name& nm) {
  auto it = units.find(nm.unit);
  if (it == units.end()) fail("fileio: no job file is open on unit %d (file %d).", nm.unit, nm.file);
  return it->second;
}

// ------------------------------------------------------------ low level
const char* zero_block() {
  static std::vector<char> z(1 << 20, 0);
  return z.data();
}

// Writes n words at word off of the job file.  The container keeps the
// file as long as its extents reach, so a write never starts past its end
// unless another program cut the file short: then the write would leave a
// hole there, and the words of the internal files that lay in it would read
// as zeros.  It stops instead ("the file ends too soon").
void put(Container& c, wlen off, wlen n, const void* buf) {
  ntrend(c.fd, off, n, "write");
  writwa(c.fd, off, n, buf);
}

// Makes words [off, off+n) read as zeros (they lie inside the file).
void zero_region(Container& c, wlen off, wlen n) {
  if (n <= 0) return;
  if (::fallocate(c.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off * 8, n * 8) == 0) return;
  const wlen chunk = (1 << 20) / 8;
  for (wlen done = 0; done < n; done += chunk) put(c, off + done, std::min(chunk, n - done), zero_block());
}

// Sets the file's length.  It grows from the length the container knows,
// never from a shorter one (put).
void set_phys(Container& c, wlen words) {
  if (words > c.phys) ntrend(c.fd, c.phys, words - c.phys, "extend");
  NtrTru(c.fd, words);
  c.phys = words;
}

void write_entry(Container& c, long long slot, int num, const Extent& e) {
  DiskEntry d{};
  if (num != 0) {
    d.num = num;
    d.off = e.off;
    d.len = e.len;
    d.cap = e.cap;
    d.check = entry_check(num, e.off, e.len, e.cap);
  }
  put(c, slot / 8, EntryBytes / 8, &d);
}

// Space of `cap` words that reads as zeros.
wlen alloc(Container& c, wlen cap) {
  if (cap == 0) return 0;
  for (auto it = c.gaps.begin(); it != c.gaps.end(); ++it) {
    if (it->second < cap) continue;
    wlen off = it->first, left = it->second - cap;
    c.gaps.erase(it);
    if (left > 0) c.gaps[off + cap] = left;
    zero_region(c, off, cap);
    return off;
  }
  wlen off = c.end;
  c.end += cap;
  if (off < c.phys) zero_region(c, off, std::min(c.end, c.phys) - off);
  if (c.end > c.phys) set_phys(c, c.end);
  return off;
}

void release(Container& c, wlen off, wlen cap) {
  if (cap == 0) return;
  auto next = c.gaps.find(off + cap);
  if (next != c.gaps.end()) {
    cap += next->second;
    c.gaps.erase(next);
  }
  auto prev = c.gaps.lower_bound(off);
  if (prev != c.gaps.begin()) {
    --prev;
    if (prev->first + prev->second == off) {
      off = prev->first;
      cap += prev->second;
      c.gaps.erase(prev);
    }
  }
  if (off + cap == c.end) {
    c.end = off;
    set_phys(c, c.end);  // give the tail back to the file system
  } else {
    c.gaps[off] = cap;
  }
}

long long take_slot(Container& c) {
  if (c.freeslots.empty()) {
    wlen off = alloc(c, PageWords);
    DiskDirHead h{};
    std::memcpy(h.magic, DirMagic, 8);
    h.self = off * 8;
    put(c, off, EntryBytes / 8, &h);
    std::int64_t link = off * 8;
    put(c, (c.dirblocks.back() + 8) / 8, 1, &link);
    c.dirblocks.push_back(off * 8);
    for (int i = EntriesPerBlock; i >= 1; --i) c.freeslots.push_back(off * 8 + i * EntryBytes);
  }
  long long s = c.freeslots.back();
  c.freeslots.pop_back();
  return s;
}

Extent& create(Container& c, int file, wlen len) {
  Extent e;
  e.cap = round_page(len);
  e.off = alloc(c, e.cap);
  e.len = len;
  e.slot = take_slot(c);
  write_entry(c, e.slot, file, e);
  trace(1, " fileio: file %d created with %ld words at word %ld.", file, (long)len, (long)e.off);
  return c.recs[file] = e;
}

void copy_words(Container& c, wlen from, wlen to, wlen n) {
  static std::vector<char> buf;
  const wlen chunk = (8 << 20) / 8;
  if (buf.empty()) buf.resize(chunk * 8);
  for (wlen done = 0; done < n; done += chunk) {
    wlen k = std::min(chunk, n - done);
    readwa(c.fd, from + done, k, buf.data());
    put(c, to + done, k, buf.data());
  }
}

// Sets the length of an existing internal file, moving it when its space is
// too small.  New words read as zeros; words cut off are cleared so that
// they read as zeros when the file grows again.
void resize(Container& c, int file, Extent& e, wlen len) {
  if (len <= e.len) {
    if (len == e.len) return;
    zero_region(c, e.off + len, e.len - len);
    e.len = len;
    write_entry(c, e.slot, file, e);
    return;
  }
  if (len <= e.cap) {
    e.len = len;
    write_entry(c, e.slot, file, e);
    return;
  }
  wlen cap = round_page(len);
  if (e.cap > 0 && e.off + e.cap == c.end) {  // the last extent grows in place
    wlen old_end = c.end;
    c.end = e.off + cap;
    if (old_end < c.phys) zero_region(c, old_end, std::min(c.end, c.phys) - old_end);
    if (c.end > c.phys) set_phys(c, c.end);
  } else if (auto g = c.gaps.find(e.off + e.cap); e.cap > 0 && g != c.gaps.end() && g->second >= cap - e.cap) {
    wlen need = cap - e.cap, left = g->second - need, goff = g->first;
    c.gaps.erase(g);
    if (left > 0) c.gaps[goff + need] = left;
    zero_region(c, goff, need);
  } else {  // move it: copy, then switch the entry over, then free the old space
    cap = round_page(std::max(len, e.cap + e.cap / 2));
    wlen off = alloc(c, cap);
    copy_words(c, e.off, off, e.len);
    Extent old = e;
    e.off = off;
    e.cap = cap;
    e.len = len;
    write_entry(c, e.slot, file, e);
    release(c, old.off, old.cap);
    trace(1, " fileio: file %d moved to word %ld.", file, (long)off);
    return;
  }
  e.cap = cap;
  e.len = len;
  write_entry(c, e.slot, file, e);
}

void remove(Container& c, int file) {
  auto it = c.recs.find(file);
  if (it == c.recs.end()) return;
  Extent e = it->second;
  write_entry(c, e.slot, 0, e);
  c.freeslots.push_back(e.slot);
  c.recs.erase(it);
  release(c, e.off, e.cap);
  trace(1, " fileio: file %d deleted.", file);
}

// ------------------------------------------------------------ open / close
// The process that creates a job file is named in its header: its process
// id and its start time (clock ticks after boot), which stay the same
// across the exec of one link into the next and tell a later process that
// reuses the id apart.  Only that process deletes or empties the file.
struct Maker {
  std::int64_t pid = 0, start = 0;
  bool operator==(const Maker&) const = default;
};

Maker maker_now() {
  Maker m;
  m.pid = ::getpid();
  if (FILE* f = std::fopen("/proc/self/stat", "r")) {
    char buf[1024];
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // After the command name in parentheses: field 3 (state) ... field 22
    // (start time).
    if (const char* p = std::strrchr(buf, ')')) {
      std::istringstream is(p + 1);
      std::string w;
      for (int field = 3; field <= 22 && is >> w; ++field)
        if (field == 22) m.start = std::strtoll(w.c_str(), nullptr, 10);
    }
  }
  return m;
}

void init_container(Container& c) {
  set_phys(c, DataStart);
  DiskDirHead h{};
  std::memcpy(h.magic, DirMagic, 8);
  h.self = PageBytes;
  put(c, PageWords, EntryBytes / 8, &h);
  DiskHeader hd{};
  std::memcpy(hd.magic, HeadMagic, 8);
  hd.version = Version;
  hd.entry_bytes = EntryBytes;
  hd.page_bytes = PageBytes;
  hd.first_dir = PageBytes;
  if (c.mine) {
    const Maker m = maker_now();
    hd.maker[0] = m.pid;
    hd.maker[1] = m.start;
  }
  put(c, 0, sizeof hd / 8, &hd);
  c.dirblocks = {PageBytes};
  c.freeslots.clear();
  for (int i = EntriesPerBlock; i >= 1; --i) c.freeslots.push_back(PageBytes + i * EntryBytes);
  c.end = DataStart;
}

void load_container(Container& c) {
  const char* p = c.path.c_str();
  DiskHeader hd{};
  if (c.phys < DataStart) fail("The file %s is not a job file of this suite.", p);
  readwa(c.fd, 0, sizeof hd / 8, &hd);
  if (std::memcmp(hd.magic, HeadMagic, 8) != 0) fail("The file %s is not a job file of this suite.", p);
  if (hd.version != Version || hd.entry_bytes != EntryBytes || hd.page_bytes != PageBytes)
    fail("The job file %s has an unknown layout (version %d).", p, hd.version);
  std::vector<std::pair<wlen, wlen>> extents;  // (off, cap) of everything in use
  long long blk = hd.first_dir;
  std::vector<char> buf(PageBytes);
  while (blk != 0) {
    if (blk < PageBytes || blk % PageBytes != 0 || blk / 8 > c.phys - PageWords ||
        c.dirblocks.size() > std::size_t(c.phys / PageWords))
      fail("The directory of job file %s is damaged.", p);
    readwa(c.fd, blk / 8, PageWords, buf.data());
    DiskDirHead h;
    std::memcpy(&h, buf.data(), sizeof h);
    if (std::memcmp(h.magic, DirMagic, 8) != 0 || h.self != blk) fail("The directory of job file %s is damaged.", p);
    c.dirblocks.push_back(blk);
    extents.emplace_back(blk / 8, PageWords);
    for (int i = 1; i <= EntriesPerBlock; ++i) {
      DiskEntry d;
      std::memcpy(&d, buf.data() + i * EntryBytes, sizeof d);
      long long slot = blk + i * EntryBytes;
      if (d.num == 0) {
        c.freeslots.push_back(slot);
        continue;
      }
      if (d.check != entry_check(d.num, d.off, d.len, d.cap) || d.num < 0 || d.len < 0 || d.len > d.cap || d.off < 0 ||
          d.off > c.phys || d.cap > c.phys - d.off || (d.cap > 0 && d.off < DataStart) || c.recs.count(d.num))
        fail("The directory of job file %s is damaged (internal file %d).", p, d.num);
      c.recs[d.num] = Extent{d.off, d.len, d.cap, slot};
      if (d.cap > 0) extents.emplace_back(d.off, d.cap);
    }
    blk = h.next;
  }
  std::reverse(c.freeslots.begin(), c.freeslots.end());
  std::sort(extents.begin(), extents.end());
  wlen at = DataStart;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    auto [off, cap] = extents[i];
    if (i == 0 && off == PageWords) {  // the first directory block
      continue;
    }
    if (off < at) fail("The directory of job file %s is damaged (overlapping files).", p);
    if (off > at) c.gaps[at] = off - at;
    at = off + cap;
  }
  c.end = at;
}

bool same_file(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// The process named in the header of the job file c (0 0 for a file without
// a header of this suite).
Maker file_maker(const Container& c) {
  DiskHeader hd{};
  if (c.phys < static_cast<wlen>(sizeof hd / 8)) return {};
  readwa(c.fd, 0, sizeof hd / 8, &hd);
  if (std::memcmp(hd.magic, HeadMagic, 8) != 0) return {};
  return Maker{hd.maker[0], hd.maker[1]};
}

// Opens the existing file Path (St its status): locked, for a job, or
// with ReadOnly, for a reader, without any lock, so that a reader never
// keeps a job from its own file.  A file that a running job holds (its
// whole-job lock, joblck) is refused to a reader at once, naming the job:
// the job may be writing it, and what was read would be no result.  A job's
// link that finds its file locked waits for it a few seconds (a reader of
// another kind may hold it a moment) before it gives up.  Anything but a
// regular file is refused before it is opened, so that a pipe or a device
// is never opened (nor waited on).
int open_existing(const char* Path, const struct stat& St, bool ReadOnly) {
  if (!S_ISREG(St.st_mode)) fail("The file %s is not a job file of this suite (not a regular file).", Path);
  constexpr int Tries = 10;  // pauses of 5 ms doubling: some 2.5 s in all
  int fd = -1;
  for (int t = 1; (fd = openwa(Path, ReadOnly ? 4 : 2)) < 0 && errno == EWOULDBLOCK && t < Tries; ++t) dblpau(t);
  if (fd < 0) {
    if (errno == EWOULDBLOCK) fail("The job file %s is in use by another process.", Path);
    fail("Unable to open job file %s: %s.", Path, std::strerror(errno));
  }
  struct stat now;
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
    closwa(fd);
    fail("The file %s is not a job file of this suite (not a regular file).", Path);
  }
  if (ReadOnly) {
    if (const long who = jobheld(fd); who != 0) {
      closwa(fd);
      if (who > 0)
        fail("The job file %s is in use by a running job (process %ld), which may be writing it: it is not read "
             "until that job has ended.",
             Path, who);
      fail("The job file %s is in use by a running job, which may be writing it: it is not read until that job "
           "has ended.",
           Path);
    }
  }
  return fd;
}

// Creates Path (never an existing file, never through a symbolic link) and
// opens it locked.  Should the name no longer lead to the new file by then,
// the file is removed again and the open refused.
int create_file(const char* Path) {
  const int made = ::open(Path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (made < 0) fail("Unable to create job file %s: %s.", Path, std::strerror(errno));
  struct stat a, b;
  const bool ok = ::fstat(made, &a) == 0;
  const int fd = openwa(Path, 2);
  const int err = errno;
  if (fd >= 0 && ok && ::fstat(fd, &b) == 0 && same_file(a, b)) {
    ::close(made);
    return fd;
  }
  if (fd >= 0) closwa(fd);
  if (ok && ::lstat(Path, &b) == 0 && same_file(a, b)) ::unlink(Path);
  ::close(made);
  if (fd < 0) fail("Unable to open job file %s: %s.", Path, std::strerror(err));
  fail("The job file %s was replaced by another file while it was opened.", Path);
}

}  // namespace

namespace {

// jobopen, and with ReadOnly jobread.
void openjob(int IUnit, const char* Path, JobOpen How, bool ReadOnly) {
  if (IUnit < 1 || IUnit > MaxUnit) fail("jobopen: unit %d is not a job-file unit.", IUnit);
  if (units.count(IUnit)) fail("jobopen: unit %d is already open on %s.", IUnit, units[IUnit].path.c_str());
  for (auto& [u, c] : units)
    if (c.path == Path) fail("jobopen: %s is already open on unit %d.", Path, u);
  Container c;
  c.path = Path;
  struct stat st;
  const bool exists = (How == JobOpen::New ? ::lstat(Path, &st) : ::stat(Path, &st)) == 0;
  const bool ronly = ReadOnly;
  if (!exists && (errno != ENOENT || How == JobOpen::Old || ronly))
    fail("Unable to open job file %s: %s.", Path, std::strerror(errno));
  if (exists) {
    if (S_ISLNK(st.st_mode))
      fail("The job file %s is a symbolic link: a new job file is never made through one.", Path);
    c.fd = open_existing(Path, st, ronly);
  } else {
    c.fd = create_file(Path);
    c.mine = true;
  }
  c.phys = ntrsiz(c.fd);
  c.ronly = ronly;
  struct stat now;
  const bool empty = ::fstat(c.fd, &now) == 0 && now.st_size == 0;  // not a few bytes of text
  c.seen = now;
  try {
    if (exists) c.mine = file_maker(c) == maker_now();
    if (How == JobOpen::New && exists) {
      // Only a job file this process made is emptied and made anew.
      if (!c.mine) fail("The job file %s already exists and was not made by this job: it is left as it is.", Path);
      set_phys(c, 0);
    }
    // A file opened to be read is read as it is: an empty one holds nothing.
    if (ronly && empty) fail("The job file %s is empty: it holds nothing to read.", Path);
    if (c.phys == 0 && (empty || c.mine) && !ronly) {
      init_container(c);
    } else {
      load_container(c);
    }
  } catch (const ErrorEnd&) {
    // A file made here that could not become a job file (its header could
    // not be written: a full disk, a file-size limit) does not stay behind.
    struct stat made, named;
    if (!exists && ::fstat(c.fd, &made) == 0 && ::lstat(Path, &named) == 0 && same_file(made, named)) ::unlink(Path);
    closwa(c.fd);
    throw;
  }
  units[IUnit] = std::move(c);
  set_abt_close(&jobcloseall);
  trace(1, " jobopen: unit %d on %s.", IUnit, Path);
}

}  // namespace

void jobopen(int IUnit, const char* Path, JobOpen How) { openjob(IUnit, Path, How, false); }

void jobread(int IUnit, const char* Path) { openjob(IUnit, Path, JobOpen::Old, true); }

void jobsame(int IUnit) {
  auto it = units.find(IUnit);
  if (it == units.end() || !it->second.ronly) return;
  const Container& c = it->second;
  struct stat now;
  const bool same = ::fstat(c.fd, &now) == 0 && now.st_size == c.seen.st_size &&
                    now.st_mtim.tv_sec == c.seen.st_mtim.tv_sec && now.st_mtim.tv_nsec == c.seen.st_mtim.tv_nsec;
  const long who = jobheld(c.fd);
  if (same && who == 0) return;
  if (who > 0)
    fail("The job file %s was taken by a running job (process %ld) while it was read: what was read may be half "
         "written and is no result.",
         c.path.c_str(), who);
  fail("The job file %s was written by another process while it was read: what was read may be half written and "
       "is no result.",
       c.path.c_str());
}

bool jobisopen(int IUnit) { return units.count(IUnit) != 0; }

wlen joblen(int IUnit) {
  auto it = units.find(IUnit);
  return it == units.end() ? 0 : ntrsiz(it->second.fd);
}

const char* jobpath(int IUnit) {
  auto it = units.find(IUnit);
  return it == units.end() ? "" : it->second.path.c_str();
}

void jobclose(int IUnit, bool Delete) {
  auto it = units.find(IUnit);
  if (it == units.end()) return;
  const std::string path = it->second.path;
  const int fd = it->second.fd;
  const bool mine = it->second.mine;
  units.erase(it);
  for (auto v = views.begin(); v != views.end();) {
    if (decode(v->first).unit == IUnit || decode(v->second.base).unit == IUnit) {
      v = views.erase(v);
    } else {
      ++v;
    }
  }
  for (auto p = positions.begin(); p != positions.end();) {
    if (decode(p->first).unit == IUnit)
      p = positions.erase(p);
    else
      ++p;
  }
  // Deleted only when this process made it and the name still leads to it.
  struct stat open_st, path_st;
  if (Delete && mine && ::fstat(fd, &open_st) == 0 && ::lstat(path.c_str(), &path_st) == 0 &&
      same_file(open_st, path_st))
    ::unlink(path.c_str());
  closwa(fd);
}

void jobcloseall() {
  while (!units.empty()) jobclose(units.begin()->first, false);
}

bool isjobf(const char* Path) {
  // Opened without waiting (a pipe put in its place) and only read.
  const int fd = ::open(Path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char magic[sizeof HeadMagic] = {};
  const bool job = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                   ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                   std::memcmp(magic, HeadMagic, sizeof magic) == 0;
  ::close(fd);
  return job;
}

// ------------------------------------------------------------ resolution
namespace {

// Where a transfer lands: internal file `file` of container c, `off` words in,
// with `len` words available (-1: a whole file, which may grow).
struct Target {
  Container* c;
  int file;
  int base_key;
  wlen off;
  wlen len;  // current length available through this name
  bool window;
  bool exists;
};

Target resolve(int n) {
  Name nm = decode(n);
  if (memfiles.count(nm.key))
    fail("fileio: scratch file %d is held in memory: no part, second name or copy of it can be made.", nm.key);
  auto v = views.find(nm.key);
  if (v != views.end()) {
    Name b = decode(v->second.base);
    Container& c = unit_of(b);
    auto r = c.recs.find(b.file);
    if (r == c.recs.end()) fail("fileio: file %d names part of file %d, which no longer exists.", nm.key, b.key);
    if (v->second.alias) return Target{&c, b.file, b.key, 0, r->second.len, false, true};
    return Target{&c, b.file, b.key, v->second.off, v->second.len, true, true};
  }
  Container& c = unit_of(nm);
  auto r = c.recs.find(nm.file);
  return Target{&c, nm.file, nm.key, 0, r == c.recs.end() ? 0 : r->second.len, false, r != c.recs.end()};
}

// Makes sure words [0, upto) of the internal file behind t exist.
Extent& cover(const Target& t, wlen upto) {
  Container& c = *t.c;
  auto r = c.recs.find(t.file);
  if (r == c.recs.end()) return create(c, t.file, upto);
  if (r->second.len < upto) {
    trace(1, " fileio: file %d extended from %ld to %ld words.", t.file, (long)r->second.len, (long)upto);
    resize(c, t.file, r->second, upto);
  }
  return r->second;
}

void define(int n, wlen len) {
  if (len < 0) fail("conddf: negative length %ld for file %d.", (long)len, n);
  if (auto m = memfiles.find(decode(n).key); m != memfiles.end()) {
    // Cut words go, so that they read as zeros when the file grows again.
    m->second.resize(len, 0.0);
    return;
  }
  Target t = resolve(n);
  if (t.window) {
    if (len > t.len) fail("conddf: sub-file %d has %ld words, not %ld.", decode(n).key, (long)t.len, (long)len);
    return;
  }
  auto r = t.c->recs.find(t.file);
  if (r == t.c->recs.end()) {
    create(*t.c, t.file, len);
    positions.erase(t.base_key);
  } else {
    resize(*t.c, t.file, r->second, len);
  }
}

void transfer(int IOper, int IFile, wlen Len, void* Buf, wlen IPos) {
  Name nm = decode(IFile);
  Positions& pos = positions[nm.key];
  wlen& cur = IOper == 1 ? pos.wr : pos.rd;
  wlen start = IFile < 0 ? IPos : cur + IPos;
  if (start < 0 || Len < 0)
    fail("fileio: transfer of %ld words at word %ld of file %d is not valid.", (long)Len, (long)start, nm.key);
  if (Len == 0) {
    cur = start;
    trace(3, " fileio: file %d positioned at word %ld.", nm.key, (long)start);
    return;
  }
  if (auto m = memfiles.find(nm.key); m != memfiles.end()) {
    std::vector<real8>& w = m->second;
    const wlen have = static_cast<wlen>(w.size());
    if (IOper == 1) {
      if (start + Len > have) w.resize(start + Len, 0.0);
      std::memcpy(w.data() + start, Buf, Len * sizeof(real8));
    } else {
      if (start + Len > have)
        fail("fileio: read of %ld words at word %ld of file %d goes past its end (%ld words).", (long)Len, (long)start,
             nm.key, (long)have);
      std::memcpy(Buf, w.data() + start, Len * sizeof(real8));
    }
    cur = start + Len;
    return;
  }
  Target t = resolve(IFile);
  if (IOper == 1) {
    if (t.window && start + Len > t.len)
      fail("fileio: write of %ld words at word %ld of sub-file %d goes past its %ld words.", (long)Len, (long)start,
           nm.key, (long)t.len);
    Extent& e = cover(t, t.off + start + Len);
    put(*t.c, e.off + t.off + start, Len, Buf);
  } else {
    if (!t.exists) fail("fileio: file %d does not exist (read of %ld words).", nm.key, (long)Len);
    wlen have = t.window ? std::min(t.len, t.c->recs[t.file].len - t.off) : t.len;
    if (start + Len > have)
      fail("fileio: read of %ld words at word %ld of file %d goes past its end (%ld words).", (long)Len, (long)start,
           nm.key, (long)std::max<wlen>(have, 0));
    readwa(t.c->fd, t.c->recs[t.file].off + t.off + start, Len, Buf);
  }
  cur = start + Len;
  trace(2, " fileio: %s %ld words at word %ld of file %d.", IOper == 1 ? "wrote" : "read", (long)Len, (long)start,
        nm.key);
}

int new_scratch_number(int unit) {
  auto taken = [&](int key) {
    if (views.count(key) || memfiles.count(key)) return true;
    Name nm = decode(key);
    auto it = units.find(nm.unit);
    return it != units.end() && it->second.recs.count(nm.file) != 0;
  };
  for (int tries = 0; tries < UnitStride - ScratchBase; ++tries) {
    int f = next_scratch++;
    if (next_scratch >= UnitStride) next_scratch = ScratchBase;
    int key = unit == 1 ? f : unit * UnitStride + f;
    if (!taken(key)) return key;
  }
  fail("igetrw: no free scratch file number left.");
}

struct Buffer {
  real8* p;
  wlen n;
};

// The buffer of a copy or fill of N words: the caller's work array when it
// gives one, else the process's own, grown on demand to at most 1 Mi words.
// Its words are not cleared: every use writes a piece before it moves it.
// A copy of a record of a few MB then touches only as much fresh memory as
// it moves, not 8 MB of zeros in every link that copies one (the
// checkpoint's copies did that in each step of a many-step job).
Buffer copy_buffer(real8* Work, wlen LWork, wlen N) {
  if (Work && LWork > 0) return {Work, LWork};
  static std::unique_ptr<real8[]> own;
  static wlen have = 0;
  const wlen want = std::clamp<wlen>(N, 1, wlen{1} << 20);
  if (want > have) {
    own.reset();
    own = std::make_unique_for_overwrite<real8[]>(static_cast<std::size_t>(want));
    have = want;
  }
  return {own.get(), have};
}

}  // namespace

void fileio(int IOper, int IFile, wlen& Len, void* Buf, wlen IPos) {
  switch (IOper) {
    case 0:
      define(IFile, Len);
      return;
    case 1:
    case 2:
      if (IFile == 0) fail("fileio: file number 0 is not valid (operation %d).", IOper);
      transfer(IOper, IFile, Len, Buf, IPos);
      return;
    case 4: {
      const int4* list = static_cast<const int4*>(Buf);
      if (!list) fail("fileio: operation 4 needs the list of two file numbers.");
      Name from = decode(list[0]), to = decode(list[1]);
      Target t = resolve(from.key);
      if (t.window) fail("fileio: operation 4 needs a whole file, not sub-file %d.", from.key);
      if (!t.exists) conddf(from.key, std::max<wlen>(Len, 0));
      views[to.key] = View{t.base_key, 0, 0, true};
      positions.erase(to.key);
      return;
    }
    case 5: {
      if (IFile == 0) return;
      Name nm = decode(IFile);
      positions.erase(nm.key);
      if (views.erase(nm.key) || memfiles.erase(nm.key)) return;
      auto it = units.find(nm.unit);
      if (it == units.end()) return;
      remove(it->second, nm.file);
      for (auto v = views.begin(); v != views.end();) {  // names of its parts go with it
        if (v->second.base == nm.key) {
          positions.erase(v->first);
          v = views.erase(v);
        } else {
          ++v;
        }
      }
      return;
    }
    case 6:
      for (auto& [u, c] : units)
        if (::fsync(c.fd) != 0) gperror("fileio-commit");
      return;
    case 14:
      trace_level = std::clamp(IFile, 0, 3);
      return;
    case 19: {
      if (memfiles.count(decode(IFile).key)) {
        Len = -1;
        return;
      }
      Target t = resolve(IFile);
      Len = t.window ? 0 : -1;
      return;
    }
    case 20: {
      if (Len < 0) fail("fileio: cannot grow file %d by %ld words.", decode(IFile).key, (long)Len);
      if (auto m = memfiles.find(decode(IFile).key); m != memfiles.end()) {
        m->second.resize(m->second.size() + Len, 0.0);
        return;
      }
      Target t = resolve(IFile);
      if (t.window) fail("fileio: sub-file %d cannot grow.", decode(IFile).key);
      cover(t, t.len + Len);
      return;
    }
    case 22: {
      auto it = units.find(IFile <= 0 ? 1 : IFile);
      Len = it == units.end() ? PageWords : std::max<wlen>(ntrbks(it->second.fd), 1);
      return;
    }
    default:
      fail("fileio: unknown operation %d (file %d).", IOper, IFile);
  }
}

void fileio(int IOper, int IFile, const wlen& Len, void* Buf, wlen IPos) {
  wlen l = Len;
  fileio(IOper, IFile, l, Buf, IPos);
}

void fileio(int IOper, int IFile, int4& Len, void* Buf, wlen IPos) {
  wlen l = Len;
  fileio(IOper, IFile, l, Buf, IPos);
  Len = static_cast<int4>(l);
}

wlen itqry(int IFile) {
  if (IFile == 0) return 0;
  Name nm = decode(IFile);
  if (auto m = memfiles.find(nm.key); m != memfiles.end()) return static_cast<wlen>(m->second.size());
  auto v = views.find(nm.key);
  if (v != views.end()) {
    Name b = decode(v->second.base);
    auto it = units.find(b.unit);
    if (it == units.end() || !it->second.recs.count(b.file)) return 0;
    return v->second.alias ? it->second.recs[b.file].len : v->second.len;
  }
  auto it = units.find(nm.unit);
  if (it == units.end()) return 0;
  auto r = it->second.recs.find(nm.file);
  return r == it->second.recs.end() ? 0 : r->second.len;
}

void tquery(int IFile, wlen& Len) { Len = itqry(IFile); }

void conddf(int IFile, wlen Len) {
  if (IFile == 0) fail("conddf: file number 0 is not valid.");
  define(IFile, Len);
}

int fileat(int IFile, wlen Off, wlen& Word) {
  const Target t = resolve(IFile);
  if (!t.exists || Off < 0 || Off > t.len)
    fail("fileat: word %ld of file %d is not in it.", (long)Off, decode(IFile).key);
  Word = t.c->recs[t.file].off + t.off + Off;
  return t.c->fd;
}

void xread(int IFile, void* A, wlen N) { fileio(2, -std::abs(IFile), N, A, 0); }

void xwrite(int IFile, const void* A, wlen N) {
  if (memfiles.count(decode(IFile).key)) {
    define(IFile, N);
  } else {
    Target t = resolve(IFile);
    if (!t.window && t.exists && t.len != N) define(IFile, N);
  }
  fileio(1, -std::abs(IFile), N, const_cast<void*>(A), 0);
}

int filnum(int IFile, int IUnit) {
  int f = IFile < 0 ? -IFile : IFile;
  if (f <= 0 || f >= UnitStride) fail("filnum: file number %d is not valid.", IFile);
  if (IUnit < 0 || IUnit > MaxUnit) fail("filnum: unit %d is not a job-file unit.", IUnit);
  return IUnit <= 1 ? f : IUnit * UnitStride + f;
}

int igetrw(wlen Len, int IUnit) {
  int unit = IUnit <= 1 ? 1 : IUnit;
  if (unit > MaxUnit) fail("igetrw: unit %d is not a job-file unit.", IUnit);
  int key = new_scratch_number(unit);
  conddf(key, Len < 0 ? -Len : Len);
  return key;
}

int igetrz(wlen Len, int IUnit) { return igetrw(Len, IUnit); }

int igetmw(wlen Len) {
  const int key = new_scratch_number(1);
  memfiles[key].assign(Len < 0 ? -Len : Len, 0.0);
  return key;
}

void freerw(int IFile) {
  if (IFile == 0) return;
  Name nm = decode(IFile);
  positions.erase(nm.key);
  if (views.erase(nm.key) || memfiles.erase(nm.key)) return;
  if (nm.file >= ScratchBase) fileio(5, nm.key, 0, nullptr, 0);
}

int igetsf(int IFile, wlen Len, wlen Off) {
  if (Len < 0 || Off < 0) fail("igetsf: window of %ld words at word %ld is not valid.", (long)Len, (long)Off);
  Name nm = decode(IFile);
  Target t = resolve(nm.key);
  if (Off == 0 && t.exists && Len == t.len) return nm.key;
  if (t.window) {
    if (Off + Len > t.len)
      fail("igetsf: window of %ld words at word %ld lies outside sub-file %d.", (long)Len, (long)Off, nm.key);
  } else {
    cover(t, Off + Len);
  }
  int key = new_scratch_number(decode(t.base_key).unit);
  views[key] = View{t.base_key, t.off + Off, Len, false};
  return key;
}

void defsf(int IFile, int ISub, wlen Off, wlen Len) {
  Name nm = decode(IFile);
  Name sub = decode(ISub);
  if (Len < 0) fail("defsf: sub-file %d of %ld words is not valid.", sub.key, (long)Len);
  wlen start = IFile < 0 ? Off : positions[nm.key].wr + Off;
  if (start < 0) fail("defsf: sub-file %d would start before file %d.", sub.key, nm.key);
  Target t = resolve(nm.key);
  if (t.window) {
    if (start + Len > t.len) fail("defsf: sub-file %d lies outside sub-file %d.", sub.key, nm.key);
  } else {
    cover(t, start + Len);
  }
  if (sub.key == t.base_key) fail("defsf: file %d cannot be a sub-file of itself.", sub.key);
  views[sub.key] = View{t.base_key, t.off + start, Len, false};
  positions.erase(sub.key);
  positions[nm.key].wr = start + Len;
  trace(1, " defsf: sub-file %d of file %d, %ld words at word %ld.", sub.key, nm.key, (long)Len, (long)start);
}

void defbuc(int IFile, wlen Len) {
  conddf(IFile, Len);
  positions.erase(decode(IFile).key);
}

void inibuc(int IFile, wlen Len, real8 Val, real8* Work, wlen LWork) {
  Name nm = decode(IFile);
  Target t = resolve(nm.key);
  if (t.window) {
    if (Len > t.len) fail("inibuc: sub-file %d has %ld words, not %ld.", nm.key, (long)t.len, (long)Len);
  } else {
    define(nm.key, Len);
    t = resolve(nm.key);
  }
  Extent& e = t.c->recs[t.file];
  if (Val == 0.0 && !std::signbit(Val)) {
    zero_region(*t.c, e.off + t.off, Len);
  } else {
    Buffer b = copy_buffer(Work, LWork, Len);
    std::fill(b.p, b.p + std::min(b.n, Len), Val);
    for (wlen done = 0; done < Len; done += b.n) put(*t.c, e.off + t.off + done, std::min(b.n, Len - done), b.p);
  }
  positions.erase(nm.key);
}

void trsfr(wlen N, int From, int To, real8* Work, wlen LWork) {
  Buffer b = copy_buffer(Work, LWork, N);
  for (wlen done = 0; done < N; done += b.n) {
    wlen k = std::min(b.n, N - done);
    fileio(2, -std::abs(From), k, b.p, done);
    fileio(1, -std::abs(To), k, b.p, done);
  }
}

void fcopy(int From, int To, wlen N, real8* Work, wlen LWork) {
  Buffer b = copy_buffer(Work, LWork, N);
  for (wlen done = 0; done < N; done += b.n) {
    wlen k = std::min(b.n, N - done);
    fileio(2, std::abs(From), k, b.p, 0);
    fileio(1, std::abs(To), k, b.p, 0);
  }
}

namespace {

// A whole-file copy that the system makes from one job file to the other
// itself (copy_file_range), from the page cache to the page cache, not out
// into a buffer of this process and back: what cpyfil copies are the
// checkpoint's records at every pass of a many-step job, megabytes each.
// False where the system cannot copy between these files (another file
// system, a file system without it) or stops short: the caller then copies
// the whole through a buffer, whose reads and writes report any failure.
// From and To are whole files on job files, To already N words long.
bool kcopy(int From, int To, wlen N) {
  const Target f = resolve(From), t = resolve(To);
  if (N <= 0 || f.window || t.window || !f.exists || !t.exists || f.len < N || t.len < N) return false;
  const wlen src = f.c->recs[f.file].off, dst = t.c->recs[t.file].off;
  if (f.c == t.c && src < dst + N && dst < src + N) return false;  // the same file
  // Nor into a file cut short before the target (put): the buffered copy's
  // write says so.
  if (ntrsiz(t.c->fd) < dst) return false;
  off_t in = static_cast<off_t>(src) * 8, out = static_cast<off_t>(dst) * 8;
  std::size_t left = static_cast<std::size_t>(N) * 8;
  while (left > 0) {
    const ssize_t k = ::copy_file_range(f.c->fd, &in, t.c->fd, &out, left, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    left -= static_cast<std::size_t>(k);
  }
  trace(2, " fileio: copied %ld words of file %d to file %d in the system.", (long)N, decode(From).key,
        decode(To).key);
  return true;
}

}  // namespace

void cpyfil(int From, int To, real8* Work, wlen LWork) {
  Target t = resolve(From);
  if (!t.exists) fail("cpyfil: file %d does not exist.", decode(From).key);
  conddf(To, t.len);
  // A lent buffer asks for the copy through it.
  if (!(Work && LWork > 0) && kcopy(From, To, t.len)) {
    // The positions as trsfr leaves them: From read and To written to the end.
    fileio(2, -std::abs(From), wlen{0}, nullptr, t.len);
    fileio(1, -std::abs(To), wlen{0}, nullptr, t.len);
    return;
  }
  trsfr(t.len, From, To, Work, LWork);
}

int fistat(int IUnit, wlen& NUsed, wlen& NFree, wlen& WUsed, wlen& WInt, wlen& WEnd, int& HiFile) {
  auto it = units.find(IUnit);
  if (it == units.end()) return 0;
  const Container& c = it->second;
  NUsed = static_cast<wlen>(c.recs.size());
  NFree = static_cast<wlen>(c.freeslots.size());
  WUsed = 0;
  HiFile = 0;
  for (auto& [f, e] : c.recs) {
    WUsed += e.len;
    HiFile = std::max(HiFile, f);
  }
  WInt = PageWords * (1 + static_cast<wlen>(c.dirblocks.size()));
  WEnd = c.end;
  return 1;
}

void ntrprt(int, int IFlag) { trace_on = IFlag != 0; }

void ntrasy(int, int) {}

void fdump() {
  for (auto& [u, c] : units) {
    std::printf(" Job file on unit %d: %s\n", u, c.path.c_str());
    std::vector<int> nums;
    for (auto& [f, e] : c.recs) nums.push_back(f);
    std::sort(nums.begin(), nums.end());
    for (int f : nums) {
      const Extent& e = c.recs.at(f);
      std::printf("  file %9d  length %12ld  at word %12ld  room %12ld\n", f, (long)e.len, (long)e.off, (long)e.cap);
    }
  }
  for (auto& [k, v] : views)
    std::printf("  name %9d  %s of file %d, %ld words at word %ld\n", k, v.alias ? "second name" : "part", v.base,
                (long)v.len, (long)v.off);
}

}  // namespace mrv
