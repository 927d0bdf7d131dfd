#pragma once

// Check records: the CI state of a pull request's head commit.
//
// Each record is described once, in checks_desc.h (RecordDesc): its fields in
// byte order of their JSON names with their presence kinds; the generic JSON
// engine reads and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/json/entry_points.h"

namespace plx::api {

// One check that must pass.
struct RequiredCheck {
  std::string context;
  RequiredCheckState state = RequiredCheckState::missing;
};

// One status reported for the commit.
struct CommitStatus {
  std::string context;
  std::string created_at;
  std::optional<std::string> description;
  CommitStatusState state = CommitStatusState::pending;
  std::optional<std::string> target_url;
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

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_pull_request_checks(const PullRequestChecks& record, std::string& out);
void serialize_required_check(const RequiredCheck& record, std::string& out);
void serialize_commit_status(const CommitStatus& record, std::string& out);

}  // namespace plx::api
