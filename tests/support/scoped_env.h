// Sets an environment variable for the lifetime of the object and then gives it back its old
// value (or unsets it), also when a failed assertion leaves the test early.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace vexa::test_support {

struct ScopedEnv {
  std::string name;
  std::optional<std::string> saved;

  ScopedEnv(const char* variable, const char* value) : name(variable) {
    if (const char* old = ::getenv(variable)) saved = old;
    set(value);
  }
  ~ScopedEnv() {
    if (saved)
      ::setenv(name.c_str(), saved->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void set(const char* value) const { ::setenv(name.c_str(), value, 1); }
};

}  // namespace vexa::test_support
