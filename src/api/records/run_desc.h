/*
 * Specialises RecordDesc for the four run records so that the JSON engine can read them from text
 * and write them pretty-printed. Each description gives the record's name, an ops mask built with
 * |, and a tuple of field entries. Each entry pairs a JSON key with a member pointer and a
 * presence rule.
 */
#pragma once

// How the records of run.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (run.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/run.h"

namespace plx::api {

template <>
struct RecordDesc<ManagedRun> {
  static constexpr std::string_view name = "ManagedRun";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // Entries run in alphabetical key order. id, sha, state, created_at and event_type are Required,
  // and every other key is OptionalNull.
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

template <>
struct RecordDesc<ManagedRunStep> {
  static constexpr std::string_view name = "ManagedRunStep";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // Only id, log, position and state are Required here. The other five keys are OptionalNull,
  // again listed in alphabetical order.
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

template <>
struct RecordDesc<RunList> {
  static constexpr std::string_view name = "RunList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // The single key takes RequiredList, the presence this file gives to each list member.
  static constexpr auto fields = std::make_tuple(
      field("runs", &RunList::runs, Presence::RequiredList));
};

template <>
struct RecordDesc<RunDetail> {
  static constexpr std::string_view name = "RunDetail";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // There are two keys: run as Required and steps as RequiredList.
  static constexpr auto fields = std::make_tuple(
      field("run", &RunDetail::run, Presence::Required),
      field("steps", &RunDetail::steps, Presence::RequiredList));
};

}  // namespace plx::api
