#pragma once

// A scratch directory for one test: made fresh under the temporary directory
// ($TMPDIR or /tmp) and removed, with everything in it, when the value goes away.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace plx::test {

class ScratchDir {
 public:
  // The directory's name starts with `prefix` and ends with six random characters.
  explicit ScratchDir(std::string_view prefix = "plx") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }

  // The path of `name` inside the directory; the file need not exist.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes `bytes` as the whole content of `name` inside the directory and
  // returns its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("could not write " + path);
    return path;
  }

 private:
  std::string path_;
};

}  // namespace plx::test
