#pragma once

// Repository, import, upload and error records.
//
// Each record is described once, in repository_desc.h (RecordDesc): its fields in
// byte order of their JSON names with their presence kinds; the generic JSON
// engine reads and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/json/entry_points.h"

namespace plx::api {

// One repository.
struct Repository {
  std::string default_branch;
  std::string full_name;
  std::int64_t id = 0;
  std::string name;
  RepositoryVisibility visibility = RepositoryVisibility::private_;
};

// The caller's repositories.
struct RepositoryList {
  std::vector<Repository> repositories;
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

// The caller's import jobs.
struct ImportJobList {
  std::vector<ImportJob> imports;
};

// The answer to starting an import.
struct ImportAccepted {
  std::int64_t id = 0;
  std::string state;
};

// The answer to an image upload; read only, never printed.
struct UploadedImage {
  std::string markdown;
  std::string url;
};

// A field name and its messages, in the byte order of the names.
using FieldErrors = std::map<std::string, std::vector<std::string>>;

// The service's shared error body, read from every documented error status.
// `errors` maps a field name to its messages; a key given twice keeps its
// last list. Never written as JSON; its field errors are, compactly, in the
// error report.
struct Error {
  std::optional<std::string> billing_url;
  std::optional<std::string> code;
  std::string error;
  FieldErrors errors;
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
