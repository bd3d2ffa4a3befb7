/*
 * Hands control from the ending link to the next one, whose command line is its executable path,
 * MaxMem.MemNxt, and seven job-file names each followed by a keep flag. mrvexec builds those words
 * with execwords, closes the job files and frees the working memory. A plain build then execs at
 * once, while a parallel build writes the words to the exec data file and leaves through kitexit.
 * lexec later reads that file, deletes it, checks every word, writes names and flags back into the
 * records and execs. The names and keeps tables tie each job file to its SavUnx flag.
 */
#include "runtime/mrvexec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "morvane/records.h"
#include "runtime/kit.h"
#include "sys/exelookup.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "sys/stop.h"
#include "util/job/lxopen.h"

namespace mrv {

namespace {

// Entry i of names and of keeps belong to the same job file, and this order fixes where each pair
// sits in the words, so execwords and lexec must keep it alike.
const NameRec* const names[7] = {&ChkName, &IntName, &RWFName, &D2EName, &ScrName, &InpName, &OutName};
int4* const keeps[7] = {&SavUnx.SavChk, &SavUnx.SavInt, &SavUnx.SavRWF, &SavUnx.SavD2E,
                        &SavUnx.SavScr, &SavUnx.SavInp, &SavUnx.SavOut};

// NameRec::s need not end in NUL; strnlen stops at the buffer's size, so a full buffer yields all
// its bytes and nothing past it.
std::string text(const NameRec& n) { return std::string(n.s, strnlen(n.s, sizeof n.s)); }

// Empty text is refused, and so are signs and exponents: "1e6" gives false.
bool digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Link number of an executable path ".../l<N>.exe", or -1.
int exelink(const std::string& exe) {
  // Example: "/opt/exe/l502.exe" gives base "l502.exe" and num "502", so 502; "l0502.exe" is
  // refused for its leading zero.
  size_t slash = exe.rfind('/');
  std::string base = slash == std::string::npos ? exe : exe.substr(slash + 1);
  // At least six characters means at least one character sits between 'l' and ".exe".
  if (base.size() < 6 || base[0] != 'l' || base.substr(base.size() - 4) != ".exe") return -1;
  std::string num = base.substr(1, base.size() - 5);
  if (!digits(num) || num.size() > 6 || (num.size() > 1 && num[0] == '0')) return -1;
  return std::stoi(num);
}

// argv points into the strings of words, which stay alive because execv returns only when it
// fails.
[[noreturn]] void replace(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  chklog();
  // Buffered output is flushed first, since a successful exec drops the process's buffers.
  std::fflush(nullptr);
  // A signal that comes now waits for the next link, which knows the job
  // files; should the exec fail, it comes here as the hold ends.
  SigHold hold;
  int rc = execv(argv[0], argv.data());
  // errno is kept before gprint can change it and is put back so gperror reports the exec's
  // failure.
  int err = errno;
  char line[96];
  std::snprintf(line, sizeof line, "Returned from execl,istat=%d,errno=%d!", rc, err);
  gprint(line);
  gprint("Returned from execl!");
  errno = err;
  gperror(("Cannot start " + words[0]).c_str());
}

}  // namespace

std::vector<std::string> execwords(const std::string& Exe) {
  // Two leading words plus seven pairs make sixteen; with MemNxt 4096 the second word is "4096".
  std::vector<std::string> w{Exe, std::to_string(MaxMem.MemNxt)};
  for (int i = 0; i < 7; ++i) {
    w.push_back(text(*names[i]));
    w.push_back(std::to_string(*keeps[i]));
  }
  return w;
}

void mrvexec(int Link) {
  std::string exe = getexen(Link);
  std::vector<std::string> words = execwords(exe);
  // A bit of IOp(1) prints the command line before the start.
  if (IOp(1) & 8192) {
    std::string line = "executing";
    for (const std::string& w : words) line += " " + w;
    line += "\n";
    gprint(line.c_str());
  }
  chklog();
  if (getbuild() == Build::Parallel) {
    std::string line = "     ";
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      // lexec splits the file on whitespace, so an empty word or one holding a blank would change
      // the word count; such a name is refused here instead.
      if (w.empty() || w.find_first_of(" \t\n\r\v\f") != std::string::npos)
        gfail("Job file name \"" + w + "\" is empty or holds a blank; the exec data file cannot carry it.");
      if (i) line += ' ';
      line += w;
    }
    line += '\n';
    // From the exec data file made to its deletion by lexec (and on across
    // the exec), a signal waits: it would leave the file behind.
    SigHold hold;
    // O_EXCL turns a file left by another job in this directory into an error rather than
    // overwriting it; O_NOFOLLOW refuses a symbolic link at the name.
    int fd = open(ExecFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST)
        gfail(std::string("The exec data file ") + ExecFile +
              " already exists in the current directory (another job here?); it is left alone.");
      gperror("open of exec.fil failed.");
    }
    // A short write removes the file, so lexec never finds half a line.
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      close(fd);
      unlink(ExecFile);
      gperror("write to exec file failed");
    }
    if (close(fd) != 0) gperror("fclose of exec file failed.");
    chainc(IO.In, IO.IOut);
    gfree();
    kitexit(0);
  }
  chainc(IO.In, IO.IOut);
  gfree();
  kitclose();  // a plain build that ran the kit: its workers end before the exec
  replace(words);
}

