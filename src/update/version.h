#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plx::update {

// A release version MAJOR.MINOR.PATCH; versions order by major, then minor,
// then patch, as numbers.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend auto operator<=>(const Version&, const Version&) = default;
};

// Exactly three parts separated by ".", each an unsigned 64-bit decimal number:
// digits only, each part may start with one "+", no empty part, no overflow.
// Anything else ("v1.2.3", "1.2", "1.2.3.4", "1.2.3-rc1", " 1.2.3") is not a
// version.
std::optional<Version> parse_version(std::string_view text);

}  // namespace plx::update
