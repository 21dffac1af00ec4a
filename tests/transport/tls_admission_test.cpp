#include "transport/detail/tls_admission.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using Time = HandshakeBudget::Time;

namespace {

constexpr Time start = 1'000'000us;

/// Everything that `admit` lets in at `now`.
std::vector<HandshakeBudget::Ticket> admit_all(HandshakeBudget& budget, Time now) {
    std::vector<HandshakeBudget::Ticket> admitted;
    while (const auto ticket = budget.admit(now)) admitted.push_back(*ticket);
    return admitted;
}

}  // namespace

TEST(HandshakeBudget, AFloodingHostGetsItsBurstAndThenItsRateWhileAnotherHasItsTurn) {
    HandshakeBudget budget({.per_second = 10, .burst = 3}, {.per_second = 1e6, .burst = 1e6});
    for (HandshakeBudget::Ticket flood = 1; flood <= 10; ++flood) budget.wait(flood, "a", start);
    budget.wait(100, "b", start);
    budget.wait(11, "a", start);
    budget.leave(11);  // gone before its turn
    budget.leave(12);  // never came

    EXPECT_THAT(admit_all(budget, start), ElementsAre(1, 100, 2, 3));
    EXPECT_THAT(budget.next_admission(start), Optional(start + 100ms));
    EXPECT_THAT(admit_all(budget, start + 99ms), IsEmpty());
    EXPECT_THAT(admit_all(budget, start + 100ms), ElementsAre(4));
    EXPECT_THAT(admit_all(budget, start + 10s), ElementsAre(5, 6, 7));
    EXPECT_THAT(admit_all(budget, start + 20s), ElementsAre(8, 9, 10));
    EXPECT_EQ(budget.waiting(), 0U);
    EXPECT_EQ(budget.next_admission(start + 20s), std::nullopt);
}

TEST(HandshakeBudget, AllHostsTogetherKeepToTheirShareOfTheLoop) {
    // A tenth of the loop, and 2 ms at once.
    HandshakeBudget budget({.per_second = 100, .burst = 10},
                           {.per_second = 100'000, .burst = 2'000});
    for (HandshakeBudget::Ticket host = 1; host <= 5; ++host) {
        budget.wait(host, "host " + std::to_string(host), start);
    }
    const auto admit_and_spend = [&](Time now, Time spent) {
        std::vector<HandshakeBudget::Ticket> admitted;
        while (const auto ticket = budget.admit(now)) {
            admitted.push_back(*ticket);
            budget.charge(spent, now);
        }
        return admitted;
    };
    EXPECT_THAT(admit_and_spend(start, 1500us), ElementsAre(1, 2));
    // 1 ms in debt: the loop is owed 10 ms.
    EXPECT_THAT(budget.next_admission(start), Optional(start + 10'010us));
    EXPECT_THAT(admit_and_spend(start + 10ms, 100us), IsEmpty());
    EXPECT_THAT(admit_and_spend(start + 10'010us, 100us), ElementsAre(3));
    EXPECT_THAT(admit_and_spend(start + 1s, 100us), ElementsAre(4, 5));
}

TEST(HandshakeBudget, AHostIsNotGivenAFreshBurstByBeingForgotten) {
    HandshakeBudget budget({.per_second = 1, .burst = 2}, {.per_second = 1e6, .burst = 1e6});
    HandshakeBudget::Ticket ticket = 0;
    for (int i = 0; i < 2; ++i) budget.wait(++ticket, "flood", start);
    EXPECT_EQ(admit_all(budget, start).size(), 2U);

    // Many other hosts come and go, and the table is tidied meanwhile.
    for (int host = 0; host < 1000; ++host) budget.wait(++ticket, std::to_string(host), start);
    EXPECT_EQ(admit_all(budget, start).size(), 1000U);

    budget.wait(++ticket, "flood", start);
    EXPECT_THAT(admit_all(budget, start), IsEmpty());
    EXPECT_THAT(admit_all(budget, start + 1s), ElementsAre(ticket));
}
