#include "transport/detail/tls_admission.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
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
    HandshakeBudget budget({.per_second = 10'000, .burst = 3'000}, unbounded, unbounded);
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
    HandshakeBudget budget(unbounded, unbounded, {.per_second = 100'000, .burst = 2'000});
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
    HandshakeBudget budget({.per_second = 1'000, .burst = 2'000}, unbounded, unbounded);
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

TEST(HandshakeBudget, SitesTakeTurnsAndThenTheGroupsWithinThem) {
    HandshakeBudget budget(unbounded, unbounded, unbounded);
    // One /48 with three /64s, each with two callers waiting, and a host of IPv4 with two.
    const auto crowd = [](Ticket ticket) {
        return BudgetAccount{.group = "2001:db8:1:" + std::to_string(ticket / 10) + "::/64",
                             .site = "2001:db8:1::/48"};
    };
    for (Ticket ticket : {11, 12, 21, 22, 31, 32}) budget.wait(ticket, crowd(ticket), start);
    budget.wait(1, {"192.0.2.1"}, start);
    budget.wait(2, {"192.0.2.1"}, start);
    std::vector<Ticket> admitted;
    const auto admit_three = [&] {
        for (int i = 0; i < 3; ++i) admitted.push_back(*budget.admit(start));
    };
    admit_three();
    // A newcomer's site has had no turn yet, and goes first.
    budget.wait(100, {"198.51.100.1"}, start);
    admit_three();
    while (const auto ticket = budget.admit(start)) admitted.push_back(*ticket);
    EXPECT_THAT(admitted, ElementsAre(1, 11, 2, 100, 21, 31, 12, 22, 32));
}

TEST(HandshakeBudget, ASiteOfManyGroupsKeepsToItsShareAndAnotherStillHasItsTurn) {
    // Each group 10 ms a second, each site 20, at most 2 ms at once; all of the loop for callers.
    HandshakeBudget budget({.per_second = 10'000, .burst = 2'000},
                           {.per_second = 20'000, .burst = 2'000}, unbounded);
    const auto of_site = [](Ticket ticket) {
        return BudgetAccount{.group = "2001:db8:1:" + std::to_string(ticket) + "::/64",
                             .site = "2001:db8:1::/48"};
    };
    const BudgetAccount other = {.group = "2001:db8:2:1::/64", .site = "2001:db8:2::/48"};
    // 64 groups of the site and the other each keep one caller waiting, whose steps take 1 ms.
    std::map<Ticket, BudgetAccount> accounts;
    Ticket next = 0;
    const auto enter = [&](const BudgetAccount& account, Time now) {
        accounts[++next] = account;
        budget.wait(next, account, now);
    };
    for (Ticket group = 1; group <= 64; ++group) enter(of_site(group), start);
    enter(other, start);
    int site_steps = 0;
    int other_steps = 0;
    for (Time now = start; now < start + 10s; now += 100us) {
        while (const auto ticket = budget.admit(now)) {
            const BudgetAccount account = accounts.at(*ticket);
            (account.site == other.site ? other_steps : site_steps) += 1;
            budget.charge(account, 1ms, now);
            enter(account, now);
        }
    }
    // 20 ms a second, and a burst; the other takes its group's 10 ms a second.
    EXPECT_NEAR(site_steps, 202, 4);
    EXPECT_NEAR(other_steps, 102, 4);
}

TEST(HandshakeBudget, AStepThatFinishesAHandshakeGoesBeforeOnesThatBeginOne) {
    HandshakeBudget budget(unbounded, unbounded, {.per_second = 1'000, .burst = 1'000});
    for (Ticket ticket = 1; ticket <= 3; ++ticket) {
        budget.wait(ticket, {"host " + std::to_string(ticket)}, start);
    }
    budget.wait(4, {"host 4"}, start, StepKind::follow_up);
    EXPECT_THAT(budget.admit(start), Optional(Ticket{4}));
    budget.charge({"host 4"}, 2ms, start);
    // All callers together are in debt now, and then the first steps go in turn.
    EXPECT_EQ(budget.admit(start), std::nullopt);
    EXPECT_THAT(budget.credit_wait({}, start), Optional(start + 1001ms));
    EXPECT_THAT(budget.admit(start + 1001ms), Optional(Ticket{1}));
}

