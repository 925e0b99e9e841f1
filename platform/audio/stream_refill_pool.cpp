#include "platform/audio/stream_refill_pool.h"

#include <utility>

namespace platform {

void StreamRefillPool::Run::Wait() {
  if (!started_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !running_; });
  started_ = false;
}

StreamRefillPool::StreamRefillPool() { threads_.reserve(kThreads); }

StreamRefillPool::~StreamRefillPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

bool StreamRefillPool::Start(Run& run, std::function<void()> body) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_ == 0) {
      if (threads_.size() >= kThreads) return false;
      pthread_attr_t attributes;
      if (pthread_attr_init(&attributes) != 0) return false;
      pthread_attr_setstacksize(&attributes, kStackBytes);
      pthread_t thread;
      const int made = pthread_create(&thread, &attributes, &StreamRefillPool::ThreadMain, this);
      pthread_attr_destroy(&attributes);
      if (made != 0) return false;  // the system has no thread to give: the play does not start
      threads_.push_back(thread);   // reserved: does not allocate
      ++idle_;
    }
    jobs_.push_back({&run, std::move(body)});
    --idle_;
    {
      std::lock_guard<std::mutex> runLock(run.mutex_);
      run.running_ = true;
    }
    run.started_ = true;
  }
  wake_.notify_one();
  return true;
}

size_t StreamRefillPool::Threads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.size();
}

void* StreamRefillPool::ThreadMain(void* pool) {
  static_cast<StreamRefillPool*>(pool)->Work();
  return nullptr;
}

void StreamRefillPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job.body();
    } catch (...) {
      // A refill the system failed (an allocation refused) ends; the pool's thread goes on.
    }
    job.body = nullptr;
    // Idle before its run is told done, so that a stream stopped and another played at once find
    // the thread free.
    lock.lock();
    ++idle_;
    {
      // Told under the run's lock: its waiter may free it as soon as the lock is let go.
      std::lock_guard<std::mutex> runLock(job.run->mutex_);
      job.run->running_ = false;
      job.run->done_.notify_all();
    }
  }
}

}  // namespace platform
