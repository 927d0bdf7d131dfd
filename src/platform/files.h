#pragma once

// Files and standard input as the rest of the program reads them: one open
// file, what kind of file it is, and its bytes up to a limit. Failures carry
// the system's reason text alone ("No such file or directory"); callers add
// their own context.

#include <cstddef>
#include <string>

#include "platform/failure.h"

namespace plx::platform {

// What an open file is, symbolic links followed.
enum class FileKind { Directory, Regular, Other };

// Whether opening a directory succeeds or is refused.
enum class Directories {
  Open,
  // Refused at once with the system's reason for reading one ("Is a directory"),
  // so that the caller can report it with the path like any other open failure.
  Refuse,
};

// An open file, closed when the value goes away. Move-only.
class File {
 public:
  // Opens `path` for reading. Links are followed; devices and pipes open too.
  static Result<File> open_for_reading(const std::string& path, Directories directories = Directories::Open);

  // Standard input, as it is; it stays open when the value goes away.
  static File standard_input();

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // The kind of the open file.
  Result<FileKind> kind() const;

  // Reads to the end of the file, but never more than `max_bytes`: a caller
  // with a limit asks for one byte more and so tells a longer file apart
  // without reading the rest of it.
  Result<std::string> read_at_most(std::size_t max_bytes);

 private:
  File(int fd, bool owned) : fd_(fd), owned_(owned) {}
  void close();

  int fd_ = -1;
  bool owned_ = false;
};

// Keeps the numbers of the standard streams that are closed when the program
// starts taken, so that nothing opened later lands on them. Called once at
// start-up, before anything else is opened.
void hold_closed_standard_streams();

}  // namespace plx::platform
