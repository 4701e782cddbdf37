#pragma once
// Runs the routines of one scene: starts them (each runs to its first wait at once), resumes those whose wait
// is over once per frame, and stops them by owner and name. Stopping a routine from inside itself is safe:
// its frame is destroyed once it has suspended.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace d2g {

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts a routine owned by `owner`. A non-empty name first stops the owner's running routine of that
    // name.
    void Start(const void* owner, std::string_view name, Routine routine);
    void Stop(const void* owner, std::string_view name);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(const void* owner, std::string_view name) const;
    int Count() const;

    // Resumes every routine whose wait is over. `frame` grows by one per frame; `time` is game time.
    void Tick(long frame, double time);

    // Where waits read the clock from; updated by Tick and by the engine before Update.
    long CurrentFrame() const { return frame_; }
    double CurrentTime() const { return time_; }
    void SetClock(long frame, double time) {
        frame_ = frame;
        time_ = time;
    }

  private:
    struct Entry {
        const void* owner = nullptr;
        std::string name;
        Routine routine;
        bool dead = false;
    };
    // Resumes the innermost routine of the entry; returns false when the entry has finished.
    bool Step(Entry& entry);
    bool Ready(const Routine::promise_type& p) const;
    void Sweep();
    bool IsExecuting(const Entry* entry) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Entry*> running_;  // entries whose coroutines are on the call stack now
    long frame_ = 0;
    double time_ = 0.0;
    bool ticking_ = false;
};

}  // namespace d2g
