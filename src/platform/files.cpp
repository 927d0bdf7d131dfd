#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/console.h"

namespace plx::platform {

namespace {

Failure system_failure(int error) { return Failure(std::strerror(error)); }

// Closes `fd`; 0 or the errno of the failure (an interrupted close has closed).
int close_checked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// The first buffer for a file whose size is not known up front.
constexpr std::size_t kFirstBuffer = 64 * 1024;

}  // namespace

Result<File> File::open_for_reading(const std::string& path, Directories directories) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return system_failure(errno);
  File file(fd, true);
  if (directories == Directories::Refuse) {
    // A file whose kind cannot be told is left to fail when it is read.
    const auto kind = file.kind();
    if (kind && *kind == FileKind::Directory) return system_failure(EISDIR);
  }
  return file;
}

File File::standard_input() { return File(STDIN_FILENO, false); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

File::~File() { close(); }

void File::close() {
  if (owned_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

Result<FileKind> File::kind() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return system_failure(errno);
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (S_ISREG(info.st_mode)) return FileKind::Regular;
  return FileKind::Other;
}

Result<std::string> File::read_at_most(std::size_t max_bytes) {
  // A regular file is read into a buffer of its size plus the one byte that
  // shows its end; anything else into a buffer that doubles as it fills.
  std::size_t first = std::min(kFirstBuffer, max_bytes);
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<std::size_t>(info.st_size) < max_bytes) {
    first = static_cast<std::size_t>(info.st_size) + 1;
  }
  std::string content(first, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    if (filled == content.size()) content.resize(std::min(max_bytes, content.size() * 2));
    const ssize_t n = ::read(fd_, content.data() + filled, content.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_failure(errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  content.resize(filled);
  return content;
}

// A standard stream that is closed when the program starts keeps its number
// taken, by /dev/null opened the wrong way round: no file, pipe or socket the
// program opens later can land on it (the result document would go into that
// instead), and using the stream still fails as it would have: reading
// standard input, writing standard output or standard error.
void hold_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower numbers are open by now, so this takes `fd` itself.
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held != fd) {
      internal_failure(std::string("could not hold a closed standard stream: ") +
                       (held < 0 ? std::strerror(errno) : "unexpected descriptor"));
    }
  }
}

Result<unsigned> permission_bits(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return system_failure(errno);
  return static_cast<unsigned>(info.st_mode & 0777);
}

Status<> create_new_file(const std::string& path, std::string_view bytes, unsigned mode, IfTaken if_taken) {
  const auto permissions = static_cast<mode_t>(mode & 0777);
  // O_EXCL never opens an existing name, a link included; O_NOFOLLOW says so twice.
  const auto create = [&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  };
  int fd = create();
  if (fd < 0 && errno == EEXIST && if_taken == IfTaken::ReplaceOnce && ::unlink(path.c_str()) == 0) fd = create();
  if (fd < 0) return system_failure(errno);
  int error = ::fchmod(fd, permissions) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  const int closed = close_checked(fd);
  if (error == 0) error = closed;
  if (error != 0) {
    ::unlink(path.c_str());
    return system_failure(error);
  }
  return Ok{};
}

Status<> rename_file(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return system_failure(errno);
  return Ok{};
}

Status<> remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return system_failure(errno);
  return Ok{};
}

}  // namespace plx::platform
