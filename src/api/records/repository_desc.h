/*
 * Specializes RecordDesc for each record of repository.h: a name, the ops the engine is to
 * provide, and a tuple binding each JSON name to a member pointer and a presence kind. Every
 * record here has ReadText. The five with serialize_* wrappers add WritePretty, which matches the
 * macros in repository.cpp.
 */
#pragma once

// How the records of repository.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (repository.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/repository.h"

namespace plx::api {

template <>
struct RecordDesc<Repository> {
  static constexpr std::string_view name = "Repository";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // Every member is Required, and the tuple runs default_branch, full_name, id, name, visibility:
  // the byte order of the names, kept by each description here.
  static constexpr auto fields = std::make_tuple(
      field("default_branch", &Repository::default_branch, Presence::Required),
      field("full_name", &Repository::full_name, Presence::Required),
      field("id", &Repository::id, Presence::Required),
      field("name", &Repository::name, Presence::Required),
      field("visibility", &Repository::visibility, Presence::Required));
};

template <>
struct RecordDesc<RepositoryList> {
  static constexpr std::string_view name = "RepositoryList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // RequiredList marks the one array of this record; each element is read and written through the
  // Repository description above.
  static constexpr auto fields = std::make_tuple(
      field("repositories", &RepositoryList::repositories, Presence::RequiredList));
};

template <>
struct RecordDesc<ImportJob> {
  static constexpr std::string_view name = "ImportJob";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // The two optional strings use OptionalOmitted, the kind given here to every optional member.
  // The counters completed and total are unsigned, while id is signed.
  static constexpr auto fields = std::make_tuple(
      field("completed", &ImportJob::completed, Presence::Required),
      field("current_repository", &ImportJob::current_repository, Presence::OptionalOmitted),
      field("error", &ImportJob::error, Presence::OptionalOmitted),
      field("id", &ImportJob::id, Presence::Required),
      field("state", &ImportJob::state, Presence::Required),
      field("total", &ImportJob::total, Presence::Required));
};

template <>
struct RecordDesc<ImportJobList> {
  static constexpr std::string_view name = "ImportJobList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("imports", &ImportJobList::imports, Presence::RequiredList));
};

template <>
struct RecordDesc<ImportAccepted> {
  // ImportAccepted has the same id and state pair as ImportJob without the progress fields.
  static constexpr std::string_view name = "ImportAccepted";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("id", &ImportAccepted::id, Presence::Required),
      field("state", &ImportAccepted::state, Presence::Required));
};

template <>
struct RecordDesc<UploadedImage> {
  static constexpr std::string_view name = "UploadedImage";
  // ReadText alone, so no pretty writer is compiled for UploadedImage.
  static constexpr Ops ops = Ops::ReadText;
  static constexpr auto fields = std::make_tuple(
      field("markdown", &UploadedImage::markdown, Presence::Required),
      field("url", &UploadedImage::url, Presence::Required));
};

template <>
struct RecordDesc<Error> {
  static constexpr std::string_view name = "Error";
  static constexpr Ops ops = Ops::ReadText;
  // errors is a std::map rather than a vector, yet it takes the list kind ListOmittedWhenEmpty.
  // billing_url and code are OptionalOmitted; only error is Required.
  static constexpr auto fields = std::make_tuple(
      field("billing_url", &Error::billing_url, Presence::OptionalOmitted),
      field("code", &Error::code, Presence::OptionalOmitted),
      field("error", &Error::error, Presence::Required),
      field("errors", &Error::errors, Presence::ListOmittedWhenEmpty));
};

}  // namespace plx::api
