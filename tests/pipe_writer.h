// A watch over a pipe that a reader must never wait on: once `after` has
// passed, it opens and at once closes the pipe's writing end now and then,
// until it goes. A reader waiting on the pipe's writer then reads its end
// and goes on, so a fault ends in a failed test rather than a hung one, and
// `reached` tells it. Before `after` nothing is done, so a reader's opening
// that waits on nothing is never taken for one that waits.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

class pipeWriter {
public:
    pipeWriter(const std::string& pipe, std::chrono::milliseconds after)
        : thread_([this, pipe, after] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (wake_.wait_for(lock, after, [this] { return stop_; })) return;
              while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; })) {
                  const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd < 0) continue;
                  reached = true;
                  close(fd);
              }
          }) {}
    ~pipeWriter() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    pipeWriter(const pipeWriter&) = delete;
    pipeWriter& operator=(const pipeWriter&) = delete;

    std::atomic<bool> reached{false};  // a reader waited on the pipe's writer

private:
    std::mutex mutex_;               // guards stop_
    std::condition_variable wake_;   // stop_ was set
    bool stop_ = false;              // the watch is to end
    std::thread thread_;             // the watch
};
