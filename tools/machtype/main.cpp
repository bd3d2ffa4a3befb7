// machtype: prints the machine type of this build of the suite, "i386",
// with no line feed after it, so that a script can take it as a word.
#include <cstdio>

int main() {
  std::fputs("i386", stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
