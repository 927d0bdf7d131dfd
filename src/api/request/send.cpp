/*
 * Carries out the part of a send shared by every operation, working from a row, the client and
 * slots that have already been checked. It forms the URL from the path template and the given
 * query pairs, and refuses a URL that does not parse or a client without HTTP. It then attaches
 * headers and the body, and sorts the reply by the row's status sets into a RawResponse or an
 * ApiError.
 */
#include "api/request/send.h"

#include <utility>

#include "api/request/encoding.h"
#include "platform/http.h"
#include "platform/url.h"

namespace plx::api {
namespace {

// Sent as the api-version header on every request.
constexpr std::string_view kApiVersion = "1.0.0";
constexpr std::string_view kJsonMediaType = "application/json";

}  // namespace

// Scans in slot order, path slots before query slots, so when both owner and number have failed
// the owner's text is returned. Returns nullptr when every slot is ok.
const std::string* first_slot_failure(std::span<const Slot> slots) {
  for (const Slot& slot : slots)
    if (!slot.ok()) return &slot.error().text;
  return nullptr;
}

std::string form_request_url(const OperationSpec& spec, std::string_view base_url, std::span<const Slot> slots) {
  std::string url(base_url);
  std::string_view path = spec.path;
  // The k-th placeholder reads slots[k]. For example, /repos/{owner}/{repo}/issues/{number} with
  // octo, hello and 42 appends /repos/octo/hello/issues/42 to base_url.
  size_t param = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '{') {
      url += path[i];
      continue;
    }
    size_t close = path.find('}', i);
    // An unset or failed slot writes nothing, leaving the segment empty. param still advances so
    // that later placeholders keep their slots.
    if (param < slots.size() && slots[param].ok() && slots[param].value())
      url += encode_path_segment(*slots[param].value());
    ++param;
    i = close;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t q = 0; q < spec.query_count(); ++q) {
    // Query slots follow the path slots in row order, so IssueView's comments_before is slot 3.
    size_t index = spec.path_param_count() + q;
    if (index < slots.size() && slots[index].ok() && slots[index].value())
      pairs.emplace_back(std::string(spec.query[q].key), *slots[index].value());
  }
  if (!pairs.empty()) {
    url += '?';
    url += form_encode_pairs(pairs);
  }
  return url;
}

Result<RawResponse, ApiError> execute_request(const OperationSpec& spec, const ApiClient& client,
                                              std::span<const Slot> slots, std::optional<RequestBody> body) {
  platform::HttpRequest request;
  request.method = std::string(method_name(spec.method));
  request.url = form_request_url(spec, client.base_url, slots);

  // A request whose URL does not parse is never sent.
  if (auto parsed = platform::Url::parse(request.url); !parsed.ok()) {
    return ApiError::communication_error(
        {"builder error", std::string(platform::url_error_text(parsed.error()))});
  }
  // Checked after the URL, so a bad URL reports a builder error even when no client is configured.
  if (!client.http) return ApiError::communication_error({"no HTTP client is configured"});

  request.headers.push_back({"accept", std::string(kJsonMediaType)});
  if (body) {
    request.headers.push_back({"content-type", std::move(body->content_type)});
    request.body = std::move(body->bytes);
  }
  request.headers.push_back({"api-version", std::string(kApiVersion)});
  // Only a documented response has its body read; any other status is judged
  // by its head alone.
  const OperationSpec* documented = &spec;
  // Captures the row by address and lets the client decide, per status, whether to read the body.
  request.read_body = [documented](uint16_t status) {
    return documented->success.contains(status) || documented->errors.contains(status);
  };

  auto sent = client.http->send(request);
  if (!sent.ok()) {
    const Failure& failure = sent.error();
    const auto* body_failure = failure.detail<platform::HttpBodyFailure>();
    if (!body_failure) return ApiError::communication_error(failure.messages());
    // The head arrived but the body broke off.
    if (spec.success.contains(body_failure->status) || spec.errors.contains(body_failure->status))
      return ApiError::invalid_response_body(failure.messages());
    // A broken-off body on an undocumented status is reported like any unexpected status, using
    // the URL and the head's headers.
    return ApiError::unexpected_response(std::move(request.url), body_failure->status, body_failure->headers,
                                         client.credential);
  }
  platform::HttpResponse& response = sent.value();
  // Moved out once so that whichever branch follows can take them.
  HeaderList headers = std::move(response.headers);

  // Success is tested first, so a status listed in both sets counts as success.
  if (spec.success.contains(response.status)) {
    return RawResponse{response.status, std::move(headers), std::move(response.body)};
  }
  if (spec.errors.contains(response.status)) {
    auto decoded = read_json<Error>(response.body);
    // An error body that cannot be decoded becomes invalid_response_payload carrying the raw body.
    // The status and headers are not kept.
    if (!decoded.ok()) return ApiError::invalid_response_payload(std::move(response.body), decoded.error().to_string());
    return ApiError::error_response(response.status, std::move(headers), std::move(decoded).value(),
                                    client.credential);
  }
  return ApiError::unexpected_response(std::move(request.url), response.status, std::move(headers),
                                       client.credential);
}

}  // namespace plx::api
