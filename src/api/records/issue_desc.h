/*
 * Describes Comment, Issue and IssueList for the JSON engine, each with its name, the entry points
 * issue.cpp compiles (read from text, pretty write) and its fields in byte order of their JSON
 * names. The presence kinds decide, field by field, whether an absent or empty value is left out,
 * written as null or must appear in the input.
 */
#pragma once

// How the records of issue.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (issue.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/issue.h"

namespace plx::api {

// Only `body` and `id` are required; each optional field is left out when absent, so a comment
// with just those two writes two members.
template <>
struct RecordDesc<Comment> {
  static constexpr std::string_view name = "Comment";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("author", &Comment::author, Presence::OptionalOmitted),
      field("body", &Comment::body, Presence::Required),
      field("created_at", &Comment::created_at, Presence::OptionalOmitted),
      field("edited_at", &Comment::edited_at, Presence::OptionalOmitted),
      field("id", &Comment::id, Presence::Required),
      field("llm_authored", &Comment::llm_authored, Presence::OptionalOmitted),
      field("parent_id", &Comment::parent_id, Presence::OptionalOmitted));
};

// Lists use ListOmittedWhenEmpty; `body` alone is OptionalNull, so it is always written, as null
// when absent. "comments" comes before "comments_next_before" because a name sorts before any
// longer name it begins.
template <>
struct RecordDesc<Issue> {
  static constexpr std::string_view name = "Issue";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("assignees", &Issue::assignees, Presence::ListOmittedWhenEmpty),
      field("available_labels", &Issue::available_labels, Presence::ListOmittedWhenEmpty),
      field("blocked_by", &Issue::blocked_by, Presence::ListOmittedWhenEmpty),
      field("blocks", &Issue::blocks, Presence::ListOmittedWhenEmpty),
      field("body", &Issue::body, Presence::OptionalNull),
      field("comments", &Issue::comments, Presence::ListOmittedWhenEmpty),
      field("comments_next_before", &Issue::comments_next_before, Presence::OptionalOmitted),
      field("kind", &Issue::kind, Presence::Required),
      field("labels", &Issue::labels, Presence::ListOmittedWhenEmpty),
      field("llm_authored", &Issue::llm_authored, Presence::OptionalOmitted),
      field("number", &Issue::number, Presence::Required),
      field("state", &Issue::state, Presence::Required),
      field("title", &Issue::title, Presence::Required));
};

// A single list field; each element is read and written through the Issue description.
template <>
struct RecordDesc<IssueList> {
  static constexpr std::string_view name = "IssueList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("items", &IssueList::items, Presence::RequiredList));
};

}  // namespace plx::api
