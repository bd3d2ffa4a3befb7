// doctab: the README's generated tables (route keywords, basis sets) from
// the code's own tables (links/jobstart/kwdoc.h), and the check that the
// hand-written keyword tables of docs/input.md name every keyword.
//
//   doctab FILE           exit 0 when the tables of FILE are the code's
//                         and its "covered" block names every keyword
//                         and option; else a line per table that differs
//                         or name left out, exit 1
//   doctab --write FILE   writes the code's tables into FILE, between the
//                         markers it already holds
//   doctab --print        prints the tables on standard output
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "links/jobstart/kwdoc.h"
#include "sys/stop.h"

namespace {

int usage() {
  std::fputs("usage: doctab FILE | doctab --write FILE | doctab --print\n", stderr);
  return 2;
}

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<mrv::DocTab> tabs = mrv::doctabs();
  if (args.size() == 1 && args[0] == "--print") {
    for (const mrv::DocTab& t : tabs) std::cout << "<!-- doctab " << t.name << " -->\n" << t.text;
    return std::cout.flush() ? 0 : 1;
  }
  const bool write = args.size() == 2 && args[0] == "--write";
  if (!write && (args.size() != 1 || args[0].starts_with("-"))) return usage();
  const std::string file = args.back();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "doctab: cannot read %s.\n", file.c_str());
    return 1;
  }
  std::ostringstream doc;
  doc << in.rdbuf();
  std::vector<std::string> changed, missing;
  const std::string out = mrv::docfill(doc.str(), tabs, changed, missing);
  // A document with the "covered" block (docs/input.md) need not hold the
  // generated tables; one without it must hold them all (README.md).
  std::string block;
  const bool covered = mrv::docblk(doc.str(), "covered", block);
  std::vector<std::string> left;
  if (covered) {
    left = mrv::kwcover(block, mrv::kwtab());
    for (const std::string& l : left)
      std::fprintf(stderr, "doctab: the keyword tables of %s do not name %s (links/jobstart/keywd.cpp).\n",
                   file.c_str(), l.c_str());
    if (missing.size() == tabs.size()) missing.clear();
  }
  for (const std::string& m : missing)
    std::fprintf(stderr, "doctab: %s has no markers of the %s table (\"<!-- doctab %s: ...\" and \"<!-- doctab end -->\").\n",
                 file.c_str(), m.c_str(), m.c_str());
  if (!write) {
    for (const std::string& c : changed)
      std::fprintf(stderr, "doctab: the %s table of %s is not the code's; run doctab --write %s.\n", c.c_str(),
                   file.c_str(), file.c_str());
    return changed.empty() && missing.empty() && left.empty() ? 0 : 1;
  }
  if (!changed.empty()) {
    // A new file beside the old one (never one that is there already),
    // renamed over it once it is whole.
    const std::string tmp = file + ".doctab";
    std::FILE* o = std::fopen(tmp.c_str(), "wbx");
    if (o == nullptr) {
      std::fprintf(stderr, "doctab: cannot create %s.\n", tmp.c_str());
      return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), o) == out.size();
    if (std::fclose(o) != 0 || !ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
      std::remove(tmp.c_str());
      std::fprintf(stderr, "doctab: cannot write %s.\n", file.c_str());
      return 1;
    }
    for (const std::string& c : changed) std::printf("doctab: the %s table of %s written.\n", c.c_str(), file.c_str());
  }
  return missing.empty() && left.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const mrv::ErrorEnd&) {
    return 1;  // the message is printed
  }
}
