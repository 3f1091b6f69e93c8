// The `lock` state: a single-holder lock that guards nothing but itself. Account operations
// (connect, disconnect, ask, export to Google) hold it for their whole run so that they happen
// one at a time; they run on worker threads, so waiting for it never blocks the window.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace ledgora {

class AccountLock {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_) owner_->release();
    }

   private:
    friend class AccountLock;
    explicit Guard(AccountLock* owner) : owner_(owner) {}
    AccountLock* owner_;
  };

  // Waits for the one permit; call it from a worker, never from the event-loop thread.
  Guard acquire();
  std::optional<Guard> try_acquire();
  bool held() const;

 private:
  void release();
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  bool held_ = false;
};

}  // namespace ledgora
