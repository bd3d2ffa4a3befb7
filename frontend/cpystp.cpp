/*
 * Reads a job's input into memory, checks it, and then hands it out one step at a time. rdjob
 * reads cards with getcrd until the input ends, stopping at read errors, NUL bytes, overlong cards
 * or near-miss separators, and finally checks for empty steps with twolk1. rtechk scans the same
 * cards for each step's route and collects the checkpoint names it gives. Each call of cpystp
 * writes one step, and the caller keeps Pos and First from one call to the next.
 */
#include "cpystp.h"

#include <cerrno>
#include <cstring>

#include "util/input/ffread.h"
#include "util/input/getcrd.h"
#include "util/input/tstfil.h"
#include "util/print/upcase.h"

namespace mrv {

namespace {

// Two step separators with nothing but blank cards between them, once the
// first step has begun (separators before it are skipped): the step between
// them is empty, and its link 1 would end the job before the steps after it
// ran.  Returns 1 with Fault naming both lines, else 0.
int twolk1(const std::vector<std::string>& Cards, std::string& Fault) {
  bool begun = false;
  std::size_t open = 0;  // line of a separator followed by blank cards alone
  for (std::size_t i = 0; i < Cards.size(); ++i) {
    if (islk1(Cards[i])) {
      if (open != 0) {
        Fault = " Input lines " + std::to_string(open) + " and " + std::to_string(i + 1) +
                " are --Link1-- lines with no job step between them: that empty step would end the job, and the "
                "steps after it would never run.  Take one of them out.\n";
        return 1;
      }
      // begun stays false until a non-separator card is seen, so leading separators never open a
      // pair.
      if (begun) open = i + 1;
      continue;
    }
    begun = true;
    if (Cards[i].find_first_not_of(" \t\r") != std::string::npos) open = 0;
  }
  return 0;
}

}  // namespace

int rdjob(std::FILE* In, std::vector<std::string>& Cards, std::string& Fault) {
  Cards.clear();
  Fault.clear();
  std::string card;
  for (long nline = 1;; ++nline) {
    int r = getcrd(In, card, LenCrd);
    // r == 0 means a read error or the end of input, and ferror tells them apart; errno is saved
    // before the strings are built.
    if (r == 0 && std::ferror(In)) {
      const int err = errno;
      Fault = " Unable to read the input" + (nline > 1 ? " after line " + std::to_string(nline - 1) : std::string()) +
              ": " + std::strerror(err) + ".\n";
      return 1;
    }
    if (r == 0) return twolk1(Cards, Fault);
    if (r == -2) {
      Fault = " Input line " + std::to_string(nline) + " holds a NUL byte (character code 0) in column " +
              std::to_string(card.size() + 1) + ": a job's input is text, and no text holds one.\n";
      return 1;
    }
    // An editor's UTF-8 byte-order mark before the first card.
    if (nline == 1 && card.starts_with("\xEF\xBB\xBF")) {
      card.erase(0, 3);
      // A card flagged too long only because of the 3 mark bytes now fits, so it counts as read.
      if (card.size() <= static_cast<std::size_t>(LenCrd)) r = 1;
    }
    if (r < 0) {
      Fault = " Input line " + std::to_string(nline) + " is longer than " + std::to_string(LenCrd) +
              " characters:\n " + card + "\n";
      return 1;
    }
    if (lk1near(card)) {
      Fault = " Input line " + std::to_string(nline) + ", \"" + card +
              "\", is no step separator: did you mean --Link1--?\n";
      return 1;
    }
    Cards.push_back(card);
  }
}

std::vector<std::string> rtechk(const std::vector<std::string>& Cards) {
  std::vector<std::string> names;
  // The route's words named Checkpoint with a value.
  auto take = [&](const std::string& Word) {
    const std::size_t cut = Word.find_first_of("=(");
    if (cut == std::string::npos) return;
    std::string key = Word.substr(0, cut);
    upcase(key);
    if (key != "CHECKPOINT") return;
    // Checkpoint(NAME) keeps its "(", and "checkpoint=(a)" gives "(a)", which the next line strips
    // to "a".
    std::string value = Word.substr(Word[cut] == '=' ? cut + 1 : cut);
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')') value = value.substr(1, value.size() - 2);
    const std::size_t b = value.find_first_not_of(" \t"), e = value.find_last_not_of(" \t");
    if (b == std::string::npos) return;
    std::string full;
    // A name that tstfil cannot parse (2) is left out.
    if (tstfil(value.substr(b, e - b + 1), ".chk", full) != 2) names.push_back(full);
  };
  auto words = [&](const std::string& Route) {
    std::string word;
    int depth = 0;
    // The added blank flushes the last word; depth keeps blanks inside parentheses within the
    // word.
    for (const char c : Route + " ") {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth <= 0 && (c == ' ' || c == '\t')) {
        if (!word.empty()) take(word);
        word.clear();
      } else {
        word += c;
      }
    }
  };
  std::string route;
  bool in = false, done = false;
  for (const std::string& card : Cards) {
    if (islk1(card)) {
      words(route);
      route.clear();
      in = done = false;
      continue;
    }
    if (done) continue;
    const std::size_t last = card.find_last_not_of(" \t\r");
    const std::string c = card.substr(0, last == std::string::npos ? 0 : last + 1);
    // A route starts at the first card beginning with "#"; later cards are joined with a blank,
    // and a blank card ends it.
    if (!in) {
      if (c.empty() || c[0] != '#') continue;
      in = true;
      route = c.substr(1);
    } else if (c.empty()) {
      done = true;
    } else {
      route += " " + c;
    }
  }
  // The last step has no separator after it to flush its route.
  words(route);
  return names;
}

void cpystp(const std::vector<std::string>& Cards, std::size_t& Pos, std::FILE* Copy, bool& First, bool& More) {
  More = false;
  for (; Pos < Cards.size(); ++Pos) {
    const std::string& card = Cards[Pos];
    if (islk1(card)) {
      // Once something has been copied, a separator ends the step: Pos moves past it, and More
      // tells the caller that another step follows.
      if (!First) {
        More = true;
        ++Pos;
        return;
      }
      continue;
    }
    if (card.empty())
      std::fputc(' ', Copy);
    else
      std::fwrite(card.data(), 1, card.size(), Copy);
    std::fputc('\n', Copy);
    First = false;
  }
}

}  // namespace mrv
