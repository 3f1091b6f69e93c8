/*
 * Checks that AccountLock has at most one holder: try_acquire fails while a guard lives, held()
 * follows the guard's lifetime, and four threads that each call acquire() fifty times never
 * overlap inside the section.
 */
#include "lib/account_lock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ledgora {
namespace {

TEST(AccountLock, HasOneHolderAtATime) {
  AccountLock lock;
  auto first = lock.try_acquire();
  ASSERT_TRUE(first);
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(lock.try_acquire());
  // Destroying the guard that try_acquire returned releases the lock, so held() turns false and
  // the next attempt succeeds.
  first.reset();
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(lock.try_acquire());
}

TEST(AccountLock, WorkersTakeTurns) {
  AccountLock lock;
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      for (int k = 0; k < 50; ++k) {
        auto guard = lock.acquire();
        int now = ++inside;
        most = std::max(most.load(), now);
        std::this_thread::yield();
        --inside;
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace ledgora
