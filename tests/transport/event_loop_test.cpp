/*
 * Checks that an event loop runs jobs in the order given, that a signal ends its run, and that a
 * destroyed timer leaves no callback running.
 */
#include "transport/event_loop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "helpers.hpp"

TEST(EventLoop, JobsFromAnotherThreadRunInOrder) {
    LoopThread thread;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) thread.loop().dispatch([&order, i] { order.push_back(i); });
    // The inner call is made on the loop's own thread, so it must run its job directly: waiting
    // for the loop there would never end.
    thread.loop().call([&] { thread.loop().call([&] { order.push_back(3); }); });
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3}));
}

TEST(EventLoop, SignalsStopItInsteadOfEndingTheProcess) {
    EventLoop loop;
    loop.stop_on_signals();
    for (const int signal : {SIGINT, SIGTERM}) {
        loop.post([signal] { std::raise(signal); });
        // Returning at all is the check, and the second signal needs a loop that can run again
        // after a stop.
        loop.run();
    }
}

TEST(EventLoop, DestroyingAHandleWaitsForItsRunningCallback) {
    LoopThread thread;
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    Timer timer(thread.loop(), 1ms, [&] {
        ++started;
        std::this_thread::sleep_for(5ms);
        ++finished;
    });
    while (started == 0) std::this_thread::yield();
    timer = {};
    const int calls = finished;
    // Had the assignment not waited, a callback still asleep would leave `started` one ahead of
    // `finished`.
    EXPECT_EQ(started, calls);
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(started, calls);
}
