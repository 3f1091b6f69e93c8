/*
 * Threads share one task deque under one mutex: submit starts another thread when queued tasks
 * outnumber idle threads, below the maximum, and each thread runs its task with the lock released.
 */
#include "thread_pool.hpp"

namespace ledgora {

ThreadPool::ThreadPool(std::size_t min_threads, std::size_t max_threads) : max_threads_(max_threads) {
  std::lock_guard guard(mutex_);
  for (std::size_t i = 0; i < min_threads; ++i) start_thread();
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void ThreadPool::submit(std::function<void()> task) {
  {
    std::lock_guard guard(mutex_);
    queue_.push_back(std::move(task));
    if (idle_ < queue_.size() && threads_.size() < max_threads_) start_thread();
  }
  wake_.notify_one();
}

void ThreadPool::start_thread() { threads_.emplace_back([this] { drain(); }); }

void ThreadPool::drain() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    // A thread leaves only once stopping has emptied the queue, so tasks still queued at
    // destruction run first.
    if (queue_.empty()) return;  // stopping, nothing left
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace ledgora
