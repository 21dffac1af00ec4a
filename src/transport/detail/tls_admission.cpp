#include "transport/detail/tls_admission.hpp"

#include <algorithm>
#include <utility>

namespace {

/// Below this many groups the table is not worth a look through.
constexpr std::size_t min_groups_to_forget = 64;
/// What a bucket must hold for a step to go: more than nothing.
constexpr double least_credit = 1;  // µs

}  // namespace

double HandshakeBudget::Bucket::held_at(const LoopShare& share, Time now) const {
    const double seconds = std::chrono::duration<double>(now - filled_at).count();
    return std::min(share.burst, microseconds + seconds * share.per_second);
}

HandshakeBudget::Time HandshakeBudget::Bucket::wait_for_credit(const LoopShare& share,
                                                               Time now) const {
    const double missing = least_credit - held_at(share, now);
    if (missing <= 0) return Time{};
    // Rounded up, so that the bucket holds its credit when the time comes.
    return std::chrono::ceil<Time>(std::chrono::duration<double>(missing / share.per_second));
}

void HandshakeBudget::Bucket::take(double amount, const LoopShare& share, Time now) {
    microseconds = held_at(share, now) - amount;
    filled_at = now;
}

HandshakeBudget::HandshakeBudget(LoopShare each_group, LoopShare all)
    : each_group_(each_group), all_(all), all_bucket_{.microseconds = all.burst} {}

HandshakeBudget::Group& HandshakeBudget::group_find(std::string_view name, Time now) {
    auto found = groups_.find(name);
    if (found == groups_.end()) {
        groups_forget(now);
        found = groups_
                    .emplace(std::string(name),
                             Group{.bucket = {.microseconds = each_group_.burst, .filled_at = now}})
                    .first;
    }
    return found->second;
}

void HandshakeBudget::wait(Ticket ticket, const BudgetAccount& account, Time now) {
    const std::string& group_name = account.group;
    Group& group = group_find(group_name, now);
    if (group.waiting.empty()) turns_.emplace_back(group_name);
    group.waiting.push_back(ticket);
    ticket_groups_.emplace(ticket, group_name);
}

void HandshakeBudget::leave(Ticket ticket) {
    const auto entry = ticket_groups_.find(ticket);
    if (entry == ticket_groups_.end()) return;
    std::deque<Ticket>& waiting = groups_.find(entry->second)->second.waiting;
    std::erase(waiting, ticket);
    if (waiting.empty()) std::erase(turns_, entry->second);
    ticket_groups_.erase(entry);
}

std::optional<HandshakeBudget::Ticket> HandshakeBudget::admit(Time now) {
    if (all_bucket_.held_at(all_, now) < least_credit) return std::nullopt;
    // Each group with waiting callers is asked once, from the one whose turn it is.
    for (std::size_t asked = 0; asked < turns_.size(); ++asked) {
        std::string name = std::move(turns_.front());
        turns_.pop_front();
        Group& group = groups_.find(name)->second;
        if (group.bucket.held_at(each_group_, now) < least_credit) {
            turns_.push_back(std::move(name));
            continue;
        }
        const Ticket ticket = group.waiting.front();
        group.waiting.pop_front();
        ticket_groups_.erase(ticket);
        if (!group.waiting.empty()) turns_.push_back(std::move(name));
        return ticket;
    }
    return std::nullopt;
}

void HandshakeBudget::charge(const BudgetAccount& account, Time spent, Time now) {
    const auto amount = static_cast<double>(spent.count());
    group_find(account.group, now).bucket.take(amount, each_group_, now);
    all_bucket_.take(amount, all_, now);
}

std::optional<HandshakeBudget::Time> HandshakeBudget::credit_wait(const BudgetAccount& account,
                                                                  Time now) const {
    Time wait = all_bucket_.wait_for_credit(all_, now);
    const auto group = groups_.find(account.group);
    if (group != groups_.end()) {
        wait = std::max(wait, group->second.bucket.wait_for_credit(each_group_, now));
    }
    if (wait == Time{}) return std::nullopt;
    return now + wait;
}

std::optional<HandshakeBudget::Time> HandshakeBudget::next_admission(Time now) const {
    if (turns_.empty()) return std::nullopt;
    Time soonest_group = Time::max();
    for (const std::string& name : turns_) {
        soonest_group = std::min(
            soonest_group, groups_.find(name)->second.bucket.wait_for_credit(each_group_, now));
    }
    return now + std::max(soonest_group, all_bucket_.wait_for_credit(all_, now));
}

void HandshakeBudget::groups_forget(Time now) {
    if (groups_.size() < std::max(min_groups_to_forget, 2 * groups_after_forgetting_)) return;
    std::erase_if(groups_, [&](const auto& entry) {
        const Group& group = entry.second;
        return group.waiting.empty() && group.bucket.held_at(each_group_, now) >= each_group_.burst;
    });
    groups_after_forgetting_ = groups_.size();
}
