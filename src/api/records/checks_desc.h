/*
 * Describes RequiredCheck, CommitStatus and PullRequestChecks for the JSON engine: each record's
 * name, the entry points it needs and a tuple of fields pairing a JSON name with a member and a
 * presence kind. The fields are listed in byte order of their JSON names, the order they are
 * written in. Every record here asks for reading from text and pretty writing, which checks.cpp
 * compiles.
 */
#pragma once

// How the records of checks.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (checks.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/checks.h"

namespace plx::api {

// Both fields are required; `state` uses the wire texts of RequiredCheckState.
template <>
struct RecordDesc<RequiredCheck> {
  static constexpr std::string_view name = "RequiredCheck";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("context", &RequiredCheck::context, Presence::Required),
      field("state", &RequiredCheck::state, Presence::Required));
};

// An absent `description` or `target_url` is left out when written, not written as null.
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

// Byte order puts "required_checks" before "required_state", since 'c' sorts before 's'. `number`
// is a NonZeroU64, so a 0 in the input is refused.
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

}  // namespace plx::api
