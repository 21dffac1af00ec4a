// How the transport's public classes own their state, which lives on the loop.
#pragma once

#include <memory>
#include <utility>

class LoopObject;

/// Silences and closes an object, if there is one, and returns when its loop has done so.
void loop_object_release(const std::shared_ptr<LoopObject>& object);

/// The one owner of a `State`, which derives from `LoopObject` and may be incomplete here.
template <typename State>
class Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : object_(std::move(state)) {}
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle other) noexcept {
        // Closing the old state first keeps the handle whole for a callback that is still running.
        loop_object_release(object_);
        object_ = std::move(other.object_);
        return *this;
    }
    ~Handle() { loop_object_release(object_); }

    explicit operator bool() const { return object_ != nullptr; }
    State* operator->() const { return static_cast<State*>(object_.get()); }
    std::shared_ptr<State> share() const { return std::static_pointer_cast<State>(object_); }

private:
    std::shared_ptr<LoopObject> object_;
};
