#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace plx::platform {

// The raw bytes of environment variable `name`, or nullopt when it is not set.
// An empty value is a set value.
std::optional<std::string> get_env(std::string_view name);

// Reads one environment variable like get_env. Code that reads the environment
// takes one of these, so tests can hand it a made-up environment: any callable
// that takes the name and gives std::optional<std::string> converts to it.
// (Not std::function, whose header nearly every file would otherwise compile.)
class EnvLookup {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, EnvLookup> &&
             std::is_invocable_r_v<std::optional<std::string>, const std::remove_cvref_t<F>&, std::string_view>)
  EnvLookup(F&& lookup) : lookup_(std::make_shared<const Holder<std::remove_cvref_t<F>>>(std::forward<F>(lookup))) {}

  std::optional<std::string> operator()(std::string_view name) const { return lookup_->get(name); }

 private:
  struct Lookup {
    virtual ~Lookup() = default;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
  };
  template <class F>
  struct Holder final : Lookup {
    explicit Holder(F f) : f(std::move(f)) {}
    std::optional<std::string> get(std::string_view name) const override { return f(name); }
    F f;
  };

  std::shared_ptr<const Lookup> lookup_;
};

// The process environment as an EnvLookup (get_env).
const EnvLookup& process_env();

// The process arguments as the operating system gave them, the program path first.
// main() records them once with set_process_args before anything reads them.
void set_process_args(int argc, char** argv);
const std::vector<std::string>& process_args();

}  // namespace plx::platform
