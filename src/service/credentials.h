#pragma once

// Credentials: the client for a scope, built around PELLIX_TOKEN when it is
// set, else around a one-time credential that the service's SSH endpoint
// mints for that scope.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "platform/failure.h"
#include "service/config.h"
#include "service/scope.h"

namespace plx::service {

// Every one-time credential the service mints begins with this prefix.
inline constexpr std::string_view kCredentialPrefix = "pxot_";

// The arguments after the program name "ssh" for one exchange:
// -T -o BatchMode=yes -o ConnectTimeout=10 [-p PORT] TARGET pellix-api-auth SCOPE.
std::vector<std::string> ssh_arguments(const Config& config, CredentialScope scope);

// How long one ssh exchange may take, from the start of the child to its exit
// with both streams read to their end.
inline constexpr std::chrono::milliseconds kSshTimeLimit{20'000};

// Runs ssh against the service's endpoint and returns the one-time credential
// it printed, after checking the exit status and the credential's form. The
// child's error output is read and dropped; no message contains it or the
// credential. An exchange still unfinished after `limit` is killed.
Result<std::string> fetch_one_time_credential(const Config& config, CredentialScope scope,
                                              std::chrono::milliseconds limit = kSshTimeLimit);

// An API client for `scope`: around the token when there is one (no process
// is started and the scope is not examined), else around a fresh one-time
// credential.
Result<api::ApiClient> client_for_scope(const Config& config, CredentialScope scope);

// Where the command layer gets its clients. The program uses SystemClientSource;
// command tests put a fake in its place.
class ClientSource {
 public:
  virtual ~ClientSource() = default;
  virtual Result<api::ApiClient> client_for_scope(const Config& config, CredentialScope scope) = 0;
};

// The real source: service::client_for_scope.
class SystemClientSource final : public ClientSource {
 public:
  Result<api::ApiClient> client_for_scope(const Config& config, CredentialScope scope) override;
};

}  // namespace plx::service
