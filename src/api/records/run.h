#pragma once

// Run records: managed CI runs and their steps.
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

// One CI run; every field is always written (absent ones as null).
struct ManagedRun {
  std::optional<std::string> conclusion_detail;
  std::string created_at;
  std::optional<std::uint64_t> duration_seconds;
  std::string event_type;
  std::optional<std::string> finished_at;
  std::string id;
  std::optional<NonZeroU64> pull_request_number;
  std::optional<std::string> ref;
  std::string sha;
  std::optional<std::string> started_at;
  ManagedRunState state = ManagedRunState::queued;
  std::optional<std::string> tier_name;
};

template <>
struct RecordDesc<ManagedRun> {
  static constexpr std::string_view name = "ManagedRun";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("conclusion_detail", &ManagedRun::conclusion_detail, Presence::OptionalNull),
      field("created_at", &ManagedRun::created_at, Presence::Required),
      field("duration_seconds", &ManagedRun::duration_seconds, Presence::OptionalNull),
      field("event_type", &ManagedRun::event_type, Presence::Required),
      field("finished_at", &ManagedRun::finished_at, Presence::OptionalNull),
      field("id", &ManagedRun::id, Presence::Required),
      field("pull_request_number", &ManagedRun::pull_request_number, Presence::OptionalNull),
      field("ref", &ManagedRun::ref, Presence::OptionalNull),
      field("sha", &ManagedRun::sha, Presence::Required),
      field("started_at", &ManagedRun::started_at, Presence::OptionalNull),
      field("state", &ManagedRun::state, Presence::Required),
      field("tier_name", &ManagedRun::tier_name, Presence::OptionalNull));
};

// One step of a run with its logged output; every field is always written.
struct ManagedRunStep {
  std::optional<std::uint64_t> duration_seconds;
  std::optional<std::int64_t> exit_code;
  std::optional<std::string> finished_at;
  std::string id;
  std::string log;
  std::optional<std::string> name;
  std::uint64_t position = 0;
  std::optional<std::string> started_at;
  ManagedRunStepState state = ManagedRunStepState::pending;
};

template <>
struct RecordDesc<ManagedRunStep> {
  static constexpr std::string_view name = "ManagedRunStep";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("duration_seconds", &ManagedRunStep::duration_seconds, Presence::OptionalNull),
      field("exit_code", &ManagedRunStep::exit_code, Presence::OptionalNull),
      field("finished_at", &ManagedRunStep::finished_at, Presence::OptionalNull),
      field("id", &ManagedRunStep::id, Presence::Required),
      field("log", &ManagedRunStep::log, Presence::Required),
      field("name", &ManagedRunStep::name, Presence::OptionalNull),
      field("position", &ManagedRunStep::position, Presence::Required),
      field("started_at", &ManagedRunStep::started_at, Presence::OptionalNull),
      field("state", &ManagedRunStep::state, Presence::Required));
};

// The runs of a repository.
struct RunList {
  std::vector<ManagedRun> runs;
};

template <>
struct RecordDesc<RunList> {
  static constexpr std::string_view name = "RunList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("runs", &RunList::runs, Presence::RequiredList));
};

// One run with its steps, in the service's order.
struct RunDetail {
  ManagedRun run;
  std::vector<ManagedRunStep> steps;
};

template <>
struct RecordDesc<RunDetail> {
  static constexpr std::string_view name = "RunDetail";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("run", &RunDetail::run, Presence::Required),
      field("steps", &RunDetail::steps, Presence::RequiredList));
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_run_list(const RunList& record, std::string& out);
void serialize_run_detail(const RunDetail& record, std::string& out);
void serialize_managed_run(const ManagedRun& record, std::string& out);
void serialize_managed_run_step(const ManagedRunStep& record, std::string& out);
void serialize_managed_run_steps(const std::vector<ManagedRunStep>& record, std::string& out);

}  // namespace plx::api
