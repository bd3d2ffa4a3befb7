// Stand-in for link 1 in the front end's tests.
//
// Appends to the file named by MRVFAKE_LOG one record per run: its
// arguments, the MORVA_EXEDIR it sees and the contents of the copy (argv[1]).
// MRVFAKE_ACTS is a comma-separated list of what run n does:
//   ok      delete the copy, exit 0 (the default)
//   fail    leave the copy, exit 1
//   kill    leave the copy, die by SIGTERM
//   gone3   delete the copy, exit 3
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  const char* logname = std::getenv("MRVFAKE_LOG");
  if (!logname || argc < 2) return 2;
  int run = 0;
  {
    std::ifstream old(logname);
    std::string line;
    while (std::getline(old, line))
      if (line == "run") ++run;
  }
  std::string act = "ok";
  if (const char* acts = std::getenv("MRVFAKE_ACTS")) {
    std::stringstream ss(acts);
    std::string a;
    for (int i = 0; std::getline(ss, a, ','); ++i)
      if (i == run) act = a;
  }
  std::ofstream log(logname, std::ios::app);
  log << "run\n";
  for (int i = 0; i < argc; ++i) log << "arg " << argv[i] << "\n";
  const char* exedir = std::getenv("MORVA_EXEDIR");
  log << "exedir-env " << (exedir ? exedir : "(unset)") << "\n";
  std::ifstream copy(argv[1]);
  std::stringstream text;
  text << copy.rdbuf();  // an empty copy leaves text empty
  log << "copy-begin\n" << text.str();
  log << "copy-end\n";
  log.close();
  std::printf(" fake link 1, run %d\n", run + 1);
  std::fflush(stdout);
  if (act == "fail") return 1;
  if (act == "kill") std::raise(SIGTERM);
  ::unlink(argv[1]);
  return act == "gone3" ? 3 : 0;
}
