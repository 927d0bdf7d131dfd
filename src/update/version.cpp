#include "update/version.h"

#include <limits>

namespace plx::update {

namespace {

std::optional<std::uint64_t> parse_part(std::string_view part) {
  if (part.starts_with('+')) part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  std::optional<std::uint64_t> parts[3];
  for (int i = 0; i < 3; ++i) {
    const size_t dot = text.find('.');
    const bool last = i == 2;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    parts[i] = parse_part(text.substr(0, dot));
    if (!parts[i]) return std::nullopt;
    if (!last) text.remove_prefix(dot + 1);
  }
  return Version{*parts[0], *parts[1], *parts[2]};
}

}  // namespace plx::update
