// Starting and stopping child processes, for the tests and benchmarks that must crash a writer,
// hold a database lock from another process, or run the desktop program itself.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../lib/result.hpp"

namespace ledgora::platform {

struct ChildSpec {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no "/"
  std::vector<std::pair<std::string, std::string>> set_env;
  std::vector<std::string> unset_env;
};

struct ChildExit {
  bool exited = false;  // normal exit with `code`; otherwise ended by `signal`
  int code = 0;
  int signal = 0;
};

class ChildProcess {
 public:
  static Result<ChildProcess> start(const ChildSpec& spec);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();  // a child still running is killed and reaped

  // The next line of standard output, without its newline; nothing on timeout or end of output.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);
  void kill_now();    // SIGKILL
  void terminate();   // SIGTERM
  // Waits for the end, collecting the rest of both outputs; nothing if it runs past `timeout`.
  std::optional<ChildExit> wait(std::chrono::milliseconds timeout);
  const std::string& stdout_text() const { return out_; }
  const std::string& stderr_text() const { return err_; }
  int pid() const { return pid_; }

 private:
  ChildProcess(int pid, int out_fd, int err_fd) : pid_(pid), out_fd_(out_fd), err_fd_(err_fd) {}
  // Reads what is available within `timeout`; false when both outputs have ended.
  bool pump(std::chrono::milliseconds timeout);

  int pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
  std::size_t line_start_ = 0;
  std::optional<ChildExit> exit_;
};

std::filesystem::path current_executable();

}  // namespace ledgora::platform