int lexec() {
  int fd = open(ExecFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // No file means no hand-over is pending, and the caller goes on.
  if (fd < 0) return 0;
  std::string data;
  char buf[4096];
  bool readok = true;
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      readok = false;
      break;
    }
    if (n == 0) break;
    data.append(buf, n);
    // Reading stops just past 64 KiB; the word count check then rejects such a file.
    if (data.size() > 64 * 1024) break;
  }
  char line[2200];
  // Close and unlink come before any check, so the file is gone even when lexec ends in error.
  if (close(fd) != 0) {
    std::snprintf(line, sizeof line, "fclose of file %s failed.", ExecFile);
    gprint(line);
  }
  if (unlink(ExecFile) != 0) {
    std::snprintf(line, sizeof line, "unlink of file %s failed.", ExecFile);
    gprint(line);
  }
  if (!readok) {
    std::snprintf(line, sizeof line, "read from file %s failed", ExecFile);
    gfail(line);
  }
  std::vector<std::string> words;
  size_t i = 0;
  while (i < data.size()) {
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    size_t j = i;
    while (j < data.size() && !std::isspace(static_cast<unsigned char>(data[j]))) ++j;
    if (j > i) words.push_back(data.substr(i, j - i));
    i = j;
  }
  std::string why;
  // Checks run in order and keep only the first reason; "exe 1000 c 0" gives "holds 4 words, not
  // 16".
  if (words.size() != 16)
    why = "it holds " + std::to_string(words.size()) + " words, not 16";
  else if (words[0].size() >= 1024)
    why = "the executable path is too long";
  else if (!digits(words[1]) || words[1].size() >= 24)
    why = "the memory size is not a number";
  for (int k = 0; why.empty() && k < 7; ++k) {
    const std::string& n = words[2 + 2 * k];
    const std::string& f = words[3 + 2 * k];
    // A name shorter than NameRec::s leaves at least one zero byte after the memcpy below.
    if (n.size() >= sizeof(NameRec::s))
      why = "a file name is too long";
    else if (f.size() != 1 || f[0] < '0' || f[0] > '2')
      why = "keep flag \"" + f + "\" is not 0, 1 or 2";
  }
  int link = why.empty() ? exelink(words[0]) : -1;
  // exelink runs only once the other checks pass, and its -1 becomes the reason.
  if (why.empty() && link < 0) why = "\"" + words[0] + "\" is not the executable of a link";
  if (!why.empty()) gfail(std::string("Malformed exec data file ") + ExecFile + ": " + why + ".");
  std::string exe = getexen(link);
  // The path must equal what getexen gives for its link, so a copy such as /tmp/l502.exe is
  // refused.
  if (exe != words[0])
    gfail(std::string("Exec data file ") + ExecFile + " names " + words[0] + ", but link " + std::to_string(link) +
          " is " + exe + ".");
  // Names and flags go back into the records execwords reads, so those records match the command
  // line handed on.
  for (int k = 0; k < 7; ++k) {
    NameRec* n = const_cast<NameRec*>(names[k]);
    std::memset(n->s, 0, sizeof n->s);
    std::memcpy(n->s, words[2 + 2 * k].data(), words[2 + 2 * k].size());
    *keeps[k] = words[3 + 2 * k][0] - '0';
  }
  replace(words);
}

}  // namespace mrv
