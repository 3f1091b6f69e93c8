/*
 * Implements the single permit as a mutex-guarded flag. acquire waits on the condition variable
 * until the flag clears, and try_acquire returns empty instead of waiting. Dropping a Guard clears
 * the flag and wakes one waiter.
 */
#include "account_lock.hpp"

namespace ledgora {

AccountLock::Guard AccountLock::acquire() {
  std::unique_lock guard(mutex_);
  freed_.wait(guard, [this] { return !held_; });
  held_ = true;
  return Guard(this);
}

std::optional<AccountLock::Guard> AccountLock::try_acquire() {
  std::lock_guard guard(mutex_);
  if (held_) return std::nullopt;
  held_ = true;
  return Guard(this);
}

bool AccountLock::held() const {
  std::lock_guard guard(mutex_);
  return held_;
}

void AccountLock::release() {
  {
    std::lock_guard guard(mutex_);
    held_ = false;
  }
  freed_.notify_one();
}

}  // namespace ledgora
