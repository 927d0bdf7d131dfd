#pragma once

// Repository, import, upload and error records.
//
// Each record is described once (RecordDesc): its fields in byte order of
// their JSON names with their presence kinds; the generic JSON engine reads
// and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/json/record.h"

namespace plx::api {

// One repository.
struct Repository {
  std::string default_branch;
  std::string full_name;
  std::int64_t id = 0;
  std::string name;
  RepositoryVisibility visibility = RepositoryVisibility::private_;
};

template <>
struct RecordDesc<Repository> {
  static constexpr std::string_view name = "Repository";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("default_branch", &Repository::default_branch, Presence::Required),
      field("full_name", &Repository::full_name, Presence::Required),
      field("id", &Repository::id, Presence::Required),
      field("name", &Repository::name, Presence::Required),
      field("visibility", &Repository::visibility, Presence::Required));
};

// The caller's repositories.
struct RepositoryList {
  std::vector<Repository> repositories;
};

template <>
struct RecordDesc<RepositoryList> {
  static constexpr std::string_view name = "RepositoryList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("repositories", &RepositoryList::repositories, Presence::RequiredList));
};

// One import of GitHub repositories; `state` is free text.
struct ImportJob {
  std::uint64_t completed = 0;
  std::optional<std::string> current_repository;
  std::optional<std::string> error;
  std::int64_t id = 0;
  std::string state;
  std::uint64_t total = 0;
};

template <>
struct RecordDesc<ImportJob> {
  static constexpr std::string_view name = "ImportJob";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("completed", &ImportJob::completed, Presence::Required),
      field("current_repository", &ImportJob::current_repository, Presence::OptionalOmitted),
      field("error", &ImportJob::error, Presence::OptionalOmitted),
      field("id", &ImportJob::id, Presence::Required),
      field("state", &ImportJob::state, Presence::Required),
      field("total", &ImportJob::total, Presence::Required));
};

// The caller's import jobs.
struct ImportJobList {
  std::vector<ImportJob> imports;
};

template <>
struct RecordDesc<ImportJobList> {
  static constexpr std::string_view name = "ImportJobList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("imports", &ImportJobList::imports, Presence::RequiredList));
};

// The answer to starting an import.
struct ImportAccepted {
  std::int64_t id = 0;
  std::string state;
};

template <>
struct RecordDesc<ImportAccepted> {
  static constexpr std::string_view name = "ImportAccepted";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("id", &ImportAccepted::id, Presence::Required),
      field("state", &ImportAccepted::state, Presence::Required));
};

// The answer to an image upload; read only, never printed.
struct UploadedImage {
  std::string markdown;
  std::string url;
};

template <>
struct RecordDesc<UploadedImage> {
  static constexpr std::string_view name = "UploadedImage";
  static constexpr Ops ops = Ops::ReadText;
  static constexpr auto fields = std::make_tuple(
      field("markdown", &UploadedImage::markdown, Presence::Required),
      field("url", &UploadedImage::url, Presence::Required));
};

// The service's shared error body, read from every documented error status.
// `errors` maps a field name to its messages; a key given twice keeps its
// last list. Never written as JSON.
struct Error {
  std::optional<std::string> billing_url;
  std::optional<std::string> code;
  std::string error;
  std::map<std::string, std::vector<std::string>> errors;
};

template <>
struct RecordDesc<Error> {
  static constexpr std::string_view name = "Error";
  static constexpr Ops ops = Ops::ReadText;
  static constexpr auto fields = std::make_tuple(
      field("billing_url", &Error::billing_url, Presence::OptionalOmitted),
      field("code", &Error::code, Presence::OptionalOmitted),
      field("error", &Error::error, Presence::Required),
      field("errors", &Error::errors, Presence::ListOmittedWhenEmpty));
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_repository(const Repository& record, std::string& out);
void serialize_repository_list(const RepositoryList& record, std::string& out);
void serialize_import_job(const ImportJob& record, std::string& out);
void serialize_import_job_list(const ImportJobList& record, std::string& out);
void serialize_import_accepted(const ImportAccepted& record, std::string& out);

// The debug form of an Error, shown inside the text of an error response:
//   Error { billing_url: Some("https://..."), code: None, error: "denied", errors: {"title": ["too long"]} }
std::string error_debug_text(const Error& error);

}  // namespace plx::api
