/*
 * Linux ChildProcess built on posix_spawnp. start assembles the child's environment and argument
 * arrays, routes its standard output and error into two pipes, and puts it in a new process group.
 * pump is the single reader: it polls both pipes, appends to out_ and err_, and closes each pipe
 * at its end; read_line and wait both drive it. Once wait has recorded exit_, kill_now, terminate
 * and the destructor no longer signal the process.
 */
#include "../child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace ledgora::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A status that is neither an exit nor a signal leaves exited false and signal 0.
ChildExit decode_status(int status) {
  ChildExit e;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.signal = WTERMSIG(status);
  }
  return e;
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const ChildSpec& spec) {
  // Copies the parent's environment into a sorted map; an entry without '=' is dropped, and a
  // repeated name keeps its last value. Names are unset first and set after, so a name listed in
  // both ends up set.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& name : spec.unset_env) env.erase(name);
  for (const auto& [name, value] : spec.set_env) env[name] = value;
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  // posix_spawnp wants non-const char* arrays. argv and envp point into args and env_text, which
  // stay alive until the spawn call returns.
  std::vector<std::string> args = spec.argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the original pipe descriptors out of the child. The dup2 copies on
  // descriptors 1 and 2 do not carry the flag, so only those survive the exec.
  if (pipe2(out, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return fail(std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that the program's helper processes can be stopped with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id; the destructor relies on this when it signals
  // -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent closes its write ends so that reading reaches end of output once the child and
  // every process that inherited the pipes have closed them.
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    // posix_spawnp returns its error number instead of setting errno, so rc is what gets
    // translated.
    return fail(std::string(args[0]) + ": " + std::strerror(rc));
  }
  return ChildProcess(pid, out[0], err[0]);
}

// The moved-from object is left with pid -1 and descriptors -1, so its destructor neither kills
// nor closes anything.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      line_start_(other.line_start_),
      exit_(other.exit_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exit_) {
    // A negative pid signals the whole process group. waitpid is retried after EINTR so the child
    // is always reaped.
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

bool ChildProcess::pump(std::chrono::milliseconds timeout) {
  pollfd fds[2];
  nfds_t count = 0;
  if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
  if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
  if (count == 0) return false;
  // On timeout or a poll failure it reports true ("still open"), so callers keep looping until
  // their own deadline.
  int ready = poll(fds, count, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  for (nfds_t i = 0; i < count; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    // At most 64 KiB is read from each ready pipe per call.
    char buffer[65536];
    ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    bool is_out = fds[i].fd == out_fd_;
    // End of file (0) or a read error closes that pipe and marks it -1, so later polls skip it.
    if (n <= 0) {
      close(fds[i].fd);
      (is_out ? out_fd_ : err_fd_) = -1;
    } else {
      (is_out ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
    }
  }
  return out_fd_ >= 0 || err_fd_ >= 0;
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // line_start_ is the first unread byte of out_. out_ itself is never trimmed, so stdout_text
    // still holds every line.
    auto newline = out_.find('\n', line_start_);
    if (newline != std::string::npos) {
      std::string line = out_.substr(line_start_, newline - line_start_);
      line_start_ = newline + 1;
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Once standard output has ended, a last line without a newline is never returned here, but it
    // stays in stdout_text.
    if (left.count() <= 0 || out_fd_ < 0) return std::nullopt;
    pump(left);
  }
}

void ChildProcess::kill_now() {
  // Unlike the destructor, this signals only the child itself, not its process group.
  if (pid_ > 0 && !exit_) kill(pid_, SIGKILL);
}

void ChildProcess::terminate() {
  if (pid_ > 0 && !exit_) kill(pid_, SIGTERM);
}

std::optional<ChildExit> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (exit_) return exit_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    // With WNOHANG, waitpid returns 0 while the child runs. Between checks the pipes are drained
    // in slices of at most 20 ms, so a child blocked on a full pipe can still finish.
    if (done == pid_) {
      exit_ = decode_status(status);
      // Collect what is left in the pipes; helpers that inherited them may keep them open.
      const auto drain_deadline = Clock::now() + std::chrono::milliseconds(500);
      // The drain is capped at 500 ms in total, in polls of 50 ms.
      while (Clock::now() < drain_deadline && pump(std::chrono::milliseconds(50))) {
      }
      return exit_;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // On timeout exit_ stays unset, so a later wait, kill or the destructor still sees a running
    // child.
    if (left.count() <= 0) return std::nullopt;
    pump(std::min(left, std::chrono::milliseconds(20)));
  }
}

// /proc/self/exe links to the running binary; read_symlink throws filesystem_error when it cannot
// be read.
std::filesystem::path current_executable() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace ledgora::platform
