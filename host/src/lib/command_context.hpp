// What a command may use besides its arguments: the shared states, the window's thread, the pool
// for blocking work and the operating system's facilities (save dialog, files, default handlers).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../oauth/services.hpp"
#include "../platform/desktop.hpp"
#include "result.hpp"
#include "shared_states.hpp"
#include "thread_pool.hpp"

namespace ledgora {

struct HostServices {
  // Runs work on the window's thread (from any thread).
  std::function<void(std::function<void()>)> post_to_main;
  platform::SaveDialog* save_dialog = nullptr;  // shown on the window's thread only
  platform::ExportFiles* files = nullptr;
  std::function<Result<void>(const std::string& uri)> open_uri;
  // The account services the account commands talk to: the real providers in the program.
  oauth::ServiceDirectory accounts = oauth::real_services();
};

class CommandContext {
 public:
  CommandContext(SharedStates& states, HostServices services, ThreadPool& blocking)
      : states_(states), services_(std::move(services)), blocking_(blocking) {}

  SharedStates& states() { return states_; }
  HostServices& services() { return services_; }
  void blocking(std::function<void()> work) { blocking_.submit(std::move(work)); }

  // Shows the save dialog on the window's thread and waits for the answer; call it from the
  // blocking pool only. No answer (cancelled, or the window closed meanwhile) is nothing.
  std::optional<std::filesystem::path> ask_save_path(const platform::SaveDialogSpec& spec);

  // Set when the window has closed: waits end as if the user had cancelled.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  SharedStates& states_;
  HostServices services_;
  ThreadPool& blocking_;
  std::atomic<bool> closed_{false};
};

}  // namespace ledgora
