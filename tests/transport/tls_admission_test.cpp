#include "transport/detail/tls_admission.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using Ticket = HandshakeBudget::Ticket;
using Time = HandshakeBudget::Time;

namespace {

constexpr Time start = 1'000'000us;
/// As much as the whole budget can ever hold.
constexpr LoopShare unbounded = {.per_second = 1e12, .burst = 1e12};

/// Everything that `admit` lets in at `now`, each step charged `spent` to its group.
std::vector<Ticket> admit_and_spend(HandshakeBudget& budget, Time now, Time spent,
                                    const std::function<std::string(Ticket)>& group_of) {
    std::vector<Ticket> admitted;
    while (const auto ticket = budget.admit(now)) {
        admitted.push_back(*ticket);
        budget.charge({group_of(*ticket)}, spent, now);
    }
    return admitted;
}

}  // namespace

TEST(HandshakeBudget, AFloodingHostGetsItsBurstAndThenItsShareWhileAnotherHasItsTurn) {
    // A hundredth of the loop, and 3 ms at once: 3 steps of 1 ms, then 10 a second.
    HandshakeBudget budget({.per_second = 10'000, .burst = 3'000}, unbounded);
    const auto group_of = [](Ticket ticket) { return ticket < 100 ? "a" : "b"; };
    const auto admit = [&](Time now) { return admit_and_spend(budget, now, 1ms, group_of); };
    for (Ticket flood = 1; flood <= 10; ++flood) budget.wait(flood, {"a"}, start);
    budget.wait(100, {"b"}, start);
    budget.wait(11, {"a"}, start);
    budget.leave(11);  // gone before its turn
    budget.leave(12);  // never came

    EXPECT_THAT(admit(start), ElementsAre(1, 100, 2, 3));
    // Its bucket is empty, and holds a microsecond again 0.1 ms later.
    EXPECT_THAT(budget.next_admission(start), Optional(start + 100us));
    EXPECT_THAT(admit(start + 99us), IsEmpty());
    EXPECT_THAT(admit(start + 100us), ElementsAre(4));
    // Now in debt for that step.
    EXPECT_THAT(budget.next_admission(start + 100us), Optional(start + 100us + 100ms));
    EXPECT_THAT(admit(start + 10s), ElementsAre(5, 6, 7));
    EXPECT_THAT(admit(start + 20s), ElementsAre(8, 9, 10));
    EXPECT_EQ(budget.waiting(), 0U);
    EXPECT_EQ(budget.next_admission(start + 20s), std::nullopt);
}

TEST(HandshakeBudget, AllHostsTogetherKeepToTheirShareOfTheLoop) {
    // A tenth of the loop, and 2 ms at once.
    HandshakeBudget budget(unbounded, {.per_second = 100'000, .burst = 2'000});
    for (Ticket host = 1; host <= 5; ++host)
        budget.wait(host, {"host " + std::to_string(host)}, start);
    const auto admit = [&](Time now, Time spent) {
        return admit_and_spend(budget, now, spent,
                               [](Ticket host) { return "host " + std::to_string(host); });
    };
    EXPECT_THAT(admit(start, 1500us), ElementsAre(1, 2));
    // 1 ms in debt: the loop is owed 10 ms.
    EXPECT_THAT(budget.next_admission(start), Optional(start + 10'010us));
    EXPECT_THAT(admit(start + 10ms, 100us), IsEmpty());
    EXPECT_THAT(admit(start + 10'010us, 100us), ElementsAre(3));
    EXPECT_THAT(admit(start + 1s, 100us), ElementsAre(4, 5));
}

TEST(HandshakeBudget, AHostIsNotGivenAFreshBurstByBeingForgotten) {
    HandshakeBudget budget({.per_second = 1'000, .burst = 2'000}, unbounded);
    const auto admit = [&](Time now) {
        return admit_and_spend(budget, now, 1ms, [](Ticket ticket) {
            return ticket <= 2 || ticket > 1002 ? std::string("flood") : std::to_string(ticket);
        });
    };
    Ticket ticket = 0;
    for (int i = 0; i < 2; ++i) budget.wait(++ticket, {"flood"}, start);
    EXPECT_EQ(admit(start).size(), 2U);

    // Many other hosts come and go, and the table is tidied meanwhile.
    for (int host = 0; host < 1000; ++host) {
        ++ticket;
        budget.wait(ticket, {std::to_string(ticket)}, start);
    }
    EXPECT_EQ(admit(start).size(), 1000U);

    budget.wait(++ticket, {"flood"}, start);
    EXPECT_THAT(admit(start), IsEmpty());
    EXPECT_THAT(admit(start + 1s), ElementsAre(ticket));
}
