#pragma once
// The threads that refill streamed sounds while they play: one for each playing stream, from a pool of
// at most kThreads kept between plays, so that a play starts no thread of its own and a script playing
// streams under ever new names cannot multiply threads. A stream's refill runs on a thread of the pool
// from its play to its end (its stop, or the end of a play once); while every thread is taken, a play
// does not start, as a play the sound device refuses, and the caller goes on.
#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class StreamRefillPool {
 public:
  // Far above the streams real scripts play at once (music and a few long effects). Each thread that
  // decodes also gets an allocator arena of its own, which reserves 64 MiB of address space: so few
  // that under the program's address-space limit they stay small beside the program.
  static constexpr size_t kThreads = 16;
  // A refill decodes through library calls of modest depth, and as a Vorbis stream begins its decoder
  // builds the stream's decoding tables on the stack (384 KiB at most, see ogg_headers.h); the
  // sanitizers' frames are the largest.
  static constexpr size_t kStackBytes = size_t{1} << 20;

  // One stream's turn on a thread of the pool: started by Start, ended when its body returns.
  class Run {
   public:
    Run() = default;
    ~Run() { Wait(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // Started and not yet waited for (its body may have returned by itself). The starting thread's.
    bool Started() const { return started_; }
    // Until the body has returned; the run is then no longer started.
    void Wait();

   private:
    friend class StreamRefillPool;
    std::mutex mutex_;
    std::condition_variable done_;
    bool running_ = false;
    bool started_ = false;
  };

  StreamRefillPool();
  // Every run must have been waited for.
  ~StreamRefillPool();
  StreamRefillPool(const StreamRefillPool&) = delete;
  StreamRefillPool& operator=(const StreamRefillPool&) = delete;

  // Runs `body` for `run` (not started) on an idle thread, made when there is none and fewer than
  // kThreads exist. False, and nothing runs, when all are busy or the system refuses a thread.
  bool Start(Run& run, std::function<void()> body);
  // Threads made so far.
  size_t Threads() const;

 private:
  struct Job {
    Run* run;
    std::function<void()> body;
  };
  static void* ThreadMain(void* pool);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<pthread_t> threads_;
  size_t idle_ = 0;  // threads waiting for a job, less the jobs handed to them already
  bool stopping_ = false;
};

}  // namespace platform
