// Test helper: one environment variable set (or unset) for a scope, its
// value before restored at the scope's end (included by tests only).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace mrv {

class EnvSet {
 public:
  // Value null: the variable unset for the scope.
  EnvSet(const char* Name, const char* Value) : name_(Name) {
    if (const char* o = std::getenv(Name)) old_ = o;
    if (Value != nullptr) ::setenv(Name, Value, 1);
    else ::unsetenv(Name);
  }
  ~EnvSet() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace mrv
