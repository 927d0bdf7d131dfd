#pragma once

// Command inputs: bodies from --body, --body-file or standard input, JSON
// input documents, and the OWNER/REPO argument, turned into checked values
// before any request is made.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/failure.h"

namespace plx::service {

// The most bytes a body or JSON input may have (1 MiB), from a file or from
// standard input alike.
inline constexpr std::size_t kInputLimit = 1024 * 1024;

// The UTF-8 decoder's reason why `bytes` is not UTF-8, or nullopt when it is:
// "invalid utf-8 sequence of {n} bytes from index {index}" or
// "incomplete utf-8 byte sequence from index {index}", the index counted in
// bytes from the start.
std::optional<std::string> utf8_error(std::string_view bytes);

// The body a body-taking command should use: nullopt when the parsed `body`
// (empty when absent) stands, else the text read from `body_file` or from
// standard input ("-" as the body or as the body file).
Result<std::optional<std::string>> resolve_body(std::string_view body, const std::optional<std::string>& body_file);

// `path` for messages: the bytes as given, with invalid UTF-8 replaced by U+FFFD.
std::string display_path(std::string_view path);

// All bytes of the file at `path`, or of standard input when `path` is "-",
// refused beyond kInputLimit with "JSON input exceeds 1 MiB". A file that
// cannot be opened gives "read {path}" over the system's reason; a failed
// read gives the system's reason alone.
Result<std::string> read_input(const std::string& path);

// The two parts of an "OWNER/REPO" argument, unchanged.
struct RepositoryRef {
  std::string owner;
  std::string repo;
};

// Splits at the one "/", which must be neither first nor last; otherwise
// "repository must be OWNER/REPO".
Result<RepositoryRef> split_repository(std::string_view argument);

// A failed open of `path` (whose failure holds the system's reason) as
// "read {path}" over that reason; a success passes through unchanged.
template <class T>
Result<T> read_context(Result<T> opened, std::string_view path) {
  if (opened) return opened;
  return std::move(opened.error()).context("read " + display_path(path));
}

// As read_context, with "could not open {path}".
template <class T>
Result<T> could_not_open_context(Result<T> opened, std::string_view path) {
  if (opened) return opened;
  return std::move(opened.error()).context("could not open " + display_path(path));
}

}  // namespace plx::service
