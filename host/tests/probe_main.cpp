// ledgora-probe: the desktop program with a test hook. It starts exactly like `ledgora` (same
// shell, same start-up, same embedded assets), and once the page has loaded it does what the
// options ask, prints one JSON line on standard output and closes the window.
//
//   --script FILE     run FILE as the body of an async function in the page; its result is "script"
//   --snapshot PNG    the web view's content
//   --screen PNG      the whole (virtual) screen, i.e. the window as displayed
//   --shrink          ask for a window smaller than the minimum; "shrunk" is the size obtained
//   --size WxH        resize the window before the script runs (screenshots at other sizes)
//   --save-to PATH    a stand-in save dialog answers PATH ("" = the user cancels); the dialogs
//                     asked for are reported as "dialogs"
//   --heartbeat       measure how long the window's thread was kept busy while the script ran:
//                     "stalls" (longest gap of a 1 ms timer, and the sum of gaps over 5 ms) and
//                     "bridgeMs" (time spent in the command bridge) and "mainCpuMs" (processor
//                     time the window's thread used while the script ran)
//   --accounts ORIGIN CA
//                     the account commands talk to stand-in providers under ORIGIN (the paths of
//                     the tests' stand-in provider), trusting the certificate authority in CA
//   --page PATH       load this page of the application origin first (e.g. addin/index.html)
//   --timeout SEC     give up (exit 3) if the page has not loaded by then (default 60)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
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
  std::string script, snapshot, screen, page;
  std::optional<std::string> save_to;
  bool heartbeat = false;
  bool shrink = false;
  int width = 0, height = 0;
  int timeout = 60;
};

class StandInDialog final : public ledgora::platform::SaveDialog {
 public:
  StandInDialog(std::string answer, nlohmann::json& log) : answer_(std::move(answer)), log_(log) {}
  void ask(const ledgora::platform::SaveDialogSpec& spec,
           std::function<void(std::optional<std::filesystem::path>)> done) override {
    nlohmann::json entry = {{"title", spec.title}, {"defaultName", spec.default_name}, {"filter", nullptr}};
    if (spec.filter) entry["filter"] = {spec.filter->name, spec.filter->extension};
    log_.push_back(entry);
    if (answer_.empty()) return done(std::nullopt);
    done(std::filesystem::path(answer_));
  }

 private:
  std::string answer_;
  nlohmann::json& log_;
};

class Probe final : public ledgora::platform::ShellProbe {
 public:
  explicit Probe(Options options) : options_(std::move(options)) {
    if (options_.save_to) dialog_ = std::make_unique<StandInDialog>(*options_.save_to, dialogs_);
  }

  ledgora::platform::SaveDialog* save_dialog() override { return dialog_.get(); }
  std::string first_page() override { return options_.page; }
  void watch_bridge(std::function<std::chrono::nanoseconds()> meter) override { bridge_time_ = std::move(meter); }

  void page_loaded(ledgora::platform::PageDriver& page) override {
    page_ = &page;
    report_["uri"] = page.page_uri();
    report_["title"] = page.window_title();
    auto [w, h] = page.window_size();
    report_["size"] = {w, h};
    if (options_.width <= 0) return run_script();
    page.request_window_size(options_.width, options_.height);
    page.after(700, [this] {
      auto [resized_w, resized_h] = page_->window_size();
      report_["resized"] = {resized_w, resized_h};
      run_script();
    });
  }

 private:
  static double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  }

  // A 1 ms timer on the window's thread: any gap beyond it is time something else held the thread.
  void beat() {
    auto now = std::chrono::steady_clock::now();
    double gap = std::chrono::duration<double, std::milli>(now - last_beat_).count();
    last_beat_ = now;
    longest_gap_ = std::max(longest_gap_, gap);
    if (gap > 5) stalled_ += gap;
    if (beating_) page_->after(1, [this] { beat(); });
  }

  void run_script() {
    if (options_.script.empty()) return take_snapshot();
    std::ifstream in(options_.script);
    std::string body((std::istreambuf_iterator<char>(in)), {});
    std::chrono::nanoseconds bridge_before{0};
    const double cpu_before = thread_cpu_ms();
    if (options_.heartbeat) {
      beating_ = true;
      last_beat_ = std::chrono::steady_clock::now();
      if (bridge_time_) bridge_before = bridge_time_();
      beat();
    }
    page_->run_script(body, [this, bridge_before, cpu_before](ledgora::Result<std::string> result) {
      if (options_.heartbeat) {
        beating_ = false;
        report_["mainCpuMs"] = thread_cpu_ms() - cpu_before;
        report_["stalls"] = {{"longestMs", longest_gap_}, {"over5msTotalMs", stalled_}};
        if (bridge_time_) report_["bridgeMs"] = std::chrono::duration<double, std::milli>(bridge_time_() - bridge_before).count();
      }
      if (options_.save_to) report_["dialogs"] = dialogs_;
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
  nlohmann::json dialogs_ = nlohmann::json::array();
  std::unique_ptr<StandInDialog> dialog_;
  std::function<std::chrono::nanoseconds()> bridge_time_;
  bool beating_ = false;
  std::chrono::steady_clock::time_point last_beat_;
  double longest_gap_ = 0, stalled_ = 0;
  ledgora::platform::PageDriver* page_ = nullptr;
  nlohmann::json report_ = nlohmann::json::object();
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  ledgora::oauth::ServiceDirectory accounts = ledgora::oauth::real_services();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--script") options.script = next();
    else if (a == "--snapshot") options.snapshot = next();
    else if (a == "--screen") options.screen = next();
    else if (a == "--shrink") options.shrink = true;
    else if (a == "--save-to") options.save_to = next();
    else if (a == "--heartbeat") options.heartbeat = true;
    else if (a == "--page") options.page = next();
    else if (a == "--size") {
      auto size = next();
      auto x = size.find('x');
      if (x == std::string::npos) return std::cerr << "ledgora-probe: --size takes WxH\n", 2;
      options.width = std::stoi(size.substr(0, x));
      options.height = std::stoi(size.substr(x + 1));
    }
    else if (a == "--timeout") options.timeout = std::stoi(next());
    else if (a == "--accounts") {
      const std::string origin = next();
      accounts = {origin + "/openai", origin + "/openai-api", origin + "/google", origin + "/google-token",
                  origin + "/googleapis", origin + "/sheets", next()};
    }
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
  return ledgora::run_desktop(&probe, std::cerr, accounts);
}
