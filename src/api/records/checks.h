#pragma once

// Check records: the CI state of a pull request's head commit.
//
// Each record is described once (RecordDesc): its fields in byte order of
// their JSON names with their presence kinds; the generic JSON engine reads
// and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/json/record.h"

namespace plx::api {

// One check that must pass.
struct RequiredCheck {
  std::string context;
  RequiredCheckState state = RequiredCheckState::missing;
};

template <>
struct RecordDesc<RequiredCheck> {
  static constexpr std::string_view name = "RequiredCheck";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("context", &RequiredCheck::context, Presence::Required),
      field("state", &RequiredCheck::state, Presence::Required));
};

// One status reported for the commit.
struct CommitStatus {
  std::string context;
  std::string created_at;
  std::optional<std::string> description;
  CommitStatusState state = CommitStatusState::pending;
  std::optional<std::string> target_url;
};

template <>
struct RecordDesc<CommitStatus> {
  static constexpr std::string_view name = "CommitStatus";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("context", &CommitStatus::context, Presence::Required),
      field("created_at", &CommitStatus::created_at, Presence::Required),
      field("description", &CommitStatus::description, Presence::OptionalOmitted),
      field("state", &CommitStatus::state, Presence::Required),
      field("target_url", &CommitStatus::target_url, Presence::OptionalOmitted));
};

// The checks of a pull request's head commit, with the service's combined states.
struct PullRequestChecks {
  std::string head_sha;
  NonZeroU64 number;
  std::vector<RequiredCheck> required_checks;
  PullRequestChecksRequiredState required_state = PullRequestChecksRequiredState::not_required;
  PullRequestChecksState state = PullRequestChecksState::none;
  std::vector<CommitStatus> statuses;
};

template <>
struct RecordDesc<PullRequestChecks> {
  static constexpr std::string_view name = "PullRequestChecks";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("head_sha", &PullRequestChecks::head_sha, Presence::Required),
      field("number", &PullRequestChecks::number, Presence::Required),
      field("required_checks", &PullRequestChecks::required_checks, Presence::RequiredList),
      field("required_state", &PullRequestChecks::required_state, Presence::Required),
      field("state", &PullRequestChecks::state, Presence::Required),
      field("statuses", &PullRequestChecks::statuses, Presence::RequiredList));
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_pull_request_checks(const PullRequestChecks& record, std::string& out);
void serialize_required_check(const RequiredCheck& record, std::string& out);
void serialize_commit_status(const CommitStatus& record, std::string& out);

}  // namespace plx::api
