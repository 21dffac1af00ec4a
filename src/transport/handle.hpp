// How the transport's public classes own their state on the loop.
#pragma once

#include <memory>
#include <utility>

class EventLoop;

/// State that lives on a loop. Queued jobs share it, so it can outlast its owner's interest.
class LoopObject {
public:
    explicit LoopObject(EventLoop& event_loop) : loop(event_loop) {}
    LoopObject(const LoopObject&) = delete;
    LoopObject& operator=(const LoopObject&) = delete;
    virtual ~LoopObject() = default;

    /// Silences and closes an object, on its loop, and lets go of it there.
    static void release(std::shared_ptr<LoopObject> object);

    EventLoop& loop;

protected:
    /// Gives up every resource. Runs on the loop's thread when the owner lets go.
    virtual void close() = 0;

    /// Whether the owner has let go, after which no callback may be made.
    bool released() const { return released_; }

private:
    bool released_ = false;
};

/// The one owner of a `State`, which derives from `LoopObject` and may be incomplete here.
template <typename State>
class Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : object_(std::move(state)) {}
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle other) noexcept {
        // Closing the old state first keeps the handle whole for a callback that is still running.
        LoopObject::release(object_);
        object_ = std::move(other.object_);
        return *this;
    }
    ~Handle() { LoopObject::release(object_); }

    explicit operator bool() const { return object_ != nullptr; }
    State* operator->() const { return static_cast<State*>(object_.get()); }

private:
    std::shared_ptr<LoopObject> object_;
};
