/*
 * Describes PullRequest, PullRequestList and PullRequestComment for the JSON engine: name, the
 * entry points pull.cpp compiles (read from text, pretty write) and the fields in byte order of
 * their JSON names with their presence kinds. The presence kinds differ from the issue records' on
 * purpose of layout: several absent values here are written as null rather than left out.
 */
#pragma once

// How the records of pull.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (pull.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/pull.h"

namespace plx::api {

// `body` is written as null when absent, while an absent `base_sha`, `head_sha` or `llm_authored`
// is left out; `mergeable` is a required plain boolean.
template <>
struct RecordDesc<PullRequest> {
  static constexpr std::string_view name = "PullRequest";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("base_sha", &PullRequest::base_sha, Presence::OptionalOmitted),
      field("body", &PullRequest::body, Presence::OptionalNull),
      field("head_sha", &PullRequest::head_sha, Presence::OptionalOmitted),
      field("kind", &PullRequest::kind, Presence::Required),
      field("llm_authored", &PullRequest::llm_authored, Presence::OptionalOmitted),
      field("mergeable", &PullRequest::mergeable, Presence::Required),
      field("number", &PullRequest::number, Presence::Required),
      field("opened_at", &PullRequest::opened_at, Presence::Required),
      field("source_ref", &PullRequest::source_ref, Presence::Required),
      field("state", &PullRequest::state, Presence::Required),
      field("target_ref", &PullRequest::target_ref, Presence::Required),
      field("title", &PullRequest::title, Presence::Required));
};

// As IssueList: one list field whose elements go through the PullRequest description.
template <>
struct RecordDesc<PullRequestList> {
  static constexpr std::string_view name = "PullRequestList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("items", &PullRequestList::items, Presence::RequiredList));
};

// Unlike Comment, `author`, `edited_at` and `parent_id` are OptionalNull, so they always appear,
// as null when absent; `created_at` is required, and only `llm_authored` is left out when absent.
template <>
struct RecordDesc<PullRequestComment> {
  static constexpr std::string_view name = "PullRequestComment";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("author", &PullRequestComment::author, Presence::OptionalNull),
      field("body", &PullRequestComment::body, Presence::Required),
      field("created_at", &PullRequestComment::created_at, Presence::Required),
      field("edited_at", &PullRequestComment::edited_at, Presence::OptionalNull),
      field("id", &PullRequestComment::id, Presence::Required),
      field("llm_authored", &PullRequestComment::llm_authored, Presence::OptionalOmitted),
      field("parent_id", &PullRequestComment::parent_id, Presence::OptionalNull));
};

}  // namespace plx::api
