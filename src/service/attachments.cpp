#include "service/attachments.h"

#include "api/request/operations.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "service/credentials.h"
#include "service/command_inputs.h"

namespace plx::service {

namespace {

bool starts_with(std::string_view content, std::string_view prefix) {
  return content.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool has_image_signature(std::string_view content) {
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  static constexpr char kJpeg[] = "\xff\xd8\xff";
  if (starts_with(content, std::string_view(kPng, 8))) return true;
  if (starts_with(content, std::string_view(kJpeg, 3))) return true;
  if (starts_with(content, "GIF87a") || starts_with(content, "GIF89a")) return true;
  return content.size() >= 12 && starts_with(content, "RIFF") && content.substr(8, 4) == "WEBP";
}

std::string path_filename(std::string_view path) {
  std::string_view last;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    last = part;
  }
  if (last == "..") return {};
  return std::string(last);
}


Result<ImageAttachment> read_image_attachment(const std::string& path) {
  const std::string shown = display_path(path);
  auto file = platform::File::open_for_reading(path);
  if (!file) return std::move(could_not_open_context(std::move(file), path).error());
  auto kind = file->kind();
  if (!kind) return std::move(kind).error();
  if (*kind == platform::FileKind::Directory) return Failure(shown + " is not a regular file");

  // Read one byte past the limit so that a larger file is told apart, never more.
  auto read = file->read_at_most(kMaxImageBytes + 1);
  if (!read) return std::move(read).error();
  std::string content = std::move(read).value();
  if (content.size() > kMaxImageBytes) return Failure(shown + " exceeds 10 MiB");
  if (!has_image_signature(content)) {
    return Failure(shown + ": use a PNG, JPEG, GIF, or WebP image");
  }

  std::string filename = path_filename(path);
  if (filename.empty()) return Failure("image path has no filename");
  if (!platform::is_valid_utf8(filename)) return Failure("image filename must be UTF-8");
  if (filename.size() > 255) return Failure("image filename exceeds 255 bytes");
  return ImageAttachment{std::move(filename), std::move(content)};
}

Result<std::string> upload_attachments(std::string text, const Config& config, std::string_view repository,
                                       const std::vector<std::string>& paths, ClientSource& clients,
                                       const NoticeWriter& notice) {
  if (paths.empty()) return text;
  auto repo = split_repository(repository);
  if (!repo) return std::move(repo).error();
  if (paths.size() > kMaxAttachments) return Failure("attach at most 10 images per command");

  // Every file is read and checked before anything is said or sent.
  std::vector<ImageAttachment> images;
  images.reserve(paths.size());
  for (const std::string& path : paths) {
    auto image = read_image_attachment(path);
    if (!image) return std::move(image).error();
    images.push_back(std::move(image).value());
  }

  notice("Uploading " + std::to_string(images.size()) +
         " image(s). Anyone with an image URL can view it, including images in private repositories.\n");

  for (ImageAttachment& image : images) {
    auto client = clients.client_for_scope(config, kRepoWrite);
    if (!client) return std::move(client).error();
    auto builder = api::image_upload_new(std::move(client).value());
    builder = api::image_upload_owner(std::move(builder), repo->owner);
    builder = api::image_upload_repo(std::move(builder), repo->repo);
    builder = api::image_upload_filename(std::move(builder), std::move(image.filename));
    builder = api::image_upload_body(std::move(builder), std::move(image.bytes));
    auto uploaded = api::image_upload_send(std::move(builder));
    if (!uploaded) return std::move(uploaded).error();
    if (!text.empty()) text += "\n\n";
    text += uploaded->value.markdown;
  }
  return text;
}

}  // namespace plx::service
