#include "service/client_factory.h"

#include <openssl/crypto.h>

#include "platform/ascii.h"
#include "platform/build_config.h"
#include "platform/curl_transport.h"
#include "platform/env.h"
#include "platform/utf8.h"

namespace plx::service {

namespace {

constexpr std::chrono::milliseconds kConnectLimit{10'000};
constexpr std::chrono::milliseconds kTotalLimit{30'000};
constexpr size_t kMaxRequestIdBytes = 128;

bool is_header_safe(std::string_view value) {
  for (unsigned char c : value)
    if ((c < 32 && c != '\t') || c == 127) return false;
  return true;
}

bool is_request_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxRequestIdBytes) return false;
  for (char c : id) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '.' || c == ':' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

Result<platform::HttpClientSettings> api_client_settings(std::string_view credential,
                                                         const std::optional<std::string>& request_id,
                                                         bool llm_authored) {
  std::string authorization = "Bearer ";
  authorization += credential;
  if (!is_header_safe(authorization)) {
    OPENSSL_cleanse(authorization.data(), authorization.size());
    return Failure("PELLIX_TOKEN contains invalid header characters");
  }

  platform::HttpClientSettings settings;
  settings.default_headers.push_back({"authorization", std::move(authorization), true});
  if (request_id) {
    if (!is_request_id(*request_id)) {
      OPENSSL_cleanse(settings.default_headers[0].value.data(), settings.default_headers[0].value.size());
      return Failure("request ID must be 1\u2013128 letters, digits, underscores, dots, colons, or hyphens");
    }
    settings.default_headers.push_back({"idempotency-key", *request_id, false});
  }
  if (llm_authored) settings.default_headers.push_back({"x-pellix-llm-authored", "true", false});
  settings.user_agent = std::string(build::kProgramName) + "/" + build::kVersion;
  settings.connect_timeout = kConnectLimit;
  settings.total_timeout = kTotalLimit;
  return settings;
}

Result<api::ApiClient> build_api_client(std::string_view api_base, std::string_view credential,
                                        const std::optional<std::string>& request_id,
                                        const TransportFactory& make_transport) {
  auto settings = api_client_settings(credential, request_id, detect_llm_authored());
  if (!settings) return std::move(settings).error();
  auto transport = make_transport(std::move(settings).value());
  if (!transport) return std::move(transport).error();
  return api::ApiClient{std::string(api_base), std::move(transport).value(), std::string(credential)};
}

Result<api::ApiClient> build_api_client(std::string_view api_base, std::string_view credential,
                                        const std::optional<std::string>& request_id) {
  return build_api_client(api_base, credential, request_id, &platform::make_curl_transport);
}

bool detect_llm_authored(const platform::EnvLookup& env) {
  const auto readable = [&env](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = env(name);
    if (value && !platform::is_valid_utf8(*value)) return std::nullopt;
    return value;
  };
  if (const auto decided = readable("PELLIX_LLM_AUTHORED")) {
    const std::string value = platform::ascii_lower(*decided);
    return value == "true" || value == "yes" || value == "1";
  }
  for (std::string_view agent : {"CODEX_THREAD_ID", "CLAUDECODE", "CURSOR_AGENT"}) {
    const auto value = readable(agent);
    if (value && !value->empty() && *value != "0") return true;
  }
  return false;
}

bool detect_llm_authored() {
  return detect_llm_authored(platform::process_env());
}

}  // namespace plx::service
