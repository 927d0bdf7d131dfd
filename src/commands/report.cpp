#include "commands/report.h"

#include <cstdlib>

#include "api/json/entry_points.h"
#include "api/request/api_error.h"
#include "api/request/encoding.h"
#include "platform/console.h"
#include "platform/escape.h"

namespace plx::commands {

namespace {

// A message line: texts from the service, the user's paths and the other
// side's error texts are shown with their control characters escaped, so no
// escape sequence reaches the console. Tab alone stays raw: it only moves the
// cursor to the next tab stop.
std::string shown(std::string_view text) { return platform::escaped(text, platform::Escape::Controls); }

// A text of the service's error body: shown, and cut when it is huge.
std::string shown_service_text(std::string_view text) {
  return platform::escaped_cut(text, platform::Escape::Controls);
}

}  // namespace

std::string format_report(const Failure& failure) {
  const api::ApiError* api_error = api::find_api_error(failure);
  if (api_error == nullptr || api_error->kind != api::ApiErrorKind::error_response || !api_error->body) {
    return "error: " + shown(failure.joined()) + "\n";
  }
  const api::Error& body = *api_error->body;
  std::string report;
  if (failure.messages().size() >= 2) report += shown(failure.outermost()) + "\n";
  report += "error: " + api::status_line(api_error->status) + ": " + shown_service_text(body.error) + "\n";
  if (body.billing_url) report += "Membership: " + shown_service_text(*body.billing_url) + "\n";
  // The writer escapes C0 controls; DEL and C1 controls are escaped here,
  // keeping the JSON valid (but for the cut of a huge line).
  if (!body.errors.empty())
    report += platform::escaped_cut(api::write_compact(body.errors), platform::Escape::Json) + "\n";
  return report;
}

void report_error(const Failure& failure) {
  platform::write_stderr(format_report(failure));
  // Everything the program writes goes straight to the streams: nothing is
  // left to flush, and nothing needs shutting down.
  std::_Exit(1);
}

}  // namespace plx::commands
