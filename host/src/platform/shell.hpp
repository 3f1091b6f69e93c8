// The web-view shell: one native window with one web view that shows the application origin,
// served from the embedded assets. Each platform implements it once (platform/<os>/).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../lib/result.hpp"
#include "desktop.hpp"

namespace ledgora::platform {

struct WindowSpec {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::string url;  // what the web view loads first
};

// A byte buffer that is not cleared when it is allocated: a large upload is written straight into
// it by the thread that reads it.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size) : data_(new std::uint8_t[size]), size_(size) {}
  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// One call from the page, as the page's channel carried it. The host checks the token and the
// document before anything else.
struct PageCall {
  std::string token;
  std::string command;
  std::string args_json;   // the named arguments, as JSON text
  std::string bytes_name;    // the argument handed over as bytes instead of JSON, if any
  std::string bytes_upload;  // the upload that carried those bytes
  std::string page_uri;  // the address of the document the view showed when the call arrived
};

// Answers a call once, on the window's thread, with the envelope text the page script reads.
using PageReply = std::function<void(std::string envelope)>;

struct ShellSpec {
  std::string app_id;
  std::string scheme;  // the application origin is scheme://host
  std::string host;
  // The language of the window whatever the session's: GTK's own dialogs and the web view's form
  // controls (dates, months) speak it. A POSIX locale name ("es_MX"); empty keeps the session's.
  std::string language;
  WindowSpec window;
  // Answers every request for a path of the application origin. Runs on a worker thread (large
  // assets take a while to decompress), so it must be safe to call from any thread.
  std::function<SchemeResponse(std::string_view path)> serve;
  // Injected at document start into the application's own top-level document: it gives the
  // page its `window.ledgoraHost` object.
  std::string page_script;
  std::string page_channel;  // the name of the page's message handler
  // Receives every call of the page, on the window's thread.
  std::function<void(PageCall, PageReply)> on_page_call;
  // Receives the body of a POST to the application origin, with the page's token, on the
  // window's thread once the body has been read; the response goes back to the page.
  std::function<SchemeResponse(std::string_view path, std::string_view token, ByteBuffer body)> receive_upload;
  // Whether an upload's token is the page's; others are refused before their body is read.
  std::function<bool(std::string_view token)> upload_token_valid;
  // Larger uploads are answered 413 with `upload_too_large` before their body is read.
  std::size_t max_upload_bytes = 0;
  std::string upload_too_large;
};

// Test seam: lets a test drive the running window on its thread. Not used by the program itself.
class PageDriver {
 public:
  virtual ~PageDriver() = default;
  // Runs the body of an async JavaScript function in the page; hands back JSON.stringify of what
  // it returns, or the error text.
  virtual void run_script(std::string body, std::function<void(Result<std::string>)> done) = 0;
  // The web view's visible content as PNG.
  virtual void save_page_snapshot(std::string png_path, std::function<void(Result<void>)> done) = 0;
  // The whole screen (the window as the display shows it) as PNG.
  virtual Result<void> save_screen(const std::string& png_path) = 0;
  virtual void request_window_size(int width, int height) = 0;
  virtual std::pair<int, int> window_size() = 0;
  virtual std::string window_title() = 0;
  virtual std::string page_uri() = 0;
  virtual void after(int milliseconds, std::function<void()> work) = 0;
  virtual void close_window() = 0;
};

class ShellProbe {
 public:
  virtual ~ShellProbe() = default;
  // Called once, when the first page load of the window has finished.
  virtual void page_loaded(PageDriver& page) = 0;
  // A stand-in for the native save dialog, or nothing to use the real one.
  virtual SaveDialog* save_dialog() { return nullptr; }
  // Another page of the application origin for the window to load first (a path such as
  // "addin/index.html"), or nothing for the application page.
  virtual std::string first_page() { return {}; }
  // Reads the time the window's thread has spent in the command bridge so far.
  virtual void watch_bridge(std::function<std::chrono::nanoseconds()> main_thread_time) { (void)main_thread_time; }
};

struct ShellRun {
  enum class End { window_closed, setup_failed };
  End end = End::window_closed;
  std::string error;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop. Once the loop is ready, on its thread and before anything else is
  // dispatched, the shell creates the window (which starts loading the page) and calls `setup`;
  // a failure there closes the window and ends the loop. Returns when the window is closed.
  virtual ShellRun run(const std::function<Result<void>()>& setup) = 0;
  // The native save dialog, modal to the window.
  virtual SaveDialog& save_dialog() = 0;
};

// Builds the shell (toolkit, web-view runtime, application origin). A failure here is the
// shell's own failure, reported with its text.
Result<std::unique_ptr<Shell>> create_shell(ShellSpec spec, ShellProbe* probe);

}  // namespace ledgora::platform
