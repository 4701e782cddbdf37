#pragma once
// Reads text lines from a file descriptor (standard input) on a thread of its own, so that a window keeps
// drawing while nobody types. The thread only reads and queues bytes; the main thread takes whole lines and
// does everything else.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace d2g {

class LineReader {
  public:
    // Starts reading at once.
    explicit LineReader(int fd = 0);
    // Stops the thread (it looks every tenth of a second) and waits for it.
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The complete lines read since the last call, oldest first, without their line ends.
    std::vector<std::string> Take();
    // The input has ended (or failed) and every line was taken.
    bool Ended();

  private:
    void ReadLoop();

    int fd_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace d2g
