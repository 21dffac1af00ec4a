// The base of everything that a `Handle` owns. It keeps the threading rules of event_loop.hpp: the
// owner's callbacks are made from the loop's job queue, never from inside a library's call.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "transport/event_loop.hpp"

/// Queued jobs share the object, so it can outlast its owner's interest in it.
class LoopObject : public std::enable_shared_from_this<LoopObject> {
public:
    explicit LoopObject(EventLoop& event_loop) : loop(event_loop) {}
    LoopObject(const LoopObject&) = delete;
    LoopObject& operator=(const LoopObject&) = delete;
    virtual ~LoopObject() = default;

    /// Queues a job that is skipped if the owner has let go by then.
    template <typename Job>
    void later(Job job) {
        loop.post([self = shared_from_this(), job = std::move(job)]() mutable {
            if (!self->released_) job();
        });
    }

    /// Queues a call of `callback`, which is a member of this object.
    template <typename... Args>
    void notify(const std::function<void(Args...)>& callback, std::type_identity_t<Args>... args) {
        later([&callback, ... args = std::move(args)]() mutable {
            if (callback) callback(std::move(args)...);
        });
    }

    EventLoop& loop;

private:
    friend void loop_object_release(const std::shared_ptr<LoopObject>& object);

    /// Gives up every resource. Runs on the loop's thread when the owner lets go.
    virtual void close() = 0;

    bool released_ = false;
};
