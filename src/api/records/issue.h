#pragma once

// Issue and comment records: answers of the issue operations.
//
// Each record is described once, in issue_desc.h (RecordDesc): its fields in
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

// One comment on an issue. Only `body` and `id` are required; every absent
// optional field is left out when written.
struct Comment {
  std::optional<std::string> author;
  std::string body;
  std::optional<std::string> created_at;
  std::optional<std::string> edited_at;
  std::int64_t id = 0;
  std::optional<bool> llm_authored;
  std::optional<std::int64_t> parent_id;
};

// One issue with a page of its comments. `body` is always written (null when
// absent); `comments_next_before` is the cursor of the next page.
struct Issue {
  std::vector<std::string> assignees;
  std::vector<std::string> available_labels;
  std::vector<NonZeroU64> blocked_by;
  std::vector<NonZeroU64> blocks;
  std::optional<std::string> body;
  std::vector<Comment> comments;
  std::optional<NonZeroU64> comments_next_before;
  IssueKind kind = IssueKind::issue;
  std::vector<std::string> labels;
  std::optional<bool> llm_authored;
  NonZeroU64 number;
  IssueState state = IssueState::open;
  std::string title;
};

// The result of listing a repository's issues.
struct IssueList {
  std::vector<Issue> items;
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_issue(const Issue& record, std::string& out);
void serialize_issue_list(const IssueList& record, std::string& out);
void serialize_comment(const Comment& record, std::string& out);

}  // namespace plx::api
