#pragma once

// Looking at processes a test started indirectly (through a child that put
// them in the background) and at files those processes wrote.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace plx::test {

// The first line of the file at `path`, or "" when there is none yet.
inline std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// True once `pid`, which is not our child, has ended: it no longer exists or
// is a zombie left to whoever adopted it. A killed process may take a moment
// to go, so this waits for it, up to a generous bound.
inline bool ended(long pid) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace plx::test
