/*
 * Declares the wire enumerations used by record fields, each followed by an EnumTraits
 * specialisation that gives a display name and the texts sent on the wire. The enum codec turns a
 * text into an enumerator by finding its index in `wire` and casting that index, so enumerator
 * order and wire order must stay in step. The `name` member appears in messages such as "expected
 * enum IssueKind". Reordering enumerators, or inserting a text at a different position than its
 * enumerator, would silently map texts to the wrong values.
 */
#pragma once

// The API's wire enumerations: one type per record field, each with its wire
// texts in their fixed order (the order the unknown-variant message lists them).
// Enumerators carry the service's names (a C++ keyword gets a trailing `_`);
// enumerator i has wire text wire[i]. Equal texts do not make equal types:
// IssueState and PullRequestState stay distinct.

#include <array>
#include <string_view>

#include "api/json/traits.h"

namespace plx::api {

// `kind` of `Issue`.
enum class IssueKind { issue, pull_request };
// Index 0 is "issue" and 1 is "pull_request". A match at i = 1 yields static_cast<IssueKind>(1),
// which is IssueKind::pull_request.
template <>
struct EnumTraits<IssueKind> {
  static constexpr std::string_view name = "IssueKind";
  static constexpr std::array<std::string_view, 2> wire = {"issue", "pull_request"};
};

// `kind` of `PullRequest`.
enum class PullRequestKind { pull_request };
template <>
struct EnumTraits<PullRequestKind> {
  static constexpr std::string_view name = "PullRequestKind";
  // With a single text, any other string, such as "issue", fails with an unknown-variant message
  // that lists only "pull_request".
  static constexpr std::array<std::string_view, 1> wire = {"pull_request"};
};

// `state` of `Issue`.
enum class IssueState { open, closed };
template <>
struct EnumTraits<IssueState> {
  static constexpr std::string_view name = "IssueState";
  // These texts are identical to PullRequestState's, but the types stay separate, so changing one
  // leaves the other untouched.
  static constexpr std::array<std::string_view, 2> wire = {"open", "closed"};
};

// `state` of `PullRequest`.
enum class PullRequestState { open, closed };
template <>
struct EnumTraits<PullRequestState> {
  static constexpr std::string_view name = "PullRequestState";
  static constexpr std::array<std::string_view, 2> wire = {"open", "closed"};
};

// `state` of `ManagedRun`.
enum class ManagedRunState { queued, running, success, failure, error, cancelled, awaiting_approval, declined };
template <>
struct EnumTraits<ManagedRunState> {
  static constexpr std::string_view name = "ManagedRunState";
  // Eight texts are matched by a linear scan. "declined" is found at i = 7, giving
  // ManagedRunState::declined, the eighth enumerator.
  static constexpr std::array<std::string_view, 8> wire = {"queued", "running", "success", "failure", "error", "cancelled", "awaiting_approval", "declined"};
};

// `state` of `ManagedRunStep`.
enum class ManagedRunStepState { pending, running, success, failure, skipped };
template <>
struct EnumTraits<ManagedRunStepState> {
  static constexpr std::string_view name = "ManagedRunStepState";
  static constexpr std::array<std::string_view, 5> wire = {"pending", "running", "success", "failure", "skipped"};
};

// `state` of `CommitStatus`.
enum class CommitStatusState { pending, success, failure, error };
template <>
struct EnumTraits<CommitStatusState> {
  static constexpr std::string_view name = "CommitStatusState";
  static constexpr std::array<std::string_view, 4> wire = {"pending", "success", "failure", "error"};
};

// `state` of `RequiredCheck`.
enum class RequiredCheckState { missing, pending, success, failure, error };
template <>
struct EnumTraits<RequiredCheckState> {
  static constexpr std::string_view name = "RequiredCheckState";
  // "missing" sits at index 0, so it is also the value that E{} yields. Callers fail on an
  // unmatched text before they use that value.
  static constexpr std::array<std::string_view, 5> wire = {"missing", "pending", "success", "failure", "error"};
};

// `state` of `PullRequestChecks`.
enum class PullRequestChecksState { none, pending, success, failure, error };
template <>
struct EnumTraits<PullRequestChecksState> {
  static constexpr std::string_view name = "PullRequestChecksState";
  static constexpr std::array<std::string_view, 5> wire = {"none", "pending", "success", "failure", "error"};
};

// `required_state` of `PullRequestChecks`.
enum class PullRequestChecksRequiredState { not_required, missing, pending, success, failure, error };
template <>
struct EnumTraits<PullRequestChecksRequiredState> {
  static constexpr std::string_view name = "PullRequestChecksRequiredState";
  // Six texts, in the same order as the enumerators. "not_required" is the only text in this type
  // that no other state type in this file has.
  static constexpr std::array<std::string_view, 6> wire = {"not_required", "missing", "pending", "success", "failure", "error"};
};

// `verdict` of `PullRequestReview`.
enum class PullRequestReviewVerdict { commented, approved, changes_requested };
template <>
struct EnumTraits<PullRequestReviewVerdict> {
  static constexpr std::string_view name = "PullRequestReviewVerdict";
  static constexpr std::array<std::string_view, 3> wire = {"commented", "approved", "changes_requested"};
};

// `side` of `PullRequestReviewThread`.
enum class PullRequestReviewThreadSide { old, new_ };
template <>
struct EnumTraits<PullRequestReviewThreadSide> {
  static constexpr std::string_view name = "PullRequestReviewThreadSide";
  // Matching compares against these texts, not the C++ names, so the enumerator `new_` reads from
  // and writes as "new".
  static constexpr std::array<std::string_view, 2> wire = {"old", "new"};
};

// `state` of `PullRequestReviewRequest`.
enum class PullRequestReviewRequestState { pending };
template <>
struct EnumTraits<PullRequestReviewRequestState> {
  static constexpr std::string_view name = "PullRequestReviewRequestState";
  // A single-text enum: "pending" is the only text accepted.
  static constexpr std::array<std::string_view, 1> wire = {"pending"};
};

// `visibility` of `Repository`.
enum class RepositoryVisibility { private_, public_ };
template <>
struct EnumTraits<RepositoryVisibility> {
  static constexpr std::string_view name = "RepositoryVisibility";
  // The enumerators `private_` and `public_` carry trailing underscores because both names are C++
  // keywords. On the wire they are "private" and "public".
  static constexpr std::array<std::string_view, 2> wire = {"private", "public"};
};

// `verdict` of `NewReview`.
enum class NewReviewVerdict { commented, approved, changes_requested };
template <>
struct EnumTraits<NewReviewVerdict> {
  static constexpr std::string_view name = "NewReviewVerdict";
  static constexpr std::array<std::string_view, 3> wire = {"commented", "approved", "changes_requested"};
};

// `side` of `NewInlineFinding`.
enum class NewInlineFindingSide { old, new_ };
template <>
struct EnumTraits<NewInlineFindingSide> {
  static constexpr std::string_view name = "NewInlineFindingSide";
  static constexpr std::array<std::string_view, 2> wire = {"old", "new"};
};

// `visibility` of `NewRepository`.
enum class NewRepositoryVisibility { private_, public_ };
template <>
struct EnumTraits<NewRepositoryVisibility> {
  static constexpr std::string_view name = "NewRepositoryVisibility";
  static constexpr std::array<std::string_view, 2> wire = {"private", "public"};
};

// `strategy` of `MergePullRequest`.
enum class MergePullRequestStrategy { merge, squash };
template <>
struct EnumTraits<MergePullRequestStrategy> {
  static constexpr std::string_view name = "MergePullRequestStrategy";
  // A strategy text outside these two, such as "rebase", fails with a message that lists "merge"
  // and "squash".
  static constexpr std::array<std::string_view, 2> wire = {"merge", "squash"};
};

// `action` of `PullTransitionBody`.
enum class PullTransitionBodyAction { retarget, ready, draft };
template <>
struct EnumTraits<PullTransitionBodyAction> {
  static constexpr std::string_view name = "PullTransitionBodyAction";
  // Index order is retarget = 0, ready = 1, draft = 2, matching the enumerator order above.
  static constexpr std::array<std::string_view, 3> wire = {"retarget", "ready", "draft"};
};

}  // namespace plx::api
