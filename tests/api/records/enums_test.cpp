// Every API enumeration: its wire texts read back to themselves, and a text
// that names no value fails with the list of the enumeration's texts.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/enums.h"
#include "api/json/record.h"

namespace plx::api {
namespace {

// Reads `"zzz"` as E: the unknown-variant message with its position.
template <class E>
std::string unknown_message() {
  // The input is five characters including the quotes, so the reported position, column 5, is the
  // closing quote.
  auto read = read_json<E>("\"zzz\"");
  EXPECT_FALSE(read.ok());
  // An unexpected success yields an empty string, which then fails the comparison with the
  // expected message.
  return read ? std::string() : read.error().to_string();
}

// Every wire text reads as the value with that index and writes back unchanged.
template <class E>
void expect_round_trip() {
  SCOPED_TRACE(std::string(EnumTraits<E>::name));
  for (std::size_t i = 0; i < EnumTraits<E>::wire.size(); ++i) {
    const std::string text = "\"" + std::string(EnumTraits<E>::wire[i]) + "\"";
    auto read = read_json<E>(text);
    ASSERT_TRUE(read.ok()) << text;
    // The read value's underlying number must equal its index in EnumTraits<E>::wire, so the table
    // order and the enumerator order must agree.
    EXPECT_EQ(static_cast<std::size_t>(*read), i);
    // A single enum value is written as a bare quoted string, so compact and pretty output both
    // equal the input text.
    EXPECT_EQ(write_compact(*read), text);
    EXPECT_EQ(write_pretty(*read), text);
  }
}

TEST(ApiEnums, UnknownValueListsTheWireTexts) {
  const std::string prefix = "unknown variant `zzz`, expected ";
  const std::string suffix = " at line 1 column 5";
  struct Case {
    std::string got;
    std::string list;
  };
  // The list wording depends on the count of texts. One text is shown alone and two are joined by
  // "or". Three or more follow "one of", separated by commas. Every text is in backticks, in
  // wire-table order.
  const Case cases[] = {
      {unknown_message<IssueKind>(), "`issue` or `pull_request`"},
      {unknown_message<PullRequestKind>(), "`pull_request`"},
      {unknown_message<IssueState>(), "`open` or `closed`"},
      {unknown_message<PullRequestState>(), "`open` or `closed`"},
      {unknown_message<ManagedRunState>(),
       "one of `queued`, `running`, `success`, `failure`, `error`, `cancelled`, `awaiting_approval`, `declined`"},
      {unknown_message<ManagedRunStepState>(), "one of `pending`, `running`, `success`, `failure`, `skipped`"},
      {unknown_message<CommitStatusState>(), "one of `pending`, `success`, `failure`, `error`"},
      {unknown_message<RequiredCheckState>(), "one of `missing`, `pending`, `success`, `failure`, `error`"},
      {unknown_message<PullRequestChecksState>(), "one of `none`, `pending`, `success`, `failure`, `error`"},
      {unknown_message<PullRequestChecksRequiredState>(),
       "one of `not_required`, `missing`, `pending`, `success`, `failure`, `error`"},
      {unknown_message<PullRequestReviewVerdict>(), "one of `commented`, `approved`, `changes_requested`"},
      {unknown_message<PullRequestReviewThreadSide>(), "`old` or `new`"},
      {unknown_message<PullRequestReviewRequestState>(), "`pending`"},
      {unknown_message<RepositoryVisibility>(), "`private` or `public`"},
      {unknown_message<NewReviewVerdict>(), "one of `commented`, `approved`, `changes_requested`"},
      {unknown_message<NewInlineFindingSide>(), "`old` or `new`"},
      {unknown_message<NewRepositoryVisibility>(), "`private` or `public`"},
      {unknown_message<MergePullRequestStrategy>(), "`merge` or `squash`"},
      {unknown_message<PullTransitionBodyAction>(), "one of `retarget`, `ready`, `draft`"},
  };
  // The prefix and suffix are added here, so each row gives only the list.
  for (const Case& c : cases) EXPECT_EQ(c.got, prefix + c.list + suffix);
}

TEST(ApiEnums, WireTextsRoundTrip) {
  expect_round_trip<IssueKind>();
  expect_round_trip<PullRequestKind>();
  expect_round_trip<IssueState>();
  expect_round_trip<PullRequestState>();
  expect_round_trip<ManagedRunState>();
  expect_round_trip<ManagedRunStepState>();
  expect_round_trip<CommitStatusState>();
  expect_round_trip<RequiredCheckState>();
  expect_round_trip<PullRequestChecksState>();
  expect_round_trip<PullRequestChecksRequiredState>();
  expect_round_trip<PullRequestReviewVerdict>();
  expect_round_trip<PullRequestReviewThreadSide>();
  expect_round_trip<PullRequestReviewRequestState>();
  expect_round_trip<RepositoryVisibility>();
  expect_round_trip<NewReviewVerdict>();
  expect_round_trip<NewInlineFindingSide>();
  expect_round_trip<NewRepositoryVisibility>();
  expect_round_trip<MergePullRequestStrategy>();
  expect_round_trip<PullTransitionBodyAction>();
}

TEST(ApiEnums, MatchingIsExact) {
  // Case matters, so "Open" is rejected; its token is one character longer than "zzz", moving the
  // position to column 6.
  EXPECT_EQ(read_json<IssueState>("\"Open\"").error().to_string(),
            "unknown variant `Open`, expected `open` or `closed` at line 1 column 6");
  // A leading space inside the string is part of the text, so nothing is trimmed; message leaves
  // out the position that to_string adds.
  EXPECT_EQ(read_json<IssueState>("\" open\"").error().message, "unknown variant ` open`, expected `open` or `closed`");
  EXPECT_EQ(*read_json<IssueState>("\"op\\u0065n\""), IssueState::open);
  // PullRequestKind has only pull_request, so "issue", which IssueKind accepts, is rejected here.
  EXPECT_EQ(read_json<PullRequestKind>("\"issue\"").error().message,
            "unknown variant `issue`, expected `pull_request`");
  EXPECT_EQ(*read_json<IssueKind>("\"pull_request\""), IssueKind::pull_request);
  EXPECT_EQ(*read_json<ManagedRunStepState>("\"skipped\""), ManagedRunStepState::skipped);
}

}  // namespace
}  // namespace plx::api
