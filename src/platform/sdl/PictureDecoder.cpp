/*
 * Decodes picture files into surfaces, on worker threads or on the thread that asks. Queue enters
 * a job in jobs_ and its key in queue_; a worker, or a caller inside AwaitPending, takes it from
 * Queued through Decoding to Done, and Take or TakeFinished removes it. One mutex guards the jobs,
 * the queue, the count and the stop flag, and it is released while a file is being decoded so that
 * other threads can go on.
 */
#include "platform/sdl/PictureDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "platform/sdl/SvgBands.h"

namespace d2g {
namespace {

bool EndsWithSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// Safe on any thread: everything it touches is its own, and SDL keeps the error text per thread.
DecodedPicture DecodeFile(const PictureKey& key) {
    DecodedPicture decoded;
    SDL_RWops* file = SDL_RWFromFile(key.file.c_str(), "rb");
    if (!file) {
        decoded.error = SDL_GetError();
        return decoded;
    }
    if (EndsWithSvg(key.file)) {
        // Vector art is rasterised at the size it will be drawn at, keeping its aspect ratio; a large picture
        // in bands side by side.
        std::size_t size = 0;
        // The 1 makes SDL close the file even when reading fails, so only the text is left to
        // free.
        std::unique_ptr<char, decltype(&SDL_free)> text(static_cast<char*>(SDL_LoadFile_RW(file, &size, 1)),
                                                        SDL_free);
        if (!text) {
            decoded.error = SDL_GetError();
            return decoded;
        }
        // When the bands give no surface, SDL_image rasterises the whole picture from the same
        // text, which has to outlive the memory stream reading it.
        decoded.surface = RasteriseSvgInBands({text.get(), size}, key.width, key.height);
        SDL_RWops* memory =
            decoded.surface ? nullptr : SDL_RWFromConstMem(text.get(), static_cast<int>(size));
        if (memory) {
            decoded.surface.reset(key.width > 0 || key.height > 0
                                      ? IMG_LoadSizedSVG_RW(memory, key.width, key.height)
                                      : IMG_LoadSVG_RW(memory));
            SDL_RWclose(memory);
        }
    } else {
        decoded.surface.reset(IMG_Load_RW(file, 1));
    }
    if (!decoded.surface) decoded.error = IMG_GetError();
    return decoded;
}

}  // namespace

PictureKey MakePictureKey(const std::string& filePath, Vec2 targetSize) {
    // Only SVG depends on the target size; any other file gets one key, so asking for it at two
    // sizes still finds the same job.
    if (!EndsWithSvg(filePath)) return {filePath, 0, 0};
    // A target of 100.6 × 49.4 becomes 101 × 49, and a negative side becomes 0.
    return {filePath, std::max(0, static_cast<int>(std::lround(targetSize.x))),
            std::max(0, static_cast<int>(std::lround(targetSize.y)))};
}

PictureDecoder::PictureDecoder(int workers) : workerCount_(std::max(1, workers)) {}

PictureDecoder::~PictureDecoder() {
    {
        // The flag changes under the lock, so a worker about to sleep cannot miss it. Jobs not
        // started are dropped, but a decode under way runs to its end before its thread can be
        // joined.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void PictureDecoder::Queue(PictureKey key) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.contains(key)) return;
        jobs_.emplace(key, Job{});
        queue_.push_back(std::move(key));
        // Checked under the lock, so two callers cannot both start the workers. The new threads
        // block on the mutex until Queue lets it go.
        if (workers_.empty()) {
            for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { Work(); });
        }
    }
    queued_.notify_one();
}

DecodedPicture PictureDecoder::Take(const PictureKey& key) {
    std::unique_lock lock(mutex_);
    auto job = jobs_.find(key);
    if (job != jobs_.end() && job->second.state == State::Queued) {
        // Nobody has started it: quicker done here than waiting behind the others.
        std::erase(queue_, key);
        // Key and entry go together: a key left in queue_ without its job would make jobs_.at
        // throw in DecodeNext.
        jobs_.erase(job);
        job = jobs_.end();
    }
    if (job == jobs_.end()) {
        // Decode locks the mutex itself to count, and a std::mutex cannot be locked twice by one
        // thread.
        lock.unlock();
        return Decode(key);
    }
    // Only a job being decoded or already done gets here; a done one passes without waiting.
    finished_.wait(lock, [&] { return job->second.state == State::Done; });
    DecodedPicture result = std::move(job->second.result);
    jobs_.erase(job);
    return result;
}

std::vector<std::pair<PictureKey, DecodedPicture>> PictureDecoder::TakeFinished() {
    std::vector<std::pair<PictureKey, DecodedPicture>> finished;
    std::lock_guard lock(mutex_);
    for (auto job = jobs_.begin(); job != jobs_.end();) {
        if (job->second.state != State::Done) {
            ++job;
            continue;
        }
        finished.emplace_back(job->first, std::move(job->second.result));
        job = jobs_.erase(job);
    }
    return finished;
}

int PictureDecoder::Pending() const {
    std::lock_guard lock(mutex_);
    return PendingLocked();
}

// The caller must hold mutex_.
int PictureDecoder::PendingLocked() const {
    return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(),
                                          [](const auto& job) { return job.second.state != State::Done; }));
}

void PictureDecoder::AwaitPending(int pending) {
    std::unique_lock lock(mutex_);
    // Counted afresh after each step, since workers finish jobs meanwhile. With an empty queue and
    // too many pending, the rest are in other threads' hands, so all that is left is to sleep
    // until one finishes.
    while (PendingLocked() > pending) {
        if (!queue_.empty()) {
            DecodeNext(lock);
        } else {
            finished_.wait(lock);
        }
    }
}

int PictureDecoder::DecodeCount() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

void PictureDecoder::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The condition is tested again on waking, because Take or AwaitPending may have emptied
        // the queue first.
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        DecodeNext(lock);
    }
}

// The queue must not be empty.
void PictureDecoder::DecodeNext(std::unique_lock<std::mutex>& lock) {
    PictureKey key = std::move(queue_.front());
    queue_.pop_front();
    // The entry stays where it is until taken: std::map keeps it in place while others come and go.
    Job& job = jobs_.at(key);
    // Marked before the lock is released, so that Take waits for this decode instead of starting a
    // second one.
    job.state = State::Decoding;
    lock.unlock();
    DecodedPicture result = Decode(key);
    lock.lock();
    job.result = std::move(result);
    job.state = State::Done;
    // Wakes all, as several threads may wait here for different jobs or counts.
    finished_.notify_all();
}

// Call it without the lock. Failed decodes are counted too.
DecodedPicture PictureDecoder::Decode(const PictureKey& key) {
    DecodedPicture decoded = DecodeFile(key);
    std::lock_guard lock(mutex_);
    ++decoded_;
    return decoded;
}

}  // namespace d2g
