/*
 * Compiles the JSON entry points for the repository, import, upload and error records, and wraps
 * the pretty writers under per-record names. It also builds the debug text of an Error. Each
 * record with a serialize_* wrapper also has a PLX_JSON_WRITE_PRETTY line here and WritePretty in
 * its ops.
 */
#include "api/records/repository.h"

#include "api/json/reader.h"
#include "api/json/record.h"
#include "api/records/repository_desc.h"
#include "platform/escape.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(Repository);
PLX_JSON_WRITE_PRETTY(Repository);
PLX_JSON_READ_TEXT(RepositoryList);
PLX_JSON_WRITE_PRETTY(RepositoryList);
PLX_JSON_READ_TEXT(ImportJob);
PLX_JSON_WRITE_PRETTY(ImportJob);
PLX_JSON_READ_TEXT(ImportJobList);
PLX_JSON_WRITE_PRETTY(ImportJobList);
PLX_JSON_READ_TEXT(ImportAccepted);
PLX_JSON_WRITE_PRETTY(ImportAccepted);
PLX_JSON_READ_TEXT(UploadedImage);
// Error gets only a reader, as its ops are ReadText alone; its field errors are printed through
// the compact FieldErrors writer on the next line.
PLX_JSON_READ_TEXT(Error);
PLX_JSON_WRITE_COMPACT(FieldErrors);

void serialize_repository(const Repository& record, std::string& out) { write_pretty(record, out); }
void serialize_repository_list(const RepositoryList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job(const ImportJob& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job_list(const ImportJobList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_accepted(const ImportAccepted& record, std::string& out) { write_pretty(record, out); }

namespace {

// Appends None for an empty optional, otherwise Some(, the text escaped in quoted mode, and ); a
// code of denied gives Some("denied").
void debug_optional(const std::optional<std::string>& text, std::string& out) {
  if (!text) {
    out += "None";
    return;
  }
  out += "Some(";
  platform::append_escaped_cut(out, *text, platform::Escape::Quoted);
  out += ')';
}

}  // namespace

// Builds the text field by field in declaration order; the map yields its entries in key order.
std::string error_debug_text(const Error& error) {
  std::string out = "Error { billing_url: ";
  debug_optional(error.billing_url, out);
  out += ", code: ";
  debug_optional(error.code, out);
  out += ", error: ";
  platform::append_escaped_cut(out, error.error, platform::Escape::Quoted);
  out += ", errors: {";
  // first_entry keeps the separator off the first pair; an empty map makes the text end in errors:
  // {} }.
  bool first_entry = true;
  for (const auto& [key, messages] : error.errors) {
    if (!first_entry) out += ", ";
    first_entry = false;
    platform::append_escaped_cut(out, key, platform::Escape::Quoted);
    out += ": [";
    // The same separator rule by index: messages a and b become ["a", "b"], and no messages give
    // [].
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (i) out += ", ";
      platform::append_escaped_cut(out, messages[i], platform::Escape::Quoted);
    }
    out += ']';
  }
  out += "} }";
  return out;
}

}  // namespace plx::api
