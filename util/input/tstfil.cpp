/*
 * Builds a full file name from a given name and a default by splitting both into directory, base
 * name and extension. It then asks stat whether a file of that name exists.
 */
#include "util/input/tstfil.h"

#include <sys/stat.h>

#include "util/input/prsarg.h"

namespace mrv {

namespace {

struct NameParts {
  std::string_view dir, base, ext;
  // Tells "job." (extension ".") apart from "job" (no extension), so only the second takes the
  // default's extension.
  bool hasext = false;
};

NameParts split(std::string_view s) {
  NameParts p;
  std::size_t slash = s.rfind(dirdel());
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  p.dir = s.substr(0, start);
  std::string_view rest = s.substr(start);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    p.base = rest;
  } else {
    p.base = rest.substr(0, dot);
    p.ext = rest.substr(dot);
    p.hasext = true;
  }
  return p;
}

}  // namespace

int tstfil(std::string_view Name, std::string_view Default, std::string& Full) {
  NameParts n = split(Name), d = split(Default);
  Full.clear();
  if (n.base.empty()) {
    Full.append(n.dir.empty() ? d.dir : n.dir);
    Full.append(d.base);
  } else {
    Full.append(n.dir);
    Full.append(n.base);
  }
  Full.append(n.hasext ? n.ext : d.ext);
  // The result is split again because a name with no base name can still yield none. For "dir/"
  // with ".com", the result is "dir/.com", whose base name is empty, so 2 is returned.
  if (split(Full).base.empty() || Full.size() > static_cast<std::size_t>(MaxNameLen)) return 2;
  struct stat st;
  return ::stat(Full.c_str(), &st) == 0 ? 1 : 0;
}

}  // namespace mrv
