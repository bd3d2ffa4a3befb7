/*
 * Keeps a private copy of the environment as NULL-ended "NAME=value" strings, made from environ on
 * first use. fixenv and put_envint update the copy, and envvalue, envarray, envcount and dmpenv
 * read it. get_envint, get_envcnt and ggeten read the real environment through getenv, so they do
 * not see values stored only in the copy. Storing a name that begins with MORVA_EXEDIR also
 * updates the string that exepath_cache returns.
 */
#include "sys/env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>  // environ

#include "sys/memory.h"
#include "sys/stop.h"

namespace mrv {

namespace {

char** myenv = nullptr;  // the copy, NULL-ended
int numenv = 0;
std::string exedir_cache;

char* dupstr(std::string_view s) {
  char* p = static_cast<char*>(mrv_malloc(s.size() + 1));
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

void ensure_copy() {
  if (!myenv) cpyenv();
}

void store(std::string_view name, std::string_view value) {
  ensure_copy();
  int i = locenv(numenv, myenv, name);
  // When the name is missing, locenv returns numenv, and incenv makes that index a new slot. When
  // it is present, the old string is freed before being replaced.
  if (i == numenv)
    incenv();
  else
    std::free(myenv[i]);
  std::string text;
  text.reserve(name.size() + 1 + value.size());
  text.append(name).append("=").append(value);
  myenv[i] = dupstr(text);
  // Only the first 12 characters are compared, so any name that starts with MORVA_EXEDIR updates
  // the cache.
  if (name.substr(0, 12) == "MORVA_EXEDIR") exedir_cache.assign(value);
}

}  // namespace

int cpyenv() {
  int n = 0;
  if (environ)
    while (environ[n]) ++n;
  // The array has n + 1 slots, the last one holding the NULL end.
  char** a = static_cast<char**>(mrv_malloc(sizeof(char*) * (n + 1)));
  for (int i = 0; i < n; ++i) a[i] = dupstr(environ[i]);
  a[n] = nullptr;
  myenv = a;
  numenv = n;
  return 0;
}

int locenv(int Count, char* const* Array, std::string_view Name) {
  for (int i = 0; i < Count; ++i) {
    const char* e = Array[i];
    if (!e) continue;
    const char* eq = std::strchr(e, '=');
    // An entry without '=' is matched by its whole text, so the name X finds both "X=1" and "X".
    size_t len = eq ? static_cast<size_t>(eq - e) : std::strlen(e);
    if (len == Name.size() && std::memcmp(e, Name.data(), len) == 0) return i;
  }
  // Count means not found, and store uses it as the index of the new slot.
  return Count;
}

int incenv() {
  ensure_copy();
  void* p = std::realloc(myenv, sizeof(char*) * (numenv + 2));
  if (!p) {
    gprterr("Realloc failed in incenv.");
    throw ErrorEnd{1, "Realloc failed in incenv."};
  }
  myenv = static_cast<char**>(p);
  // Both new slots are set to NULL before numenv counts the first, so the array stays NULL-ended
  // at numenv.
  myenv[numenv] = nullptr;
  myenv[numenv + 1] = nullptr;
  ++numenv;
  return 0;
}

int fixenv(std::string_view Name, std::string_view Value) {
  store(Name, Value);
  return 0;
}

int put_envint(const char* Name, long Value) {
  store(Name, std::to_string(Value));
  return 0;
}

long get_envint(const char* Name) {
  const char* v = std::getenv(Name);
  if (!v) return -1;
  // Returns -1 for a missing variable and -2 for text that does not start with a digit. Parsing
  // stops at the first non-digit, so "12ab" gives 12.
  if (*v < '0' || *v > '9') return -2;
  long n = 0;
  for (; *v >= '0' && *v <= '9'; ++v) {
    // For 2147483648, at the last digit n = 214748364, which is above (2147483647 - 8) / 10 =
    // 214748363, so the result is -2.
    if (n > (2147483647L - (*v - '0')) / 10) return -2;  // beyond a 4-byte value
    n = n * 10 + (*v - '0');
  }
  return n;
}

long get_envcnt(const char* Name, long Max) {
  const char* v = std::getenv(Name);
  // Unlike get_envint, an empty value gives -1, a non-digit anywhere gives -2, and the limit is
  // Max, checked after each digit.
  if (!v || !*v) return -1;
  long n = 0;
  for (; *v; ++v) {
    if (*v < '0' || *v > '9') return -2;
    n = n * 10 + (*v - '0');
    if (n > Max) return -2;
  }
  return n;
}

int ggeten(const char* Name, char* Dst, int Len) {
  const char* v = std::getenv(Name);
  if (!v) return 0;
  int n = static_cast<int>(std::strlen(v));
  // At most Len bytes are copied and the rest is padded with zeros, so a value of Len bytes or
  // more gets no NUL. A missing variable leaves Dst untouched.
  if (n > Len) n = Len;
  std::memcpy(Dst, v, n);
  if (Len > n) std::memset(Dst + n, 0, Len - n);
  return 0;
}

int dmpenv() {
  ensure_copy();
  char line[64];
  std::snprintf(line, sizeof line, "numenv is %d", numenv);
  gprint(line);
  for (int i = 0; i < numenv; ++i) {
    std::string s = "myenvir[" + std::to_string(i) + "] is " + (myenv[i] ? myenv[i] : "(null)");
    gprint(s.c_str());
  }
  return 0;
}

int envcount() {
  ensure_copy();
  return numenv;
}

char* const* envarray() {
  ensure_copy();
  return myenv;
}

const char* envvalue(std::string_view Name) {
  ensure_copy();
  int i = locenv(numenv, myenv, Name);
  if (i == numenv || !myenv[i]) return nullptr;
  const char* eq = std::strchr(myenv[i], '=');
  // An entry without '=' has an empty value.
  return eq ? eq + 1 : "";
}

const std::string& exepath_cache() { return exedir_cache; }

std::string qarg(std::string_view Text) {
  std::string q;
  q.reserve(Text.size() + 2);
  q += '\'';
  // Each quote becomes '\'', which closes the quoting, adds an escaped quote and reopens it:
  // O'Hara becomes 'O'\''Hara' for a POSIX shell.
  for (char c : Text) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

int gsyst(const char* Command) {
  // All streams are flushed first, so buffered output appears before the command's output. The
  // command's status is discarded and 0 is always returned.
  std::fflush(nullptr);
  int rc = std::system(Command);
  (void)rc;
  return 0;
}

}  // namespace mrv
