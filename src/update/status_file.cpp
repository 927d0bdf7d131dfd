#include "update/status_file.h"

#include "platform/files.h"

namespace plx::update {

void record_status(const std::string& directory, long pid, std::string_view message) {
  const std::string final_path = (directory.empty() ? std::string(".") : directory) + "/" + std::string(kStatusFileName);
  const std::string temporary = final_path + "-" + std::to_string(pid);
  std::string line(message);
  line += '\n';
  if (platform::write_file(temporary, line) && platform::rename_file(temporary, final_path)) return;
  (void)platform::remove_file(temporary);
}

}  // namespace plx::update
