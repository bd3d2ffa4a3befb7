/*
 * Reads fixed-form source from a file or standard input and cuts it into units, each ending at a
 * line that isendline accepts. Every line is first copied into a fresh zzzNNN.f file created with
 * O_EXCL. The first line that unitname recognises gives the unit's final name: its own name, the
 * next free mainNNN.f or blkdtaNNN.f, or the temporary name itself. When the unit's END line has
 * been read, the temporary file is renamed to that final name, or kept, or removed when -e options
 * exclude it. Each file that is kept is printed on standard output. The counters for the
 * temporary, main and block-data names persist across units, so each search for a name resumes
 * where the last one stopped.
 */
#include "srcsplit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace mrv {

namespace {

constexpr std::size_t LBuf = 1024;  // longest line kept, line feed included
// Three digits: "%03d" gives 000 to 999, so no generated name grows longer.
constexpr int LastNum = 999;        // last NNN of the generated names

bool endswith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool startswith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// Statement text of LINE as the naming rules see it: columns 1 to 72 before
// the line feed, lower-cased, blanks and tabs removed.
std::string squeezed(std::string_view line) {
  std::string s;
  // The loop stops at column 72 or at the line feed, whichever comes first. For example, "
  // REAL*8 FUNCTION G(X)" becomes "real*8functiong(x)".
  for (std::size_t i = 0; i < line.size() && i < 72 && line[i] != '\n'; ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t') continue;
    s.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return s;
}

// The name in REST: the text up to the first "(" or the end.
std::string nametext(std::string_view rest) { return std::string(rest.substr(0, rest.find('('))); }

// After a type word: skip length and kind specifications, then "function".
std::optional<std::string_view> typedfunction(std::string_view s) {
  static constexpr std::string_view types[] = {"character",       "logical", "real",         "integer",
                                               "doubleprecision", "complex", "doublecomplex"};
  for (auto t : types) {
    if (!startswith(s, t)) continue;
    std::string_view r = s.substr(t.size());
    std::size_t i = 0;
    while (i < r.size() && std::string_view("0123456789()*").find(r[i]) != std::string_view::npos) ++i;
    r.remove_prefix(i);
    // 8 is the length of "function"; what remains begins with the name.
    if (startswith(r, "function")) return r.substr(8);
  }
  return std::nullopt;
}

std::string numbered(std::string_view prefix, int n) {
  char num[8];
  std::snprintf(num, sizeof num, "%03d", n);
  return std::string(prefix) + num + ".f";
}

bool exists(const std::string& name) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing. Any error other
  // than ENOENT also counts as existing, so that name is never handed out.
  return ::lstat(name.c_str(), &st) == 0 || errno != ENOENT;
}

[[noreturn]] void outofnames() {
  std::fputs("srcsplit: ran out of file names\n", stderr);
  std::exit(1);
}

// The first free name PREFIX NNN .f from the counter N on.
std::string freename(std::string_view prefix, int& n) {
  // N stays on the number it returns. The next call finds that name taken once the unit has been
  // moved there, and steps on. If the unit was dropped instead, the same number is reused.
  for (; n <= LastNum; ++n) {
    std::string name = numbered(prefix, n);
    if (!exists(name)) return name;
  }
  outofnames();
}

[[noreturn]] void usage() {
  std::fputs("srcsplit: usage:  srcsplit [-e efile] ... [file] \n", stderr);
  std::exit(1);
}

struct Wanted {
  std::string name;
  bool found = false;
};

}  // namespace

std::string srcext(std::string_view input) {
  // These checks are case-sensitive, and only the listed endings map. For example, "prog.f90" and
  // a name with no extension both give "f".
  if (endswith(input, ".F")) return "F";
  if (endswith(input, ".FF") || endswith(input, ".ff")) return "FF";
  if (endswith(input, ".FOR") || endswith(input, ".for")) return "for";
  return "f";
}

