#pragma once

// Value kinds of the command line: how an argument's raw text becomes a typed
// value, with the exact reasons given when it is refused; plus the text helpers
// the parser needs (similarity for suggestions).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/cli.h"

namespace plx::cli {

// A typed argument value as the parser stores it. Text, path and fixed-list
// values are strings; the three value enumerations keep their own types.
using Value =
    std::variant<std::string, std::uint64_t, std::int64_t, std::uint16_t, bool, ListState, Visibility, MergeStrategy>;

// The name of the type a Value alternative holds (for internal-failure messages).
std::string_view value_type_name(const Value& value);

// An integer text refused: the reason alone, e.g. "invalid digit found in string".
struct NumberRefusal {
  std::string reason;
};

// Integer readers. Each takes text that is already known to be UTF-8.
// Non-zero unsigned 64-bit: optional "+", digits, 1..=18446744073709551615.
std::variant<std::uint64_t, NumberRefusal> parse_nonzero_u64(std::string_view text);
// Signed 64-bit: optional "+" or "-", digits, over the whole signed range.
std::variant<std::int64_t, NumberRefusal> parse_i64(std::string_view text);
// Unsigned 16-bit: read as a signed 64-bit number, then 0..=65535.
std::variant<std::uint16_t, NumberRefusal> parse_u16(std::string_view text);

// The value enumerations: the exact, case-sensitive word gives the variant.
std::optional<ListState> parse_list_state(std::string_view text);
std::optional<Visibility> parse_visibility(std::string_view text);
std::optional<MergeStrategy> parse_merge_strategy(std::string_view text);

// The possible values of each enumeration, in declaration order.
std::vector<std::string> list_state_values();
std::vector<std::string> visibility_values();
std::vector<std::string> merge_strategy_values();

// Jaro similarity of two texts, counted on Unicode scalar values.
double jaro(std::string_view a, std::string_view b);

// The candidates whose similarity to `word` is above 0.7, from the least to
// the most similar (ties keep their given order).
std::vector<std::string> similar_candidates(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace plx::cli
