#include "api/records/repository.h"

#include "platform/escape.h"

namespace plx::api {

void serialize_repository(const Repository& record, std::string& out) { write_pretty(record, out); }
void serialize_repository_list(const RepositoryList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job(const ImportJob& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job_list(const ImportJobList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_accepted(const ImportAccepted& record, std::string& out) { write_pretty(record, out); }

namespace {

void debug_optional(const std::optional<std::string>& text, std::string& out) {
  if (!text) {
    out += "None";
    return;
  }
  out += "Some(";
  platform::append_escaped(out, *text, platform::Escape::Quoted);
  out += ')';
}

}  // namespace

std::string error_debug_text(const Error& error) {
  std::string out = "Error { billing_url: ";
  debug_optional(error.billing_url, out);
  out += ", code: ";
  debug_optional(error.code, out);
  out += ", error: ";
  platform::append_escaped(out, error.error, platform::Escape::Quoted);
  out += ", errors: {";
  bool first_entry = true;
  for (const auto& [key, messages] : error.errors) {
    if (!first_entry) out += ", ";
    first_entry = false;
    platform::append_escaped(out, key, platform::Escape::Quoted);
    out += ": [";
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (i) out += ", ";
      platform::append_escaped(out, messages[i], platform::Escape::Quoted);
    }
    out += ']';
  }
  out += "} }";
  return out;
}

}  // namespace plx::api