UnitName unitname(std::string_view line) {
  if (line.empty()) return {};
  std::string s = squeezed(line);
  // A blank or tab-only line squeezes to nothing, so this is checked before column 1 is looked at.
  if (s.empty()) return {};
  if (line[0] == 'c' || line[0] == 'C') return {};
  // A "*" in column 1 marks a comment, except for a "*deck" card. Because the squeezed text is
  // lower case, "*DECK" matches as well.
  if (line[0] == '*' && !startswith(s, "*deck")) return {};

  std::optional<std::string_view> rest;
  // The keys are tried in order, and the first key that prefixes the text wins. Typed functions
  // are tried only if none of these keys matched.
  for (std::string_view key : {"subroutine", "function", "*deck"})
    if (!rest && startswith(s, key)) rest = std::string_view(s).substr(key.size());
  if (!rest) rest = typedfunction(s);
  if (rest) {
    std::string n = nametext(*rest);
    // A heading such as "SUBROUTINE (X)" has an empty name, so the unit keeps its temporary name.
    if (n.empty()) return {UnitName::KeepTemp, {}};
    return {UnitName::Named, n};
  }
  if (startswith(s, "program")) {
    std::string n = nametext(std::string_view(s).substr(7));
    return n.empty() ? UnitName{UnitName::Main, {}} : UnitName{UnitName::Named, n};
  }
  // Blanks are already removed, so "BLOCK DATA" also matches "blockdata".
  if (startswith(s, "blockdata")) {
    std::string n = nametext(std::string_view(s).substr(9));
    return n.empty() ? UnitName{UnitName::BlkDta, {}} : UnitName{UnitName::Named, n};
  }
  // Any other statement starts an unnamed main program, for example "X = 1" or "INTEGER I".
  return {UnitName::Main, {}};
}

bool isendline(std::string_view line) {
  std::size_t i = 0;
  // Columns 1 to 6 must be blanks, or blanks ended early by a tab. A label digit, a continuation
  // mark, or a line shorter than six columns with no tab rules the line out.
  for (; i < 6; ++i) {
    if (i >= line.size()) return false;
    if (line[i] == ' ') continue;
    if (line[i] == '\t') {
      ++i;
      break;
    }
    return false;
  }
  std::size_t lim = std::min<std::size_t>(line.size(), 72);
  auto blank = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t'; };
  for (char want : {'e', 'n', 'd'}) {
    while (i < lim && blank(i)) ++i;
    // OR-ing with 0x20 turns 'E', 'N' and 'D' into lower case. Blanks may stand between the
    // letters, as in "E N D".
    if (i >= lim || (line[i] | 0x20) != want) return false;
    ++i;
  }
  // Only blanks may follow up to column 72 or the line feed. Text from column 73 on is not read,
  // so "END" followed by text there still ends the unit.
  for (; i < lim && line[i] != '\n'; ++i)
    if (!blank(i)) return false;
  return true;
}

bool plainname(std::string_view name) {
  // Any "/" and any "..", even inside a name such as "x..y.f", make the name unusable.
  return name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool srcline(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(in)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') return true;
    // The line has reached 1024 characters without a line feed. The rest of that line is skipped,
    // the kept text is cut to 1023 characters, and a line feed is added, so the result is exactly
    // 1024 characters.
    if (line.size() == LBuf) {
      while ((c = std::getc(in)) != EOF && c != '\n') {
      }
      line.resize(LBuf - 1);
      std::fprintf(stderr, "line truncated to %d characters\n", static_cast<int>(LBuf));
      std::fprintf(stderr, "line is %s\n", line.c_str());
      // The cut line still ends its line: without the line feed the next
      // source line would be joined to it.
      line.push_back('\n');
      return true;
    }
  }
  // A last line with no line feed is returned as it stands; an empty read means the input has
  // ended.
  return !line.empty();
}

