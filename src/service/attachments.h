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

struct Config;
class ClientSource;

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

// Opens, checks and reads one image, in this order: open ("could not open
// {path}" over the system's reason), file type ("{path} is not a regular
// file"), size ("{path} exceeds 10 MiB"), signature ("{path}: use a PNG,
// JPEG, GIF, or WebP image"), file name ("image path has no filename",
// "image filename must be UTF-8", "image filename exceeds 255 bytes").
Result<ImageAttachment> read_image_attachment(const std::string& path);

// Writes one notice for the user (on standard error in the program).
using NoticeWriter = std::function<void(std::string_view)>;

// Appends the markdown of the images at `paths` to `text`. With no paths the
// text comes back unchanged and nothing is checked. Otherwise, in this order:
// the repository argument is split, at most 10 paths are allowed, every file
// is read and checked, one notice is written, then each image is uploaded with
// a client of its own for "repo:write" and its markdown appended, after a
// blank line when the text is not empty. The first failure ends the routine
// unchanged; images uploaded before it stay uploaded.
Result<std::string> upload_attachments(std::string text, const Config& config, std::string_view repository,
                                       const std::vector<std::string>& paths, ClientSource& clients,
                                       const NoticeWriter& notice);

}  // namespace plx::service
