#pragma once

// Environment variables changed for one test and put back afterwards.

#include <stdlib.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace plx::test {

// Every variable named in the constructor or passed to set() gets its
// original value (or its absence) back when the guard goes away.
class EnvironmentGuard {
 public:
  // Unsets each of `cleared` for the guard's lifetime.
  explicit EnvironmentGuard(std::initializer_list<const char*> cleared = {}) {
    for (const char* name : cleared) set(name, std::nullopt);
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

  // Sets `name` to `value`, or unsets it for nullopt.
  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = ::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace plx::test