int srcsplit(int argc, char** argv) {
  std::vector<Wanted> wanted;
  int a = 1;
  // Options are taken only before the file name, either as "-efoo" or as "-e foo".
  while (a < argc && std::strncmp(argv[a], "-e", 2) == 0) {
    std::string n = argv[a] + 2;
    if (n.empty()) {
      if (a + 1 >= argc) usage();
      n = argv[++a];
    }
    wanted.push_back({n});
    ++a;
  }
  if (argc - a > 1) usage();
  std::FILE* in = stdin;
  std::string ext = "f";
  if (argc - a == 1) {
    // The extension comes from the input file's name only; standard input keeps "f".
    ext = srcext(argv[a]);
    in = std::fopen(argv[a], "r");
    if (in == nullptr) {
      std::fprintf(stderr, "srcsplit: cannot open %s\n", argv[a]);
      return 1;
    }
  }

  int status = 0;
  int ntmp = 0, nmain = 0, nblk = 0;
  std::string line;
  for (;;) {
    // A fresh temporary file, created exclusively so that nothing existing
    // is ever written through.
    std::string tmp;
    int fd;
    for (;;) {
      // ntmp is not advanced on success. The next unit retries the same number, which is free
      // again if this file was renamed or removed.
      if (ntmp > LastNum) outofnames();
      tmp = numbered("zzz", ntmp);
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) break;
      // EEXIST means the name is taken, so the next number is tried; any other error stops the
      // program.
      if (errno != EEXIST) {
        std::fprintf(stderr, "srcsplit: cannot create %s\n", tmp.c_str());
        return 1;
      }
      ++ntmp;
    }
    std::FILE* out = ::fdopen(fd, "w");
    if (out == nullptr) {
      std::fprintf(stderr, "srcsplit: cannot create %s\n", tmp.c_str());
      return 1;
    }

    int nlines = 0;
    bool named = false;
    std::string name;
    while (srcline(in, line)) {
      ++nlines;
      // Each line is written before it is looked at, so every input line lands in some file.
      // Comments before a unit's heading belong to that unit.
      std::fwrite(line.data(), 1, line.size(), out);
      if (!named) {
        UnitName u = unitname(line);
        named = u.kind != UnitName::None;
        switch (u.kind) {
          case UnitName::None:
            break;
          case UnitName::Named:
            name = u.name + "." + ext;
            break;
          case UnitName::KeepTemp:
            name = tmp;
            break;
          case UnitName::Main:
            name = freename("main", nmain);
            break;
          case UnitName::BlkDta:
            name = freename("blkdta", nblk);
            break;
        }
      }
      // The END line stays in the unit it closes.
      if (isendline(line)) break;
    }
    if (std::fclose(out) != 0) {
      std::fprintf(stderr, "srcsplit: cannot write %s\n", tmp.c_str());
      return 1;
    }
    // Nothing was read, so the input has ended. This is the only way out of the loop, and the
    // empty temporary file is removed.
    if (nlines == 0) {
      ::unlink(tmp.c_str());
      break;
    }

    // A unit of only comments or blank lines, such as trailing comments, keeps its temporary name,
    // unless -e options are given, in which case it is removed.
    if (!named) {
      if (!wanted.empty())
        ::unlink(tmp.c_str());
      else
        std::printf("%s\n", tmp.c_str());
      continue;
    }
    if (!wanted.empty()) {
      // The stem is the name without its extension. Unit names are lower case and the -e names are
      // compared as given, so an upper-case -e name never matches.
      std::string stem = name.substr(0, name.rfind('.'));
      bool keep = false;
      // Every matching entry is marked found, so a name given twice is not reported missing.
      for (auto& w : wanted)
        if (w.name == stem) keep = w.found = true;
      if (!keep) {
        ::unlink(tmp.c_str());
        continue;
      }
    }
    // The unit stays in its temporary file and is listed there, and the exit status becomes 1, but
    // the remaining units are still split.
    if (!plainname(name)) {
      std::fprintf(stderr, "srcsplit: unit name %s refused (not a plain file name), unit kept in %s\n", name.c_str(),
                   tmp.c_str());
      std::printf("%s\n", tmp.c_str());
      status = 1;
      continue;
    }
    // A KeepTemp unit is already in place.
    if (name == tmp) {
      std::printf("%s\n", tmp.c_str());
      continue;
    }
    // This is checked before the rename only to word the report; rename replaces the file either
    // way.
    bool old = exists(name);
    // rename replaces an existing file in one step; when it fails the unit
    // stays whole in its temporary file.
    if (std::rename(tmp.c_str(), name.c_str()) != 0) {
      std::fprintf(stderr, "srcsplit: cannot move %s to %s: %s, unit kept in %s\n", tmp.c_str(), name.c_str(),
                   std::strerror(errno), tmp.c_str());
      std::printf("%s\n", tmp.c_str());
      status = 1;
      continue;
    }
    if (old)
      std::printf("%s already exists, over-written\n", name.c_str());
    else
      std::printf("%s\n", name.c_str());
  }
  if (in != stdin) std::fclose(in);

  // Each -e name that matched no unit is reported, and the exit status becomes 1.
  for (auto& w : wanted)
    if (!w.found) {
      std::fprintf(stderr, "srcsplit: %s not found\n", w.name.c_str());
      status = 1;
    }
  std::fflush(stdout);
  return status;
}

}  // namespace mrv
