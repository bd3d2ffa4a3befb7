// The names of the links' options (include/morvane/iops/) against their
// two ends: the keywords and route builder of the job start that set an
// option, and the link that reads it.  A name whose number is another
// link's, two names for one option, or a name that one end no longer uses
// (the link reading the bare number again) breaks the bridge that a search
// for the name follows; each fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path Top = MORVANE_SOURCE_DIR;

std::string slurp(const fs::path& P) {
  std::ifstream in(P);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sources of a folder and its subfolders, tests left out.
std::string sources(const fs::path& Dir) {
  std::string all;
  for (const auto& e : fs::recursive_directory_iterator(Dir)) {
    const std::string n = e.path().filename().string(), x = e.path().extension().string();
    if (e.is_regular_file() && (x == ".cpp" || x == ".h") && n.find("_test") == std::string::npos)
      all += slurp(e.path());
  }
  return all;
}

struct Name {
  std::string file, ns, name;
  int link, n;
};

// Every constexpr IOpId of the headers, with its header's namespace.
std::vector<Name> names() {
  std::vector<Name> v;
  const std::regex ns(R"(namespace (mrv::)?(l\w+) \{)"), id(R"(constexpr IOpId (\w+)\{(\d+), (\d+)\};)");
  for (const auto& e : fs::directory_iterator(Top / "include/morvane/iops")) {
    const std::string text = slurp(e.path());
    std::string space;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, ns)) space = m[2];
      if (std::regex_search(line, m, id))
        v.push_back({e.path().filename().string(), space, m[1], std::stoi(m[2]), std::stoi(m[3])});
    }
  }
  return v;
}

// The folder of each link, from the map of links/README.md.
std::map<int, std::string> folders() {
  std::map<int, std::string> f;
  const std::regex row(R"(^\| (\d+)[^|]*\| `(\w+)/` \|)");
  std::istringstream in(slurp(Top / "links/README.md"));
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) f[std::stoi(m[1])] = m[2];
  }
  return f;
}

TEST(IOpNames, EachNameIsItsLinksAndOneOptionHasOneName) {
  const std::vector<Name> v = names();
  ASSERT_GT(v.size(), 50u) << "the option names of include/morvane/iops/ were not found";
  std::map<std::pair<int, int>, std::string> seen;
  for (const Name& x : v) {
    const std::string full = x.ns + "::" + x.name;
    EXPECT_TRUE(x.n >= 1 && x.n <= 100) << full << ": option " << x.n << " is none of 1 to 100";
    if (x.ns == "lall")
      EXPECT_EQ(x.link, 0) << full << " is an option of every link: its link is 0";
    else
      EXPECT_EQ(x.ns, "l" + std::to_string(x.link)) << full << " names an option of link " << x.link;
    if (x.ns != "lall") EXPECT_EQ(x.file, x.ns + ".h") << full << " lives in its link's header";
    const auto [it, fresh] = seen.emplace(std::pair{x.link, x.n}, full);
    EXPECT_TRUE(fresh) << full << " and " << it->second << " name one option, IOp(" << x.link << "/" << x.n << ")";
  }
}

TEST(IOpNames, TheJobStartSetsAndTheLinkReadsEachName) {
  const std::string start = sources(Top / "links/jobstart");
  const std::map<int, std::string> dir = folders();
  std::map<std::string, std::string> read;  // the sources of each link's folder
  for (const Name& x : names()) {
    const std::string full = x.ns + "::" + x.name;
    const std::regex use("\\b" + x.ns + "::" + x.name + "\\b");
    EXPECT_TRUE(std::regex_search(start, use))
        << full << " is used nowhere in links/jobstart (no keyword or route step sets it)";
    if (x.link == 0) continue;
    const auto d = dir.find(x.link);
    ASSERT_NE(d, dir.end()) << "link " << x.link << " has no row in links/README.md";
    if (!read.contains(d->second)) read[d->second] = sources(Top / "links" / d->second);
    EXPECT_TRUE(std::regex_search(read[d->second], use))
        << full << " is read nowhere in links/" << d->second << " (its decoder reads the bare number?)";
  }
}

// A link reads a named option by its name: IOp(41) in link 914's code (its
// messages and comments aside) is the bridge bypassed.
TEST(IOpNames, NoLinkReadsANamedOptionByItsNumber) {
  const std::map<int, std::string> dir = folders();
  std::map<int, std::set<int>> named;
  for (const Name& x : names()) named[x.link].insert(x.n);
  const std::regex str(R"("([^"\\]|\\.)*")"), comment("//.*"), bare(R"(\bIOp\((\d+)\))");
  for (const auto& [link, folder] : dir) {
    if (!named.contains(link)) continue;
    for (const auto& e : fs::recursive_directory_iterator(Top / "links" / folder)) {
      const std::string n = e.path().filename().string(), x = e.path().extension().string();
      if (!e.is_regular_file() || (x != ".cpp" && x != ".h") || n.find("_test") != std::string::npos) continue;
      std::istringstream in(slurp(e.path()));
      int no = 0;
      for (std::string line; std::getline(in, line);) {
        ++no;
        const std::string code = std::regex_replace(std::regex_replace(line, str, "\"\""), comment, "");
        for (std::sregex_iterator m(code.begin(), code.end(), bare), end; m != end; ++m) {
          const int k = std::stoi((*m)[1]);
          EXPECT_FALSE(named[link].contains(k) || named[0].contains(k))
              << e.path().lexically_relative(Top).string() << ":" << no << " reads IOp(" << k
              << ") by its number; its name is in include/morvane/iops/";
        }
      }
    }
  }
}

}  // namespace
