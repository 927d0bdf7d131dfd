#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"

namespace plx::platform {

// What a finished child left behind.
struct ChildOutput {
  std::string out;                // everything read from its standard output
  std::string err;                // everything read from its standard error
  std::optional<int> exit_code;   // absent when a signal ended it
};

// Why collecting a child's output did not complete.
struct CollectFailure {
  enum class Kind {
    timed_out,     // the time limit passed first; the child has been killed and reaped
    output_limit,  // one of the pipes delivered more than the byte cap
    io_error,      // reading a pipe or waiting for the child failed
    stopped,       // the stop flag was raised first; the child has been killed and reaped
  };
  Kind kind;
  std::string reason;  // the system's description, for io_error; "interrupted" for stopped
};

// What a child gets beyond the defaults of ChildProcess::spawn.
struct SpawnOptions {
  // Variables set for the child on top of the inherited environment; each
  // replaces an inherited one of the same name.
  std::vector<std::pair<std::string, std::string>> extra_environment;
  // Standard error goes to the null device instead of a pipe (ChildOutput::err stays empty).
  bool discard_stderr = false;
  // The child leads a process group of its own, and the whole group is killed
  // whenever the child is: when it ends (as soon as its exit is seen), on
  // time-out and when it is let go. Nothing it starts in the background
  // outlives it.
  bool own_process_group = false;
};

// One child process started from an argument list (no shell), with standard
// input from the null device and both output streams piped to us. The
// environment and working directory are inherited; no other descriptor of
// ours is: the child starts with its three standard streams alone.
//
// A child that is still running when its ChildProcess goes away is killed and
// reaped, so no child outlives the owner's interest in it and none is left as
// a zombie.
class ChildProcess {
 public:
  // Starts `program` with `args` (the arguments after the program name). A bare
  // `program` is looked up on the search path. On failure the error carries the
  // system's reason, "program not found" when no such program exists.
  static Result<ChildProcess> spawn(const std::string& program, const std::vector<std::string>& args,
                                    const SpawnOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Reads both pipes to their end, side by side, and waits for the child to
  // exit, all within `limit` counted from the start of the child. Each pipe
  // may deliver at most `cap` bytes. With a `stop` flag (one that a signal
  // handler raises), the collection gives up soon after the flag becomes
  // non-zero. Once a failure is returned the child is of no further use; on
  // time-out and stop it has already been killed and reaped.
  Result<ChildOutput, CollectFailure> collect(size_t cap, std::chrono::milliseconds limit,
                                              const volatile std::sig_atomic_t* stop = nullptr);

  // The system's identifier of the child.
  long id() const { return static_cast<long>(pid_); }

 private:
  ChildProcess() = default;
  void release();
  // Kills the child (and its group, when it leads one) and reaps it.
  void kill_and_reap();

  int pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool reaped_ = true;
  bool own_group_ = false;
  std::chrono::steady_clock::time_point started_;
};

// The path of the running program's executable, links resolved. On failure
// the error carries the system's reason.
Result<std::string> current_executable_path();

// This process's identifier.
long current_process_id();

}  // namespace plx::platform
