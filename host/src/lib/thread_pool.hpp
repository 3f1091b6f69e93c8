// A small pool of threads fed from one queue. The bridge keeps two: the worker pool for worker
// commands and a separate pool for blocking work (waiting on the save dialog, writing files), so
// that a long write never holds up the commands that keep the window responsive.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ledgora {

class ThreadPool {
 public:
  // Starts `min_threads` threads and grows to `max_threads` when every thread is busy.
  ThreadPool(std::size_t min_threads, std::size_t max_threads);
  ~ThreadPool();  // runs what is queued, then joins
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void start_thread();
  void drain();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::size_t max_threads_;
  bool stopping_ = false;
};

}  // namespace ledgora
