#pragma once

// Files and standard input as the rest of the program reads them: one open
// file, what kind of file it is, and its bytes up to a limit; and files as the
// self-update writes, renames and removes them. Failures carry
// the system's reason text alone ("No such file or directory"); callers add
// their own context.

#include <cstddef>
#include <string>
#include <string_view>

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

// Writing and replacing files.

// The permission bits (read, write and execute for owner, group and others) of
// the file at `path`, links followed.
Result<unsigned> permission_bits(const std::string& path);

// What create_new_file does when the name it is to create is already taken.
enum class IfTaken {
  Fail,  // the creation fails with the system's reason ("File exists")
  // That entry is removed (a link itself, never what it points to) and the
  // creation tried once more; when the name is taken again, that fails.
  ReplaceOnce,
};

// Creates `path` as a new file with exactly the permission bits `mode` (the
// umask does not narrow them), writes all of `bytes`, flushes them to the
// storage device and closes the file. An existing file or link is never opened,
// written or truncated: a taken name is handled as `if_taken` says. When a step
// after the creation fails, the file is removed again before the failure is
// returned, so a failure never leaves a file behind.
Status<> create_new_file(const std::string& path, std::string_view bytes, unsigned mode,
                         IfTaken if_taken = IfTaken::Fail);

// Gives `from` the name `to` in one step, replacing a file of that name.
Status<> rename_file(const std::string& from, const std::string& to);

// Removes the file at `path`.
Status<> remove_file(const std::string& path);

}  // namespace plx::platform
