#include "service/credentials.h"

#include <chrono>

#include "platform/process.h"
#include "service/client_factory.h"
#include "service/command_inputs.h"

namespace plx::service {

namespace {

// Each of the child's two streams may deliver at most this many bytes.
constexpr size_t kSshOutputCap = 4096;
// A one-time credential is at most this long, in bytes.
constexpr size_t kCredentialMaxBytes = 128;

constexpr std::string_view kSshRejected =
    "SSH authentication failed; verify that this key is registered with Pellix or set PELLIX_TOKEN";
constexpr std::string_view kInvalidCredential = "SSH authentication returned an invalid one-time credential";

// The lines of `text`: each ends at a line feed, which is not part of it, nor
// is a carriage return right before it; text after the last line feed is a
// further line only when it is not empty.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool is_credential_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_valid_credential(std::string_view line) {
  if (line.size() < kCredentialPrefix.size()) return false;
  if (line.substr(0, kCredentialPrefix.size()) != kCredentialPrefix) return false;
  if (line.size() > kCredentialMaxBytes) return false;
  for (char c : line) {
    if (!is_credential_char(c)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ssh_arguments(const Config& config, CredentialScope scope) {
  std::vector<std::string> args = {"-T", "-o", "BatchMode=yes", "-o", "ConnectTimeout=10"};
  if (config.ssh_port) {
    args.push_back("-p");
    args.push_back(std::to_string(*config.ssh_port));
  }
  args.push_back(config.ssh_target);
  args.push_back("pellix-api-auth");
  args.push_back(std::string(scope));
  return args;
}

Result<std::string> fetch_one_time_credential(const Config& config, CredentialScope scope,
                                              std::chrono::milliseconds limit) {
  if (scope != kRepoRead && scope != kRepoWrite) return Failure("unsupported SSH API scope");

  auto child = platform::ChildProcess::spawn("ssh", ssh_arguments(config, scope));
  if (!child) return std::move(child.error()).context("could not start ssh");

  auto collected = child->collect(kSshOutputCap, limit);
  if (!collected) {
    const auto& failure = collected.error();
    switch (failure.kind) {
      case platform::CollectFailure::Kind::timed_out:
        return Failure("SSH authentication timed out");
      case platform::CollectFailure::Kind::output_limit:
        return Failure({"could not complete SSH authentication", "SSH output exceeded the limit"}, nullptr);
      case platform::CollectFailure::Kind::io_error:
      case platform::CollectFailure::Kind::stopped:  // no stop flag is given here
        return Failure({"could not complete SSH authentication", failure.reason}, nullptr);
    }
  }
  // The child's error output stays unread by anyone: it may echo the server's
  // words, and none of it belongs in our messages.
  const platform::ChildOutput& output = *collected;

  if (output.exit_code != 0) return Failure(std::string(kSshRejected));
  if (auto reason = utf8_error(output.out)) {
    return Failure({"SSH authentication returned non-UTF-8 output", std::move(*reason)}, nullptr);
  }
  const auto lines = split_lines(output.out);
  if (lines.size() != 1 || !is_valid_credential(lines.front())) return Failure(std::string(kInvalidCredential));
  return std::string(lines.front());
}

Result<api::ApiClient> client_for_scope(const Config& config, CredentialScope scope) {
  if (config.token) return build_api_client(config.api_base, *config.token, config.request_id);
  auto credential = fetch_one_time_credential(config, scope);
  if (!credential) return std::move(credential.error());
  return build_api_client(config.api_base, *credential, config.request_id);
}

Result<api::ApiClient> SystemClientSource::client_for_scope(const Config& config, CredentialScope scope) {
  return service::client_for_scope(config, scope);
}

}  // namespace plx::service
