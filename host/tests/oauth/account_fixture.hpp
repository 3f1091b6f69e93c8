// What the account-command tests share: a real encrypted store, the account lock, a stand-in
// provider with its identity published and the stand-in browser installed, and the services the
// commands are given, with a test's clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "oauth/chatgpt.hpp"
#include "platform/desktop.hpp"
#include "stand_in_provider.hpp"
#include "support/fake_key_store.hpp"

namespace ledgora::test {

class AccountTest : public testing::Test {
 protected:
  AccountTest() {
    auto opened = RecordStore::open(dir_.path(), keys_);
    EXPECT_TRUE(opened.ok());
    store_ = std::move(*opened);
    provider_.publish_identity();
    install_stand_in_browser(provider_.ca_file());
  }

  // A stream stalls for `idle` before it counts as broken.
  oauth::AccountServices services(std::chrono::seconds idle = std::chrono::seconds(2)) {
    return {{provider_.endpoints(), platform::open_with_default_handler, [this] { return now_; },
             {std::chrono::seconds(60), std::chrono::seconds(5)}},
            {idle, std::chrono::seconds(30)}};
  }
  nlohmann::json requests_to(const std::string& path) const { return provider_.requests_to(path); }

  TempDir dir_;
  FakeKeyStore keys_;
  std::unique_ptr<RecordStore> store_;
  AccountLock lock_;
  StandInProvider provider_;
  std::int64_t now_ = oauth::system_unix_time();
};

}  // namespace ledgora::test
