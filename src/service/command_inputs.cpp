/*
 * Turns raw command inputs into checked values before any request is made. read_input reads a file
 * or standard input through read_limited, capped at kInputLimit. resolve_body chooses between the
 * parsed body, a body file and standard input, and refuses text that utf8_error rejects.
 * split_repository cuts an OWNER/REPO argument. Open failures name the path through read_context
 * and display_path.
 */
#include "service/command_inputs.h"


#include "platform/files.h"
#include "platform/utf8.h"

namespace plx::service {

namespace {

// Reads all of `file`, refused beyond the input limit.
Result<std::string> read_limited(platform::File& file) {
  // Asking for one byte past the limit separates an input of exactly 1 MiB, which is kept, from a
  // longer one, which is refused, without reading the rest.
  auto bytes = file.read_at_most(kInputLimit + 1);
  if (bytes && bytes->size() > kInputLimit) return Failure("JSON input exceeds 1 MiB");
  return bytes;
}

}  // namespace

std::string display_path(std::string_view path) { return platform::lossy_utf8(path); }

std::optional<std::string> utf8_error(std::string_view bytes) {
  const auto error = platform::first_utf8_error(bytes);
  if (!error) return std::nullopt;
  const std::string index = std::to_string(error->valid_up_to);
  // A missing error length marks a sequence cut off by the end of the input rather than an invalid
  // byte.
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
  // This placeholder is replaced on every path that reaches the check below.
  Result<std::string> read = Failure("");
  if (!body_file) {
    // Without a body file, only a body of exactly "-" reads standard input; any other body, the
    // empty one included, stands as parsed.
    if (body != "-") return std::optional<std::string>();
    read = read_input("-");
  } else {
    // An empty body counts as absent, so --body-file given alone passes.
    if (!body.empty()) return Failure("use either --body or --body-file, not both");
    read = read_input(*body_file);
  }
  if (!read) return std::move(read.error());
  if (auto reason = utf8_error(*read)) {
    return Failure({"body must be UTF-8", std::move(*reason)}, nullptr);
  }
  return std::optional<std::string>(std::move(read).value());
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
