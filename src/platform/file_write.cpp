/*
 * Wraps POSIX calls to read permission bits, create a new file with exact permissions and synced
 * contents, overwrite a file, and rename or remove files. Each call returns Ok or a Failure
 * carrying only strerror text. The helpers return errno as a plain int, so the first error
 * survives the close that follows it.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plx::platform {

namespace {

Failure system_failure(int error) { return Failure(std::strerror(error)); }

// Writes all of `bytes` to `fd`; 0 or the errno of the failure.
int write_all(int fd, std::string_view bytes) {
  // A short write only advances the view, so the loop sends the rest; on EINTR it retries the same
  // slice.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Closes `fd`; 0 or the errno of the failure (an interrupted close has closed).
int close_checked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

}  // namespace

Result<unsigned> permission_bits(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return system_failure(errno);
  return static_cast<unsigned>(info.st_mode & 0777);
}

Status<> create_new_file(const std::string& path, std::string_view bytes, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
  if (fd < 0) return system_failure(errno);
  // The mode is set again because the umask narrows the mode given to open: 0644 under umask 077
  // would open as 0600.
  int error = ::fchmod(fd, static_cast<mode_t>(mode & 0777)) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The descriptor is closed whatever happened before it, and a close error counts only when no
  // earlier step failed.
  const int closed = close_checked(fd);
  if (error == 0) error = closed;
  if (error != 0) {
    ::unlink(path.c_str());
    return system_failure(error);
  }
  return Ok{};
}

Status<> write_file(const std::string& path, std::string_view bytes) {
  // Unlike create_new_file, an existing file keeps its mode, a new one is narrowed by the umask,
  // and nothing is synced.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return system_failure(errno);
  int error = write_all(fd, bytes);
  const int closed = close_checked(fd);
  if (error == 0) error = closed;
  if (error != 0) return system_failure(error);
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
