/*
 * Splits the text at dots into exactly three decimal parts; a bad split or a bad part yields no
 * version.
 */
#include "update/version.h"

#include "platform/ascii.h"

namespace plx::update {

namespace {

std::optional<std::uint64_t> parse_part(std::string_view part) {
  const platform::Decimal parsed = platform::parse_decimal(part);
  if (parsed.fault != platform::DecimalFault::none) return std::nullopt;
  return parsed.value;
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
