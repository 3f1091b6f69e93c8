// The web-view shell: one native window with one web view that shows the application origin,
// served from the embedded assets. Each platform implements it once (platform/<os>/).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../lib/result.hpp"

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

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct ShellSpec {
  std::string app_id;
  std::string scheme;  // the application origin is scheme://host
  std::string host;
  WindowSpec window;
  // Answers every request for a path of the application origin. Runs on a worker thread (large
  // assets take a while to decompress), so it must be safe to call from any thread.
  std::function<SchemeResponse(std::string_view path)> serve;
  // The command bridge attaches here once it exists: it will install the page's call channel
  // and run the commands against the shared states.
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
};

// Builds the shell (toolkit, web-view runtime, application origin). A failure here is the
// shell's own failure, reported with its text.
Result<std::unique_ptr<Shell>> create_shell(ShellSpec spec, ShellProbe* probe);

}  // namespace ledgora::platform
