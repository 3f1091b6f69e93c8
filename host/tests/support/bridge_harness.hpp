// Drives a CommandBridge from a test: the test's own thread plays the window's thread, and work
// the bridge posts there waits in a queue until the test pumps it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "lib/command_bridge.hpp"

namespace ledgora::test {

class MainQueue {
 public:
  void post(std::function<void()> work) {
    {
      std::lock_guard guard(mutex_);
      queue_.push_back(std::move(work));
    }
    ready_.notify_one();
  }
  // Runs posted work on this thread until `done()` holds or the time is up.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!ready_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return false;
      auto work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      work();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
};

class FakeDialog final : public platform::SaveDialog {
 public:
  std::optional<std::filesystem::path> answer;
  std::vector<platform::SaveDialogSpec> asked;
  std::thread::id thread;
  void ask(const platform::SaveDialogSpec& spec, std::function<void(std::optional<std::filesystem::path>)> done) override {
    asked.push_back(spec);
    thread = std::this_thread::get_id();
    done(answer);
  }
};

struct Answer {
  std::string envelope;
  std::thread::id thread;
  nlohmann::json json() const { return nlohmann::json::parse(envelope); }
};

inline platform::PageCall page_call(std::string token, std::string command, std::string args_json,
                                    std::string page_uri = "ledgora://app/index.html") {
  platform::PageCall call;
  call.token = std::move(token);
  call.command = std::move(command);
  call.args_json = std::move(args_json);
  call.page_uri = std::move(page_uri);
  return call;
}

// Makes the call from this thread and pumps the queue until the answer arrives.
inline Answer call_bridge(CommandBridge& bridge, MainQueue& main, platform::PageCall call) {
  std::optional<Answer> answer;
  bridge.handle(std::move(call), [&](std::string envelope) { answer = Answer{std::move(envelope), std::this_thread::get_id()}; });
  EXPECT_TRUE(main.pump_until([&] { return answer.has_value(); })) << "no answer";
  return answer.value_or(Answer{});
}

}  // namespace ledgora::test
