// The command bridge: carries the page's calls to the command table and the answers back.
//
// Every call is checked before it is dispatched: the per-start token the page script holds
// (compared in constant time), then the document, which must be the application's own. Then the
// command is looked up, its arguments are checked against its declared names and types, and it
// runs on its thread: event-loop commands right here on the window's thread, worker commands on
// the worker pool (their blocking work on a separate pool). Answers always reach the page on the
// window's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>

#include "../platform/shell.hpp"
#include "command_context.hpp"
#include "command_table.hpp"
#include "thread_pool.hpp"

namespace ledgora {

namespace messages {
inline constexpr std::string_view kCallWithoutToken = "Llamada rechazada: la página no presentó la clave de esta sesión.";
inline constexpr std::string_view kCallFromOtherDocument = "Llamada rechazada: la página no es la de Ledgora.";
}  // namespace messages

// Constant-time comparison of a presented token with the expected one.
bool same_token(std::string_view given, std::string_view expected);

class CommandBridge {
 public:
  CommandBridge(CommandTable table, SharedStates& states, HostServices services, std::string token, std::string origin);
  ~CommandBridge();  // waits for running worker and blocking tasks
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  // On the window's thread.
  void handle(platform::PageCall call, platform::PageReply reply);
  // A byte array the page posted before the call that uses it; answers the upload's name. On the
  // window's thread.
  platform::SchemeResponse receive_upload(std::string_view path, std::string_view token, platform::ByteBuffer body);
  // Checked before an upload's body is read, so that no one else can make the host hold a file.
  bool upload_token_valid(std::string_view token) const { return same_token(token, token_); }

  // The save dialog comes from the shell, which is built after the bridge.
  void set_save_dialog(platform::SaveDialog* dialog) { context_->services().save_dialog = dialog; }

  // Time the window's thread spent in the bridge: receiving, checking, running event-loop
  // commands and delivering answers.
  std::chrono::nanoseconds main_thread_time() const { return std::chrono::nanoseconds(main_thread_ns_.load()); }

 private:
  Result<CommandArgs> read_args(const Command& command, platform::PageCall& call);

  CommandTable table_;
  std::string token_;
  std::string origin_;
  std::unique_ptr<ThreadPool> blocking_;
  std::unique_ptr<CommandContext> context_;
  std::unique_ptr<ThreadPool> workers_;
  std::atomic<long long> main_thread_ns_{0};
  std::mutex uploads_mutex_;
  std::deque<std::pair<std::string, platform::ByteBuffer>> uploads_;  // oldest first
};

// Where the page posts byte arrays.
inline constexpr std::string_view kUploadPath = "/__ledgora/upload";
inline constexpr std::string_view kUploadTokenHeader = "X-Ledgora-Token";

// A fresh per-start token: 32 random bytes in hexadecimal.
Result<std::string> new_page_token();

// The page's reply envelope: {"ok": value} or {"err": "text"}.
std::string reply_envelope(const Result<Json>& result);

// Whether `uri` is a document of the application origin.
bool is_application_document(std::string_view uri, std::string_view origin);

// The script injected into the application's page: `window.ledgoraHost`, holding the token.
// Uploads go to the absolute address under `origin`, whatever base address the document sets.
std::string page_bridge_script(std::string_view token, std::string_view handler_name, std::string_view origin);

}  // namespace ledgora
