// The states the set-up step registers and the commands use: `vault` (the open record store)
// and `lock` (the account-operation lock), and the account connection awaiting the user's
// confirmation. They exist from the end of set-up to process exit.
#pragma once

#include <memory>

#include "../oauth/confirmation.hpp"
#include "account_lock.hpp"
#include "record_store.hpp"

namespace ledgora {

class SharedStates {
 public:
  // Called once, by the set-up step on the event-loop thread, before any command is served.
  void manage(std::shared_ptr<RecordStore> vault, std::shared_ptr<AccountLock> lock) {
    vault_ = std::move(vault);
    lock_ = std::move(lock);
  }
  bool ready() const { return vault_ && lock_; }
  RecordStore& vault() const { return *vault_; }
  AccountLock& lock() const { return *lock_; }
  // The fresh connection that waits for the user to recognise its account.
  oauth::AwaitingConfirmation& awaiting() const { return *awaiting_; }

 private:
  std::shared_ptr<RecordStore> vault_;
  std::shared_ptr<AccountLock> lock_;
  std::shared_ptr<oauth::AwaitingConfirmation> awaiting_ = std::make_shared<oauth::AwaitingConfirmation>();
};

}  // namespace ledgora
