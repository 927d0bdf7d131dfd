#include "service/attachments.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "api/request/operations.h"
#include "platform/utf8.h"
#include "service/credentials.h"
#include "service/inputs.h"

namespace plx::service {

namespace {

Failure system_error(int err) { return Failure(std::strerror(err)); }

// Closes the descriptor when the read is over, whatever the outcome.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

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

std::string display_path(std::string_view path) { return platform::lossy_utf8(path); }

Result<ImageAttachment> read_image_attachment(const std::string& path) {
  const std::string shown = display_path(path);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    auto opened = could_not_open_context(Result<Ok>(system_error(errno)), path);
    return std::move(opened.error());
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return system_error(errno);
  if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) {
    return Failure(shown + " is not a regular file");
  }

  // Read one byte past the limit so that a larger file is told apart, never more.
  constexpr std::size_t kReadLimit = kMaxImageBytes + 1;
  std::string content;
  content.resize(S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) < kReadLimit
                     ? static_cast<std::size_t>(info.st_size) + 1
                     : std::size_t{64 * 1024});
  std::size_t filled = 0;
  while (filled < kReadLimit) {
    if (filled == content.size()) content.resize(std::min(kReadLimit, content.size() * 2));
    const ssize_t n = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  content.resize(filled);
  if (filled > kMaxImageBytes) return Failure(shown + " exceeds 10 MiB");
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
