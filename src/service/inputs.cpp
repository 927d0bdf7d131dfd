/*
 * Checks and reads command inputs. read_input and read_limited cap files and standard input at
 * kInputLimit, and utf8_error explains why bytes are not UTF-8. resolve_body chooses the body
 * text, and apply_body_file finds the body member of a parsed issue or pull command, resolves it
 * through resolve_body and writes the result back in place. split_repository cuts an OWNER/REPO
 * argument.
 */
#include "service/inputs.h"

#include <type_traits>
#include <variant>

#include "platform/files.h"
#include "platform/utf8.h"

namespace plx::service {

namespace {

// This is the failure when --body-file is given to a command that has no body member.
constexpr std::string_view kBodyFileUnsupported =
    "--body-file is supported for creating issues/PRs, comments, replies, and PR descriptions";

// Reads all of `file`, refused beyond the input limit.
Result<std::string> read_limited(platform::File& file) {
  // Reading one byte past the limit tells an input of exactly 1 MiB, which is accepted, from a
  // longer one, which is refused.
  auto bytes = file.read_at_most(kInputLimit + 1);
  if (bytes && bytes->size() > kInputLimit) return Failure("JSON input exceeds 1 MiB");
  return bytes;
}

}  // namespace

std::optional<std::string> utf8_error(std::string_view bytes) {
  const auto error = platform::first_utf8_error(bytes);
  if (!error) return std::nullopt;
  const std::string index = std::to_string(error->valid_up_to);
  if (!error->error_length) return "incomplete utf-8 byte sequence from index " + index;
  return "invalid utf-8 sequence of " + std::to_string(*error->error_length) + " bytes from index " + index;
}

Result<std::string> read_input(const std::string& path) {
  if (path == "-") {
    platform::File input = platform::File::standard_input();
    return read_limited(input);
  }
  // A directory opens on some systems but is no input: it is refused here,
  // where the failure is reported with its path.
  auto opened = read_context(platform::File::open_for_reading(path, platform::Directories::Refuse), path);
  if (!opened) return std::move(opened.error());
  return read_limited(*opened);
}

Result<std::optional<std::string>> resolve_body(std::string_view body, const std::optional<std::string>& body_file) {
  // This placeholder failure is replaced on every path that reaches the check below.
  Result<std::string> read = Failure("");
  if (!body_file) {
    // Without a body file, only a body of exactly "-" reads standard input; any other body stands
    // as parsed.
    if (body != "-") return std::optional<std::string>();
    read = read_input("-");
  } else {
    if (!body.empty()) return Failure("use either --body or --body-file, not both");
    read = read_input(*body_file);
  }
  if (!read) return std::move(read.error());
  if (auto reason = utf8_error(*read)) {
    return Failure({"body must be UTF-8", std::move(*reason)}, nullptr);
  }
  return std::optional<std::string>(std::move(read).value());
}

Status<> apply_body_file(cli::Commands& command, const std::optional<std::string>& body_file) {
  // The body of the five commands that take one; nullptr for every other command.
  std::string* text_body = nullptr;
  // The create commands hold their body as plain text and the other three as optional text, so at
  // most one of the two pointers gets set.
  std::optional<std::string>* optional_body = nullptr;
  auto find_body = [&](auto& sub) {
    using T = std::decay_t<decltype(sub)>;
    if constexpr (std::is_same_v<T, cli::IssueCreate> || std::is_same_v<T, cli::PullCreate>) {
      text_body = &sub.body;
    } else if constexpr (std::is_same_v<T, cli::IssueComment> || std::is_same_v<T, cli::PullEdit> ||
                         std::is_same_v<T, cli::PullReply>) {
      optional_body = &sub.body;
    }
  };
  // The command holds one variant alternative, so at most one of these two visits can find a body.
  if (auto* issue = std::get_if<cli::IssueArgs>(&command)) std::visit(find_body, issue->command);
  if (auto* pull = std::get_if<cli::PullArgs>(&command)) std::visit(find_body, pull->command);

  if (text_body == nullptr && optional_body == nullptr) {
    // A body file for a command without a body is refused; without a file there is nothing to do.
    if (body_file) return Failure(std::string(kBodyFileUnsupported));
    return Ok{};
  }

  const std::string_view parsed =
      text_body != nullptr ? std::string_view(*text_body)
                           : (optional_body->has_value() ? std::string_view(**optional_body) : std::string_view());
  auto resolved = resolve_body(parsed, body_file);
  if (!resolved) return std::move(resolved.error());
  // A nullopt from resolve_body leaves the parsed body untouched: --body "hi" without a file keeps
  // "hi".
  if (auto& text = *resolved) {
    if (text_body != nullptr) {
      *text_body = std::move(*text);
    } else {
      *optional_body = std::move(*text);
    }
  }
  return Ok{};
}

Result<RepositoryRef> split_repository(std::string_view argument) {
  const size_t slash = argument.find('/');
  // "a/b" gives owner "a" and repo "b"; "/b", "a/", "ab" and "a/b/c" all fail.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == argument.size() ||
      argument.find('/', slash + 1) != std::string_view::npos) {
    return Failure("repository must be OWNER/REPO");
  }
  return RepositoryRef{std::string(argument.substr(0, slash)), std::string(argument.substr(slash + 1))};
}

}  // namespace plx::service
