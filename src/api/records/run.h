#pragma once

// Run records: managed CI runs and their steps.
//
// Each record is described once, in run_desc.h (RecordDesc): its fields in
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

// The runs of a repository.
struct RunList {
  std::vector<ManagedRun> runs;
};

// One run with its steps, in the service's order.
struct RunDetail {
  ManagedRun run;
  std::vector<ManagedRunStep> steps;
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_run_list(const RunList& record, std::string& out);
void serialize_run_detail(const RunDetail& record, std::string& out);
void serialize_managed_run(const ManagedRun& record, std::string& out);
void serialize_managed_run_step(const ManagedRunStep& record, std::string& out);
void serialize_managed_run_steps(const std::vector<ManagedRunStep>& record, std::string& out);

}  // namespace plx::api
