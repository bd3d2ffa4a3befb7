/*
 * Reads and sets job switches through ilsw; uncflag and uncstep print the warning to standard
 * output and return true only when switch 5 or switch 9, respectively, is nonzero.
 */
#include "util/rwf/scfunc.h"

#include <cstdint>
#include <cstdio>

#include "util/rwf/ilsw.h"

namespace mrv {

namespace {

constexpr int SwLast = 5;  // the last SCF did not converge
constexpr int SwStep = 9;  // an SCF of the job step did not converge

// ilsw operation 2 fills v with the switch's value; any nonzero value counts as set.
bool sw(int N) {
  std::int32_t v = 0;
  ilsw(2, N, v);
  return v != 0;
}

}  // namespace

bool scfunc() { return sw(SwLast); }

bool stepunc() { return sw(SwStep); }

// Operation 1 stores 1 into switch 9; nothing in this file clears it.
void setunc() { ilsw(1, SwStep, std::int32_t(1)); }

std::string uncmsg(std::string_view What, bool Plural) {
  return " Warning: " + std::string(What) + (Plural ? " rest" : " rests") +
         " on an SCF that did not converge (the job went on under IOp(502/13=1)): " +
         (Plural ? "they are not results.\n" : "it is not a result.\n");
}

bool uncflag(std::string_view What, bool Plural) {
  if (!scfunc()) return false;
  std::fputs(uncmsg(What, Plural).c_str(), stdout);
  return true;
}

bool uncstep(std::string_view What, bool Plural) {
  if (!stepunc()) return false;
  std::fputs(uncmsg(What, Plural).c_str(), stdout);
  return true;
}

}  // namespace mrv