TEST(HandshakeBudget, ChargesAnAccountItsGroupItsSiteAndTheWhole) {
    HandshakeBudget budget({.per_second = 1'000, .burst = 1'000},
                           {.per_second = 1'000, .burst = 3'000}, unbounded);
    const BudgetAccount first = {.group = "2001:db8:1:1::/64", .site = "2001:db8:1::/48"};
    const BudgetAccount neighbour = {.group = "2001:db8:1:2::/64", .site = "2001:db8:1::/48"};
    EXPECT_EQ(budget.credit_wait(first, start), std::nullopt);
    budget.charge(first, 2ms, start);
    EXPECT_THAT(budget.credit_wait(first, start), Optional(start + 1001ms));
    EXPECT_EQ(budget.credit_wait(neighbour, start), std::nullopt);
    budget.charge(neighbour, 2ms, start);
    // The site holds 3 ms, and is 1 ms in debt.
    EXPECT_THAT(
        budget.credit_wait({.group = "2001:db8:1:3::/64", .site = "2001:db8:1::/48"}, start),
        Optional(start + 1001ms));
}

TEST(ClientHello, HasComeOnlyWhenItIsWhole) {
    // A hello of 6 bytes in one record, and one split over two records.
    const std::vector<std::uint8_t> one_record = {0x16, 3, 1, 0, 10, 1, 0, 0, 6, 3, 3, 0, 0, 0, 0};
    const std::vector<std::uint8_t> two_records = {0x16, 3,    1, 0, 6, 1, 0, 0, 6, 3,
                                                   3,    0x16, 3, 1, 0, 4, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        HelloProgress progress;
        std::size_t bytes_needed = 0;
    };
    const Case cases[] = {
        {"nothing", {}, HelloProgress::begun, 9},
        {"three bytes", {0x16, 3, 1}, HelloProgress::begun, 9},
        {"a record of one byte of a header", {0x16, 3, 1, 0, 1, 1}, HelloProgress::begun, 14},
        {"a record of a header alone", {0x16, 3, 1, 0, 4, 1, 0, 1, 0}, HelloProgress::begun, 270},
        {"a header that promises more than its record",
         {0x16, 3, 1, 0, 8, 1, 0, 1, 0},
         HelloProgress::begun,
         270},
        {"all but its last byte",
         {one_record.begin(), one_record.end() - 1},
         HelloProgress::begun,
         15},
        {"the whole of one record", one_record, HelloProgress::whole},
        {"the first of two records",
         {two_records.begin(), two_records.begin() + 11},
         HelloProgress::begun,
         20},
        {"both records", two_records, HelloProgress::whole},
        {"a hello in a record that promises 100 bytes more",
         {0x16, 3, 1, 0, 110, 1, 0, 0, 6, 3, 3, 0, 0, 0, 0},
         HelloProgress::begun,
         115},
        {"a header of an empty hello in a longer record",
         {0x16, 3, 1, 0x03, 0xe8, 1, 0, 0, 0},
         HelloProgress::begun,
         1005},
        // TLS passes over empty records.
        {"an empty record", {0x16, 3, 1, 0, 0}, HelloProgress::begun, 14},
        {"empty records, then a record of a header alone",
         {0x16, 3, 1, 0, 0, 0x16, 3, 1, 0, 0, 0x16, 3, 1, 0, 4, 1, 0, 1, 0},
         HelloProgress::begun,
         280},
        {"not TLS", {'G', 'E', 'T'}, HelloProgress::other},
        // For TLS to refuse with an alert, once it has the whole record.
        {"another message", {0x16, 3, 1, 0, 4, 2, 0, 0, 0}, HelloProgress::whole},
        {"another message in a record not yet whole",
         {0x16, 3, 1, 0, 8, 2, 0, 0, 0},
         HelloProgress::begun,
         13},
        {"an alert after part of a hello",
         {0x16, 3, 1, 0, 4, 1, 0, 1, 0, 0x15, 3, 3, 0, 2, 2, 40},
         HelloProgress::whole},
        {"the header of an alert after part of a hello",
         {0x16, 3, 1, 0, 4, 1, 0, 1, 0, 0x15, 3, 3, 0, 2},
         HelloProgress::begun,
         16},
        {"a record too long for TLS", {0x16, 3, 1, 0xff, 0xff}, HelloProgress::whole},
    };
    for (const Case& row : cases) {
        const HelloLook look = client_hello_look(row.bytes);
        EXPECT_EQ(look.progress, row.progress) << row.name;
        if (row.progress == HelloProgress::begun) {
            EXPECT_EQ(look.bytes_needed, row.bytes_needed) << row.name;
        }
    }
    // A hello larger than is looked at counts as come once that much has.
    std::vector<std::uint8_t> huge = {0x16, 3, 1, 0x47, 0xfb, 1, 0, 0xff, 0xff};
    huge.resize(hello_look_limit - 1);
    EXPECT_EQ(client_hello_look(huge).progress, HelloProgress::begun);
    huge.push_back(0);
    EXPECT_EQ(client_hello_look(huge).progress, HelloProgress::whole);
}
