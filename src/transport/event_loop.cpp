/*
 * Runs a GLib main context on one thread and lets other threads hand it work through a locked
 * queue of jobs. A turn waits in GLib for sockets, alarms and signals, then runs what has been
 * queued. `call` runs a job in place on the loop's own thread and otherwise posts it and waits,
 * which is how handles are closed and timers set up from elsewhere. Destroying the loop keeps it
 * turning until closing objects have dropped their tokens and no work is left, or a time limit
 * passes.
 */
#include "transport/event_loop.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "transport/detail/glib.hpp"
#include "transport/detail/loop_object.hpp"

using namespace std::chrono_literals;

namespace {

// Longer than a closing socket lingers, so it is reached only if a library never lets go.
constexpr auto drain_limit = 2s;
// A token can be dropped on one of GLib's worker threads, which does not wake the loop.
constexpr auto drain_poll = 5ms;

// A packet posts the job that reads it, which posts the callback, whose reply posts the job that
// sends it. Running them all in one turn spares each of them a poll of every socket.
constexpr int job_rounds = 3;

constexpr auto timer_max_backlog = 250ms;

constexpr int batch_ms = 4;

/// A negative timeout means none.
int poll_after_rest(GPollFD* files, guint count, int timeout_ms) {
    // A timeout of 10 rests 4 ms and polls for up to 6; a timeout of 1 rests 1 and polls without
    // waiting; -1 rests 4 and polls without limit. A wake-up during the rest is not lost, as its
    // descriptor is still readable when `g_poll` looks.
    const int rest_ms = timeout_ms < 0 ? batch_ms : std::min(timeout_ms, batch_ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(rest_ms));
    return g_poll(files, count, timeout_ms < 0 ? timeout_ms : timeout_ms - rest_ms);
}

}  // namespace

struct EventLoop::State {
    Owned<GMainContext, g_main_context_unref> context{g_main_context_new()};
    std::thread::id thread = std::this_thread::get_id();
    bool stopping = false;
    std::vector<Source> signals;
    // Only the use count matters: one reference is the state's own, so more than one means that a
    // token is still out.
    std::shared_ptr<void> hold = std::make_shared<char>();

    std::mutex jobs_mutex;
    std::vector<std::function<void()>> jobs;

    bool on_own_thread() const { return std::this_thread::get_id() == thread; }

    bool has_jobs() {
        const std::lock_guard lock(jobs_mutex);
        return !jobs.empty();
    }

    void jobs_run() {
        std::vector<std::function<void()>> batch;
        {
            const std::lock_guard lock(jobs_mutex);
            // Jobs run outside the lock, because a job that posts another takes it again. The new
            // job waits for the next round.
            batch.swap(jobs);
        }
        for (const auto& job : batch) job();
    }

    void turn() {
        // Blocks only if nothing is queued: a job posted on this thread wakes nobody, so one left
        // over from the last round would otherwise sit until some socket stirred.
        g_main_context_iteration(context.get(), !has_jobs());
        for (int round = 0; round < job_rounds; ++round) jobs_run();
    }

    void drain() {
        const auto deadline = clock_now() + drain_limit;
        // It does nothing when it rings. It is there to end a blocking iteration, so that `busy`
        // is asked again.
        Alarm wake([] {});
        const auto busy = [&] {
            return hold.use_count() > 1 || has_jobs() || g_main_context_pending(context.get());
        };
        while (busy() && clock_now() < deadline) {
            wake.set_in(drain_poll);
            turn();
            wake.cancel();
        }
    }
};

EventLoop::EventLoop() : state_(std::make_unique<State>()) {
    g_main_context_push_thread_default(state_->context.get());
}

EventLoop::~EventLoop() {
    // Sockets that are still closing need the context in place, so it is popped only after the
    // drain.
    state_->drain();
    g_main_context_pop_thread_default(state_->context.get());
}

void EventLoop::run() {
    while (!state_->stopping) state_->turn();
    // Cleared on the way out, not on entry, so a `stop` that was posted before `run` still counts.
    state_->stopping = false;
}

void EventLoop::stop() {
    post([this] { state_->stopping = true; });
}

void EventLoop::stop_on_signals() {
    const auto on_signal = [](void* loop) -> gboolean {
        static_cast<EventLoop*>(loop)->stop();
        return G_SOURCE_CONTINUE;
    };
    call([&] {
        for (const int signal : {SIGINT, SIGTERM}) {
            GSource* source = g_unix_signal_source_new(signal);
            g_source_set_callback(source, on_signal, this, nullptr);
            g_source_attach(source, state_->context.get());
            state_->signals.emplace_back(source);
        }
    });
}

