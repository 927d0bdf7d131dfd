/*
 * Converts command-line text into numbers and enumeration values, gives refusal messages for bad
 * input, and lists each enumeration's words for the tree's choices. Unsigned 64-bit parsing goes
 * through the platform decimal parser, signed parsing is done here digit by digit, and 16-bit
 * parsing reuses the signed parser and then range-checks. Jaro similarity scores candidate words
 * so that suggestions can be offered for mistyped ones.
 */
#include "cli/values.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace plx::cli {

std::string_view value_type_name(const Value& value) {
  // Indexed by the Value alternative's position, so the order must follow the variant's
  // alternatives; the assert checks only the count.
  static constexpr std::string_view kNames[] = {"text",
                                                "unsigned 64-bit integer",
                                                "signed 64-bit integer",
                                                "unsigned 16-bit integer",
                                                "boolean",
                                                "ListState",
                                                "Visibility",
                                                "MergeStrategy"};
  static_assert(std::size(kNames) == std::variant_size_v<Value>);
  return kNames[value.index()];
}

namespace {

constexpr const char* kEmpty = "cannot parse integer from empty string";
constexpr const char* kInvalidDigit = "invalid digit found in string";
constexpr const char* kTooLarge = "number too large to fit in target type";
constexpr const char* kTooSmall = "number too small to fit in target type";

std::variant<std::uint64_t, NumberRefusal> parse_u64(std::string_view text) {
  const platform::Decimal parsed = platform::parse_decimal(text);
  switch (parsed.fault) {
    case platform::DecimalFault::none: return parsed.value;
    case platform::DecimalFault::empty: return NumberRefusal{kEmpty};
    case platform::DecimalFault::not_a_digit: return NumberRefusal{kInvalidDigit};
    case platform::DecimalFault::too_large: return NumberRefusal{kTooLarge};
  }
  // Every fault has a case above; this return exists only so that control can never fall off the
  // end of the function.
  return NumberRefusal{kInvalidDigit};  // not reached: every fault is named above
}

}  // namespace

std::variant<std::uint64_t, NumberRefusal> parse_nonzero_u64(std::string_view text) {
  auto parsed = parse_u64(text);
  // Only a successful zero is replaced; other refusals pass through unchanged.
  if (auto* value = std::get_if<std::uint64_t>(&parsed); value && *value == 0)
    return NumberRefusal{"number would be zero for non-zero type"};
  return parsed;
}

std::variant<std::int64_t, NumberRefusal> parse_i64(std::string_view text) {
  if (text.empty()) return NumberRefusal{kEmpty};
  // A lone sign is refused as an invalid digit rather than read as zero; "+5" and "-0" are
  // accepted.
  if (text.size() == 1 && (text[0] == '+' || text[0] == '-')) return NumberRefusal{kInvalidDigit};
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (char c : text) {
    if (!platform::ascii_digit(c)) return NumberRefusal{kInvalidDigit};
    const std::int64_t digit = c - '0';
    // Negatives accumulate downward so the minimum is reachable: at value -922337203685477580,
    // digit 8 gives (kMin+8)/10 = -922337203685477580, which passes and yields kMin, while digit 9
    // gives -922337203685477579 and is refused.
    if (negative) {
      if (value < (kMin + digit) / 10) return NumberRefusal{kTooSmall};
      value = value * 10 - digit;
    } else {
      // Positive overflow check: at 922337203685477580, digit 7 passes to reach kMax, digit 8
      // gives (kMax-8)/10 = 922337203685477579 and is refused.
      if (value > (kMax - digit) / 10) return NumberRefusal{kTooLarge};
      value = value * 10 + digit;
    }
  }
  return value;
}

std::variant<std::uint16_t, NumberRefusal> parse_u16(std::string_view text) {
  // Parsing as signed first means "-1" and "70000" both get the range message, e.g. "-1 is not in
  // 0..=65535", rather than an invalid-digit one.
  auto parsed = parse_i64(text);
  if (auto* refusal = std::get_if<NumberRefusal>(&parsed)) return *refusal;
  const std::int64_t value = std::get<std::int64_t>(parsed);
  if (value < 0 || value > 65535) return NumberRefusal{std::to_string(value) + " is not in 0..=65535"};
  return static_cast<std::uint16_t>(value);
}

namespace {

template <class E>
std::optional<E> match_word(std::string_view text, std::initializer_list<E> variants) {
  // Exact, case-sensitive comparison with each variant's text.
  for (E variant : variants)
    if (to_string(variant) == text) return variant;
  return std::nullopt;
}

template <class E>
std::vector<std::string> words(std::initializer_list<E> variants) {
  std::vector<std::string> out;
  for (E variant : variants) out.emplace_back(to_string(variant));
  return out;
}

}  // namespace

std::optional<ListState> parse_list_state(std::string_view text) {
  return match_word(text, {ListState::Open, ListState::All});
}
std::optional<Visibility> parse_visibility(std::string_view text) {
  return match_word(text, {Visibility::Private, Visibility::Public});
}
std::optional<MergeStrategy> parse_merge_strategy(std::string_view text) {
  return match_word(text, {MergeStrategy::Merge, MergeStrategy::Squash});
}
std::vector<std::string> list_state_values() { return words({ListState::Open, ListState::All}); }
std::vector<std::string> visibility_values() { return words({Visibility::Private, Visibility::Public}); }
std::vector<std::string> merge_strategy_values() { return words({MergeStrategy::Merge, MergeStrategy::Squash}); }

// Compares decoded code points, not bytes. Example: "labels" vs "lables" gives a window of 2, 6
// matches and 2 out-of-order pairs, which make 1 transposition, so the score is (1 + 1 + 5/6) / 3,
// about 0.944.
double jaro(std::string_view a_text, std::string_view b_text) {
  const std::u32string a = platform::decode_utf8_lossy(a_text);
  const std::u32string b = platform::decode_utf8_lossy(b_text);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  size_t range = std::max(a.size(), b.size()) / 2;
  // The window is half the longer length minus one, floored at 0; two-character words compare only
  // at equal positions.
  range = range > 0 ? range - 1 : 0;
  std::vector<bool> a_flags(a.size()), b_flags(b.size());
  size_t matches = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const size_t lo = i > range ? i - range : 0;
    const size_t hi = std::min(b.size(), i + range + 1);
    for (size_t j = lo; j < hi; ++j) {
      // Takes the first unused match in the window so that each character of b is matched at most
      // once.
      if (!b_flags[j] && a[i] == b[j]) {
        a_flags[i] = b_flags[j] = true;
        ++matches;
        break;
      }
    }
  }
  if (matches == 0) return 0.0;
  size_t transpositions = 0;
  size_t j = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a_flags[i]) continue;
    while (!b_flags[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  // Each out-of-order pair was counted once from each side, so halving gives the transpositions.
  transpositions /= 2;
  const double m = static_cast<double>(matches);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
          static_cast<double>(matches - transpositions) / m) /
         3.0;
}

std::vector<std::string> similar_candidates(std::string_view word, const std::vector<std::string>& candidates) {
  std::vector<std::pair<double, std::string>> scored;
  for (const auto& candidate : candidates) {
    const double score = jaro(word, candidate);
    // Only scores above 0.7 are kept.
    if (score > 0.7) scored.emplace_back(score, candidate);
  }
  // Ascending and stable: the best match ends up last, and equal scores keep the candidates'
  // order.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (auto& entry : scored) out.push_back(std::move(entry.second));
  return out;
}

}  // namespace plx::cli
