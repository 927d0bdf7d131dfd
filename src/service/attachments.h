#pragma once

// Image attachments: local images that `--attach` appends to a body. Each file
// is checked and read whole, then uploaded to the command's repository, and
// the markdown the service returns is appended to the text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace plx::service {

// At most this many images per command.
inline constexpr std::size_t kMaxAttachments = 10;
// At most this many bytes per image (10 MiB).
inline constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;

// One checked image.
struct ImageAttachment {
  std::string filename;  // last component of the path: UTF-8, 1 to 255 bytes
  std::string bytes;     // the whole file, PNG, JPEG, GIF or WebP by its signature
};

// True when `content` starts with the signature of a PNG, JPEG, GIF or WebP image.
bool has_image_signature(std::string_view content);

// The file name of `path`: its last component, ignoring a trailing "/" or "."
// component. Empty when the path has none (it ends in "..", or is "/").
std::string path_filename(std::string_view path);

// `path` for messages: the bytes as given, with invalid UTF-8 replaced by U+FFFD.
std::string display_path(std::string_view path);

// Opens, checks and reads one image, in this order: open ("could not open
// {path}" over the system's reason), file type ("{path} is not a regular
// file"), size ("{path} exceeds 10 MiB"), signature ("{path}: use a PNG,
// JPEG, GIF, or WebP image"), file name ("image path has no filename",
// "image filename must be UTF-8", "image filename exceeds 255 bytes").
Result<ImageAttachment> read_image_attachment(const std::string& path);

}  // namespace plx::service
