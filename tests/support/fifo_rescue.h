#pragma once
// Opens a FIFO's writing end after a while, so that a reader stuck in open() comes free and the
// test reports the hang as a failure instead of hanging itself.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vektest {

class FifoRescue {
 public:
  explicit FifoRescue(std::string path)
      : m_Thread([this, path] {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
          while (!m_Done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          while (!m_Done) {
            // Both ends, so that a writer stuck in open() comes free as well.
            for (int mode : {O_WRONLY, O_RDONLY}) {
              const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
              if (fd < 0) continue;
              // The writing end opens only while someone has the FIFO open for reading: a reader
              // that waits, or one that only looks (opens without waiting, sees a FIFO and
              // closes it), caught in that moment on a loaded machine. Holding the writing end
              // frees a reader stuck in open() into a read that still waits, there at every look
              // for the next second; one that only looked is gone.
              if (mode == O_WRONLY) {
                bool stays = true;
                for (int look = 0; look < 10 && stays; ++look) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  const int again = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  stays = again >= 0;
                  if (stays) ::close(again);
                }
                if (stays) m_Rescued = true;
              }
              ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~FifoRescue() {
    m_Done = true;
    m_Thread.join();
  }
  // Whether a reader was found waiting on the FIFO (after the first 3 s).
  bool Rescued() const { return m_Rescued; }
  FifoRescue(const FifoRescue&) = delete;
  FifoRescue& operator=(const FifoRescue&) = delete;

 private:
  std::atomic<bool> m_Done{false};
  std::atomic<bool> m_Rescued{false};
  std::thread m_Thread;
};

}  // namespace vektest
