#include "api/records/repository.h"

namespace plx::api {

void serialize_repository(const Repository& record, std::string& out) { write_pretty(record, out); }
void serialize_repository_list(const RepositoryList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job(const ImportJob& record, std::string& out) { write_pretty(record, out); }
void serialize_import_job_list(const ImportJobList& record, std::string& out) { write_pretty(record, out); }
void serialize_import_accepted(const ImportAccepted& record, std::string& out) { write_pretty(record, out); }

namespace {

// A text in double quotes with quotes, backslashes and control characters
// escaped.
void debug_quoted(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\u{";
          if (byte >= 0x10) out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void debug_optional(const std::optional<std::string>& text, std::string& out) {
  if (!text) {
    out += "None";
    return;
  }
  out += "Some(";
  debug_quoted(*text, out);
  out += ')';
}

}  // namespace

std::string error_debug_text(const Error& error) {
  std::string out = "Error { billing_url: ";
  debug_optional(error.billing_url, out);
  out += ", code: ";
  debug_optional(error.code, out);
  out += ", error: ";
  debug_quoted(error.error, out);
  out += ", errors: {";
  bool first_entry = true;
  for (const auto& [key, messages] : error.errors) {
    if (!first_entry) out += ", ";
    first_entry = false;
    debug_quoted(key, out);
    out += ": [";
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (i) out += ", ";
      debug_quoted(messages[i], out);
    }
    out += ']';
  }
  out += "} }";
  return out;
}

}  // namespace plx::api
