/*
 * Polls the descriptor on a background thread, cuts its bytes into lines and queues them under
 * mutex_; Take empties that queue, and ended_ is set after the last partial line is queued.
 */
#include "app/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace d2g {

// thread_ is the last member declared, so the mutex, queue and flags exist before ReadLoop touches
// them.
LineReader::LineReader(int fd) : fd_(fd), thread_([this] { ReadLoop(); }) {}

LineReader::~LineReader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> LineReader::Take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(std::make_move_iterator(lines_.begin()),
                                 std::make_move_iterator(lines_.end()));
    lines_.clear();
    return out;
}

bool LineReader::Ended() {
    std::lock_guard lock(mutex_);
    return ended_ && lines_.empty();
}

void LineReader::ReadLoop() {
    // Kept across reads: "ab\r" and "\n" arriving in two reads still give the line "ab".
    std::string partial;
    char buffer[4096];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The timeout lets a silent input still reach the stop_ test.
        int ready = poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        ssize_t n = ready < 0 ? -1 : read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                if (!partial.empty() && partial.back() == '\r') partial.pop_back();
                lines_.push_back(std::move(partial));
                partial.clear();
            } else {
                partial += buffer[i];
            }
        }
    }
    std::lock_guard lock(mutex_);
    if (!partial.empty()) lines_.push_back(std::move(partial));  // a last line without its line end
    ended_ = true;
}

}  // namespace d2g
