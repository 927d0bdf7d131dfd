/*
 * Tests the helpers behind the parser's value errors and tips. These are three integer readers
 * that return a number or a NumberRefusal, exact-match enumeration parsers with their ordered
 * value lists, a Jaro similarity score, and the filter that picks similar candidates for tips. The
 * outcome helper turns each numeric result into text so that every table row states its input and
 * expected result side by side.
 */
#include "cli/values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plx::cli {
namespace {

// Either the parsed number or the refusal reason, as text, for compact tables.
template <class T>
std::string outcome(const std::variant<T, NumberRefusal>& parsed) {
  // A refusal is shown with a prefix and its reason, so a refused case can never equal the text of
  // an accepted number.
  if (auto* refusal = std::get_if<NumberRefusal>(&parsed)) return "refused: " + refusal->reason;
  // Reached only when no refusal is held. std::to_string writes the number in decimal, with a
  // minus sign for negative i64 values.
  return std::to_string(std::get<T>(parsed));
}

struct NumberCase {
  std::string input;
  std::string expected;
};

// Leading zeros and one plus sign are allowed, and zero in any such spelling is refused after
// reading. The row with 21 leading zeros still yields the maximum, so overflow depends on the
// value, not on the length.
TEST(NonZeroU64, AcceptsDigitsWithOptionalPlusAndRefusesTheRest) {
  const NumberCase cases[] = {
      {"7", "7"},
      {"+7", "7"},
      {"007", "7"},
      {"18446744073709551615", "18446744073709551615"},
      {"0", "refused: number would be zero for non-zero type"},
      {"+0", "refused: number would be zero for non-zero type"},
      {"000", "refused: number would be zero for non-zero type"},
      {"18446744073709551616", "refused: number too large to fit in target type"},
      {"00000000000000000000018446744073709551615", "18446744073709551615"},
      {"", "refused: cannot parse integer from empty string"},
      {"+", "refused: invalid digit found in string"},
      {"-", "refused: invalid digit found in string"},
      {"-3", "refused: invalid digit found in string"},
      {"-0", "refused: invalid digit found in string"},
      {" 7", "refused: invalid digit found in string"},
      {"7 ", "refused: invalid digit found in string"},
      {"7.0", "refused: invalid digit found in string"},
      {"++7", "refused: invalid digit found in string"},
      // Checked in character order: an overflow before a bad character wins.
      {"99999999999999999999x", "refused: number too large to fit in target type"},
      {"9x9999999999999999999", "refused: invalid digit found in string"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(parse_nonzero_u64(c.input)), c.expected) << "input: '" << c.input << "'";
}

// Both limits are read exactly, and one past each limit is refused with a reason that names the
// direction.
TEST(SignedI64, CoversTheWholeRangeAndNamesEachOverflowDirection) {
  const NumberCase cases[] = {
      {"0", "0"},
      {"-5", "-5"},
      {"+5", "5"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "refused: number too large to fit in target type"},
      {"-9223372036854775809", "refused: number too small to fit in target type"},
      {"", "refused: cannot parse integer from empty string"},
      {"-", "refused: invalid digit found in string"},
      {"--5", "refused: invalid digit found in string"},
      {"5-", "refused: invalid digit found in string"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(parse_i64(c.input)), c.expected) << "input: '" << c.input << "'";
}

// A signed read comes first, so -0 gives 0 and -1 fails the range check rather than the digit
// check. The range message uses the value read, so +070000 is reported as 70000. Input too large
// even for the signed read gets the overflow reason.
TEST(UnsignedU16, ReadsASignedNumberThenChecksTheRange) {
  const NumberCase cases[] = {
      {"0", "0"},
      {"65535", "65535"},
      {"+8022", "8022"},
      {"-0", "0"},
      {"65536", "refused: 65536 is not in 0..=65535"},
      {"-1", "refused: -1 is not in 0..=65535"},
      {"+070000", "refused: 70000 is not in 0..=65535"},
      {"abc", "refused: invalid digit found in string"},
      {"", "refused: cannot parse integer from empty string"},
      {"99999999999999999999", "refused: number too large to fit in target type"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(parse_u16(c.input)), c.expected) << "input: '" << c.input << "'";
}

// Matching is case-sensitive and needs the whole word, with no trimming. The value lists keep
// declaration order, the same order the possible-values line of a usage error shows.
TEST(ValueEnumerations, MatchExactWordsOnlyAndListThemInOrder) {
  EXPECT_EQ(parse_list_state("open"), ListState::Open);
  EXPECT_EQ(parse_list_state("all"), ListState::All);
  EXPECT_EQ(parse_visibility("public"), Visibility::Public);
  EXPECT_EQ(parse_merge_strategy("squash"), MergeStrategy::Squash);
  for (const char* refused : {"Open", "ope", "open ", "", "OPEN"}) EXPECT_FALSE(parse_list_state(refused)) << refused;
  EXPECT_EQ(list_state_values(), (std::vector<std::string>{"open", "all"}));
  EXPECT_EQ(visibility_values(), (std::vector<std::string>{"private", "public"}));
  EXPECT_EQ(merge_strategy_values(), (std::vector<std::string>{"merge", "squash"}));
}

// Worked example: memberhsip against membership has 10 matches and one transposition, so (10/10 +
// 10/10 + 9/10) / 3 = 0.9667.
TEST(Jaro, GivesTheStandardSimilarity) {
  struct Case {
    const char* a;
    const char* b;
    double expected;
  } cases[] = {
      {"memberhsip", "membership", 0.9667},
      {"Public", "public", 0.8889},
      {"Open", "open", 0.8333},
      {"squish", "squash", 0.8889},
      {"redy", "ready", 0.9333},
      {"closed", "open", 0.6111},
      {"host", "help", 0.5},
      {"", "", 1.0},
      {"", "x", 0.0},
      {"abc", "xyz", 0.0},
      // Counted on Unicode scalar values, not bytes: one differing character of three.
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA0", 0.7778},
  };
  for (const auto& c : cases) EXPECT_NEAR(jaro(c.a, c.b), c.expected, 1e-4) << c.a << " / " << c.b;
}

// Results run from least to most similar, so the best match comes last. For reviw the scores are
// (1 + 5/6 + 1) / 3 = 0.944 against review and (1 + 5/7 + 1) / 3 = 0.905 against reviews. Against
// open, closed scores only 0.6111 and yields nothing.
TEST(SimilarCandidates, KeepsThoseAboveThresholdFromLeastToMostSimilar) {
  const std::vector<std::string> pr = {"diff",           "transition", "edit-comment", "review", "merge",   "edit",
                                       "list",           "view",       "reviews",      "reply",  "resolve", "unresolve",
                                       "request-review", "create",     "checks",       "help"};
  EXPECT_EQ(similar_candidates("reviw", pr), (std::vector<std::string>{"reviews", "review"}));
  // Gives no candidate for rebase, which is why the usage error for --strategy=rebase carries no
  // tip.
  EXPECT_EQ(similar_candidates("rebase", {"merge", "squash"}), std::vector<std::string>{});
  EXPECT_EQ(similar_candidates("closed", {"open", "all"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace plx::cli
