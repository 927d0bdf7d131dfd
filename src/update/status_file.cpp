#include "update/status_file.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace plx::update {

void record_status(const std::string& directory, long pid, std::string_view message) {
  const std::string final_path = platform::join_path(directory, kStatusFileName);
  const std::string temporary = final_path + "-" + std::to_string(pid);
  std::string line(message);
  line += '\n';
  // A name planted in our place (a link to some other file, say) is removed,
  // never written through; a failed creation has left nothing behind.
  if (!platform::create_new_file(temporary, line, kStatusFileMode, platform::IfTaken::ReplaceOnce)) return;
  if (!platform::rename_file(temporary, final_path)) (void)platform::remove_file(temporary);
}

}  // namespace plx::update
