#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

// glibc 2.34 and later close the descriptors of a spawned child themselves.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define PLX_SPAWN_CLOSEFROM 1
#endif

extern char** environ;

namespace plx::platform {

namespace {

std::string system_reason(int error) { return std::strerror(error); }

void close_fd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Moves `fd` above the three standard descriptors, so that wiring the child's
// standard streams can never land a pipe end on itself.
bool lift_above_std(int& fd) {
  if (fd > 2) return true;
  const int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  fd = lifted;
  return lifted >= 0;
}

// A pipe whose two ends are closed on exec and lie above the standard descriptors.
bool make_pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  if (lift_above_std(ends[0]) && lift_above_std(ends[1])) return true;
  const int saved = errno;
  close_fd(ends[0]);
  close_fd(ends[1]);
  errno = saved;
  return false;
}

// A descriptor that becomes readable when `pid` ends, or -1 when the kernel
// offers none.
int open_exit_fd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Blocks until `pid` has been reaped; gives its wait status.
int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

#ifndef PLX_SPAWN_CLOSEFROM
// Marks every descriptor above the standard three to be closed on exec, so
// that a child started next inherits none of them.
void close_others_on_exec() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) {
    const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 3; fd < limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return;
  }
  const int own = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const int fd = std::atoi(entry->d_name);
    if (fd > 2 && fd != own) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
  }
  ::closedir(listing);
}
#endif

}  // namespace

Result<ChildProcess> ChildProcess::spawn(const std::string& program, const std::vector<std::string>& args,
                                         const SpawnOptions& options) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (!make_pipe(out)) return Failure(system_reason(errno));
  if (!options.discard_stderr && !make_pipe(err)) {
    const int saved = errno;
    close_fd(out[0]);
    close_fd(out[1]);
    return Failure(system_reason(saved));
  }

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (options.discard_stderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  else posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Nothing but the standard streams: no connection, no pipe of another child.
#ifdef PLX_SPAWN_CLOSEFROM
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#else
  close_others_on_exec();
#endif
  // The child starts with no blocked signals and with SIGPIPE at its default,
  // whatever this process did with them.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &no_signals);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.own_process_group) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  ChildProcess child;
  child.started_ = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // The inherited environment, less the names set anew, then the new ones.
  std::vector<std::string> added;
  std::vector<char*> envp;
  char** environment = environ;
  if (!options.extra_environment.empty()) {
    for (const auto& [name, value] : options.extra_environment) added.push_back(name + "=" + value);
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view inherited(*entry);
      bool replaced = false;
      for (const auto& [name, value] : options.extra_environment)
        if (inherited.size() > name.size() && inherited.starts_with(name) && inherited[name.size()] == '=') replaced = true;
      if (!replaced) envp.push_back(*entry);
    }
    for (std::string& entry : added) envp.push_back(entry.data());
    envp.push_back(nullptr);
    environment = envp.data();
  }
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close_fd(out[1]);
  close_fd(err[1]);
  if (rc != 0) {
    close_fd(out[0]);
    close_fd(err[0]);
    return Failure(rc == ENOENT ? std::string("program not found") : system_reason(rc));
  }

  child.pid_ = pid;
  child.reaped_ = false;
  child.own_group_ = options.own_process_group;
  child.out_fd_ = out[0];
  child.err_fd_ = err[0];
  for (int fd : {child.out_fd_, child.err_fd_})
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return child;
}

Result<std::string> current_executable_path() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return Failure(system_reason(errno));
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

long current_process_id() { return static_cast<long>(::getpid()); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      own_group_(other.own_group_),
      started_(other.started_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    out_fd_ = std::exchange(other.out_fd_, -1);
    err_fd_ = std::exchange(other.err_fd_, -1);
    reaped_ = std::exchange(other.reaped_, true);
    own_group_ = other.own_group_;
    started_ = other.started_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
  close_fd(out_fd_);
  close_fd(err_fd_);
  kill_and_reap();
}

void ChildProcess::kill_and_reap() {
  if (reaped_ || pid_ <= 0) return;
  // Until the child is reaped its number cannot be reused, so the group is
  // still the one it leads.
  ::kill(own_group_ ? -pid_ : pid_, SIGKILL);
  reap(pid_);
  reaped_ = true;
}

Result<ChildOutput, CollectFailure> ChildProcess::collect(size_t cap, std::chrono::milliseconds limit,
                                                          const volatile std::sig_atomic_t* stop) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = started_ + limit;
  ChildOutput output;

  // A descriptor that becomes readable when the child ends; without one
  // (an old kernel) the exit is checked on a short tick instead.
  int exit_fd = reaped_ ? -1 : open_exit_fd(pid_);
  struct ExitFdGuard {
    int& fd;
    ~ExitFdGuard() { close_fd(fd); }
  } exit_fd_guard{exit_fd};
  constexpr auto kTick = std::chrono::milliseconds(20);

  auto fail = [](CollectFailure::Kind kind, std::string reason = {}) {
    return CollectFailure{kind, std::move(reason)};
  };

  // Reads what `fd` has now into `into`; closes it at its end.
  auto drain = [&](int& fd, std::string& into) -> std::optional<CollectFailure> {
    char chunk[16384];
    for (;;) {
      const size_t window = std::min(sizeof chunk, cap + 1 - into.size());
      const ssize_t n = ::read(fd, chunk, window);
      if (n > 0) {
        into.append(chunk, static_cast<size_t>(n));
        if (into.size() > cap) return fail(CollectFailure::Kind::output_limit);
        continue;
      }
      if (n == 0) {
        close_fd(fd);
        return std::nullopt;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
      return fail(CollectFailure::Kind::io_error, system_reason(errno));
    }
  };

  while (out_fd_ >= 0 || err_fd_ >= 0 || !reaped_) {
    const auto now = Clock::now();
    const bool stopped = stop != nullptr && *stop != 0;
    if (stopped || now >= deadline) {
      kill_and_reap();
      close_fd(out_fd_);
      close_fd(err_fd_);
      return stopped ? fail(CollectFailure::Kind::stopped, "interrupted") : fail(CollectFailure::Kind::timed_out);
    }

    pollfd fds[3];
    nfds_t count = 0;
    if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
    if (!reaped_ && exit_fd >= 0) fds[count++] = {exit_fd, POLLIN, 0};
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    // A signal that comes just before the poll would not interrupt it: the
    // stop flag is looked at on the tick as well.
    if ((!reaped_ && exit_fd < 0) || stop != nullptr) wait = std::min<std::chrono::milliseconds>(wait, kTick);

    const int ready = ::poll(fds, count, static_cast<int>(wait.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(CollectFailure::Kind::io_error, system_reason(errno));
    }

    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == out_fd_) {
        if (auto failure = drain(out_fd_, output.out)) return std::move(*failure);
      } else if (fds[i].fd == err_fd_) {
        if (auto failure = drain(err_fd_, output.err)) return std::move(*failure);
      }
    }

    if (!reaped_) {
      // Looked at without reaping, so that the group of a child that has
      // ended is killed while its number is still taken.
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
        if (errno != EINTR) return fail(CollectFailure::Kind::io_error, system_reason(errno));
      } else if (info.si_pid == pid_) {
        if (own_group_) ::kill(-pid_, SIGKILL);
        const int status = reap(pid_);
        reaped_ = true;
        if (WIFEXITED(status)) output.exit_code = WEXITSTATUS(status);
      }
    }
  }
  return output;
}

}  // namespace plx::platform
