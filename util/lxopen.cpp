/*
 * Opens the job's unit files and a read copy of its input, keeps that copy's handle and an opened
 * flag in file-level state, and closes it all again in chainc. lxopen must run first: until then
 * inunit returns null and chklk1 finds nothing. It also passes close_all, which runs chainc, to
 * set_abt_close. chklk1 rereads the input copy from the top, skips the lines already counted in
 * Info(2), and stops at the next --LINK1-- card.
 */
#include "lxopen.h"

#include <cctype>
#include <cstring>
#include <string>

#include "cmdline.h"
#include "errend.h"
#include "signals.h"
#include "stop.h"

namespace mrv {

namespace {

std::FILE* input = nullptr;
bool opened = false;

struct JobFile {
  int unit;
  NameRec* name;
};

const JobFile jobfiles[] = {{UnitRWF, &RWFName}, {UnitChk, &ChkName}, {UnitScr, &ScrName},
                            {UnitInt, &IntName}, {UnitD2E, &D2EName}};

void close_all() { chainc(IO.In, IO.IOut); }

}  // namespace

void lxopen(int) {
  bool fresh = cmdnew();
  opened = true;
  set_abt_close(close_all);
  sigjob(true);
  for (const JobFile& f : jobfiles) {
    // An empty name is reported through mrverr instead of being passed to jobopen.
    if (f.name->s[0] == '\0') mrverr("No name for job file on unit " + std::to_string(f.unit) + ".");
    // cmdnew's one answer decides for every unit whether a new file is made (New) or an existing
    // one reopened (Old).
    jobopen(f.unit, f.name->s, fresh ? JobOpen::New : JobOpen::Old);
  }
  // A handle left by an earlier call is closed before the copy is reopened.
  if (input) std::fclose(input);
  input = std::fopen(InpName.s, "r");
  if (!input) mrverr(std::string("Unable to open the input copy \"") + InpName.s + "\".");
  // Only on a fresh job are the Munit slots set and the three records written.
  if (fresh) {
    Munit(9) = UnitChk;
    Munit(10) = UnitScr;
    Munit(12) = UnitInt;
    Munit(16) = UnitD2E;
    fileio(1, -991, intowp(3282), &Substn, 0);
    fileio(1, -992, intowp(8) + 1, &Kjob, 0);
    fileio(1, -995, intowp(20), &Munit, 0);
  }
}

bool lxopened() { return opened; }

std::FILE* inunit() { return input; }

int ntstat(int IUnit, wlen& Len) {
  // An out-of-range or closed unit gives length 0 and status 0 instead of an error.
  if (IUnit < 1 || IUnit > MaxUnit || !jobisopen(IUnit)) {
    Len = 0;
    return 0;
  }
  Len = joblen(IUnit);
  return 1;
}

void fclose(int IUnit, int Del) { jobclose(IUnit, Del != 0); }

void ntrclo(int IUnit, int Del) {
  if (IUnit >= 1 && IUnit <= MaxUnit) jobclose(IUnit, Del != 0);
}

// Rounds 8-byte words to the nearest whole mebibyte: 524288 is half of 1048576, so 196608 words
// (1572864 bytes) give 2.
int mbytes(wlen Words) { return static_cast<int>((Words * 8 + 524288) / 1048576); }

void chainc(int, int) {
  jobcloseall();
  sigjob(false);
  if (input) {
    std::fclose(input);
    input = nullptr;
  }
  std::fflush(stdout);
}

bool chklk1(int) {
  if (!input) return false;
  std::rewind(input);
  long line = 0;
  // A zero or negative Info(2) scans from the first line; otherwise that many lines are passed
  // over.
  long skip = Info(2) > 0 ? Info(2) : 0;
  std::string card;
  int c;
  bool found = false;
  while (!found) {
    card.clear();
    while ((c = std::fgetc(input)) != EOF && c != '\n') card += static_cast<char>(c);
    // A last line without a newline is still examined; only an empty read at end of file ends the
    // scan.
    if (c == EOF && card.empty()) break;
    ++line;
    if (line <= skip) continue;
    // Only the first 10 columns count, blank-padded and upper-cased, so a lower-case or 9-column
    // "--LINK1--" matches the key with its trailing blank.
    std::string key = card.substr(0, 10);
    key.resize(10, ' ');
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    found = key == "--LINK1-- ";
    if (c == EOF) break;
  }
  // Storing the marker's line number makes the next call start after it.
  if (found) Info(2) = static_cast<int4>(line);
  return found;
}

}  // namespace mrv
