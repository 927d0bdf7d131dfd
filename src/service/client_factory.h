#pragma once

// The API client of one command: the API base URL with an HTTP client whose
// default headers carry the credential, the run's request id and the marker
// for requests written by an automated coding agent.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "platform/env.h"
#include "platform/failure.h"
#include "platform/http.h"

namespace plx::service {

// Makes the HTTP client from its settings; the program uses the libcurl one.
using TransportFactory =
    std::function<Result<std::shared_ptr<platform::HttpTransport>>(platform::HttpClientSettings)>;

// The settings of an API client's HTTP client: default headers in this order,
//   authorization: "Bearer " + credential (sensitive: never shown anywhere)
//   idempotency-key: the request id, when there is one
//   x-pellix-llm-authored: "true", when `llm_authored`
// and the user agent "<program>/<version>" ("plx/0.1.0"), 10 s to connect,
// 30 s per request.
// Failures, checked in this order:
//   "PELLIX_TOKEN contains invalid header characters" (a control byte other
//     than tab, or DEL, in the authorization value; whatever the credential's source)
//   "request ID must be 1–128 letters, digits, underscores, dots, colons, or hyphens"
// Neither message shows the credential or the request id.
Result<platform::HttpClientSettings> api_client_settings(std::string_view credential,
                                                         const std::optional<std::string>& request_id,
                                                         bool llm_authored);

// The ApiClient for `api_base` (copied) around `credential`, with the request
// id as idempotency key and the agent marker when detect_llm_authored() says
// so. A transport that cannot be built gives its own failure ("builder error"
// over the reason).
Result<api::ApiClient> build_api_client(std::string_view api_base, std::string_view credential,
                                        const std::optional<std::string>& request_id);
Result<api::ApiClient> build_api_client(std::string_view api_base, std::string_view credential,
                                        const std::optional<std::string>& request_id,
                                        const TransportFactory& make_transport);

// Whether requests carry the marker that an automated coding agent wrote them.
// PELLIX_LLM_AUTHORED, when set and valid UTF-8, decides alone: "true", "yes"
// or "1" in any ASCII letter case (nothing trimmed) means yes, anything else no.
// Otherwise the first of CODEX_THREAD_ID, CLAUDECODE and CURSOR_AGENT that is
// set, valid UTF-8, not empty and not exactly "0" means yes. Else no.
bool detect_llm_authored();
bool detect_llm_authored(const platform::EnvLookup& env);

}  // namespace plx::service
