#pragma once

// Pull request records: a pull request, a list of them and one comment of a
// pull request's discussion or review thread.
//
// Each record is described once, in pull_desc.h (RecordDesc): its fields in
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

// One pull request. `body` is always written (null when absent).
struct PullRequest {
  std::optional<std::string> base_sha;
  std::optional<std::string> body;
  std::optional<std::string> head_sha;
  PullRequestKind kind = PullRequestKind::pull_request;
  std::optional<bool> llm_authored;
  bool mergeable = false;
  NonZeroU64 number;
  std::string opened_at;
  std::string source_ref;
  PullRequestState state = PullRequestState::open;
  std::string target_ref;
  std::string title;
};

// The result of listing a repository's pull requests.
struct PullRequestList {
  std::vector<PullRequest> items;
};

// One comment of a pull request. Unlike Comment, `created_at` is required and
// an absent `author`, `edited_at` or `parent_id` is written as null.
struct PullRequestComment {
  std::optional<std::string> author;
  std::string body;
  std::string created_at;
  std::optional<std::string> edited_at;
  std::int64_t id = 0;
  std::optional<bool> llm_authored;
  std::optional<std::int64_t> parent_id;
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_pull_request(const PullRequest& record, std::string& out);
void serialize_pull_request_list(const PullRequestList& record, std::string& out);
void serialize_pull_request_comment(const PullRequestComment& record, std::string& out);

}  // namespace plx::api
