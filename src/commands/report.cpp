#include "commands/report.h"

#include <cstdlib>

#include "api/json/entry_points.h"
#include "api/request/api_error.h"
#include "api/request/encoding.h"
#include "platform/console.h"

namespace plx::commands {

namespace {

// The field errors as one compact JSON object (JSON escapes their control characters).
std::string compact_field_errors(const std::map<std::string, std::vector<std::string>>& errors) {
  api::JsonValue object = api::JsonObject{};
  for (const auto& [field, messages] : errors) {
    api::JsonValue list = api::JsonArray{};
    for (const std::string& message : messages) list.push_back(message);
    object[field] = std::move(list);
  }
  return api::write_compact(object);
}

// A text the service chose, made safe for a terminal: control characters
// (C0 but tab, DEL, and the C1 range) are shown escaped, so no escape
// sequence from the other side reaches the console; everything else is kept
// byte for byte.
std::string terminal_safe(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    unsigned code = 0x100;  // nothing to escape
    std::size_t width = 1;
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      code = byte;
    } else if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        code = next;
        width = 2;
      }
    }
    if (code == 0x100) {
      out += text[i];
      continue;
    }
    switch (code) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        out += "\\u{";
        if (code >= 0x10) out += kHex[code >> 4];
        out += kHex[code & 0xf];
        out += '}';
    }
    i += width - 1;
  }
  return out;
}

}  // namespace

std::string format_report(const Failure& failure) {
  const api::ApiError* api_error = api::find_api_error(failure);
  if (api_error == nullptr || api_error->kind != api::ApiErrorKind::error_response || !api_error->body) {
    return "error: " + failure.joined() + "\n";
  }
  const api::Error& body = *api_error->body;
  std::string report;
  if (failure.messages().size() >= 2) report += failure.outermost() + "\n";
  report += "error: " + api::status_line(api_error->status) + ": " + terminal_safe(body.error) + "\n";
  if (body.billing_url) report += "Membership: " + terminal_safe(*body.billing_url) + "\n";
  if (!body.errors.empty()) report += compact_field_errors(body.errors) + "\n";
  return report;
}

void report_error(const Failure& failure) {
  platform::write_stderr(format_report(failure));
  // Everything the program writes goes straight to the streams: nothing is
  // left to flush, and nothing needs shutting down.
  std::_Exit(1);
}

}  // namespace plx::commands