SignalJob EventLoop::on_signal(int signal, std::function<void()> job) {
    using Job = std::shared_ptr<std::function<void()>>;
    const auto on_signal = [](void* kept) -> gboolean {
        // A copy, as the job may drop itself.
        const std::function<void()> job = **static_cast<Job*>(kept);
        if (job) job();
        return G_SOURCE_CONTINUE;
    };
    // The source and the returned handle share this one function, so emptying it through the
    // handle silences the source.
    auto shared = std::make_shared<std::function<void()>>(std::move(job));
    call([&] {
        GSource* source = g_unix_signal_source_new(signal);
        g_source_set_callback(source, on_signal, new Job(shared),
                              [](void* kept) { delete static_cast<Job*>(kept); });
        g_source_attach(source, state_->context.get());
        state_->signals.emplace_back(source);
    });
    return {*this, std::move(shared)};
}

void SignalJob::drop() noexcept {
    if (!loop_) return;
    // The source stays with the loop: removing it would give the signal back its default, which
    // ends the process.
    std::exchange(loop_, nullptr)->call([&] { *job_ = nullptr; });
}

void EventLoop::wakeups_batch() {
    g_main_context_set_poll_func(state_->context.get(), poll_after_rest);
}

void EventLoop::post(std::function<void()> job) {
    // The wake-up stays under the lock: once the job has run, the loop may be gone.
    const std::lock_guard lock(state_->jobs_mutex);
    state_->jobs.push_back(std::move(job));
    if (!state_->on_own_thread()) g_main_context_wakeup(state_->context.get());
}

void EventLoop::dispatch(std::function<void()> job) {
    if (state_->on_own_thread()) return job();
    post(std::move(job));
}

void EventLoop::call(const std::function<void()>& job) {
    if (state_->on_own_thread()) return job();
    const auto done = std::make_shared<std::promise<void>>();
    const auto finished = done->get_future();
    // The job can be captured by reference, as the caller waits here. The promise is shared,
    // because the caller may wake and leave while `set_value` is still finishing on the loop.
    post([&job, done] {
        job();
        done->set_value();
    });
    finished.wait();
}

std::shared_ptr<void> EventLoop::hold() {
    return state_->hold;
}

LoopThread::LoopThread() {
    std::promise<EventLoop*> started;
    auto made = started.get_future();
    thread_ = std::thread([started = std::move(started)]() mutable {
        // The loop lives on this thread's stack, so the same thread makes, runs and destroys it.
        // Joining therefore also waits for its drain.
        EventLoop loop;
        started.set_value(&loop);
        loop.run();
    });
    loop_ = made.get();
}

LoopThread::~LoopThread() {
    loop_->stop();
    thread_.join();
}

void loop_object_release(const std::shared_ptr<LoopObject>& object) {
    if (!object) return;
    object->loop.call([&] {
        if (!std::exchange(object->released_, true)) object->close();
    });
}

struct Timer::State : LoopObject {
    using LoopObject::LoopObject;

    std::chrono::nanoseconds period{};
    std::chrono::nanoseconds due{};
    std::function<void()> on_tick;
    Alarm alarm;

    void schedule_next() {
        const auto now = clock_now();
        // With a 20 ms period, a tick due at 100 that rings at 105 is followed by one at 120. If
        // it rings at 400, it is 300 ms late, so the next is due at 420 and the missed ones are
        // skipped.
        if (now - due > timer_max_backlog) due = now;
        due += period;
        // Rounded up, so that the alarm is never set for before the tick is due.
        alarm.set_at(std::chrono::ceil<std::chrono::microseconds>(due));
    }

    void ring() {
        // Armed before the callback, so that a callback which destroys the timer has the last
        // word.
        schedule_next();
        notify(on_tick);
    }

    void close() override { alarm = {}; }
};

Timer::Timer(EventLoop& loop, std::chrono::nanoseconds period, std::function<void()> on_tick)
    : state_(std::make_shared<State>(loop)) {
    loop.call([&, state = state_.share().get()] {
        state->period = period;
        state->due = clock_now();
        state->on_tick = std::move(on_tick);
        // The alarm holds a plain pointer: a shared one would make the state own itself and never
        // go away.
        state->alarm = Alarm([state] { state->ring(); });
        state->schedule_next();
    });
}
