#pragma once
// Turns picture files into SDL surfaces: SVG rasterised at a pixel size, PNG as it is. A few worker threads
// decode the pictures of the next scene while the loading screen shows; they only read files and fill
// surfaces of their own, and the renderer makes the textures on the main thread. Each picture is decoded
// once: asking for one that is still queued decodes it on the spot, asking for one a worker is busy with
// waits for it.
#include <compare>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "platform/sdl/TextLayer.h"

namespace d2g {

// A picture file at the size it is rasterised for; 0 × 0 for a picture of one size only (PNG, or SVG at its
// own size).
struct PictureKey {
    std::string file;
    int width = 0;
    int height = 0;
    friend auto operator<=>(const PictureKey&, const PictureKey&) = default;
};
// SVG at the target size rounded to whole pixels, anything else at its own.
PictureKey MakePictureKey(const std::string& filePath, Vec2 targetSize);

struct DecodedPicture {
    SurfacePtr surface;  // nullptr when the file could not be read
    std::string error;
};

class PictureDecoder {
  public:
    // Workers start with the first queued picture.
    explicit PictureDecoder(int workers);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes a picture on a worker, unless it is queued or decoded and not yet taken.
    void Queue(PictureKey key);
    // The picture: taken from the workers (waiting for it if one is decoding it), else decoded here.
    DecodedPicture Take(const PictureKey& key);
    // Every picture the workers have finished, handed over.
    std::vector<std::pair<PictureKey, DecodedPicture>> TakeFinished();
    // Pictures queued or being decoded.
    int Pending() const;
    // Blocks until at most `pending` pictures are queued or being decoded, decoding queued ones meanwhile.
    void AwaitPending(int pending);
    // Pictures decoded so far, here or on the workers.
    int DecodeCount() const;

  private:
    enum class State { Queued, Decoding, Done };
    struct Job {
        State state = State::Queued;
        DecodedPicture result;
    };
    void Work();
    // Decodes the next queued picture; called and returns with the lock held.
    void DecodeNext(std::unique_lock<std::mutex>& lock);
    int PendingLocked() const;
    DecodedPicture Decode(const PictureKey& key);

    int workerCount_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;    // workers wait here for jobs (or the end)
    std::condition_variable finished_;  // Take waits here for a worker's job
    std::deque<PictureKey> queue_;
    std::map<PictureKey, Job> jobs_;
    int decoded_ = 0;
    bool stopping_ = false;
};

}  // namespace d2g
