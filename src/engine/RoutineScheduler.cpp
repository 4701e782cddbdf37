/*
 * Runs coroutines cooperatively on the game's frame clock. An awaited wait is noted in the
 * routine's promise; Tick moves the clock, asks Ready about each live entry's innermost coroutine
 * and resumes it through Step. Stopping only marks an entry dead and releases its frame when that
 * frame is not on the call stack. The entry itself leaves entries_ in Sweep, which waits until no
 * tick or routine is in progress, so indices and pointers in use stay valid.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/Log.h"

namespace d2g {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    // Remembering the frame keeps the Tick of that same frame from resuming the routine, for
    // instance when it was started during Update.
    waitFrame = scheduler ? scheduler->CurrentFrame() : 0;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Seconds;
    waitFrame = scheduler ? scheduler->CurrentFrame() : 0;
    resumeAt = (scheduler ? scheduler->CurrentTime() : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    waitFrame = scheduler ? scheduler->CurrentFrame() : 0;
    until = std::move(w.condition);
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

void RoutineScheduler::Start(const void* owner, std::string_view name, Routine routine) {
    if (!routine.Valid()) return;
    if (!name.empty()) Stop(owner, name);
    auto entry = std::make_unique<Entry>();
    entry->owner = owner;
    entry->name = std::string(name);
    entry->routine = std::move(routine);
    entry->routine.handle_.promise().scheduler = this;
    // Entries live on the heap, so this pointer survives entries_ growing when the first step
    // starts more routines.
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    if (!Step(*raw)) raw->dead = true;
    if (raw->dead && !IsExecuting(raw)) raw->routine = Routine();
    if (!ticking_ && running_.empty()) Sweep();
}

// Matches every live entry with this owner and name; an empty name matches the owner's unnamed
// routines.
void RoutineScheduler::Stop(const void* owner, std::string_view name) {
    for (auto& e : entries_) {
        if (e->dead || e->owner != owner || e->name != name) continue;
        e->dead = true;
        // Destroying a coroutine that is executing is undefined behaviour, so its release is left
        // to the Start or Tick that is stepping it.
        if (!IsExecuting(e.get())) e->routine = Routine();
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    for (auto& e : entries_) {
        if (e->dead || e->owner != owner) continue;
        e->dead = true;
        if (!IsExecuting(e.get())) e->routine = Routine();
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& e : entries_) {
        e->dead = true;
        if (!IsExecuting(e.get())) e->routine = Routine();
    }
    if (!ticking_ && running_.empty()) Sweep();
}

bool RoutineScheduler::IsExecuting(const Entry* entry) const {
    return std::find(running_.begin(), running_.end(), entry) != running_.end();
}

bool RoutineScheduler::IsRunning(const void* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->dead && e->owner == owner && e->name == name; });
}

int RoutineScheduler::Count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

// Every real wait lasts at least until the next frame. WaitSeconds of 0.5 set at frame 10, time
// 2.0, is over from frame 11 on, once time reaches 2.5. An empty condition counts as met.
bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Frame:
            return frame_ > p.waitFrame;
        case Routine::WaitKind::Seconds:
            return frame_ > p.waitFrame && time_ >= p.resumeAt;
        case Routine::WaitKind::Until:
            return frame_ > p.waitFrame && (!p.until || p.until());
        case Routine::WaitKind::Child:
            return false;
    }
    return false;
}

bool RoutineScheduler::Step(Entry& entry) {
    Routine::Handle top = entry.routine.handle_;
    if (!top || top.done()) return false;
    Routine::Handle inner = top;
    while (inner.promise().child) inner = inner.promise().child;
    // A wait's condition may stop its own routine; the frame must outlive the call, so it counts as running.
    running_.push_back(&entry);
    bool ready = Ready(inner.promise());
    if (ready && !entry.dead) {
        // Cleared before resuming, because the coroutine records its next wait while it runs.
        inner.promise().wait = Routine::WaitKind::None;
        inner.resume();
    }
    running_.pop_back();
    if (entry.dead) return false;
    if (!ready) return true;
    // An exception ends only this entry: it is logged here and the other routines go on.
    if (top.promise().error) {
        try {
            std::rethrow_exception(top.promise().error);
        } catch (const std::exception& ex) {
            LogError("routine '", entry.name, "' failed: ", ex.what());
        } catch (...) {
            LogError("routine '", entry.name, "' failed");
        }
        return false;
    }
    return !top.done();
}

void RoutineScheduler::Tick(long frame, double time) {
    SetClock(frame, time);
    ticking_ = true;
    // Routines started during the loop have already taken their first step in Start, so the fixed
    // count leaves them for the next tick.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead) continue;
        if (!Step(*e)) e->dead = true;
        if (e->dead) e->routine = Routine();
    }
    ticking_ = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    std::erase_if(entries_, [this](const auto& e) { return e->dead && !IsExecuting(e.get()); });
}

}  // namespace d2g
