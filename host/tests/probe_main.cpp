// ledgora-probe: the desktop program with a test hook. It starts exactly like `ledgora` (same
// shell, same start-up, same embedded assets), and once the page has loaded it does what the
// options ask, prints one JSON line on standard output and closes the window.
//
//   --script FILE     run FILE as the body of an async function in the page; its result is "script"
//   --snapshot PNG    the web view's content
//   --screen PNG      the whole (virtual) screen, i.e. the window as displayed
//   --shrink          ask for a window smaller than the minimum; "shrunk" is the size obtained
//   --timeout SEC     give up (exit 3) if the page has not loaded by then (default 60)
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "lib/startup.hpp"
#include "platform/shell.hpp"

namespace {

struct Options {
  std::string script, snapshot, screen;
  bool shrink = false;
  int timeout = 60;
};

class Probe final : public ledgora::platform::ShellProbe {
 public:
  explicit Probe(Options options) : options_(std::move(options)) {}

  void page_loaded(ledgora::platform::PageDriver& page) override {
    page_ = &page;
    report_["uri"] = page.page_uri();
    report_["title"] = page.window_title();
    auto [w, h] = page.window_size();
    report_["size"] = {w, h};
    run_script();
  }

 private:
  void run_script() {
    if (options_.script.empty()) return take_snapshot();
    std::ifstream in(options_.script);
    std::string body((std::istreambuf_iterator<char>(in)), {});
    page_->run_script(body, [this](ledgora::Result<std::string> result) {
      if (result.ok())
        report_["script"] = nlohmann::json::parse(*result, nullptr, false);
      else
        report_["scriptError"] = result.error();
      take_snapshot();
    });
  }

  void take_snapshot() {
    if (options_.snapshot.empty()) return take_screen();
    page_->save_page_snapshot(options_.snapshot, [this](ledgora::Result<void> saved) {
      report_["snapshot"] = saved.ok() ? "ok" : saved.error();
      take_screen();
    });
  }

  void take_screen() {
    if (options_.screen.empty()) return shrink();
    page_->after(1500, [this] {
      auto saved = page_->save_screen(options_.screen);
      report_["screen"] = saved.ok() ? "ok" : saved.error();
      shrink();
    });
  }

  void shrink() {
    if (!options_.shrink) return finish();
    page_->request_window_size(640, 480);
    page_->after(700, [this] {
      auto [w, h] = page_->window_size();
      report_["shrunk"] = {w, h};
      finish();
    });
  }

  void finish() {
    std::cout << report_.dump() << std::endl;
    page_->close_window();
  }

  Options options_;
  ledgora::platform::PageDriver* page_ = nullptr;
  nlohmann::json report_ = nlohmann::json::object();
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--script") options.script = next();
    else if (a == "--snapshot") options.snapshot = next();
    else if (a == "--screen") options.screen = next();
    else if (a == "--shrink") options.shrink = true;
    else if (a == "--timeout") options.timeout = std::stoi(next());
    else {
      std::cerr << "ledgora-probe: unknown option " << a << "\n";
      return 2;
    }
  }
  std::thread([seconds = options.timeout] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::cerr << "ledgora-probe: the page did not finish within " << seconds << " s\n";
    _exit(3);
  }).detach();

  Probe probe(options);
  return ledgora::run_desktop(&probe, std::cerr);
}
