// The loop that does all network work, and the threading rules of everything that lives on it:
// `WebSocket`, `WebSocketListener`, `PeerConnection`, `DataChannel` and `Timer`.
//
// - Each is a move-only handle. A default-made or moved-from handle is empty and acts as closed.
//   Destroying a handle, or assigning to it, closes what it held. The loop outlives its handles.
// - Callbacks run on the loop's thread, one at a time, and never from inside one of your calls.
//   Any of them may be left unset.
// - Any thread may make, use and destroy a handle, and so may any callback, the handle's own
//   included. (As with any object, do not destroy it while another thread is using it.)
// - On another thread, the first callback may come before a new handle has been stored. If a
//   callback uses its own handle, make and store the handle inside `EventLoop::call`.
// - Once a handle is destroyed, none of its callbacks starts or is running on another thread. So
//   declare it after the members that they use. A channel is a handle apart from its connection.
// - Sending and `is_open` never wait. From another thread the other calls, the destructors
//   included, wait their turn on the loop: do not make them under a lock that a callback takes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "transport/handle.hpp"

class SignalJob;

/// A loop that belongs to the thread that makes it, which also runs and destroys it.
class EventLoop {
public:
    EventLoop();
    /// Gives closed sockets up to half a second to deliver their last messages.
    ~EventLoop();

    /// Works until `stop` is called. It can be run again afterwards.
    void run();
    /// Makes `run` return, after the jobs that were posted before.
    void stop();
    /// From now on SIGINT and SIGTERM stop the loop instead of ending the process.
    void stop_on_signals();
    /// From now on `signal`, one of SIGHUP, SIGUSR1 and SIGUSR2, runs `job` on the loop's thread
    /// instead of ending the process, for as long as the handle lives: declare it after what the
    /// job uses. Once it is gone, the signal is ignored until the loop ends, its closing included.
    [[nodiscard]] SignalJob on_signal(int signal, std::function<void()> job);

    /// For a server, where waking for each packet costs more than handling it: from now on the
    /// loop lets packets and posted jobs gather for up to 4 ms. Timers stay punctual.
    void wakeups_batch();

    /// Queues a job for the loop's thread. Jobs run in the order in which they were posted.
    void post(std::function<void()> job);
    /// Runs a job at once on the loop's thread; from any other, posts it.
    void dispatch(std::function<void()> job);
    /// Like `dispatch`, and returns when the job is done.
    void call(const std::function<void()>& job);

    /// For sockets that are still closing: the destructor keeps working while such a token exists.
    std::shared_ptr<void> hold();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Keeps a job of `EventLoop::on_signal`. Destroying it, or assigning to it, drops the job, and
/// returns when the job no longer runs.
class SignalJob {
public:
    SignalJob() = default;
    SignalJob(EventLoop& loop, std::shared_ptr<std::function<void()>> job)
        : loop_(&loop), job_(std::move(job)) {}
    SignalJob(SignalJob&& other) noexcept
        : loop_(std::exchange(other.loop_, nullptr)), job_(std::move(other.job_)) {}
    SignalJob& operator=(SignalJob other) noexcept {
        drop();
        loop_ = std::exchange(other.loop_, nullptr);
        job_ = std::move(other.job_);
        return *this;
    }
    ~SignalJob() { drop(); }

private:
    void drop() noexcept;

    EventLoop* loop_ = nullptr;
    std::shared_ptr<std::function<void()>> job_;
};

/// An event loop that runs on a thread of its own for as long as this object lives.
class LoopThread {
public:
    LoopThread();
    ~LoopThread();

    EventLoop& loop() { return *loop_; }

private:
    EventLoop* loop_ = nullptr;
    std::thread thread_;
};

/// Calls back once in every period, without drifting. A short delay is made up for with quicker
/// calls; after a stall of more than a quarter of a second the missed calls are skipped.
class Timer {
public:
    Timer() = default;
    Timer(EventLoop& loop, std::chrono::nanoseconds period, std::function<void()> on_tick);

private:
    struct State;
    Handle<State> state_;
};
